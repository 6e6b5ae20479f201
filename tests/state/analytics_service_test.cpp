/*
 * Runs the analytics service frame by frame on a test engine and reads what it delivered back as
 * JSON. An event sent while the network is cut off is held back, stored when the service is
 * disposed of or the game quits, and sent by a service started later. The services of a test share
 * the prefs, while a restart makes the SDK and the service anew. The last test stands apart: it
 * sets up a privacy service from a local HTTP peer, then another from rules in its settings.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analytics/attribution/attribution_analytics_provider.h"
#include "analytics/reporters/game_analytics_reporter.h"
#include "device/notifications/push_notification_service.h"
#include "device/prefs/qs_player_prefs.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "platform/sdk/local_online_services.h"
#include "state/analytics/qs_analytics_service.h"
#include "state/privacy/privacy_service.h"
#include "support/analytics/telemetry_file.h"
#include "support/base/log_capture.h"
#include "support/engine/test_engine.h"
#include "support/network/scripted_network_service.h"
#include "support/platform/http_peer.h"

namespace kinfolds::state {
namespace {

using test::Delivered;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

class AnalyticsService : public testing::Test {
protected:
    AnalyticsService() { Start(); }

    void Start() {
        auto& logger = foundation::QsLogger::Instance();
        sdk = std::make_shared<platform::online::LocalSdk>();
        service = std::make_shared<QsAnalyticsService>(
            prefs, logger, std::make_shared<device::PushNotificationServiceDummy>(logger), sdk);
        service->Init(prefs, std::make_shared<test::ScriptedNetworkService>());
    }

    // Start overwrites the service, so the old one is kept here to be disposed of twice: before
    // its successor starts, so that its unsent events are stored, and again while the successor
    // runs, which must neither repeat an event nor disturb it.
    void Restart() {
        const auto old = service;
        old->Dispose();
        Start();
        game.Step(6);
        old->Dispose();
    }

    void Send(int number) { service->reporter()->SendPlayerAchievement(number); }

    static std::vector<int> Received() {
        std::vector<int> numbers;
        for (Json event : Delivered("player.achievement")) {
            numbers.push_back(event["fields"]["achievementId"]);
        }
        return numbers;
    }

    test::TestEngine game;
    test::LogCapture log;
    std::shared_ptr<device::IQsPlayerPrefs> prefs = std::make_shared<device::QsPlayerPrefs_Memory>("analytics");
    std::shared_ptr<platform::online::LocalSdk> sdk;
    std::shared_ptr<QsAnalyticsService> service;
};

TEST_F(AnalyticsService, HeldBackEventsKeepTheirNamesOrderAndTypesOverARestart) {
    // The same events are sent twice, first held back over a restart and then directly, and each
    // pair must match as text, which also tells 2.0 from 2.
    const auto send = [&] {
        service->reporter()->SendGameplayAdventureLoopRankUp(1, "loop", 2, 3, 4, "5", 6, 7, 8, 9, 5'000'000'000, 10);
        service->reporter()->SendGameplayGameTime("A", "B", 2);
        service->reporter()->SendPlayerMobileIap("store", "ours", "item", "none", "EUR", 0.99f, 1, 2);
    };
    {
        const test::NoNetwork offline;
        send();
        game.Run(11);
        EXPECT_THAT(Delivered(), IsEmpty());
    }
    Restart();
    send();

    for (const char* name : {"gameplay.adventureLoopRankUp", "gameplay.gameTime", "player.mobile.iap"}) {
        std::vector<Json> events = Delivered(name);
        ASSERT_THAT(events, SizeIs(2)) << name;
        EXPECT_EQ(JsonText(events[0]["custom"]), JsonText(events[1]["custom"]));
        EXPECT_EQ(JsonText(events[0]["fields"]), JsonText(events[1]["fields"]));
    }
    EXPECT_EQ(JsonText(Delivered("gameplay.gameTime")[0]["custom"]),
              R"({"previousScreen":"A","screenName":"B","timeSincePreviousScreen":2.0})");
    EXPECT_EQ(Delivered("gameplay.adventureLoopRankUp")[0]["custom"]["loopRankUpCost"], 5'000'000'000);
    // 0.99f widened to a double is not 0.99, so this holds only if the price was written with the
    // digits of the float.
    EXPECT_EQ(Delivered("player.mobile.iap")[0]["fields"]["moneyIAP"], 0.99);
    EXPECT_THAT(log.Errors(), IsEmpty());
}

TEST_F(AnalyticsService, NoEventIsLostOrDoubledByPausesRestartsOrAnExpiredSession) {
    Send(1);
    game.engine.SetPaused(true);
    game.engine.SetPaused(false);
    game.Step(6);
    {
        const test::NoNetwork offline;
        Send(2);
        game.engine.SetPaused(true);
        game.engine.SetPaused(false);
        game.Step();
        Send(3);
        // The pause is not lifted, so the service is disposed of while the game is paused. Both
        // restarts here are offline, so events 2 and 3 must last through two of them, and 4
        // through one.
        game.engine.SetPaused(true);
        Restart();
        Send(4);
        Restart();
    }
    game.Run(11);
    EXPECT_THAT(Received(), ElementsAre(1, 2, 3, 4));

    const std::string expired = service->GetQVRSessionId();
    const std::string trackingId = service->GetQVRTrackingId();
    sdk->ExpireSession();
    // One in each frame, from before the failure is noticed until after the new session is live.
    std::vector<int> expected = Received();
    // The list starts with 1 to 4 and gains 5 to 329, so 329 events must arrive, none missing or
    // doubled.
    for (int number = 5; number < 330; ++number) {
        Send(number);
        expected.push_back(number);
        game.Step();
    }
    EXPECT_NE(service->GetQVRSessionId(), expired);
    Restart();
    // In the frame in which a session comes alive, a new event overtakes those held back.
    EXPECT_THAT(Received(), testing::WhenSorted(expected));
    EXPECT_EQ(service->GetQVRTrackingId(), trackingId);
    // Four services have been started by now, and they must not leave a receiver each.
    EXPECT_THAT(engine::FindObjectsOfType<analytics::AttributionCallbackReceiver>(), SizeIs(1));
}

TEST_F(AnalyticsService, QuittingStoresWhatIsUnsentWithoutAnotherFrame) {
    game.Step(6);
    {
        const test::NoNetwork offline;
        Send(1);
        // No frame follows the event, so quitting itself has to store it. The test goes on with
        // Start, not Restart, so that no call to Dispose does it instead.
        game.engine.Quit();
    }
    Start();
    game.Step(6);
    EXPECT_THAT(Received(), ElementsAre(1));
}

TEST_F(AnalyticsService, GameStartCarriesWhatTheRunBeforeStored) {
    game.Step(6);
    // The first run's game.start has gone out by now, so it shows not_set, and the quality turns
    // up in the second.
    service->SetDeviceQuality(2.5f, "Mid");
    Restart();
    std::vector<Json> starts = Delivered("game.start");
    ASSERT_THAT(starts, SizeIs(2));
    EXPECT_EQ(starts[0]["custom"]["appsflyerId"], "unavailable_id");
    EXPECT_EQ(starts[0]["custom"]["deviceQuality"], "not_set");
    EXPECT_EQ(starts[1]["custom"]["appsflyerId"], prefs->GetString("attributionId"));
    EXPECT_THAT(JsonText(starts[1]["custom"]), testing::HasSubstr(R"("deviceQualityScore":2.5,"payloadNotif")"));
    EXPECT_EQ(starts[1]["custom"]["pushNotif"], false);
    EXPECT_THAT(Delivered("launch", "attribution.jsonl"), SizeIs(1));
}

TEST_F(AnalyticsService, AttributionNeedsBothConsentsAlsoAfterARestart) {
    // No frame passes between the two counts, so the event has to be written within Send itself.
    const auto isSent = [&] {
        const size_t before = Delivered("TutorialComplete", "attribution.jsonl").size();
        service->reporter()->Send(analytics::GameAnalyticsEventID::TutorialComplete, std::nullopt);
        return Delivered("TutorialComplete", "attribution.jsonl").size() > before;
    };
    EXPECT_FALSE(isSent());
    // Both consents are given again between the two partial cases, so each is seen to be withdrawn
    // alone. After Restart nothing tells the new service of them, so it must have them from what
    // was stored.
    for (const auto& [analytics, marketing] : {std::pair{true, true}, {true, false}, {true, true}, {false, true}}) {
        service->UpdateConsent(analytics, marketing);
        EXPECT_EQ(isSent(), analytics && marketing);
        Restart();
        EXPECT_EQ(isSent(), analytics && marketing);
    }
}

TEST(PrivacyServiceTest, SettingsChooseServerRulesAndLinks) {
    using EType = network::Environment::EType;
    test::TestEngine game;
    // The peer returns the target it was asked for as the terms link, so touURL shows the request
    // that the service made. The reply has no age rules, and the adult age is then 0.
    const test::HttpPeer peer([](const httplib::Request& request, httplib::Response& response) {
        response.body = JsonText({{"LegalUrls", {{"TermsOfUseUrl", request.target}}}});
    });
    const auto settings = std::make_shared<PrivacyServiceSettings>();
    settings->customServerUrls[EType::Dev] = peer.Url();
    settings->eulaURL = "ours";
    PrivacyService online({"Dev", EType::Dev, "", 0, ""}, settings);
    online.Initialize();
    ASSERT_TRUE(game.RunUntil([&] { return online.isInitialized(); }));
    EXPECT_EQ(online.touURL(), "/public/get?product=com.velmora.kinfolds&key=privacy");
    EXPECT_EQ(online.eulaURL(), "ours");
    EXPECT_EQ(online.GetAdultAge(), 0);
    EXPECT_TRUE(online.marketingConsent());
    // The offline service below is not told of this refusal, yet must report it, while the
    // untouched analytics consent stays given.
    online.provider()->SetCheckboxStatus(analytics::PrivacyCheckboxType::MarketingTracking, false);

    settings->offlineMode = true;
    // Of the groups from 21 and from 0, 21 is to be the adult age. No frame is run for this
    // service, so Initialize must finish with the rules at once.
    settings->customRulesJson = R"({"Territories": [{"Regulation": "WW"}], "Regulations": [{"Regulation": "WW",
        "AgeGroupRules": [{"AgeFrom": 21}, {"AgeFrom": 0}]}]})";
    PrivacyService offline({}, settings);
    offline.Initialize();
    EXPECT_TRUE(offline.isInitialized());
    EXPECT_EQ(offline.GetAdultAge(), 21);
    EXPECT_FALSE(offline.marketingConsent());
    EXPECT_TRUE(offline.analyticsConsent());
}

}  // namespace
}  // namespace kinfolds::state
