/*
 * Drives a loop view inside a test arena and checks what it tells the screens, the heroes and the
 * grid. The fixture listens on the arena's messenger, so a broadcast leaves the newest screen data
 * and the sequence of darkener events in its fields for a test to compare. Heroes enter through
 * the arena, and a step of the game brings out the next summary. The grid test at the end needs no
 * arena and builds its component directly.
 */
#include "presentation/loop/loop_view.h"

#include <gtest/gtest.h>

#include "foundation/constants.h"
#include "foundation/messaging/messenger_events.h"
#include "loops/control/hero_placement.h"
#include "presentation/hero/hero_battle_instance_view.h"
#include "presentation/loop/grid_visuals.h"
#include "support/base/log_capture.h"
#include "support/loops/test_arena.h"

namespace kinfolds::presentation {
namespace {

using engine::Ref;
namespace Events = foundation::MessengerEvents;

class LoopViewTest : public testing::Test, public foundation::IMessageListener {
protected:
    LoopViewTest() {
        for (const char* event :
             {Events::UpdateSecondaryLoopScreen, Events::OpenBattleDarker, Events::CloseBattleDarker}) {
            arena.state.messenger->AddListener(event, this);
        }
    }

    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override {
        // The payload alone tells the events apart: whatever carries data is read as screen data,
        // so subscribing to another event with a payload of a different type would break this
        // cast.
        if (data.HasValue()) {
            shown = data.As<foundation::LoopScreenData>();
        } else {
            darkening.push_back(eventName);
        }
    }

    test::TestArena arena;
    // Bound through arena, which therefore has to be declared first.
    LoopView& view = *arena.view;
    // Holds the latest summary only; still empty if nothing was broadcast.
    foundation::LoopScreenData shown;
    std::vector<std::string> darkening;
};

TEST_F(LoopViewTest, BroadcastsEveryHeroAndTheSidesHitPoints) {
    arena.AddAlly("hero_volt")->hp /= 2;
    arena.AddAlly("hero_ironvale", {-1, 0});
    arena.game.Step();
    // One ally at half its hit points and one at full give the mean of 0.5 and 1.
    EXPECT_FLOAT_EQ(shown.allyTeamHpNormalized, 0.75f);
    EXPECT_EQ(shown.enemyTeamHpNormalized, 0);
    ASSERT_EQ(shown.heroData.size(), 2u);
    EXPECT_EQ(shown.heroData[0].roleSku, "role_damage");
    EXPECT_EQ(shown.heroData[0].rankSku, "rank_common");
    EXPECT_LT(shown.heroData[0].screenPos.x, shown.heroData[1].screenPos.x);

    // No step follows, so the call itself must broadcast. It empties the hero list but leaves the
    // team's hit points at their last value.
    view.OnSloopCompleted();
    EXPECT_TRUE(shown.heroData.empty());
    EXPECT_FLOAT_EQ(shown.allyTeamHpNormalized, 0.75f);
}

TEST_F(LoopViewTest, TheSummaryKeepsUpWithARankAndALevelThatChangeInBattle) {
    const ClientHeroPtr hero = arena.AddAlly("hero_volt");
    arena.game.Step();
    ASSERT_EQ(shown.heroData.size(), 1u);
    EXPECT_EQ(shown.heroData[0].rankSku, "rank_common");

    // The model is changed behind the view's back after a first summary, so values remembered from
    // when the hero was added would fail below.
    hero->model()->rank = 3;
    hero->model()->level = 7;
    arena.AddEnemy("hero_scrapper");
    arena.game.Step();
    ASSERT_EQ(shown.heroData.size(), 2u);
    EXPECT_EQ(shown.heroData[0].rankSku, "rank_elite");
    EXPECT_EQ(shown.heroData[0].level, 7);
    EXPECT_EQ(shown.heroData[1].sku, "hero_scrapper");
    EXPECT_EQ(shown.heroData[1].heroType, battle::HeroType::Enemy);
}

TEST_F(LoopViewTest, InTheBackgroundNothingIsShownOrBroadcast) {
    // One hero is added on each side of the switch, because hiding what already stands and keeping
    // a newcomer hidden are separate cases.
    const ClientHeroPtr early = arena.AddAlly("hero_volt");
    const Ref<LoopEnvironment> environment = view.environment;
    view.OnEnterRunInBackground();
    const ClientHeroPtr late = arena.AddEnemy("hero_scrapper");
    view.loopVfxController().SpawnOnHitGroundDrops(engine::Vector3(0), *late->heroConfig);
    arena.game.Step();
    // A broadcast during the step would have listed both heroes here.
    EXPECT_TRUE(shown.heroData.empty());
    EXPECT_FALSE(environment->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(early->heroView->isVisible() || late->heroView->isVisible());
    // The effect is still created in the background, under the view, and merely kept invisible, so
    // that it can appear on return.
    const Ref<VFXView> drop = view.GetComponentInChildren<VFXView>();
    EXPECT_FALSE(drop->isVisible);

    view.OnExitRunInBackground();
    EXPECT_TRUE(early->heroView->isVisible() && late->heroView->isVisible() && drop->isVisible);
}

TEST_F(LoopViewTest, AHeroTakesThePendingViewOfItsSlot) {
    const Ref<HeroBattleInstanceView> pending = arena.stage.pools->GetHeroView("hero_volt");
    view.AddPendingHeroView(pending, 1);
    // The view was left at slot 1, so after the swap it waits at slot 2. Both allies share a sku,
    // which leaves the slot to decide: the one at {-1, 0} gets the pending view, the other a
    // different one.
    view.SwapBattlePositions(2, 1);
    EXPECT_NE(arena.AddAlly("hero_volt")->heroView, pending);
    EXPECT_EQ(arena.AddAlly("hero_volt", {-1, 0})->heroView, pending);
}

TEST_F(LoopViewTest, DarknessLastsFromTheFirstAllyToTheLast) {
    const ClientHeroPtr first = arena.AddAlly("hero_volt");
    const ClientHeroPtr second = arena.AddAlly("hero_hydro", {-1, 0});
    LoopViewDarkerController& darker = *view.loopDarkerController();
    // An enemy does not start the darkness.
    darker.BattleDarkerOn(*arena.AddEnemy("hero_scrapper"));
    EXPECT_TRUE(darkening.empty());

    darker.BattleDarkerOn(*first);
    darker.BattleDarkerOn(*second);
    darker.BattleDarkerOff(*first);
    // Three calls have produced one event: the second ally opens nothing new, and the first one
    // leaving closes nothing while the second remains.
    EXPECT_EQ(darkening, std::vector<std::string>{Events::OpenBattleDarker});
    EXPECT_EQ(second->heroView->heroRenderer->GetSceneObject().Layer(),
              foundation::Constants::Game::Layers::SpecialFx());
    darker.BattleDarkerOff(*second);
    EXPECT_EQ(darkening.back(), Events::CloseBattleDarker);

    EXPECT_FALSE(darker.CheckForDarker(true));
    arena.stage.screens->closed.insert(IScreenStates::kPreBattleScreen);
    EXPECT_FALSE(darker.CheckForDarker(false));
}

TEST_F(LoopViewTest, TheSpotsStandOnTheGridThatEveryPlacementNeeds) {
    // The tile is tested before it is dereferenced, so a missing one fails the expectation instead
    // of crashing. The small tolerance absorbs rounding.
    const auto isOn = [](const engine::Transform& spot, const battle::TilePtr& tile) {
        return tile && glm::distance(spot.Position(), PositionOf(*tile)) < 0.01f;
    };
    for (int slot = 1; slot <= 5; ++slot) {
        const battle::TilePtr spawn = arena.model->GetAllyTileSpawnPoint(slot);
        // Asserted, not merely expected, because spawn is dereferenced further down. Slots count
        // from 1.
        ASSERT_TRUE(isOn(view.alliesBattleSlotGrid()->GetSlot(slot), spawn)) << slot;
        EXPECT_TRUE(isOn(view.enemiesBattleSlotGrid()->GetSlot(slot), arena.model->GetEnemyTileSpawnPoint(slot)))
            << slot;
        EXPECT_TRUE(arena.model->GetAllyTilePreparationPoint(slot) && arena.model->GetEnemyTilePreparationPoint(slot))
            << slot;
        // The grid must also reach six tiles to the right of each ally spawn.
        EXPECT_TRUE(arena.model->GetTile(GetIndexToTheRightPointy(spawn->index, 6))) << slot;
    }

    const size_t tiles = arena.model->GetGrid().size();
    // Grid data without any cells must leave the existing navigation grid alone.
    view.SetNavigationGrid(*view.environment, GridData());
    EXPECT_EQ(arena.model->GetGrid().size(), tiles);
}

TEST_F(LoopViewTest, RequestsForASceneThatIsLoadingShareItsLoad) {
    const test::LogCapture log;
    IEnvironmentService& environments = *arena.stage.environments;
    std::vector<Ref<LoopEnvironment>> answers;
    const auto remember = [&](Ref<LoopEnvironment> environment) { answers.push_back(environment); };
    environments.ActivateEnvironment("SC_Env_Sewers", remember, false);
    // Arrives before the first load has finished. Both callbacks must get the same environment,
    // and the scene becomes active although the first request did not ask for that.
    environments.ActivateEnvironment("SC_Env_Sewers", remember, true);
    arena.game.Step(2);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[0] && answers[0] == answers[1]);
    EXPECT_EQ(environments.GetActiveScene(), "SC_Env_Sewers");

    // An unknown sku means the default, which is loaded already, and stays hidden unless it is made active.
    environments.HideEnvironment("SC_Env_City_1");
    environments.ActivateEnvironment("nowhere", remember, false);
    // No step is needed here: with the scene already loaded, the callback runs within the call.
    EXPECT_EQ(answers.back(), view.environment);
    EXPECT_FALSE(view.environment->GetSceneObject().ActiveSelf());
    environments.ActivateEnvironment("nowhere", {}, true);
    EXPECT_TRUE(view.environment->GetSceneObject().ActiveSelf());
    EXPECT_EQ(log.Errors(), std::vector<std::string>());
}

TEST(GridVisualsTest, LaysOutEachShapeAndAppliesTheAuthoredCells) {
    test::TestEngine game;
    GridVisuals& grid = *engine::SceneObject::Create("Grid")->AddComponent<GridVisuals>();
    GridData data;
    const struct {
        MapShape shape;
        int tiles;
    } cases[] = {
        {MapShape::Hexagon, 37}, {MapShape::Parrallelogram, 12}, {MapShape::Triangle, 10}, {MapShape::Rectangle, 6}};
    data.mapWidth = 2;
    data.mapHeight = 3;
    for (const auto& [shape, tiles] : cases) {
        data.mapShape = shape;
        grid.LoadGridData(data);
        grid.GenerateGrid();
        // The same grid is reused, so by the child count below the cells of the previous shape
        // must be gone.
        game.Step();
        EXPECT_EQ(Count(grid.tiles()), tiles);
        EXPECT_EQ(grid.GetTransform().ChildCount(), tiles);
    }

    const battle::CubeIndex corner(-1, 2, -1);
    data.grid[corner].obstacle = data.grid[corner].allowFlyingOnly = true;
    // Lies outside the rectangle left by the last case; a constraint without a tile has to be
    // skipped.
    data.grid[battle::CubeIndex(9, 9, -18)].obstacle = true;
    grid.ApplyGridConstraints(data);
    const Tile& tile = *grid.tiles().at(corner);
    EXPECT_EQ(tile.Name(), "Hex[-1,2,-1]");
    // This fits pointy hexes of size 1: across, -1 + 2 / 2 = 0; along the rows, 2 x 1.5 = 3.
    EXPECT_EQ(tile.navigationTile.position, (battle::Float3{0, 0, 3}));
    // Both flags were authored, and the obstacle wins over flying only.
    EXPECT_TRUE(tile.navigationTile.obstacle && !tile.navigationTile.allowFlyingOnly);
}

}  // namespace
}  // namespace kinfolds::presentation
