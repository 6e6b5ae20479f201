#pragma once

#include <memory>
#include <vector>

#include "base/event.h"
#include "foundation/messaging/messenger_service.h"
#include "state/records/persistence_data_tutorial.h"
#include "state/rules/currencies_collection.h"
#include "tutorial/tutorial_dependencies.h"

namespace kinfolds::content {
class TutorialStepDefinition;
}
namespace kinfolds::foundation {
class RealTimeStopWatch;
}

namespace kinfolds::tutorial {

class TutorialAction;
class TutorialSequence;

// One checkpoint of a sequence. It may need a given screen; it runs its actions in batches, collects the currency
// changes made meanwhile and, after the last batch, reports itself to the server with what it collected. Its state
// lives only in its entry of the "tutorial" record, which is what lets an interrupted tutorial resume.
class TutorialStep : public foundation::IMessageListener {
public:
    using State = state::PersistenceDataTutorialStep::State;
    using Actions = std::vector<std::shared_ptr<TutorialAction>>;

    static std::shared_ptr<TutorialStep> CreateFromDef(const content::TutorialStepDefinition* definition,
                                                       TutorialSequence* parentSequence,
                                                       std::shared_ptr<state::PersistenceDataTutorialStep> persistence,
                                                       const TutorialDependencies& dependencies,
                                                       foundation::RealTimeStopWatch* stopWatch);
    ~TutorialStep() override;

    const content::TutorialStepDefinition& definition() const { return *m_definition; }
    const std::string& sku() const;
    TutorialSequence* parentSequence() const { return m_parentSequence; }
    const TutorialDependencies& dependencies() const { return m_dependencies; }
    State state() const { return m_persistenceData->state(); }
    // Writes the record alone.
    void SetState(State value) { m_persistenceData->SetState(value); }
    int retries() const { return m_persistenceData->retries(); }
    const Actions& actions() const { return m_actions; }
    const Actions& currentActions() const { return m_currentActions; }
    int stepIndex() const { return m_stepIndex; }
    void SetStepIndex(int index) { m_stepIndex = index; }

    void Launch();
    void ChangeState(State newState);
    // Ends the step early. What the run has shown is taken away, and the actions left that only undo what it did (the
    // battle unpaused) run still.
    void Complete();

    void FinalizeCurrentBatchOfActions();
    // Sets the states of the step and of its actions, without any entering or leaving work.
    void ForceState(State newState);
    // Restarts the run at the first action of that id; null when the step has none.
    TutorialAction* JumpToAction(const std::string& actionId);
    void Reset();

    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

    Event<TutorialStep&> onCompleted;

private:
    TutorialStep(const content::TutorialStepDefinition* definition, TutorialSequence* parentSequence,
                 std::shared_ptr<state::PersistenceDataTutorialStep> persistence,
                 const TutorialDependencies& dependencies, foundation::RealTimeStopWatch* stopWatch);

    void ReportLaunch();
    void EnterState(State newState);
    void LeaveState(State oldState);
    void ListenOnce(std::string_view eventName);
    void ExecuteNextBatchOfActions();
    bool IsCurrentBatchCompleted() const;
    void OnActionCompleted(TutorialAction& action);
    void ConsolidateRewards();
    void CloseRun();
    void OnScreenChanged(const foundation::MessageData& data);
    void OnCurrencyChanged(const foundation::MessageData& data);
    void ClearPendingCurrencies();

    const content::TutorialStepDefinition* m_definition;
    TutorialSequence* m_parentSequence;
    Actions m_actions;
    Actions m_currentActions;
    state::CurrenciesCollection m_pendingObtainedCurrencies;
    state::CurrenciesCollection m_pendingConsumedCurrencies;
    int m_nextActionIdx = 0;
    bool m_autoExecuteNextActionsBatch = true;
    int m_stepIndex = -1;
    foundation::RealTimeStopWatch* m_stopWatch;
    std::shared_ptr<state::PersistenceDataTutorialStep> m_persistenceData;
    TutorialDependencies m_dependencies;
    // Counts the runs, so that the server's late answer to an earlier report leaves a later run alone.
    int m_runGeneration = 0;
};

}  // namespace kinfolds::tutorial
