#pragma once

#include <concepts>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "base/exceptions.h"
#include "base/owner.h"

namespace kinfolds {

template <class T = void>
class Task;

namespace detail {

// How a task ended and who waits for it.
class TaskCore {
public:
    enum class Status { Pending, Succeeded, Faulted, Canceled, Abandoned };

    ~TaskCore();

    Status GetStatus() const { return m_status; }
    // Ends the task, with success when `failure` is null, and runs its waiters.
    void Finish(const std::exception_ptr& failure);
    // The task can never end: its waiters are dropped without running.
    void Abandon();
    void OnFinished(Action waiter);
    std::exception_ptr ObserveFailure();
    void RequireSuccess();

private:
    Status m_status = Status::Pending;
    std::exception_ptr m_failure;
    bool m_observed = false;
    std::vector<Action> m_waiters;
};

template <class T>
struct TaskState : TaskCore {
    std::optional<T> value;
};

template <>
struct TaskState<void> : TaskCore {};

// A coroutine that is a method of an Owner (or takes one by reference as its first argument) is bound to it.
struct BoundPromise {
    BoundPromise() = default;
    template <class First, class... Rest>
    explicit BoundPromise(const First& first, const Rest&...) {
        if constexpr (std::is_convertible_v<const First*, const Owner*>) {
            owner = static_cast<const Owner&>(first).Token();
        }
    }

    LifetimeToken owner;
};

// A callback that resumes the coroutine. It destroys the coroutine instead when the owner has ended, or when it is
// dropped without having been called.
Action MakeResumer(std::coroutine_handle<> coroutine, LifetimeToken owner);

template <class T>
struct PromiseBase : BoundPromise {
    using BoundPromise::BoundPromise;
    ~PromiseBase() {
        if (state) state->Abandon();
    }

    struct FinalAwaiter : std::suspend_always {
        // The coroutine's locals and arguments are gone before any waiter runs.
        template <class Promise>
        void await_suspend(std::coroutine_handle<Promise> coroutine) const noexcept {
            const auto state = std::move(coroutine.promise().state);
            const auto failure = coroutine.promise().failure;
            coroutine.destroy();
            state->Finish(failure);
        }
    };

    Task<T> get_return_object() { return Task<T>(state); }
    std::suspend_never initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() { failure = std::current_exception(); }

    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    std::exception_ptr failure;
};

template <class T>
struct Promise : PromiseBase<T> {
    using PromiseBase<T>::PromiseBase;
    void return_value(T value) { this->state->value.emplace(std::move(value)); }
};

template <>
struct Promise<void> : PromiseBase<void> {
    using PromiseBase<void>::PromiseBase;
    void return_void() const {}
};

}  // namespace detail

// The result of a coroutine, which starts at once and runs to its first wait inside the call. Copies share the result,
// and any number of coroutines may await it. Nobody has to keep the task: a failure that nobody looked at is logged.
//
// A coroutine that is a method of an Owner never resumes after that owner has ended: it is destroyed, and so are the
// coroutines that await it. Take arguments by value, and never make a capturing lambda a coroutine. A task stays on the
// thread that started it. See waits.h for the things to wait for and dispatcher.h for worker threads.
template <class T>
class Task {
public:
    using promise_type = detail::Promise<T>;
    using Status = detail::TaskCore::Status;

    // No task; it reads as completed, and awaiting a Task<void> like this does not wait.
    Task() = default;
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : m_state(std::move(state)) {}

    bool IsValid() const { return m_state != nullptr; }
    bool IsCompleted() const { return GetStatus() != Status::Pending; }
    bool IsSucceeded() const { return GetStatus() == Status::Succeeded; }
    bool IsFaulted() const { return GetStatus() == Status::Faulted; }
    bool IsCanceled() const { return GetStatus() == Status::Canceled || GetStatus() == Status::Abandoned; }
    std::exception_ptr Failure() const { return m_state ? m_state->ObserveFailure() : nullptr; }

    // The value of a completed task; throws its failure.
    T Result() const {
        if (m_state) m_state->RequireSuccess();
        if constexpr (!std::is_void_v<T>) {
            if (!m_state) throw InvalidOperationException("There is no task.");
            if constexpr (std::is_copy_constructible_v<T>) {
                return *m_state->value;
            } else {
                return std::move(*m_state->value);
            }
        }
    }

    // Runs the callback when the task ends in any way, or at once when it has. Bind it to its owner.
    void OnCompleted(Action callback) const { m_state ? m_state->OnFinished(std::move(callback)) : callback(); }

    // Says that a task is left to run on its own.
    void Forget() const {}

    bool await_ready() const { return IsCompleted(); }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> coroutine) const {
        m_state->OnFinished(detail::MakeResumer(coroutine, coroutine.promise().owner));
    }
    T await_resume() const { return Result(); }

private:
    Status GetStatus() const { return m_state ? m_state->GetStatus() : Status::Succeeded; }

    std::shared_ptr<detail::TaskState<T>> m_state;
};

// A task that is ended by hand, to turn a callback into something to await. Copies share it, so a lambda can capture
// one. Only the first ending counts. If every copy goes away first, the coroutines that await it are destroyed.
template <class T = void>
class TaskSource {
public:
    Task<T> GetTask() const { return Task<T>(m_holder->state); }

    template <class... Value>
    bool SetResult(Value&&... value) const {
        if (GetTask().IsCompleted()) return false;
        if constexpr (!std::is_void_v<T>) m_holder->state->value.emplace(std::forward<Value>(value)...);
        return SetException(nullptr);
    }

    bool SetException(const std::exception_ptr& failure) const {
        if (GetTask().IsCompleted()) return false;
        // A waiter may destroy this source.
        const auto state = m_holder->state;
        state->Finish(failure);
        return true;
    }

    bool SetCanceled() const { return SetException(std::make_exception_ptr(OperationCanceledException())); }

private:
    struct Holder {
        ~Holder() { state->Abandon(); }
        std::shared_ptr<detail::TaskState<T>> state = std::make_shared<detail::TaskState<T>>();
    };
    std::shared_ptr<Holder> m_holder = std::make_shared<Holder>();
};

inline Task<> CompletedTask() {
    return {};
}

template <class T>
Task<T> FromResult(T value) {
    co_return value;
}

// Ends when all have ended, with the first failure if there was one.
Task<> WhenAll(std::vector<Task<>> tasks);
// Ends with the index of the first task to end, or with its failure. The others go on.
Task<int> WhenAny(std::vector<Task<>> tasks);

// Anything that can be awaited, as a task without a value.
template <class Awaitable>
Task<> AsTask(Awaitable awaitable) {
    co_await awaitable;
}

}  // namespace kinfolds
