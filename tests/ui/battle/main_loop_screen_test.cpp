#include "ui/screens/main_loop/main_loop_screen.h"

#include <gtest/gtest.h>

#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "loops/main_loop/main_loop_controller_client.h"
#include "presentation/loop/loop_view.h"
#include "support/engine/test_interface.h"
#include "support/loops/test_main_loop.h"
#include "support/ui/inert_badges.h"
#include "support/ui/test_ui.h"

namespace kinfolds::ui {
namespace {

using battle::HeroType;
using foundation::HeroStatusData;
using test::TestInterface;

class MainLoopScreenTest : public testing::Test {
protected:
    static bool IsShown(std::string_view path) { return static_cast<bool>(engine::SceneObject::Find(path)); }
    static std::string TextOf(std::string_view path) { return TestInterface::Get<engine::Text>(path)->GetText(); }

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
    Report(std::vector(7, Hero(HeroType::Friend, "Ana", 0)));
    EXPECT_EQ(TextOf("Portrait5/Name"), "Ana");
    EXPECT_TRUE(TestInterface::Get<engine::Image>("Portrait1/Skull")->IsEnabled());

    Report({Hero(HeroType::Enemy, "Foe"), Hero(HeroType::Player, "Me"), Hero(HeroType::Friend, "Bo")});
    EXPECT_EQ(TextOf("Portrait1/Name"), "");
    EXPECT_FALSE(TestInterface::Get<engine::Image>("Portrait1/Skull")->IsEnabled());
    EXPECT_EQ(TextOf("Portrait2/Name"), "Bo");
    EXPECT_FALSE(IsShown("Portrait3"));
}

}  // namespace
}  // namespace kinfolds::ui
