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

bool SequenceTask::AskGuard() {
    m_guardHeld = std::all_of(children.begin(), children.begin() + m_guardLength,
                              [](BehaviorTask* condition) { return condition->Tick() == TaskStatus::Success; });
    return m_guardHeld;
}

bool SequenceTask::WantsToTakeOver() {
    const bool heldBefore = m_guardHeld;
    m_takingOver = AskGuard() && !heldBefore;
    return m_takingOver;
}

TaskStatus SequenceTask::OnUpdate() {
    const bool starting = m_current == 0;
    const bool asks =
        starting ? !std::exchange(m_takingOver, false) : abortType == AbortType::Self || abortType == AbortType::Both;
    if (asks && !AskGuard()) return TaskStatus::Failure;

    for (m_current = std::max(m_current, m_guardLength); m_current < children.size(); ++m_current) {
        const TaskStatus status = children[m_current]->Tick();
        if (status != TaskStatus::Success) return status;
    }
    return TaskStatus::Success;
}

void SelectorTask::OnAwake() {
    ParentTask::OnAwake();
    using AbortType = SequenceTask::AbortType;
    for (std::size_t place = 0; place < children.size(); ++place) {
        auto* branch = dynamic_cast<SequenceTask*>(children[place]);
        if (branch && (branch->abortType == AbortType::Lower || branch->abortType == AbortType::Both))
            m_watchers.emplace_back(place, branch);
    }
}

TaskStatus SelectorTask::OnUpdate() {
    for (const auto& [place, branch] : m_watchers) {
        if (place < m_current && branch->WantsToTakeOver()) children[std::exchange(m_current, place)]->Abort();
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
