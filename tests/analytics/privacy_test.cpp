/*
 * Tests the privacy flow from rules and location to the features that a user is allowed, and the
 * encrypted envelope of its network messages. The flow tests run a real manager against a local
 * HTTP peer, a dead port or offline mode, and pump the dispatcher until the manager calls back.
 * Saved rules, location and consent go through the storage of the test engine, which is how one
 * manager leaves state for the next within a test. The envelope tests need no manager: they check
 * the cipher against known blocks and then play the receiver.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <future>
#include <sstream>

#include "analytics/privacy/ostrel_client.h"
#include "analytics/privacy/privacy_manager.h"
#include "analytics/privacy/user_location.h"
#include "base/dispatcher.h"
#include "base/json.h"
#include "base/resources.h"
#include "engine/assets/player_prefs.h"
#include "platform/crypto.h"
#include "support/base/log_capture.h"
#include "support/engine/test_engine.h"
#include "support/platform/http_peer.h"

namespace kinfolds::analytics {
namespace {

using enum PrivacyCheckboxType;
using httplib::Request;
using httplib::Response;

// Awkward on purpose: nulls inside lists, an unknown member, keys in mixed case, and a territory
// whose regulation is not defined. "SERVED" must still find "Served", and "de" must match the
// country DE. The only age group runs from 21 to 99.
constexpr const char* kServedRules = R"({
  "version": 3, "unknown": {},
  "regulations": [null, {"Regulation": "Served", "AgeGroupRules": [null, {"AgeFrom": 21, "AgeTo": 99}]}],
  "Territories": [{"Regulation": "Nowhere"}, {"Regulation": "SERVED", "IsoCodes": [null, "de"]}],
  "MarketingAndAnalytics": {"Marketing": null}})";

class Privacy : public testing::Test {
protected:
    void UseGeoIpServer(const std::string& url) {
        // Lands in the folder that the overlay serves, so it must be written before the manager's
        // flow looks the server up.
        WriteFileAtomically(game.folder / "resources/outsideServices.json", JsonText({{"geoIpServer", url}}));
    }

    // Answers "location|error".
    static std::string RunFlow(PrivacyManager& manager) {
        // The callback writes to this local, which is sound because the function does not return
        // before the answer is there.
        std::optional<std::string> answer;
        manager.Initialize([&](const std::string& location, const std::string& error) {
            // The manager must already count as ready when it calls back, not only afterwards.
            EXPECT_TRUE(manager.IsReady());
            answer = location + "|" + error;
        });
        Dispatcher::Current()->RunUntil([&] { return answer.has_value(); });
        return *answer;
    }

    // Declared first, because the overlay below is built from its folder.
    test::TestEngine game;
    ResourceOverlay overlay{game.folder / "resources"};
    test::LogCapture log;
    LocalStorageProvider storage;
};

// The rows sit on both sides of the age limits: 15 and 16 for GDPR, 12 and 13 for COPPA, 17 and 18
// for WW. Where the user may not change consent, the defaults win over the checkboxes: BR at 17
// unticks analytics and ticks marketing, yet gets QVR and no TargetedAds, as its defaults are True
// and False. PersonalizedOffers appears only in the row with both consents, and age 151 gets
// nothing at all.
TEST_F(Privacy, CountryAgeAndCheckboxesDecideWhatIsAllowed) {
    const struct {
        const char* country;
        int age;
        bool analytics, marketing;
        // Regulation; may change; the two defaults; the allowed features.
        const char* expected;
    } cases[] = {
        {"de", 15, true, true, "GDPR False False False: ChildFriendly"},
        {"DE", 16, false, false, "GDPR True False False: SNS GlobalChat"},
        {"FR", 30, true, false, "GDPR True False False: SNS GlobalChat QVR"},
        {"FR", 30, false, true, "GDPR True False False: SNS GlobalChat TargetedAds ATT"},
        {"us", 12, true, true, "COPPA False False False: ChildFriendly"},
        {"us", 13, true, true, "COPPA True True True: SNS GlobalChat TargetedAds PersonalizedOffers QVR ATT"},
        {"BR", 17, false, true, "WW False True False: GlobalChat QVR"},
        {"XX", 18, false, false, "WW True True True: SNS GlobalChat"},
        {"XX", 151, true, true, "WW False False False:"},
    };
    for (const auto& each : cases) {
        PrivacyManager manager("", "", false, 1);
        // Offline with a mock location, so the rows depend on no server and on no locale.
        RunFlow(manager.WithOfflineMode(true).WithMockLocation(each.country));
        manager.SetUserAge(each.age);
        manager.SetCheckboxStatus(AnalyticsTracking, each.analytics);
        manager.SetCheckboxStatus(MarketingTracking, each.marketing);

        const FeaturesInformation features = manager.GetFeaturesInformation();
        std::string answer =
            Format("{0} {1} {2} {3}:", manager.GetRegulation()->Regulation, features.CanUserChangeConsent(),
                   features.GetDefaultAnalyticsConsent(), features.GetDefaultMarketingConsent());
        for (const Feature feature : EnumValues<Feature>()) {
            // Features are looked up by their lower-case names here. The answer lists them in the
            // order of the enum, so the expected strings must keep that order too.
            if (features.IsAllowed(ToLower(EnumName(feature)))) answer += " " + EnumName(feature);
        }
        EXPECT_EQ(answer, each.expected) << each.country << each.age;
    }
    // A mock location is not stored, even after all the rows.
    EXPECT_EQ(storage.ReadStoredLocation(), "");
}

TEST_F(Privacy, DownloadsRulesAndLocationAndANewerEditionAsksAgainAtTheNextStart) {
    const test::HttpPeer peer([](const Request& request, Response& response) {
        // The product "a b&c/~" must arrive as "a+b%26c%2f~": a space becomes a plus, the hex
        // digits are lower-case and the tilde stays. The slash and backslash that end the server's
        // address below must not show up in the path.
        if (request.target == "/public/get?product=a+b%26c%2f~&key=privacy") response.body = kServedRules;
        // Both headers name a country, and the second one must win: the flow answers DE, not GB.
        if (request.target == "/profile/?epoch=1") response.headers = {{"userloc", "GB"}, {"VELMORA-ZONE", "DE"}};
    });
    UseGeoIpServer(peer.Url());
    PrivacyManager first("a b&c/~", " ", false, 30);
    // Consent is given before version 3 of the rules arrives, so it belongs to an older edition.
    first.SetCheckboxStatus(AnalyticsTracking, true);
    first.SetPrivacyFlowCompleted(true);

    EXPECT_EQ(RunFlow(first.WithServer(peer.Url() + "/\\")), "DE|");
    // The callback gets the country in upper case, but storage keeps it in lower case.
    EXPECT_EQ(storage.ReadStoredLocation(), "de");
    ASSERT_TRUE(first.IsUpdated());
    EXPECT_EQ(first.GetRegulation()->Regulation, "Served");
    first.SetUserAge(21);
    // Analytics was ticked, but the served age group lists no features, so consent alone does not
    // open one.
    EXPECT_FALSE(first.GetFeaturesInformation().IsAllowed(Feature::QVR));
    EXPECT_THAT(log.Errors(), testing::IsEmpty());
    // Compares the parsed forms, since the served text itself has odd keys and nulls that need not
    // survive saving.
    EXPECT_EQ(storage.ReadStoredPrivacyRules()->ToJson(), PrivacyRules::FromJson(kServedRules)->ToJson());

    PrivacyManager second("a b&c/~", "", false, 30);
    // Checked before the second flow runs: the saved newer rules alone are enough to drop the
    // completed state and the ticked box. The region is empty too, although a location is stored,
    // as it is only known after a flow.
    EXPECT_FALSE(second.GetPrivacyFlowCompleted());
    EXPECT_EQ(second.GetCheckboxStatus(AnalyticsTracking), PrivacyCheckboxStatus::Denied);
    EXPECT_EQ(second.GetUserRegion(), "");
    RunFlow(second.WithServer(peer.Url()));
    second.SetPrivacyFlowCompleted(true);
    // Completing the flow under the new edition holds for the next manager.
    EXPECT_TRUE(PrivacyManager("", "", false, 1).GetPrivacyFlowCompleted());
}

TEST_F(Privacy, ADeadSlowOrRubbishServerEndsTheFlowOnTheDefaultRules) {
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future();
    const test::HttpPeer peer([&](const Request& request, Response& response) {
        // Blocks until the loop below has ended, so the manager itself has to give up waiting for
        // the flow to finish.
        if (request.path.starts_with("/slow")) released.wait();
        if (request.path.starts_with("/missing")) response.status = 404;
        if (request.path.starts_with("/rubbish")) response.body = "<html>";
        if (request.path.starts_with("/mistyped")) response.body = R"({"Regulations": [{"AgeGroupRules": 5}]})";
    });
    // In order: nobody listens, no answer comes, status 404, text that is no JSON, JSON with a
    // number where a list belongs, and an empty body.
    for (const std::string& url : {std::string("http://127.0.0.1:1"), peer.Url() + "/slow", peer.Url() + "/missing",
                                   peer.Url() + "/rubbish", peer.Url() + "/mistyped", peer.Url() + "/empty"}) {
        UseGeoIpServer(url);
        // Storage is reset on every pass, so that the country cannot come from an earlier one and
        // the saved version 3 is known to be there.
        storage.StoreUserLocation("");
        storage.StorePrivacyRules(PrivacyRules::FromJson(kServedRules).get());
        PrivacyManager manager("", "", false, 1);
        // The country falls back to the locale's, and the failure is not reported as an error.
        EXPECT_EQ(RunFlow(manager.WithServer(url)), LocaleHelper::GetUserCountryIso() + "|") << url;
        EXPECT_FALSE(manager.IsUpdated()) << url;
        EXPECT_TRUE(manager.GetLegalUrls()) << url;
        // A failed download must not overwrite the rules that were saved before.
        EXPECT_EQ(storage.ReadStoredPrivacyRules()->Version, 3) << url;
    }
    // Lets the blocked handler return before the peer is destroyed.
    release.set_value();
}

TEST_F(Privacy, AManagerThatEndsDuringItsFlowNeverCallsBack) {
    UseGeoIpServer("http://127.0.0.1:1");
    for (const char* location : {"", "de"}) {
        // The manager is a temporary: it ends with this statement, while its flow may still be
        // under way.
        PrivacyManager("", "", false, 1)
            .WithMockLocation(location)
            .WithServer("http://127.0.0.1:1")
            .Initialize([](auto, auto) { ADD_FAILURE(); });
        // Gives a late callback three frames in which to arrive and fail the test.
        game.Step(3);
    }
}

TEST_F(Privacy, OfflineTheSavedRulesHoldUntilDefaultsAreGiven) {
    UseGeoIpServer("http://127.0.0.1:1");
    storage.StorePrivacyRules(PrivacyRules::FromJson(kServedRules).get());
    PrivacyManager manager("", "", false, 1);
    // "DE" finds the saved territory with "de", so the saved rules are in force without any
    // download.
    EXPECT_EQ(RunFlow(manager.WithOfflineMode(true).WithServer("http://127.0.0.1:1").WithMockLocation("DE")), "DE|");
    EXPECT_EQ(manager.GetRegulation()->Regulation, "Served");
    EXPECT_FALSE(manager.IsUpdated());

    manager.WithCustomDefaultRules(R"({"Version": 0, "Territories": [{"Regulation": "WW"}],
        "Regulations": [{"Regulation": "WW", "AgeGroupRules": [{"AgeFrom": 0, "AgeTo": 99}]}],
        "Translations": [{"LanguageCode": "fr"}, {"LanguageCode": "en", "PrivacyAgePopupText": "How old?"}]})");
    // The given defaults replace the saved rules although their version 0 is lower than the saved
    // 3.
    EXPECT_EQ(manager.GetRegulation()->Regulation, "WW");
    // An empty or blank code gives English. Other codes must match exactly: "EN" finds nothing,
    // and "de" does not fall back to another language.
    for (const auto& [code, expected] : {std::pair{"", "en"}, {" ", "en"}, {"fr", "fr"}, {"EN", ""}, {"de", ""}}) {
        const Translation* found = manager.GetTranslation(code);
        EXPECT_EQ(found ? found->LanguageCode : "", expected) << code;
    }
    EXPECT_EQ(manager.GetTranslation("")->PrivacyAgePopupText, "How old?");

    // With no edition accepted yet, the first is 1 even for rules of edition 0.
    manager.SetPrivacyFlowCompleted(true);
    EXPECT_EQ(storage.ReadStoredLegalRulesVersion(), 1);
}

TEST_F(Privacy, NoCountryIsNotRememberedAndDamagedRulesAreIgnored) {
    const auto store = std::make_shared<LocalStorageProvider>();
    std::string found;
    const UserLocationProviderResolver::Providers providers = {std::make_shared<MockLocationProvider>(""),
                                                               std::make_shared<MockLocationProvider>("XX")};
    // The first provider has no country, so the resolver goes on to the second. The result is read
    // right after the call, so these providers must answer inside it. "XX" is passed on but not
    // stored.
    std::make_shared<UserLocationProviderResolver>(store, providers, [&](auto location, auto) {
        found = location;
    })->Process();
    EXPECT_EQ(found, "XX");
    EXPECT_EQ(store->ReadStoredLocation(), "");

    // JSON that breaks off. The manager must start on its built-in rules, which give WW when no
    // country is known.
    engine::PlayerPrefs::SetString(LocalStorageProvider::KeySavedPrivacyRules, "{\"Version\":");
    EXPECT_EQ(PrivacyManager("", "", false, 1).GetRegulation()->Regulation, "WW");
}

// Serves both directions, since counter mode encrypts and decrypts with the same operation.
std::string Transform(std::string_view key, std::string_view salt, const std::string& bytes) {
    std::istringstream input(bytes);
    std::ostringstream output;
    EncryptionHelper::AesCtrTransform(key, salt, input, output);
    return output.str();
}

// The first two blocks of NIST SP 800-38A, F.5.1; the counter carries between them.
TEST(Envelope, TheCipherIsAesInCounterMode) {
    using platform::FromBase64;
    const std::string key = FromBase64("K34VFiiu0qar9xWICc9PPA==");
    const std::string counter = FromBase64("8PHy8/T19vf4+fr7/P3+/w==");
    EXPECT_EQ(Transform(key, counter, FromBase64("a8G+4i5An5bpPX4Rc5MXKq4tilceA6ycnrdvrEWvjlE=")),
              FromBase64("h01hkbYg4yYb72hkmQ22zpgG9mt5cP3/hhcYe7n//f8="));
    // The salt must fill a whole AES block and the key must have a valid AES length. Both are
    // checked even when there is no input to transform.
    EXPECT_THROW(Transform(key, "short", ""), ArgumentException);
    EXPECT_THROW(Transform("short", counter, ""), ArgumentException);
}

// The peer undoes the envelope by itself and sends back the date with the plain text, so a match
// proves that key, iv and data fit together on the wire.
TEST(Envelope, AReceiverWithTheSharedKeyReadsGetAndPost) {
    struct Note : IOstrelNetworkMessageContent {
        std::string ToJson() const override { return JsonText({{"timestamp", timestamp}}); }
    };
    const std::string key = "a shared key of 32 characters...";
    const test::HttpPeer peer([&](const Request& request, Response& response) {
        const auto member = [&](const char* name) {
            // GET carries the parts as query parameters, POST as members of a JSON body; both are
            // Base64.
            return platform::FromBase64(request.method == "GET" ? request.get_param_value(name)
                                                                : ParseJson(request.body)[name].get<std::string>());
        };
        const std::string date = request.get_header_value("date");
        // The cipher key is the shared key combined with the date header, so a receiver needs that
        // header to read the message.
        response.body = date + Transform(EncryptionHelper::Xor(date, key), member("iv"), member("data"));
    });
    // 31 days of 86400 seconds are 2678400, and 5 more give the timestamp 2678405. The note does
    // not set it; it is filled in on sending.
    const SteppedClock clock(1, DateTime(1970, 2, 1, 0, 0, 5));
    const auto note = std::make_shared<Note>();
    const std::string expected = R"(Sun, 01 Feb 1970 00:00:05 GMT{"timestamp":2678405})";
    EXPECT_EQ(BlockOn(OstrelNetworkHelper::Get(peer.Url() + "/in/", note, key, 30)).body, expected);
    EXPECT_EQ(BlockOn(OstrelNetworkHelper::Post(peer.Url() + "/in", note, key, 30)).body, expected);
    // Equal data for an equal note would mean that the same key stream was used twice.
    EXPECT_NE(OstrelNetworkHelper::CreateOstrelNetworkMessage(*note, key).data,
              OstrelNetworkHelper::CreateOstrelNetworkMessage(*note, key).data);
}

}  // namespace
}  // namespace kinfolds::analytics
