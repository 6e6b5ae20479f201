/*
 * Runs the content updater against a real local server in one process, so a test publishes by
 * writing JSON into the server's folder and then syncs, restarts and reads the tables. A sync
 * fetches revisions, campaigns and experiments, and a start loads the tables through a new updater
 * that applies what was fetched, so most checks follow a sync and then a restart. Server,
 * preferences and cache folder outlive a restart, while updater, tables and network are built
 * anew. Warnings, assigned groups, announcements and log pile up over the restarts of one test, so
 * a count covers all its starts unless the test resets it.
 */
#include <gmock/gmock.h>

#include "base/format.h"
#include "base/numbers.h"
#include "base/text.h"
#include "content/content_set.h"
#include "content/tables/settings_main_loop.h"
#include "content_delivery/customizer/customizer_updater.h"
#include "content_delivery/updater/content_updater.h"
#include "device/prefs/qs_player_prefs.h"
#include "network/facade/network_service_quastel.h"
#include "network/services/content_service.h"
#include "network/services/customizer_service.h"
#include "network/services/game_service_driver.h"
#include "network/settings/settings_locator.h"
#include "protocol/messages.h"
#include "server/local_server.h"
#include "support/base/log_capture.h"
#include "support/engine/test_engine.h"

namespace kinfolds::content_delivery {
namespace {

using testing::ElementsAre;
using Cooldowns = std::pair<int, int>;

// The revision reported while no published one is in use. Tests publish from 2 upwards, so the
// number alone tells shipped content from delivered content.
constexpr int kShippedRevision = 1;

// Builds the patch list for one column of the one row these tests read.
// Patch("changeHeroCooldownSecs", 77) puts {"changeHeroCooldownSecs": {"long": "77"}} under
// "column"; the number travels as quoted text. NAME is filled in before VALUE.
std::string Patch(const char* column, int seconds) {
    return ReplaceAll(
        ReplaceAll(
            R"([{"file": "settingsMainLoop", "patch": {"settings_ml_default": {"column": {"NAME": {"long": "VALUE"}}}}}])",
            "NAME", column),
        "VALUE", ToText(seconds));
}

// A development client of the real local server, which can be started again over the same data folder.
class DeliveryTest : public testing::Test {
protected:
    DeliveryTest() {
        prefs->SetInt(network::NetworkServiceQuastel::FirstLoginKey, 1);
        // The override is global and has to be in place before Restart() creates the network.
        network::NetworkSettingsLocator::OverrideServerAddress(network::ServerAddress{server->Host(), server->Port()});
        Restart();
        // Nothing is published yet, as tests write to the server's folder only in their bodies, so
        // this first start shows the shipped values. The second start gives the test an updater
        // that did not take part in the measuring.
        shipped = Read();
        Restart();
    }
    ~DeliveryTest() override {
        // Runs while the members still exist, so the client goes before the server it talks to,
        // unless the test has already dropped the server. The address override would otherwise
        // outlive the fixture and reach the next test.
        Stop();
        network::NetworkSettingsLocator::OverrideServerAddress(std::nullopt);
    }

    // Tasks move on only while the world runs, so waiting means running it. Blocking on the task
    // instead would stop the frames that it needs.
    template <class T>
    T Await(const Task<T>& task) {
        EXPECT_TRUE(world.RunUntil([&] { return task.IsCompleted(); }, 120));
        return task.Result();
    }

    // Ends the client but leaves server, preferences and cache files, which is what lets the next
    // start find earlier downloads. The fixture drops its own references before the global
    // instances are destroyed, and the two steps let pending work run out. It also works before
    // the first start, when the three pointers are still null.
    void Stop() {
        updater = nullptr;
        tables = nullptr;
        network = nullptr;
        network::ServiceManager::DestroyInstance();
        device::CacheManager::ResetInstance();
        world.Step(2);
    }

    // The flag belongs to the new updater only. The sync handler gets it, and a development start
    // is the one that takes draft revisions when it syncs.
    void Restart(bool isDevelopment = false) {
        Stop();
        network = Await(network::NetworkServiceQuastel::CreateAsync(
            "1.0.0", {"Dev", network::Environment::EType::Dev, "", 0, "Dev.json"}, prefs));
        // The service exists only once the network has been created, and its settings must change
        // before the updater below is built and starts to work with it.
        if (customizerCache)
            network::ServiceManager::GetInstance()
                .GetService<network::QsCustomizerService>(Constants::ServiceIdCustomizer)
                ->CacheSettings = customizerCache;
        tables = content::ContentSet::Create();
        updater =
            std::make_shared<ContentUpdater>(tables->BareCatalog(), std::make_shared<ContentSyncHandler>(isDevelopment),
                                             std::make_shared<TargetingHandler>(), nullptr, nullptr, true, false);
        // Each start has a new updater, so the handlers are added again each time. They write to
        // members of the fixture, which outlive the updater.
        updater->SyncWarning.AddUnowned([this](SyncWarningType warning) { warnings.push_back(warning); });
        updater->ContentUpdateAvailable.AddUnowned([this] { ++announcements; });
        updater->ExperimentGroupAssigned.AddUnowned(
            [this](const std::string&, const std::string& group) { groups.push_back(group); });
        // The tables are loaded through the updater, so content fetched earlier is applied here
        // and Read() shows it afterwards.
        Await(tables->CreateService(updater).LoadAsync());
        // The outcome is ignored on purpose: with the server gone no session starts, and the start
        // must still come to an end.
        world.RunUntil([this] { return network->HasGameSessionStarted(); }, 5);
    }

    // The sync still runs on the updater of the previous start, so isDevelopment has no say in
    // what is fetched now, only in what a later sync fetches.
    void SyncAndRestart(bool isDevelopment = false) {
        Await(updater->SyncAsync());
        Restart(isDevelopment);
    }

    // Gives hero first and bot second, from the loaded tables. Tests that apply or revert without
    // a restart ask the updater for the attribute instead.
    Cooldowns Read() const {
        const auto* row = tables->Catalog()->SettingsMainLoopTable()->GetDefinitionBySku("settings_ml_default");
        return {row->ChangeHeroCooldownSecs(), row->ChangeBotCooldownSecs()};
    }

    // The revision is the file name, so "3.draft" becomes revisions/3.draft.json, and publishing a
    // number again replaces its content.
    void Publish(const std::string& revision, int seconds) {
        WriteFileAtomically(folder / "revisions" / (revision + ".json"),
                            "{\"patches\": " + Patch("changeHeroCooldownSecs", seconds) + "}");
    }

    // Returns a bare member without enclosing braces, for callers to set inside an object of their
    // own. The schedule starts at once and ends after the given minutes.
    std::string Schedule(double minutes) const {
        const auto quoted = [](DateTime time) { return protocol::ToJsonText(protocol::ToTimestamp(time)); };
        return "\"schedule\": {\"start\": " + quoted(DateTime::UtcNow()) +
               ", \"end\": " + quoted(DateTime::UtcNow().AddMinutes(minutes)) + "}";
    }
    // Patches the same hero column as Publish(), so a test can see which of the two wins, and the
    // id is also the file name.
    void PublishCampaign(const std::string& id, int seconds, double minutes = 60) {
        WriteFileAtomically(folder / "campaigns" / (id + ".json"), "{\"id\": \"" + id + "\", " + Schedule(minutes) +
                                                                       ", \"customization\": {\"content\": " +
                                                                       Patch("changeHeroCooldownSecs", seconds) + "}}");
    }
    // Patches the bot column, which leaves the hero column to revisions and campaigns. Each
    // group's code is its own number of seconds: a client assigned group "22" must read 22, so the
    // expected value can be parsed from the announced group. The weights are 1 for "11" and 3 for
    // "22".
    void PublishExperiment(double minutes) {
        const auto group = [](int seconds, int weight) {
            return "{\"code\": \"" + ToText(seconds) + "\", \"weight\": " + ToText(weight) +
                   ", \"customization\": {\"content\": " + Patch("changeBotCooldownSecs", seconds) + "}}";
        };
        WriteFileAtomically(folder / "experiments/bots.json", "{\"campaign\": {\"id\": \"bots\", " + Schedule(minutes) +
                                                                  "}, \"groupDefinitions\": {\"groups\": [" +
                                                                  group(11, 1) + ", " + group(22, 3) + "]}}");
    }

    std::vector<Path> CachedDocuments() const {
        std::vector<Path> documents;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(world.folder / "data/cache")) {
            if (entry.path().extension() == ".json" && ContainsText(entry.path().string(), "contentmanager"))
                documents.push_back(entry.path());
        }
        return documents;
    }

    // Some tests restart the game dozens of times a second, each start with connections of its own: faster than the
    // gate lets one address connect, which is the gate's business and not these tests'.
    static server::LocalServer::Options ServerOptions(const Path& folder) {
        server::LocalServer::Options options{folder};
        options.connections.newPerSecond = 10'000;
        return options;
    }

    // The order of these members matters: the folder lies inside the world's, the server is built
    // on that folder, and destruction runs the other way round, with the server gone before the
    // world.
    test::TestEngine world;
    Path folder = world.folder / "server";
    std::unique_ptr<server::LocalServer> server = std::make_unique<server::LocalServer>(ServerOptions(folder));
    std::shared_ptr<device::IQsPlayerPrefs> prefs = std::make_shared<device::QsPlayerPrefs_Memory>("network");
    std::shared_ptr<network::NetworkServiceQuastel> network;
    std::shared_ptr<content::ContentSet> tables;
    std::shared_ptr<ContentUpdater> updater;
    Cooldowns shipped;
    // Replaces the customizer's cache settings of the environment.
    std::optional<device::CacheSettings> customizerCache;
    std::vector<SyncWarningType> warnings;
    std::vector<std::string> groups;
    int announcements = 0;
    test::LogCapture log;
};

TEST_F(DeliveryTest, ARevisionTakesEffectAtTheNextStartAndARevertTakesItBack) {
    Publish("2", 77);
    Publish("3.draft", 88);
    SyncAndRestart();
    EXPECT_EQ(announcements, 1);
    EXPECT_EQ(Read(), Cooldowns(77, shipped.second));
    EXPECT_EQ(network::QsGameServiceDriver::ContentRevision, 2);

    // Two restarts are needed. This one makes a development updater; the sync after it fetches
    // draft 3, and the restart that follows is an ordinary one that still applies the draft, hence
    // 88 and a single warning. The next ordinary sync goes back to revision 2.
    Restart(true);
    SyncAndRestart();
    EXPECT_EQ(Read().first, 88);
    EXPECT_THAT(warnings, ElementsAre(SyncWarningType::UNSTABLE_CONTENT));

    SyncAndRestart();
    EXPECT_EQ(Read().first, 77);

    // Renaming turns the only released revision into a draft, so an ordinary client has nothing
    // left to use and returns to the shipped values.
    std::filesystem::rename(folder / "revisions/2.json", folder / "revisions/2.draft.json");
    SyncAndRestart();
    EXPECT_EQ(Read(), shipped);
    EXPECT_EQ(network::QsGameServiceDriver::ContentRevision, kShippedRevision);
    EXPECT_THAT(log.Errors(), testing::IsEmpty());
}

TEST_F(DeliveryTest, ACachedRevisionThatTheServerDisownsIsReplacedWithoutAWarning) {
    Publish("2", 77);
    SyncAndRestart();
    // The number stays 2 while the content changes, so the number alone cannot tell the client
    // that its cached copy is out of date.
    Publish("2", 78);
    SyncAndRestart();
    EXPECT_EQ(Read().first, 78);
    EXPECT_THAT(warnings, testing::IsEmpty());
}

TEST_F(DeliveryTest, CampaignsAndExperimentsApplyKeepTheirGroupAndEnd) {
    Publish("2", 77);
    PublishCampaign("spring", 5, 10);
    PublishExperiment(10);
    SyncAndRestart();
    ASSERT_EQ(groups.size(), 1);
    // The campaign's 5 wins over the revision's 77 in the hero column, and the bot value comes
    // from the group's code.
    const Cooldowns customized(5, Parse<int>(groups[0]));
    EXPECT_EQ(Read(), customized);

    // The group must survive these restarts: a new assignment would add to the list, and could
    // also change the bot value.
    for (int start = 0; start < 4; ++start)
        SyncAndRestart();
    EXPECT_EQ(Read(), customized);
    EXPECT_EQ(groups.size(), 1);

    // Reading the entries again must not make the applied experiment look new.
    Await(updater->SyncAsync());
    announcements = 0;
    world.Run(31);
    EXPECT_EQ(announcements, 0);

    // Campaign and experiment were both given ten minutes, so this passes the end of both, yet
    // they are announced together once.
    world.clock.Advance(TimeSpan::FromMinutes(10));
    world.Step(2);
    EXPECT_EQ(announcements, 1);
    Await(updater->UpdateAsync());
    EXPECT_TRUE(log.Has("Customizations unapplied successfully"));
    // With the customizations gone, the hero column falls back to revision 2. No revision patches
    // the bot column, so it has no value at all, which is different from a shipped number.
    EXPECT_EQ(updater->GetAttributeByDefinitionSku("settingsMainLoop", "settings_ml_default", "changeHeroCooldownSecs"),
              "77");
    EXPECT_EQ(updater->GetAttributeByDefinitionSku("settingsMainLoop", "settings_ml_default", "changeBotCooldownSecs"),
              std::nullopt);
    EXPECT_THAT(log.Errors(), testing::IsEmpty());
}

TEST_F(DeliveryTest, OnlyChangedEntriesTravelAndAWithdrawnOneIsReverted) {
    PublishCampaign("a", 1);
    PublishCampaign("b", 2);
    SyncAndRestart();
    EXPECT_EQ(Read().first, 2);

    // Campaign "a" still holds 1 and the new "0" holds 3 for the same column. The result is 1, so
    // being published last does not make a campaign win.
    std::filesystem::remove(folder / "campaigns/b.json");
    PublishCampaign("0", 3);
    SyncAndRestart();
    EXPECT_TRUE(log.Has("Campaign 0 has changed"));
    EXPECT_FALSE(log.Has("Campaign a has changed"));
    EXPECT_EQ(Read().first, 1);

    std::filesystem::remove_all(folder / "campaigns");
    Await(updater->SyncAsync());
    Await(updater->SyncAsync());
    Await(updater->UpdateAsync());
    EXPECT_EQ(updater->GetAttributeByDefinitionSku("settingsMainLoop", "settings_ml_default", "changeHeroCooldownSecs"),
              std::nullopt);
}

TEST_F(DeliveryTest, WithoutItsCacheTheCustomizerAppliesWhatItReceivedAndKeepsNothing) {
    PublishCampaign("spring", 5);
    // Holding a value, even a default one, makes Restart() replace the service's settings, so it
    // must be set before the restart and not after.
    customizerCache = device::CacheSettings{};
    Restart();
    Await(updater->SyncAsync());
    // Applies in the running game. With nothing cached, the restart further down would lose the
    // campaign before it could be seen.
    Await(updater->UpdateAsync());
    EXPECT_EQ(updater->GetAttributeByDefinitionSku("settingsMainLoop", "settings_ml_default", "changeHeroCooldownSecs"),
              "5");
    EXPECT_THAT(CachedDocuments(), testing::IsEmpty());
    Restart();
    EXPECT_EQ(Read(), shipped);
}

TEST_F(DeliveryTest, ADamagedDocumentNeverStopsAStartAndTheNextSyncMendsIt) {
    Publish("2", 77);
    PublishExperiment(60);
    SyncAndRestart();
    const Cooldowns whole = Read();
    const std::vector<Path> documents = CachedDocuments();
    ASSERT_EQ(documents.size(), 5);
    // Each round damages one document and mends it before the next, so the documents are tested
    // one at a time.
    for (const Path& document : documents) {
        SCOPED_TRACE(document);
        WriteFileAtomically(document, "{\"patches\": [{\"fi");
        Restart();
        // What is lost depends on the damaged document. The start may keep revision 2 or fall back
        // to the shipped one, but number and values must agree.
        EXPECT_EQ(Read().first, updater->CurrentRevision() == 2 ? 77 : shipped.first);
        SyncAndRestart();
        EXPECT_EQ(Read(), whole);
    }
}

TEST_F(DeliveryTest, ASyncCutOffInAnyFrameLeavesAWholeRevisionAndIsFinishedLater) {
    for (int frames = 1, revision = 2;; frames += frames < 20 || frames > 58 ? 1 : 38, ++revision) {
        SCOPED_TRACE(frames);
        // Each round has its own value, such as 1002 for revision 2, so a reading tells which
        // revision it came from. The changing length of the experiment gives its document new
        // content as well.
        Publish(ToText(revision), 1000 + revision);
        PublishExperiment(60 + revision);
        const Task<> sync = updater->SyncAsync();
        world.Step(frames);
        Restart();
        const int current = updater->CurrentRevision();
        // Either an earlier revision or the new one may be in use after the cut. With revision 5
        // on offer, 1004 is right for revision 4 and 1005 for 5, but never a mixture.
        EXPECT_EQ(Read().first, current == kShippedRevision ? shipped.first : 1000 + current);
        SyncAndRestart();
        // The group from the first round still counts, although the experiment has been published
        // again since.
        EXPECT_EQ(Read(), Cooldowns(1000 + revision, Parse<int>(groups.at(0))));
        if (frames > 80) break;
    }
}

TEST_F(DeliveryTest, NoSecondSyncStartsWhileTheFirstStillAsksTheCustomizer) {
    const Task<> first = updater->SyncAsync();
    ASSERT_TRUE(world.RunUntil([&] { return log.Has("Requesting customizations catalog"); }));
    // No frame runs between the call and this check, so the second task must be complete as soon
    // as it is returned.
    EXPECT_TRUE(updater->SyncAsync().IsCompleted());
    EXPECT_TRUE(log.Has("Sync already in progress"));
    Await(first);
}

TEST_F(DeliveryTest, NobodyWaitsForADeadOrStoppedService) {
    PublishCampaign("spring", 5);
    Await(updater->SyncAsync());

    // A catalogue request of the customizer that its stopped service drops.
    log.Clear();
    const Task<> unanswered = updater->SyncAsync();
    ASSERT_TRUE(world.RunUntil([&] { return log.Has("Requesting customizations catalog"); }));
    network::ServiceManager::GetInstance()
        .GetService<network::QsCustomizerService>(Constants::ServiceIdCustomizer)
        ->Stop(true, true, false, false);
    Await(unanswered);
    // A dropped customizer request ends the sync quietly, while the dropped content request below
    // gives an ERROR warning.
    EXPECT_TRUE(warnings.empty());

    const Task<> dropped = updater->SyncAsync();
    world.RunUntil([&] { return log.Has("Checking for content updates"); });
    network->GetNetworkContentService()->Stop(true, true, false, true);
    Await(dropped);
    EXPECT_THAT(warnings, ElementsAre(SyncWarningType::ERROR));

    // The campaign was fetched earlier, but without a server it cannot be applied, so the start
    // shows shipped values and still finishes.
    server = nullptr;
    Restart();
    EXPECT_TRUE(log.Has("Failed to apply customizations!"));
    EXPECT_EQ(Read(), shipped);
    Await(updater->SyncAsync());
    EXPECT_TRUE(updater->IsSyncError());
}

TEST_F(DeliveryTest, ARefusedApplyChangesNothing) {
    PublishCampaign("spring", 5);
    // The fault must be set before the restart, since that is when the customizer applies. It
    // refuses one request: the second restart, with no sync in between, reads 5 from what was
    // already fetched.
    server->InjectFault("customizer/apply", server::Fault::Refuse);
    SyncAndRestart();
    EXPECT_EQ(Read(), shipped);
    Restart();
    EXPECT_EQ(Read().first, 5);
}

// The server is told only of the revision whose content is in use.
TEST_F(DeliveryTest, ARefusedRevertKeepsTheRevisionInUse) {
    Publish("2", 77);
    PublishCampaign("spring", 5);
    SyncAndRestart();
    ASSERT_TRUE(updater->IsApplied());
    ASSERT_EQ(network::QsGameServiceDriver::ContentRevision, 2);
    server->InjectFault("customizer/unapply", server::Fault::Refuse);
    // The first attempt meets the fault and must leave both the applied state and the reported
    // revision alone. The second one goes through and changes both.
    Await(updater->UnApplyAsync());
    EXPECT_TRUE(updater->IsApplied());
    EXPECT_EQ(network::QsGameServiceDriver::ContentRevision, 2);
    Await(updater->UnApplyAsync());
    EXPECT_FALSE(updater->IsApplied());
    EXPECT_EQ(network::QsGameServiceDriver::ContentRevision, kShippedRevision);
}

TEST_F(DeliveryTest, ReadsByIdAnswerNothingForAnUnknownTableOrRow) {
    PublishCampaign("spring", 5);
    SyncAndRestart();
    const int id = tables->Catalog()->SettingsMainLoopTable()->GetDefinitionBySku("settings_ml_default")->Id();
    EXPECT_EQ(updater->GetAttributeByDefinitionId("settingsMainLoop", id, "changeHeroCooldownSecs"), "5");
    EXPECT_EQ(updater->GetAttributeByDefinitionId("settingsMainLoop", id + 1000, "changeHeroCooldownSecs"),
              std::nullopt);
    EXPECT_EQ(updater->GetAttributeByDefinitionId("noSuchTable", id, "changeHeroCooldownSecs"), std::nullopt);
}

TEST_F(DeliveryTest, AnEndedUpdaterIsToldNothingMore) {
    PublishCampaign("spring", 5, 1);
    SyncAndRestart();
    ASSERT_TRUE(updater->IsApplied());
    auto& announcer = network::ServiceManager::GetInstance().NewServiceInstance;
    const int heard = announcer.Count();
    const Task<> sync = updater->SyncAsync();
    world.Step(1);
    // The sync is one frame old and still open. Both references are dropped because the tables
    // were loaded through the updater.
    updater = nullptr;
    tables = nullptr;
    // Both the content updater and its customizer updater have gone.
    EXPECT_LE(announcer.Count(), heard - 2);
    // Neither a new service, nor the answers to the sync, nor the end of the campaign reach them.
    announcer.Invoke(Constants::ServiceIdContent);
    // The campaign was given one minute, so its end falls within this jump.
    world.clock.Advance(TimeSpan::FromMinutes(2));
    world.Run(61);
    EXPECT_THAT(log.Errors(), testing::IsEmpty());
}

}  // namespace
}  // namespace kinfolds::content_delivery
