#include <gtest/gtest.h>

#include "app/application/application_service.h"
#include "engine/animation/timeline.h"
#include "engine/assets/fields.h"
#include "foundation/routines/coroutine_manager.h"
#include "foundation/services/service_locator.h"
#include "protocol/actions.h"
#include "support/base/log_capture.h"
#include "support/state/test_state.h"
#include "support/ui/test_ui.h"
#include "tutorial/tutorialActions.pb.h"
#include "ui/framework/screens/screen_utils.h"

namespace kinfolds::app {
namespace {

int s_lateOpenings = 0;

// Stands for a results popup that a battle's screen opens when its battle ends.
struct LatePopup : ui::Popup {
    static inline const device::AddressReference s_address{"Assets/LatePopup.mould"};
    void OnOpen() override { ++s_lateOpenings; }
};

// A screen that opens the popup in three ways a screen may: from its routine, from a delayed call and from a signal of
// a timeline played outside the interface.
struct BattleEnd : ui::Screen {
    static inline const device::AddressReference s_address{"Assets/BattleEnd.mould"};
    static void Describe(engine::Fields<BattleEnd>& fields) {
        fields.Base<ui::Screen>();
        fields.Operation("OpenLate", &BattleEnd::OpenLate);
    }

    void OpenLate() const { uiService()->OpenPopup<LatePopup>(); }
    engine::Routine OpenAfterAFrame() const {
        co_await WaitForEndOfFrame();
        OpenLate();
    }
};

constexpr const char* kTimeline = R"(
TimelinePlayer:
  timeline:
    duration: 1
    tracks:
      - {type: SignalTrack, name: Signals, signals: [{time: 0.02, signal: OpenLate}]}
)";

class RestartTest : public testing::Test {
protected:
    RestartTest() {
        ui::RegisterScreens<LatePopup, BattleEnd>();
        game.AddAsset("LatePopup.mould", "rect: fill\nLatePopup: {}");
        game.AddAsset("BattleEnd.mould", "rect: fill\nBattleEnd: {}\nSignalReceiver: {}");
        s_lateOpenings = 0;
    }

    bool InterfaceIsDisposed() const { return !foundation::ServiceLocator::Instance().IsRegistered<ui::IUIService>(); }

    test::TestInterface game;
    test::TestState services;
    test::TestUi ui{game};
    test::LogCapture log;
};

// A restart takes the game scene away while the interface lives on for a few frames; nothing a screen started may open
// a popup then, since the popup would reach for a game that is gone.
TEST_F(RestartTest, NothingAScreenStartedOpensAPopupOnceARestartHasBegun) {
    // Loaded once, so that a later opening is immediate.
    ui.Open("LatePopup");
    ui.service->ClosePopup<LatePopup>();
    const auto screen = engine::Ref<BattleEnd>(dynamic_cast<BattleEnd*>(ui.Open("BattleEnd").get()));
    ASSERT_TRUE(screen);
    s_lateOpenings = 0;

    // Kept across scenes, as pooled effects such as a victory cutscene are.
    const auto timeline = game.Spawn(kTimeline);
    engine::KeepAcrossScenes(*timeline);
    const auto player = timeline->GetComponent<engine::TimelinePlayer>();
    player->SetBinding(*player->timeline->OutputTracks().front(), screen->GetComponent<engine::SignalReceiver>());
    player->Play();
    screen->StartRoutine(screen->OpenAfterAFrame());
    foundation::CoroutineManager::DelayedCallByFrames(screen.get(), [&] { screen->OpenLate(); }, 2);

    ApplicationService().RestartApp();
    ASSERT_TRUE(game.RunUntil([&] { return InterfaceIsDisposed(); }, 5));
    EXPECT_EQ(s_lateOpenings, 0);
    EXPECT_TRUE(log.Errors().empty());
}

// The records saved by the restart count what was sent as done: a tutorial step that finished at once is never reported
// again. Whatever is still on its way goes, and is answered, before the services end.
TEST_F(RestartTest, WaitsForTheAnswersToWhatWasSentWhileTheServerAnswers) {
    services.network->SendGameAction(protocol::NetworkActionsNames::Tutorial::StepCompleted,
                                     rpc::tutorial::StepCompletedRequest());
    ApplicationService().RestartApp();
    EXPECT_FALSE(game.RunUntil([&] { return InterfaceIsDisposed(); }, 2));
    EXPECT_GE(services.network->flushCount, 1);
    services.network->Reply(protocol::NetworkActionsNames::Tutorial::StepCompleted);
    EXPECT_TRUE(game.RunUntil([&] { return InterfaceIsDisposed(); }, 1));
}

// A server that does not answer keeps no restart waiting: one that is away is not waited for at all, a silent one only
// for a while.
TEST_F(RestartTest, WaitsForNoServerThatIsAway) {
    services.network->serverAway = true;
    services.network->SendGameAction(protocol::NetworkActionsNames::Tutorial::StepCompleted,
                                     rpc::tutorial::StepCompletedRequest());
    ApplicationService().RestartApp();
    EXPECT_TRUE(game.RunUntil([&] { return InterfaceIsDisposed(); }, 0.5));
}

TEST_F(RestartTest, WaitsOnlyAWhileForASilentServer) {
    services.network->SendGameAction(protocol::NetworkActionsNames::Tutorial::StepCompleted,
                                     rpc::tutorial::StepCompletedRequest());
    ApplicationService().RestartApp();
    EXPECT_FALSE(game.RunUntil([&] { return InterfaceIsDisposed(); }, ApplicationService::kMostSecondsForAnswers - 1));
    EXPECT_TRUE(game.RunUntil([&] { return InterfaceIsDisposed(); }, 2));
}

}  // namespace
}  // namespace kinfolds::app
