#pragma once

#include "engine/behaviour/behavior_task.h"

namespace kinfolds::engine {

// A tree as written in a ".tree" file; docs/animation.md shows the form. Loading checks every task and field.
class ExternalBehaviorTree : public Asset {
public:
    static std::shared_ptr<Asset> Load(const std::string& address, const Path& file);

    Node root;
    // What the tasks of the tree take, found when it is loaded, so that a running copy can have them in one block.
    std::size_t taskBytes = 0;
};

// One running copy of a tree, with its variables. It never ticks by itself.
class BehaviorTree : public Component {
public:
    static void Describe(Fields<BehaviorTree>& fields);

    template <class T>
    void SetVariableValue(const std::string& name, T value) {
        *m_variables.Get<T>(name) = std::move(value);
    }
    template <class T>
    T GetVariableValue(const std::string& name) {
        return *m_variables.Get<T>(name);
    }

    // Builds fresh tasks over the variables set so far.
    void EnableBehavior();
    // Aborts what is running, and forgets the tasks and the variables. From inside a tick, the abort follows the tick.
    void DisableBehavior();
    bool IsBehaviorEnabled() const { return m_tasks != nullptr; }
    // Runs until a task is running or the tree has completed. No task is updated twice.
    void Tick();

    std::shared_ptr<ExternalBehaviorTree> externalBehavior;
    // Otherwise a completed tree ignores further ticks.
    bool restartWhenComplete = false;
    // Scales the frame time for Wait.
    float timeScale = 1;

private:
    void OnDestroy() override { DisableBehavior(); }

    BehaviorVariables m_variables;
    // The root is the first task of the block.
    std::shared_ptr<TaskBlock> m_tasks;
    BehaviorTask* m_root = nullptr;
    bool m_ticking = false;
    bool m_completed = false;
};

// Keeps track of a set of enabled trees, which stop when it is destroyed.
class BehaviorManager : public Component {
public:
    void EnableBehavior(BehaviorTree& tree);
    void DisableBehavior(BehaviorTree& tree);
    void Tick(BehaviorTree& tree) { tree.Tick(); }

private:
    void OnDestroy() override;

    std::vector<Ref<BehaviorTree>> m_trees;
};

}  // namespace kinfolds::engine
