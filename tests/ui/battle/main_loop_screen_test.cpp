/*
 * Opens the main loop screen and its rewards popup on a test loop and checks what they show,
 * finding elements by their path in the scene. The screen is fed either by changing the loop's
 * model, after which the game runs a little before the text is read, or by broadcasting a made-up
 * party, whose portraits are read at once. The popup is fed by a pending reward queued on the
 * loop's service before it opens.
 */
#include "ui/screens/main_loop/main_loop_screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "loops/main_loop/main_loop_controller_client.h"
#include "presentation/loop/loop_view.h"
#include "state/rules/currencies_collection.h"
#include "support/engine/test_interface.h"
#include "support/loops/test_main_loop.h"
#include "support/loops/test_secondary_loops.h"
#include "support/ui/inert_badges.h"
#include "support/ui/test_ui.h"
#include "ui/screens/main_loop/main_loop_rewards_popup.h"
#include "ui/text/qs_text.h"
#include "ui/view_models/reward_dtos.h"
#include "ui/widgets/pills/reward_pill.h"
#include "ui/widgets/trails/currency_trail_manager.h"
#include "ui/widgets/trails/particles_trail_fx.h"

namespace kinfolds::ui {
namespace {

using battle::HeroType;
using foundation::HeroStatusData;
using test::TestInterface;

class MainLoopScreenTest : public testing::Test {
protected:
    static bool IsShown(std::string_view path) { return static_cast<bool>(engine::SceneObject::Find(path)); }
    static std::string TextOf(std::string_view path) { return TestInterface::Get<engine::Text>(path)->GetText(); }

    // Heroes made here share one sku, so only type, name and life tell them apart. Life is full at
    // 1; 0 brings up the skull.
    static HeroStatusData Hero(HeroType type, std::string name, float life = 1) {
        HeroStatusData hero;
        hero.sku = "hero_volt";
        hero.heroType = type;
        hero.displayName = std::move(name);
        hero.lifePercentage = life;
        return hero;
    }

    void Report(std::vector<HeroStatusData> heroes) {
        foundation::LoopScreenData data;
        data.heroData = std::move(heroes);
        loop.state.messenger->Broadcast(foundation::MessengerEvents::UpdateMainLoopScreen, data);
    }

    // The loop comes first because members are built in order: the badge service is added to its
    // state, and the UI is built on its game.
    test::TestMainLoop loop;
    std::shared_ptr<state::IUIBadgeService> badges =
        loop.state.Add<state::IUIBadgeService>(std::make_shared<test::InertBadges>());
    test::TestUi ui{loop.game};
};

TEST_F(MainLoopScreenTest, ItWaitsForTheLoopFollowsItsWavesAndSendsItToTheBackgroundOnClosing) {
    const auto screen = ui.Open("MainLoopScreen");
    EXPECT_TRUE(IsShown("Loading"));
    loop.Start();
    loop.game.Run(0.5);
    EXPECT_FALSE(IsShown("Loading"));
    EXPECT_FALSE(loop.controller->loopView()->IsRunInBackground());

    // Four digits, so that the thousands separator in the label is checked too.
    loop.controller->GetLoopModel()->SetWaveCount(1234);
    loop.game.Run(0.2);
    EXPECT_EQ(TextOf("WaveCount"), "1,234");
    EXPECT_TRUE(IsShown("NextRegionButton"));

    ui.service->CloseScreen(*screen, false);
    EXPECT_TRUE(loop.controller->loopView()->IsRunInBackground());
}

TEST_F(MainLoopScreenTest, PortraitsKeepNothingOfAMemberWhoHasLeft) {
    loop.Start();
    ui.Open("MainLoopScreen");
    // Seven fallen friends put a name on Portrait5 and a skull on Portrait1, which the next,
    // shorter report has to clear.
    Report(std::vector(7, Hero(HeroType::Friend, "Ana", 0)));
    EXPECT_EQ(TextOf("Portrait5/Name"), "Ana");
    EXPECT_TRUE(TestInterface::Get<engine::Image>("Portrait1/Skull")->IsEnabled());

    Report({Hero(HeroType::Enemy, "Foe"), Hero(HeroType::Player, "Me"), Hero(HeroType::Friend, "Bo")});
    // No hero in this report has an empty name, so the blank is the screen's own doing; an Ana
    // left over would show here.
    EXPECT_EQ(TextOf("Portrait1/Name"), "");
    EXPECT_FALSE(TestInterface::Get<engine::Image>("Portrait1/Skull")->IsEnabled());
    EXPECT_EQ(TextOf("Portrait2/Name"), "Bo");
    EXPECT_FALSE(IsShown("Portrait3"));
}

// With the overlay, whose trails fly collected rewards to their counters.
class MainLoopRewardsPopupTest : public MainLoopScreenTest {
protected:
    test::TestSecondaryLoops secondary{loop.game, loop.state};
};

// One collection carries only so much gear. The popup flies what went, stays with the rest and says why, and closes
// once a collection has taken all that it asked for.
TEST_F(MainLoopRewardsPopupTest, ItKeepsWhatACollectionLeftAndClosesOnceAllIsTaken) {
    const auto trails = [] { return engine::FindObjectsOfType<CurrencyTrailFX>().size(); };
    const auto pills = [] {
        std::vector<std::pair<std::string, std::uint64_t>> shown;
        for (const auto& pill : engine::FindObjectsOfType<RewardPill>()) {
            shown.emplace_back(pill->data()->Sku(), pill->data()->amount);
        }
        return shown;
    };
    // Reads the text's key, so the check does not hang on the wording or the language.
    const auto summary = [] { return TestInterface::Get<QsText>("Summary")->Tid; };
    ui.service->InstallOverlayElements();
    loop.Start();
    battle::RewardPackResult pile;
    pile.Add("sc", 500);
    // This gear alone uses up what one collection can carry, so none of the 300 of the next gear
    // goes with it.
    pile.Add("gear_tank_feet_common", state::MostItemsAtOnce);
    pile.Add("gear_damage_hands_common", 300);
    loop.service->EnqueuePendingReward(pile);
    const auto popup = ui.Open("MainLoopRewardsPopup").As<MainLoopRewardsPopup>();
    ASSERT_EQ(pills().size(), 3u);
    EXPECT_EQ(summary(), "TID_UI_MAIN_LOOP_REWARDS_INFO");
    ui.service->currencyTrailManager()->RegisterDefaultAnchor(TestInterface::RectOf("CloseButton"));

    popup->OnClickCollectRewards();
    // Long enough for the popup to show what is left, short enough that the trails are still there
    // to be counted.
    loop.game.Run(0.1);
    // Two trails for each currency that went: the coins and the first gear.
    EXPECT_EQ(trails(), 4u);
    EXPECT_TRUE(popup->isOpen());
    EXPECT_THAT(pills(), testing::ElementsAre(std::pair<std::string, std::uint64_t>("gear_damage_hands_common", 300)));
    EXPECT_EQ(summary(), "TID_UI_MAIN_LOOP_REWARDS_LEFT");
    // The coins are in the wallet while the trails still exist: the gain does not wait for them to
    // finish.
    EXPECT_EQ(loop.state.wallet->GetAmount("sc"), 500u);

    loop.game.Run(3);
    // The 300 left over fit into one collection, so this click empties the pile and the popup
    // closes.
    popup->OnClickCollectRewards();
    loop.game.Run(1);
    EXPECT_FALSE(popup->isOpen());
    EXPECT_TRUE(loop.service->GetPendingRewards().currencies().empty());
}

}  // namespace
}  // namespace kinfolds::ui
