/*
 * Carries one scripted action through its states: Execute starts it, Complete reports it done,
 * Finish finalises it and Reset puts it back to Standby. State changes during a run go through
 * ChangeState, which also starts and cancels the timeout timer. That timer is a coroutine that can
 * outlive the run it was started for, so each one carries a generation number and does nothing
 * once the number is out of date.
 */
#include "tutorial/tutorial_action.h"

#include "base/format.h"
#include "base/waits.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "tutorial/tutorial_script_places.h"
#include "tutorial/tutorial_sequence.h"
#include "tutorial/tutorial_step.h"

namespace kinfolds::tutorial {
namespace {

// One channel per logger, however many actions the scripts hold.
foundation::LogChannel& ActionChannel(foundation::QsLogger& logger) {
    for (foundation::LogChannel* channel : logger.Channels()) {
        if (channel->Name == TutorialAction::LOG_CHANNEL) return *channel;
    }
    return logger.CreateChannel(TutorialAction::LOG_CHANNEL);
}

foundation::QsLogger* RequireLogger(foundation::QsLogger* logger) {
    if (!logger) throw ArgumentException("Logger is null in TutorialAction");
    return logger;
}

}  // namespace

// m_logger must stay declared before m_logChannel, since the channel is looked up through the
// logger that was just checked.
TutorialAction::TutorialAction(foundation::QsLogger* logger, bool enableLogs)
    : m_logger(RequireLogger(logger)), m_logChannel(&ActionChannel(*m_logger)), m_enableLogs(enableLogs) {}

TutorialAction::~TutorialAction() = default;

void TutorialAction::InitFromDefinition(std::shared_ptr<const content::TutorialActionDefinition> definition,
                                        TutorialStep* parentStep) {
    m_definition = std::move(definition);
    m_parentStep = parentStep;
}

TutorialSequence* TutorialAction::parentSequence() const {
    return m_parentStep ? m_parentStep->parentSequence() : nullptr;
}

const TutorialDependencies& TutorialAction::dependencies() const {
    // Stricter than parentSequence, which answers null: a reference has no empty value to return.
    if (!m_parentStep) throw InvalidOperationException("The tutorial action has no step");
    return m_parentStep->dependencies();
}

void TutorialAction::GiveUp(const std::string& why) {
    const bool stepRuns = m_parentStep && m_parentStep->state() == TutorialStep::State::Running;
    GiveUpSaying(Format("{0} cannot go on: {1}; {2}", m_definition->DebugId, why,
                        stepRuns ? "the step " + m_parentStep->sku() + " ends as done" : "the action ends"));
}

void TutorialAction::GiveUpSaying(const std::string& message) {
    const bool stepRuns = m_parentStep && m_parentStep->state() == TutorialStep::State::Running;
    const std::string place = PlaceOfAction(*this);
    foundation::LogChannels::Tutorial().LogError(place.empty() ? message : place + ": " + message);
    // A running step is ended as a whole, and the action's own state is then left to it. Without
    // one, only an action still running is completed.
    if (stepRuns) return m_parentStep->Complete();
    if (m_state == State::Running) Complete();
}

void TutorialAction::Reset() {
    m_state = State::Standby;
    ReleaseTimeoutTimer();
}

void TutorialAction::Execute() {
    ChangeState(State::Running);
    OnExecute();
    // OnExecute may already have completed the action, for instance by giving up; the state test
    // keeps it from being reported twice.
    if (instantAction() && m_state == State::Running) Complete();
}

void TutorialAction::Complete() {
    // The hook runs before the state changes, while listeners of onCompleted already see
    // Completed.
    OnCompleted();
    ChangeState(State::Completed);
}

void TutorialAction::Finish() {
    if (m_state == State::Finalized) return;
    // Set before the hook, so that a Finish called from within OnFinalize returns at once.
    ChangeState(State::Finalized);
    OnFinalize();
}

void TutorialAction::ChangeState(State newState) {
    m_state = newState;
    if (newState == State::Completed) {
        if (m_timeoutTaskCancellationToken) m_timeoutTaskCancellationToken->Cancel();
        onCompleted.Invoke(*this);
    } else if (newState == State::Running && m_definition && m_definition->Timeout > 0) {
        m_timeoutTaskCancellationToken.emplace();
        // A timeout of 2.5 seconds becomes 2500 milliseconds; zero or less starts no timer.
        const int milliseconds = static_cast<int>(m_definition->Timeout * 1000);
        RunTimeoutTimer(milliseconds, ++m_timeoutGeneration, m_timeoutTaskCancellationToken->Token()).Forget();
    }
}

Task<> TutorialAction::RunTimeoutTimer(int milliseconds, int generation, CancellationToken cancellation) {
    bool cancelled = false;
    try {
        co_await DelayRealtime(milliseconds, cancellation);
    } catch (const OperationCanceledException&) {
        cancelled = true;
    }
    // A reset, or a later run with a timer of its own, has taken the action from this timer.
    if (generation != m_timeoutGeneration) co_return;
    if (cancelled) {
        OnTimeOut();
        ReleaseTimeoutTimer();
        co_return;
    }
    // Released before the behaviour runs, because a jump may start this action again, and the new
    // run's timer must not be the one dropped.
    ReleaseTimeoutTimer();
    // A jump may have forced the action out of its run without cancelling the timer.
    if (m_state == State::Running) PerformTimeoutBehaviour();
}

void TutorialAction::ReleaseTimeoutTimer() {
    m_timeoutTaskCancellationToken.reset();
    // A timer started as generation 1 finds 2 here after a reset and leaves without acting; the
    // next run's timer gets 3.
    ++m_timeoutGeneration;
}

void TutorialAction::PerformTimeoutBehaviour() {
    switch (m_definition->TimeoutBehaviour) {
        case TimeoutBehaviourType::CompleteAction: Complete(); break;
        case TimeoutBehaviourType::FinishStep:
            if (m_parentStep) m_parentStep->Complete();
            break;
        case TimeoutBehaviourType::JumpToAction:
            if (const auto sequence = parentSequence()) sequence->JumpToAction(m_definition->JumpToActionId);
            break;
    }
}

}  // namespace kinfolds::tutorial
