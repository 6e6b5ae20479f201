/*
 * Runs whole tutorial scripts through the service and checks how sequences, steps, actions and
 * triggers move from state to state. Build makes the sequences from scripts, Restart makes them
 * again from the saved record, and Held and Instant give actions that wait for the test or are
 * done at once. Completing an action drives everything after it in nested calls: the next batch,
 * the end of the step, the report to the server and the launch of the next step. Time-outs,
 * searches for targets and triggers need frames as well. The fixture's trace, event log, captured
 * errors and sent requests show the order in which things happened.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/messaging/message_data.h"
#include "foundation/triggers/trigger_condition.h"
#include "tutorial/tutorial_script_places.h"
#include "tutorial/tutorial_triggers.h"
#include "tutorial_fixture.h"

namespace kinfolds::tutorial::test {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using ActionState = TutorialAction::State;
using SequenceState = TutorialSequence::State;
using StepState = TutorialStep::State;
namespace Events = foundation::MessengerEvents;

// Hears the tutorial's events, in order, as "event sku".
class EventLog : public foundation::IMessageListener {
public:
    explicit EventLog(foundation::IMessengerService& messenger) {
        for (const char* name : {Events::TutorialStepStarted, Events::TutorialStepFinished,
                                 Events::TutorialSequenceStarted, Events::TutorialSequenceFinished}) {
            messenger.AddListener(name, this);
        }
    }
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override {
        // A step event carries a pointer to its step and a sequence event one to its sequence, so
        // the type of the data decides which sku is written.
        if (const auto* step = data.TryAs<TutorialStep*>()) lines.push_back(eventName + " " + (*step)->sku());
        if (const auto* sequence = data.TryAs<TutorialSequence*>()) {
            lines.push_back(eventName + " " + (*sequence)->sku());
        }
    }
    std::vector<std::string> lines;
};

using TutorialServiceTest = TutorialTest;

TEST_F(TutorialServiceTest, NumbersTheMainTutorialFirstAndLeavesUnchainedStepsOut) {
    // The story is listed first on purpose: the numbers have to follow the main tutorial and not
    // the order of the scripts. They run on across sequences, so m1 and m2 get 1 and 2 and s1 gets
    // 3.
    Build({Script("story", "s1", {Step("s1", "", {Held()})}),
           Script("main", "m1", {Step("m1", "m2", {Held()}), Step("m2", "", {Held()}), Step("loose", "", {})})});
    EXPECT_EQ(StepOf("m1").stepIndex(), 1);
    EXPECT_EQ(StepOf("m2").stepIndex(), 2);
    EXPECT_EQ(StepOf("s1").stepIndex(), 3);
    // No step leads to this one, so it has no place in the order. It keeps -1 and is missing from
    // the list of two steps below.
    EXPECT_EQ(StepOf("loose").stepIndex(), -1);
    EXPECT_EQ(Sequence("main").stepsByExecutionOrder().size(), 2u);
    EXPECT_EQ(service->GetSequence("none"), nullptr);
}

TEST_F(TutorialServiceTest, KeepsTheFirstElementOfAnId) {
    Build({Script("main", "m1", {Step("m1", "", {})})});
    const auto first = game.Spawn("TutorialUIElement: {}")->GetComponent<ui::TutorialUIElement>();
    const auto second = game.Spawn("TutorialUIElement: {}")->GetComponent<ui::TutorialUIElement>();
    first->SetId("button");
    second->SetId("button");
    EXPECT_TRUE(log.Has("There is already one UI Element with Id \"button\" registered!"));
    // The id belongs to the first element, so the second, which was refused, must not be able to
    // remove it.
    EXPECT_FALSE(service->UnregisterUIElement(*second));
    EXPECT_EQ(service->GetUIElement("button"), first.get());
    EXPECT_TRUE(service->UnregisterUIElement(*first));
    // A second removal finds nothing and says so by returning false.
    EXPECT_FALSE(service->UnregisterUIElement(*first));
    EXPECT_EQ(service->GetUIElement("button"), nullptr);
}

// A pooled element is registered again by its pool, after its creation did it already.
TEST_F(TutorialServiceTest, AnElementRegisteredTwiceIsStillForgottenWhenItIsDestroyed) {
    Build({Script("main", "m1", {Step("m1", "", {})})});
    const auto pooled = game.Spawn("TutorialUIElement: {m_id: pill}")->GetComponent<ui::TutorialUIElement>();
    // Registering the same element again is not a clash with another one, so it must neither log
    // the duplicate error nor leave a second entry behind.
    pooled->RegisterToService();
    EXPECT_EQ(service->GetUIElement("pill"), pooled.get());
    const auto unnamed = game.Spawn("TutorialUIElement: {}")->GetComponent<ui::TutorialUIElement>();
    unnamed->RegisterToService();
    // An empty id is not registered; otherwise two unnamed elements would clash.
    EXPECT_FALSE(service->IsUIElementRegistered(""));

    engine::Destroy(pooled->GetSceneObject());
    // The destruction takes effect with the frame, and the element leaves the registry with it.
    game.Step(1);
    EXPECT_FALSE(service->IsUIElementRegistered("pill"));
    EXPECT_FALSE(log.Has("already one UI Element"));
}

TEST_F(TutorialServiceTest, TheDummyCountsEverythingAsDone) {
    TutorialServiceDummy dummy(settings);
    EXPECT_TRUE(dummy.IsInitialSequenceCompleted());
    // The dummy knows no sequences, yet it answers yes for any step, so code that waits for the
    // tutorial is not held up.
    EXPECT_TRUE(dummy.IsStepCompleted("any"));
    EXPECT_EQ(dummy.GetSequence("main"), nullptr);
    EXPECT_TRUE(dummy.sequencesBySku().empty());
}

TEST_F(TutorialServiceTest, FinishingTheMainTutorialIsRememberedAndTheBackButtonFollowsTheRunningSequences) {
    Build({Script("main", "m1", {Step("m1", "", {Held()})}), Script("story", "s1", {Step("s1", "", {Held()})})});
    Sequence("story").StartFromLastCheckpoint();
    Action("s1", 0).Complete();
    // Ending a side story must not count as ending the main tutorial, so nothing has been
    // remembered so far.
    EXPECT_FALSE(prefs->GetBool(TutorialService::Prefs::MainTutorialCompletedKey));

    using Behaviour = ui::IUIService::BackButtonBehaviour;
    EXPECT_EQ(ui.service->backButtonBehaviour(), Behaviour::Default);
    Sequence("main").StartFromLastCheckpoint();
    // While the main sequence runs, the back button leaves the game; the default returns as soon
    // as no sequence is running.
    EXPECT_EQ(ui.service->backButtonBehaviour(), Behaviour::ExitGame);
    Action("m1", 0).Complete();
    EXPECT_EQ(ui.service->backButtonBehaviour(), Behaviour::Default);
    EXPECT_TRUE(service->IsInitialSequenceCompleted());
    EXPECT_TRUE(prefs->GetBool(TutorialService::Prefs::MainTutorialCompletedKey));
}

using TutorialSequenceTest = TutorialTest;

TEST_F(TutorialSequenceTest, BrokenChainsAreLoggedAndNeverHang) {
    // Two broken chains: main begins at a step that does not exist, and in loop l1 leads to l2 and
    // l2 back to l1.
    Build({Script("main", "gone", {Step("m1", "", {})}),
           Script("loop", "l1", {Step("l1", "l2", {Held()}), Step("l2", "l1", {Held()})})});
    EXPECT_TRUE(log.Has("Could not find initial step with sku \"gone\" in sequence \"main\""));
    // The step is reached twice, as the start of the sequence and as the successor of l2, and the
    // build reports that as a repeated use.
    EXPECT_TRUE(log.Has("Step \"l1\" is used more than once as a \"NextStepSku\" in the sequence \"loop\""));

    // Without its initial step the sequence has nothing to run.
    Sequence("main").StartFromLastCheckpoint();
    EXPECT_EQ(Sequence("main").state(), SequenceState::Finished);

    // A cycle whose steps are all done ends the walk instead of going round it.
    Sequence("loop").StartFromLastCheckpoint();
    Action("l1", 0).Complete();
    Action("l2", 0).Complete();
    EXPECT_EQ(Sequence("loop").state(), SequenceState::Finished);
}

TEST_F(TutorialSequenceTest, RunsItsStepsAndAnnouncesTheNextBeforeTheLastFinishes) {
    Build({Script("main", "m1", {Step("m1", "m2", {Held()}), Step("m2", "", {Instant()})})});
    EventLog events(*services.messenger);
    Sequence("main").StartFromLastCheckpoint();
    EXPECT_EQ(Sequence("main").GetCurrentStep(), &StepOf("m1"));
    // Completing this one action carries the sequence to its end within the call, since the only
    // action of m2 is instant.
    Action("m1", 0).Complete();
    // The calls are nested. Before m1 announces its own end it launches m2, which is done at once
    // and ends the sequence; then the calls return, so m2 announces its end ahead of m1.
    EXPECT_THAT(events.lines,
                ElementsAre("TutorialSequenceStarted main", "TutorialStepStarted m1", "TutorialStepStarted m2",
                            "TutorialSequenceFinished main", "TutorialStepFinished m2", "TutorialStepFinished m1"));
    EXPECT_EQ(StepOf("m1").state(), StepState::Finished);
    // The server still hears of the steps in the order in which they were played, whatever the
    // order of the finish events.
    EXPECT_THAT(Reported(), ElementsAre("m1", "m2"));
    EXPECT_GE(services.network->flushCount, 2);

    // Finished stays finished until it is reset; a reset story plays again from its start.
    Sequence("main").StartFromLastCheckpoint();
    // Starting a finished sequence does nothing, so the two earlier reports stay the only ones.
    EXPECT_EQ(Reported().size(), 2u);
    Sequence("main").Reset();
    events.lines.clear();
    Sequence("main").StartFromLastCheckpoint();
    EXPECT_THAT(events.lines, ElementsAre("TutorialSequenceStarted main", "TutorialStepStarted m1"));
    // Retries count the launches after the first one and survive the reset: the second launch
    // makes it 1.
    EXPECT_EQ(StepOf("m1").retries(), 1);
}

TEST_F(TutorialSequenceTest, ResumesAfterARestartFromTheFirstUnfinishedRestorableStep) {
    const std::vector<std::string> scripts = {
        Script("main", "m1",
               {Step("m1", "m2", {Held()}), Step("m2", "m3", {Held()}, R"(, "canBeRestored": false)"),
                Step("m3", "", {Held(), Held()})})};
    Build(scripts);
    Sequence("main").StartFromLastCheckpoint();
    Action("m1", 0).Complete();
    Action("m2", 0).Complete();
    Action("m3", 0).Complete();
    // The game is left in the middle of m3, with its first action done and its second running,
    // which is the state that the restart has to deal with.
    EXPECT_EQ(Action("m3", 1).state(), ActionState::Running);

    Restart();
    EXPECT_EQ(Sequence("main").state(), SequenceState::Running);
    // The sequence is read back as Running, while its interrupted step waits in Standby until the
    // sequence is started again.
    EXPECT_EQ(StepOf("m3").state(), StepState::Standby);
    Trace().clear();
    Sequence("main").StartFromLastCheckpoint();
    EXPECT_EQ(Sequence("main").GetCurrentStep(), &StepOf("m3"));
    // A step is resumed as a whole: the second action was running before the restart, but the
    // first is executed again.
    EXPECT_THAT(Trace(), ElementsAre("m3/waitForEvent_1 execute"));
    EXPECT_EQ(StepOf("m3").retries(), 1);

    // A step that cannot be restored is passed over and stays Standby.
    Sequence("main").Reset();
    Action("m1", 0).ForceState(ActionState::Standby);
    // Writes the record of a player who stopped right after m1, so that m2, which cannot be
    // restored, is the next step in line.
    StepOf("m1").ForceState(StepState::Finished);
    Restart();
    Sequence("main").StartFromLastCheckpoint();
    EXPECT_EQ(Sequence("main").GetCurrentStep(), &StepOf("m3"));
    EXPECT_EQ(StepOf("m2").state(), StepState::Standby);
}

TEST_F(TutorialSequenceTest, JumpsReportTheCurrentStepAndRunTheTargetFromItsStart) {
    Build({Script("main", "m1",
                  {Step("m1", "m2", {Held(R"(, "actionId": "first")"), Held()}),
                   Step("m2", "", {Held(), Held(R"(, "actionId": "late")")})})});
    Sequence("main").StartFromLastCheckpoint();
    Action("m1", 0).Complete();
    Action("m1", 1).Complete();
    // Brings m2 to its second action, so that both steps have been partly or fully run before the
    // jumps begin.
    Action("m2", 0).Complete();

    // Back to an earlier step: it runs again from its first action, not from where its last run ended.
    Trace().clear();
    Sequence("main").JumpToStep("m1", true);
    // A jump reports the step that it leaves: m1 was reported when it ended, m2 is reported now
    // although it was cut short.
    EXPECT_THAT(Reported(), ElementsAre("m1", "m2"));
    // The step left behind by a jump backwards goes back to Standby, so it can run again when its
    // turn comes.
    EXPECT_EQ(StepOf("m2").state(), StepState::Standby);
    EXPECT_THAT(Trace(), testing::Contains("m1/waitForEvent_1 execute"));
    EXPECT_EQ(Action("m1", 0).state(), ActionState::Running);

    Sequence("main").JumpToAction("late");
    EXPECT_EQ(Sequence("main").GetCurrentStep(), &StepOf("m2"));
    // The action ahead of the target counts as over, so the step goes on from the target and does
    // not return to it.
    EXPECT_EQ(Action("m2", 0).state(), ActionState::Finalized);
    EXPECT_EQ(Action("m2", 1).state(), ActionState::Running);
    EXPECT_EQ(StepOf("m1").state(), StepState::Finished);

    // A step is looked up by its sku and an action by its id, and an unknown name throws in both
    // cases instead of leaving the sequence with nothing running.
    EXPECT_THROW(Sequence("main").JumpToStep("other", true), content::UnknownSkuException);
    EXPECT_THAT([&] { Sequence("main").JumpToAction("nowhere"); },
                testing::ThrowsMessage<content::ContentException>(HasSubstr("No action with Id \"nowhere\"")));
}

using TutorialStepTest = TutorialTest;

TEST_F(TutorialStepTest, RunsItsActionsInBatches) {
    // The grouping makes three batches of the five actions: 0 and 1 together, 2 alone, then 3 and
    // 4 together. A batch starts when the one before it is complete.
    Build({Script("main", "m1",
                  {Step("m1", "",
                        {Held(R"(, "groupWithNextAction": true)"), Instant(), Held(R"(, "autoFinalize": false)"),
                         Instant(R"(, "groupWithNextAction": true)"), Instant()})})});
    Sequence("main").StartFromLastCheckpoint();
    EXPECT_THAT(Trace(), ElementsAre("m1/waitForEvent_1 execute", "m1/waitForFrames_1 execute"));
    Action("m1", 0).Complete();
    // The instant action writes no completion. The held one is completed and finalized before the
    // second batch is executed, so what it kept is released first.
    EXPECT_THAT(Trace(),
                ElementsAre("m1/waitForEvent_1 execute", "m1/waitForFrames_1 execute", "m1/waitForEvent_1 complete",
                            "m1/waitForEvent_1 finalize", "m1/waitForEvent_2 execute"));
    Trace().clear();
    // The two instant actions of the last batch are done in the call that starts them.
    Action("m1", 2).Complete();
    EXPECT_THAT(Trace(),
                ElementsAre("m1/waitForEvent_2 complete", "m1/waitForFrames_2 execute", "m1/waitForFrames_3 execute"));
    // With autoFinalize off the action stays Completed and is not finalized by its own completion,
    // even though the batch after it has run.
    EXPECT_EQ(Action("m1", 2).state(), ActionState::Completed);
    EXPECT_EQ(StepOf("m1").state(), StepState::Finished);
}

TEST_F(TutorialStepTest, ReportsWhatItCollectedAndWaitsForTheServerOnlyAfterSpending) {
    const int sc = services.CurrencyId("sc");
    const auto change = [&](int64_t amount) {
        // A positive amount is a gain and a negative one a cost; the running step has to collect
        // each under its own heading.
        services.messenger->Broadcast(Events::CurrencyChanged, foundation::CurrencyMessageData{sc, true, amount, {}});
    };
    Build({Script("main", "gain",
                  {Step("gain", "spend", {Held()}), Step("spend", "quiet", {Held()}),
                   Step("quiet", "", {Held()}, R"(, "delayCurrenciesSync": false)")})});
    Sequence("main").StartFromLastCheckpoint();
    // A change of nothing must leave no trace in the report, which shows 30 for this step.
    change(0);
    change(30);
    // The end of gain launches spend in the same call, so the changes that follow belong to spend.
    Action("gain", 0).Complete();
    change(5);  // while "spend" runs
    change(-12);
    Action("spend", 0).Complete();
    // Comes while quiet runs. Its delayCurrenciesSync is off, so it does not collect the 3, and
    // they must not be added to the 12 of the step before either.
    change(-3);
    // A step that only gained is finished without the server, while one that spent stays in
    // ConsolidatingRewards until its report is confirmed.
    EXPECT_EQ(StepOf("gain").state(), StepState::Finished);
    EXPECT_EQ(StepOf("spend").state(), StepState::ConsolidatingRewards);
    // Two reports are waiting, the first from gain and the second from spend, so it takes the
    // second reply to finish spend.
    services.network->Reply(protocol::NetworkActionsNames::Tutorial::StepCompleted);
    services.network->Reply(protocol::NetworkActionsNames::Tutorial::StepCompleted);
    EXPECT_EQ(StepOf("spend").state(), StepState::Finished);
    Action("quiet", 0).Complete();

    const auto requests = [&] {
        std::vector<rpc::tutorial::StepCompletedRequest> found;
        for (const auto& sent : services.network->sent) {
            found.push_back(protocol::Unpack<rpc::tutorial::StepCompletedRequest>(sent.request));
        }
        return found;
    }();
    ASSERT_EQ(requests.size(), 3u);
    // Reading the currencies from the message and writing them out again gives the same message,
    // so nothing is lost on the way and the counts below can be trusted to stand for the request.
    EXPECT_EQ(
        requests[0].rewardsobtained().DebugString(),
        state::CurrenciesCollection::CreateFromRewardsDTO(requests[0].rewardsobtained()).ToRewardsDTO().DebugString());
    EXPECT_EQ(state::CurrenciesCollection::CreateFromRewardsDTO(requests[0].rewardsobtained()).Count(), 30u);
    // Gains and costs of one step are kept apart and not set off against each other: 5 and 12 are
    // reported, not a loss of 7.
    EXPECT_EQ(state::CurrenciesCollection::CreateFromRewardsDTO(requests[1].rewardsobtained()).Count(), 5u);
    EXPECT_EQ(state::CurrenciesCollection::CreateFromRewardsDTO(requests[1].rewardsconsumed()).Count(), 12u);
    EXPECT_EQ(state::CurrenciesCollection::CreateFromRewardsDTO(requests[2].rewardsconsumed()).Count(), 0u);
    EXPECT_EQ(StepOf("quiet").state(), StepState::Finished);
}

// The last step's spending is confirmed after its sequence has ended and written every step Finished.
TEST_F(TutorialStepTest, TheLastStepThatSpentSavesTheRecordWhenTheServerConfirms) {
    struct Flushes : foundation::IMessageListener {
        // Counts the requests to save, and the test compares the count from before and after the
        // server's reply.
        int count = 0;
        void OnBroadcastMessage(const std::string&, const foundation::MessageData&) override { ++count; }
    } flushes;
    services.messenger->AddListener(Events::FlushPersistence, &flushes);
    Build({Script("main", "last", {Step("last", "", {Held()})})});
    Sequence("main").StartFromLastCheckpoint();
    services.messenger->Broadcast(Events::CurrencyChanged,
                                  foundation::CurrencyMessageData{services.CurrencyId("sc"), true, -12, {}});
    Action("last", 0).Complete();
    // The sequence does not wait for the server: it is Finished while the last step's spending is
    // still unconfirmed.
    EXPECT_EQ(Sequence("main").state(), SequenceState::Finished);
    const int before = flushes.count;
    services.network->Reply(protocol::NetworkActionsNames::Tutorial::StepCompleted);
    // The confirmation itself has to ask for a save, as no later step will; one more request is
    // expected, not several.
    EXPECT_EQ(flushes.count, before + 1);
    EXPECT_EQ(StepOf("last").state(), StepState::Finished);
    services.messenger->RemoveListener(Events::FlushPersistence, &flushes);
}

// As the cheat that launches a sequence again does: the step is reset while it runs, then launched anew.
TEST_F(TutorialStepTest, AStepResetWhileRunningAndLaunchedAgainCountsEachChangeOnce) {
    Build({Script("main", "spend", {Step("spend", "", {Held()})})});
    Sequence("main").StartFromLastCheckpoint();
    // Reset while the step still listens for currency changes. If that listening outlived the
    // reset, the second launch would add another one and the 12 spent below would be counted as
    // 24.
    Sequence("main").Reset();
    Sequence("main").StartFromLastCheckpoint();
    services.messenger->Broadcast(Events::CurrencyChanged,
                                  foundation::CurrencyMessageData{services.CurrencyId("sc"), true, -12, {}});
    Action("spend", 0).Complete();
    // The run that was cut off by the reset sends no report of its own.
    ASSERT_EQ(services.network->sent.size(), 1u);
    const auto request = protocol::Unpack<rpc::tutorial::StepCompletedRequest>(services.network->sent[0].request);
    EXPECT_EQ(state::CurrenciesCollection::CreateFromRewardsDTO(request.rewardsconsumed()).Count(), 12u);
}

TEST_F(TutorialStepTest, ReportsEachLaunchToAnalytics) {
    Build({Script("main", "m1",
                  {Step("m1", "lt_mvp_tutorial_finish", {Held()}), Step("lt_mvp_tutorial_finish", "", {})})});
    Sequence("main").StartFromLastCheckpoint();
    // Launches m1 a second time while it is running, which gives the second event with one retry.
    Sequence("main").JumpToStep("m1", true);
    Action("m1", 0).Complete();
    const auto reached = services.analytics->Sent(analytics::VmbAnalyticsEventID::GameFtueStepReached);
    // Three launches, three events: m1, m1 again after the jump, and the last step as number 2
    // once m1 is complete.
    ASSERT_EQ(reached.size(), 3u);
    EXPECT_THAT(reached[0], HasSubstr("nbRetry:0"));
    EXPECT_THAT(reached[0], HasSubstr("stepDuration:0"));
    EXPECT_THAT(reached[1], HasSubstr("nbRetry:1"));
    EXPECT_THAT(reached[2], HasSubstr("stepNumber:2"));
}

TEST_F(TutorialStepTest, WaitsForItsScreen) {
    Build({Script("main", "m1", {Step("m1", "", {Held()}, R"(, "screenId": "ShopScreen")")})});
    std::vector<std::string> asked;
    struct Listener : foundation::IMessageListener {
        std::vector<std::string>* asked;
        void OnBroadcastMessage(const std::string&, const foundation::MessageData& data) override {
            asked->push_back(data.As<std::string>());
        }
    } listener;
    listener.asked = &asked;
    // Hears which screen the step asks for; the message carries the screen's id as a string.
    services.messenger->AddListener(Events::SetInitialScreen, &listener);
    Sequence("main").StartFromLastCheckpoint();
    // The screen is not open, so the step asks for it and waits. The empty trace shows that none
    // of its actions has been executed.
    EXPECT_EQ(StepOf("m1").state(), StepState::WaitingForScreenChange);
    EXPECT_THAT(asked, ElementsAre("ShopScreen"));
    EXPECT_TRUE(Trace().empty());
}

// A tap whose target never appears would leave the wait after it holding the blocker over every button, for ever and
// again after a restart. The step ends there instead, as done, and the next one runs.
TEST_F(TutorialStepTest, AStepWhoseTargetNeverAppearsEndsAndLeavesThePlayerFree) {
    // The tap would be followed by a wait of 600 s that blocks all input, so merely skipping the
    // tap would lock the player out for ten minutes.
    Build({Script("main", "tap",
                  {Step("tap", "next",
                        {R"({"type": "tap", "targetElements": ["nowhere"], "highlightType": "Finger"})",
                         R"({"type": "waitForSeconds", "duration": 600, "lockUI": true})"}),
                   Step("next", "", {Held()})})});
    Sequence("main").StartFromLastCheckpoint();
    // Still within the search, which holds the blocker for its own time.
    game.Run(1);
    EXPECT_TRUE(overlay->isUIBlockerShown());

    // Brings the time to 2.5 s, past the end of the search. The step has to be over then, with the
    // blocker lifted and the next step running.
    game.Run(1.5);
    EXPECT_FALSE(overlay->isUIBlockerShown());
    EXPECT_EQ(StepOf("tap").state(), StepState::Finished);
    EXPECT_THAT(Trace(), ElementsAre("next/waitForEvent_1 execute"));
    // The message names the action by its step, its type and its number among the actions of that
    // type, which is how it can be found in the script.
    EXPECT_THAT(log.Errors(), ElementsAre(AllOf(HasSubstr("Timeout while waiting for target UI elements to be "
                                                          "registered for UI action \"tap/tap_1 (\"nowhere\")\""),
                                                HasSubstr("Target Ids: nowhere"))));
}

// "pauseBattle" in these tests: done as soon as it runs, and closing when it unpauses.
class PauseStandIn : public TypedTutorialAction<content::TutorialActionPauseBattleDefinition> {
public:
    using TypedTutorialAction::TypedTutorialAction;
    bool instantAction() const override { return true; }
    // Pausing is not a closing action. When a step is cut short, an unpause further down is still
    // carried out, but a pause that has not had its turn is not.
    bool closingAction() const override { return !typedDefinition()->Pause; }
    void OnExecute() override { Note(*this, typedDefinition()->Pause ? "pause" : "unpause"); }
};

std::string Pause(bool pause) {
    return std::string(R"({"type": "pauseBattle", "loopSku": "campaign_main", "pause": )") +
           (pause ? "true" : "false") + "}";
}

// However a step ends before its last action, what it paused is unpaused and what it kept shown is taken away; the
// actions that do anything else are not run.
TEST_F(TutorialStepTest, AStepEndedEarlyStillRunsItsClosingActions) {
    // Set up once for the whole process, since the kind stays with the factory when the test is
    // over.
    static const bool added = [] {
        TutorialActionsFactory::AddKind(TutorialActionsFactory::KindOf<PauseStandIn>());
        return true;
    }();
    (void)added;
    // Kept shown by switching autoFinalize off, so it is still waiting for its finalize when the
    // step is cut short.
    const std::string kept = Held(R"(, "autoFinalize": false)");
    const std::string missing = R"({"type": "tap", "targetElements": ["nowhere"], "highlightType": "Finger"})";
    struct Case {
        const char* how;
        std::string ender;
        // Just longer than the ender needs to give up: 2.1 s for the search of the tap, 1.1 s for
        // a time-out of 1 s.
        double seconds;
    };
    const std::vector<Case> cases = {
        {"a target that never appears", missing, 2.1},
        {"a time-out that finishes the step", Held(R"(, "timeout": 1, "timeoutBehaviour": "finishStep")"), 1.1},
    };
    for (const Case& each : cases) {
        // The cases use the same skus, so the finished steps of one would otherwise count as done
        // in the next.
        record->Reset();
        Build({Script("main", "s",
                      {Step("s", "next", {kept, Pause(true), each.ender, Instant(), Pause(false)}),
                       Step("next", "", {Held()})})});
        Trace().clear();
        Sequence("main").StartFromLastCheckpoint();
        // Ends the first action. The pause is then done at once, and the ender starts to wait.
        Action("s", 0).Complete();
        game.Run(each.seconds);
        std::vector<std::string> seen;
        // In the second case the ender is a held action that writes lines of its own. They are
        // left out so that one expected order fits both cases.
        std::ranges::copy_if(Trace(), std::back_inserter(seen),
                             [](const std::string& line) { return !line.starts_with("s/waitForEvent_2"); });
        // What was kept is finalized first and then the battle is unpaused, both before the next
        // step begins. The instant action between the ender and the unpause does not appear, as it
        // closes nothing.
        EXPECT_THAT(seen,
                    ElementsAre("s/waitForEvent_1 execute", "s/waitForEvent_1 complete", "s/pauseBattle_1 pause",
                                "s/waitForEvent_1 finalize", "s/pauseBattle_2 unpause", "next/waitForEvent_1 execute"))
            << each.how;
        EXPECT_EQ(StepOf("s").state(), StepState::Finished) << each.how;
    }

    // A jump away from the step ends it as well.
    record->Reset();
    Build({Script("main", "s", {Step("s", "next", {Pause(true), Held(), Pause(false)}), Step("next", "", {Held()})})});
    Trace().clear();
    Sequence("main").StartFromLastCheckpoint();
    // The held action is still running here, so the unpause after it can come from the jump alone.
    Sequence("main").JumpToStep("next", true);
    EXPECT_THAT(Trace(), testing::Contains("s/pauseBattle_2 unpause"));

    // A jump to an action of the step itself goes on with its run: the battle stays paused, what it kept shown stays,
    // and the step's own unpause comes in its turn.
    record->Reset();
    // The actions are, by index, pause, kept, held, late and unpause. The jump goes from 2 to 3
    // and stays inside the step.
    Build({Script("main", "s",
                  {Step("s", "next", {Pause(true), kept, Held(), Held(R"(, "actionId": "late")"), Pause(false)}),
                   Step("next", "", {Held()})})});
    Trace().clear();
    Sequence("main").StartFromLastCheckpoint();
    Action("s", 1).Complete();
    Sequence("main").JumpToAction("late");
    EXPECT_THAT(Trace(), testing::Not(testing::Contains("s/pauseBattle_2 unpause")));
    EXPECT_THAT(Trace(), testing::Not(testing::Contains("s/waitForEvent_1 finalize")));
    EXPECT_EQ(Action("s", 3).state(), ActionState::Running);
    Action("s", 3).Complete();
    // Exactly one unpause, in its turn after late: the jump must not have carried it out early.
    EXPECT_EQ(std::ranges::count(Trace(), std::string("s/pauseBattle_2 unpause")), 1);
    EXPECT_EQ(Sequence("main").GetCurrentStep(), &StepOf("next"));
}

// A wait that blocks every button leaves the player nothing to do for what it waits for: past its bound the step ends
// as done. One that leaves input free waits at the player's pace.
TEST_F(TutorialStepTest, AWaitThatBlocksInputHoldsItForItsBoundAtMost) {
    // The two waits are the same except for lockUI: the first blocks input by default, the second
    // leaves it free.
    Build({Script(
        "main", "wait",
        {Step("wait", "free", {R"({"type": "waitForScreen", "screenId": "TutorialUIShadowPopup"})"}),
         Step("free", "", {R"({"type": "waitForScreen", "screenId": "TutorialUIShadowPopup", "lockUI": false})"})})});
    Sequence("main").StartFromLastCheckpoint();
    // Just inside the bound of 10 s, so the wait still holds and nothing has been logged. The 0.2
    // s below take it to 10.1 s and over the bound.
    game.Run(9.9);
    EXPECT_TRUE(overlay->isUIBlockerShown());
    EXPECT_EQ(StepOf("wait").state(), StepState::Running);
    EXPECT_TRUE(log.Errors().empty());

    game.Run(0.2);
    EXPECT_FALSE(overlay->isUIBlockerShown());
    EXPECT_EQ(StepOf("wait").state(), StepState::Finished);
    EXPECT_THAT(log.Errors(), ElementsAre(AllOf(HasSubstr("wait/waitForScreen_1 (TutorialUIShadowPopup) cannot go on"),
                                                HasSubstr("within 10 s"))));

    // Six times the bound, to show that a wait which leaves input free has none.
    game.Run(60);
    EXPECT_EQ(StepOf("free").state(), StepState::Running);
    ui.Open("TutorialUIShadowPopup");
    // The screen that was waited for is open at last, which ends the action, its step and the
    // sequence.
    game.Step(2);
    EXPECT_EQ(Sequence("main").state(), SequenceState::Finished);
}

TEST(TutorialScriptPlaces, AnActionIsFoundAtTheLineOfItsType) {
    // The keys of a step in any order, and actions of one or several lines.
    const std::string script = R"({"sku": "main", "initialStepSku": "a", "steps": [
  {"sku": "a", "actions": [
    {"type": "tap", "targetElements": ["x"]},
    {"lockUI": false,
     "type": "waitForScreen", "screenId": "S"}]},
  {"actions": [
    {"type": "popup"}],
   "sku": "b"}
]})";
    struct Case {
        const char* step;
        int action;
        int line;
    };
    for (const Case& each : std::vector<Case>{{"a", 0, 3}, {"a", 1, 5}, {"b", 0, 7}, {"b", 1, 0}, {"c", 0, 0}}) {
        EXPECT_EQ(LineOfAction(script, each.step, each.action), each.line) << each.step << " " << each.action;
    }
    // Text that cannot be parsed gives 0 as well and does not throw.
    EXPECT_EQ(LineOfAction("{not json", "a", 0), 0);
}

using TutorialActionTest = TutorialTest;

TEST_F(TutorialActionTest, TimeOutsActAsConfiguredAndOnlyForTheirOwnRun) {
    Build({Script(
        "main", "m1",
        {Step("m1", "m2", {Held(R"(, "timeout": 2.5)"), Held(R"(, "timeout": 1, "timeoutBehaviour": "finishStep")")}),
         Step("m2", "", {Held(R"(, "timeout": 1)")})})});
    Sequence("main").StartFromLastCheckpoint();
    // Just short of the 2.5 s of the first action; the next 0.2 s go past it. Without a
    // timeoutBehaviour the action ends and the step goes on with the second one.
    game.Run(2.4);
    EXPECT_EQ(Action("m1", 0).state(), ActionState::Running);
    game.Run(0.2);
    EXPECT_EQ(Action("m1", 1).state(), ActionState::Running);
    // The second action has 1 s of its own, counted from its start. Its finishStep ends the step
    // and launches m2, which has then used only a small part of its own second.
    game.Run(1.1);
    EXPECT_EQ(StepOf("m1").state(), StepState::Finished);

    // Completed early: no time-out behaviour, but the hook runs once, after the completion.
    Action("m2", 0).Complete();
    EXPECT_THAT(Trace(), testing::Contains("m2/waitForEvent_1 complete"));
    EXPECT_THAT(Trace(), testing::Not(testing::Contains("m2/waitForEvent_1 timeout")));
    // The hook waits for a following frame: right after Complete the trace holds the completion
    // and no time-out yet.
    game.Run(0.1);
    EXPECT_EQ(Trace().back(), "m2/waitForEvent_1 timeout");
    EXPECT_EQ(std::ranges::count(Trace(), std::string("m2/waitForEvent_1 timeout")), 1);

    // A reset leaves an earlier timer nothing to act on.
    Sequence("main").Reset();
    Sequence("main").StartFromLastCheckpoint();
    // The action is reset after its timer has started. The 3 s that follow are longer than its 2.5
    // s, so a timer left over would have changed its state.
    Sequence("main").Reset();
    game.Run(3);
    EXPECT_EQ(Action("m1", 0).state(), ActionState::Standby);
}

// A type string that no kind has, here one that differs from "tap" only in its case.
struct CapitalTapDefinition : content::TutorialActionDefinition {
    std::string Type() const override { return "Tap"; }
};

TEST_F(TutorialActionTest, AKindThatIsNotBuiltFailsTheBuild) {
    const auto definition = std::make_shared<CapitalTapDefinition>();
    // Types are compared exactly, so Tap does not find tap. The error gives the name of the
    // definition's class, which tells where the kind is missing.
    EXPECT_THAT([&] { TutorialActionsFactory::CreateFromDef(definition, nullptr); },
                testing::ThrowsMessage<NotImplementedException>(
                    testing::StrEq("Action type \"CapitalTapDefinition\" not yet implemented!")));
    // An action cannot exist without a definition; the constructor refuses null.
    EXPECT_THROW(HeldAction(nullptr), ArgumentException);
}

using TutorialTriggerTest = TutorialTest;

TutorialTriggerConfig StartAfter(const std::string& stepSku, const std::string& sequenceSku) {
    // The condition holds once the step has been started, so the config it goes into starts the
    // given sequence after that step.
    auto condition = std::make_shared<TutorialStepStartedCondition>();
    condition->stepSku = stepSku;
    TutorialTriggerConfig config;
    config.id = "after " + stepSku;
    config.conditions = {condition};
    config.sequenceSku = sequenceSku;
    return config;
}

TEST_F(TutorialTriggerTest, StartsItsSequenceOnTheFrameAfterItsConditionsHold) {
    Build({Script("main", "m1", {Step("m1", "m2", {Held()}), Step("m2", "", {Held()})}),
           Script("shop", "s1", {Step("s1", "", {Held()})})},
          "main", {StartAfter("m2", "shop")});
    Sequence("main").StartFromLastCheckpoint();
    Action("m1", 0).Complete();
    // The condition is met inside this call, but the trigger leaves the start to the next frame,
    // so the running launch of m2 can end first.
    EXPECT_EQ(Sequence("shop").state(), SequenceState::Standby);
    game.Step();
    EXPECT_EQ(Sequence("shop").state(), SequenceState::Running);
    EXPECT_EQ(Sequence("shop").GetCurrentStep(), &StepOf("s1"));

    // Saved as Running, the story is picked up again after a restart, and only then holds the back button.
    Restart();
    // The saved state says Running, but no step has been launched since the restart. That
    // difference keeps the story from holding the back button.
    EXPECT_FALSE(Sequence("shop").hasLaunchedStep());
    EXPECT_EQ(ui.service->backButtonBehaviour(), ui::IUIService::BackButtonBehaviour::Default);
    // Resumes main at m2 and so starts that step again, which is the very event the trigger of the
    // shop waits for.
    Sequence("main").StartFromLastCheckpoint();
    EXPECT_EQ(ui.service->backButtonBehaviour(), ui::IUIService::BackButtonBehaviour::ExitGame);
    game.Step();
    EXPECT_TRUE(Sequence("shop").hasLaunchedStep());
    EXPECT_EQ(Sequence("shop").GetCurrentStep(), &StepOf("s1"));
    Action("s1", 0).Complete();
    // Sends the event once more after the story has ended. Its step keeps the one retry from the
    // restart, so a finished story is not launched again.
    services.messenger->Broadcast(Events::TutorialStepStarted, &StepOf("m2"));
    game.Step();
    EXPECT_EQ(StepOf("s1").retries(), 1);
}

// Its conditions hold already and ask for nothing more, so the story comes back when the game shows its first screen.
TEST_F(TutorialTriggerTest, AStoryInterruptedByARestartComesBackWithTheFirstScreen) {
    auto started = std::make_shared<TutorialSequenceStartedCondition>();
    started->sequenceSku = "main";
    TutorialTriggerConfig afterMain;
    // No id and a single condition, which is already true in the saved record. After the restart
    // no event will come to make it true anew.
    afterMain.conditions = {started};
    afterMain.sequenceSku = "shop";
    Build({Script("main", "m1", {Step("m1", "", {Held()})}), Script("shop", "s1", {Step("s1", "", {Held()})})}, "main",
          {afterMain});
    Sequence("main").StartFromLastCheckpoint();
    game.Step();
    ASSERT_EQ(Sequence("shop").state(), SequenceState::Running);

    Restart();
    // A popup of the tutorial does not count as the first screen, so the story has to go on
    // waiting.
    ui.Open("TutorialUIShadowPopup");
    game.Step();
    EXPECT_FALSE(Sequence("shop").hasLaunchedStep());
    // A real screen opens, and the story is launched on the frame after it, although main has not
    // been started again.
    ui.Open("TutorialFakeLoadingScreen");
    game.Step();
    EXPECT_TRUE(Sequence("shop").hasLaunchedStep());
    EXPECT_EQ(Sequence("shop").GetCurrentStep(), &StepOf("s1"));
}

TEST_F(TutorialTriggerTest, ConditionsAnswerFromTheRecord) {
    Build({Script("main", "m1", {Step("m1", "", {Held()})})});
    // The conditions are made by hand and belong to no trigger, so Check has to find its answer in
    // the state of the sequences and steps.
    TutorialSequenceStartedCondition started;
    started.sequenceSku = "main";
    TutorialStepFinishedCondition finished;
    finished.stepSku = "m1";
    TutorialStepStartedCondition unknown;
    unknown.stepSku = "none";
    EXPECT_FALSE(started.Check());
    Sequence("main").StartFromLastCheckpoint();
    EXPECT_TRUE(started.Check());
    // A started step is not a finished one: the same run that makes the first condition true
    // leaves this one false.
    EXPECT_FALSE(finished.Check());
    Action("m1", 0).Complete();
    EXPECT_TRUE(finished.Check());
    // A step that does not exist counts as not started and does not throw.
    EXPECT_FALSE(unknown.Check());
}

}  // namespace
}  // namespace kinfolds::tutorial::test
