/*
 * Drives one tutorial step from launch to its completion report. Launch counts the attempt and, if
 * the definition names a screen that is not current, waits for it; the actions then run in
 * batches, one batch completing before the next starts. ChangeState drops the old state's
 * listener, writes the record and does the new state's work, which may change the state again
 * before returning. Currency messages received while running fill two collections that
 * ConsolidateRewards may report to the server. ForceState and Reset write the record directly and
 * skip that work, so the message handlers check the state first.
 */
#include "tutorial/tutorial_step.h"

#include "analytics/analytics_service.h"
#include "analytics/reporters/game_analytics_reporter.h"
#include "base/numbers.h"
#include "content/tutorial/tutorial_tables.h"
#include "foundation/messaging/message_data.h"
#include "foundation/time/real_time_stop_watch.h"
#include "network/network_service.h"
#include "protocol/actions.h"
#include "tutorial/tutorialActions.pb.h"
#include "tutorial/tutorial_action.h"
#include "tutorial/tutorial_actions_factory.h"
#include "tutorial/tutorial_sequence.h"
#include "ui/framework/ui_service.h"

namespace kinfolds::tutorial {
namespace {

namespace Events = foundation::MessengerEvents;
using ActionState = TutorialAction::State;

}  // namespace

std::shared_ptr<TutorialStep> TutorialStep::CreateFromDef(
    const content::TutorialStepDefinition* definition, TutorialSequence* parentSequence,
    std::shared_ptr<state::PersistenceDataTutorialStep> persistence, const TutorialDependencies& dependencies,
    foundation::RealTimeStopWatch* stopWatch) {
    // The constructor is private, which rules out make_shared here. The step must exist before its
    // actions, because each action is created with a raw pointer back to it.
    std::shared_ptr<TutorialStep> step(
        new TutorialStep(definition, parentSequence, std::move(persistence), dependencies, stopWatch));
    // The order of the definition is kept: batches, jumps and early closing all work on indexes
    // into this list.
    for (const auto& actionDefinition : step->m_definition->Actions) {
        step->m_actions.push_back(TutorialActionsFactory::CreateFromDef(actionDefinition, step.get()));
    }
    return step;
}

// The definition, parent and stopwatch are held as raw pointers and must outlive the step. The
// parent and stopwatch may be null, the definition may not. The step's state is whatever the given
// record already holds.
TutorialStep::TutorialStep(const content::TutorialStepDefinition* definition, TutorialSequence* parentSequence,
                           std::shared_ptr<state::PersistenceDataTutorialStep> persistence,
                           const TutorialDependencies& dependencies, foundation::RealTimeStopWatch* stopWatch)
    : m_definition(definition),
      m_parentSequence(parentSequence),
      m_stopWatch(stopWatch),
      m_persistenceData(std::move(persistence)),
      m_dependencies(dependencies) {}

// Both listeners are removed whatever the state, since a reset or forced state may have left one
// behind and the messenger was given a raw pointer to this step.
TutorialStep::~TutorialStep() {
    if (!m_dependencies.messengerService) return;
    m_dependencies.messengerService->RemoveListener(Events::ScreenChanged, this);
    m_dependencies.messengerService->RemoveListener(Events::CurrencyChanged, this);
}

const std::string& TutorialStep::sku() const {
    return m_definition->Sku();
}

void TutorialStep::Launch() {
    // A run that follows a jump back starts from its first action, with nothing left over from the run before.
    for (const auto& action : m_currentActions)
        action->onCompleted.Remove(this, &TutorialStep::OnActionCompleted);
    m_currentActions.clear();
    m_nextActionIdx = 0;
    ClearPendingCurrencies();
    // An answer to a report sent by an earlier run carries the old number and is ignored from here
    // on.
    ++m_runGeneration;

    // Counted before reporting, so the reported number includes this run: a record at 0 reports 1
    // on its first launch.
    m_persistenceData->SetRetries(m_persistenceData->retries() + 1);
    ReportLaunch();

    const std::string& screenId = m_definition->ScreenId;
    // A step without a screen, or a game without a UI service, skips the wait and runs at once.
    if (!screenId.empty() && m_dependencies.uiService) {
        const auto current = m_dependencies.uiService->GetCurrentScreen();
        if (!current) {
            // The waiting state is entered before the screen is asked for, so the listener is
            // already in place if the change is announced during the call. The same order holds
            // for OpenScreen below.
            ChangeState(State::WaitingForScreenChange);
            m_dependencies.messengerService->Broadcast(Events::SetInitialScreen, screenId);
            return;
        }
        if (current->screenId() != screenId) {
            ChangeState(State::WaitingForScreenChange);
            m_dependencies.uiService->OpenScreen(screenId);
            return;
        }
    }
    ChangeState(State::Running);
}

// Without a stopwatch both times are sent as 0, and without a parent the group is empty. The
// stopwatch is split even when there is no reporter to send to.
void TutorialStep::ReportLaunch() {
    const float split = m_stopWatch ? m_stopWatch->Split(sku()) : 0;
    const float accumulated = m_stopWatch ? m_stopWatch->Accumulated() : 0;
    const auto analytics = m_dependencies.analyticsService;
    analytics::GameAnalyticsReporter* reporter = analytics ? analytics->reporter() : nullptr;
    if (!reporter) return;
    const std::string group = m_parentSequence ? m_parentSequence->sku() : std::string();
    reporter->SendCustomGameFtueStepReached(RoundToInt(accumulated), m_persistenceData->retries(), RoundToInt(split),
                                            group, sku(), m_stepIndex);
    if (sku() == content::TutorialStepDefinition::MainTutorialFinishSku) reporter->SendTutorialComplete();
}

void TutorialStep::ChangeState(State newState) {
    LeaveState(state());
    // The record is written before the entering work because that work can nest further changes. A
    // step whose actions all complete inside Execute goes from Running to ConsolidatingRewards
    // within EnterState; writing afterwards would put Running back over the later state.
    m_persistenceData->SetState(newState);
    EnterState(newState);
}

void TutorialStep::LeaveState(State oldState) {
    if (!m_dependencies.messengerService) return;
    if (oldState == State::Running) m_dependencies.messengerService->RemoveListener(Events::CurrencyChanged, this);
    if (oldState == State::WaitingForScreenChange) {
        m_dependencies.messengerService->RemoveListener(Events::ScreenChanged, this);
    }
}

// A reset or a forced state does no leaving work, so the step may still listen from an earlier run; it listens once,
// or each change would be counted twice.
void TutorialStep::ListenOnce(std::string_view eventName) {
    m_dependencies.messengerService->RemoveListener(eventName, this);
    m_dependencies.messengerService->AddListener(eventName, this);
}

void TutorialStep::EnterState(State newState) {
    const auto& messenger = m_dependencies.messengerService;
    switch (newState) {
        case State::WaitingForScreenChange: ListenOnce(Events::ScreenChanged); break;
        case State::Running:
            messenger->Broadcast(Events::TutorialStepStarted, this);
            // Listening starts before the first batch, or currency changes made directly by its
            // actions would be missed.
            ListenOnce(Events::CurrencyChanged);
            ExecuteNextBatchOfActions();
            break;
        case State::ConsolidatingRewards: ConsolidateRewards(); break;
        case State::Finished: messenger->Broadcast(Events::FlushPersistence); break;
        case State::Standby: break;
    }
}

void TutorialStep::Complete() {
    // Only a step that was running has shown anything to clean up; one still waiting for its
    // screen goes straight to the rewards.
    const bool ran = state() == State::Running;
    FinalizeCurrentBatchOfActions();
    if (ran) CloseRun();
    ChangeState(State::ConsolidatingRewards);
}

// Ending early, the actions shown in earlier batches and kept by the script are taken away, and of those not reached,
// the ones that only undo what an earlier one did run, so that nothing the run set (a frozen battle) outlives it.
void TutorialStep::CloseRun() {
    for (int i = 0; i < m_nextActionIdx && i < static_cast<int>(m_actions.size()); ++i) {
        // Actions without AutoFinalize stay Completed after their batch has passed, and this is
        // where they get finished when the step ends early.
        if (m_actions[i]->state() == ActionState::Completed) m_actions[i]->Finish();
    }
    // The index moves to the end before the closing actions run, so no further batch can be picked
    // up meanwhile. With 6 actions and the index at 3, the loop above looks at 0 to 2 and the one
    // below at 3 to 5.
    const int next = std::exchange(m_nextActionIdx, static_cast<int>(m_actions.size()));
    for (int i = next; i < static_cast<int>(m_actions.size()); ++i) {
        const auto action = m_actions[i];
        if (!action->closingAction()) continue;
        action->Execute();
        action->Finish();
    }
}

// Loops rather than recursing, so a run of batches that complete immediately does not deepen the
// stack. A step without actions goes directly to its rewards.
void TutorialStep::ExecuteNextBatchOfActions() {
    for (;;) {
        for (const auto& action : m_currentActions) {
            if (action->definition()->AutoFinalize) action->Finish();
        }
        m_currentActions.clear();
        if (m_nextActionIdx >= static_cast<int>(m_actions.size())) {
            ChangeState(State::ConsolidatingRewards);
            return;
        }
        // Gathers actions until one is not grouped with the next or the list ends. With flags
        // true, false, true, the batches are 0 and 1, then 2 alone, its flag having nothing left
        // to join.
        for (;;) {
            const auto& action = m_actions[m_nextActionIdx++];
            action->onCompleted.Add(this, &TutorialStep::OnActionCompleted);
            m_currentActions.push_back(action);
            if (m_nextActionIdx >= static_cast<int>(m_actions.size()) || !action->definition()->GroupWithNextAction)
                break;
        }

        const int run = m_runGeneration;
        const auto batch = m_currentActions;
        // While the batch is being started, completions must not advance the step, or the next
        // batch could begin before the rest of this one has executed. The check after the loop
        // makes up for the ignored calls.
        m_autoExecuteNextActionsBatch = false;
        for (const auto& action : batch)
            action->Execute();
        m_autoExecuteNextActionsBatch = true;
        // An action of the batch may have ended the step, jumped or restarted it; the run that follows owns it now.
        if (run != m_runGeneration || state() != State::Running || m_currentActions != batch) return;
        if (!IsCurrentBatchCompleted()) return;
    }
}

bool TutorialStep::IsCurrentBatchCompleted() const {
    return std::ranges::all_of(m_currentActions,
                               [](const auto& action) { return action->state() == ActionState::Completed; });
}

void TutorialStep::OnActionCompleted(TutorialAction& action) {
    action.onCompleted.Remove(this, &TutorialStep::OnActionCompleted);
    if (!m_autoExecuteNextActionsBatch || state() != State::Running) return;
    if (IsCurrentBatchCompleted()) ExecuteNextBatchOfActions();
}

void TutorialStep::FinalizeCurrentBatchOfActions() {
    // The list is emptied and the handler removed before Complete is called, so completing these
    // actions cannot start the next batch.
    const auto batch = std::exchange(m_currentActions, {});
    for (const auto& action : batch) {
        action->onCompleted.Remove(this, &TutorialStep::OnActionCompleted);
        action->Complete();
        action->Finish();
    }
}

void TutorialStep::ConsolidateRewards() {
    // Without delayed sync both collections are emptied, so the report carries no currencies and
    // the step finishes at once. With it, consumed currencies hold the step in
    // ConsolidatingRewards until the server answers; obtained ones alone do not.
    if (!m_definition->DelayCurrenciesSync) ClearPendingCurrencies();
    const bool finishesAtOnce = m_pendingConsumedCurrencies.Count() == 0;

    if (const auto& network = m_dependencies.networkService) {
        rpc::tutorial::StepCompletedRequest request;
        request.set_tutorialstepsku(sku());
        *request.mutable_rewardsobtained() = m_pendingObtainedCurrencies.ToRewardsDTO();
        *request.mutable_rewardsconsumed() = m_pendingConsumedCurrencies.ToRewardsDTO();
        const int run = m_runGeneration;
        network->SendGameAction(protocol::NetworkActionsNames::Tutorial::StepCompleted, request,
                                Bind(this,
                                     [this, run, finishesAtOnce](const rpc::tutorial::StepCompletedResponse&) {
                                         // A later run of the step has its own report.
                                         if (run != m_runGeneration) return;
                                         ClearPendingCurrencies();
                                         // The last step of a sequence is already written Finished when its
                                         // sequence ends; finishing it again saves the record now.
                                         const bool waiting =
                                             state() == State::ConsolidatingRewards || state() == State::Finished;
                                         if (!finishesAtOnce && waiting) ChangeState(State::Finished);
                                     }),
                                [](const auto&) {});
        network->FlushGameActions();
    }

    // Listeners are told while the step is still in ConsolidatingRewards; Finished, which asks for
    // the record to be saved, comes after them.
    onCompleted.Invoke(*this);
    m_dependencies.messengerService->Broadcast(Events::TutorialStepFinished, this);
    if (finishesAtOnce) ChangeState(State::Finished);
}

void TutorialStep::ForceState(State newState) {
    m_persistenceData->SetState(newState);
    // Standby and WaitingForScreenChange both leave the actions in Standby.
    ActionState actionState = ActionState::Standby;
    if (newState == State::Running) actionState = ActionState::Running;
    if (newState == State::ConsolidatingRewards || newState == State::Finished) actionState = ActionState::Finalized;
    for (const auto& action : m_actions)
        action->ForceState(actionState);
}

TutorialAction* TutorialStep::JumpToAction(const std::string& actionId) {
    const auto found =
        std::ranges::find_if(m_actions, [&](const auto& action) { return action->definition()->ActionId == actionId; });
    // An unknown id returns before anything is touched, so the current run goes on undisturbed.
    if (found == m_actions.end()) return nullptr;
    const int targetIdx = static_cast<int>(found - m_actions.begin());

    FinalizeCurrentBatchOfActions();
    for (int i = 0; i < static_cast<int>(m_actions.size()); ++i) {
        // Jumping to index 2 of 4 marks 0 and 1 as Finalized and puts 2 and 3 back to Standby,
        // ready to run. Collected currencies and the retry count are kept, unlike in Launch.
        m_actions[i]->ForceState(i < targetIdx ? ActionState::Finalized : ActionState::Standby);
    }
    m_nextActionIdx = targetIdx;
    const auto target = m_actions[targetIdx];
    if (state() == State::Running) {
        // A running step continues directly, as entering Running again would announce its start a
        // second time.
        ExecuteNextBatchOfActions();
    } else {
        ChangeState(State::Running);
    }
    return target.get();
}

// The retry count survives a reset, and nothing is broadcast.
void TutorialStep::Reset() {
    m_persistenceData->SetState(State::Standby);
    for (const auto& action : m_currentActions)
        action->onCompleted.Remove(this, &TutorialStep::OnActionCompleted);
    m_currentActions.clear();
    m_nextActionIdx = 0;
    ClearPendingCurrencies();
    for (const auto& action : m_actions)
        action->Reset();
}

void TutorialStep::ClearPendingCurrencies() {
    m_pendingObtainedCurrencies.Clear();
    m_pendingConsumedCurrencies.Clear();
}

void TutorialStep::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) {
    if (eventName == Events::ScreenChanged) OnScreenChanged(data);
    if (eventName == Events::CurrencyChanged) OnCurrencyChanged(data);
}

void TutorialStep::OnScreenChanged(const foundation::MessageData& data) {
    if (state() != State::WaitingForScreenChange) return;
    const auto* change = data.TryAs<foundation::ScreenChangedEventData>();
    // Other screens passing by are ignored and the step keeps waiting.
    if (change && change->screenTo && change->screenTo->screenId() == m_definition->ScreenId) {
        ChangeState(State::Running);
    }
}

void TutorialStep::OnCurrencyChanged(const foundation::MessageData& data) {
    if (state() != State::Running) return;
    const auto* change = data.TryAs<foundation::CurrencyMessageData>();
    if (!change || change->amount == 0) return;
    // The sign picks the collection and the two are not netted: +50 and then -30 are kept as 50
    // obtained and 30 consumed.
    auto& collection = change->amount > 0 ? m_pendingObtainedCurrencies : m_pendingConsumedCurrencies;
    if (change->fungible) {
        const int64_t amount = change->amount;
        collection.AddFungible(change->currencyContentId, static_cast<uint64_t>(amount > 0 ? amount : -amount));
        return;
    }
    // For non-fungible currencies the amount only picks the side; what is recorded are the
    // instances, with null entries skipped.
    for (const auto& instance : change->nonFungibleInstances) {
        if (instance) collection.AddNonFungible(*instance);
    }
}

}  // namespace kinfolds::tutorial
