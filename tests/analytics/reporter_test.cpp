/*
 * Tests the way of an analytics event from the reporter's typed calls through the configuration
 * and the attribute store to the providers. The fixture records what a provider receives, so the
 * tests compare names, order and value types as they would be sent. Further tests build managers
 * of their own to check configuration, failing providers and the component that passes on frames,
 * pauses and quitting.
 */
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
    // Needs at least one recorded event, as it reads the last of the list.
    const Payload& LastPayload() const { return *analytics.provider->events.back().Payload; }

    test::RecordingAnalytics analytics;
    // Must stay below analytics, from which it is initialised.
    GameAnalyticsReporter& reporter = *analytics.reporter();
};

// Ids of the two enums can share a number, so the key must also tell the enums apart. The size and
// the entry at position 31 pin the table: an event added or moved shows up here.
TEST(AnalyticsSchemaTest, JoinsTheGameAndStandardEventsWithoutMixingUpEqualNumbers) {
    const GameAnalyticsConfiguration configuration;
    const auto& telemetry = *configuration.GetEventsByProviderById(AnalyticsProviderID::Qvr);
    EXPECT_EQ(telemetry.size(), 70u);
    EXPECT_EQ(telemetry.nth(31)->second, "game.shopRefreshed");
    EXPECT_EQ(telemetry.at(AnalyticsEventID::GameStart), "game.start");
    EXPECT_EQ(telemetry.at(VmbAnalyticsEventID::EconomyVirtualTransaction), "economy.virtualTransaction");
    EXPECT_FALSE(telemetry.contains(VmbAnalyticsEventID::EconomySource));
    EXPECT_EQ(configuration.GetEventsByProviderById(AnalyticsProviderID::Attribution)->size(), 1u);
    // A provider without events gives null, not an empty table, so callers have to test for it.
    EXPECT_EQ(configuration.GetEventsByProviderById(AnalyticsProviderID::PlatformAnalytics), nullptr);
}

TEST(AnalyticsSchemaTest, JoinsOnlyTheSelectedStandardEvents) {
    const StandardAnalyticsConfiguration standard;
    const AnalyticsConfiguration::IdSet gameStart = {AnalyticsEventID::GameStart};
    AnalyticsConfiguration with, except;
    standard.JoinToConfigurationWithEvents(with, gameStart);
    standard.JoinToConfigurationExceptEvents(except, gameStart);
    // The two selections divide the same set: 1 event with GameStart and 37 without it make 38.
    EXPECT_EQ(with.GetEventsByProviderById(AnalyticsProviderID::Qvr)->size(), 1u);
    EXPECT_EQ(except.GetEventsByProviderById(AnalyticsProviderID::Qvr)->size(), 37u);
    // The attribute named in the constructor keeps its configuration and is only switched off.
    EXPECT_FALSE(GameAnalyticsConfiguration({VmbAnalyticsAttributeID::ScreenName})
                     .GetAttributeConfiguration(VmbAnalyticsAttributeID::ScreenName)
                     ->IsEnabled);
}

TEST_F(ReporterTest, PushesAttributesInTheBackendsOrder) {
    // Distinct numbers show where an argument lands. The call passes the least slots, 8, before
    // the most, 9, but the payload has them the other way round.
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
    // The age is not an argument of the call; the payload adds it.
    EXPECT_THAT(analytics.Sent(AnalyticsEventID::ConsentPopup),
                ElementsAre("{age:1, analyticsOptIn:False, marketingOptIn:True}"));

    // Two heroes are given, but the payload always has numbered places: the skus from heroSku3 to
    // heroSku5 are sent empty instead of being left out.
    reporter.SendGameplayAdventureLoopStarted("docks", 1, 2, 3, 4, "", {{{"a", 1, 10, 100}, {"b", 2, 20, 200}}}, "5",
                                              6);
    EXPECT_THAT(analytics.Sent(GameAnalyticsEventID::AdventureLoopStarted),
                ElementsAre(HasSubstr("heroSku2:b, heroSku3:, heroSku4:, heroSku5:, heroRank1:1, heroRank2:2,")));
}

TEST_F(ReporterTest, KeepsEachValuesType) {
    reporter.SendTempPlayerProgressionPlayerLevel("2", 90, 3600);
    // The call passes a whole number, but the value must arrive as a float; an int of 90 would not
    // compare equal.
    EXPECT_EQ(*LastPayload().Find("timeFromPreviousPlayerLevel"), AttributeValue(90.0f));
    // 2 to the power of 40 does not fit into 32 bits, so a narrower type on the way would change
    // the amount.
    reporter.SendCustomEconomyVirtualTransaction(int64_t{1} << 40, VirtualSign::earned, 0, "sc", "", "", 7, 0, "", "",
                                                 "", 0, "", "-1");
    EXPECT_EQ(*LastPayload().Find("virtualAmount"), AttributeValue(int64_t{1} << 40));
    EXPECT_EQ(*LastPayload().Find("playerProgression"), AttributeValue(7));
    // An enum is sent by its name, not by its number.
    EXPECT_EQ(*LastPayload().Find("virtualSign"), AttributeValue(std::string("earned")));
}

TEST_F(ReporterTest, SendsOnlyWhatAProviderIsConfiguredFor) {
    // The fixture's provider has no entry for this event, so it is dropped without an error.
    reporter.SendTutorialComplete();
    reporter.IsEnabled = false;
    reporter.SendGameFirstGameLogin("id");
    EXPECT_THAT(analytics.provider->events, IsEmpty());
    // A disabled reporter does not even store the attributes of the call.
    EXPECT_EQ(analytics.attributes->InGameId(), "");

    test::RecordingAnalytics attribution(AnalyticsProviderID::Attribution);
    attribution.reporter()->SendPlayerAchievement(1);
    // Of the two calls only this one is in the attribution table, which holds a single event. It
    // goes out with an empty payload.
    attribution.reporter()->SendTutorialComplete();
    EXPECT_EQ(attribution.provider->events.size(), 1u);
    EXPECT_THAT(attribution.Sent(GameAnalyticsEventID::TutorialComplete), ElementsAre("{}"));
}

TEST_F(ReporterTest, SignalsAndDisabledAttributesAreStoredButNotSent) {
    analytics.configuration->DisableAttributes({VmbAnalyticsAttributeID::ScreenName});
    reporter.SendGameplayGameTime("A", "B", 2);
    // A disabled attribute is missing from the payload, but the store still takes the new value.
    EXPECT_EQ(LastPayload().Find("screenName"), nullptr);
    EXPECT_EQ(analytics.attributes->ScreenName(), "B");

    analytics.configuration->AddSignals({GameAnalyticsEventID::GameplayGameTime});
    reporter.SendGameplayGameTime("C", "D", 2);
    EXPECT_EQ(analytics.provider->events.back().Type, EventType::Signal);
    // A signal carries no attributes, yet "C" from the same call reaches the store.
    EXPECT_TRUE(LastPayload().empty());
    EXPECT_EQ(analytics.attributes->PreviousScreen(), "C");
}

TEST_F(ReporterTest, CountsEachLoadedAdvertOnce) {
    // Starts go through the base class and stops through the game's reporter, and both have to
    // work on the same counters.
    StandardAnalyticsReporter& standard = reporter;
    for (const bool isLoaded : {true, false, true}) {
        standard.SendGameAdStart(true, RewardType_Category::Revive, "x", std::nullopt, AdType_Purpose::Rewarded,
                                 AdType_Format::Video, "home", std::nullopt);
        reporter.SendGameAdStop(isLoaded, "p", AdType_Purpose::Rewarded, AdType_Format::Video, 30, false);
    }
    // Three adverts start and the second fails to load. The lifetime count ends at 2, and the last
    // start already carries that number, so the stop that follows it changes neither counter.
    EXPECT_EQ(analytics.persistedPrefs->GetInt("NbAdsLtd"), 2);
    EXPECT_EQ(analytics.persistedPrefs->GetInt("NbAdsSession"), 1);
    EXPECT_EQ(analytics.Sent(AnalyticsEventID::AdStart).back(),
              "{nbAdsLtd:2, nbAdsSession:1, adIsAvailable:True, rewardType:Revive_x, adType:Rewarded_Video, "
              "adPlacement:home}");
}

TEST_F(ReporterTest, TheStoreForwardsTheLatestValueOnceItIsSetUp) {
    analytics.attributes->SetAvgFps(30);
    analytics.attributes->SetAvgFps(60);
    // Before Setup the store has no manager to forward to, so values only collect.
    EXPECT_TRUE(analytics.provider->attributes.empty());
    analytics.attributes->Setup(analytics.manager);
    // Only the last value, 60, counts; the earlier 30 is overwritten.
    EXPECT_EQ(*analytics.provider->attributes.Find("avgFps"), AttributeValue(60));

    test::LogCapture log;
    // An id outside the table gives a placeholder and a log entry, not an exception.
    EXPECT_EQ(analytics.attributes->GetAttributeString(static_cast<GameAnalyticsAttributeID>(158)), "UNDEFINED");
    EXPECT_TRUE(log.Has("No attribute defined for"));
}

TEST_F(ReporterTest, TheManagerConfiguresOnceAndTracksNoInstallBefore) {
    test::LogCapture log;
    const auto manager = std::make_shared<AnalyticsManager>(AnalyticsManager::Providers{analytics.provider});
    // Too early: the install is neither sent nor made up for when Configure runs later.
    manager->TrackInstall();
    EXPECT_EQ(manager->GetUserID(), "");
    manager->Configure("id", analytics.attributes);
    manager->Configure("id", analytics.attributes);
    EXPECT_EQ(analytics.provider->installs, 0);
    EXPECT_EQ(analytics.provider->timesConfigured, 1);
    // The user id comes from the provider, not from the "id" passed to Configure.
    EXPECT_EQ(manager->GetUserID(), "recorder");
    EXPECT_EQ(log.Errors().size(), 2u);
}

// Providers are called in the order of the list. An event reaches the first one, the second
// throws, and the last is never asked; the exception goes on to the caller.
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
    // Only SendEvent fails here, so installs pass through to the last provider. Two calls give 2:
    // the manager does not filter repeats.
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
        // Neither pausing nor quitting may take this path, so any call fails the test.
        void StoreUnsentEventsOnPause() override { ADD_FAILURE(); }
        int frames = 0, stores = 0, endOfGameStores = 0;
    };
    test::TestEngine game;
    const test::RecordingAnalytics analytics;
    const auto start = [&](const std::shared_ptr<Caching>& provider) {
        const auto manager = std::make_shared<QsAnalyticsManager>(AnalyticsManager::Providers{provider},
                                                                  std::vector{AnalyticsProviderID::Qvr});
        manager->Configure("id", analytics.attributes);
        // The second call must not add a second frame component, which the count below checks.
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
    // Pausing and resuming store once between them, not once each.
    EXPECT_EQ(provider->stores, 1);

    // As at a restart: the old manager leaves and the next one takes the same component.
    manager->LeaveFrameLoop();
    const auto next = std::make_shared<Caching>();
    const auto nextManager = start(next);
    game.Step(2);
    // The manager that left gets no more frames and stays at 3, while its successor counts its own
    // 2.
    EXPECT_EQ(provider->frames, 3);
    EXPECT_EQ(next->frames, 2);
    EXPECT_EQ(engine::FindObjectsOfType<AnalyticsFrameComponent>().size(), 1u);

    // Quitting has no later frame, so it stores at once.
    game.engine.Quit();
    // Quitting uses only the end-of-game store of the manager now in the loop, not the ordinary
    // one and not that of the manager that left.
    EXPECT_EQ(next->stores, 0);
    EXPECT_EQ(next->endOfGameStores, 1);
    EXPECT_EQ(provider->endOfGameStores, 0);
}

}  // namespace
}  // namespace kinfolds::analytics
