/*
 * Checks the download of asset bundles over real HTTP, from the request queue and the bundle cache
 * up to the handle that reports errors and retries. A peer on its own threads serves one packed
 * bundle and can hold its answers back, while the test drives frames and game time by hand. What
 * the path asks for decides the answer: a good bundle, a damaged one or none. Two smaller tests at
 * the end cover the pack catalogue's file format and the memory overlay.
 */
#include <gmock/gmock.h>

#include <condition_variable>

#include "base/json.h"
#include "device/assets/asset_refs_service.h"
#include "device/delivery/asset_packs.h"
#include "device/delivery/qs_asset_bundle_provider.h"
#include "device/memory/memory_profiler_widget.h"
#include "device/prefs/qs_player_prefs.h"
#include "device/register_types.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "platform/reachability.h"
#include "support/engine/test_interface.h"
#include "support/foundation/test_services.h"
#include "support/platform/http_peer.h"

namespace kinfolds::device {
namespace {

using engine::AssetBundle;
using engine::BundleCache;
using platform::NetworkReachability;
using platform::Reachability;
using State = DownloadDependenciesHandle::EState;

// Used both inside the packed bundle and by the location that depends on it; the two must match
// for the asset to be found after loading.
constexpr char kAddress[] = "Assets/Extra/note.txt";

// A bundle server whose answers can be held back.
class BundleDeliveryTest : public testing::Test {
protected:
    BundleDeliveryTest() { assets.InitializeAsync(nullptr, prefs).WaitForCompletion(); }
    ~BundleDeliveryTest() override {
        // A held answer blocks one of the peer's threads, so it must be let go before the peer is
        // destroyed. Reachability is global and would carry over into the next test.
        Hold(false);
        Reachability::Set(NetworkReachability::ReachableViaLocalAreaNetwork);
    }

    // Runs on the peer's threads. The request is counted before the wait, so held ones are
    // included. For "/corrupt" one more byte is sent, which breaks both the size and the checksum
    // that Add() announced.
    void Answer(const httplib::Request& request, httplib::Response& response) {
        ++requests;
        std::unique_lock lock(mutex);
        released.wait(lock, [this] { return !isHeld; });
        response.status = request.path == "/missing" ? 404 : 200;
        response.body = request.path == "/corrupt" ? bytes + " " : bytes;
    }
    void Hold(bool holds) {
        // The flag changes under the mutex so that a waiting answer cannot miss it, and all
        // waiters are woken because several may be held.
        const std::lock_guard lock(mutex);
        isHeld = holds;
        released.notify_all();
    }

    // Lists the bundle, and an asset of the same key that depends on it.
    engine::LocationPtr Add(const std::string& name, engine::BundleRequestOptions options = {}) {
        // Size and checksum are those of the good bytes whatever the name, so "corrupt" is found
        // out only after its download.
        options.bundleName = name;
        options.crc = AssetBundle::Crc(bytes);
        options.bundleSize = std::ssize(bytes);
        const auto bundle = std::make_shared<engine::ResourceLocation>(name, peer.Url() + "/" + name, options);
        engine::ResourceManager::Get().AddLocation(
            name, std::make_shared<engine::ResourceLocation>(name, kAddress, std::nullopt, engine::Locations{bundle}));
        return bundle;
    }

    // Unlike the fixture's own steps, these let game time pass while a request is on the wire.
    bool Await(const std::function<bool()>& condition, double secondsPerFrame = 0) {
        // At least half a millisecond of real time per frame gives the network its chance, about
        // ten seconds in all over 20000 frames. Game time is advanced separately: at 0.1 a frame,
        // ten seconds of it take 100 frames.
        for (int frame = 0; frame < 20000 && !condition(); ++frame) {
            world.clock.Advance(secondsPerFrame);
            world.engine.RunFrame();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return condition();
    }

    test::TestEngine world;
    std::shared_ptr<IQsPlayerPrefs> prefs = std::make_shared<QsPlayerPrefs_Memory>("assets");
    QsAssetRefs assets{foundation::QsLogger::Instance(), false};
    const std::string bytes = AssetBundle::Pack({{kAddress, "hello"}});
    std::atomic<int> requests = 0;
    std::mutex mutex;
    std::condition_variable released;
    bool isHeld = false;
    // Declared last, since its answers use the bytes, the counter and the lock above. It is thus
    // made after them and destroyed before them.
    test::HttpPeer peer{[this](const auto& request, auto& response) { Answer(request, response); }};
};

TEST_F(BundleDeliveryTest, ABundleIsDownloadedOnceAndADamagedCopyIsReplaced) {
    BundleCache::Store("art", "old", bytes);
    const auto bundle = Add("art", {.hash = "new", .clearOtherCachedVersionsWhenLoaded = true});
    // The first round downloads, the second is served from the cache and leaves the count at 1,
    // and the third finds a damaged copy and downloads again.
    for (const int expected : {1, 1, 2}) {
        if (expected == 2) BundleCache::Store("art", "new", "damaged");
        const auto request = engine::ResourceManager::Get().Provide(bundle);
        ASSERT_TRUE(request->waitForCompletion());
        EXPECT_EQ(ReadFile(engine::Assets::Locate(kAddress).value()), "hello");
        EXPECT_EQ(requests, expected);
        engine::ResourceManager::Get().Release(*request);
        // Releasing the request must also take the bundle's assets away, or the next round could
        // read the file left by this one.
        EXPECT_FALSE(engine::Assets::Exists(kAddress));
    }
    EXPECT_FALSE(BundleCache::IsVersionCached("art", "old"));
    // The path climbs out of its folder, and the bundle is then refused as a whole.
    EXPECT_FALSE(AssetBundle::Load("escape", AssetBundle::Pack({{"Assets/../../note.txt", ""}}), 0));
}

TEST_F(BundleDeliveryTest, ABadDownloadEndsInItsErrorAfterItsRetries) {
    // Turns off the handle's own retries, which leaves only the retryCount of the bundle to
    // explain the number of requests.
    DownloadDependenciesHandle::Settings.AutomaticRetriesCount = 0;
    const struct {
        const char* name;
        AssetDeliveryError error;
        int attempts;
    } cases[] = {{"corrupt", AssetDeliveryError::DataProcessingError, 2},
                 {"missing", AssetDeliveryError::GenericHttpError, 1}};
    for (const auto& each : cases) {
        requests = 0;
        Add(each.name, {.hash = "1", .retryCount = 1});
        DownloadDependenciesHandle download(each.name);
        download.Request();
        ASSERT_TRUE(Await([&] { return download.IsDone(); }));
        EXPECT_EQ(download.Error(), each.error);
        EXPECT_EQ(requests, each.attempts);
        EXPECT_FALSE(BundleCache::IsVersionCached(each.name, "1"));
    }
}

TEST_F(BundleDeliveryTest, OnlyADownloadWithATimeOutIsGivenUpAndOnlyOnTime) {
    DownloadDependenciesHandle::Settings.AutomaticRetriesCount = 0;
    Hold(true);
    Add("patient");
    Add("stalled", {.timeout = 10});
    DownloadDependenciesHandle patient("patient");
    DownloadDependenciesHandle stalled("stalled");
    patient.Request();
    stalled.Request();
    ASSERT_TRUE(Await([&] { return stalled.IsDone(); }, 0.1));
    EXPECT_EQ(stalled.Error(), AssetDeliveryError::RequestTimeout);
    // The bound lies one frame of 0.1 below the time-out of 10, to allow for the frame in which
    // the time is measured.
    EXPECT_GE(stalled.Duration(), 9.9f);

    Hold(false);
    ASSERT_TRUE(Await([&] { return patient.IsDone(); }));
    EXPECT_EQ(patient.Error(), AssetDeliveryError::None);
}

TEST_F(BundleDeliveryTest, AFailureIsTriedAgainThreeTimesTwentySecondsApart) {
    Add("missing");
    DownloadDependenciesHandle download("missing");
    download.Request();
    ASSERT_TRUE(world.RunUntil([&] { return download.IsDone(); }, 70));
    // One first attempt and three retries make 4 requests. Three waits of twenty seconds make 60,
    // which the limit of 70 above leaves room for.
    EXPECT_EQ(requests, 4);
    EXPECT_GT(download.Duration(), 60);
}

TEST_F(BundleDeliveryTest, MobileDataNeedsConsentAndGivingItResumesAtNoCost) {
    Reachability::Set(NetworkReachability::ReachableViaCarrierDataNetwork);
    // With its answer held, the download cannot finish before the missing permission is noticed.
    Hold(true);
    Add("art");
    DownloadDependenciesHandle download("art");
    int errors = 0;
    download.OnError.AddUnowned([&](DownloadDependenciesHandle&) { ++errors; });
    download.Request();
    ASSERT_TRUE(Await([&] { return errors == 1; }, 0.1));
    ASSERT_TRUE(Await([&] { return errors == 2; }));
    EXPECT_EQ(download.Error(), AssetDeliveryError::PermissionToUseMobileDataRequired);
    EXPECT_EQ(download.State(), State::WaitingForRetry);

    assets.PlayerPrefs()->SetMobileDataPermissionGranted(true);
    Hold(false);
    // The limit of 2 is far below the twenty seconds between ordinary retries, so consent itself
    // must wake the download. The attempt count of 0 shows that the wait used up no retry.
    ASSERT_TRUE(world.RunUntil([&] { return download.IsDone(); }, 2));
    EXPECT_EQ(download.Error(), AssetDeliveryError::None);
    EXPECT_EQ(download.CurrentAttempt(), 0);
}

TEST_F(BundleDeliveryTest, AFourthRequestWaitsItsTurn) {
    Hold(true);
    std::vector<WebRequestQueue::Operation> queued;
    for (int count = 0; count < 4; ++count)
        queued.push_back(WebRequestQueue::QueueRequest(std::make_shared<platform::WebRequest>(peer.Url() + "/art")));
    // An operation is done once its request has been let out of the queue, not once it is
    // answered: the third is done although the peer holds every answer. The fourth gets its turn
    // only when an earlier request ends.
    EXPECT_TRUE(queued[2]->IsDone());
    EXPECT_FALSE(queued[3]->IsDone());
    Hold(false);
    EXPECT_TRUE(Await([&] { return queued[3]->m_WebRequest->IsDone(); }));
}

TEST(AssetPackCatalog, KeepsItsFileFormat) {
    const Json file =
        Json::parse(R"({"Entries":[{"AssetPackName":"heroes","DeliveryType":2,"AssetBundles":["a","b"]}]})");
    EXPECT_EQ(AssetPackCatalog::FromJson(file).Entries.at(0).DeliveryType, EDeliveryType::OnDemand);
    // Writing back must give the same JSON, so neither the key names nor the number 2 for OnDemand
    // may change.
    EXPECT_EQ(AssetPackCatalog::FromJson(file).ToJson(), file);
}

TEST(MemoryOverlay, ShowsWhatCanBeMeasuredAndGivesTheRestNoWidth) {
    test::TestInterface game;
    test::TestServices services;
    RegisterDeviceTypes();
    game.ShowCanvas("  Overlay: {use: Assets/Moulds/Debug/PF_MemoryProfilerWidget.mould}");
    game.Run(1);
    std::vector<std::string> lines;
    for (const auto& text : engine::FindObjectsOfType<engine::Text>())
        lines.push_back(text->GetText());
    // The first digit may not be 0, so a real measurement is needed here. "Video" must appear as a
    // bare label with no amount.
    EXPECT_THAT(lines, testing::Contains(testing::ContainsRegex("^System: [1-9].* MB <size=75%>.Min: ")));
    EXPECT_THAT(lines, testing::Contains("Video"));
    for (const auto& segment : engine::FindObjectsOfType<MemoryProfilerWidgetBarSegment>())
        EXPECT_GE(segment->GetRectTransform().GetRect().size.x, 0);
    // A megabyte is 1048576 bytes: 1610612736 makes 1536, shown with a thousands separator, and
    // 1572864 makes 1.5, shown with its fraction.
    EXPECT_EQ(MemoryRecorder::FormatAsMB(1610612736), "1,536 MB");
    EXPECT_EQ(MemoryRecorder::FormatAsMB(1572864), "1.5 MB");
}

}  // namespace
}  // namespace kinfolds::device
