#include <gtest/gtest.h>

#include "battle/loops/loop_model.h"
#include "content/catalog/consumer_content_catalog.h"
#include "device/prefs/player_prefs.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/text/text.h"
#include "foundation/messaging/message_data.h"
#include "loops/control/loop_client_controller_base.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "presentation/loop/loop_view.h"
#include "support/loops/test_arena.h"
#include "support/loops/test_secondary_loops.h"
#include "support/ui/test_ui.h"
#include "ui/screens/battle/overlays/damage_feedback.h"
#include "ui/screens/battle/overlays/life_bars.h"

namespace kinfolds::ui {
namespace {

using Texts = std::vector<std::string>;

class BattleOverlaysTest : public testing::Test {
protected:
    static constexpr int kLoop = test::TestSecondaryLoops::kCoinsLoop;

    BattleOverlaysTest() { secondary.service->RegisterSecondaryLoop(kLoop, arena.controller); }

    void Show() {
        ui.service->lifeBarsManager()->Show(kLoop);
        ui.service->damageFeedbackManager()->Show();
        arena.game.Step();
    }

    void ChangeHp(const loops::ClientHeroPtr& hero, float increment, bool critical = false) {
        hero->hp += increment;
        arena.state.messenger->Broadcast(foundation::MessengerEvents::HeroHpChanged,
                                         foundation::HeroHpChange{hero, increment, critical});
        arena.game.Step();
    }

    std::vector<float> Bars() const {
        std::vector<float> values;
        for (const auto& bar : ui.service->lifeBarsManager()->GetComponentsInChildren<engine::Slider>()) {
            values.push_back(bar->Value());
        }
        return values;
    }

    Texts Numbers() const {
        Texts numbers;
        for (const auto& text : ui.service->damageFeedbackManager()->GetComponentsInChildren<engine::Text>()) {
            numbers.push_back(text->GetText());
        }
        return numbers;
    }

    test::TestArena arena;
    test::TestSecondaryLoops secondary{arena.game, arena.state};
    test::TestUi ui{arena.game};
    loops::ClientHeroPtr ally = arena.AddAlly("hero_ironvale");
    loops::ClientHeroPtr enemy = arena.AddEnemy("hero_volt");
};

TEST_F(BattleOverlaysTest, NumbersAreRoundedUpShownOnceAndUsedAgain) {
    Show();
    Show();
    ChangeHp(enemy, -12.01f);
    ChangeHp(ally, 0.2f);
    EXPECT_EQ(Numbers(), (Texts{"13", "1"}));

    arena.game.Run(2);
    EXPECT_EQ(Numbers(), Texts{});
    ChangeHp(enemy, -77, true);
    ASSERT_EQ(Numbers().size(), 1u);
    EXPECT_EQ(Numbers()[0].find("77"), std::string::npos);
    EXPECT_EQ(ui.service->damageFeedbackManager()->GetTransform().ChildCount(), 2);
}

TEST_F(BattleOverlaysTest, ABarIsSeenForAWhileAfterEachChange) {
    Show();
    EXPECT_TRUE(Bars().empty());
    ChangeHp(ally, -ally->stats.hp / 4);
    arena.game.Run(3);
    ChangeHp(ally, -ally->stats.hp / 4);
    arena.game.Run(3);
    EXPECT_EQ(Bars(), std::vector{0.5f});
    arena.game.Run(2);
    EXPECT_TRUE(Bars().empty());

    ChangeHp(enemy, -1);
    enemy->ReleaseView();
    arena.game.Run(1);
    EXPECT_TRUE(Bars().empty());
}

TEST_F(BattleOverlaysTest, ABattleInTheBackgroundShowsNothingOverTheWatchedOne) {
    Show();
    arena.view->OnEnterRunInBackground();
    ChangeHp(ally, -10);
    EXPECT_EQ(Numbers(), Texts{});
}

TEST_F(BattleOverlaysTest, ABattleInTheBackgroundMovesNoBarOfTheWatchedOne) {
    Show();
    // The same battle id in another loop, as the main loop's heroes have while it fights behind the watched one.
    const auto elsewhere = std::make_shared<battle::RegularLoopModel>(0, 0);
    const auto twin = std::make_shared<loops::HeroBattleInstanceClient>(
        ally->model(), *arena.state.catalog, arena.controller->battleCommander(), battle::HeroType::Player, ally->stats,
        1, 0, elsewhere, nullptr, nullptr, nullptr);
    twin->battleId = ally->battleId;
    ChangeHp(twin, -twin->stats.hp / 2);
    EXPECT_TRUE(Bars().empty());

    ChangeHp(ally, -ally->stats.hp / 4);
    EXPECT_EQ(Bars(), std::vector{0.75f});
}

TEST_F(BattleOverlaysTest, DevelopersCanSwitchOneSideOff) {
    const auto cheats = foundation::ServiceWrapper<device::IPlayerPrefsService>()->cheatsLocal();
    cheats->SetBool("PrefsEnemyLifeBars", false);
    cheats->SetBool("PrefsAllyFlyingNumber", false);
    Show();
    ChangeHp(ally, -ally->stats.hp / 2);
    ChangeHp(enemy, -9);
    EXPECT_EQ(Bars(), std::vector{0.5f});
    EXPECT_EQ(Numbers(), Texts{"9"});
}

}  // namespace
}  // namespace kinfolds::ui
