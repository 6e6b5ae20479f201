/*
 * Gives each thread a queue of actions that others can post to, and runs background work on a pool
 * of four threads. RunOnPool notes the calling thread's dispatcher, and the worker posts the
 * outcome there, so done runs once that thread calls RunPosted or RunUntil. A job carries a
 * PendingWork until it is destroyed, which comes after the outcome is posted.
 */
#include "base/dispatcher.h"

#include <thread>

#include "base/console.h"

namespace kinfolds {
namespace {

struct PendingCount {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
};

PendingCount& Pending() {
    static auto* s_pending = new PendingCount;
    return *s_pending;
}

class WorkerPool {
public:
    WorkerPool() {
        constexpr int kThreads = 4;
        for (int i = 0; i < kThreads; ++i) {
            m_threads.emplace_back([this](const std::stop_token& stop) { Work(stop); });
        }
    }

    void Add(Action job) {
        const std::scoped_lock lock(m_mutex);
        m_jobs.push_back(std::move(job));
        m_added.notify_one();
    }

private:
    void Work(const std::stop_token& stop) {
        // An empty action ends the thread, so an empty one must not be added.
        while (const Action job = Take(stop)) {
            job();
        }
    }

    Action Take(const std::stop_token& stop) {
        std::unique_lock lock(m_mutex);
        // When a stop is requested this still returns true while jobs remain, so the queue is
        // worked off before the threads end.
        if (!m_added.wait(lock, stop, [this] { return !m_jobs.empty(); })) return nullptr;
        Action job = std::move(m_jobs.front());
        m_jobs.pop_front();
        return job;
    }

    std::mutex m_mutex;
    std::condition_variable_any m_added;
    std::deque<Action> m_jobs;
    // Declared last, so destroyed first: the threads are stopped and joined while the mutex and
    // queue still exist.
    std::vector<std::jthread> m_threads;
};

// Static initialisation runs on the main thread, which is how Main() comes to know it.
[[maybe_unused]] const bool s_mainIsKnown = Dispatcher::Main() != nullptr;

}  // namespace

const std::shared_ptr<Dispatcher>& Dispatcher::Current() {
    // Shared, so that a job can still post after the thread that started it has ended.
    thread_local const auto s_current = std::make_shared<Dispatcher>();
    return s_current;
}

const std::shared_ptr<Dispatcher>& Dispatcher::Main() {
    static const auto* s_main = new std::shared_ptr(Current());
    return *s_main;
}

void Dispatcher::Post(Action action) {
    const std::scoped_lock lock(m_mutex);
    m_actions.push_back(std::move(action));
    m_posted.notify_one();
}

void Dispatcher::RunPosted() {
    std::unique_lock lock(m_mutex);
    // Taken one at a time, so that an action that blocks on a later one can still reach it.
    for (size_t left = m_actions.size(); left > 0 && !m_actions.empty(); --left) {
        Action action = std::move(m_actions.front());
        m_actions.pop_front();
        lock.unlock();
        Guarded(action);
        // Destroyed before the lock is taken again, because destructors of what it captured may
        // post.
        action = nullptr;
        lock.lock();
    }
}

void Dispatcher::RunUntil(const std::function<bool()>& condition) {
    while (!condition()) {
        {
            std::unique_lock lock(m_mutex);
            // Wakes after 10 ms at the latest, since the condition may change without a post.
            m_posted.wait_for(lock, std::chrono::milliseconds(10), [this] { return !m_actions.empty(); });
        }
        RunPosted();
    }
}

void Dispatcher::WaitForPosted(std::chrono::steady_clock::time_point until) {
    std::unique_lock lock(m_mutex);
    m_posted.wait_until(lock, until, [this] { return !m_actions.empty(); });
}

void Dispatcher::DropPosted() {
    // Declared before the lock, so the actions are destroyed after it is released and their
    // destructors may post.
    std::deque<Action> dropped;
    const std::scoped_lock lock(m_mutex);
    dropped.swap(m_actions);
}

PendingWork::PendingWork() {
    const std::scoped_lock lock(Pending().mutex);
    ++Pending().count;
}

PendingWork::~PendingWork() {
    const std::scoped_lock lock(Pending().mutex);
    if (--Pending().count == 0) Pending().changed.notify_all();
}

int PendingWork::Count() {
    const std::scoped_lock lock(Pending().mutex);
    return Pending().count;
}

bool PendingWork::WaitUntilNone(double seconds) {
    std::unique_lock lock(Pending().mutex);
    return Pending().changed.wait_for(lock, std::chrono::duration<double>(seconds),
                                      [] { return Pending().count == 0; });
}

void detail::RunOnPool(Action work, std::function<void(std::exception_ptr)> done) {
    static WorkerPool s_pool;
    s_pool.Add([work = std::move(work), done = std::move(done), home = Dispatcher::Current(),
                pending = PendingWork()]() mutable {
        std::exception_ptr failure;
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // The work moves along with the outcome, so what it captured is not destroyed before done
        // has run. A null failure means success.
        home->Post([work = std::move(work), done = std::move(done), failure = std::move(failure)] { done(failure); });
    });
}

}  // namespace kinfolds
