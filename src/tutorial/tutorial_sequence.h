#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/collections.h"
#include "base/event.h"
#include "state/records/persistence_data_tutorial.h"
#include "tutorial/tutorial_dependencies.h"

namespace kinfolds::content {
class TutorialSequenceDefinition;
}
namespace kinfolds::foundation {
class IMessengerService;
class RealTimeStopWatch;
}  // namespace kinfolds::foundation

namespace kinfolds::tutorial {

class TutorialAction;
class TutorialStep;

// One scripted tutorial: the main one, or a short story that a screen plays. It is a chain of steps linked by their
// next-step skus; it launches the next step each time one completes, resumes from its last checkpoint after a restart,
// jumps to a step or an action, and can be reset. Its state lives only in its entry of the "tutorial" record.
class TutorialSequence : public virtual Owner {
public:
    using State = state::PersistenceDataTutorialSequence::State;

    // The step counter numbers the steps of every sequence built in one pass; it is advanced here.
    static std::shared_ptr<TutorialSequence> CreateFromDef(
        const content::TutorialSequenceDefinition* definition,
        std::shared_ptr<state::PersistenceDataTutorialSequence> persistence, const TutorialDependencies& dependencies,
        int& stepCounter, foundation::RealTimeStopWatch* stopWatch);
    ~TutorialSequence() override;

    const content::TutorialSequenceDefinition& definition() const { return *m_definition; }
    const std::string& sku() const;
    State state() const { return m_persistenceData->state(); }
    const OrderedMap<std::string, std::shared_ptr<TutorialStep>>& stepsBySku() const { return m_stepsBySku; }
    const std::vector<TutorialStep*>& stepsByExecutionOrder() const { return m_stepsByExecutionOrder; }

    void StartFromLastCheckpoint();
    // None while Standby, or while Running with no step waiting or running.
    TutorialStep* GetCurrentStep() const;
    // Throws UnknownSkuException for a sku that is no step of this sequence.
    TutorialStep& JumpToStep(const std::string& stepSku, bool launchStep);
    // Throws ContentException when no action of the chain has the id.
    TutorialAction& JumpToAction(const std::string& actionId);
    void Reset();
    void Restart();
    bool CheckTriggerConditions() const { return true; }
    // Whether a step of this sequence has been launched since the game started, or since the last reset.
    bool hasLaunchedStep() const { return m_hasLaunchedStep; }
    std::string Dump() const;

    Event<TutorialSequence&> onFinished;
    Event<TutorialSequence&, State, State> onStateChanged;
    // Called once the sequence launches its first step in this run of the game.
    Event<TutorialSequence&> onFirstStepLaunched;

private:
    TutorialSequence(const content::TutorialSequenceDefinition* definition,
                     std::shared_ptr<state::PersistenceDataTutorialSequence> persistence,
                     std::shared_ptr<foundation::IMessengerService> messenger);

    void BuildExecutionOrder(int& stepCounter);
    TutorialStep* FindStep(const std::string& sku) const;
    void ChangeState(State newState);
    void LaunchStep(TutorialStep& step);
    void OnStepCompleted(TutorialStep& step);
    void LaunchNextAvailableStep(TutorialStep* from, bool skipNonRestorableSteps);
    TutorialStep* FindFirstAvailableStep(TutorialStep* from, bool skipNonRestorableSteps) const;

    const content::TutorialSequenceDefinition* m_definition;
    OrderedMap<std::string, std::shared_ptr<TutorialStep>> m_stepsBySku;
    std::vector<TutorialStep*> m_stepsByExecutionOrder;
    std::shared_ptr<state::PersistenceDataTutorialSequence> m_persistenceData;
    std::shared_ptr<foundation::IMessengerService> m_messengerService;
    bool m_hasLaunchedStep = false;
};

}  // namespace kinfolds::tutorial
