#pragma once

#include "engine/behaviour/behavior_task.h"

namespace kinfolds::engine {

// A task that runs other tasks, and aborts them when it ends. Its children are fixed once the tree is enabled; they
// live in the tree's block, right after their parent.
class ParentTask : public BehaviorTask {
public:
    void OnAwake() override;

    std::span<BehaviorTask*> children;

protected:
    void OnEnd() override;
    // Known from OnAwake on, when the children are awake.
    bool HasOnlyConditions() const { return m_onlyConditions; }

private:
    bool m_onlyConditions = false;
};

// Runs its children in turn until one fails. The conditions that it starts with are its guard, which can be watched
// while the tree is busy.
class SequenceTask : public ParentTask {
public:
    enum class AbortType {
        None,
        // It fails as soon as its guard stops holding.
        Self,
        // It takes over from a later branch of its selector as soon as its guard begins to hold.
        Lower,
        Both
    };

    bool IsCondition() const override { return HasOnlyConditions(); }
    void OnAwake() override;
    // Whether the guard holds now and did not when it was last asked. If so, the next start does not ask again.
    bool WantsToTakeOver();

    AbortType abortType = AbortType::None;

private:
    void OnStart() override { m_current = 0; }
    TaskStatus OnUpdate() override;
    bool AskGuard();

    std::size_t m_current = 0;
    std::size_t m_guardLength = 0;
    bool m_guardHeld = false;
    bool m_takingOver = false;
};

// Runs its children in turn until one succeeds.
class SelectorTask : public ParentTask {
public:
    bool IsCondition() const override { return HasOnlyConditions(); }
    void OnAwake() override;

private:
    void OnStart() override { m_current = 0; }
    TaskStatus OnUpdate() override;

    std::size_t m_current = 0;
    // The children that can take over, with their places.
    std::vector<std::pair<std::size_t, SequenceTask*>> m_watchers;
};

// Runs all its children in each tick. It fails with the first that fails and succeeds when all have.
class ParallelTask : public ParentTask {
public:
    // `First` lets the first child alone decide; the others only keep it company.
    enum class Until { All, First };

    Until until = Until::All;

private:
    void OnStart() override { m_done.assign(children.size(), false); }
    TaskStatus OnUpdate() override;

    std::vector<bool> m_done;
};

// Runs one child and answers for it. `Running` for a child that has ended starts it again in the next tick.
class DecoratorTask : public ParentTask {
public:
    DecoratorTask(TaskStatus onSuccess, TaskStatus onFailure) : m_onSuccess(onSuccess), m_onFailure(onFailure) {}

    bool IsCondition() const override;

private:
    TaskStatus OnUpdate() override;

    TaskStatus m_onSuccess;
    TaskStatus m_onFailure;
};

// Wait, NextTick, SetFlag and IsSet, which every tree may use.
void RegisterBasicTasks();

}  // namespace kinfolds::engine
