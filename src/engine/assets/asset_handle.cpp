#include "engine/assets/asset_handle.h"

#include <algorithm>

#include "base/console.h"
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
    // An asset's load is named by its address. Loads run one after another, so their documents are read meanwhile.
    std::vector<std::string> names;
    for (const AnyOperationHandle& handle : due) {
        names.push_back(handle.m_operation->name);
    }
    if (names.size() > 1) PrefetchDocuments(names);
    for (const AnyOperationHandle& handle : due) {
        handle.WaitForCompletion();
    }
}

}  // namespace kinfolds::engine
