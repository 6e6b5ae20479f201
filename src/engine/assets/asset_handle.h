#pragma once

#include <any>
#include <string>

#include "base/task.h"

namespace kinfolds::engine {

enum class OperationStatus { None, Succeeded, Failed };

struct DownloadStatus {
    std::int64_t totalBytes = 0;
    std::int64_t downloadedBytes = 0;
    bool isDone = false;
};

// A load that ends in a later frame, whatever its result's type. Copies name the same operation. An empty or released
// handle is not valid and reads as done. Awaiting a handle never throws: look at its status afterwards.
class AnyOperationHandle {
public:
    bool IsValid() const { return m_operation && !m_operation->released; }
    bool IsDone() const { return !IsValid() || Status() != OperationStatus::None; }
    OperationStatus Status() const { return m_operation ? m_operation->status : OperationStatus::None; }
    bool Succeeded() const { return Status() == OperationStatus::Succeeded; }
    float PercentComplete() const { return IsDone() ? 1 : 0; }
    DownloadStatus GetDownloadStatus() const { return {.isDone = IsDone()}; }
    std::string DebugName() const { return m_operation ? m_operation->name : "InvalidHandle"; }
    std::exception_ptr Failure() const { return m_operation ? m_operation->failure : nullptr; }
    std::string FailureMessage() const;

    // Runs when the operation ends, or at once when it has. Bind the callback to its owner.
    void OnCompleted(Action callback) const;
    // Does the work now instead of next frame.
    void WaitForCompletion() const;
    void Release() const;

    bool operator==(const AnyOperationHandle&) const = default;

    bool await_ready() const { return IsDone(); }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> coroutine) const {
        OnCompleted(kinfolds::detail::MakeResumer(coroutine, coroutine.promise().owner));
    }
    void await_resume() const {}

protected:
    friend class OperationQueue;
    struct Operation {
        std::string name;
        std::function<std::any()> work;
        int priority = 0;
        OperationStatus status = OperationStatus::None;
        bool released = false;
        // Whether the queue has started reading its documents.
        bool readAhead = false;
        std::any result;
        std::exception_ptr failure;
        std::vector<Action> waiters;
    };

    void Begin(std::string name, std::function<std::any()> work, int priority);

    std::shared_ptr<Operation> m_operation;
};

// An operation whose result is an R, which is empty until it has succeeded.
template <class R>
class OperationHandle : public AnyOperationHandle {
public:
    OperationHandle() = default;
    explicit OperationHandle(const AnyOperationHandle& untyped) : AnyOperationHandle(untyped) {}

    // The work runs at the start of the next frame; what it throws becomes the operation's failure.
    static OperationHandle Start(std::string name, std::function<R()> work, int priority = 0) {
        OperationHandle handle;
        handle.Begin(std::move(name), [work = std::move(work)] { return std::any(work()); }, priority);
        return handle;
    }

    R Result() const { return Succeeded() ? std::any_cast<R>(m_operation->result) : R(); }
    R await_resume() const { return Result(); }
};

// The operations that wait for the next frame.
class OperationQueue {
public:
    ~OperationQueue();
    void Add(const AnyOperationHandle& handle) { m_waiting.push_back(handle); }
    // Runs the operations that are due, in order of priority. While the engine is loading, those left once a frame's
    // share of time is spent wait for the next frame, ahead of those of their priority asked for since.
    void RunDue();

private:
    static constexpr double LoadingFrameBudget = 0.004;
    static constexpr size_t ReadAheadLoads = 32;

    static void ReadAhead(const std::vector<AnyOperationHandle>& due, bool spread);

    std::vector<AnyOperationHandle> m_waiting;
};

}  // namespace kinfolds::engine
