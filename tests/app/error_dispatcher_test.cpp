/*
 * Checks which modal panel the error dispatcher shows for each failure, which message may replace
 * another, and what its button does. Failures enter as messenger broadcasts, network results or
 * guarded exceptions, and the tests read the panel's reason and text from the scene. A counting
 * application takes the place of real restarts. Since the process goes on, a restart is played by
 * disposing one dispatcher and building another, with LaunchOptions carrying over what the next
 * start has to tell. Those options are shared by the whole process, so tests that depend on them
 * reset them first.
 */
#include "app/application/error_dispatcher_service.h"

#include <gtest/gtest.h>

#include "app/application/launch_options.h"
#include "content/framework/content_exceptions.h"
#include "engine/ui/text/text.h"
#include "foundation/application/application_service.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/persistence/persistence_service_local.h"
#include "gear/gearActions.pb.h"
#include "heroes/heroesActions.pb.h"
#include "mainloop/mainLoopActions.pb.h"
#include "protocol/actions.h"
#include "secondaryloops/secondaryLoopsActions.pb.h"
#include "shops/shopActions.pb.h"
#include "support/base/log_capture.h"
#include "support/state/test_state.h"
#include "support/ui/test_ui.h"
#include "ui/framework/panels/modal_panel.h"

namespace kinfolds::app {
namespace {

namespace Events = foundation::MessengerEvents;
using Reason = ui::IUIService::ModalPanelReason;
using ServiceStatus = network::NetworkServiceEventData::Status;

// Counts restarts instead of performing them, so the scene and services survive a tap and the test
// can go on looking at them.
struct CountingApplication : foundation::IApplicationService {
    void RestartApp() override { ++restarts; }
    void Dispose() override {}

    int restarts = 0;
};

class ErrorDispatcherTest : public testing::Test {
protected:
    // Runs the game for half a second before looking, which gives panels time to open or close.
    // Undefined therefore means that no panel is left, or that one without a reason is shown.
    Reason Shown() {
        game.Run(0.5);
        const auto panel = engine::FindObjectOfType<ui::ModalPanel>();
        return panel ? panel->reason() : Reason::Undefined;
    }
    void Report(ServiceStatus status) {
        services.messenger->Broadcast(Events::NetworkServiceEvent, network::NetworkServiceEventData{status, "game"});
    }

    // The dispatcher is declared last because it is built from the members above it, and so it is
    // also destroyed before them.
    test::TestInterface game;
    test::TestState services;
    test::TestUi ui{game};
    std::shared_ptr<CountingApplication> application = std::make_shared<CountingApplication>();
    ErrorDispatcherService dispatcher{services.messenger,    ui.service,       application,
                                      services.engineEvents, services.network, foundation::QsLogger::Instance()};
};

// A login is reported first as the counterexample: it travels by the same event as the failures
// and must show nothing.
TEST_F(ErrorDispatcherTest, EachServiceFailureHasItsMessageAndOnlyAnUpdateDoesNotRestart) {
    Report(ServiceStatus::LoggedIn);
    EXPECT_EQ(Shown(), Reason::Undefined);

    for (const auto& [status, reason] : {std::pair{ServiceStatus::AuthFailed, Reason::ConnectionLost},
                                         {ServiceStatus::ServiceDown, Reason::ConnectionLost},
                                         {ServiceStatus::ForceAppClose, Reason::OutOfSync}}) {
        // The counter runs on through the loop, so each round compares with its own starting
        // value.
        const int before = application->restarts;
        Report(status);
        ASSERT_EQ(Shown(), reason);
        game.Tap("YesButton");
        EXPECT_EQ(application->restarts, before + 1);
        EXPECT_EQ(Shown(), Reason::Undefined);
    }
    Report(ServiceStatus::ForceAppUpdate);
    EXPECT_EQ(Shown(), Reason::UpdateRequired);
}

TEST_F(ErrorDispatcherTest, ASuccessTakesDownALostConnectionButNotAnOutOfSync) {
    // An unavailable service is a failed action but no lost connection, so nothing is shown; a
    // timeout of the same action does bring up the panel.
    network::BroadcastActionError("shop/buy", {network::StatusCode::ServiceUnavailable, ""});
    EXPECT_EQ(Shown(), Reason::Undefined);
    network::BroadcastActionError("shop/buy", {network::StatusCode::Timeout, ""});
    EXPECT_EQ(Shown(), Reason::ConnectionLost);
    network::BroadcastActionSuccess("shop/buy", {});
    EXPECT_EQ(Shown(), Reason::Undefined);

    // The server answers again, to something that is no action.
    services.messenger->Broadcast(Events::ConnectionLost);
    EXPECT_EQ(Shown(), Reason::ConnectionLost);
    Report(ServiceStatus::ServerBack);
    EXPECT_EQ(Shown(), Reason::Undefined);

    // Losing sync is not cured by a server that answers, so the two signals that closed the
    // earlier panels leave this one standing.
    services.messenger->Broadcast(Events::OutOfSync);
    network::BroadcastActionSuccess("shop/buy", {});
    Report(ServiceStatus::ServerBack);
    EXPECT_EQ(Shown(), Reason::OutOfSync);
}

TEST_F(ErrorDispatcherTest, AMessageThatComesBeforeTheTextsWaitsForThem) {
    auto& locator = foundation::ServiceLocator::Instance();
    // Without the localisation service there are no texts to show, so the reported failure has to
    // be remembered and not dropped.
    locator.Unregister<foundation::ILocalizationService>();
    Report(ServiceStatus::ServiceDown);
    EXPECT_EQ(Shown(), Reason::Undefined);

    services.Add<foundation::ILocalizationService>(
        std::make_shared<foundation::LocalizationService>(services.localiser, services.messenger));
    // Raises the update event by hand after the texts are back. The failure is not reported a
    // second time, so the panel that appears comes from the remembered one.
    services.engineEvents->ApplicationUpdate.Invoke();
    EXPECT_EQ(Shown(), Reason::ConnectionLost);
}

// The order of strength is lost connection, then failed save, then out of sync. The save failure
// replaces the first panel, a further timeout cannot replace it in turn, and dismissing it
// restarts nothing.
TEST_F(ErrorDispatcherTest, AFailedSaveIsToldAndDismissedWithoutARestartButYieldsToAnOutOfSync) {
    network::BroadcastActionError("shop/buy", {network::StatusCode::Timeout, ""});
    ASSERT_EQ(Shown(), Reason::ConnectionLost);
    services.messenger->Broadcast(foundation::PersistenceServiceLocal::SaveFailed, std::string("disk full"));
    ASSERT_EQ(Shown(), Reason::GameError);
    network::BroadcastActionError("shop/buy", {network::StatusCode::Timeout, ""});
    ASSERT_EQ(Shown(), Reason::GameError);
    game.Tap("YesButton");
    EXPECT_EQ(Shown(), Reason::Undefined);
    EXPECT_EQ(application->restarts, 0);

    services.messenger->Broadcast(Events::OutOfSync);
    // The save fails after the sync is lost, so the reason stays OutOfSync. The text is
    // nevertheless not the usual one for that reason, and the button restarts.
    services.messenger->Broadcast(foundation::PersistenceServiceLocal::SaveFailed, std::string("disk full"));
    EXPECT_EQ(Shown(), Reason::OutOfSync);
    EXPECT_NE(game.Get<engine::Text>("Window/Content")->GetText(), foundation::Localise("TID_INTERRUPTION_OOS_TEXT"));
    game.Tap("YesButton");
    EXPECT_EQ(application->restarts, 1);
}

// What else fails after follows from the refusal, and would only hide why.
TEST_F(ErrorDispatcherTest, ARefusedServerStaysToldOverWhateverFailsAfter) {
    // The fixture's dispatcher listens to the same messenger, so it is retired first. Otherwise
    // two dispatchers would answer each report.
    dispatcher.Dispose();
    for (const auto& [status, tid] : {std::pair{ServiceStatus::AccountUnknown, "TID_ACCOUNT_UNKNOWN_TEXT"},
                                      {ServiceStatus::ServerNotTrusted, "TID_SERVER_NOT_TRUSTED_TEXT"}}) {
        // As after the restart that its button asks for.
        ErrorDispatcherService fresh{services.messenger,    ui.service,       application,
                                     services.engineEvents, services.network, foundation::QsLogger::Instance()};
        Report(status);
        ASSERT_EQ(Shown(), Reason::GameError);
        Report(ServiceStatus::ForceAppClose);
        network::BroadcastActionError("shop/buy", {network::StatusCode::Timeout, ""});
        // The argument is spelled as int64_t because the payload travels with its type, and a
        // plain 0 would be an int.
        services.messenger->Broadcast(Events::TimeSyncDiscrepancy, std::int64_t{0});
        // Also asks for a popup directly, without going through the messenger, to show that this
        // way in cannot cover the refusal either.
        fresh.ShowErrorPopup("Session start timed out", "", ButtonFlags::RestartWithOptions);
        EXPECT_EQ(Shown(), Reason::GameError);
        EXPECT_EQ(game.Get<engine::Text>("Window/Content")->GetText(), foundation::Localise(tid));
        const int before = application->restarts;
        game.Tap("YesButton");
        EXPECT_EQ(application->restarts, before + 1);
        // Disposing and then running the game lets the panel go, so the next round does not find
        // the old one.
        fresh.Dispose();
        game.Run(0.5);
    }
}

// A refused server that takes the account again restarts the game as the button would, and the start after tells what
// the server never answered, also over a start that meets the refusal once more.
TEST_F(ErrorDispatcherTest, ARefusedServerThatTakesTheAccountAgainRestartsAndTellsWhatWasNotKept) {
    // Two hero level-ups are sent to show that the notice names a kind of loss once, and the shop
    // query to show that a mere read is not named.
    services.network->SendGameAction(NetworkActionsNames::Heroes::LevelUp, {}, {}, {});
    services.network->SendGameAction(NetworkActionsNames::Heroes::LevelUp, {}, {}, {});
    services.network->SendGameAction(NetworkActionsNames::Shops::GetAll, {}, {}, {});
    // Without a refusal before it, the server's acceptance is no news and must not restart the
    // game.
    Report(ServiceStatus::ServerAcceptsAgain);
    EXPECT_EQ(application->restarts, 0);
    Report(ServiceStatus::AccountUnknown);
    ASSERT_EQ(Shown(), Reason::GameError);
    Report(ServiceStatus::ServerAcceptsAgain);
    EXPECT_EQ(application->restarts, 1);
    ASSERT_TRUE(LaunchOptions::Current().notice);
    EXPECT_EQ(LaunchOptions::Current().notice->file, foundation::Localise("TID_NOT_KEPT_HERO_LEVELS"));
    // The button stays, and does the same.
    game.Tap("YesButton");
    EXPECT_EQ(application->restarts, 2);
    dispatcher.Dispose();
    game.Run(0.5);

    // Forgets the hero level-ups, so when they turn up in the next notice they can have come only
    // from the notice of the earlier start.
    services.network->sent.clear();
    services.network->SendGameAction(NetworkActionsNames::Gear::LevelUp, {}, {}, {});
    {
        ErrorDispatcherService again{services.messenger,    ui.service,       application,
                                     services.engineEvents, services.network, foundation::QsLogger::Instance()};
        // This start is refused too, before the notice could be shown. The earlier loss must
        // survive it and be joined with the new one, giving the hero levels followed by the gear.
        Report(ServiceStatus::ServerNotTrusted);
        ASSERT_EQ(Shown(), Reason::GameError);
        game.Tap("YesButton");
        EXPECT_EQ(application->restarts, 3);
        again.Dispose();
        game.Run(0.5);
    }
    ASSERT_TRUE(LaunchOptions::Current().notice);
    EXPECT_EQ(LaunchOptions::Current().notice->file,
              Format("{0}, {1}", foundation::Localise("TID_NOT_KEPT_HERO_LEVELS"),
                     foundation::Localise("TID_NOT_KEPT_GEAR")));
    services.network->sent.clear();
    // Nothing is refused this time and no actions are waiting, so the panel comes from the carried
    // notice alone, with both losses put into one sentence.
    ErrorDispatcherService last{services.messenger,    ui.service,       application,
                                services.engineEvents, services.network, foundation::QsLogger::Instance()};
    ASSERT_EQ(Shown(), Reason::UIFlow);
    EXPECT_EQ(game.Get<engine::Text>("Window/Content")->GetText(),
              Format(foundation::Localise("TID_NOT_KEPT_TEXT"),
                     Format("{0}, {1}", foundation::Localise("TID_NOT_KEPT_HERO_LEVELS"),
                            foundation::Localise("TID_NOT_KEPT_GEAR"))));
    last.Dispose();
    game.Run(0.5);
}

// What the game sends by itself, as the main loop's sync, undoes nothing that the player did, so a player who tapped
// nothing is told of nothing, and one who did is told only of that.
TEST_F(ErrorDispatcherTest, WhatTheGameSentByItselfIsNotToldAsNotKept) {
    dispatcher.Dispose();
    for (const bool tapped : {false, true}) {
        services.network->sent.clear();
        // The notice is shared by the whole process, so one left by the previous round or another
        // test would spoil the check for none.
        LaunchOptions::Current().notice.reset();
        // These three are sent by the game itself. They go unanswered in both rounds, and only the
        // added gear level-up makes the difference between no notice and one that names the gear.
        services.network->SendGameAction(NetworkActionsNames::MainLoop::Sync, {}, {}, {});
        services.network->SendGameAction(NetworkActionsNames::MainLoop::Start, {}, {}, {});
        services.network->SendGameAction(NetworkActionsNames::SecondaryLoops::SaveSnapshot, {}, {}, {});
        if (tapped) services.network->SendGameAction(NetworkActionsNames::Gear::LevelUp, {}, {}, {});
        ErrorDispatcherService fresh{services.messenger,    ui.service,       application,
                                     services.engineEvents, services.network, foundation::QsLogger::Instance()};
        Report(ServiceStatus::AccountUnknown);
        Report(ServiceStatus::ServerAcceptsAgain);
        if (tapped) {
            ASSERT_TRUE(LaunchOptions::Current().notice);
            EXPECT_EQ(LaunchOptions::Current().notice->file, foundation::Localise("TID_NOT_KEPT_GEAR"));
        } else {
            // The notice is dereferenced only when the expectation fails, since the streamed
            // message is not evaluated otherwise, and a failure means that there is a notice.
            EXPECT_FALSE(LaunchOptions::Current().notice) << LaunchOptions::Current().notice->file;
        }
        fresh.Dispose();
        game.Run(0.5);
    }
}

// Once the game is under way, content that it cannot use is told as it is met, whoever throws it, and its button quits;
// other failures are only logged, and no later message covers it. What is met before waits, since the start-up tells
// what stops it itself.
TEST_F(ErrorDispatcherTest, ContentThatTheGameCannotUseIsToldOnceItIsUnderWayAndQuits) {
    test::LogCapture log;
    LaunchOptions::Current().unusableContent.reset();
    // Content failures are picked up on the application's update, so each look at the panel is
    // preceded by one.
    const auto update = [&] {
        services.engineEvents->ApplicationUpdate.Invoke();
        return Shown();
    };
    // The exception is thrown before WatchContent is called. It shows nothing on the first update
    // and is told on the first one after watching begins, so it was kept in between.
    Guarded([] { throw content::UnusableCellException("hero", "hero_x", "hp", "bad"); });
    EXPECT_EQ(update(), Reason::Undefined);
    dispatcher.WatchContent();
    ASSERT_EQ(update(), Reason::GameError);
    EXPECT_EQ(game.Get<engine::Text>("Window/Content")->GetText(),
              "hero, row hero_x, column hp: bad\n\nReinstall the game, or undo the change to its data.");
    // The launch options keep the bare description, while the panel adds the advice to it.
    EXPECT_EQ(LaunchOptions::Current().unusableContent, "hero, row hero_x, column hp: bad");
    services.messenger->Broadcast(Events::OutOfSync);
    EXPECT_EQ(update(), Reason::GameError);
    game.Tap("YesButton");
    game.Run(0.5);
    // Restarting would load the same content again, so the button leads to quitting and the
    // restart count stays at zero.
    EXPECT_TRUE(engine::Engine::Get().IsQuitting());
    EXPECT_EQ(application->restarts, 0);
}

TEST_F(ErrorDispatcherTest, AFailureOfAnotherKindIsOnlyLogged) {
    test::LogCapture log;
    LaunchOptions::Current().unusableContent.reset();
    // Watching is switched on first, so that the absence of a panel comes from the kind of
    // exception and not from the waiting that precedes it.
    dispatcher.WatchContent();
    Guarded([] { throw InvalidOperationException("no screen"); });
    services.engineEvents->ApplicationUpdate.Invoke();
    EXPECT_EQ(Shown(), Reason::Undefined);
    EXPECT_FALSE(LaunchOptions::Current().unusableContent);
}

// Pausing and returning arrive through the same event with true or false. Only the false one
// requests the time, so the count goes from 0 to 1 over a full pause.
TEST_F(ErrorDispatcherTest, OnlyAReturnAsksForTheServersTime) {
    services.engineEvents->ApplicationPause.Invoke(true);
    EXPECT_EQ(services.network->timeSyncCount, 0);
    services.engineEvents->ApplicationPause.Invoke(false);
    EXPECT_EQ(services.network->timeSyncCount, 1);
}

}  // namespace
}  // namespace kinfolds::app
