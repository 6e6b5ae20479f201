/*
 * Drives the strip of hero portraits in a battle through its real mould, with taps on the
 * interface and a hero status fed in frame by frame. What the strip asks for is read from a
 * recording controller, and what it announces from a count of messages. The tests change the one
 * shared hero status and report it again, so the order of changes, reports and taps is what they
 * try.
 */
#include <gtest/gtest.h>

#include "engine/ui/controls/selectable.h"
#include "support/engine/test_interface.h"
#include "support/state/test_state.h"
#include "support/ui/test_ui.h"
#include "ui/screens/battle/battle_screen_mocks.h"
#include "ui/screens/battle/portraits/portraits_module.h"

namespace kinfolds::ui {
namespace {

using foundation::HeroStatusData;
using loops::SecondaryLoopState;

constexpr int kLoop = 7;

class RecordingController : public SecLoopsBattleScreenControllerMock {
public:
    void ActivateHeroAbility(int loopId, int heroSlot) override { casts.emplace_back(loopId, heroSlot); }
    void SetAutoAbilities(int loopId, bool value) override { autoAbilities[loopId] = value; }
    // Reading through the index adds a loop that is not in the map as false, so a loop merely
    // asked about is recorded too.
    bool GetAutoAbilities(int loopId) override { return autoAbilities[loopId]; }

    std::vector<std::pair<int, int>> casts;
    std::map<int, bool> autoAbilities;
};

class AbilityPortraitsTest : public testing::Test, public foundation::IMessageListener {
protected:
    AbilityPortraitsTest() {
        strip = game.ShowCanvas("  Abilities: {use: Assets/Moulds/UI/Screens/SecLoopsBattle/PF_AbilityPortraits.mould}")
                    ->GetComponentInChildren<HeroInteractablePortraitsModule>();
        strip->SetUp(controller);
        strip->RefreshHeroPortraits(kLoop, SecondaryLoopState::Running);
        state.messenger->AddListener(foundation::MessengerEvents::AbilityReadyToTap, this);
        hero.heroType = battle::HeroType::Player;
        // The slot differs from the hero's place in the strip, Portrait1, so a cast that sent the
        // place instead would be noticed.
        hero.battleSlot = 3;
        hero.lifePercentage = 1;
    }

    void OnBroadcastMessage(const std::string&, const foundation::MessageData&) override { ++readyMessages; }

    // The hero's status arrives in every frame, as it does in a battle.
    void Report(double seconds = 0.1) {
        // Time starts at 0, so even the shortest report sends the status and steps at least one
        // frame.
        for (double time = 0; time < seconds; time += test::TestEngine::kFrame) {
            strip->RefreshBattleData({hero});
            game.Step();
        }
    }

    static bool IsShown(std::string_view path) { return static_cast<bool>(engine::SceneObject::Find(path)); }

    test::TestInterface game;
    test::TestState state;
    test::TestUi ui{game};
    std::shared_ptr<RecordingController> controller = std::make_shared<RecordingController>();
    engine::Ref<HeroInteractablePortraitsModule> strip;
    HeroStatusData hero;
    int readyMessages = 0;
};

TEST_F(AbilityPortraitsTest, OnlyATapOnAReadyLivingHeroCasts) {
    Report();
    EXPECT_FALSE(IsShown("Portrait1/Card/Ready"));
    // A tap before the ability is ready is dropped, not kept: a whole second of being ready
    // afterwards brings no cast.
    game.Tap("Portrait1");
    hero.canAbilityBePerform = hero.isInCorrectStateToPerformAbility = true;
    Report(1);
    EXPECT_TRUE(controller->casts.empty());
    // The status said ready in every frame of that second, but the message is sent only when it
    // becomes so.
    EXPECT_EQ(readyMessages, 1);
    // The portrait says in words that the ability waits for a tap.
    EXPECT_TRUE(IsShown("Portrait1/Card/Ready"));

    game.Tap("Portrait1");
    EXPECT_EQ(controller->casts, (std::vector{std::pair(kLoop, 3)}));

    // Zero life outweighs the rest: the ability flags are still set, yet the tap casts nothing and
    // the portrait neither expands nor asks for a tap.
    hero.lifePercentage = 0;
    hero.isPerformingAbility = true;
    Report();
    game.Tap("Portrait1");
    EXPECT_EQ(controller->casts.size(), 1u);
    EXPECT_FALSE(IsShown("Portrait1/Card/Expanded"));
    EXPECT_FALSE(IsShown("Portrait1/Card/Ready"));
}

TEST_F(AbilityPortraitsTest, ATapOnABlockedHeroWaitsThreeSecondsForItsChance) {
    hero.canAbilityBePerform = true;
    // With the 0.1 reported after the tap, the waits come to about 3.4 and 2.6 seconds, either
    // side of the three that a tap is kept. The lapsed one goes first, so that the controller has
    // no casts yet when the second round checks for none.
    for (const auto& [wait, casts] : {std::pair(3.3, 0u), std::pair(2.5, 1u)}) {
        hero.isInCorrectStateToPerformAbility = false;
        Report();
        game.Tap("Portrait1");
        // A queued tap takes no other, so the portrait no longer asks for one.
        Report();
        EXPECT_FALSE(IsShown("Portrait1/Card/Ready"));
        Report(wait);
        EXPECT_TRUE(controller->casts.empty());
        hero.isInCorrectStateToPerformAbility = true;
        Report();
        EXPECT_EQ(controller->casts.size(), casts) << wait;
    }
}

TEST_F(AbilityPortraitsTest, EachCastIsShownOnceHoweverLongItLasts) {
    for (int cast = 0; cast < 2; ++cast) {
        hero.isPerformingAbility = true;
        // The flag stays set for 1.5 seconds in all, but the expanded card is gone by the end of
        // them. Reporting it cleared below is what lets the second cast expand the card again.
        Report(0.5);
        EXPECT_TRUE(IsShown("Portrait1/Card/Expanded"));
        Report(1);
        EXPECT_FALSE(IsShown("Portrait1/Card/Expanded"));
        hero.isPerformingAbility = false;
        Report();
    }
}

TEST_F(AbilityPortraitsTest, AlliesTakeThePortraitsThatThereAre) {
    // Seven allies may be more than the strip has portraits for, and the extra ones must do no
    // harm.
    strip->RefreshBattleData(std::vector(7, hero));
    EXPECT_TRUE(IsShown("Portrait5"));

    HeroStatusData enemy = hero;
    enemy.heroType = battle::HeroType::Enemy;
    // Enemies are passed over without leaving a gap: the allies at the second and fourth places
    // take Portrait1 and Portrait2.
    strip->RefreshBattleData({enemy, hero, enemy, hero});
    EXPECT_TRUE(IsShown("Portrait2"));
    EXPECT_FALSE(IsShown("Portrait3"));

    strip->RefreshHeroPortraits(kLoop, SecondaryLoopState::Completed);
    EXPECT_FALSE(IsShown("Portrait1"));
    EXPECT_FALSE(IsShown("AutoSwitch"));
}

TEST_F(AbilityPortraitsTest, EachLoopKeepsItsOwnAutoAbilities) {
    game.Tap("AutoSwitch");
    // The switch must follow the loop shown: off for loop 8, which was never tapped, and on again
    // when loop 7 returns.
    strip->RefreshHeroPortraits(kLoop + 1, SecondaryLoopState::Running);
    EXPECT_FALSE(IsShown("AutoSwitch/SwitchOn"));
    strip->RefreshHeroPortraits(kLoop, SecondaryLoopState::Running);
    EXPECT_TRUE(IsShown("AutoSwitch/SwitchOn"));
    EXPECT_EQ(controller->autoAbilities, (std::map<int, bool>{{kLoop, true}, {kLoop + 1, false}}));
}

}  // namespace
}  // namespace kinfolds::ui
