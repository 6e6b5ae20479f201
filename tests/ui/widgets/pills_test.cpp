/*
 * Shows pills, grids, the hero picker, an accordion and tooltips in a simulated game and checks
 * what a player would see. A typical test puts one template on the canvas as "It", feeds it view
 * models, lets frames or seconds pass and then looks objects up by name. The waiting matters: a
 * pill finishes loading after Init has returned, so reading too early shows the old picture. Hero
 * and Gear make their view models from things really added to the fixture's player.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "ui/view_models/gear_dtos.h"
#include "ui/view_models/ui_utils.h"
#include "ui/widgets/hero_picker/select_hero_widget.h"
#include "ui/widgets/pills/enhanced_grid.h"
#include "ui/widgets/pills/gear_pill.h"
#include "ui/widgets/pills/hero_pill.h"
#include "ui/widgets/pills/reward_pill.h"
#include "ui/widgets/tooltips/ui_tooltip.h"
#include "ui/widgets/tutorial_ui_element.h"
#include "ui/widgets/widgets_fixture.h"

namespace kinfolds::ui {
namespace {

using engine::Ref;
using std::make_shared;
using testing::ElementsAre;

// Like the tutorial's, it refuses an id that is taken.
class ElementRegistry : public ITutorialUIElementRegistry {
public:
    // try_emplace leaves the first holder in place, so a pill that claims an id before the old
    // pill has given it back gets false and stays unregistered.
    bool RegisterUIElement(TutorialUIElement& element) override {
        return elements.try_emplace(element.id(), element).second;
    }
    bool UnregisterUIElement(TutorialUIElement& element) override { return elements.erase(element.id()) > 0; }
    void Dispose() override {}

    std::map<std::string, Ref<TutorialUIElement>> elements;
};

class PillsTest : public WidgetsTest {
protected:
    // Adds a real hero to the player and wraps him in a view model. The counter becomes his
    // instance id, so two heroes of one sku stay two: the first call makes "1", the next "2".
    UIHeroDTOPtr Hero(const std::string& sku, int level = 1, int rank = 1) {
        return make_shared<UIHeroDTO>(*player.AddHero(std::to_string(++m_made), sku, level, rank));
    }
    UIGearDTOPtr Gear(const std::string& sku, int level) {
        return make_shared<UIGearDTO>(*player.AddGear(std::to_string(++m_made), sku, level));
    }
    // Roster(3) is volt, hydro, volt. The repeated sku is what lets a tutorial id differ from a
    // place in the list.
    SelectHeroWidget::Heroes Roster(int count) {
        SelectHeroWidget::Heroes heroes;
        for (int index = 0; index < count; ++index) {
            heroes.push_back(make_shared<UIHeroSelectableDTO>(*Hero(index == 1 ? "hero_hydro" : "hero_volt")));
        }
        return heroes;
    }

private:
    int m_made = 0;
};

TEST_F(PillsTest, AHeroPillShowsOneFrameForTheLastHeroItWasGiven) {
    const auto pill = Show<HeroPill>("HeroPill");
    const auto last = Hero("hero_hydro", 7, 2);
    // No frame runs between the two calls, so the second hero arrives before the first one's load
    // has had time to end; one frame must be left, not two.
    pill->Init(Hero("hero_volt"));
    pill->Init(last);
    game.Step(4);
    const auto frames = pill->GetComponentsInChildren<HeroFrame>(true);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(game.Get<engine::Image>("Icon")->GetSprite()->address, last->GetUIIconAssetReference().Address());
    EXPECT_EQ(TextOf("LevelNumber"), "7");

    // Built from the content id alone, this hero has no level to show. The reference taken above
    // tells whether the old frame still exists.
    pill->Init(make_shared<UIHeroDTO>(last->contentId));
    game.Step();
    EXPECT_TRUE(frames.front()) << "the same hero and rarity keep the frame";
    EXPECT_FALSE(IsShown("Level"));
    pill->Init(Hero("hero_hydro", 7, 3));
    game.Step(4);
    EXPECT_FALSE(frames.front());
}

TEST_F(PillsTest, LoadsEndWithAClearedOrDestroyedPill) {
    const auto pill = Show<GearPill>("GearPill");
    pill->Init(Gear("gear_tank_feet_rare", 1));
    // Clears before a single step has run. A rare frame that still turned up later would make two
    // frames or hide "Empty".
    pill->Clear(true);
    game.Step(4);
    EXPECT_EQ(pill->GetComponentsInChildren<GearFrame>(true).size(), 1u);
    EXPECT_TRUE(IsShown("Empty"));

    pill->Init(Gear("gear_damage_legs_mythic", 1));
    // Nothing is expected after this but a quiet run: a load that touched the destroyed pill could
    // crash or leave an error for TearDown to find.
    engine::Destroy(pill->GetSceneObject());
    game.Step(4);
}

TEST_F(PillsTest, AGearFrameShowsStarsThenANumeralAndCountsItsSelection) {
    const auto pill = Show<GearPill>("GearPill");
    pill->Init(Gear("gear_tank_feet_rare", 3));
    game.Step(4);
    EXPECT_TRUE(IsShown("Star3") && !IsShown("Star4") && !IsShown("Numeral"));
    pill->Init(Gear("gear_tank_feet_rare", 7));
    EXPECT_FALSE(IsShown("Star1"));
    EXPECT_EQ(TextOf("NumeralText"), "7");

    GearFrame& frame = *pill->gearFrame();
    frame.ShowGearAmount(true);
    // Three taps with a limit of 2 count 1, 2, 2, so one step back gives "1/2". Without the limit
    // it would read "2/2".
    for (int taps = 0; taps < 3; ++taps) {
        frame.IncreaseSelectedAmount(2);
    }
    frame.DecreaseSelectedAmount(2);
    EXPECT_EQ(TextOf("AmountText"), "1/2");
    frame.DecreaseSelectedAmount(2);
    EXPECT_EQ(TextOf("AmountText"), "2");
    EXPECT_FALSE(IsShown("Selected"));
}

TEST_F(PillsTest, TappingARewardExplainsItAndTheRoleOfEarlierGearIsGone) {
    const auto pill = Show<RewardPill>("RewardPill");
    // Shows the first reward of an expression in the one shared pill, taps it and reads the popup.
    // The popup of the round before is closed first, so the role that is read belongs to this
    // round.
    const auto explain = [&](const std::string& expression) {
        if (const auto popup = ui.service->GetScreen("CurrencyInfoPopup")) popup->Close();
        pill->Init(UIUtils::GetPotentialRewards(expression).at(0));
        game.Run(0.4);
        game.Tap("It");
        game.Run(0.5);
        return std::pair(TextOf("RoleName"), IsShown("Showcase/RoleIcon"));
    };
    pill->GetComponentInParent<engine::Canvas>()->sortingOrder = 1;

    EXPECT_EQ(explain("A[gear_tank_feet_rare]"), std::pair(std::string("TID_ROLE_TANK"), true));
    // Two possible heroes become one placeholder without a role; the tank role of the gear before
    // must not linger.
    EXPECT_EQ(explain("A[hero_volt;hero_hydro]"), std::pair(std::string(), false));
    EXPECT_EQ(explain("A[sc:12400]"), std::pair(std::string(), false));
    EXPECT_EQ(TextOf("Amount"), "12.4K");
    EXPECT_EQ(pill->GetComponentsInChildren<HeroPill>().size() + pill->GetComponentsInChildren<GearPill>().size(), 0u);
}

TEST_F(PillsTest, AGridFitsItsCellsAndLeavesTheRestOfTheLastRowEmpty) {
    const auto grid =
        Show<EnhancedGrid>("PillGrid", R"(rect: 500 1200, with: {columns: 3, spacing: 10, padding: [20, 0, 15, 0]},
        EnhancedGrid: {m_cellHeight: 150, m_arrayStart: RightTop})");
    grid->Initialize([](engine::SceneObject& pill, int index) { pill.SetName("Pill" + std::to_string(index)); });
    grid->SetDataCount(7);
    grid->ReloadData();
    game.Step();
    // Seven pills in three columns make rows of 3, 3 and 1; the two free places of the last row
    // get no pill.
    EXPECT_EQ(grid->NumberOfCells(), 3);
    EXPECT_EQ(grid->GetCellViewSize(*grid, 0), 222);
    EXPECT_EQ(grid->GetComponentsInChildren<HeroPill>().size(), 7u);
    EXPECT_GT(game.CentreOf("Pill0").x, game.CentreOf("Pill1").x);
}

TEST_F(PillsTest, AWideGridHoldsMoreCellsInARowThanItsCellsWouldGrowTo) {
    // The template's cells grow to at most 300 units: 500 units keep their three cells, 2000 units hold six.
    for (const auto& [width, columns] : {std::pair(500, 3), std::pair(2000, 6)}) {
        // Six cells of 300 with five gaps of 20 need 1900 of the 1960 units between the paddings;
        // a seventh would need 2220. At 500 units just one cell of 300 would fit, but the three
        // configured columns are the least.
        const auto grid = Show<EnhancedGrid>(
            "PillGrid", "rect: " + std::to_string(width) + " 600, with: {columns: 3, spacing: 20, padding: 20}");
        grid->Initialize([](engine::SceneObject&, int) {});
        EXPECT_EQ(grid->numberOfCellsPerArray(), columns) << width;
    }
}

TEST_F(PillsTest, ThePickerReportsSelectableHeroesAndKeepsTutorialIdsWithThem) {
    const auto registry = player.Add<ITutorialUIElementRegistry>(make_shared<ElementRegistry>());
    const auto holder = [&](const std::string& id) { return registry->elements.at(id)->Name(); };
    const auto picker = Show<SelectHeroWidget>("SelectHeroWidget", "with: {prefix: pick_, badges: true}");
    auto heroes = Roster(3);
    heroes[2]->selectable = false;
    std::vector<UIHeroDTOPtr> picked;
    picker->Initialize([&](UIHeroDTOPtr hero) { picked.push_back(std::move(hero)); });
    const auto show = [&] {
        picker->SetHeroes(heroes);
        picker->Refresh();
        game.Step(4);
    };
    badges->SetNotificationState(state::IUIBadgeService::Category::NewHero, heroes[0]->instanceId, {});
    show();
    EXPECT_TRUE(IsShown("Hero Pill 0/Badge/Dot"));
    game.Tap("Hero Pill 0");
    game.Tap("Hero Pill 2");
    EXPECT_THAT(picked, ElementsAre(heroes[0]));
    EXPECT_FALSE(IsShown("Hero Pill 0/Badge/Dot"));
    // The number in an id counts heroes of the same sku, not places: volt, hydro, volt gives
    // volt_0, hydro_0, volt_1.
    EXPECT_EQ(holder("pick_hero_volt_1"), "Hero Pill 2");

    // The swap moves volt_0 from pill 0 to pill 1 and hydro_0 the other way. As the registry
    // refuses taken ids, each must be released before the other pill claims it.
    std::swap(heroes[0], heroes[1]);
    show();
    EXPECT_EQ(holder("pick_hero_hydro_0"), "Hero Pill 0");
    heroes.pop_back();
    show();
    EXPECT_EQ(holder("pick_hero_volt_0"), "Hero Pill 1");
    EXPECT_EQ(registry->elements.size(), 2u);
}

TEST_F(PillsTest, ThePickerScrollsToTheSelectedHeroOrElseToTheTop) {
    const auto picker = Show<SelectHeroWidget>("SelectHeroWidget", "rect: 240 600, with: {columns: 1}");
    const auto heroes = Roster(20);
    picker->Initialize({});
    picker->SetHeroes(heroes);
    // The picker shares these view models, so a flag changed after SetHeroes counts at the next
    // Refresh.
    heroes[12]->selected = true;
    picker->Refresh(true);
    game.Run(0.7);
    EXPECT_TRUE(IsShown("Hero Pill 12/Selection") && !IsShown("Hero Pill 0"));

    heroes[12]->selected = false;
    picker->Refresh(true);
    game.Run(0.7);
    EXPECT_TRUE(IsShown("Hero Pill 0"));
}

// The row of the first selected hero. With nobody selected it is the top row, also with one hero to a row, where the
// index of no hero (-1) would name a row above the first: the grid hides that by clamping, so the row is checked here.
TEST_F(PillsTest, ThePickerJumpsToTheRowOfTheFirstSelectedHeroOrToTheTopRow) {
    const auto heroes = Roster(8);
    struct Case {
        std::vector<int> selected;
        int cellsPerRow;
        int row;
    };
    for (const auto& [selected, cellsPerRow, row] : {Case{{}, 1, 0}, Case{{}, 3, 0}, Case{{0}, 1, 0}, Case{{5}, 1, 5},
                                                     Case{{5}, 3, 1}, Case{{7, 4}, 3, 1}, Case{{7}, 4, 1}}) {
        // Rewrites all eight flags, since the cases share one roster. In {7, 4} by 3 the first
        // selected by position is 4, and 4 / 3 is row 1; hero 7 would give row 2.
        for (int index = 0; index < Count(heroes); ++index) {
            heroes[index]->selected = std::ranges::find(selected, index) != selected.end();
        }
        EXPECT_EQ(SelectHeroWidget::SelectedRow(heroes, cellsPerRow), row)
            << testing::PrintToString(selected) << " by " << cellsPerRow;
    }
}

TEST_F(PillsTest, AnAccordionKeepsOnePanelOpen) {
    game.ShowCanvas(R"(
  It:
    Accordion: {m_panels: Panel*, m_initialSelection: 1}
    children:
      Panel$n: {repeat: 2, ShowHideAnimator: {style: fadeInOut}})");
    // Indices count from 0 and names from 1, so index 1, open at the start, is Panel2. The run
    // lets the fade end before the panels are read.
    const auto openAfterTapping = [&](int index) {
        game.Get<Accordion>("It")->OnclickPanel(index);
        game.Run(0.3);
        return std::pair(IsShown("Panel1"), IsShown("Panel2"));
    };
    // Past either end the panels stay as they are and the error names the index.
    for (const int missing : {2, -1}) {
        EXPECT_EQ(openAfterTapping(missing), std::pair(false, true)) << missing;
        EXPECT_TRUE(log.Has("no panel " + std::to_string(missing)));
    }
    log.Clear();
    EXPECT_EQ(openAfterTapping(0), std::pair(true, false));
    EXPECT_EQ(openAfterTapping(0), std::pair(false, false));
}

TEST_F(PillsTest, ATooltipIsPushedOntoTheScreenWhileItsArrowStaysOnTheAnchor) {
    const auto tooltip = Show<RewardsTooltip>("RewardsTooltip");
    engine::RectTransform& anchor = engine::RectTransform::Create("Anchor", tooltip->GetTransform().Parent());
    for (const char* place : {"10 10 at 0.9 0.5", "10 10 at 0.1 0.7"}) {
        anchor.Place(place);
        tooltip->Init(UIUtils::GetPotentialRewards("A[sc:1;hc:2;xp:3]"));
        UITooltip::PlaceAndShowTooltip(tooltip, anchor, {0, 80}, true, true);
        game.Run(0.4);
        const engine::Rect panel = game.RectOf("It").ScreenBounds();
        // The smaller of the gaps to the two sides of the screen: 0 means the panel touches one
        // side, a negative value that it sticks out.
        EXPECT_NEAR(std::min(panel.min.x, 540 - panel.Max().x), 0, 0.1) << place;
        EXPECT_NEAR(panel.min.y, game.CentreOf("Anchor").y + 40, 0.1);
        EXPECT_NEAR(game.CentreOf("Arrow").x, game.CentreOf("Anchor").x, 0.1);
        // The tooltip is filled once per place; six rows in the second round would mean that the
        // first three were kept.
        EXPECT_EQ(tooltip->GetComponentsInChildren<FungibleInfoView>().size(), 3u);
    }
}

TEST_F(PillsTest, AStickyTooltipOutlastsTheTouchThatOpenedIt) {
    const auto sticky = Show<UIStickyTooltip>("Tooltip", "UIStickyTooltip: {m_tooltip: ., m_anchor: ..}");
    game.Press({5, 5});
    // The finger is still down here. Letting go must not close the tooltip; the next press does.
    sticky->Show();
    game.Step(2);
    game.Release();
    game.Run(1);
    EXPECT_TRUE(IsShown("It"));
    game.Press({5, 5});
    game.Step();
    EXPECT_FALSE(IsShown("It"));
}

}  // namespace
}  // namespace kinfolds::ui
