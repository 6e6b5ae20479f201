/*
 * Plays the main loop against a test server and checks what is fought, paid, sent and shown. A won
 * wave leads from Fighting through Regroup and ProcessingSync, where a sync goes out, to
 * SpawnEnemies, and the reply may bring in changes to the team. Player actions enter through the
 * kinfold, the mediator, the service or injected input; their effects are read from the model, the
 * recorded requests and the journal. While isServerAnswering is false, a request stays open until
 * a test replies to it, fails it or lets the server answer again.
 */
#include <gtest/gtest.h>

#include "battle/damage/health_processor.h"
#include "engine/input/input.h"
#include "foundation/messaging/message_data.h"
#include "kinfolds/kinfoldsActions.pb.h"
#include "kinfolds/kinfoldsHeroesActions.pb.h"
#include "loops/control/hero_placement.h"
#include "loops/control/loop_visual_data_parser.h"
#include "loops/main_loop/main_loop_sync_module.h"
#include "mainloop/mainLoopActions.pb.h"
#include "rewards/rewardsActions.pb.h"
#include "state/rules/currencies_collection.h"
#include "support/base/log_capture.h"
#include "support/content/test_content.h"
#include "support/loops/test_main_loop.h"

namespace kinfolds::loops {
namespace {

namespace Actions = NetworkActionsNames::MainLoop;
using battle::HeroList;
using battle::HeroPtr;
using RegionError = IMainLoopService::ChangeRegionError;
using Texts = std::vector<std::string>;

// The list is taken by value, so deaths that change the model's own lists do not disturb the
// iteration. The huge damage ignores stats, so no armour or health value has to be considered.
void Kill(HeroList heroes) {
    for (const HeroPtr& hero : heroes) {
        hero->loopHealthProcessor->ProcessDamage(
            battle::DamageInputData(1e12f, false, battle::DamageSource::NormalHit, battle::DamageType::Kinetic)
                .SetIgnoreStats(true),
            *hero);
    }
}

battle::RewardPackResult Coins(std::uint32_t amount) {
    battle::RewardPackResult reward;
    reward.Add("sc", amount);
    return reward;
}

// The log capture is the earlier base, so it is constructed before the loop and destroyed after
// it.
class MainLoopTest : public testing::Test, protected test::LogCapture, protected test::TestMainLoop {
protected:
    explicit MainLoopTest(std::shared_ptr<content::IConsumerContentCatalog> catalog = nullptr)
        : TestMainLoop(1, std::move(catalog)) {}

    // A failed ASSERT leaves just this helper, not the calling test; the test is marked as failed
    // but goes on. The same holds for WinWave.
    void StartFighting() {
        Start();
        ASSERT_TRUE(RunUntilState("Fighting"));
    }

    // The blow is repeated at each check until the state changes, so enemies that one blow leaves
    // standing are hit again. On return the loop has merely left Fighting; callers wait for the
    // state they need.
    void WinWave() {
        ASSERT_TRUE(RunUntilState("Fighting"));
        ASSERT_TRUE(game.RunUntil([this] {
            Kill(Model().GetEnemiesHeroes());
            return controller->CurrentStateName() != "Fighting";
        }));
    }

    // The id for the join comes from the reply to the search, so the first exchange has to be over
    // before the join is sent. With no match, at(0) throws.
    void JoinAnotherKinfold(const std::string& name = "harbour") {
        kinfold->SearchKinfoldsByName(name);
        Exchange();
        kinfold->SendJoinKinfoldRequest(kinfold->GetSearchResults().at(0).id());
        Exchange();
    }

    battle::MainLoopModel& Model() const { return *controller->GetLoopModel(); }
    int Syncs() const { return state.network->Count(Actions::Sync); }
    int OwnPosition() const { return Model().GetPlayerHeroes().begin()->first; }
    // Counts up from 1 to the first position without an ally: with 1 and 2 taken it returns 3.
    // Position 0 is never offered.
    int FreePosition() const {
        int position = 1;
        while (Model().GetAllyAtBattleSlot(position)) {
            ++position;
        }
        return position;
    }

    // What the loop fights with, in the same form as KinfoldByPosition, so that the two maps can
    // be compared directly.
    std::map<int, std::string> AlliesByPosition() const {
        std::map<int, std::string> allies;
        for (const HeroPtr& ally : Model().GetAlliedHeroes()) {
            allies[ally->battleSlot] = ally->model()->instanceId;
        }
        return allies;
    }

    std::map<int, std::string> KinfoldByPosition() const {
        std::map<int, std::string> heroes;
        for (int key = 0; key < kBattleSlotCount; ++key) {
            if (const auto member = kinfold->members().GetKinfoldMemberInstanceBySlot(key)) {
                const auto& slot = member->kinfoldSlots.at(key);
                // The kinfold's slot key and the battle position are different numbers. The map is
                // keyed by the position, since that is what the allies in the model carry.
                heroes[slot->battlePosition] = slot->heroInstance->instanceId;
            }
        }
        return heroes;
    }

    // A fallen ally that has no revive time, or one further off than the region's, stays down for good.
    std::vector<int> AlliesThatStayDown() const {
        std::vector<int> positions;
        const double latest = Model().currentTimeStamp + controller->GetSecondsForHeroToRevive();
        for (const HeroPtr& ally : Model().GetAlliedHeroes()) {
            // The test is a negated <= and not a >, because a comparison with NaN is false:
            // written this way, a time that is not a number counts as staying down.
            if (ally->isDead && !(ally->nextReviveAt() <= latest)) positions.push_back(ally->battleSlot);
        }
        return positions;
    }

    // The waves of the long run that are fought to the end; the others are cut short after a few blows.
    static bool IsFoughtOut(int wave) { return wave % 5 == 1; }

    // The changes fall on fixed waves, so a failure can be repeated. Rare ones come once, at waves
    // 3, 9, 30 and 60. Others recur: a single death at multiples of 17, the whole team at 70 and
    // 140, a pause at multiples of 23, which is short for even waves such as 46 and 300 for odd
    // ones such as 23. At multiples of 40 the loop changes between background and foreground.
    void Disturb(int wave) {
        if (wave == 3) kinfold->SetHero(FreePosition(), heroIds[1]);
        if (wave == 9) kinfold->SwapBattlePositions(OwnPosition(), FreePosition());
        if (wave == 30) kinfold->SetHero(OwnPosition(), heroIds[2]);
        if (wave == 60) JoinAnotherKinfold();
        if (wave % 17 == 0) Kill({Model().GetAlliedHeroes().front()});
        if (wave % 70 == 0) Kill(Model().GetAlliedHeroes());
        if (wave % 23 == 0) PauseFor(wave % 2 == 0 ? 0.5 : 300);
        if (wave % 40 == 0) controller->SetRunOnBackGround(!controller->loopView()->IsRunInBackground());
    }
};

TEST_F(MainLoopTest, StartingLateLeavesTheEnvironmentThatAStageIsShowing) {
    engine::Ref<LoopEnvironment> shown;
    // The environment is activated before the main loop exists on screen, and the loop's start
    // must not hide it.
    foundation::ServiceWrapper<IEnvironmentService>()->ActivateEnvironment(
        "SC_Env_City_1", [&](engine::Ref<LoopEnvironment> environment) { shown = environment; }, true);
    ASSERT_TRUE(game.RunUntil([&] { return static_cast<bool>(shown); }));
    Start();
    EXPECT_TRUE(shown->GetSceneObject().ActiveSelf());
}

TEST_F(MainLoopTest, RunsTwoHundredWavesWithOneSyncEachWhateverHappens) {
    Start();
    controller->SetRunOnBackGround(false);
    for (int wave = 1; wave <= 200; ++wave) {
        ASSERT_TRUE(RunUntilState("Fighting", 60))
            << "wave " << wave << " is stuck in " << controller->CurrentStateName();
        const int syncsBefore = Syncs();
        // The delay runs through 0, 0.7, 1.4 and 2.1 seconds, so the disturbances hit the fight at
        // different moments.
        game.Run(wave % 4 * 0.7);
        Disturb(wave);
        // The whole team was just felled. The wave is not finished for it until somebody has
        // revived, which proves that the revival works in the fight itself.
        if (wave % 70 == 0 && controller->CurrentStateName() == "Fighting") {
            ASSERT_TRUE(game.RunUntil([this] { return !Model().AreAllAlliesDead(); })) << "wave " << wave;
        }
        // These waves are left to the heroes. The long limit of 600 seconds allows for a real
        // fight, while the other waves are ended by the test.
        if (IsFoughtOut(wave)) {
            ASSERT_TRUE(RunUntilState("ProcessingSync", 600))
                << "wave " << wave << " is stuck in " << controller->CurrentStateName();
        }
        ASSERT_TRUE(game.RunUntil([&] {
            // The enemies are struck down in Fighting alone; in the other states the loop has to
            // move on by itself.
            if (controller->CurrentStateName() == "Fighting") Kill(Model().GetEnemiesHeroes());
            return Syncs() > syncsBefore;
        })) << "wave "
            << wave << " is stuck in " << controller->CurrentStateName();
        ASSERT_TRUE(RunUntilState("Fighting", 60))
            << "wave " << wave << " is stuck in " << controller->CurrentStateName();
        // The count is taken after the next fight has begun, so a second sync sent late for the
        // same wave would be noticed too.
        ASSERT_EQ(Syncs(), syncsBefore + 1) << "wave " << wave;
        ASSERT_EQ(AlliesByPosition(), KinfoldByPosition()) << "wave " << wave;
        ASSERT_EQ(AlliesThatStayDown(), std::vector<int>()) << "wave " << wave;
        ASSERT_EQ(Errors(), Texts()) << "wave " << wave;
        // Emptying the captured log makes the next check speak for its own wave.
        Clear();
    }
    EXPECT_LE(Model().currentWaveCount, controller->regionController().GetMaxWaveForCurrentRegion());
    EXPECT_LT(Model().allHeroes().size(), 30u) << "corpses are not taken away";
}

TEST_F(MainLoopTest, AWaveIsPaidForAndReportedOnceEvenWhenItsSyncFails) {
    StartFighting();
    const auto enemies = std::ssize(Model().GetEnemiesHeroes());
    // With the server silent the sync stays open, so the test can look at the request and then
    // decide its fate.
    isServerAnswering = false;
    state.journal->Take();
    WinWave();
    ASSERT_TRUE(RunUntilState("ProcessingSync"));
    EXPECT_EQ(state.journal->Take(), (Texts{"loop_kinfold_progress_online +1", "loop_kinfold_progress +1"}));
    // The request already names wave 2, the one to be fought next, together with the enemies
    // killed in the first.
    const auto request = state.network->Last(Actions::Sync);
    EXPECT_EQ(std::tuple(request.killedenemies_size(), request.wavecount(), request.regionindex()),
              std::tuple(enemies, 2, 1));
    // Without this check the loop below could pass by comparing nothing.
    ASSERT_FALSE(service->GetPendingRewards().currencies().empty());
    for (const auto& [sku, amount] : service->GetPendingRewards().currencies()) {
        EXPECT_EQ(request.rewardstosync().rewards().at(state.CurrencyId(sku)), amount) << sku;
    }

    state.network->Fail(Actions::Sync);
    // The ten seconds with frozen battle time must not count towards the wait after a failed sync.
    // Once time runs again, the next landing comes between 4.5 and 5.5 seconds later.
    controller->battleCommander().FreezeTime();
    game.Run(10);
    controller->battleCommander().ResetBattleTimeScale();
    EXPECT_FALSE(RunUntilState("SpawnEnemies", 4.5));
    EXPECT_TRUE(RunUntilState("SpawnEnemies", 1));
    // The kills count as reported although the sync failed, so the next request does not carry
    // them again.
    EXPECT_TRUE(controller->syncModule().GetEnemiesKilledSinceLastSync().empty());
}

TEST_F(MainLoopTest, ASyncReplyWithoutAKinfoldChangesNothing) {
    StartFighting();
    const auto allies = AlliesByPosition();
    isServerAnswering = false;
    WinWave();
    ASSERT_TRUE(RunUntilState("ProcessingSync"));
    // The reply names wave 9 and region 2 but no kinfold. It must be dropped as a whole: the loop
    // goes on with wave 2 in region 1 and the same allies, and logs one error.
    state.network->Reply(Actions::Sync, protocol::ParseJson<rpc::mainLoop::SyncResponse>(
                                            R"({"mainLoop": {"waveCount": 9, "regionIndex": 2}})"));

    EXPECT_TRUE(RunUntilState("SpawnEnemies", 1));
    EXPECT_EQ(std::tuple(Model().currentWaveCount, controller->GetCurrentRegionIndex(), AlliesByPosition()),
              std::tuple(2, 1, allies));
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(MainLoopTest, ASyncBringsAndMovesTheHeroesOfOtherMembers) {
    StartFighting();
    kinfold->CreateNewKinfold("Night Owls", false, "role_any", {}, {});
    Exchange();
    // Ben acts through a client of his own, so the loop learns of his changes from a sync reply
    // and not from the local kinfold calls.
    test::ServerClient ben(server);
    ben.Call(NetworkActionsNames::Kinfolds::Join, Format(R"({{"kinfoldId": "{0}"}})", kinfold->GetKinfoldId()));
    WinWave();
    ASSERT_TRUE(RunUntilState("Fighting"));
    ASSERT_EQ(Model().GetAlliedHeroes().size(), 2u);
    // Being in the list is not enough: a hero without a tile would have no place on the grid.
    EXPECT_TRUE(ClientOf(*Model().GetAlliedHeroes().back()).navigationSystem.tile());

    const std::string bensHero = Model().GetAlliedHeroes().back()->model()->instanceId;
    // Nothing moves yet. The new position 5 is expected after the next won wave, whose sync brings
    // it.
    ben.Call(NetworkActionsNames::Kinfolds::Heroes::SetBattlePosition, R"({"positions": {"1": 5}})");
    WinWave();
    ASSERT_TRUE(RunUntilState("Fighting"));
    EXPECT_EQ(AlliesByPosition(), (std::map<int, std::string>{{OwnPosition(), heroIds[0]}, {5, bensHero}}));

    // Ben moves on to another kinfold: after the next sync his hero no longer fights here.
    const std::string harbour =
        ben.Call(NetworkActionsNames::Kinfolds::SearchByName, R"({"name": "harbour"})").result(0).id();
    ASSERT_EQ(ben.Call(NetworkActionsNames::Kinfolds::Join, Format(R"({{"kinfoldId": "{0}"}})", harbour)).status(),
              rpc::kinfolds::JoinResponse::SUCCESS);
    WinWave();
    ASSERT_TRUE(RunUntilState("Fighting"));
    EXPECT_EQ(AlliesByPosition(), (std::map<int, std::string>{{OwnPosition(), heroIds[0]}}));
    EXPECT_EQ(AlliesByPosition(), KinfoldByPosition());
}

TEST_F(MainLoopTest, AKinfoldChangeInTheMiddleOfALandingStartsTheBattleAgain) {
    StartFighting();
    WinWave();
    // The join comes while the next enemies are still landing, so the loop has to give up a
    // half-finished state.
    ASSERT_TRUE(RunUntilState("SpawnEnemies"));
    JoinAnotherKinfold();

    EXPECT_TRUE(RunUntilState("Fighting", 20));
    EXPECT_EQ(AlliesByPosition(), KinfoldByPosition());
    EXPECT_EQ(Errors(), Texts());
}

TEST_F(MainLoopTest, ATeamThatIsDeadAcrossAPauseComesBack) {
    StartFighting();
    Kill(Model().GetAlliedHeroes());
    // A pause of no length brings the loop back without time for a revival. The team must still be
    // dead then, and its revival must still be due.
    PauseFor(0);
    game.Step(2);
    ASSERT_TRUE(Model().AreAllAlliesDead());
    EXPECT_TRUE(
        game.RunUntil([this] { return !Model().AreAllAlliesDead(); }, controller->GetSecondsForHeroToRevive() + 1));
}

TEST_F(MainLoopTest, AnAllyRevivedDuringTheRegroupWalksBackWithTheOthers) {
    StartFighting();
    kinfold->SetHero(FreePosition(), heroIds[1]);
    // Both away from their spawn tiles, so that the regroup takes a while and the fallen one revives elsewhere.
    for (const HeroPtr& ally : Model().GetAlliedHeroes()) {
        const battle::TilePtr spawn = Model().GetAllyTileSpawnPoint(ally->battleSlot);
        // Four tiles to the right of the spawn tile gives each ally a way to walk back.
        PlaceHeroAtTile(ClientOf(*ally), Model().GetTile(GetIndexToTheRightPointy(spawn->index, 4)), false);
    }
    const HeroPtr fallen = Model().GetAlliedHeroes().front();
    const battle::TilePtr spawn = Model().GetAllyTileSpawnPoint(fallen->battleSlot);
    Kill({fallen});
    game.Run(3);
    WinWave();
    ASSERT_EQ(controller->CurrentStateName(), "Regroup");
    // Setting the flag brings the revival about now, while the others are still walking, instead
    // of waiting for its time.
    ClientOf(*fallen).blackboard.shouldRevive = true;
    ASSERT_TRUE(game.RunUntil([&] { return !fallen->isDead; }, 2));
    ASSERT_EQ(controller->CurrentStateName(), "Regroup");

    ASSERT_TRUE(RunUntilState("ProcessingSync", 30)) << "stuck in " << controller->CurrentStateName();
    // The revived hero has to be on its spawn tile when the regroup ends, not where it fell.
    EXPECT_EQ(ClientOf(*fallen).navigationSystem.tile(), spawn);
}

TEST_F(MainLoopTest, ARestoredFightPutsHeroesOnlyOnTilesThatExist) {
    StartFighting();
    const HeroPtr ally = Model().GetAlliedHeroes().front();
    const HeroList enemies = Model().GetEnemiesHeroes();
    ASSERT_GE(enemies.size(), 2u);
    const auto& grid = Model().GetGrid();
    // A column like any other, which must not be taken for the mark of a hero that stood on no tile.
    const auto column = std::ranges::find_if(grid, [](const auto& entry) { return entry.first.x == -1; });
    ASSERT_NE(column, grid.end());

    battle::LoopVisualRestoreData snapshot{.waveNumber = Model().currentWaveCount};
    // This point is not the place of the tiles involved, so the final position tells whether the
    // tile or the stored point was used.
    const battle::Float3 elsewhere{7, 0, 7};
    // Three cases: a tile of the grid, which decides the position over the stored point; the mark
    // for no tile, which keeps the stored point; and an index outside the grid, which falls back
    // to the spawn tile.
    snapshot.heroesVisualData = {
        {.battleId = ally->battleId, .worldPos = elsewhere, .tileIndex = column->first},
        {.battleId = enemies[0]->battleId, .worldPos = elsewhere, .tileIndex = LoopVisualDataParser::NoTile},
        {.battleId = enemies[1]->battleId, .worldPos = elsewhere, .tileIndex = {40, -80, 40}},
    };
    // The snapshot has to be queued before the restart that uses it up. The update with zero time
    // then enters the fight without letting anybody walk, so positions can be compared exactly.
    controller->QueueVisualRestoreData(std::make_shared<battle::LoopVisualRestoreData>(snapshot));
    controller->RestartBattle();
    controller->battleCommander().fsm->OnUpdate(0);

    ASSERT_EQ(controller->CurrentStateName(), "Fighting");
    EXPECT_EQ(ClientOf(*ally).navigationSystem.tile(), column->second);
    EXPECT_EQ(ClientOf(*ally).GetHeroTransform()->Position(), PositionOf(*column->second));
    EXPECT_EQ(ClientOf(*enemies[0]).GetHeroTransform()->Position(), engine::Vector3(7, 0, 7));
    const battle::TilePtr spawn = Model().GetEnemyTileSpawnPoint(enemies[1]->battleSlot);
    EXPECT_EQ(ClientOf(*enemies[1]).navigationSystem.tile(), spawn);
    EXPECT_EQ(ClientOf(*enemies[1]).GetHeroTransform()->Position(), PositionOf(*spawn));
    // The snapshot serves once; were it kept, a later restart would put the heroes back to this
    // moment.
    EXPECT_EQ(controller->GetVisualRestoreData(), nullptr);
    EXPECT_EQ(Errors(), Texts());
}

TEST_F(MainLoopTest, AShortPauseRestoresTheFightAndALongOneIsReplayed) {
    StartFighting();
    game.Run(2);
    const int enemyId = Model().GetEnemiesHeroes().front()->battleId;
    // The enemy is looked up by its battle id at each call, because the pause may leave other hero
    // objects in the model.
    const auto tileOfEnemy = [&] { return ClientOf(*Model().GetHero(enemyId)).navigationSystem.tile(); };
    const battle::TilePtr before = tileOfEnemy();
    PauseFor(0);
    controller->battleCommander().fsm->OnUpdate(0);
    EXPECT_EQ(std::tuple(controller->CurrentStateName(), tileOfEnemy()), std::tuple("Fighting", before));

    state.journal->Take();
    PauseFor(600);
    const battle::RewardPackResult pending = service->GetPendingRewards();
    EXPECT_GT(pending.GetAmount("sc"), 0u);
    // The replayed waves are reported in one entry. The run began at wave 1, so reaching wave 12,
    // for example, is reported as +11.
    EXPECT_EQ(state.journal->Take(), Texts{Format("loop_kinfold_progress +{0}", Model().currentWaveCount - 1)});
    // Another resume without a pause in between must not pay for the same absence again.
    state.engineEvents->ApplicationPause.Invoke(false);
    EXPECT_EQ(service->GetPendingRewards(), pending);

    WinWave();
    ASSERT_TRUE(RunUntilState("SpawnEnemies"));
    // After the sync the server's record holds the same amount of coins as the client, so the
    // replayed rewards were sent as well.
    EXPECT_EQ(account.Record().pending_rewards().at(state.CurrencyId("sc")),
              service->GetPendingRewards().GetAmount("sc"));
}

// A player who leaves while a sync is out and comes back an hour later: whether its reply comes before or during the
// next sync (the parameter: before), the next wave sends a sync of its own, and neither of them takes the replayed
// waves back.
class MainLoopAwayDuringASyncTest : public MainLoopTest, public testing::WithParamInterface<bool> {};

INSTANTIATE_TEST_SUITE_P(Reply, MainLoopAwayDuringASyncTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "BeforeTheNextSync" : "DuringTheNextSync"; });

TEST_P(MainLoopAwayDuringASyncTest, NeitherBlocksTheNextSyncNorUndoesTheCatchUp) {
    StartFighting();
    isServerAnswering = false;
    WinWave();
    ASSERT_TRUE(RunUntilState("ProcessingSync"));
    const int syncsBefore = Syncs();
    // The first sync is still open when the absence begins, and the loop catches up far beyond the
    // wave it named.
    PauseFor(3795);
    const int caughtUp = Model().currentWaveCount;
    ASSERT_GT(caughtUp, 3);
    // In one variant the old reply arrives here. In the other it is still open when the next sync
    // goes out, and gets its answer together with it.
    if (GetParam()) {
        isServerAnswering = true;
        Exchange();
    }

    WinWave();
    ASSERT_TRUE(RunUntilState("ProcessingSync"));
    // One more request shows that the old sync, answered or not, does not hold back the new one.
    EXPECT_EQ(Syncs(), syncsBefore + 1);
    EXPECT_GE(state.network->Last(Actions::Sync).wavecount(), caughtUp);
    isServerAnswering = true;
    ASSERT_TRUE(RunUntilState("SpawnEnemies", 1));
    // Either reply could carry an older wave count; applying it would throw the loop back behind
    // the waves it has caught up.
    EXPECT_GE(Model().currentWaveCount, caughtUp);

    // One more wave shows that the syncs go on normally, one for each wave, after the replies have
    // come in.
    WinWave();
    ASSERT_TRUE(RunUntilState("SpawnEnemies", 1));
    EXPECT_EQ(Syncs(), syncsBefore + 2);
    EXPECT_GE(Model().currentWaveCount, caughtUp);
    EXPECT_EQ(Errors(), Texts());
}

TEST_F(MainLoopTest, ThePlayersChangesReachTheHeroOnThatBattlePosition) {
    StartFighting();
    kinfold->CreateNewKinfold("Night Owls", true, "role_any", {}, {});
    Exchange();
    ASSERT_TRUE(RunUntilState("Fighting"));
    // The hero is expected on its spawn tile at once and allowed to attack, without waiting for a
    // sync or the next wave.
    kinfold->SetHero(5, heroIds[1]);
    const ClientHeroPtr added = AsClient(Model().GetAllyAtBattleSlot(5));
    EXPECT_EQ(added->navigationSystem.tile(), Model().GetAllyTileSpawnPoint(5));
    EXPECT_TRUE(added->blackboard.isAttackAllowed);

    kinfold->SwapBattlePositions(5, 4);
    EXPECT_EQ(AlliesByPosition(), KinfoldByPosition());
    const HeroPtr moved = Model().GetAllyAtBattleSlot(4);
    state.SetBalance("sc", 100'000);
    state.SetBalance("xp", 100'000);
    // The server stays silent, so the new level and stats must reach the fighting hero before a
    // reply confirms them.
    isServerAnswering = false;
    state.heroes->LevelUp(heroIds[1]);
    EXPECT_EQ(moved->model()->level, 2);
    EXPECT_EQ(moved->stats, state.stats->GetPlayerHeroStats(heroIds[1]));

    const auto owned = state.heroes->heroesPersistenceData()->GetHero(heroIds[1]);
    const auto gloves = state.AddGear("gloves", "gear_damage_hands_rare");
    owned->EquipGear(gloves);
    // The gear is put on the owned hero directly, and the message is sent by hand for the loop to
    // take the change over.
    state.messenger->Broadcast(foundation::MessengerEvents::GearItemEquipped,
                               foundation::GearMessageData{gloves, owned});
    EXPECT_EQ(moved->model()->equippedGear().size(), 1u);
    // The rank is raised before it is passed on, so the owned hero and the notification carry the
    // same number.
    mediator->NotifyHeroNewRank(heroIds[1], ++owned->rank);
    EXPECT_EQ(std::tuple(moved->model()->rank, moved->stats),
              std::tuple(owned->rank, state.stats->GetPlayerHeroStats(heroIds[1])));

    kinfold->RemoveHero(4);
    // Position 4 is empty by now. Removing from it once more must leave the remaining ally alone.
    controller->RemoveHero(4);
    controller->ChangeHeroLevel(3, 4);
    EXPECT_EQ(mediator->GetMainLoopPlayerHeroInstanceId("", 4), std::nullopt);
    EXPECT_EQ(Model().GetAlliedHeroes().size(), 1u);
}

TEST_F(MainLoopTest, ATapHitsTheNearestEnemyUnlessTheLoopIsInTheBackground) {
    StartFighting();
    // With battle time frozen the heroes deal no blows, so a loss of health can be put down to the
    // tap.
    controller->battleCommander().FreezeTime();
    const HeroPtr enemy = Model().GetEnemiesHeroes().back();
    // An enemy immune to everything would keep its health, and the second half of the test could
    // not tell a tap that misses from one that hits.
    enemy->SetImmunityFlag(battle::ImmunityMode::Everything, false);
    const auto tap = [&] {
        const engine::Vector2 point =
            stage.cameras->GetScreenPointFromWorldPosition(ClientOf(*enemy).GetHeroTransform()->Position());
        engine::Input::InjectPointerDown(point);
        engine::Input::InjectPointerUp(point);
        game.Step(4);
    };
    // The loop still runs in the background here, so the same tap that hurts the enemy later must
    // do nothing.
    tap();
    EXPECT_EQ(enemy->hp, enemy->stats.hp);

    controller->SetRunOnBackGround(false);
    game.Run(3);
    tap();
    EXPECT_LT(enemy->hp, enemy->stats.hp);
    // The tap is aimed at the last enemy, and the first one must keep its full health.
    EXPECT_EQ(Model().GetEnemiesHeroes().front()->GetCurrentHpAsPercentage(), 1);
}

// Content whose tap damage starts far above any kinfold's power.
class MainLoopWithoutTapDamageTest : public MainLoopTest {
protected:
    MainLoopWithoutTapDamageTest()
        : MainLoopTest(test::TestContent()
                           .Replace("mainLoopClickerDamage",
                                    "id,sku,powerMin,powerMax,damage\n440001,clicker_far,1000000000,2000000000,25")
                           .Load()) {}
};

TEST_F(MainLoopWithoutTapDamageTest, ATapThatTheContentGivesNoDamageIsLoggedAndHurtsNobody) {
    StartFighting();
    controller->battleCommander().FreezeTime();
    const HeroPtr enemy = Model().GetEnemiesHeroes().front();
    Clear();
    // The click is reported directly, without pointer input, so the test reaches the damage lookup
    // whatever the screen shows. The log was emptied just before, so the one error belongs to this
    // click.
    controller->OnClickActionSuccess(*enemy);

    EXPECT_EQ(enemy->hp, enemy->stats.hp);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("[Clicker]"), std::string::npos) << Errors()[0];
}

TEST_F(MainLoopTest, TheNextRegionOpensAtTheLastWaveAndTheLastRegionHasNone) {
    std::vector<RegionError> errors;
    // The callback adds an entry on failure and not on success. Of the attempts below, the one at
    // the last wave succeeds, which is why it leaves no trace in the list.
    const auto changeRegion = [&] {
        service->ChangeToNextRegion([&](RegionError error) { errors.push_back(error); });
        game.Run(1);
    };
    // Before the loop has started there is no region to leave, and the answer is Unknown.
    changeRegion();
    StartFighting();
    controller->SetRunOnBackGround(false);
    // The loop is at its first wave now, so the next region is refused for lack of completed
    // waves.
    changeRegion();
    // The next region's scene is loaded already, and hidden, as a loop running behind the screen leaves it.
    engine::Ref<LoopEnvironment> next;
    stage.environments->ActivateEnvironment(
        "SC_Env_City_2", [&](engine::Ref<LoopEnvironment> environment) { next = environment; }, false);
    ASSERT_TRUE(game.RunUntil([&] { return static_cast<bool>(next); }));
    stage.environments->HideEnvironment("SC_Env_City_2");
    Model().SetWaveCount(controller->regionController().GetMaxWaveForCurrentRegion());
    changeRegion();
    EXPECT_EQ(std::tuple(controller->GetCurrentRegionIndex(), Model().currentWaveCount), std::tuple(2, 1));
    EXPECT_EQ(stage.environments->GetActiveScene(), "SC_Env_City_2");
    EXPECT_TRUE(next->GetSceneObject().ActiveSelf());

    // From region 2, region 5 is not the next one and is refused as invalid. The cheat then moves
    // to wave 999 of region 8, from which no further region can be found.
    service->SendMainLoopRegionChangeRequest(5, [&](RegionError error) { errors.push_back(error); });
    service->SendCheatChangeRegionAndWaveRequest(999, 8, {});
    Exchange();
    changeRegion();
    EXPECT_EQ(errors, (std::vector{RegionError::Unknown, RegionError::NotEnoughCompletedWaves,
                                   RegionError::InvalidRegion, RegionError::RegionNotFound}));
}

// The region changes while the loop runs behind another screen, as a join from the kinfold's screen does it: nothing
// of the loop shows there, and coming back shows the new region's scene, whether it was loaded and hidden before or
// loads then.
TEST_F(MainLoopTest, ARegionChangedBehindAnotherScreenShowsItsSceneOnComingBack) {
    const auto environmentOf = [&](const std::string& sku) {
        engine::Ref<LoopEnvironment> found;
        stage.environments->ActivateEnvironment(
            sku, [&](engine::Ref<LoopEnvironment> loaded) { found = loaded; }, false);
        return found;
    };
    const auto shown = [&](const std::string& sku) {
        const auto environment = environmentOf(sku);
        // A scene that has not been handed over counts as not shown, so the check also works for
        // one that was never loaded.
        return environment && environment->GetSceneObject().ActiveSelf();
    };
    StartFighting();
    controller->SetRunOnBackGround(false);
    // The first argument is the wave and the second the region, so this goes to the first wave of
    // region 2. It leaves the scene of region 1 loaded but hidden, as the first case needs it.
    service->SendCheatChangeRegionAndWaveRequest(1, 2, {});
    Exchange();
    game.Run(1);
    ASSERT_TRUE(shown("SC_Env_City_2"));
    ASSERT_FALSE(shown("SC_Env_City_1"));

    struct Case {
        const char* how;
        std::function<void()> change;
        std::string scene;
    };
    const std::vector<Case> cases = {
        {"to a kinfold of the first region, whose scene is loaded and hidden", [&] { JoinAnotherKinfold(); },
         "SC_Env_City_1"},
        {"to a region whose scene was never loaded",
         [&] {
             service->SendCheatChangeRegionAndWaveRequest(1, 3, {});
             Exchange();
         },
         "SC_Env_Sewers"},
    };
    // The cases build on each other: the first leads from the second region's scene back to the
    // first's, and the next starts from there. Their order matters.
    for (const Case& change : cases) {
        const std::string before = stage.environments->GetActiveScene();
        controller->SetRunOnBackGround(true);
        change.change();
        game.Run(1);
        // While the loop is behind another screen neither the new scene nor the old one may show;
        // the new one appears on coming back.
        EXPECT_FALSE(shown(change.scene)) << change.how;
        EXPECT_FALSE(shown(before)) << change.how;
        controller->SetRunOnBackGround(false);
        game.Run(1);
        EXPECT_TRUE(shown(change.scene)) << change.how;
        EXPECT_FALSE(shown(before)) << change.how;
        EXPECT_EQ(stage.environments->GetActiveScene(), change.scene) << change.how;
    }
    EXPECT_EQ(Errors(), Texts());
}

// A second press before the reply would ask the server for the region that it has just opened, and be refused.
TEST_F(MainLoopTest, TheNextRegionIsAskedForOnceUntilTheReplyComes) {
    std::vector<RegionError> errors;
    const auto press = [&] { service->ChangeToNextRegion([&](RegionError error) { errors.push_back(error); }); };
    StartFighting();
    Model().SetWaveCount(controller->regionController().GetMaxWaveForCurrentRegion());
    isServerAnswering = false;
    press();
    // The failure ends the first request, so the next press may send a second. The third press
    // falls while that one is open and is dropped, which makes two requests in all.
    state.network->Fail(Actions::ChangeRegion);
    press();
    press();
    EXPECT_EQ(state.network->Count(Actions::ChangeRegion), 2);
    isServerAnswering = true;
    game.Run(1);
    // The reply has opened region 2 at wave 1, so a press is judged against the new region and
    // refused there. The failed request itself added nothing to the errors.
    press();
    EXPECT_EQ(std::tuple(controller->GetCurrentRegionIndex(), Model().currentWaveCount), std::tuple(2, 1));
    EXPECT_EQ(errors, std::vector{RegionError::NotEnoughCompletedWaves});
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("scripted failure"), std::string::npos) << Errors()[0];
}

TEST_F(MainLoopTest, CollectingTakesOnlyWhatWasSentAndOnlyOnSuccess) {
    const char* collected = foundation::MessengerEvents::MainLoopRewardsCollected;
    state.journal->Watch(*state.messenger, {collected});
    const std::string coins = ToText(state.CurrencyId("sc"));
    service->SendGetMainLoopRequest();
    // Both parts of the reply are added up, 100 and 50 coins. The entry with id 7 does not appear
    // in the sum.
    state.network->Reply(
        Actions::Get,
        protocol::ParseJson<rpc::mainLoop::GetResponse>(Format(
            R"({{"pendingRewards": {{"rewards": {{"{0}": 100, "7": 1}}}}, "afkRewards": {{"rewards": {{"{0}": 50}}}}}})",
            coins)));
    ASSERT_EQ(service->GetPendingRewards(), Coins(150));

    int failures = 0;
    service->SendCollectPendingRewards({}, {}, [&](auto) { ++failures; });
    // A failed collection calls the failure callback once, broadcasts false and leaves the 150
    // coins pending.
    state.network->Fail(Actions::CollectRewards);
    EXPECT_EQ(std::tuple(failures, state.journal->Last<bool>(collected), service->GetPendingRewards()),
              std::tuple(1, false, Coins(150)));

    // The screen's callback throws, and a second collection follows while the first is open.
    // Neither may upset the bookkeeping: the wallet gains 150 and not 300, and the 7 coins added
    // after sending stay pending.
    service->SendCollectPendingRewards({}, [](auto&) { throw InvalidOperationException("The screen failed."); }, {});
    service->SendCollectPendingRewards({}, {}, {});
    service->EnqueuePendingReward(Coins(7));
    Exchange();
    EXPECT_EQ(std::tuple(state.journal->Last<bool>(collected), service->GetPendingRewards()),
              std::tuple(true, Coins(7)));
    EXPECT_EQ(state.wallet->GetAmount(state.CurrencyId("sc")), 150u);
}

// A week away can pile up thousands of pieces of gear, more than the server takes in one request. Each collection
// carries every coin and as many items as it may; the rest waits for the next one.
TEST_F(MainLoopTest, GearPiledUpBeyondWhatOneRequestTakesIsCollectedInParts) {
    constexpr std::uint32_t kMost = state::MostItemsAtOnce;
    battle::RewardPackResult pile = Coins(500);
    // The pile holds 200 items more than one request takes: kMost - 100 for the feet and 300 for
    // the hands. Coins and xp do not count towards the limit.
    pile.Add("gear_tank_feet_common", kMost - 100);
    pile.Add("xp", 40);
    pile.Add("gear_damage_hands_common", 300);
    service->EnqueuePendingReward(pile);
    // Counts the pieces of one gear id in a request; an id that is absent gives 0.
    const auto items = [](const rpc::dtos::rewards::RewardsDTO& rewards, int gearId) {
        const auto found = rewards.nonfungible().find(gearId);
        return found == rewards.nonfungible().end() ? 0 : found->second.nonfungibledtos_size();
    };
    const int feet = state.CurrencyId("gear_tank_feet_common");
    const int hands = state.CurrencyId("gear_damage_hands_common");

    // The screen is told what went, once the wallet and the pending rewards have taken it, so that it shows the rest.
    std::vector<std::tuple<battle::RewardPackResult, battle::RewardPackResult, std::uint64_t>> told;
    const auto tell = [&](const battle::RewardPackResult& collected) {
        told.emplace_back(collected, service->GetPendingRewards(), state.wallet->GetAmount(state.CurrencyId("sc")));
    };
    service->SendCollectPendingRewards({}, tell, {});
    // The rewards are copied out of the request, so the second collection further down cannot
    // change what is compared here.
    const auto first = state.network->Last(Actions::CollectRewards).rewards();
    Exchange();
    // All the feet fit and leave room for 100 of the 300 hands, so 200 hands wait for the next
    // collection.
    EXPECT_EQ(std::tuple(first.fungible().at(state.CurrencyId("sc")), first.fungible().at(state.CurrencyId("xp")),
                         items(first, feet), items(first, hands)),
              std::tuple(500, 40, kMost - 100, 100));
    battle::RewardPackResult left;
    left.Add("gear_damage_hands_common", 200);
    battle::RewardPackResult sent = Coins(500);
    sent.Add("gear_tank_feet_common", kMost - 100);
    sent.Add("xp", 40);
    sent.Add("gear_damage_hands_common", 100);
    EXPECT_EQ(service->GetPendingRewards(), left);
    // By the time the screen is told, 200 hands are left pending and the wallet already holds the
    // 500 coins.
    EXPECT_EQ(told, (std::vector{std::tuple(sent, left, std::uint64_t{500})}));

    service->SendCollectPendingRewards({}, tell, {});
    const auto second = state.network->Last(Actions::CollectRewards).rewards();
    Exchange();
    // The coins went with the first request, so the second carries no currency at all, just the
    // 200 hands.
    EXPECT_EQ(std::tuple(second.fungible_size(), items(second, feet), items(second, hands)), std::tuple(0, 0, 200));
    EXPECT_EQ(service->GetPendingRewards(), battle::RewardPackResult());
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(std::get<0>(told[1]), left);
    EXPECT_EQ(std::get<1>(told[1]), battle::RewardPackResult());
}

TEST_F(MainLoopTest, AlliesAndGearThatTheContentLacksAreLeftOut) {
    // The battle status is keyed by the member's slot index, not by the battle position. Key 0
    // therefore belongs to the hero at position 4 and gives it half its health.
    const auto mainLoop = protocol::ParseJson<rpc::dtos::mainLoop::MainLoopDTO>(R"({"alliesBattleSlots": {
        "0": {"hpPercentage": 0.5, "heroType": "ALLY"}, "1": {}, "2": {}, "3": {}}})");
    const auto members =
        protocol::ParseJson<rpc::dtos::kinfolds::KinfoldDTO>(R"({"privateInfo": {"members": [{"slots": [
        {"index": 0, "battlePosition": 4, "hero": {"contentId": 20002, "gear": [{"contentId": 7}]}},
        {"index": 1, "battlePosition": 1, "hero": {"contentId": 7}}, {"index": 2, "battlePosition": 2}]}]}})");

    const auto allies = service->ParseServerDTOToLoopRawState(mainLoop, members).alliesMembers;
    // One ally of four remains: slot 1 names a hero that the content lacks, slot 2 has no hero,
    // and slot 3 has no member entry. The ally that stays loses its unknown piece of gear, not its
    // place.
    ASSERT_EQ(allies.size(), 1u);
    const auto& [hero, status, enemyRow] = allies[0].heroBattleDTO;
    EXPECT_EQ(std::tuple(allies[0].battleSlot, hero.sku, hero.gear.size(), status.hpPercentage, status.GetHeroType()),
              std::tuple(4, "hero_volt", 0u, 0.5f, battle::HeroType::Friend));
    EXPECT_EQ(Errors().size(), 3u);
}

}  // namespace
}  // namespace kinfolds::loops
