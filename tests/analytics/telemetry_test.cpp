/*
 * Follows analytics events from their JSON text form to the records that a local SDK double
 * delivers, and checks the storage helpers beside that path. The fixture wires the SDK, provider,
 * manager and reporter together, starts tracking and steps the engine, so its tests send through
 * the reporter and read the outcome with Delivered(). Sessions, retries and play time depend on
 * simulated time, which the tests advance themselves. Cache files and preferences have to be
 * written before tracking starts to affect that start. The last tests cover the size-limited line
 * file, the installation id and the attribution callbacks without the fixture.
 */
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analytics/attribution/attribution_analytics_provider.h"
#include "analytics/core/analytics_event_serializer.h"
#include "analytics/core/analytics_manager.h"
#include "analytics/telemetry/qvr_analytics_provider.h"
#include "analytics/telemetry/qvr_analytics_reporter.h"
#include "analytics/telemetry/telemetry_payloads.h"
#include "engine/assets/player_prefs.h"
#include "platform/sdk/json_lines_file.h"
#include "platform/sdk/local_online_services.h"
#include "support/analytics/telemetry_file.h"
#include "support/base/log_capture.h"
#include "support/engine/test_engine.h"

namespace kinfolds::analytics {
namespace {

using test::Delivered;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;
using Serializer = AnalyticsEventSerializer;

struct Broker : IAnalyticsGameDataBroker {
    std::string GetBuildVersion() const override { return "1.2.3"; }
    std::string GetAppVersion() const override { return "Test"; }
    std::optional<std::string> GetInstallVersion() const override { return std::nullopt; }
    std::string GetGameSpecificPlayerId() const override { return "player"; }
    bool IsDebugMode() const override { return false; }
};

// Fields keep the order of the list, which matters where a test compares the serialised text: b,
// a, c is written as b, a, c and not sorted.
AnalyticsEvent EventWith(AnalyticsId id, std::initializer_list<Payload::Entry> entries) {
    AnalyticsEvent event(id, EventType::Event);
    for (const auto& [name, value] : entries) {
        event.Payload->Set(name, value);
    }
    return event;
}

// The payload is a JSON text inside the JSON event, hence the escaped quotes. Reading it back
// cannot recover the original widths: the int 3 returns as int64_t and the float 0.1f as the
// double 0.1, so the expected payload is built from the wide types.
TEST(EventSerializer, WritesThePayloadAsTextAndReadsItBackWidened) {
    SteppedClock clock(1, DateTime(1970, 1, 2, 0, 0, 0));
    // The extra 0.9 seconds shows that the raise time is cut to whole seconds: one day after the
    // epoch is 86400, where rounding would give 86401.
    clock.Advance(0.9);
    const AnalyticsEvent event = EventWith(AnalyticsEventID::AdStop, {{"b", 3}, {"a", 0.1f}, {"c", true}});

    const std::string text = *Serializer::Serialize(event);
    EXPECT_THAT(text, testing::EndsWith(R"(|AdStop","Type":0,"Payload":"{\"b\":3,\"a\":0.1,\"c\":true}",)"
                                        R"("RaiseTimeUtc":86400})"));
    const AnalyticsEvent read = *Serializer::Deserialize(text);
    EXPECT_EQ(read.ID, event.ID);
    EXPECT_EQ(read.RaiseTimeUtc, DateTime(1970, 1, 2));
    EXPECT_EQ(read.Payload, EventWith(event.ID, {{"b", int64_t{3}}, {"a", 0.1}, {"c", true}}).Payload);
}

// A list is as good as its usable elements. Writing leaves out default events together with their
// commas, so four inputs with two empty ones give exactly two elements.
TEST(EventSerializer, ListsSkipWhatCannotBeWrittenOrRead) {
    const AnalyticsEvent good(GameAnalyticsEventID::GameCp, EventType::Signal);
    const std::string one = *Serializer::Serialize(good);
    EXPECT_EQ(Serializer::SerializeList({good, {}, good, {}}), "[" + one + "," + one + "]");

    // Each pair damages one event in a different way: no ID, an ID whose name is unknown, no raise
    // time, a payload that is an object instead of text, and a payload text that holds an array.
    for (const auto& [from, to] : {std::pair{"\"ID\"", "\"Other\""},
                                   {"|GameCp", "|Nothing"},
                                   {"RaiseTimeUtc", "Other"},
                                   {"\"{}\"", "{}"},
                                   {"\"{}\"", "\"[1]\""}}) {
        // The list holds the damaged event, a bare number and an intact event, so a result of one
        // element means that both bad neighbours were skipped and reading went on after them.
        const auto read = Serializer::DeserializeList("[" + ReplaceAll(one, from, to) + ",7," + one + "]");
        ASSERT_THAT(*read, SizeIs(1)) << to;
        EXPECT_EQ(read->front().Type, EventType::Signal);
    }
    // Skipping works for elements of a readable list. When the list itself is broken JSON, there
    // is no result at all, which differs from an empty list.
    EXPECT_FALSE(Serializer::DeserializeList("[{"));
}

// The reader's type need not be the stored one. An int 7 can be read as uint32_t or int64_t, but
// -1 has no uint32_t value, and the text "7" is not parsed into a number.
TEST(TelemetryPayloads, NumbersOfAnotherWidthAreConvertedOnlyWhenTheyFit) {
    using Read = EventPayloadExtensions;
    test::LogCapture log;
    const auto event = EventWith(AnalyticsEventID::Achievement,
                                 {{"small", 7}, {"price", 0.99f}, {"negative", -1}, {"text", std::string("7")}});
    EXPECT_EQ(Read::GetPayload<uint32_t>(event, "small"), 7u);
    EXPECT_EQ(Read::GetPayload<int64_t>(event, "small"), 7);
    // A plain widening of 0.99f would give about 0.9900000095, so this exact comparison holds only
    // if the conversion arrives at the double nearest to 0.99.
    EXPECT_EQ(Read::GetPayload<double>(event, "price"), 0.99);
    EXPECT_FALSE(Read::GetPayload<std::optional<bool>>(event, "absent", true));
    EXPECT_THAT(log.Errors(), IsEmpty());

    // A failed read returns zero instead of throwing. Without the third argument the field is also
    // reported as missing, so 'negative' logs two errors; with true, 'text' logs just the failed
    // conversion.
    EXPECT_EQ(Read::GetPayload<uint32_t>(event, "negative"), 0u);
    EXPECT_EQ(Read::GetPayload<int32_t>(event, "text", true), 0);
    EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("Cannot create payload for field 'negative'"),
                                          HasSubstr("Missing non-nullable field 'negative'"),
                                          HasSubstr("Cannot create payload for field 'text'")));
}

class Telemetry : public testing::Test {
protected:
    // The order matters: the config is complete before it is moved into the provider, the reporter
    // is made by the manager that owns the provider, and the broker is configured before tracking
    // starts. The steps at the end let the start-up work run, so a test begins with the start-up
    // records already delivered.
    void Start(QvrAnalyticsConfig config = {}) {
        config.AppKey = "00000000-0000-0000-0000-000000000000";
        // The member is read at the time of the call, so a test that needs another SDK double
        // assigns it before calling Start.
        config.Sdk = sdk;
        provider = std::make_shared<QvrAnalyticsProvider>(std::move(config));
        manager = std::make_shared<QsAnalyticsManager>(AnalyticsManager::Providers{provider},
                                                       std::vector{AnalyticsProviderID::Qvr});
        reporter = manager->AnalyticsManager::CreateReporter<QvrAnalyticsReporter>();
        manager->Configure("player", std::make_shared<Broker>());
        manager->StartTracking();
        game.Step(6);
    }

    // Members are destroyed in reverse order, so the fixture lets go of the reporter, manager,
    // provider and SDK while the engine they run on still exists.
    test::TestEngine game;
    test::LogCapture log;
    std::shared_ptr<online::LocalSdk> sdk = std::make_shared<online::LocalSdk>();
    std::shared_ptr<QvrAnalyticsProvider> provider;
    std::shared_ptr<QsAnalyticsManager> manager;
    std::shared_ptr<QvrAnalyticsReporter> reporter;
};

// The arguments differ from one another, so a swapped pair would show. The price of 5'000'000'000
// does not fit in 32 bits and must arrive whole. Some values change form on the way: false becomes
// "Disabled" for subtitles, the paying flag becomes 1, and the progress 12 becomes text.
TEST_F(Telemetry, StandardEventsBecomeTheirRecordsWithEveryFieldFilled) {
    Start();
    reporter->SendAdStart(5, 2, true, "Revive", "Video", "net");
    reporter->SendAdStop(true, "Video", "net", 30, false);
    reporter->SendContentDownload("started", "Event", 12, 34);
    reporter->SendCrossPromotion("zone", "promo", "campaign", "product", "banner", "store", "url", true);
    reporter->SendVerifiedSecondaryStorePurchase("item", "none", "gems", 5'000'000'000, 3, 1);
    reporter->SendLocalisation(false, "de", "fr", "it", "es");
    reporter->SendSessionStop(true, 12, 1, 900, 60);
    reporter->SendNewsImpression(4, "news", "top");

    std::vector<std::string> sent;
    for (Json event : Delivered()) {
        sent.push_back(Format("{0} {1} {2}", event["record"].get<std::string>(), JsonText(event["fields"]),
                              JsonText(event["custom"])));
    }
    // Eight calls give ten records because the start-up has already sent two, and the comparison
    // below steps over those.
    ASSERT_THAT(sent, SizeIs(10));
    EXPECT_THAT(
        std::span(sent).subspan(2),
        ElementsAre(R"(EventInfoGameAdStart {"numberOfAdsWatchedByUser":5,"numberOfSessionsWithAdsWatchedByUser":2,)"
                    R"("rewardType":"Revive","adType":"Video","adIsAvailable":true,"adProvider":"net"} null)",
                    R"(EventInfoGameAdStop {"adType":"Video","adLimitReached":false,"isLoaded":true,)"
                    R"("adProvider":"net","adViewingDurationInSeconds":30} null)",
                    R"(EventInfoPlayerContentDownload {"status":"started","downloadType":"Event","size":12,)"
                    R"("duration":34} null)",
                    R"(EventInfoGameMobileCrossPromotion {"adZone":"zone","promotionId":"promo","type":"banner",)"
                    R"("targetType":"store","targetURL":"url","isFollowed":true,"partnerCampaignId":"campaign",)"
                    R"("ostrelProductId":"product"} null)",
                    R"(EventInfoPlayerMobileIAPSecondaryStore {"itemId":"item","itemQuantity":1,)"
                    R"("moneyCurrency":"gems","moneyIAP":5000000000,"totalPurchases":3,"promotionType":"none"} null)",
                    R"(EventInfoGameLocalization {"audioLanguage":"it","menuLanguage":"fr",)"
                    R"("subtitlesActivation":"Disabled","subtitlesLanguage":"de"} {"platformLanguage":"es"})",
                    R"(EventInfoCustom null {"isPayingSession":1,"playerProgress":"12","stopCause":1,)"
                    R"("totalPlaytime":900,"sessionPlaytime":60})",
                    R"(Signal {"duration":4,"newsId":"news","placement":"top"} null)"));
    EXPECT_THAT(log.Errors(), IsEmpty());
}

// Of the three sends during the failure, the marketing event is delivered at once, the news action
// is held back as a signal, and the unknown ID is dropped for good. The total therefore grows by
// one now and by one more after the definitions arrive.
TEST_F(Telemetry, SignalsWaitForTheirDefinitionsWhileEventsGoOn) {
    Start();
    sdk->Notify({online::EventNotificationType::EventsDefinitionsFailure});
    game.Step();
    const size_t before = Delivered().size();
    reporter->SendNewsAction("open", "news", "top");
    reporter->SendMarketingEvent("id");
    reporter->Send({AnalyticsEventID::Unknown, EventType::Event});
    EXPECT_EQ(Delivered().size(), before + 1);

    sdk->Notify({online::EventNotificationType::EventsDefinitionsSuccess});
    // The success is announced twice to show that a held signal is sent once: a second flush would
    // give before + 3.
    sdk->Notify({online::EventNotificationType::EventsDefinitionsSuccess});
    game.Step(2);
    EXPECT_EQ(Delivered().size(), before + 2);
    EXPECT_EQ(Delivered().back()["record"], "Signal");
}

// The stored play time starts at 1000. The runs add 40 + 9.8 + 0.6 + 31 = 81.4 seconds, so the
// record carries 1081 in whole seconds. If the replaced session went on counting beside the new
// one, the last 31 seconds would be added twice and give about 1112.
TEST_F(Telemetry, OnlyALostSessionIsReplacedAndPlayTimeIsCountedOnce) {
    engine::PlayerPrefs::SetFloat(ListenToEventsState::AutoSaveKey, 1000);
    int sessions = 0;
    Start({.OnInitCallback = [&] { ++sessions; }});
    const std::string first = provider->GetSessionID();
    // Neither a network failure nor a refused event configuration means that the session is lost,
    // so 40 seconds later the callback has still run just once.
    sdk->Notify({online::EventNotificationType::SendingFailure, online::ErrorCode::NetworkUnreachable});
    sdk->Notify({online::EventNotificationType::EventConfigFailure, online::ErrorCode::HTTP_401_UNAUTHORIZED});
    game.Run(40);
    EXPECT_EQ(sessions, 1);

    // A failed extension does lose the session, but the replacement waits: after 9.8 seconds the
    // old ID is still in use, and at 10.4 seconds there is a new one.
    sdk->Notify({online::AuthenticationNotificationType::SessionExtensionFailed, ""});
    game.Run(9.8);
    EXPECT_EQ(provider->GetSessionID(), first);
    game.Run(0.6);
    EXPECT_NE(provider->GetSessionID(), first);
    EXPECT_EQ(sessions, 2);

    game.Run(31);
    EXPECT_NEAR(engine::PlayerPrefs::GetFloat(ListenToEventsState::AutoSaveKey), 1080.5, 1);
    reporter->SendMarketingEvent("id");
    EXPECT_EQ(Delivered().back()["playTime"], 1081);
}

TEST_F(Telemetry, AFailedConfigurationIsTriedAgainAndARoamingProfileKeepsItsGuest) {
    // Refuses the first configuration and hands later ones to the real double, so the provider has
    // to recover by its own retry.
    struct RefusesOnce : online::LocalSdk {
        online::ErrorCode configureSdk(const online::GameConfiguration& configuration) override {
            return ++attempts == 1 ? online::ErrorCode::InvalidArgument : LocalSdk::configureSdk(configuration);
        }
        int attempts = 0;
    };
    sdk = std::make_shared<RefusesOnce>();
    Start({.IsRoaming = true, .EnableDeprecatedGameStartAttributes = true});
    // The retry comes about ten seconds after the refusal: nothing is initialised at 9.5 seconds,
    // and at 10.5 the guest ID is there and matches the file on disk.
    game.Run(9.5);
    EXPECT_FALSE(provider->IsInitialized());
    game.Run(1);
    const std::string guest = provider->GetAnalyticsID();
    EXPECT_EQ(guest, ReadFile(platform::TelemetryFolder() / "guest"));
    EXPECT_EQ(Delivered("game.start").at(0)["custom"]["providerAuth"], "RoamingCapable");

    // A second Start replaces the provider, manager and reporter as a new launch would. The guest
    // file is what carries the ID across.
    sdk = std::make_shared<online::LocalSdk>();
    Start({.IsRoaming = true});
    EXPECT_EQ(provider->GetAnalyticsID(), guest);
}

// The two caches fail differently. The truncated precache is one JSON text, so it is lost as a
// whole and logs an error. The other is read line by line, so the intact middle line is delivered
// and its bad neighbours are passed over without an error. With the two start-up records that
// makes three.
TEST_F(Telemetry, ADamagedCacheIsLoggedAndDoesNotStopTheSession) {
    WriteFileAtomically(platform::Folders::PersistentData() / "precache.data", "[{\"ID\"");
    WriteFileAtomically(platform::Folders::TemporaryCache() / "qvr.cache", "rubbish\n{\"name\":\"kept\"}\n[");
    Start();
    EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("LoadCachedEvents failed")));
    EXPECT_THAT(Delivered("kept"), SizeIs(1));
    EXPECT_THAT(Delivered(), SizeIs(3));
}

// Each number takes four bytes with its line break, so two fill the limit of 8 exactly. Appending
// 103 moves 101 and 102 to the old file, and appending 105 replaces them there with 103 and 104.
// The missing folder "new" is created on the way.
TEST(JsonLinesFile, StaysWithinItsLimit) {
    const TemporaryFolder folder;
    const platform::JsonLinesFile file(folder / "new/lines", 8);
    for (int number = 101; number <= 105; ++number) {
        EXPECT_TRUE(file.Append(number));
    }
    EXPECT_EQ(ReadFile(folder / "new/lines.old"), "103\n104\n");
    EXPECT_EQ(ReadFile(folder / "new/lines"), "105\n");
}

TEST(InstallationId, IsKeptAndIsMadeAgainInPlaceOfWhatIsNoId) {
    const TemporaryFolder folder;
    const Path file = folder / "profile";
    const std::string made = platform::InstallationId(file);
    EXPECT_EQ(made.size(), 36);
    EXPECT_EQ(platform::InstallationId(file), made);
    // An ID of another form is accepted as it stands, without its line break; its length need not
    // be 36.
    WriteFileAtomically(file, "older-id\n");
    EXPECT_EQ(platform::InstallationId(file), "older-id");

    const auto spoil = [&](std::string_view how) {
        // Removes the entry itself, so a link goes and its target stays. The path has to be free
        // because mkfifo and create_symlink fail on an existing one.
        std::filesystem::remove(file);
        // The explicit length of 11 carries the bytes past the embedded zero, where a plain C
        // string would end after 7.
        if (how == "noise") WriteFileAtomically(file, std::string("\x01\xff\x80 ab\n\0cd", 11));
        if (how == "long") WriteFileAtomically(file, std::string(5000, 'a'));
        // Opening a pipe for reading normally blocks until a writer appears, and /dev/zero has no
        // end, so reading the path without checking its kind would hang the test in either case.
        if (how == "pipe") ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        if (how == "device") std::filesystem::create_symlink("/dev/zero", file);
    };
    for (const std::string_view how : {"noise", "long", "pipe", "device"}) {
        SCOPED_TRACE(how);
        spoil(how);
        const std::string id = platform::InstallationId(file);
        EXPECT_EQ(id.size(), 36);
        EXPECT_NE(id, made);
        // symlink_status does not follow links, so this also proves that the link was replaced by
        // a real file and not written through.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
        EXPECT_EQ(platform::InstallationId(file), id);
    }
}

// Drives the receiver with texts as the platform would send them. A failure tells the listeners
// false and null, while the static getters go on returning the last data that could be read.
TEST(Attribution, TextThatCannotBeReadIsAFailureAndKeepsTheData) {
    using Provider = AttributionAnalyticsProvider;
    test::TestEngine game;
    test::LogCapture log;
    const Provider provider("key", "app", false, 0);
    const auto receiver = engine::FindObjectOfType<AttributionCallbackReceiver>();
    const Owner listener;
    std::vector<std::string> heard;
    // The generic pointer parameter lets one lambda listen to both events, whose data types
    // differ.
    const auto note = [&](bool success, const auto* data) {
        heard.push_back(ToText(success) + " " + (data ? data->ToString() : "null"));
    };
    Provider::OnConversionDataReceived.Add(&listener, note);
    Provider::OnDeepLinkDataReceived.Add(&listener, note);

    // The cost is read from its text, "1.5", whereas the numeric campaign is not taken as text and
    // stays empty.
    receiver->onConversionDataSuccess(R"({"install_status":"Paid","campaign":7,"orig_cost":"1.5"})");
    receiver->onConversionDataSuccess("{");
    receiver->onAppOpenAttribution(R"({"link":"full","deep_link_value":"shop"})");
    receiver->onAppOpenAttribution("null");
    receiver->onAppOpenAttribution("{\"link\":");
    EXPECT_THAT(
        heard,
        ElementsAre("True IsOrganicInstall: False, Campaign: , MediaSource: , CostCentsUSD: 0, CostOriginal: 1.5",
                    "False null", "True FullLink: full, FallbackUrl: , DeepLinkValue: shop, ShortURL: ", "False null",
                    "False null"));
    EXPECT_FALSE(Provider::IsOrganicInstall());
    EXPECT_EQ(Provider::DeepLinkData()->DeepLinkValue, "shop");
    EXPECT_THAT(log.Errors(), ElementsAre(testing::HasSubstr("Conversion data threw exception: ")));
}

}  // namespace
}  // namespace kinfolds::analytics
