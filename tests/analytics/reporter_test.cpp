#include <gmock/gmock.h>
#include <stdexcept>

#include "analytics/core/analytics_frame_component.h"
#include "analytics/schema/configurations.h"
#include "device/prefs/player_prefs.h"
#include "support/analytics/recording_analytics.h"
#include "support/base/log_capture.h"
#include "support/engine/test_engine.h"

namespace kinfolds::analytics {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

struct ReporterTest : testing::Test {
    const Payload& LastPayload() const { return *analytics.provider->events.back().Payload; }

    test::RecordingAnalytics analytics;
    GameAnalyticsReporter& reporter = *analytics.reporter();
};

TEST(AnalyticsSchemaTest, JoinsTheGameAndStandardEventsWithoutMixingUpEqualNumbers) {
    const GameAnalyticsConfiguration configuration;
    const auto& telemetry = *configuration.GetEventsByProviderById(AnalyticsProviderID::Qvr);
    EXPECT_EQ(telemetry.size(), 70u);
    EXPECT_EQ(telemetry.nth(31)->second, "game.shopRefreshed");
    EXPECT_EQ(telemetry.at(AnalyticsEventID::GameStart), "game.start");
    EXPECT_EQ(telemetry.at(VmbAnalyticsEventID::EconomyVirtualTransaction), "economy.virtualTransaction");
    EXPECT_FALSE(telemetry.contains(VmbAnalyticsEventID::EconomySource));
    EXPECT_EQ(configuration.GetEventsByProviderById(AnalyticsProviderID::Attribution)->size(), 1u);
    EXPECT_EQ(configuration.GetEventsByProviderById(AnalyticsProviderID::PlatformAnalytics), nullptr);
}

TEST(AnalyticsSchemaTest, JoinsOnlyTheSelectedStandardEvents) {
    const StandardAnalyticsConfiguration standard;
    const AnalyticsConfiguration::IdSet gameStart = {AnalyticsEventID::GameStart};
    AnalyticsConfiguration with, except;
    standard.JoinToConfigurationWithEvents(with, gameStart);
    standard.JoinToConfigurationExceptEvents(except, gameStart);
    EXPECT_EQ(with.GetEventsByProviderById(AnalyticsProviderID::Qvr)->size(), 1u);
    EXPECT_EQ(except.GetEventsByProviderById(AnalyticsProviderID::Qvr)->size(), 37u);
    EXPECT_FALSE(GameAnalyticsConfiguration({VmbAnalyticsAttributeID::ScreenName})
                     .GetAttributeConfiguration(VmbAnalyticsAttributeID::ScreenName)
                     ->IsEnabled);
}

TEST_F(ReporterTest, ReadsAnAttributeByIdOnlyInItsOwnFamilyAndRange) {
    auto& store = *analytics.attributes;
    store.SetMoneyIAP(1.5f);
    store.SetVirtualBalance(int64_t{1} << 40);
    store.SetAnalyticsOptIn(true);
    store.SetKinfoldId("k");
    EXPECT_EQ(store.GetAttributeValue(QvrAnalyticsAttributeID::MoneyIAP), AttributeValue(1.5f));
    EXPECT_EQ(store.GetAttributeValue(VmbAnalyticsAttributeID::VirtualBalance), AttributeValue(int64_t{1} << 40));
    EXPECT_EQ(store.GetAttributeValue(QvrAnalyticsAttributeID::AnalyticsOptIn), AttributeValue(true));
    EXPECT_EQ(store.GetAttributeValue(GameAnalyticsAttributeID::KinfoldId), AttributeValue(std::string("k")));
    EXPECT_EQ(store.GetAttributeValue(GameAnalyticsAttributeID::AvgFps), AttributeValue(0));

    // Equal numbers in other families, values past either end, and no id at all read as nothing.
    for (const AnalyticsId id :
         {AnalyticsId(), AnalyticsId(FamilyOf(GameAnalyticsAttributeID{}), 158),
          AnalyticsId(FamilyOf(GameAnalyticsAttributeID{}), -1), AnalyticsId(FamilyOf(QvrAnalyticsAttributeID{}), 59),
          AnalyticsId(FamilyOf(VmbAnalyticsAttributeID{}), 76), AnalyticsId(FamilyOf(AnalyticsEventID{}), 32)}) {
        EXPECT_TRUE(std::holds_alternative<std::monostate>(store.GetAttributeValue(id)));
    }

    OptionalPayload payload = Payload();
    store.PushNbCurrencyUsed(payload);
    store.PushAutoSpell(payload);
    EXPECT_EQ(ValueToString(*payload->Find("NbCurrencyUsed")), "0");
    EXPECT_EQ(*payload->Find("autoSpell"), AttributeValue(false));
}

TEST(AnalyticsSchemaTest, JoinsTheStandardSchemaBySharingItsRecords) {
    const StandardAnalyticsConfiguration standard;
    EXPECT_EQ(standard.GetEventsByProviderById(AnalyticsProviderID::Qvr)->size(), 38u);
    EXPECT_TRUE(standard.GetEventsByProviderById(AnalyticsProviderID::Attribution)->empty());
    EXPECT_EQ(standard.GetEventsByProviderById(AnalyticsProviderID::PlatformAnalytics), nullptr);
    EXPECT_NE(standard.GetAttributeConfiguration(QvrAnalyticsAttributeID::VirtualCurrencyIAP), nullptr);
    EXPECT_NE(standard.GetAttributeConfiguration(VmbAnalyticsAttributeID::VirtualType), nullptr);

    // No list adds no events and no tables; an empty one gives both standard providers a table.
    AnalyticsConfiguration none, empty, exceptNone, exceptEmpty;
    standard.JoinToConfigurationWithEvents(none, std::nullopt);
    standard.JoinToConfigurationWithEvents(empty, AnalyticsConfiguration::IdSet{});
    standard.JoinToConfigurationExceptEvents(exceptNone, std::nullopt);
    standard.JoinToConfigurationExceptEvents(exceptEmpty, AnalyticsConfiguration::IdSet{});
    EXPECT_EQ(none.GetEventsByProviderById(AnalyticsProviderID::Qvr), nullptr);
    EXPECT_EQ(none.GetAttributeConfiguration(VmbAnalyticsAttributeID::VirtualType),
              standard.GetAttributeConfiguration(VmbAnalyticsAttributeID::VirtualType));
    EXPECT_TRUE(empty.GetEventsByProviderById(AnalyticsProviderID::Qvr)->empty());
    EXPECT_TRUE(empty.GetEventsByProviderById(AnalyticsProviderID::Attribution)->empty());
    EXPECT_EQ(exceptNone.GetEventsByProviderById(AnalyticsProviderID::Qvr)->size(), 38u);
    EXPECT_EQ(exceptEmpty.GetEventsByProviderById(AnalyticsProviderID::Qvr)->size(), 38u);

    AnalyticsConfiguration target;
    target.AddEventsByProviderById(AnalyticsProviderID::Qvr, {{AnalyticsEventID::GameStart, "mine"}});
    standard.JoinToConfiguration(target, true);
    EXPECT_EQ(target.GetEventsByProviderById(AnalyticsProviderID::Qvr)->at(AnalyticsEventID::GameStart), "game.start");
    standard.GetAttributeConfiguration(VmbAnalyticsAttributeID::ScreenName)->IsEnabled = false;
    EXPECT_FALSE(target.GetAttributeConfiguration(VmbAnalyticsAttributeID::ScreenName)->IsEnabled);
    StandardAnalyticsConfiguration().JoinToConfiguration(target, false);
    EXPECT_TRUE(target.GetAttributeConfiguration(VmbAnalyticsAttributeID::ScreenName)->IsEnabled);
}

TEST_F(ReporterTest, PushesAttributesInTheBackendsOrder) {
    reporter.SendGameplayAdventureLoopRankUp(1, "docks", 2, 3, 4, "5", 6, 7, 8, 9, 10, 11);
    reporter.SendGameLoadingTime("boot", 1.5f, "High", 2, 3);
    reporter.SendCustomGameplayMissionCompleted("m", "daily", "Day1", "4");
    reporter.SendGameConsentPopup(false, true);
    EXPECT_THAT(analytics.Sent(GameAnalyticsEventID::AdventureLoopRankUp),
                ElementsAre(HasSubstr("loopTimer:7, loopMaxHeroSlots:9, loopMinHeroSlots:8, loopRankUpCost:10")));
    EXPECT_THAT(analytics.Sent(GameAnalyticsEventID::GameLoadingTime),
                ElementsAre(HasSubstr("{loadingTimeAction:boot, buildVersion:1.2.3, hardwareType:bench, "
                                      "osVersion:testOS, loadingTimeSpan:1.5,")));
    EXPECT_THAT(analytics.Sent(VmbAnalyticsEventID::GameplayMissionCompleted),
                ElementsAre("{missionDayTab:Day1, playerLevel:4, missionName:m, missionType:daily}"));
    EXPECT_THAT(analytics.Sent(AnalyticsEventID::ConsentPopup),
                ElementsAre("{age:1, analyticsOptIn:False, marketingOptIn:True}"));

    reporter.SendGameplayAdventureLoopStarted("docks", 1, 2, 3, 4, "", {{{"a", 1, 10, 100}, {"b", 2, 20, 200}}}, "5",
                                              6);
    EXPECT_THAT(analytics.Sent(GameAnalyticsEventID::AdventureLoopStarted),
                ElementsAre(HasSubstr("heroSku2:b, heroSku3:, heroSku4:, heroSku5:, heroRank1:1, heroRank2:2,")));
}

TEST_F(ReporterTest, GameSendsKeepTheirIrregularOrders) {
    reporter.SendKinfoldJoined("k", "K", 1, 2, 3, 4, "h", "hs", 5, 6, 7, 8, "a;b", 9, 10, 11, 12, "invite");
    EXPECT_THAT(analytics.Sent(GameAnalyticsEventID::GameplayKinfoldJoined),
                ElementsAre(HasSubstr("nbKinfoldJoined:10, kinfoldHeroSkus:a;b, heroCount:11,")));
    reporter.SendMainLoopHeroChanged("k", "K", "old", "os", 1, 2, 3, "new", "ns", 4, 5, 6, "7", 8, 9);
    EXPECT_THAT(analytics.Sent(GameAnalyticsEventID::GameplayMainLoopHeroChanged),
                ElementsAre("{kinfoldId:k, kinfoldName:K, heroInstanceId:new, heroSku:ns, heroLevel:4, heroRank:5, "
                            "heroPower:6, oldHeroInstanceId:old, oldHeroSku:os, oldHeroLevel:1, oldHeroRank:2, "
                            "oldHeroPower:3, playerLevel:7, playerRegion:8, playerWaveCount:9}"));

    // The standard purchase carries the game's attributes first; its game twin mixes them in its own order.
    reporter.SendPlayerMobileIapSecondaryStore("gem", 1, "none", "hc", 50, 0, "shop", 1, "t", "pack", "store", 2, 3, 4,
                                               5, 6, "7", 8, 9);
    reporter.SendTempPlayerMobileIapSecondaryStore("gem", 1, "none", "hc", 50, 0, "shop", 1, "t", "pack", "store", 2, 3,
                                                   4, 5, 6, "7", 8, 9);
    EXPECT_THAT(analytics.Sent(AnalyticsEventID::VerifiedIAPSecondaryStore),
                ElementsAre(HasSubstr("playerLevel:7, sessionCount:8, storeLevel:9, itemId:gem, itemQuantity:1,")));
    EXPECT_THAT(analytics.Sent(GameAnalyticsEventID::TempPlayerMobileIapSecondaryStore),
                ElementsAre(HasSubstr("playerLevel:7, itemId:gem,")));
    EXPECT_THAT(analytics.Sent(GameAnalyticsEventID::TempPlayerMobileIapSecondaryStore),
                ElementsAre(HasSubstr("totalPurchases:6, sessionCount:8, storeLevel:9}")));

    const size_t sent = analytics.provider->events.size();
    reporter.SendGameAdStart(true, RewardType_Category::Revive, "x", "p", AdType_Purpose::Rewarded,
                             AdType_Format::Video);
    EXPECT_EQ(analytics.provider->events.size(), sent);
    reporter.SendGameCinematicSkipped();
    EXPECT_THAT(analytics.Sent(GameAnalyticsEventID::GameCinematicSkipped), ElementsAre("{}"));
}

TEST_F(ReporterTest, KeepsEachValuesType) {
    reporter.SendTempPlayerProgressionPlayerLevel("2", 90, 3600);
    EXPECT_EQ(*LastPayload().Find("timeFromPreviousPlayerLevel"), AttributeValue(90.0f));
    reporter.SendCustomEconomyVirtualTransaction(int64_t{1} << 40, VirtualSign::earned, 0, "sc", "", "", 7, 0, "", "",
                                                 "", 0, "", "-1");
    EXPECT_EQ(*LastPayload().Find("virtualAmount"), AttributeValue(int64_t{1} << 40));
    EXPECT_EQ(*LastPayload().Find("playerProgression"), AttributeValue(7));
    EXPECT_EQ(*LastPayload().Find("virtualSign"), AttributeValue(std::string("earned")));
}

TEST_F(ReporterTest, SendsOnlyWhatAProviderIsConfiguredFor) {
    reporter.SendTutorialComplete();
    reporter.IsEnabled = false;
    reporter.SendGameFirstGameLogin("id");
    EXPECT_THAT(analytics.provider->events, IsEmpty());
    EXPECT_EQ(analytics.attributes->InGameId(), "");

    test::RecordingAnalytics attribution(AnalyticsProviderID::Attribution);
    attribution.reporter()->SendPlayerAchievement(1);
    attribution.reporter()->SendTutorialComplete();
    EXPECT_EQ(attribution.provider->events.size(), 1u);
    EXPECT_THAT(attribution.Sent(GameAnalyticsEventID::TutorialComplete), ElementsAre("{}"));
}

TEST_F(ReporterTest, SignalsAndDisabledAttributesAreStoredButNotSent) {
    analytics.configuration->DisableAttributes({VmbAnalyticsAttributeID::ScreenName});
    reporter.SendGameplayGameTime("A", "B", 2);
    EXPECT_EQ(LastPayload().Find("screenName"), nullptr);
    EXPECT_EQ(analytics.attributes->ScreenName(), "B");

    analytics.configuration->AddSignals({GameAnalyticsEventID::GameplayGameTime});
    reporter.SendGameplayGameTime("C", "D", 2);
    EXPECT_EQ(analytics.provider->events.back().Type, EventType::Signal);
    EXPECT_TRUE(LastPayload().empty());
    EXPECT_EQ(analytics.attributes->PreviousScreen(), "C");
}

TEST_F(ReporterTest, CountsEachLoadedAdvertOnce) {
    StandardAnalyticsReporter& standard = reporter;
    for (const bool isLoaded : {true, false, true}) {
        standard.SendGameAdStart(true, RewardType_Category::Revive, "x", std::nullopt, AdType_Purpose::Rewarded,
                                 AdType_Format::Video, "home", std::nullopt);
        reporter.SendGameAdStop(isLoaded, "p", AdType_Purpose::Rewarded, AdType_Format::Video, 30, false);
    }
    EXPECT_EQ(analytics.persistedPrefs->GetInt("NbAdsLtd"), 2);
    EXPECT_EQ(analytics.persistedPrefs->GetInt("NbAdsSession"), 1);
    EXPECT_EQ(analytics.Sent(AnalyticsEventID::AdStart).back(),
              "{nbAdsLtd:2, nbAdsSession:1, adIsAvailable:True, rewardType:Revive_x, adType:Rewarded_Video, "
              "adPlacement:home}");
}

TEST_F(ReporterTest, StandardSendsComputeTheirValues) {
    StandardAnalyticsReporter& standard = reporter;
    standard.SendGameConsentPopup(-1, BoolType::None, BoolType::True, std::nullopt);
    EXPECT_THAT(analytics.Sent(AnalyticsEventID::ConsentPopup),
                ElementsAre("{analyticsOptIn:False, marketingOptIn:True}"));

    for (const int32_t screenTime : {420, 120}) {
        standard.SendCustomGameHeartbeat("home", screenTime, 80, 60, 40, 512, std::nullopt);
    }
    EXPECT_THAT(analytics.Sent(VmbAnalyticsEventID::GameHeartbeat),
                ElementsAre(HasSubstr("screenTime:300,"), HasSubstr("screenTime:120,")));

    standard.SendCustomGamePopup("offer", "shop", false, true, true, std::nullopt);
    EXPECT_THAT(
        analytics.Sent(VmbAnalyticsEventID::GamePopup),
        ElementsAre("{playerEngaged:True, popupAction:close, popupName:offer, popupType:shop, popupOpen:manual}"));

    standard.SendPlayerMobileMarketing(false, std::nullopt);
    EXPECT_THAT(analytics.Sent(AnalyticsEventID::Marketing), ElementsAre("{marketingId:NotAllowed}"));

    test::LogCapture log;
    standard.SendCustomEconomyVirtualTransaction(-5, VirtualSign::spent, 0, "sc", "", "", 1, 0, "", "", "", 0, "",
                                                 std::nullopt);
    EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("'virtualAmount' attribute must be a non-negative value")));
    EXPECT_EQ(*LastPayload().Find("virtualAmount"), AttributeValue(int64_t{-5}));
}

TEST_F(ReporterTest, TheStoreForwardsTheLatestValueOnceItIsSetUp) {
    analytics.attributes->SetAvgFps(30);
    analytics.attributes->SetAvgFps(60);
    EXPECT_TRUE(analytics.provider->attributes.empty());
    analytics.attributes->Setup(analytics.manager);
    EXPECT_EQ(*analytics.provider->attributes.Find("avgFps"), AttributeValue(60));

    test::LogCapture log;
    EXPECT_EQ(analytics.attributes->GetAttributeString(static_cast<GameAnalyticsAttributeID>(158)), "UNDEFINED");
    EXPECT_TRUE(log.Has("No attribute defined for"));
}

TEST_F(ReporterTest, TheManagerConfiguresOnceAndTracksNoInstallBefore) {
    test::LogCapture log;
    const auto manager = std::make_shared<AnalyticsManager>(AnalyticsManager::Providers{analytics.provider});
    manager->TrackInstall();
    EXPECT_EQ(manager->GetUserID(), "");
    manager->Configure("id", analytics.attributes);
    manager->Configure("id", analytics.attributes);
    EXPECT_EQ(analytics.provider->installs, 0);
    EXPECT_EQ(analytics.provider->timesConfigured, 1);
    EXPECT_EQ(manager->GetUserID(), "recorder");
    EXPECT_EQ(log.Errors().size(), 2u);
}

TEST_F(ReporterTest, AProviderThatFailsStopsTheWalkAndTheCallerHearsOfIt) {
    struct Failing : test::RecordingProvider {
        void SendEvent(const AnalyticsEvent&) override { throw std::runtime_error("refused"); }
    };
    const auto first = std::make_shared<test::RecordingProvider>();
    const auto last = std::make_shared<test::RecordingProvider>();
    AnalyticsManager manager({first, std::make_shared<Failing>(), last});
    manager.Configure("id", analytics.attributes);
    manager.TrackInstall();
    manager.TrackInstall();
    EXPECT_EQ(last->installs, 2);

    EXPECT_THROW(manager.SendEvent(AnalyticsEvent(AnalyticsEventID::GameStart, EventType::Event)), std::runtime_error);
    EXPECT_EQ(first->events.size(), 1u);
    EXPECT_THAT(last->events, IsEmpty());
}

TEST(FrameComponent, GivesFramesAndStoresAtPauseAndQuit) {
    struct Caching : test::RecordingProvider, ICacheSupportV2 {
        void Update() override { ++frames; }
        void StoreUnsentEvents() override { ++stores; }
        void StoreUnsentEventsEndOfGame() override { ++endOfGameStores; }
        void StoreUnsentEventsOnPause() override { ADD_FAILURE(); }
        int frames = 0, stores = 0, endOfGameStores = 0;
    };
    test::TestEngine game;
    const test::RecordingAnalytics analytics;
    const auto start = [&](const std::shared_ptr<Caching>& provider) {
        const auto manager = std::make_shared<QsAnalyticsManager>(AnalyticsManager::Providers{provider},
                                                                  std::vector{AnalyticsProviderID::Qvr});
        manager->Configure("id", analytics.attributes);
        manager->Configure("id", analytics.attributes);
        return manager;
    };
    const auto provider = std::make_shared<Caching>();
    const auto manager = start(provider);
    EXPECT_EQ(engine::FindObjectsOfType<AnalyticsFrameComponent>().size(), 1u);
    game.Step(3);
    EXPECT_EQ(provider->frames, 3);
    game.engine.SetPaused(true);
    game.engine.SetPaused(false);
    EXPECT_EQ(provider->stores, 1);

    // As at a restart: the old manager leaves and the next one takes the same component.
    manager->LeaveFrameLoop();
    const auto next = std::make_shared<Caching>();
    const auto nextManager = start(next);
    game.Step(2);
    EXPECT_EQ(provider->frames, 3);
    EXPECT_EQ(next->frames, 2);
    EXPECT_EQ(engine::FindObjectsOfType<AnalyticsFrameComponent>().size(), 1u);

    // Quitting has no later frame, so it stores at once.
    game.engine.Quit();
    EXPECT_EQ(next->stores, 0);
    EXPECT_EQ(next->endOfGameStores, 1);
    EXPECT_EQ(provider->endOfGameStores, 0);
}

}  // namespace
}  // namespace kinfolds::analytics
