#pragma once

#include <atomic>
#include <mutex>

#include "foundation/routines/singleton_holder.h"

namespace kinfolds::foundation {

// Lets any thread hand an action to one phase of the main thread's frame. Obtain the instance on the
// main thread first. Actions still waiting when it is destroyed are lost.
class QsMainThreadUtility : public engine::Component, public QsSingletonHolder::IConsumer {
public:
    // The queue of one phase.
    class OrderManager {
    public:
        void Order(Action action);
        // Runs what was ordered before the call. A failing action is logged and the rest still run.
        void Update();

    private:
        std::mutex m_mutex;
        std::vector<Action> m_actionRequests;
        // Spares idle frames the lock.
        std::atomic<bool> m_areAnyRequestsPending = false;
    };

    static QsMainThreadUtility& Instance();

    void ExecuteInUpdate(Action action) { UpdateOrderManager.Order(std::move(action)); }
    void ExecuteInLatePhase(Action action) { LatePhaseOrderManager.Order(std::move(action)); }
    void ExecuteInFixedStep(Action action) { FixedStepOrderManager.Order(std::move(action)); }
    void ExecuteCoroutine(engine::Routine routine);

    void DestroySingleton(const engine::Ref<engine::Component>& component) override;

    OrderManager UpdateOrderManager;
    OrderManager LatePhaseOrderManager;
    OrderManager FixedStepOrderManager;

private:
    void Update() override { UpdateOrderManager.Update(); }
    void LateUpdate() override { LatePhaseOrderManager.Update(); }
    void FixedUpdate() override { FixedStepOrderManager.Update(); }

    static inline engine::Ref<QsMainThreadUtility> s_instance;
};

}  // namespace kinfolds::foundation
