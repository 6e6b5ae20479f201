/*
 * Queues actions from any thread and runs them on the main thread in the update, late or fixed
 * phase. Order fills a queue under its lock, and the matching engine callback drains it through
 * OrderManager::Update.
 */
#include "foundation/routines/main_thread_utility.h"

#include "base/console.h"
#include "foundation/kernel/logging/debug.h"
#include "foundation/kernel/type_name.h"

namespace kinfolds::foundation {

void QsMainThreadUtility::OrderManager::Order(Action action) {
    if (!action) return;
    const std::scoped_lock lock(m_mutex);
    m_actionRequests.push_back(std::move(action));
    m_areAnyRequestsPending = true;
}

void QsMainThreadUtility::OrderManager::Update() {
    if (!m_areAnyRequestsPending) return;
    std::vector<Action> actionsToExecute;
    {
        const std::scoped_lock lock(m_mutex);
        // The swap lets the actions run without the lock, so one of them may call Order without
        // deadlock; what it adds to this queue waits for the next Update.
        actionsToExecute.swap(m_actionRequests);
        m_areAnyRequestsPending = false;
    }
    for (const Action& action : actionsToExecute) {
        Guarded(action);
    }
}

QsMainThreadUtility& QsMainThreadUtility::Instance() {
    if (!s_instance) s_instance = QsSingletonHolder::AddMainComponent<QsMainThreadUtility>();
    return *s_instance;
}

void QsMainThreadUtility::ExecuteCoroutine(engine::Routine routine) {
    // The shared pointer keeps the lambda copyable although the routine is moved.
    ExecuteInUpdate(
        [this, shared = std::make_shared<engine::Routine>(std::move(routine))] { StartRoutine(std::move(*shared)); });
}

void QsMainThreadUtility::DestroySingleton(const engine::Ref<engine::Component>& component) {
    if (component.get() != this) return;
    Debug::LogInformation("Destroy " + FullTypeName(typeid(QsMainThreadUtility)));
    s_instance = nullptr;
}

}  // namespace kinfolds::foundation
