#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "base/task.h"

namespace kinfolds {

// One thread's inbox. Workers and transports keep the dispatcher of the thread that asked and post their results to it;
// the frame loop empties the main thread's at the start of each frame.
class Dispatcher {
public:
    static const std::shared_ptr<Dispatcher>& Current();
    static const std::shared_ptr<Dispatcher>& Main();
    static bool IsMainThread() { return Current() == Main(); }

    // From any thread.
    void Post(Action action);

    // On its own thread: runs what has been posted so far, logging failures.
    void RunPosted();
    // On its own thread: runs what is posted until the condition holds.
    void RunUntil(const std::function<bool()>& condition);
    // On its own thread: waits until something is posted or the time has come, without running it.
    void WaitForPosted(std::chrono::steady_clock::time_point until);
    void DropPosted();

private:
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<Action> m_actions;
};

// Marks work that is under way outside the frame loop: a worker's job or a request on the wire. A stepped run holds its
// clock still while any exists. Post the result first, then let this go. A copy counts as one more.
class PendingWork {
public:
    PendingWork();
    PendingWork(const PendingWork&) : PendingWork() {}
    PendingWork& operator=(const PendingWork&) = default;
    ~PendingWork();

    static int Count();
    // False when some is still under way after that many real seconds.
    static bool WaitUntilNone(double seconds = 60);
};

namespace detail {
// Runs `work` on the pool, then `done` on the calling thread with its failure, if any. Both are freed on that thread.
void RunOnPool(Action work, std::function<void(std::exception_ptr)> done);
}  // namespace detail

// Runs a function on a worker thread. The task ends on the calling thread.
template <class F, class T = std::invoke_result_t<F>>
Task<T> RunOnWorker(F work) {
    const TaskSource<T> source;
    if constexpr (std::is_void_v<T>) {
        detail::RunOnPool(std::move(work),
                          [source](const std::exception_ptr& failure) { source.SetException(failure); });
    } else {
        auto result = std::make_shared<std::optional<T>>();
        detail::RunOnPool([result, work = std::move(work)]() mutable { result->emplace(work()); },
                          [result, source](const std::exception_ptr& failure) {
                              failure ? source.SetException(failure) : source.SetResult(std::move(**result));
                          });
    }
    return source.GetTask();
}

// Blocks for a task that waits only for workers or transports, where there is no frame loop: tools, tests, the server.
template <class T>
T BlockOn(const Task<T>& task) {
    Dispatcher::Current()->RunUntil([&] { return task.IsCompleted(); });
    return task.Result();
}

}  // namespace kinfolds
