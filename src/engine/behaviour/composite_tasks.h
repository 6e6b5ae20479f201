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

    // What the guard said when it was last asked, and whether it had just begun to hold, in which case the next
    // start does not ask again.
    struct GuardState {
        bool held = false;
        bool takingOver = false;
    };

    bool IsCondition() const override { return HasOnlyConditions(); }
    void OnAwake() override;
    std::span<BehaviorTask* const> Guard() const { return children.first(m_guardLength); }
    // A selector that watches this branch keeps its state beside those of its other branches.
    void KeepGuardStateIn(GuardState& state) { m_guard = &state; }
    // Asks the conditions in turn until one does not hold.
    static bool GuardHolds(std::span<BehaviorTask* const> guard);

    AbortType abortType = AbortType::None;

private:
    void OnStart() override { m_current = 0; }
    TaskStatus OnUpdate() override;

    std::size_t m_current = 0;
    std::size_t m_guardLength = 0;
    GuardState* m_guard = &m_ownGuard;
    GuardState m_ownGuard;
};

// Runs its children in turn until one succeeds.
class SelectorTask : public ParentTask {
public:
    bool IsCondition() const override { return HasOnlyConditions(); }
    // Once awake: lays out in the block what it asks of the children that can take over, side by side, since it asks
    // them in every tick.
    void KeepWatchersIn(TaskBlock& block);

private:
    // A child that can take over, with its place, its guard and the guard's state.
    struct Watcher {
        std::size_t place;
        std::span<BehaviorTask* const> guard;
        SequenceTask::GuardState state;
    };

    void OnStart() override { m_current = 0; }
    TaskStatus OnUpdate() override;
    bool WantsToTakeOver(Watcher& watcher);

    std::size_t m_current = 0;
    std::span<Watcher> m_watchers;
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
