/*
 * Plays regular loops and the campaign as a player would, against a GameServer that the fixture
 * owns. Launch builds a Client, Start begins a battle, and the test moves the clock or runs
 * frames. Requests wait in Network().sent until Exchange carries them to the server or a test
 * answers by hand with Fail or Reply, so the order of these calls decides what the game knows at
 * each point. Restart hands the saved record's text to a new client, while the server and its
 * account live on. The callbacks from Succeeded and Failed gather their results as words in
 * outcomes.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <set>

#include "battle/secondary_loops/campaign_loop_content.h"
#include "battle/snapshot/loop_data_parser.h"
#include "campaigns/campaignActions.pb.h"
#include "content/currency/currency_table.h"
#include "content/tables/hero.h"
#include "engine/animation/animator.h"
#include "game/gameActions.pb.h"
#include "loops/controllers/victory_cutscenes.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "loops/idle/afk_loop_controller.h"
#include "loops/idle/afk_loops_service.h"
#include "loops/ports/tutorial_progress.h"
#include "loops/secondary/modules/secondary_loop_snapshots_module.h"
#include "loops/secondary/modules/secondary_loops_campaign_module.h"
#include "loops/secondary/modules/secondary_loops_secondary_module.h"
#include "presentation/cutscenes/cutscene_service.h"
#include "presentation/hero/hero_battle_instance_view.h"
#include "presentation/loop/environment_service.h"
#include "secondaryloops/secondaryLoopsActions.pb.h"
#include "server/game/inventory.h"
#include "state/records/persistence_data_tutorial.h"
#include "support/base/log_capture.h"
#include "support/content/test_content.h"
#include "support/loops/test_secondary_loops.h"
#include "support/loops/test_stage.h"
#include "support/server/server_client.h"
#include "support/state/state_doubles.h"

namespace kinfolds::loops {
namespace {

namespace Regular = NetworkActionsNames::SecondaryLoops;
namespace Campaign = NetworkActionsNames::Campaign;
using Strings = std::vector<std::string>;
using enum SecondaryLoopState;

constexpr int kCoins = test::TestSecondaryLoops::kCoinsLoop;
constexpr int kXpLoop = 760002;
constexpr int kGearLoop = 760003;
constexpr int kCampaign = test::TestSecondaryLoops::kCampaign;

// Everything that a restart of the game replaces.
struct Client {
    explicit Client(std::shared_ptr<content::IConsumerContentCatalog> catalog)
        : player({.catalog = std::move(catalog)}) {}

    // The order matters: stage and loops are built from game and player, so these two come first
    // and, as members are destroyed in reverse, go last.
    test::TestEngine game;
    test::TestState player;
    test::TestStage stage{game, player};
    test::TestSecondaryLoops loops{game, player};
};

// A client with real battles, whose requests reach a real server when the test lets them.
class SecondaryLoopsTest : public testing::Test {
protected:
    // Sends the two list requests but leaves them unanswered, so that a test can script the
    // answers itself. Boot and Restart let the server answer them.
    void Launch(const std::string& savedRecord = R"({"loops": []})", std::optional<DateTime> now = {}) {
        // The old client is destroyed before the next one is built, so two of them never stand
        // side by side.
        client.reset();
        client.emplace(catalog);
        if (now) client->game.clock.SetUtcNow(*now);
        // The account is made once and kept, so a restart comes back to the same one. A test that
        // must change the account before the first launch creates it earlier, and it is then left
        // as it is.
        if (!me) me.emplace(server);
        if (seedFromServer) SeedFromTheServer();
        heroes.clear();
        const server::records::Player account = me->Record();
        // Ids and ranks are the server's, so a team that is sent there names heroes it knows. The
        // level comes from heroLevel instead. The list is filled anew on each launch, because the
        // old heroes belonged to the client that is gone.
        for (const auto& hero : account.heroes()) {
            heroes.push_back(client->player.heroes->heroesPersistenceData()->AddHero(
                hero.instanceid(), hero.contentid(), heroLevel, hero.rank()));
        }
        // The saved record is in place before the lists are asked for, so that the server's
        // answers meet what the game remembered.
        Record().ReadFromText(savedRecord);
        Service().GetCampaignModule().SendListCampaignLoopsRequest();
        Module().SendListSecondaryLoopsRequest();
    }

    // As the start of the game does it: the random streams start from the seeds of the server's bootstrap.
    void SeedFromTheServer() {
        const auto reply = me->Call(NetworkActionsNames::Game::Bootstrap);
        OrderedMap<std::string, std::int64_t> seeds;
        for (const auto& [name, seed] : protocol::SortedByKey(reply.profile().seeds())) {
            seeds[name] = seed;
        }
        client->player.random->InitializeSeeds(seeds);
    }

    void Boot() {
        Launch();
        Exchange();
        client->stage.FillPools();
    }

    void Restart(double secondsAway) {
        // Both arguments are worked out before Launch destroys the old client, and the text lives
        // as a temporary until Launch returns. The new clock starts secondsAway later than the
        // time read here.
        Launch(Record().ToText(), DateTime::UtcNow().AddSeconds(secondsAway));
        Exchange();
        client->stage.FillPools();
    }

    // Carries what was sent to the server, and the answers back.
    void Exchange() {
        // The size is read again on each turn, because the callback of an answer can send a
        // further request, which then travels in the same pass.
        for (size_t i = 0; i < Network().sent.size(); ++i) {
            auto& action = Network().sent[i];
            // Sent requests stay in the list for Count and Last to look at, so this mark is what
            // keeps a second Exchange from sending them again.
            if (std::exchange(action.answered, true)) continue;
            const auto result = me->Send(me->Packet({{action.name, action.request}}));
            // A packet that was not carried out reaches the failure callback with the server's
            // reason. Otherwise the packet's single action has a single response, the one at index
            // 0.
            if (result.outcome != server::PacketResult::Outcome::Done) {
                InvokeIfSet(action.callbackKO, network::ResponseStatus(network::StatusCode::BadRequest, result.reason));
            } else {
                InvokeIfSet(action.callbackOK, result.response.actions(0).response());
            }
        }
    }

    // As the pre-battle screen does it.
    void Start(int loop, int teamSize = 2) {
        LoopClientControllerBase& controller = client->loops.Show(loop);
        if (loop == kCampaign) controller.battleCommander().fsm->SendEvent(LoopEvents::LoopPrepareBattle);
        // Slots count from 1 and heroes from 0, so slot 1 takes heroes[0]. A team larger than the
        // account's list of heroes makes at() throw.
        for (int slot = 1; slot <= teamSize; ++slot) {
            Service().AddHeroToLoop(loop, slot, heroes.at(slot - 1)->instanceId);
        }
        // The request is only sent here. The test chooses whether it is carried out, lost or
        // refused, and the battle can already run in the meantime.
        Service().StartLoop(loop, {}, Succeeded(), Failed());
    }

    bool FightToTheEnd(int loop) {
        // A coins run lasts 120 seconds, so 130 leaves a margin of ten. The result is false if the
        // battle has not ended by then.
        return client->game.RunUntil([&] { return State(loop) == Completed; }, 130);
    }

    // Starts the coins loop and shows it again after its time is up.
    void CompleteCoinsLoop() {
        Start(kCoins);
        Exchange();
        // The loop leaves the screen before the clock jumps, so the missed time is made up by the
        // Show that follows and not by frames of battle.
        Service().ClearLoopView();
        client->game.clock.Advance(3600);
        client->loops.Show(kCoins);
        Exchange();
        // Drops the success of the start, so that a test lists only the results of its own calls.
        outcomes.clear();
    }

    void SetPaused(bool paused) { client->player.engineEvents->ApplicationPause.Invoke(paused); }

    Action Succeeded() {
        return [this] { outcomes.emplace_back("success"); };
    }
    struct OutcomeWriter {
        // The generic parameter lets one writer serve callbacks whose error enums differ, as those
        // of a start and of a rank-up may. It writes through a pointer to the fixture's list,
        // which outlives the client.
        void operator()(auto error) const { outcomes->push_back(EnumName(error)); }
        Strings* outcomes;
    };
    OutcomeWriter Failed() { return {&outcomes}; }

    SecondaryLoopsService& Service() { return *client->loops.service; }
    SecondaryLoopsSecondaryModule& Module() { return Service().GetSecondaryModule(); }
    PersistenceDataSecondaryLoops& Record() { return *client->loops.record; }
    test::ScriptedNetworkService& Network() { return *client->player.network; }
    SecondaryLoopState State(int loop) { return Record().RequireLoop(loop).state; }
    std::string Position() { return Record().RequireCampaign(kCampaign).currentStage.ToString(); }
    battle::LoopModel& Model() { return *client->loops.loader->Controller()->GetLoopModel(); }
    uint64_t Coins() { return client->player.wallet->GetAmount("sc"); }
    uint64_t ServersCoins() {
        return ValueOr(protocol::SortedByKey(me->Record().fungibles()), client->player.CurrencyId("sc"));
    }
    // The pieces of gear that the server holds for the account.
    std::multiset<int> ServersGear() {
        std::multiset<int> gear;
        // A named copy keeps the list of gear alive for as long as the loop below walks through
        // it.
        const server::records::Player account = me->Record();
        for (const auto& item : account.gear()) {
            gear.insert(item.contentid());
        }
        return gear;
    }
    // Back to stage 1-3, as the server and then the game see it.
    void BackToStageThree() {
        server.WithRecords(me->Id(), [&](server::ActionContext& context) {
            auto& campaign = (*context.Caller().mutable_campaigns())[kCampaign];
            campaign.set_chapter(1);
            // With no stage under way, the game stands one past the server's number, so 2 here
            // becomes 1-3. An entry marked STARTED keeps its number: elsewhere in these tests,
            // chapter 2 with stage 4 reads as 2-4.
            campaign.set_stage(2);
        });
        // The change was made behind the game's back, so it has to ask for the list again to learn
        // of it.
        Service().GetCampaignModule().SendListCampaignLoopsRequest();
        Exchange();
    }
    // The pieces of gear that the campaign's victory just fought shows.
    std::multiset<int> GearShown() {
        std::multiset<int> shown;
        const battle::RewardPackResult victory = battle::LoopControllerBase::GetPackResultFromRawData(
            Record().RequireLoop(kCampaign).battleSnapshot.rewardsGainFromLive);
        for (const auto& [sku, amount] : victory.currencies()) {
            const int id = client->player.CurrencyId(sku);
            // The victory lists coins and gear together. An id without a definition in the gear
            // table ends the loop at once, and an amount of 2 puts the same id in twice, as the
            // server's list would.
            for (uint64_t i = 0; catalog->GearTable()->GetDefinition(id) != nullptr && i < amount; ++i) {
                shown.insert(id);
            }
        }
        return shown;
    }
    // Stage 1-3 won afresh: the gear that the server held before it, and the one piece that its victory shows.
    void WinStageThree(std::multiset<int>& gearBefore, std::multiset<int>& shown) {
        // A failed ASSERT returns without a value, so this function must be void and hands its
        // results back by reference. It leaves only this function, which is why callers wrap the
        // call in ASSERT_NO_FATAL_FAILURE.
        BackToStageThree();
        ASSERT_EQ(Position(), "1-3");
        gearBefore = ServersGear();
        Start(kCampaign, 3);
        Exchange();
        ASSERT_TRUE(FightToTheEnd(kCampaign));
        shown = GearShown();
        ASSERT_EQ(shown.size(), 1U);
    }
    // Claims the victory's reward: the gear that the server paid for it.
    std::multiset<int> ClaimStageReward(const std::multiset<int>& gearBefore) {
        client->game.Run(3);
        Service().CollectLoopReward(kCampaign);
        Exchange();
        std::multiset<int> paid = ServersGear();
        for (const int id : gearBefore) {
            // Erasing by iterator removes one piece, where erasing by value would remove all equal
            // ones: with 5 and 5 before and three 5s after, one 5 remains as paid. Each earlier
            // piece must still be there, since the end iterator may not be erased.
            paid.erase(paid.find(id));
        }
        return paid;
    }

    test::LogCapture log;
    // Declared before the server that works inside it, so that the folder is still there while the
    // server shuts down.
    TemporaryFolder serverFolder;
    server::GameServer server{serverFolder / "server", false};
    std::optional<test::ServerClient> me;
    // A client takes the catalog when it is built, so a test that alters the content does so
    // before Boot or Launch. The same goes for heroLevel and seedFromServer, which Launch reads.
    std::shared_ptr<content::IConsumerContentCatalog> catalog = test::ShippedContent();
    int heroLevel = 10;
    bool seedFromServer = false;
    std::vector<std::shared_ptr<foundation::HeroInstance>> heroes;
    Strings outcomes;
    // Declared last and so destroyed first, while the outcomes that its callbacks write to, the
    // catalog and the log still exist.
    std::optional<Client> client;
};

// Regular loops.

// What a run pays at the end, a piece of gear and maybe a route map, is on the list beside the milestones' rewards.
TEST_F(SecondaryLoopsTest, ALoopsRewardListNamesTheEndRewardOfItsRank) {
    Boot();
    EXPECT_EQ(Service().GetPotentialRewards(kGearLoop),
              "A[A[A[sc:15];A[gearSpecialXp;sc:30]];A[P[currencySet:gear_common];loopUpgrade(25)]]");
    // The rank decides only the end reward: gear_common becomes gear_rare, while the milestones'
    // part and the route map's chance stay as they were.
    Record().RequireRegularLoop(kGearLoop).loopRank = 3;
    EXPECT_EQ(Service().GetPotentialRewards(kGearLoop),
              "A[A[A[sc:15];A[gearSpecialXp;sc:30]];A[P[currencySet:gear_rare];loopUpgrade(25)]]");
}

TEST_F(SecondaryLoopsTest, ALoopLeftForAnHourIsCaughtUpToItsEndAndCollected) {
    Boot();
    // The account may own coins that the new client's wallet does not show. The server is
    // therefore measured by its gain, and the client from zero.
    const uint64_t serversCoins = ServersCoins();
    Start(kCoins);
    Exchange();
    client->game.Run(20);
    EXPECT_GT(Model().GetKillCount(), 0);
    const int waveWhenLeft = Model().currentWaveCount;
    Service().ClearLoopView();
    // A hero left in one regular loop is barred from another, but the campaign may still use the
    // same hero.
    EXPECT_FALSE(Service().CanHeroBeAssignedToLoop(heroes[0]->instanceId, kXpLoop));
    EXPECT_TRUE(Service().CanHeroBeAssignedToLoop(heroes[0]->instanceId, kCampaign));

    client->game.clock.Advance(3600);
    client->loops.Show(kCoins);
    ASSERT_EQ(State(kCoins), Completed);
    EXPECT_TRUE(Record().RequireLoop(kCoins).completedThroughBlackbox);
    // Of the 3600 seconds away, only those up to the end of the run are played.
    EXPECT_EQ(Model().currentTimeStamp, 120);
    EXPECT_GT(Model().currentWaveCount, waveWhenLeft);
    EXPECT_TRUE(Network().Last(Regular::SaveSnapshot).hassloopended());

    const uint64_t earned = Model().GetRewardsInLoop().GetAmount("sc");
    client->player.journal->Take();
    Service().CollectLoopReward(kCoins, {}, Succeeded(), Failed());
    // Collecting pays nothing by itself. The coins arrive with the server's answer, which the next
    // Exchange brings.
    EXPECT_EQ(Coins(), 0U);
    Exchange();
    EXPECT_TRUE(Contains(client->player.journal->Take(), std::string("loop_secondary_complete +1 with 2 heroes")));
    EXPECT_GT(earned, 100U);
    EXPECT_EQ(Coins(), earned);
    EXPECT_EQ(ServersCoins(), serversCoins + earned);
    EXPECT_EQ(State(kCoins), Runnable);
    // One success belongs to the start and one to the collection.
    EXPECT_EQ(outcomes, (Strings{"success", "success"}));
    EXPECT_EQ(log.Errors(), Strings());
}

TEST_F(SecondaryLoopsTest, ALoopGoesOnAfterARestartEndsOnScreenAndKeepsItsRewardsOverAnother) {
    Boot();
    Start(kCoins);
    Exchange();
    client->game.Run(10);
    // Quitting saves the battle, and the Exchange after it delivers what was sent before this
    // client is replaced.
    client->player.engineEvents->ApplicationQuit.Invoke();
    Exchange();

    Restart(90);
    client->player.journal->Watch(*client->player.messenger, {"SecondaryLoopsUpdated"});
    LoopClientControllerBase& controller = client->loops.Show(kCoins);
    ASSERT_EQ(State(kCoins), Running);
    // Ten seconds were played before the quit and 90 passed during the restart, which makes 100.
    // The tolerance allows for the frames around them.
    EXPECT_NEAR(Model().currentTimeStamp, 100, 3);
    EXPECT_EQ(controller.GetAlliedHeroes().size(), 2U);
    const auto kills = Model().GetKillCount();
    ASSERT_TRUE(FightToTheEnd(kCoins));
    EXPECT_GT(Model().GetKillCount(), kills);
    EXPECT_FALSE(Record().RequireLoop(kCoins).completedThroughBlackbox);
    client->game.Run(1);
    // One event for the whole stretch since Watch, which covers showing the loop, the fight and
    // its end.
    EXPECT_EQ(client->player.journal->Take(), Strings{"SecondaryLoopsUpdated"});
    const battle::RewardPackResult earned = Model().GetRewardsInLoop();
    Service().ClearLoopView();
    Exchange();

    Restart(60);
    client->loops.Show(kCoins);
    EXPECT_EQ(State(kCoins), Completed);
    EXPECT_EQ(Model().GetRewardsInLoop(), earned);
    EXPECT_EQ(log.Errors(), Strings());
}

TEST_F(SecondaryLoopsTest, ARelaunchFightsAgainWithTheSameTeam) {
    Boot();
    CompleteCoinsLoop();
    const HeroesBySlot team = Record().RequireLoop(kCoins).lastUsedHeroes;
    // The flag asks for a new run once the rewards are in, with the team that the record
    // remembers. No hero is assigned again here.
    Module().CollectAdventureLoopRewards(kCoins, true);
    Exchange();
    EXPECT_EQ(State(kCoins), Running);
    EXPECT_EQ(Record().RequireLoop(kCoins).lastUsedHeroes, team);
    // The first start was made by CompleteCoinsLoop, and the relaunch is the second.
    EXPECT_EQ(Module().GetTotalAdventureLoopsStartedCount(), 2);
    EXPECT_TRUE(Model().GetRewardsInLoop().currencies().empty());
    EXPECT_TRUE(client->game.RunUntil([&] { return Model().currentWaveCount > 1; }));

    const Strings claims =
        client->player.analytics->Sent(analytics::GameAnalyticsEventID::GameplayAdventureLoopRewardClaimed);
    ASSERT_EQ(claims.size(), 1U);
    // The team has two heroes, so the third slot is reported with a placeholder instead of being
    // left out.
    for (const char* piece : {"heroCount:2", "loopDuration:120", "endReason:timer_stops", "heroSku3:NULL_SKU"}) {
        EXPECT_TRUE(ContainsText(claims[0], piece)) << claims[0];
    }
    EXPECT_EQ(log.Errors(), Strings());
}

TEST_F(SecondaryLoopsTest, AStartThatIsLostOrRefusedIsUndoneAndCanBeRepeated) {
    Boot();
    Start(kCoins);
    Network().Fail(Regular::Start);
    EXPECT_EQ(State(kCoins), Runnable);
    // Error 3 is reported as HeroAlreadyActive, while 8 ends as Unknown, just like a lost request.
    // After either, the loop must be startable again and its heroes free, or the next Start could
    // not succeed.
    for (const int error : {3, 8}) {
        Start(kCoins);
        Network().Reply(Regular::Start,
                        protocol::ParseJson<rpc::secondaryLoops::StartResponse>(Format(R"({{"error": {0}}})", error)));
        EXPECT_EQ(State(kCoins), Runnable);
        EXPECT_FALSE(Service().IsHeroInASecondaryLoop(heroes[0]->instanceId));
    }
    Start(kCoins);
    Exchange();
    // The loop is already running, so this call fails on the spot with InvalidState, before any
    // Exchange.
    Service().StartLoop(kCoins, {}, Succeeded(), Failed());
    EXPECT_EQ(outcomes, (Strings{"Unknown", "HeroAlreadyActive", "Unknown", "success", "InvalidState"}));
    EXPECT_TRUE(client->game.RunUntil([&] { return Model().currentWaveCount > 1; }));
}

TEST_F(SecondaryLoopsTest, ALostCollectionCanBeRepeatedAndARefusedOnePaysNothing) {
    Boot();
    CompleteCoinsLoop();
    Service().CollectLoopReward(kCoins, {}, Succeeded(), Failed());
    Network().Fail(Regular::CollectRewards);
    // A lost collection leaves the loop completed, with its reward still to be claimed.
    EXPECT_EQ(State(kCoins), Completed);

    Module().CollectAdventureLoopRewards(kCoins, true, {}, Succeeded(), Failed());
    Network().Reply(Regular::CollectRewards,
                    protocol::ParseJson<rpc::secondaryLoops::CollectRewardsResponse>(R"({"error": 2})"));
    // A refusal, unlike a loss, closes the run: nothing is paid, the relaunch that was asked for
    // does not happen, and a further claim finds nothing to collect and fails with InvalidState.
    EXPECT_EQ(State(kCoins), Runnable);
    EXPECT_EQ(Coins(), 0U);
    Service().CollectLoopReward(kCoins, {}, Succeeded(), Failed());
    EXPECT_EQ(outcomes, (Strings{"Unknown", "WrongEndTimestamp", "InvalidState"}));
}

TEST_F(SecondaryLoopsTest, ACancelledLoopPaysWhatItHasEarnedUnlessTheRequestIsLost) {
    Boot();
    Start(kCoins);
    Exchange();
    Module().CancelLoop(kCoins, {}, Succeeded(), Failed());
    // The cancel shows at once, before any answer. When the request is lost the battle has to come
    // back, or the wait for wave 3 below would run out.
    EXPECT_EQ(State(kCoins), Runnable);
    Network().Fail(Regular::Cancel);
    ASSERT_TRUE(client->game.RunUntil([&] { return Model().currentWaveCount == 3; }));

    const uint64_t earned = Model().GetRewardsInLoop().GetAmount("sc");
    client->player.journal->Take();
    Module().CancelLoop(kCoins, {}, Succeeded(), Failed());
    Exchange();
    EXPECT_GT(earned, 0U);
    EXPECT_EQ(Coins(), earned);
    // The battle stands in wave 3, so two waves are finished. The request counts the finished
    // ones, while the journal's highest wave is the one reached, 3.
    EXPECT_EQ(Network().Last(Regular::Cancel).waves(), 2);
    EXPECT_EQ(client->player.journal->Take(), (Strings{"obtained from secondary_loop", "loop_secondary_max_wave +3"}));
    EXPECT_EQ(outcomes, (Strings{"success", "Unknown", "success"}));
}

TEST_F(SecondaryLoopsTest, ARankIsPaidForOnlyWhenConfirmedAndPaysTheWavesThatItSkips) {
    // Rank 1 is made to begin at wave 4, so that its first run has earlier waves to skip.
    catalog = test::TestContent().Set("slRankUps", "loop_coins_rank_1", "initialWave", "4").Load();
    Boot();
    int waveRequired = 0;
    const state::Price price = Module().GetRankUpRequirements(kCoins, waveRequired).value();
    // Only the client's wallet is filled. The first request passes the game's own check and is
    // refused by the server, whose account lacks the currency. The other two are answered by hand,
    // one as lost and one as confirmed.
    client->player.SetBalance("loopUpgrade", 50);
    Module().RankUpLoop(kCoins, {}, Succeeded(), Failed());
    Exchange();
    Module().RankUpLoop(kCoins, {}, Succeeded(), Failed());
    Network().Fail(Regular::RankUp);
    Module().RankUpLoop(kCoins, {}, Succeeded(), Failed());
    Network().Reply(Regular::RankUp);
    EXPECT_EQ(outcomes, (Strings{"NotEnoughCurrency", "Unknown", "success"}));
    // Three attempts, but the price is taken once, for the confirmed one.
    EXPECT_EQ(client->player.wallet->GetAmount("loopUpgrade"), 50 - price.currencies.at("loopUpgrade"));
    EXPECT_EQ(Record().RequireRegularLoop(kCoins).loopRank, 1);
    EXPECT_EQ(log.Errors().size(), 1U) << "only the lost request";

    Start(kCoins);
    EXPECT_EQ(Model().currentWaveCount, 4);
    // No frame has run since the start, so these coins can only come from the skipped waves.
    EXPECT_GT(Model().GetRewardsInLoop().GetAmount("sc"), 0U);
}

TEST_F(SecondaryLoopsTest, APauseSavesTheLoopAndTheReturnCatchesItUp) {
    Boot();
    Start(kCoins);
    client->game.Run(3);
    for (const double away : {3.0, 3.0, 50.0}) {
        SetPaused(true);
        client->game.clock.Advance(away);
        SetPaused(false);
        client->loops.Show(kCoins);
    }
    // Three seconds were played and 3 + 3 + 50 passed in the pauses, which makes 59.
    EXPECT_NEAR(Model().currentTimeStamp, 59, 1);
    // Three pauses and three returns send two snapshots in all, so not every pause sends one.
    EXPECT_EQ(Network().Count(Regular::SaveSnapshot), 2);
    EXPECT_EQ(
        Strings(client->loops.notifications->scheduled.begin(), client->loops.notifications->scheduled.begin() + 3),
        (Strings{"secondary_loop:loop_coins in 300", "all_loops_ready in 172800", "rewards_full in 604800"}));
    const auto kills = Model().GetKillCount();
    EXPECT_TRUE(client->game.RunUntil([&] { return Model().GetKillCount() > kills; }, 30));
    EXPECT_EQ(log.Errors(), Strings());
}

TEST_F(SecondaryLoopsTest, LeavingALoopWhileItsEnvironmentLoadsBuildsNothingAndKeepsItsBattle) {
    Boot();
    Start(kCoins);
    Exchange();
    Restart(5);
    // No frame runs between this call and ClearLoopView, so the loop is left before its
    // environment arrives. The two seconds afterwards give a late arrival its chance to build the
    // loop, which must not happen.
    Service().SetLoopAsLive(kCoins);
    SetPaused(true);
    Service().ClearLoopView();
    client->game.Run(2);
    EXPECT_FALSE(Service().IsSecondaryLoopRegistered(kCoins));
    // The network is new since the restart, so this covers the pause and the leaving: with no
    // battle built there is nothing to save, and the stored one must not be overwritten.
    EXPECT_EQ(Network().Count(Regular::SaveSnapshot), 0);
    EXPECT_TRUE(Service().IsHeroInARegularLoop(heroes[0]->instanceId));
}

// A restart takes the game scene away a few frames before the service ends; an application resumed then, or a
// tutorial action, may still show a loop.
TEST_F(SecondaryLoopsTest, ShowingALoopAfterItsLoaderHasGoneChangesOnlyTheRecord) {
    Boot();
    Start(kCoins);
    Exchange();
    engine::Destroy(client->loops.loader->GetSceneObject());
    // Some time passes before the call, so that the loader is gone by then and not merely marked
    // for destruction.
    client->game.Run(1);
    EXPECT_NO_THROW(Service().SetLoopAsLive(kXpLoop));
    EXPECT_EQ(Service().GetLiveLoopContentId(), kXpLoop);
}

TEST_F(SecondaryLoopsTest, ADisposedServiceNoLongerHearsPausesOrQuits) {
    Boot();
    foundation::IEngineEventsService& events = *client->player.engineEvents;
    // Other services may listen to the same events, so the test compares counts and expects
    // exactly one listener fewer on each.
    const int pauses = events.ApplicationPause.Count();
    const int quits = events.ApplicationQuit.Count();
    Service().Dispose();
    EXPECT_EQ(events.ApplicationPause.Count(), pauses - 1);
    EXPECT_EQ(events.ApplicationQuit.Count(), quits - 1);
}

TEST_F(SecondaryLoopsTest, OnlyTheLoopShownLastIsBuiltWhenTheEnvironmentsArrive) {
    Boot();
    Restart(0);
    Service().SetLoopAsLive(kCoins);
    Service().SetLoopAsLive(kCampaign);
    client->game.Run(2);
    // The log is searched because a controller built for the coins loop and dropped again would
    // leave no other trace once the campaign's has replaced it.
    EXPECT_EQ(std::ranges::count_if(log.Lines(),
                                    [](const auto& line) { return ContainsText(line.text, "Controller created"); }),
              1);
    EXPECT_FALSE(Service().IsSecondaryLoopRegistered(kCoins));
    ASSERT_NE(client->loops.loader->Controller(), nullptr);
    EXPECT_EQ(client->loops.loader->Controller(), Service().GetLoopById(kCampaign));
    EXPECT_EQ(log.Errors(), Strings());
}

TEST_F(SecondaryLoopsTest, AHerosNewLevelAndGearOutlastTheNextCatchUp) {
    Boot();
    Start(kCoins);
    Service().ClearLoopView();
    const auto& hero = heroes[1];
    client->game.clock.Advance(10);
    // The increment changes the hero itself before the service is told, so the model and the
    // announced level agree.
    Service().snapshotsModule().HeroLevelChanged(hero->instanceId, ++hero->level);
    hero->EquipGear(client->player.AddGear("plate", "gear_tank_chest_common"));
    Service().snapshotsModule().HeroGearChanged(hero->instanceId);
    EXPECT_EQ(Network().Count(Regular::SaveSnapshot), 3);

    client->game.clock.Advance(10);
    // Catches the loop up without showing it. Had the saved battle kept the hero as at the start,
    // the old level and the missing plate would come back here.
    Service().RunBlackboxToCurrentTimestamp(kCoins);
    const SecondaryLoopData& data = Record().RequireLoop(kCoins);
    EXPECT_EQ(data.GetSecondsLoopHasRanFor(), 20);
    // Members are counted from 0, so index 1 is the hero of slot 2, which is heroes[1].
    const battle::HeroData& stored = data.battleSnapshot.alliesMembers.at(1).heroBattleDTO.heroModel;
    EXPECT_EQ(stored, battle::LoopDataParser::GetHeroDataFromModel(*hero));
}

TEST_F(SecondaryLoopsTest, ASacrificedHeroCountsAsAnEmptySlot) {
    Boot();
    client->loops.Show(kCoins);
    // No hero has this id, so the slot stays empty and no error is raised.
    Service().AddHeroToLoop(kCoins, 1, "gone");
    EXPECT_TRUE(Model().GetAlliedHeroes().empty());
    const int power = client->player.stats->GetHeroWithGearPower(*heroes[0]);
    EXPECT_EQ(Service().GetPlayerHeroesPower(Strings{"gone", heroes[0]->instanceId}), power);

    std::array<std::string, 3> skus;
    std::array<int, 3> ranks{}, levels{}, powers{};
    // Slot 1 names a hero that no longer exists and slot 3 names none. Both are reported alike,
    // with NULL_SKU and -1, and slot 2 keeps its place between them.
    Service().ExtractHeroTrackingData(3, {{1, "gone"}, {2, heroes[0]->instanceId}}, skus, ranks, levels, powers);
    EXPECT_EQ(skus, (std::array<std::string, 3>{"NULL_SKU", heroes[0]->sku, "NULL_SKU"}));
    EXPECT_EQ(powers, (std::array{-1, power, -1}));
    EXPECT_EQ(levels, (std::array{-1, heroLevel, -1}));
}

TEST_F(SecondaryLoopsTest, NewAndTimedOutLoopsAreEachAnnouncedOnce) {
    Boot();
    Record().SetLastUsedHeroes(kCampaign, {{1, heroes[0]->instanceId}});
    test::Journal heard;
    const auto messenger = foundation::ServiceLocator::Instance().Get<foundation::IMessengerService>();
    heard.Watch(*messenger, {"SecondaryLoopUnlocked", "SecondaryLoopFinished"});
    client->game.Run(1);
    EXPECT_EQ(heard.Last<int>("SecondaryLoopUnlocked"), kCoins);
    Start(kCoins);
    Service().ClearLoopView();
    // The run takes 120 seconds. After 118 the end must not be announced yet, and the five seconds
    // that follow carry it past the limit. The loop is off screen all the while, so the
    // announcement does not depend on a shown battle.
    client->game.Run(118);
    EXPECT_EQ(heard.Take(), Strings{"SecondaryLoopUnlocked"});
    client->game.Run(5);
    EXPECT_EQ(heard.Take(), Strings{"SecondaryLoopFinished"});
    EXPECT_EQ(heard.Last<int>("SecondaryLoopFinished"), kCoins);
}

TEST_F(SecondaryLoopsTest, ALoopWithNoTimeLimitNeverRunsOutOfTimeAndIsNotAnnouncedAsEnding) {
    // An end time of 0 stands for no limit, not for a run that is over at once.
    catalog = test::TestContent().Set("slRankUps", "loop_coins_rank_0", "endTime", "0").Load();
    Boot();
    test::Journal heard;
    const auto messenger = foundation::ServiceLocator::Instance().Get<foundation::IMessengerService>();
    heard.Watch(*messenger, {"SecondaryLoopFinished"});
    Start(kCoins);
    Service().ClearLoopView();
    client->game.Run(300);
    EXPECT_EQ(heard.Take(), Strings());
    EXPECT_EQ(State(kCoins), Running);
    EXPECT_EQ(Service().GetSecondsLeftToReachEndTimeCondition(kCoins), std::numeric_limits<double>::infinity());
    SetPaused(true);
    // A loop with a limit schedules its own notification ahead of this one. Without an end there
    // is no moment to schedule, so the general one comes first.
    EXPECT_EQ(client->loops.notifications->scheduled.front(), "all_loops_ready in 172800");
    SetPaused(false);
    EXPECT_EQ(log.Errors(), Strings());
}

// The lists.

TEST_F(SecondaryLoopsTest, EntriesThatCannotBeAppliedDoNotStopTheOthers) {
    // Without unlock conditions both loops are open from the start, so their states below depend
    // on the list's entries alone.
    catalog = test::TestContent()
                  .Set("secondaryLoops", "loop_xp", "unlockConditions", "")
                  .Set("secondaryLoops", "loop_gear", "unlockConditions", "")
                  .Load();
    Launch();
    client->player.journal->Watch(*client->player.messenger, {"SecondaryLoopsUpdated"});
    // The first entry names an unknown loop, the second has a battle but no start, and the battle
    // of the third is cut off. Only the last can be applied, and it says that its run has ended.
    Network().Reply(Regular::List, protocol::ParseJson<rpc::secondaryLoops::ListResponse>(R"({"sLoops": [
        {"sLoopContentId": 5},
        {"sLoopContentId": 760001, "sloopBattleSnapshot": "{\"mainLoop\": {}}"},
        {"sLoopContentId": 760002, "sloopBattleSnapshot": "{", "start": "2026-03-02T11:00:00Z", "battleSnapshotStoredAt": "2026-03-02T11:00:00Z"},
        {"sLoopContentId": 760003, "sloopBattleSnapshot": "{\"mainLoop\": {}}", "start": "2026-03-02T11:00:00Z", "battleSnapshotStoredAt": "2026-03-02T11:02:00Z", "hasSloopEnded": true}]})"));
    Network().Reply(Campaign::GetAll, protocol::ParseJson<rpc::campaigns::GetAllResponse>(R"({"campaigns": [
        {"contentId": 1140001, "chapter": 2, "stage": 4, "status": "STARTED", "stageStartedAt": "2026-03-02T11:00:00Z", "heroes": {"1": "unknown"}}]})"));

    EXPECT_EQ(Service().GetAllSecondaryLoops().size(), 4U);
    for (const int loop : {kCoins, kXpLoop, kCampaign}) {
        EXPECT_EQ(State(loop), Runnable) << loop;
        EXPECT_FALSE(Record().RequireLoop(loop).hasBattleData) << loop;
    }
    EXPECT_EQ(State(kGearLoop), Completed);
    EXPECT_EQ(Position(), "2-4");
    // One update for each of the two lists, however many of their entries fail.
    EXPECT_EQ(client->player.journal->Take().size(), 2U);
    // Three entries of the regular list and the campaign's unknown hero make four errors. The
    // campaign's position is still taken over, although its battle is not.
    EXPECT_EQ(log.Errors().size(), 4U);
}

TEST_F(SecondaryLoopsTest, TheListRetiresOnlyTheStoriesThatLieWhollyBehind) {
    // The player will stand on 1-3. The story called past belongs to 1-2 alone and is behind. The
    // one called ahead has a part at 1-1 and another at the start of 1-3, so it must stay open, or
    // that second part would never be shown.
    catalog =
        test::TestContent()
            .Replace("campaignNarrative",
                     "sku,enabled,narrativeSku,narrativeTrigger,campaignLoopStageSku,campaignLoopStageId,isRepeatable\n"
                     "a,true,past,start,stage_1_2,130002,false\nb,true,ahead,victory,stage_1_1,130001,false\nc,true,"
                     "ahead,start,stage_1_3,130003,false")
            .Load();
    Launch();
    Network().Reply(Campaign::GetAll, protocol::ParseJson<rpc::campaigns::GetAllResponse>(
                                          R"({"campaigns": [{"contentId": 1140001, "chapter": 1, "stage": 2}]})"));
    const auto tutorial = client->player.persistence->GetPersistence<state::PersistenceDataTutorial>();
    EXPECT_EQ(Position(), "1-3");
    EXPECT_TRUE(tutorial->IsSequenceCompleted("past"));
    EXPECT_FALSE(tutorial->IsSequenceCompleted("ahead"));
    EXPECT_NE(Service().GetCampaignModule().GetNarrativeForCurrentStage(
                  kCampaign, SecondaryLoopsCampaignModule::TriggerType::Start),
              nullptr);
}

// The campaign.

TEST_F(SecondaryLoopsTest, AStageIsWonAndTheNextLostRetriedAndWon) {
    Boot();
    const uint64_t serversCoins = ServersCoins();
    Start(kCampaign, 3);
    Exchange();
    ASSERT_TRUE(FightToTheEnd(kCampaign));
    EXPECT_EQ(Record().GetCampaignLoopEndState(kCampaign), CampaignLoopEndState::Victory);
    client->game.Run(3);
    Service().CollectLoopReward(kCampaign);
    Exchange();
    EXPECT_EQ(Position(), "1-2");
    EXPECT_GT(Coins(), 0U);
    // The client's wallet began at zero, so its whole content is the gain that the server must
    // match.
    EXPECT_EQ(ServersCoins(), serversCoins + Coins());
    Service().ClearLoopView();

    // A single hero of level 1 makes sure of the defeat. Level 60 then makes sure of the victory
    // in the retry, which takes over the team without a new assignment.
    heroes[0]->level = 1;
    Start(kCampaign, 1);
    Exchange();
    ASSERT_TRUE(FightToTheEnd(kCampaign));
    EXPECT_EQ(Record().GetCampaignLoopEndState(kCampaign), CampaignLoopEndState::Defeat);
    EXPECT_EQ(Position(), "1-2");
    client->game.Run(3);

    heroes[0]->level = 60;
    Service().GetCampaignModule().RetryCampaignLoop(kCampaign);
    Exchange();
    ASSERT_TRUE(FightToTheEnd(kCampaign));
    Service().CollectLoopReward(kCampaign);
    Exchange();
    EXPECT_EQ(Position(), "1-3");
    const Strings ends = client->player.analytics->Sent(analytics::VmbAnalyticsEventID::CoreLoopEnded);
    ASSERT_EQ(ends.size(), 3U);
    // The third end is the second try at stage 1-2, after one victory on 1-1 and one defeat. The
    // defeat left the position alone, so the tries count for the same stage.
    EXPECT_TRUE(ContainsText(ends[2], "nbTry:2")) << ends[2];
    EXPECT_EQ(Network().Count(Regular::SaveSnapshot), 0);

    Restart(0);
    EXPECT_EQ(Position(), "1-3");
    EXPECT_EQ(log.Errors(), Strings());
}

// Gavel's passive raises a battle's coins. The victory shows them so, and the server pays what it shows.
TEST_F(SecondaryLoopsTest, AStageWonWithAPassiveThatRaisesRewardsPaysWhatTheVictoryShows) {
    // The account is created ahead of Boot, because Launch copies the heroes from it. A hero
    // granted later would be missing from the client's list.
    me.emplace(server);
    server.WithRecords(me->Id(), [&](server::ActionContext& context) {
        server::RewardsDTO granted;
        server::Inventory(context).Grant(catalog->HeroTable()->GetDefinitionBySku("hero_theBoss")->Id(), 1, granted);
    });
    Boot();
    ASSERT_EQ(heroes.at(3)->contentId, catalog->HeroTable()->GetIdFromSku("hero_theBoss"));
    // The second stage is fought on after a restart, which builds the battle again from what was saved.
    for (const auto& [restarted, table] : {std::pair{false, 320U}, std::pair{true, 350U}}) {
        const uint64_t serversBefore = ServersCoins();
        Start(kCampaign, 4);
        Exchange();
        if (restarted) {
            Restart(0);
            client->loops.Show(kCampaign);
        }
        ASSERT_TRUE(FightToTheEnd(kCampaign));
        const battle::LoopRawState& battle = Record().RequireLoop(kCampaign).battleSnapshot;
        const uint32_t shown =
            battle::LoopControllerBase::GetPackResultFromRawData(battle.rewardsGainFromLive).GetAmount("sc");
        EXPECT_GT(shown, table);
        client->game.Run(3);
        // Read only now, because a restart in this round has replaced the client and its wallet.
        // The server's amount could be read at the start of the round, since the server stays.
        const uint64_t coinsBefore = Coins();
        Service().CollectLoopReward(kCampaign);
        Exchange();
        EXPECT_EQ(Coins(), coinsBefore + shown);
        EXPECT_EQ(ServersCoins(), serversBefore + shown);
        Service().ClearLoopView();
    }
    EXPECT_EQ(Position(), "1-3");
    EXPECT_EQ(log.Errors(), Strings());
}

// Stage 1-3 pays one of twelve pieces of gear, picked at random. The victory shows the game's pick, and the server pays
// that one: it draws from the game's stream, seeded at bootstrap, in step with the game, also after a restart.
TEST_F(SecondaryLoopsTest, AStageWithARandomGearPickPaysTheGearThatTheVictoryShows) {
    seedFromServer = true;
    Boot();
    std::set<int> picked;
    for (int round = 0; round < 5; ++round) {
        // The new client takes its seeds from a new bootstrap, so rounds 3 and 4 check that the
        // two streams still agree after three draws.
        if (round == 3) Restart(0);
        std::multiset<int> gearBefore;
        std::multiset<int> shown;
        ASSERT_NO_FATAL_FAILURE(WinStageThree(gearBefore, shown));
        picked.insert(*shown.begin());
        const uint64_t ownedBefore = client->player.wallet->GetAmount(*shown.begin());
        EXPECT_EQ(ClaimStageReward(gearBefore), shown) << "round " << round;
        EXPECT_EQ(client->player.wallet->GetAmount(*shown.begin()), ownedBefore + 1) << "round " << round;
        Service().ClearLoopView();
    }
    // The picks are drawn, not fixed.
    EXPECT_GT(picked.size(), 1U);
    EXPECT_EQ(log.Errors(), Strings());
}

// The two streams of stage rewards stay in step whatever befalls a claim: a stop that the server turns down after the
// game has drawn takes the game's draws back, and a server found elsewhere in the stream is followed from its answer,
// the paid reward told and logged where it is not the one shown. Each next stage pays the gear that it shows.
TEST_F(SecondaryLoopsTest, AStageAfterARefusedOrAnOutOfStepClaimPaysTheGearThatItsVictoryShows) {
    seedFromServer = true;
    Boot();
    enum class Befalls { Nothing, Refusal, ServerElsewhere };
    test::Journal heard;
    const auto messenger = foundation::ServiceLocator::Instance().Get<foundation::IMessengerService>();
    heard.Watch(*messenger, {foundation::MessengerEvents::StageRewardDiffered});
    // A round without trouble follows each kind of mishap, because only the next claim shows
    // whether the streams are in step again. Two refusals in a row check that the draws are taken
    // back each time.
    for (const Befalls befalls : {Befalls::Refusal, Befalls::Nothing, Befalls::ServerElsewhere, Befalls::Nothing,
                                  Befalls::Refusal, Befalls::Refusal, Befalls::Nothing}) {
        std::multiset<int> gearBefore;
        std::multiset<int> shown;
        ASSERT_NO_FATAL_FAILURE(WinStageThree(gearBefore, shown));
        // The change is made between the victory and the claim, so the game has already shown its
        // pick. With the stage marked as stopped the server has nothing to pay, and with another
        // stream it picks differently.
        server.WithRecords(me->Id(), [&](server::ActionContext& context) {
            if (befalls == Befalls::Refusal)
                (*context.Caller().mutable_campaigns())[kCampaign].set_status(
                    rpc::dtos::campaigns::CampaignDTO::STOPPED);
            if (befalls == Befalls::ServerElsewhere)
                context.KeepStream(server::kCampaignRewardsStream, foundation::RandomMD5(20270101));
        });
        // Log and journal are emptied here, so that what follows speaks of this claim alone and
        // not of earlier rounds.
        log.Clear();
        heard.lines.clear();
        const std::multiset<int> paid = ClaimStageReward(gearBefore);
        const bool toldApart = log.Has("paid another reward than its victory showed");
        // The message to the game and the line in the log must come together: one event when the
        // rewards differ, none otherwise.
        EXPECT_EQ(heard.lines.size(), toldApart ? 1U : 0U);
        switch (befalls) {
            case Befalls::Refusal: EXPECT_TRUE(paid.empty()); break;
            case Befalls::Nothing:
                EXPECT_EQ(paid, shown);
                EXPECT_FALSE(toldApart);
                break;
            // This seed picks other gear than the game's stream does.
            case Befalls::ServerElsewhere:
                EXPECT_NE(paid, shown);
                EXPECT_TRUE(toldApart);
                break;
        }
        Service().ClearLoopView();
    }
    messenger->RemoveListener(foundation::MessengerEvents::StageRewardDiffered, &heard);
}

// Its effect is pooled on first use, so the first cutscene cannot be shown.
TEST_F(SecondaryLoopsTest, ACutsceneWhoseTimelineIsNotPooledYetIsSkippedWithAWarning) {
    Boot();
    CutsceneService cutscenes(client->stage.visuals->GetVictoryCutsceneDatabase(), client->loops.service,
                              client->stage.pools, client->player.messenger);
    Start(kCampaign, 3);
    Exchange();
    ASSERT_TRUE(FightToTheEnd(kCampaign));
    client->game.Run(3);
    // The check looks at the battle and not at the pools, so it allows a cutscene whose timeline
    // cannot be spawned yet.
    ASSERT_TRUE(cutscenes.CanCutsceneBePlayed(kCampaign));
    log.Clear();
    cutscenes.Play(CutsceneType::Victory, kCampaign, true);
    client->game.Run(1);

    EXPECT_TRUE(log.Has("timeline could not be spawned"));
    EXPECT_NE(engine::CameraBrain::Active()->ActiveVirtualCamera()->Name(), "VictoryCamera");
}

TEST_F(SecondaryLoopsTest, TheSurvivorsOfAStagePoseUntilTheCutsceneIsUnloaded) {
    Boot();
    test::TestStage& stage = client->stage;
    const auto database = stage.visuals->GetVictoryCutsceneDatabase();
    // Pools the timeline in advance, without which the first cutscene would be skipped.
    stage.pools->CreateVFXPools({database->victoryCutsceneSettings.front().prefab});
    CutsceneService cutscenes(database, client->loops.service, stage.pools, client->player.messenger);
    EXPECT_FALSE(cutscenes.CanCutsceneBePlayed(kCampaign));

    Start(kCampaign, 3);
    Exchange();
    ASSERT_TRUE(FightToTheEnd(kCampaign));
    client->game.Run(3);
    const auto controller = Service().GetLoopById(kCampaign);
    const battle::HeroList allies = controller->GetLoopModel()->GetAlliedHeroes();
    // One of the three allies is made to fall, so that there are two survivors to place and one
    // hero to hide.
    allies.at(1)->isDead = true;
    ASSERT_TRUE(cutscenes.CanCutsceneBePlayed(kCampaign));
    cutscenes.Play(CutsceneType::Victory, kCampaign, true);
    client->game.Run(2.5);

    const auto shot = [] { return engine::CameraBrain::Active()->ActiveVirtualCamera()->Name(); };
    // Accepts any ally at the slot, since the test does not fix which survivor stands where.
    const auto stands = [&](const engine::Ref<engine::Transform>& slot) {
        return std::ranges::any_of(allies, [&](const battle::HeroPtr& ally) {
            return engine::Approximately(AsClient(ally)->GetHeroTransform()->Position(), slot->Position());
        });
    };
    const auto& slots = *controller->loopView()->environment->secondaryLoopVictorySlots;
    EXPECT_TRUE(stands(slots.victoryMainHeroSlot) && stands(slots.victoryHeroSlot[0]));
    // Two survivors fill the main slot and the first side slot, so nobody may stand in the second.
    EXPECT_FALSE(stands(slots.victoryHeroSlot[1]));
    EXPECT_TRUE(AsClient(allies[0])->heroView->animator->GetCurrentStateInfo().IsName("replaceable_victory"));
    EXPECT_EQ(shot(), "VictoryCamera");
    // The fallen of both sides leave the shot to the winners.
    for (const battle::HeroPtr& hero : controller->GetLoopModel()->allHeroes()) {
        const auto& view = AsClient(hero)->heroView;
        // Some heroes may have no view, and those are passed over. The others are visible only if
        // they are allies and alive, which hides the beaten enemies as well as the fallen ally.
        if (view) EXPECT_EQ(view->isVisible(), hero->IsAlly() && !hero->isDead) << hero->model()->sku;
    }

    Service().ClearLoopView();
    client->game.Step();
    EXPECT_NE(shot(), "VictoryCamera");
    EXPECT_EQ(log.Errors(), Strings());
}

TEST_F(SecondaryLoopsTest, AStageSurvivesRestartsMidBattleAndALostStop) {
    Boot();
    Start(kCampaign, 3);
    Exchange();
    Restart(0);
    client->loops.Show(kCampaign);
    ASSERT_EQ(State(kCampaign), Running);
    ASSERT_TRUE(FightToTheEnd(kCampaign));
    // The position moves on with the victory, before the reward is claimed.
    EXPECT_EQ(Position(), "1-2");
    EXPECT_EQ(log.Errors(), Strings());
    Service().CollectLoopReward(kCampaign, {}, Succeeded(), Failed());
    Network().Fail(Campaign::Stop);
    EXPECT_EQ(State(kCampaign), Runnable);
    EXPECT_EQ(Coins(), 0U);

    // The server still has the stage under way, so the next start fights it out again.
    Restart(600);
    client->loops.Show(kCampaign);
    // The 600 seconds away are enough for the battle to be decided by the catch-up, with no frame
    // of it played.
    EXPECT_TRUE(Record().RequireLoop(kCampaign).completedThroughBlackbox);
    Service().CollectLoopReward(kCampaign, {}, Succeeded(), Failed());
    Exchange();
    // The list belongs to the fixture and so spans the restart: the start, the lost claim and the
    // repeated one.
    EXPECT_EQ(outcomes, (Strings{"success", "Unknown", "success"}));
    // The stage was won twice on the game's side, but the player has moved on by one stage only.
    EXPECT_EQ(Position(), "1-2");
    EXPECT_GT(Coins(), 0U);
}

TEST_F(SecondaryLoopsTest, AStageWhoseStartWasLostIsFoughtOutButNotPaid) {
    Boot();
    Start(kCampaign, 3);
    // Unlike a regular loop, whose lost start is undone, the stage stays under way and can be
    // fought to its end.
    Network().Fail(Campaign::Start);
    ASSERT_TRUE(FightToTheEnd(kCampaign));
    Service().CollectLoopReward(kCampaign, {}, Succeeded(), Failed());
    Exchange();
    // The server turns the claim down, since it never heard of the stage.
    EXPECT_EQ(outcomes, Strings{"PlayerHasNoActiveSloop"});
    EXPECT_EQ(Coins(), 0U);
    Restart(0);
    EXPECT_EQ(State(kCampaign), Runnable);
    // The victory had moved the game on, but after the restart the server's list decides, and
    // there the first stage was never started.
    EXPECT_EQ(Position(), "1-1");
}

TEST_F(SecondaryLoopsTest, WinningMovesThroughChaptersAndUnlocksLoops) {
    // During the tutorial every end is a victory.
    struct Tutorial : ITutorialProgress {
        bool IsInitialSequenceCompleted() const override { return false; }
        void Dispose() override {}
    };
    Boot();
    client->player.Add<ITutorialProgress>(std::make_shared<Tutorial>());
    auto& campaigns = Service().GetCampaignModule();
    // Puts the player on a stage and reports its end directly, so no battle is fought and no
    // request is carried. The two steps let the game act on the result before the position is
    // read.
    const auto win = [&](int chapter, int stage) {
        Record().SetLoopChapter(kCampaign, chapter);
        Record().SetLoopStage(kCampaign, stage);
        client->loops.Show(kCampaign);
        Service().OnLiveLoopCompleted(kCampaign, true);
        client->game.Step(2);
        return Position();
    };
    EXPECT_EQ(win(1, 7), "1-8");
    // The condition of this loop is met by winning 1-8, so reaching that stage is not enough.
    EXPECT_EQ(State(kXpLoop), Locked);
    EXPECT_EQ(win(1, 8), "1-9");
    EXPECT_EQ(State(kXpLoop), Runnable);
    EXPECT_EQ(State(kGearLoop), Locked);
    EXPECT_FALSE(campaigns.ConsumeUnlockedChapterAnimPending(kCampaign));
    // How many stages and chapters there are is read from the content, so that one added moves nothing here.
    const auto last = [&](int chapter) {
        return campaigns.GetCampaignLoopManagedContent().GetMaxStageOfChapter(kCampaign, chapter);
    };
    int chapters = 1;
    // A chapter that does not exist has no highest stage, so the count ends at the first gap.
    while (last(chapters + 1) > 0) {
        ++chapters;
    }
    // The wins below lead into chapter 3, so the content must have at least that many.
    ASSERT_GE(chapters, 3);
    EXPECT_EQ(win(1, last(1)), "2-1");
    EXPECT_EQ(win(2, last(2)), "3-1");
    // Asking also clears the mark. Two chapters were opened since the last question, yet only the
    // first answer is yes.
    EXPECT_TRUE(campaigns.ConsumeUnlockedChapterAnimPending(kCampaign));
    EXPECT_FALSE(campaigns.ConsumeUnlockedChapterAnimPending(kCampaign));
    // The last stage of all stays the player's.
    const std::string end = std::to_string(chapters) + "-" + std::to_string(last(chapters));
    EXPECT_EQ(win(chapters, last(chapters)), end);
    EXPECT_TRUE(Service().IsBossStage(kCampaign, 1, 10));
    EXPECT_FALSE(Service().IsBossStage(kCampaign, 1, 9));
}

TEST_F(SecondaryLoopsTest, TheIdleBattleRunsAfterARestartAndSharesItsViewWithALoop) {
    Boot();
    Start(kCampaign, 3);
    Exchange();
    Restart(1);
    test::TestState& player = client->player;
    // The idle battle gets the same record, cameras and environments as the loops, so the two have
    // to take turns with the view.
    const auto idle = player.Add<IAFKLoopsService>(std::make_shared<AFKLoopsService>(
        client->loops.record, player.contentService, player.heroes, client->stage.cameras, player.engineEvents,
        client->stage.visuals, client->stage.environments, client->loops.service));
    idle->SetAFKLoopAsLive();
    // Enemies come and go, so the set gathers different ones over time. Reaching five shows that
    // the battle moves on, even if fewer stand there at once.
    std::set<battle::HeroPtr> enemiesSeen;
    EXPECT_TRUE(client->game.RunUntil([&] {
        player.engineEvents->ApplicationUpdate.Invoke();
        // The battle may not be there yet while its environment loads, so the first checks can
        // find no controller.
        if (const auto& battle = idle->controller())
            enemiesSeen.insert(battle->GetEnemiesHeroes().begin(), battle->GetEnemiesHeroes().end());
        return enemiesSeen.size() >= 5;
    }));
    // Gives the view back before the coins loop is shown. Its second wave then proves that a loop
    // can still fight there.
    idle->ClearDataFromLoopController();

    Start(kCoins);
    EXPECT_TRUE(client->game.RunUntil([&] { return Model().currentWaveCount > 1; }));
    EXPECT_EQ(log.Errors(), Strings());
}

}  // namespace
}  // namespace kinfolds::loops
