#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/cancellation.h"
#include "base/event.h"
#include "base/task.h"
#include "content/framework/content_exceptions.h"
#include "content/tutorial/tutorial_action_definitions.h"

namespace kinfolds::foundation {
class LogChannel;
class QsLogger;
}  // namespace kinfolds::foundation

namespace kinfolds::tutorial {

class TutorialSequence;
class TutorialStep;
struct TutorialDependencies;

// One instruction of a tutorial script. It goes Standby, Running, Completed (which is what moves its step on) and
// Finalized (which takes away whatever it shows). An action is built once with its step and reused on every run of
// the step, so Reset and ForceState prepare it for the next run. An optional time-out ends a running action in one of
// three ways; a timer left over from an earlier run never acts on a later one.
class TutorialAction : public virtual Owner {
public:
    enum class State { Standby, Running, Completed, Finalized };
    using TimeoutBehaviourType = content::TutorialActionDefinition::TimeoutBehaviourType;

    static constexpr const char* LOG_CHANNEL = "TutorialAction";

    // Throws an ArgumentException without a logger.
    TutorialAction(foundation::QsLogger* logger, bool enableLogs);
    ~TutorialAction() override;

    // Done as soon as it has executed.
    virtual bool instantAction() const = 0;
    // Only undoes what an earlier action of its step did (a battle unpaused), so that it runs also when the step ends
    // before reaching it.
    virtual bool closingAction() const { return false; }
    virtual void InitFromDefinition(std::shared_ptr<const content::TutorialActionDefinition> definition,
                                    TutorialStep* parentStep);
    virtual void Reset();
    virtual void Execute();
    virtual void ChangeState(State newState);

    void Complete();
    void Finish();
    // Sets the state alone: no hooks, callbacks or timer changes.
    void ForceState(State newState) { m_state = newState; }

    const std::shared_ptr<const content::TutorialActionDefinition>& definition() const { return m_definition; }
    void SetDefinition(std::shared_ptr<const content::TutorialActionDefinition> value) {
        m_definition = std::move(value);
    }
    State state() const { return m_state; }
    void SetState(State value) { m_state = value; }
    TutorialStep* parentStep() const { return m_parentStep; }
    void SetParentStep(TutorialStep* value) { m_parentStep = value; }
    // Null without a parent step.
    TutorialSequence* parentSequence() const;

    // Its step cannot go on past it: one line says so, at the action's place in its script, and a running step ends as
    // done, so that neither this run nor one after a restart holds the player there. Without a running step the action
    // alone completes.
    void GiveUp(const std::string& why);
    // The same, with the whole of what the line says after the place.
    void GiveUpSaying(const std::string& message);

    // Called with the action each time it becomes Completed.
    Event<TutorialAction&> onCompleted;

protected:
    // The kind's own work when it starts.
    virtual void OnExecute() {}
    // Runs when the time-out timer is cancelled by the completion, after it.
    virtual void OnTimeOut() {}
    // Runs before the state becomes Completed.
    virtual void OnCompleted() {}
    // Runs after the state has become Finalized; kinds remove what they show here.
    virtual void OnFinalize() {}

    // The services of the tutorial, through the parent step. Throws without one.
    const TutorialDependencies& dependencies() const;
    const foundation::LogChannel& logChannel() const { return *m_logChannel; }
    foundation::QsLogger& logger() const { return *m_logger; }
    bool enableLogs() const { return m_enableLogs; }

private:
    Task<> RunTimeoutTimer(int milliseconds, int generation, CancellationToken cancellation);
    void ReleaseTimeoutTimer();
    void PerformTimeoutBehaviour();

    std::shared_ptr<const content::TutorialActionDefinition> m_definition;
    State m_state = State::Standby;
    TutorialStep* m_parentStep = nullptr;
    std::optional<CancellationSource> m_timeoutTaskCancellationToken;
    // Counts the timers started, so that one released by a reset knows it no longer speaks for the action.
    int m_timeoutGeneration = 0;
    foundation::QsLogger* m_logger;
    foundation::LogChannel* m_logChannel;
    bool m_enableLogs;
};

// The base of every action kind: an action bound to the definition type of its kind.
template <class TDefinition>
class TypedTutorialAction : public TutorialAction {
public:
    using Definition = TDefinition;

    explicit TypedTutorialAction(foundation::QsLogger* logger) : TutorialAction(logger, false) {}

    // Null without a definition; throws InvalidCastException for a definition of another kind.
    const TDefinition* typedDefinition() const {
        if (!definition()) return nullptr;
        const auto* typed = dynamic_cast<const TDefinition*>(definition().get());
        if (!typed)
            throw content::InvalidCastException("The definition of " + definition()->DebugId + " is of another kind");
        return typed;
    }
};

}  // namespace kinfolds::tutorial
