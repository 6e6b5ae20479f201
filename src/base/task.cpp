/*
 * Resumes suspended coroutines, records how a task ended and combines tasks. Finish and Abandon
 * both take a task out of Pending, but Finish runs the waiters while Abandon drops them unrun.
 * Dropping the last copy of a resumer that has not run destroys its coroutine.
 */
#include "base/task.h"

#include "base/console.h"

namespace kinfolds {
namespace detail {
namespace {

class SuspendedCoroutine {
public:
    SuspendedCoroutine(std::coroutine_handle<> coroutine, LifetimeToken owner)
        : m_coroutine(coroutine), m_owner(std::move(owner)) {}
    SuspendedCoroutine(const SuspendedCoroutine&) = delete;
    SuspendedCoroutine& operator=(const SuspendedCoroutine&) = delete;
    ~SuspendedCoroutine() {
        if (m_coroutine) m_coroutine.destroy();
    }

    void Resume() {
        // The handle is given up first, so a second call does nothing and the destructor cannot
        // destroy a coroutine that has already run on.
        if (const auto coroutine = std::exchange(m_coroutine, nullptr))
            m_owner.IsAlive() ? coroutine.resume() : coroutine.destroy();
    }

private:
    std::coroutine_handle<> m_coroutine;
    LifetimeToken m_owner;
};

TaskCore::Status StatusFor(const std::exception_ptr& failure) {
    if (!failure) return TaskCore::Status::Succeeded;
    try {
        std::rethrow_exception(failure);
    } catch (const OperationCanceledException&) {
        return TaskCore::Status::Canceled;
    } catch (...) {
        return TaskCore::Status::Faulted;
    }
}

}  // namespace

Action MakeResumer(std::coroutine_handle<> coroutine, LifetimeToken owner) {
    // std::function needs a copyable callable, so its copies share one holder and the coroutine
    // resumes at most once.
    return [suspended = std::make_shared<SuspendedCoroutine>(coroutine, std::move(owner))] { suspended->Resume(); };
}

TaskCore::~TaskCore() {
    if (m_failure && !m_observed) Console::Failure(m_failure);
}

void TaskCore::Finish(const std::exception_ptr& failure) {
    m_status = StatusFor(failure);
    m_failure = failure;
    // The status is already set, so a waiter added meanwhile runs at once instead of joining the
    // list.
    for (const Action& waiter : std::exchange(m_waiters, {})) {
        Guarded(waiter);
    }
}

void TaskCore::Abandon() {
    if (m_status != Status::Pending) return;
    m_status = Status::Abandoned;
    m_failure = std::make_exception_ptr(OperationCanceledException());
    // The waiters are destroyed on return, when the status and failure are set and m_waiters is
    // empty, so code run by their destructors finds the task already ended.
    const auto dropped = std::exchange(m_waiters, {});
}

void TaskCore::OnFinished(Action waiter) {
    if (m_status == Status::Pending) {
        m_waiters.push_back(std::move(waiter));
    } else {
        waiter();
    }
}

std::exception_ptr TaskCore::ObserveFailure() {
    m_observed = m_failure != nullptr;
    return m_failure;
}

void TaskCore::RequireSuccess() {
    if (m_status == Status::Pending) throw InvalidOperationException("The task has not completed.");
    if (const auto failure = ObserveFailure()) std::rethrow_exception(failure);
}

}  // namespace detail

Task<> WhenAll(std::vector<Task<>> tasks) {
    std::exception_ptr firstFailure;
    for (const Task<>& task : tasks) {
        try {
            co_await task;
        } catch (...) {
            // Keeps the first failure in list order, not in time; the loop goes on so that the
            // remaining tasks are awaited too.
            if (!firstFailure) firstFailure = std::current_exception();
        }
    }
    if (firstFailure) std::rethrow_exception(firstFailure);
}

Task<int> WhenAny(std::vector<Task<>> tasks) {
    const TaskSource<int> first;
    for (int index = 0; const Task<>& task : tasks) {
        task.OnCompleted([first, task, index = index++] {
            // The first task to finish sets the outcome, be it its index or its failure; later
            // ones stop here.
            if (first.GetTask().IsCompleted()) return;
            task.IsSucceeded() ? first.SetResult(index) : first.SetException(task.Failure());
        });
    }
    return first.GetTask();
}

}  // namespace kinfolds
