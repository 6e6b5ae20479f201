/*
 * Builds a chain of tutorial steps and drives it from its initial step to its end. Each step's
 * completion event leads back here, where the chain is walked from that step to the next one in
 * Standby; when the walk finds none, the sequence becomes Finished. Steps are owned by the map
 * keyed by sku, and the execution order only points into it. A jump or a reset rewrites the states
 * of the steps, and the walk that follows goes by those states.
 */
#include "tutorial/tutorial_sequence.h"

#include <set>

#include "base/json.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/tutorial/tutorial_tables.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/messaging/messenger_service.h"
#include "state/content/content_service.h"
#include "tutorial/tutorial_action.h"
#include "tutorial/tutorial_step.h"

namespace kinfolds::tutorial {
namespace {

namespace Events = foundation::MessengerEvents;
using foundation::LogChannels;
using StepState = TutorialStep::State;

}  // namespace

std::shared_ptr<TutorialSequence> TutorialSequence::CreateFromDef(
    const content::TutorialSequenceDefinition* definition,
    std::shared_ptr<state::PersistenceDataTutorialSequence> persistence, const TutorialDependencies& dependencies,
    int& stepCounter, foundation::RealTimeStopWatch* stopWatch) {
    // Built with new because the constructor is private, where make_shared cannot reach it.
    std::shared_ptr<TutorialSequence> sequence(
        new TutorialSequence(definition, std::move(persistence), dependencies.messengerService));
    const auto* stepTable = dependencies.contentService->catalog()->TutorialStepTable();
    for (const std::string& stepSku : sequence->m_definition->StepSkus) {
        const auto* stepDefinition = stepTable->GetDefinitionBySku(stepSku);
        if (!stepDefinition) {
            // A step without a definition is left out and the rest are still built; if the chain
            // leads to it, the execution order ends just before it.
            LogChannels::Tutorial().LogErrorFormat("Could not find step \"{0}\" of sequence \"{1}\"", stepSku,
                                                   sequence->sku());
            continue;
        }
        auto step = TutorialStep::CreateFromDef(stepDefinition, sequence.get(),
                                                sequence->m_persistenceData->GetOrCreateStepData(stepSku), dependencies,
                                                stopWatch);
        // This subscription is what moves the chain on; JumpToStep takes it away for a moment
        // while it ends the current step.
        step->onCompleted.Add(sequence.get(), &TutorialSequence::OnStepCompleted);
        sequence->m_stepsBySku[stepSku] = std::move(step);
    }
    // Has to follow the loop, since it finds the steps in the map filled there.
    sequence->BuildExecutionOrder(stepCounter);
    return sequence;
}

TutorialSequence::TutorialSequence(const content::TutorialSequenceDefinition* definition,
                                   std::shared_ptr<state::PersistenceDataTutorialSequence> persistence,
                                   std::shared_ptr<foundation::IMessengerService> messenger)
    : m_definition(definition), m_persistenceData(std::move(persistence)), m_messengerService(std::move(messenger)) {}

TutorialSequence::~TutorialSequence() = default;

const std::string& TutorialSequence::sku() const {
    return m_definition->Sku();
}

// Follows the next-step skus from the initial step and numbers the steps on the way: with the
// counter at 5, a chain of three gets 6, 7 and 8 and leaves the counter at 8. A step that the
// chain does not reach stays in the map but gets no index here and is not part of jumps or the
// dump.
void TutorialSequence::BuildExecutionOrder(int& stepCounter) {
    TutorialStep* step = FindStep(m_definition->InitialStepSku);
    if (!step) {
        LogChannels::Tutorial().LogErrorFormat("Could not find initial step with sku \"{0}\" in sequence \"{1}\"",
                                               m_definition->InitialStepSku, sku());
        return;
    }
    std::set<std::string> visited;
    for (;;) {
        step->SetStepIndex(++stepCounter);
        m_stepsByExecutionOrder.push_back(step);
        visited.insert(step->sku());
        const std::string& next = step->definition().NextStepSku;
        if (next.empty()) return;
        // For a chain A, B and back to A, the order ends as A, B; without this check the loop
        // would never leave.
        if (visited.contains(next)) {
            LogChannels::Tutorial().LogErrorFormat(
                "Step \"{0}\" is used more than once as a \"NextStepSku\" in the sequence \"{1}\", which is not "
                "supported (would cause an infinite loop in the sequence).",
                next, sku());
            return;
        }
        TutorialStep* nextStep = FindStep(next);
        if (!nextStep) {
            LogChannels::Tutorial().LogErrorFormat(
                "Could not find next step with sku \"{0}\" for step \"{1}\" in sequence \"{2}\"", next, step->sku(),
                sku());
            return;
        }
        step = nextStep;
    }
}

TutorialStep* TutorialSequence::FindStep(const std::string& sku) const {
    const auto found = m_stepsBySku.find(sku);
    return found == m_stepsBySku.end() ? nullptr : found->second.get();
}

// The new state is stored before anyone is told, so listeners that ask the sequence already see
// it. The sequence's own callbacks run before the broadcast to the rest of the game. The old state
// has to be read first, as the write replaces it.
void TutorialSequence::ChangeState(State newState) {
    const State oldState = state();
    m_persistenceData->SetState(newState);
    onStateChanged.Invoke(*this, oldState, newState);
    if (newState == State::Finished) {
        onFinished.Invoke(*this);
        m_messengerService->Broadcast(Events::TutorialSequenceFinished, this);
    } else if (newState == State::Running) {
        m_messengerService->Broadcast(Events::TutorialSequenceStarted, this);
    }
}

// The walk ends at a step seen before, so that a chain that loops back on itself cannot hang it.
TutorialStep* TutorialSequence::FindFirstAvailableStep(TutorialStep* from, bool skipNonRestorableSteps) const {
    std::set<const TutorialStep*> visited;
    for (TutorialStep* step = from; step && visited.insert(step).second;
         step = FindStep(step->definition().NextStepSku)) {
        // With A Finished, B in Standby but not restorable and C in Standby, the walk from A gives
        // C when such steps are skipped and B when they are not.
        const bool skipped = skipNonRestorableSteps && !step->definition().CanBeRestored;
        if (!skipped && step->state() == StepState::Standby) return step;
    }
    return nullptr;
}

void TutorialSequence::LaunchNextAvailableStep(TutorialStep* from, bool skipNonRestorableSteps) {
    TutorialStep* step = FindFirstAvailableStep(from, skipNonRestorableSteps);
    if (!step) {
        ChangeState(State::Finished);
        return;
    }
    // Only out of Standby, so that the start is not announced again at each later step.
    if (state() == State::Standby) ChangeState(State::Running);
    LaunchStep(*step);
}

void TutorialSequence::LaunchStep(TutorialStep& step) {
    // The flag is set before the callback, so that a listener asking hasLaunchedStep gets true,
    // and the callback comes before the step starts its work.
    if (!std::exchange(m_hasLaunchedStep, true)) onFirstStepLaunched.Invoke(*this);
    step.Launch();
}

// Without its initial step the walk finds nothing, and the sequence ends as one with no step left.
void TutorialSequence::StartFromLastCheckpoint() {
    // A Finished sequence does not play again until a reset returns it to Standby.
    if (state() == State::Finished) return;
    LaunchNextAvailableStep(FindStep(m_definition->InitialStepSku), true);
}

// The walk begins at the completed step itself, which is passed over because it is no longer in
// Standby. Steps that cannot be restored are not skipped here: they are left out only when the
// sequence starts or resumes.
void TutorialSequence::OnStepCompleted(TutorialStep& step) {
    LaunchNextAvailableStep(&step, false);
}

TutorialStep* TutorialSequence::GetCurrentStep() const {
    switch (state()) {
        case State::Standby: return nullptr;
        // A finished sequence answers with the last step of its chain, so a jump out of it treats
        // that step as the current one.
        case State::Finished: return m_stepsByExecutionOrder.empty() ? nullptr : m_stepsByExecutionOrder.back();
        case State::Running: break;
    }
    for (TutorialStep* step : m_stepsByExecutionOrder) {
        if (step->state() == StepState::WaitingForScreenChange || step->state() == StepState::Running) return step;
    }
    return nullptr;
}

// Ends the current step, rewrites the states of the chain around the target and makes the sequence
// Running, also when it was Finished. With launchStep false the target is left in Standby for the
// caller to enter.
TutorialStep& TutorialSequence::JumpToStep(const std::string& stepSku, bool launchStep) {
    TutorialStep* target = FindStep(stepSku);
    if (!target) throw content::UnknownSkuException(stepSku, {"tutorialStep"});

    if (TutorialStep* current = GetCurrentStep()) {
        // Ending the step may report its completion; with the listener in place, OnStepCompleted
        // would launch the following step in the middle of the jump. It is added again below for
        // the step's later runs.
        current->onCompleted.Remove(this, &TutorialSequence::OnStepCompleted);
        if (current == target) {
            // A jump within the step goes on with what its run has set (a paused battle): it is reported, and only
            // its current batch ends.
            current->FinalizeCurrentBatchOfActions();
            current->ChangeState(StepState::ConsolidatingRewards);
        } else {
            current->Complete();
        }
        current->onCompleted.Add(this, &TutorialSequence::OnStepCompleted);
    }
    bool reached = false;
    for (TutorialStep* step : m_stepsByExecutionOrder) {
        reached = reached || step == target;
        // In a chain A, B, C, D a jump to C leaves A and B Finished and puts C and D back in
        // Standby, so that the chain goes on from C as if played up to there.
        step->ForceState(reached ? StepState::Standby : StepState::Finished);
    }
    if (state() != State::Running) ChangeState(State::Running);
    if (launchStep) LaunchStep(*target);
    return *target;
}

// The first action in chain order with this id is taken. An unknown id throws before any state has
// been changed.
TutorialAction& TutorialSequence::JumpToAction(const std::string& actionId) {
    for (TutorialStep* step : m_stepsByExecutionOrder) {
        for (const auto& action : step->actions()) {
            if (action->definition()->ActionId != actionId) continue;
            // Not launched by the jump, because the step is entered at the action instead of at
            // its beginning.
            JumpToStep(step->sku(), false);
            // LaunchStep is bypassed on this path, so the first launch has to be reported here.
            if (!std::exchange(m_hasLaunchedStep, true)) onFirstStepLaunched.Invoke(*this);
            step->JumpToAction(actionId);
            return *action;
        }
    }
    throw content::ContentException(
        "No action with Id \"" + actionId + "\" could be found in the sequence \"" + sku() +
        "\".\nThe action id must be explicitely defined in the tutorial script via the \"actionId\" property.");
}

// Writes the record directly and not through ChangeState, so neither the callbacks nor the
// messenger report it. Clearing the flag makes the next launch count as the first again. The steps
// are taken from the map, so those outside the chain are reset too.
void TutorialSequence::Reset() {
    m_persistenceData->SetState(State::Standby);
    m_hasLaunchedStep = false;
    for (const auto& [stepSku, step] : m_stepsBySku)
        step->Reset();
}

// The reset has to come first, as a Finished sequence would refuse to start.
void TutorialSequence::Restart() {
    Reset();
    StartFromLastCheckpoint();
}

// Gives the chain as JSON indented by four spaces, with the sequence's sku at the top, its steps
// by sku below and the debug ids of each step's actions in order.
std::string TutorialSequence::Dump() const {
    Json steps = Json::object();
    for (const TutorialStep* step : m_stepsByExecutionOrder) {
        Json actions = Json::array();
        for (const auto& action : step->actions())
            actions.push_back(action->definition()->DebugId);
        steps[step->sku()] = Json{{"actions", actions}};
    }
    Json dump;
    dump[sku()] = Json{{"steps", steps}};
    return dump.dump(4);
}

}  // namespace kinfolds::tutorial
