#include "engine/behaviour/composite_tasks.h"

#include "base/frame_time.h"
#include "engine/behaviour/behavior_tree.h"

namespace kinfolds::engine {

namespace {

// Runs for `seconds` of the tree's time.
class Wait : public ActionTask {
    void ReadFields(TaskFields& fields) override { fields("seconds", m_seconds); }
    void OnStart() override { m_elapsed = 0; }
    TaskStatus OnUpdate() override {
        m_elapsed += Time::DeltaTime() * Tree().timeScale;
        return m_elapsed < m_seconds ? TaskStatus::Running : TaskStatus::Success;
    }

    float m_seconds = 1;
    float m_elapsed = 0;
};

// Succeeds in the tick after the one that started it.
class NextTick : public ActionTask {
    void OnStart() override { m_waited = false; }
    TaskStatus OnUpdate() override { return std::exchange(m_waited, true) ? TaskStatus::Success : TaskStatus::Running; }

    bool m_waited = false;
};

class SetFlag : public ActionTask {
    void ReadFields(TaskFields& fields) override {
        fields("output", m_output);
        fields("value", m_value);
    }
    TaskStatus OnUpdate() override {
        *m_output = m_value;
        return TaskStatus::Success;
    }

    Shared<bool> m_output;
    bool m_value = true;
};

class IsSet : public ConditionalTask {
    void ReadFields(TaskFields& fields) override { fields("value", m_value); }
    bool Holds() override { return *m_value; }

    Shared<bool> m_value;
};

}  // namespace

void RegisterBasicTasks() {
    RegisterTasks<Wait, NextTick, SetFlag, IsSet>();
}

void ParentTask::OnEnd() {
    for (BehaviorTask* child : children) {
        child->Abort();
    }
}

void ParentTask::OnAwake() {
    m_onlyConditions = std::ranges::all_of(children, &BehaviorTask::IsCondition);
}

void SequenceTask::OnAwake() {
    ParentTask::OnAwake();
    const auto action = std::ranges::find_if_not(children, &BehaviorTask::IsCondition);
    m_guardLength = static_cast<std::size_t>(action - children.begin());
}

bool SequenceTask::GuardHolds(std::span<BehaviorTask* const> guard) {
    return std::ranges::all_of(guard, [](BehaviorTask* condition) { return condition->Ask() == TaskStatus::Success; });
}

TaskStatus SequenceTask::OnUpdate() {
    const bool starting = m_current == 0;
    const bool asks = starting ? !std::exchange(m_guard->takingOver, false)
                               : abortType == AbortType::Self || abortType == AbortType::Both;
    if (asks) {
        m_guard->held = GuardHolds(Guard());
        if (!m_guard->held) return TaskStatus::Failure;
    }

    for (m_current = std::max(m_current, m_guardLength); m_current < children.size(); ++m_current) {
        const TaskStatus status = children[m_current]->Tick();
        if (status != TaskStatus::Success) return status;
    }
    return TaskStatus::Success;
}

void SelectorTask::KeepWatchersIn(TaskBlock& block) {
    using AbortType = SequenceTask::AbortType;
    const auto watches = [](BehaviorTask* child) {
        const auto* branch = dynamic_cast<SequenceTask*>(child);
        return branch && (branch->abortType == AbortType::Lower || branch->abortType == AbortType::Both);
    };
    m_watchers = block.MakeArray<Watcher>(static_cast<std::size_t>(std::ranges::count_if(children, watches)));
    auto watcher = m_watchers.begin();
    for (std::size_t place = 0; place < children.size(); ++place) {
        if (!watches(children[place])) continue;
        auto& branch = static_cast<SequenceTask&>(*children[place]);
        const std::span<BehaviorTask*> guard = block.MakeLinks(branch.Guard().size());
        std::ranges::copy(branch.Guard(), guard.begin());
        *watcher = {.place = place, .guard = guard};
        branch.KeepGuardStateIn(watcher->state);
        ++watcher;
    }
}

// A watched branch takes over when its guard holds now and did not when last asked.
bool SelectorTask::WantsToTakeOver(Watcher& watcher) {
    const bool heldBefore = watcher.state.held;
    watcher.state.held = SequenceTask::GuardHolds(watcher.guard);
    watcher.state.takingOver = watcher.state.held && !heldBefore;
    return watcher.state.takingOver;
}

TaskStatus SelectorTask::OnUpdate() {
    for (Watcher& watcher : m_watchers) {
        if (watcher.place < m_current && WantsToTakeOver(watcher))
            children[std::exchange(m_current, watcher.place)]->Abort();
    }
    for (; m_current < children.size(); ++m_current) {
        const TaskStatus status = children[m_current]->Tick();
        if (status != TaskStatus::Failure) return status;
    }
    return TaskStatus::Failure;
}

TaskStatus ParallelTask::OnUpdate() {
    for (std::size_t place = 0; place < children.size(); ++place) {
        if (m_done[place]) continue;
        const TaskStatus status = children[place]->Tick();
        if (status == TaskStatus::Running) continue;
        if (until == Until::First ? place == 0 : status == TaskStatus::Failure) return status;
        m_done[place] = true;
    }
    return std::ranges::count(m_done, false) > 0 ? TaskStatus::Running : TaskStatus::Success;
}

bool DecoratorTask::IsCondition() const {
    return m_onSuccess != TaskStatus::Running && m_onFailure != TaskStatus::Running && HasOnlyConditions();
}

TaskStatus DecoratorTask::OnUpdate() {
    const TaskStatus status = children.front()->Tick();
    if (status == TaskStatus::Running) return status;
    return status == TaskStatus::Success ? m_onSuccess : m_onFailure;
}

}  // namespace kinfolds::engine
