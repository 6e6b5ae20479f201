/*
 * Tests the widgets that show and move currency, along with reward icons, the experience bar, a
 * timer and the battle's dark overlay. Wallet changes, messenger events or direct calls go in, the
 * engine runs for a set time, and texts, colours and positions are read back from the canvas. The
 * widget under test often goes by the name It. Run times matter, because a check may fall before,
 * during or after a movement.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/controls/slider.h"
#include "foundation/messaging/messenger_events.h"
#include "ui/framework/menu/main_menu.h"
#include "ui/widgets/binders/number_binders.h"
#include "ui/widgets/currency/currency_counters.h"
#include "ui/widgets/currency/price_widgets.h"
#include "ui/widgets/hud/hud_widgets.h"
#include "ui/widgets/trails/currency_trail_manager.h"
#include "ui/widgets/trails/particles_trail_fx.h"
#include "ui/widgets/widgets_fixture.h"

namespace kinfolds::ui {
namespace {

using engine::Color;
using engine::Vector2;
using testing::ElementsAre;
namespace Events = foundation::MessengerEvents;

class CurrencyTest : public WidgetsTest {
protected:
    static Color ColorOf(std::string_view path) { return test::TestInterface::Get<engine::Text>(path)->GetColor(); }

    // Where the icons of a trail land.
    std::vector<Vector2> Landings(const std::string& sku, int amount) {
        std::vector<Vector2> landings;
        ui.service->currencyTrailManager()->LaunchCurrencyTrailAnimation(sku, {0, -3}, amount);
        game.Step(3);
        const auto trail = engine::FindObjectOfType<CurrencyTrailFX>();
        // The listener has to be in place before the first icon lands, or that landing would be
        // missing from the result.
        trail->AddOnParticleFinishListener([&](ParticlesTrailFX&, engine::SceneObject& icon) {
            EXPECT_TRUE(icon.GetComponent<engine::Image>()->GetSprite());
            landings.emplace_back(icon.GetTransform().Position());
        });
        // The reference turns null once the trail has destroyed itself after its last landing; 3
        // seconds is the limit.
        EXPECT_TRUE(game.RunUntil([&] { return !trail; }, 3));
        return landings;
    }

    static auto AllAt(std::string_view path, size_t count) {
        // Taken now and copied into the matcher, which is used after this function has returned.
        const Vector2 target = test::TestInterface::RectOf(path).Position();
        return testing::AllOf(
            testing::SizeIs(count),
            testing::Each(testing::Truly([=](Vector2 at) { return glm::distance(at, target) < 0.01f; })));
    }
};

TEST_F(CurrencyTest, ACounterCountsFromTheAmountThatItShows) {
    player.SetBalance("sc", 900);
    Show<CurrencyCounter>("CurrencyCounter");
    const Color plain = ColorOf("Amount");
    player.wallet->Subtract("sc", 900, {}, {}, "test");
    game.Run(0.4);
    // The count waits before it starts, so the old amount still stands after 0.4 seconds and is
    // falling at 0.75.
    EXPECT_EQ(TextOf("Amount"), "900");
    game.Run(0.35);
    EXPECT_THAT(std::stoi(TextOf("Amount")), testing::AllOf(testing::Gt(0), testing::Lt(900)));
    EXPECT_GT(ColorOf("Amount").r, ColorOf("Amount").g);
    game.Run(1);
    EXPECT_EQ(TextOf("Amount"), "0");
    EXPECT_EQ(ColorOf("Amount"), plain);

    // 2^24 + 1 is the first whole number that falls between two floats.
    Earn("sc", 16'777'217);
    game.Run(1.5);
    EXPECT_EQ(ColorOf("Amount"), plain) << "the count ends although a float cannot hold its target";
    Earn("sc", 1);
    Earn("sc", 3'000'000'000);
    // Read before a frame has run: two gains in a row skip the count, and 3,016,777,218 is
    // shortened to 3B.
    const std::string atOnce = TextOf("Amount");
    game.Run(1.5);
    EXPECT_EQ(atOnce, "3B");
    EXPECT_EQ(TextOf("Amount"), atOnce);
}

TEST_F(CurrencyTest, APriceButtonTakesClicksOnlyWhileTheWalletCanPay) {
    const auto button = Show<PriceButton>("PriceButton");
    int clicks = 0;
    button->onClick.AddUnowned([&] { ++clicks; });
    player.SetBalance("sc", 9'997);
    button->SetPrice({"sc", 9'998});
    EXPECT_EQ(TextOf("Amount"), "9,998");
    game.Tap("It");
    game.Run(0.3);
    EXPECT_TRUE(button->disabled());
    EXPECT_EQ(TextOf("Message"), "TID_UI_NOT_ENOUGH_CURRENCY");

    // One more makes the balance equal to the price, which is enough, and the button frees itself
    // without a new SetPrice.
    Earn("sc", 1);
    game.Tap("It");
    EXPECT_EQ(clicks, 1);
    button->SetPrice({"sc", 0});
    EXPECT_EQ(TextOf("Amount"), "FREE");
}

TEST_F(CurrencyTest, APriceOfSeveralCurrenciesFollowsEachBalance) {
    const auto widget = Show<MultiCurrencyPriceWidget>("MultiPrice", "active: false");
    widget->Initialize({"hc", 1});
    // Initialising again replaces the earlier price, so two amounts are left and not three.
    widget->Initialize(*state::Price::PriceFromString("sc:10;xp:25000"));
    widget->SetObjectActive(true);
    const auto amounts = widget->GetComponentsInChildren<engine::Text>();
    ASSERT_EQ(amounts.size(), 2u);
    EXPECT_EQ(amounts[0]->GetColor(), amounts[1]->GetColor());
    Earn("sc", 10);
    EXPECT_EQ(amounts[0]->GetText(), "10 / 10");
    EXPECT_EQ(amounts[1]->GetText(), "0 / 25K");
    EXPECT_NE(amounts[0]->GetColor(), amounts[1]->GetColor());
}

TEST_F(CurrencyTest, TrailsFlyToTheCounterThenTheTypeThenTheLatestDefault) {
    ui.service->InstallOverlayElements();
    game.Step();
    ui.service->MainMenuInstance()->GetTransform().Find("Bar")->SetObjectActive(true);
    const auto counters = Show<CurrencyCounterGroup>("CurrencyBar");
    game.Run(0.5);
    // 40 units fly as 15 icons, while the amounts of 1 and 2 below get one icon a unit.
    EXPECT_THAT(Landings("hc", 40), AllAt("CounterGems", 15));
    EXPECT_THAT(Landings("hero_volt", 1), AllAt("HeroesButton", 1));

    counters->SetVisibleCounters({160003, 160001, 7});
    // The ids come back in the group's own order, and the unknown 7 is dropped.
    EXPECT_THAT(counters->GetVisibleCounters(), ElementsAre(160001, 160003));
    ui.service->currencyTrailManager()->RegisterDefaultAnchor(game.RectOf("It"));
    // The counter of hc is hidden now, so the icons go to the newest default anchor, and to an
    // earlier one once that is unregistered.
    EXPECT_THAT(Landings("hc", 2), AllAt("It", 2));
    ui.service->currencyTrailManager()->UnregisterDefaultAnchor(game.RectOf("It"));
    EXPECT_THAT(Landings("hc", 2), AllAt("ProfileButton", 2));

    // Manager and counters vanish while this trail is under way; the frames that follow must run
    // without them.
    ui.service->currencyTrailManager()->LaunchCurrencyTrailAnimation("sc", {0, 0}, 9);
    game.Step(5);
    engine::Destroy(ui.service->currencyTrailManager()->GetSceneObject());
    engine::Destroy(counters->GetSceneObject());
    game.Run(1);
}

TEST_F(CurrencyTest, ATrailDerivesItsThirdQuantityAndLandsEveryParticle) {
    const auto canvas = game.ShowCanvas("  Dot: {active: false, Image: {}}");
    const auto trail = ParticlesTrailFX::CreateNewInstance(canvas->GetTransform().GetChild(0).GetSceneObject(),
                                                           &canvas->GetTransform(), {});
    trail->SetToPos({4, 0, 0}).SetTotalDuration(2).SetMoveSpeed({0, 16}).SetInOutDistribution({0.5f, 0.5f});
    // Covering 4 units in 2 seconds takes a speed of at least 2, so the minimum of 0 is raised.
    EXPECT_EQ(trail->MoveSpeed(), Range(2, 16));
    EXPECT_FLOAT_EQ(trail->InOutDistribution().Max, 0.51f);
    trail->SetMoveSpeed({8, 8}).SetInitialBurst(5).SetEmissionAmount(20).SetEmissionMode(
        ParticlesTrailFXEmissionMode::DurationAndAmount);
    // Flying 4 units at 8 takes 0.5 of the 2 seconds. The remaining 1.5 are shared by the 20 - 5 =
    // 15 particles after the burst, one every 0.1.
    EXPECT_FLOAT_EQ(trail->Frequency(), 0.1f);

    int landed = 0;
    trail->SetLockRotation(false, false, false)
        .AddOnParticleFinishListener([&](ParticlesTrailFX&, engine::SceneObject& particle) {
            landed += glm::distance(particle.GetTransform().Position(), {4, 0, 0}) < 0.01f;
        });
    trail->StartFX();
    game.Run(1);
    trail->PauseEmission();
    game.Run(3);
    trail->ResumeEmission();
    game.Step(3);
    const int spawned = trail->SpawnCount();
    // The burst of 5 and about ten in the first second, less one for frame rounding. The pause
    // outlasts the total duration and must not end the trail.
    EXPECT_GE(spawned, 14);
    trail->StopFX();
    game.Step(2);
    // Stopping ends the emission, but the trail stays until the particles in flight have landed.
    EXPECT_TRUE(trail);
    EXPECT_TRUE(game.RunUntil([&] { return !trail; }, 1));
    EXPECT_EQ(landed, spawned);
}

TEST_F(CurrencyTest, ARewardIconArrivesAfterItsLifetime) {
    game.ShowCanvas("  Chest: {rect: 100 100 at 0.9 0.8}\n  It: {use: Assets/Moulds/Gadgets/PF_RewardIcon.mould}");
    bool arrived = false;
    game.Get<RewardIcon>("It")->MoveToTarget({0.1f, 0.2f, 0}, game.RectOf("Chest"), [&] { arrived = true; });
    game.Run(0.5);
    EXPECT_FALSE(arrived);
    game.Run(0.2);
    EXPECT_TRUE(arrived);
    EXPECT_LT(glm::distance(game.CentreOf("It"), game.CentreOf("Chest")), 0.1f);
}

TEST_F(CurrencyTest, TheExperienceBarPassesThroughEachLevel) {
    const auto view = Show<PlayerInfoView>("PlayerInfo");
    view->RefreshXP({150, 3, 100, 200}, false);
    player.messenger->Broadcast(Events::PlayerXPChanged, foundation::PlayerXPData{425, 5, 400, 500});
    // Sampled frame by frame, so a level that shows for a single frame is enough to be recorded.
    std::set<std::string> levels;
    for (int frame = 0; frame < 60; ++frame) {
        levels.insert(TextOf("PlayerLevel"));
        game.Step();
    }
    EXPECT_THAT(levels, ElementsAre("3", "4", "5"));
    // (425 - 400) / (500 - 400) = 0.25 of the level's range.
    EXPECT_FLOAT_EQ(game.Get<engine::Slider>("XpBar")->Value(), 0.25f);

    // The range from 100 to 100 is empty, and the level must show all the same.
    view->RefreshXP({100, 2, 100, 100}, true);
    EXPECT_EQ(TextOf("PlayerLevel"), "2");
}

TEST_F(CurrencyTest, ATimerEmptiesItsSliderAndIgnoresASecondStart) {
    game.ShowCanvas("  It: {use: Assets/Moulds/UI/Kit/Bar.mould, TimerToSliderBinder: {m_slider: .}}");
    game.Get<TimerToSliderBinder>("It")->StartSliderMovement(2, 4);
    game.Run(1);
    game.Get<TimerToSliderBinder>("It")->StartSliderMovement(9, 9);
    // 2 of 4 seconds were left and one has passed, so 1 / 4 remains; a second start that took
    // effect would have filled the slider.
    EXPECT_NEAR(game.Get<engine::Slider>("It")->Value(), 0.25f, 0.02f);
    game.Run(1.1);
    EXPECT_EQ(game.Get<engine::Slider>("It")->Value(), 0);
}

TEST_F(CurrencyTest, TheBattleDarkensUntilTheLatestFadeOutEnds) {
    for (const char* eventName : {Events::OpenBattleDarker, Events::CloseBattleDarker, Events::OpenBattleDarker}) {
        player.messenger->Broadcast(eventName);
        game.Step(3);
    }
    // The second open cut the close short, so the fade-out of that close must not hide the overlay
    // later.
    game.Run(1);
    EXPECT_FLOAT_EQ(game.Get<engine::Image>("BattleDarker/Dark")->GetColor().a, 0.65f);
    player.messenger->Broadcast(Events::CloseBattleDarker);
    game.Run(0.5);
    EXPECT_FALSE(IsShown("BattleDarker/Dark"));
}

}  // namespace
}  // namespace kinfolds::ui
