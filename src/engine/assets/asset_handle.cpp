#include "engine/assets/asset_handle.h"

#include <algorithm>

#include "base/console.h"
#include "base/frame_time.h"
#include "engine/assets/document_prefetch.h"
#include "engine/scene/engine.h"

namespace kinfolds::engine {

void AnyOperationHandle::Begin(std::string name, std::function<std::any()> work, int priority) {
    m_operation = std::make_shared<Operation>(Operation{std::move(name), std::move(work), priority});
    Engine::System<OperationQueue>().Add(*this);
}

std::string AnyOperationHandle::FailureMessage() const {
    return Failure() ? MessageOf(Failure()) : "";
}

void AnyOperationHandle::OnCompleted(Action callback) const {
    if (m_operation && Status() == OperationStatus::None) {
        m_operation->waiters.push_back(std::move(callback));
    } else {
        callback();
    }
}

void AnyOperationHandle::WaitForCompletion() const {
    const auto operation = m_operation;
    if (!operation || !operation->work) return;
    try {
        operation->result = std::exchange(operation->work, nullptr)();
        operation->status = OperationStatus::Succeeded;
    } catch (...) {
        operation->failure = std::current_exception();
        operation->status = OperationStatus::Failed;
        Console::Failure(operation->failure);
    }
    for (const Action& waiter : std::exchange(operation->waiters, {})) {
        Guarded(waiter);
    }
}

void AnyOperationHandle::Release() const {
    if (m_operation) m_operation->released = true;
}

// Waiters usually hold their own handle, so an operation that never ran would keep itself alive.
OperationQueue::~OperationQueue() {
    for (const AnyOperationHandle& handle : m_waiting) {
        const auto dropped = std::exchange(handle.m_operation->waiters, {});
    }
}

void OperationQueue::RunDue() {
    auto due = std::exchange(m_waiting, {});
    std::ranges::stable_sort(due, std::greater(),
                             [](const AnyOperationHandle& handle) { return handle.m_operation->priority; });
    // While loading, frames run back to back and mostly check what a worker or the server has handed back. Many loads
    // asked for at once are then spread over frames, so that a reply that arrives meanwhile is taken up, and the
    // request that follows it sent, without waiting for the last of them.
    const bool spread = Engine::Exists() && Engine::Get().IsLoading();
    ReadAhead(due, spread);
    const double until = Time::RealtimeSinceStartup() + LoadingFrameBudget;
    size_t ran = 0;
    while (ran < due.size() && (!spread || ran == 0 || Time::RealtimeSinceStartup() < until)) {
        due[ran++].WaitForCompletion();
    }
    m_waiting.insert(m_waiting.begin(), due.begin() + static_cast<std::ptrdiff_t>(ran), due.end());
}

// An asset's load is named by its address. Loads run one after another, so their documents are read meanwhile. Spread
// over frames, those of the next few only, so that what the first of them name in turn is not read behind the
// documents of the last.
void OperationQueue::ReadAhead(const std::vector<AnyOperationHandle>& due, bool spread) {
    if (due.size() < 2) return;
    std::vector<std::string> names;
    for (size_t i = 0; i < due.size() && (!spread || i < ReadAheadLoads); ++i) {
        if (!std::exchange(due[i].m_operation->readAhead, true)) names.push_back(due[i].m_operation->name);
    }
    PrefetchDocuments(names);
}

}  // namespace kinfolds::engine
