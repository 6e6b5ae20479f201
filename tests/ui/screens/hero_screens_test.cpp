/*
 * Drives the hero screens through a real interface over a faked player and network, and checks the
 * sorting rule they share. The fixture builds a main loop and a roster of three heroes; a test
 * then opens a screen by name, calls its handlers or taps its buttons, runs game time so that
 * replies and animations can finish, and reads the result back from the player's record, the texts
 * on show and the requests counted by the network. The record is shared by the screens and the
 * test, so a hero added or changed there has to be in place before the screen is opened or
 * refreshed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/tables/hero.h"
#include "engine/ui/text/text.h"
#include "gear/gearActions.pb.h"
#include "loops/main_loop/main_loop_service.h"
#include "presentation/hero/hero_battle_instance_view.h"
#include "protocol/actions.h"
#include "state/content/content_service.h"
#include "state/ports/ui_badge_service.h"
#include "state/records/persistence_data_badges.h"
#include "state/rules/hero_rules.h"
#include "state/rules/price.h"
#include "ui/framework/panels/notifications.h"
#include "ui/screens/heroes/hero_index_screen.h"
#include "ui/screens/heroes/hero_level_up_screen.h"
#include "ui/screens/heroes/hero_rank_up_screen.h"
#include "ui/screens/heroes/hero_selection_screens.h"
#include "ui/screens/heroes/new_hero_screen.h"
#include "ui/screens/shop/shop_item_pill.h"
#include "ui/text/qs_text.h"
#include "ui/view_models/hero_dtos.h"
#include "ui/widgets/buttons/extended_button.h"
#include "ui/widgets/hero_picker/select_hero_widget.h"
#include "ui/widgets/pills/hero_pill.h"
#include "ui/widgets/widgets_fixture.h"

namespace kinfolds::ui {
namespace {

namespace Actions = NetworkActionsNames;
using testing::ElementsAre;
using testing::IsEmpty;

// Fills just the fields that sorting looks at. It writes through stats straight away, so it relies
// on a new DTO coming with its stats already allocated.
UIHeroSelectableDTOPtr Listed(int contentId, int rank, int level, float power, bool selectable = true) {
    auto hero = std::make_shared<UIHeroSelectableDTO>();
    hero->contentId = contentId;
    hero->rank = rank;
    hero->level = level;
    hero->stats->power = power;
    hero->selectable = selectable;
    return hero;
}

// Reduces a list to its ids in list order, so that an expected order can be written as plain
// numbers and a failed comparison prints them.
std::vector<int> ContentIds(const HeroList& heroes) {
    std::vector<int> ids;
    for (const auto& hero : heroes) {
        ids.push_back(hero->contentId);
    }
    return ids;
}

// Runs one list through four settings. Hero 5 has the most power at rank 4 but stands at level 1,
// so it comes after 3 and 6 at level 2: level weighs more than power. Heroes 3 and 6 tie on rank,
// level and power, and the content id settles it.
TEST(HeroOrder, RankThenLevelThenPowerThenContentId) {
    struct Case {
        SortingOptions order;
        bool selectablesFirst;
        std::vector<int> expected;
    };
    // Content id 1 at rank 3, 2 at rank 5 and weak, 3 and 4 at rank 4 with 4 stronger, 5 and 6 equal to 3.
    const HeroList heroes{Listed(1, 3, 9, 900), Listed(2, 5, 1, 10, false), Listed(4, 4, 2, 500),
                          Listed(6, 4, 2, 100), Listed(3, 4, 2, 100),       Listed(5, 4, 1, 999)};
    // Ascending is not descending read backwards: 3 comes before 6 both ways, since the content id
    // tie-break does not turn round with the rest. With selectables first, hero 2 drops from the
    // head to the end despite its rank 5, because it was listed as not selectable. DoNotSort gives
    // the list back as it was built.
    for (const Case& each : {Case{SortingOptions::SortByPowerDescending, false, {2, 4, 3, 6, 5, 1}},
                             Case{SortingOptions::SortByPowerAscending, false, {1, 5, 3, 6, 4, 2}},
                             Case{SortingOptions::SortByPowerDescending, true, {4, 3, 6, 5, 1, 2}},
                             Case{SortingOptions::DoNotSort, false, {1, 2, 4, 6, 3, 5}}}) {
        EXPECT_EQ(ContentIds(SortHeroes(heroes, each.order, each.selectablesFirst)), each.expected)
            << static_cast<int>(each.order) << " " << each.selectablesFirst;
    }
}

// The roster is iron, volt, twin in carousel order, from their levels 8, 3 and 1 at the same rank.
// Tests count on that order and on these ids, so a change to the heroes added here moves the
// indices and neighbours they expect.
class HeroScreensTest : public WidgetsTest {
protected:
    HeroScreensTest() {
        player.LoadMissions();
        player.Add<loops::IMainLoopService>(std::make_shared<loops::MainLoopService>(
            player.network, player.engineEvents, player.messenger, player.rewards, *player.catalog,
            player.progressRecorder, player.profile, stage.features));
        stage.FillPools();
        player.AddHero("volt", "hero_volt", 3);
        // Iron and twin are two copies of one kind, which lets one be sacrificed to rank up the
        // other. Volt is alone of its kind, so it starts with nobody to rank it up.
        player.AddHero("iron", "hero_ironvale", 8);
        player.AddHero("twin", "hero_ironvale", 1);
    }

    // Opens a screen and gives it half a second to settle before the test touches it. Null
    // parameters are allowed and stand for a screen opened without being told which hero to show.
    template <class T>
    engine::Ref<T> OpenOn(const std::string& screen, std::shared_ptr<ScreenParameters> parameters) {
        const auto opened = ui.Open(screen, std::move(parameters)).As<T>();
        game.Run(0.5);
        return opened;
    }
    // Reads the level from the player's record and not from the screen, so it shows what was
    // really applied. The hero must exist, as the result of the lookup is dereferenced unchecked.
    int Level(const std::string& heroId) const {
        return player.heroes->heroesPersistenceData()->GetHero(heroId)->level;
    }
    // How often the input-blocking overlay was put up and taken down.
    struct Overlay : foundation::IMessageListener {
        // Whatever is not the show event counts as a hide, so the listener must be registered for
        // these two events and no others.
        void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData&) override {
            ++(eventName == "ShowLoadingOverlay" ? shown : hidden);
        }
        int shown = 0;
        int hidden = 0;
    };
    // Counting starts here, so a test calls this before the action it wants measured. The
    // messenger is given the address of the fixture's own member.
    void WatchOverlay() {
        player.messenger->AddListener("ShowLoadingOverlay", &overlay);
        player.messenger->AddListener("HideLoadingOverlay", &overlay);
    }
    // Removes the three heroes of the constructor. A hero that a test adds itself stays unless the
    // test removes it too.
    void RemoveAllHeroes() {
        for (const auto& id : {"volt", "iron", "twin"}) {
            player.heroes->heroesPersistenceData()->RemoveHero(id);
        }
    }
    // Collects the texts of the toasts on show at this moment. Inactive ones are skipped, so a
    // toast that has run its time no longer counts, and a test can wait one out before expecting
    // the next alone.
    static std::vector<std::string> Toasts() {
        std::vector<std::string> texts;
        for (const auto& toast : engine::FindObjectsOfType<TextNotification>()) {
            if (toast->IsActiveAndEnabled()) texts.push_back(toast->GetComponentInChildren<engine::Text>()->GetText());
        }
        return texts;
    }

    Overlay overlay;
};

TEST_F(HeroScreensTest, TheHeroesTabListsTheStrongestFirstAndWritesEachHerosBadges) {
    // The level-up badge is expected below, so the wallet is filled before the tab opens and works
    // the badges out.
    Earn("sc", 1'000'000);
    Earn("xp", 1'000'000);
    const auto tab = ui.Open("HeroSelectionScreen").As<HeroSelectionScreen>();
    game.Run(0.5);
    const auto& heroes = tab->GetComponentInChildren<SelectHeroWidget>(true)->heroes();
    std::vector<std::string> ids;
    for (const auto& hero : heroes) {
        ids.push_back(hero->instanceId);
    }
    // The ranks are equal, so the levels decide: 8, then 3, then 1.
    EXPECT_THAT(ids, ElementsAre("iron", "volt", "twin"));
    using Category = state::IUIBadgeService::Category;
    EXPECT_TRUE(badges->HasPendingNotifications(Category::HeroLevelUp, "volt"));
    // The two of a kind can rank each other up.
    EXPECT_TRUE(badges->HasPendingNotifications(Category::HeroRankUp, "twin"));
    // Volt has no second copy to give up, so money alone does not earn it a rank-up badge.
    EXPECT_FALSE(badges->HasPendingNotifications(Category::HeroRankUp, "volt"));
}

// Presses the same button twice on one open screen, first with an empty purse and then with a full
// one, which also shows that the screen reads the balance at each press and not once on opening.
TEST_F(HeroScreensTest, LevellingUpCostsTheWalletAndIsRefusedWithAToastWhenItCannotPay) {
    const auto screen =
        OpenOn<HeroLevelUpScreen>("HeroLevelUpScreen", std::make_shared<HeroLevelUpScreenParameters>("volt"));
    ASSERT_EQ(screen->heroId(), "volt");
    screen->OnLevelUpButton(true, 0, -1, true);
    game.Run(0.1);
    EXPECT_EQ(Level("volt"), 3);
    // Either wording will do: the test cares that the player is told, not which of the two
    // messages tells them.
    EXPECT_THAT(Toasts(), testing::AnyOf(testing::Contains("You cannot afford that yet."),
                                         testing::Contains("TID_UI_NOT_ENOUGH_CURRENCY")));

    Earn("sc", 1'000'000);
    Earn("xp", 1'000'000);
    screen->OnLevelUpButton(true, 0, -1, true);
    game.Run(0.1);
    EXPECT_EQ(Level("volt"), 4);
    // Two presses but one request: the press that could not be paid for was turned away before it
    // reached the network.
    EXPECT_EQ(player.network->Count(Actions::Heroes::LevelUp), 1);
}

// Gavel's passive works from his first rank, so his page shows it unlocked.
TEST_F(HeroScreensTest, APassiveShowsLockedOnlyBelowTheRankThatUnlocksIt) {
    player.AddHero("gavel", "hero_theBoss", 1, 3);
    OpenOn<HeroLevelUpScreen>("HeroLevelUpScreen", std::make_shared<HeroLevelUpScreenParameters>("gavel"));
    // Checked first and fatally, because the two checks below would also pass on a page that hides
    // the passive altogether.
    ASSERT_TRUE(IsShown("SynergyName"));
    EXPECT_FALSE(IsShown("SynergyLock"));
    EXPECT_FALSE(IsShown("SynergyLockText"));
}

TEST_F(HeroScreensTest, TheArrowsStartFromTheHeroTheScreenWasOpenedOn) {
    // Carousel order: iron, volt, twin. Opened on the last, the previous hero is the middle one.
    const auto screen =
        OpenOn<HeroRankUpScreen>("HeroRankUpScreen", std::make_shared<HeroRankUpScreenParameters>("twin"));
    // The index counts from zero, so the last of three heroes is at 2. The carousel does not wrap
    // round: there is no next hero after the last, while the previous one is volt at 1.
    EXPECT_EQ(screen->heroIndex(), 2);
    ASSERT_TRUE(screen->GetPreviousHero());
    EXPECT_EQ(screen->GetPreviousHero()->instanceId, "volt");
    EXPECT_FALSE(screen->GetNextHero());
}

// Follows one screen through a successful rank-up and then on to a hero that can go no further.
// With the rank 5 hero added, the carousel opens as top, iron, volt, twin, which puts twin at
// index 3.
TEST_F(HeroScreensTest, ARankUpSacrificesTheChosenCopyAndTheTopRankOffersNone) {
    player.AddHero("top", "hero_volt", 1, 5);
    const auto screen =
        OpenOn<HeroRankUpScreen>("HeroRankUpScreen", std::make_shared<HeroRankUpScreenParameters>("twin"));
    // Hands the choice over as the picker widget would, with a DTO built from the hero's record.
    // The screen keeps the instance id, which is how the sacrifice is named later.
    screen->OnWidgetMartyrSelected(
        std::make_shared<UIHeroDTO>(*player.heroes->heroesPersistenceData()->GetHero("iron")));
    EXPECT_THAT(screen->martyrInstanceIds(), ElementsAre("iron"));
    screen->RankUp();
    // Three seconds cover both the request and the sacrifice's animation. The record and the
    // carousel are read only after that.
    game.Run(3);
    EXPECT_EQ(player.heroes->heroesPersistenceData()->GetHero("twin")->rank, 2);
    EXPECT_FALSE(player.heroes->heroesPersistenceData()->GetHero("iron"));
    // The carousel lost a hero and the ranked-up one moved up it: the arrows step from its new place.
    EXPECT_EQ(screen->heroIndex(), 1);
    ASSERT_TRUE(screen->GetPreviousHero() && screen->GetNextHero());
    EXPECT_EQ(screen->GetPreviousHero()->instanceId, "top");
    EXPECT_EQ(screen->GetNextHero()->instanceId, "volt");

    screen->SelectHero("top");
    game.Run(0.5);
    // The screen's own parameters follow the choice, so that coming back to it shows this hero, and nothing is wrong.
    EXPECT_FALSE(log.Has("Wrong parameter type sent!"));
    EXPECT_EQ(ParametersAs<HeroRankUpScreenParameters>(screen->configParameters())->heroId, "top");
    EXPECT_FALSE(engine::SceneObject::Find("NextRank"));
    // Called directly although the button is hidden at this rank, so the refusal has to come from
    // the screen's own check and not from the missing button.
    screen->RankUp();
    game.Run(0.2);
    EXPECT_EQ(player.heroes->heroesPersistenceData()->GetHero("top")->rank, 5);
    EXPECT_THAT(Toasts(), testing::Contains(LocaliseTid("TID_UI_HERO_SCREEN_FEEDBACK_MAX_RANK")));
    EXPECT_FALSE(IsShown("RankUpButton"));
}

// A rank that takes two heroes, with one to give: the line says so, placed or not, and never that there are none.
TEST_F(HeroScreensTest, TooFewHeroesToSacrificeAreCountedNotDenied) {
    // Both new heroes are volts at rank 2. The fixture's own volt is of the same kind but rank 1,
    // and it is not counted as one to give, which is why the line expected below says one of two
    // and not two of two.
    player.AddHero("rare", "hero_volt", 1, 2);
    player.AddHero("copy", "hero_volt", 1, 2);
    const auto screen =
        OpenOn<HeroRankUpScreen>("HeroRankUpScreen", std::make_shared<HeroRankUpScreenParameters>("rare"));
    const std::string line = LocaliseTid("TID_UI_HERO_SCREEN_FEEDBACK_RANK_UP_TOO_FEW_HEROES", {"1", "2"});
    EXPECT_EQ(TextOf("InfoMessageText"), line);
    screen->OnWidgetMartyrSelected(
        std::make_shared<UIHeroDTO>(*player.heroes->heroesPersistenceData()->GetHero("copy")));
    game.Run(0.5);
    // The list has a place for each hero the rank-up takes, and a place not yet filled holds an
    // empty id. Its length is therefore what is needed, not what has been chosen.
    EXPECT_THAT(screen->martyrInstanceIds(), ElementsAre("copy", ""));
    EXPECT_EQ(TextOf("InfoMessageText"), line);
    screen->RankUp();
    game.Run(0.2);
    EXPECT_THAT(Toasts(), testing::Contains(line));
    EXPECT_EQ(player.heroes->heroesPersistenceData()->GetHero("rare")->rank, 2);

    // With nobody to give, it says there is nobody.
    player.heroes->heroesPersistenceData()->RemoveHero("copy");
    // The copy was removed behind the screen's back, so the hero is selected again to make the
    // screen work its message out afresh. The rank 1 volt is still owned, and yet the message is
    // that there is nobody.
    screen->SelectHero("rare");
    game.Run(0.5);
    EXPECT_EQ(TextOf("InfoMessageText"), LocaliseTid("TID_UI_HERO_SCREEN_FEEDBACK_RANK_UP_NO_HEROES"));
}

TEST_F(HeroScreensTest, TheResultComparesTheHeroReachedWithTheArrows) {
    const auto screen =
        OpenOn<HeroRankUpScreen>("HeroRankUpScreen", std::make_shared<HeroRankUpScreenParameters>("volt"));
    // The parameters name volt, and the choice then moves to twin. A result window built from the
    // hero the screen was opened on would show volt on the left.
    screen->SelectHero("twin");
    screen->OnWidgetMartyrSelected(
        std::make_shared<UIHeroDTO>(*player.heroes->heroesPersistenceData()->GetHero("iron")));
    screen->RankUp();
    game.Run(3);
    // The window has to be up before its portraits are fetched. Left shows the hero as it was and
    // right as it became, at rank 2.
    ASSERT_TRUE(IsShown("Result/Window/Left/Portrait"));
    EXPECT_EQ(test::TestInterface::Get<HeroPill>("Result/Window/Left/Portrait")->heroDTO()->instanceId, "twin");
    EXPECT_EQ(test::TestInterface::Get<HeroPill>("Result/Window/Right/Portrait")->heroDTO()->rank, 2);
}

// Takes the back key through three moments: during the sacrifice, where it does nothing; on the
// result, where it leads to the selection screen; and on a screen opened again after an
// interrupted sacrifice, where it must work once more.
TEST_F(HeroScreensTest, TheBackKeyWaitsForTheSacrificeAndLeavesTheResultAsItsCloseDoes) {
    const auto screen =
        OpenOn<HeroRankUpScreen>("HeroRankUpScreen", std::make_shared<HeroRankUpScreenParameters>("twin"));
    screen->OnWidgetMartyrSelected(
        std::make_shared<UIHeroDTO>(*player.heroes->heroesPersistenceData()->GetHero("iron")));
    screen->RankUp();
    // A short step, so that the key lands while the sacrifice is still playing. The three seconds
    // after it let the sacrifice reach its result.
    game.Run(0.2);
    game.Hit(engine::Key::Escape);
    game.Run(3);
    // The sacrifice played out where it began, since its back button was hidden.
    EXPECT_EQ(ui.service->GetCurrentScreen()->screenId(), "HeroRankUpScreen");
    ASSERT_TRUE(IsShown("Result/Window/Left/Portrait"));

    game.Hit(engine::Key::Escape);
    game.Run(0.5);
    EXPECT_EQ(ui.service->GetCurrentScreen()->screenId(), "HeroRankUpSelectionScreen");
    // The next rank-up is met with its picker, tabs and way back, not with the last one's result.
    OpenOn<HeroRankUpScreen>("HeroRankUpScreen", std::make_shared<HeroRankUpScreenParameters>("volt"));
    EXPECT_FALSE(IsShown("Result/Window/Left/Portrait"));
    // These are the parts a rank-up puts away while it plays and shows its result. They have to be
    // back when the screen opens for the next hero.
    for (const char* path :
         {"Bottom/Sacrifice", "Bottom/Picker", "Actions/HeroTabs", "Actions/BackButton", "Slots/FirstMartyr"}) {
        EXPECT_TRUE(IsShown(path)) << path;
    }
    EXPECT_EQ(player.heroes->heroesPersistenceData()->GetHero("volt")->rank, 1);

    // Left by the game mid-sacrifice, the screen opens again with its way back, which the back key takes.
    player.AddHero("spare", "hero_volt", 1);
    // The reference from the first opening is still good: one screen object serves the later
    // openings too, which is why state left from an earlier rank-up could show in the next one.
    screen->OnWidgetMartyrSelected(
        std::make_shared<UIHeroDTO>(*player.heroes->heroesPersistenceData()->GetHero("spare")));
    screen->RankUp();
    game.Run(0.2);
    // Opens another screen while the sacrifice is still running, then waits long enough for it to
    // have ended, so the rank-up screen is closed at the time its sequence would finish.
    ui.service->OpenScreen("HeroSelectionScreen");
    game.Run(3);
    OpenOn<HeroRankUpScreen>("HeroRankUpScreen", std::make_shared<HeroRankUpScreenParameters>("volt"));
    EXPECT_TRUE(IsShown("Actions/BackButton"));
    game.Hit(engine::Key::Escape);
    game.Run(0.5);
    EXPECT_EQ(ui.service->GetCurrentScreen()->screenId(), "HeroRankUpSelectionScreen");
}

TEST_F(HeroScreensTest, WithNoHeroOwnedTheScreensShowNoneAndReadNothing) {
    RemoveAllHeroes();
    const auto rankUp = OpenOn<HeroRankUpScreen>("HeroRankUpScreen", nullptr);
    EXPECT_EQ(rankUp->heroId(), "");
    EXPECT_FALSE(rankUp->Hero());
    // The button may be hidden or shown, but if it is shown it must be disabled, since there is no
    // hero for it to act on.
    if (IsShown("RankUpButton")) EXPECT_TRUE(test::TestInterface::Get<ExtendedButton>("RankUpButton")->disabled());

    const auto levelUp = OpenOn<HeroLevelUpScreen>("HeroLevelUpScreen", nullptr);
    EXPECT_EQ(levelUp->heroId(), "");
    EXPECT_FALSE(levelUp->Hero());
    EXPECT_FALSE(IsShown("LevelUpButton"));
    EXPECT_TRUE(log.Has("There are no heroes in the collection!"));
}

TEST_F(HeroScreensTest, AHeroAtItsLevelCapIsToldSoAndCannotPay) {
    // The cap is asked of the content rules and not written as a number, so the test still stands
    // on the cap when the tables change.
    const int cap = state::HeroContentService::GetMaxLevelPerRank(1);
    player.AddHero("capped", "hero_volt", cap);
    // With the wallet full, a refusal can only come from the cap and not from the price.
    Earn("sc", 1'000'000);
    Earn("xp", 1'000'000);
    const auto screen =
        OpenOn<HeroLevelUpScreen>("HeroLevelUpScreen", std::make_shared<HeroLevelUpScreenParameters>("capped"));
    EXPECT_TRUE(test::TestInterface::Get<ExtendedButton>("LevelUpButton")->disabled());
    EXPECT_THAT(Toasts(), IsEmpty());
    // Tries both ways of levelling, the held press and the button. Together they leave the level
    // as it was, show exactly one toast and send no request.
    screen->autoLevellingUp()->LevelUp();
    screen->OnLevelUpButton(true, 0, -1, true);
    game.Run(0.1);
    EXPECT_EQ(Level("capped"), cap);
    EXPECT_THAT(Toasts(), ElementsAre(LocaliseTid("TID_UI_HERO_SCREEN_FEEDBACK_MAX_LEVEL")));
    EXPECT_EQ(player.network->Count(Actions::Heroes::LevelUp), 0);
}

// After a level-up held for a while, each extra button that shows offers a level above the hero's, while the press
// goes on as well as after it, and a tap on it takes the hero there, whether the press ended on an even or an odd
// level-up, before, on or past a milestone (each ninth level), and whether the wallet ran out.
TEST_F(HeroScreensTest, TheExtraLevelUpButtonsOfferOnlyLevelsThatATapReaches) {
    // Reads the level a button offers from the first replacement of its label, so the check does
    // not depend on the wording around the number. A label without a replacement, or with one that
    // is not a number, throws and fails the test.
    const auto offered = [](const std::string& button) {
        return std::stoi(test::TestInterface::Get<QsText>(button + "/Label")->Replacements.at(0));
    };
    // Numbers the heroes held1, held2 and so on. Two starts, three wallets, eight lengths of press
    // and two buttons make 96 rounds, and each needs a hero of its own because the one before has
    // been levelled.
    int round = 0;
    int taps = 0;
    for (const int start : {3, 6}) {
        for (const int affordable : {9, 12, 25}) {
            for (const int held : {1, 2, 3, 4, 5, 6, 7, 8}) {
                for (const std::string button : {"MilestoneButton", "MaxButton"}) {
                    const std::string id = Format("held{0}", ++round);
                    player.AddHero(id, "hero_volt", start);
                    state::Price price;
                    // Prices are asked for by the level to be reached, so the sum starts one above
                    // the hero's level. From 3 with 9 affordable it adds the prices of levels 4 to
                    // 9, which pays for six level-ups; a press of seven or eight then runs the
                    // wallet dry.
                    for (int level = start + 1; level <= affordable; ++level) {
                        price = price + player.heroes->GetLevelUpPrice(level);
                    }
                    for (const auto& [sku, amount] : price.currencies) {
                        // The balance is set and not added to, so the hero can pay for exactly the
                        // levels summed above.
                        player.SetBalance(sku, amount);
                    }
                    const auto screen = OpenOn<HeroLevelUpScreen>("HeroLevelUpScreen",
                                                                  std::make_shared<HeroLevelUpScreenParameters>(id));
                    const std::string after = Format("{0} after {1} levels from {2}", button, held, start);
                    for (int i = 0; i < held; ++i) {
                        // Each call stands for one step of a button held down. The offer is
                        // checked after every step, as the hero's level may have caught up with
                        // the level a button still names.
                        screen->autoLevellingUp()->LevelUp();
                        game.Run(0.1);
                        if (IsShown(button)) EXPECT_GT(offered(button), Level(id)) << after << ", at " << i + 1;
                    }
                    screen->autoLevellingUp()->StopLevelUp();
                    game.Run(0.5);
                    // A button with nothing to offer may stay away, so a hidden one is not a
                    // failure. The offer is read before the tap, since the tap changes it.
                    if (IsShown(button)) {
                        const int target = offered(button);
                        EXPECT_GT(target, Level(id)) << after;
                        game.Tap(button);
                        game.Run(0.5);
                        EXPECT_EQ(Level(id), target) << after;
                        ++taps;
                    }
                    ui.service->CloseScreen("HeroLevelUpScreen", false);
                    game.Run(0.5);
                }
            }
        }
    }
    // Most presses end with an offer.
    EXPECT_GT(taps, 40);
}

// While the extra buttons show, the price of the next level stays whole beside them: none of its figures lies under
// one.
TEST_F(HeroScreensTest, TheExtraLevelUpButtonsLeaveThePriceWhole) {
    player.AddHero("rich", "hero_volt", 6);
    for (const char* sku : {"sc", "xp", "specialXp"}) {
        Earn(sku, 1'000'000);
    }
    const auto screen =
        OpenOn<HeroLevelUpScreen>("HeroLevelUpScreen", std::make_shared<HeroLevelUpScreenParameters>("rich"));
    // Two steps take the hero from level 6 to 8, just short of the milestone at 9. The press is
    // not ended, so the layout is measured while it is still going on.
    for (int i = 0; i < 2; ++i) {
        screen->autoLevellingUp()->LevelUp();
        game.Run(0.1);
    }
    // Measures in screen space, so that objects under different parents can be compared. The
    // object must exist, as the lookup is dereferenced.
    const auto bounds = [](std::string_view path) {
        return engine::RectTransform::Of(*engine::SceneObject::Find(path)).ScreenBounds();
    };
    // Two rectangles are apart if on either axis one ends before the other begins. Touching edges
    // count as apart: one ending at x 10 and one starting at 10 do not overlap.
    const auto apart = [](const engine::Rect& a, const engine::Rect& b) {
        return a.Max().x <= b.min.x || b.Max().x <= a.min.x || a.Max().y <= b.min.y || b.Max().y <= a.min.y;
    };
    const engine::Rect price = bounds("LevelUpPrice");
    for (const char* button : {"MilestoneButton", "MaxButton"}) {
        ASSERT_TRUE(IsShown(button)) << button;
        EXPECT_TRUE(apart(bounds(button), price)) << button;
    }
}

TEST_F(HeroScreensTest, GearButtonsWithNothingToDoSaySoAndFreeTheInput) {
    WatchOverlay();
    const auto screen =
        OpenOn<HeroLevelUpScreen>("HeroLevelUpScreen", std::make_shared<HeroLevelUpScreenParameters>("iron"));
    screen->OnClickAutoEquip();
    game.Run(0.1);
    EXPECT_THAT(Toasts(), ElementsAre(LocaliseTid("TID_UI_HERO_SCREEN_FEEDBACK_NO_VALID_GEAR")));
    // Waits until the first toast has gone. The next check expects exactly one text, and the old
    // toast would still be counted beside the new one.
    game.Run(5);
    screen->OnClickUnequipAll();
    game.Run(0.1);
    EXPECT_THAT(Toasts(), ElementsAre(LocaliseTid("TID_UI_HERO_SCREEN_FEEDBACK_NO_GEAR_EQUIPED")));
    EXPECT_EQ(overlay.shown, 2);
    EXPECT_EQ(overlay.hidden, 2);

    // A refused piece takes the overlay down too, and the slot stays empty.
    player.AddGear("legs", "gear_tank_legs_rare");
    screen->Refresh();
    game.Run(0.1);
    screen->OnClickAutoEquip();
    // Answers the pending request with a failure. The overlay has been taken down twice already,
    // so the third time belongs to this refusal.
    player.network->Fail(Actions::Gear::Equip);
    game.Run(0.1);
    EXPECT_EQ(overlay.hidden, 3);
    EXPECT_THAT(player.heroes->heroesPersistenceData()->GetHero("iron")->equippedGear(), IsEmpty());
    log.Clear();
}

TEST_F(HeroScreensTest, AutoEquipReportsFailureWhenAnyPieceIsRefused) {
    player.AddGear("legs", "gear_tank_legs_rare");
    player.AddGear("chest", "gear_tank_chest_rare");
    auto controller = std::make_shared<HeroLevelUpScreenController>();
    // The answers below are written for exactly two requests, one refused and one accepted, so the
    // test stops here if the gear chosen is not two pieces.
    ASSERT_EQ(player.gear->GetOptimalGearToEquip("iron").size(), 2u);
    std::vector<bool> results;
    controller->AutoEquipGear("iron", [&](bool success) { results.push_back(success); });
    player.network->Fail(Actions::Gear::Equip);
    rpc::gear::EquipResponse accepted;
    accepted.set_status(rpc::gear::EquipResponse::SUCCESS);
    player.network->Reply(Actions::Gear::Equip, accepted);
    // The callback runs once for the whole set and not once per piece, and the later success does
    // not cover up the earlier refusal.
    EXPECT_THAT(results, ElementsAre(false));
    log.Clear();
    EXPECT_THAT(controller->GetEquippedGear("nobody"), IsEmpty());
}

TEST_F(HeroScreensTest, TheIndexCountsKindsOnceAndRevealsOneMetWhileItIsShown) {
    const auto index = OpenOn<HeroIndexScreen>("HeroIndexScreen", nullptr);
    const HeroIndexController& controller = *index->controller();
    // The two of a kind count once; the ranks above elite have no hero and get no section.
    EXPECT_EQ(TextOf("Found"), Format("2/{0}", controller.GetAvailableHeroesCount()));
    std::vector<std::string> sections;
    for (const auto& section : controller.sections()) {
        sections.push_back(section->GetRarity());
    }
    EXPECT_THAT(sections, ElementsAre("rank_elite", "rank_rare", "rank_common"));

    // The pill is kept from before the hero is met and read again afterwards, so the index has to
    // update the pill in place. Its sold-out state is what marks a kind not yet owned.
    const auto pill = test::TestInterface::Get<ShopItemPill>("rank_elite/hero_kabuki");
    EXPECT_TRUE(pill->soldOut());
    player.AddHero("new", "hero_kabuki");
    // The hero is put into the player's collection by the test, and this message is what tells the
    // open screen to look again.
    player.messenger->Broadcast("HeroesCollectionUpdated");
    game.Run(0.5);
    EXPECT_FALSE(pill->soldOut());
    EXPECT_EQ(TextOf("Found"), Format("3/{0}", controller.GetAvailableHeroesCount()));
}

TEST_F(HeroScreensTest, TheNewHeroScreenWalksTheQueueAndClosesWhenItIsEmpty) {
    // A reference to the live queue, not a copy, so the check at the end sees what the screen has
    // taken from it.
    auto& queue = player.heroes->newHeroesPendingToShow;
    queue = {20005, 20009, 20002};
    const auto parameters = std::make_shared<NewHeroScreenParams>();
    parameters->mode = NewHeroScreenParams::Mode::ShowNewHeroesAcquired;
    const auto screen = OpenOn<NewHeroScreen>("NewHeroScreen", parameters);
    // The first hero is on show as soon as the screen opens, so two continues are enough to see
    // three heroes, and a third one closes the screen.
    std::vector<int> shown{screen->heroContentId()};
    for (int i = 0; i < 2; ++i) {
        screen->OnClickContinue();
        game.Run(1);
        shown.push_back(screen->heroContentId());
    }
    EXPECT_THAT(shown, ElementsAre(20005, 20009, 20002));
    EXPECT_TRUE(screen->isAnimationFinished());
    screen->OnClickContinue();
    game.Run(0.5);
    EXPECT_FALSE(screen->isOpen());
    EXPECT_THAT(queue, IsEmpty());

    // With nothing queued and no hero given, it closes at once.
    ui.service->OpenScreen("NewHeroScreen", parameters);
    game.Run(0.5);
    EXPECT_FALSE(screen->isOpen());
}

// A new hero arrives at the first level of its kind's first rank, and the screen that presents it gives the stats that
// its own page then shows.
TEST_F(HeroScreensTest, TheNewHeroScreenGivesTheStatsOfTheHeroAsItArrives) {
    const auto parameters = std::make_shared<NewHeroScreenParams>();
    parameters->mode = NewHeroScreenParams::Mode::PreviewShopHero;
    for (const std::string sku : {"hero_volt", "hero_kabuki"}) {
        const auto hero = player.AddHero(sku, sku);
        // The rank is set to the one its kind starts at, as the catalog gives it. The two screens
        // could not agree if the owned hero stood at another rank than the one presented.
        hero->rank = state::HeroRules(*player.catalog)
                         .GetInitialRank(*player.catalog->HeroTable()->GetDefinition(hero->contentId));
        parameters->heroId = hero->contentId;
        OpenOn<NewHeroScreen>("NewHeroScreen", parameters);
        // Both screens use the same names for their chips, so the same paths read whichever is
        // open. That is why the texts are copied out and the first screen closed before the second
        // opens.
        const auto chips = [] {
            return std::vector<std::string>{TextOf("HpChip/Value"), TextOf("AttackChip/Value"),
                                            TextOf("DefenseChip/Value")};
        };
        const std::vector<std::string> presented = chips();
        ui.service->CloseScreen("NewHeroScreen", false);
        OpenOn<HeroLevelUpScreen>("HeroLevelUpScreen", std::make_shared<HeroLevelUpScreenParameters>(sku));
        EXPECT_EQ(presented, chips()) << sku;
    }
}

// Each hero the screen presents shows its figure, whether its template is ready or arrives in a later frame.
TEST_F(HeroScreensTest, TheNewHeroScreenShowsTheFigureOfEachHeroItPresents) {
    // Gives null when there is no anchor or no figure under it, so the caller can assert on the
    // result. Inactive children are searched as well.
    const auto figure = [] {
        const auto anchor = engine::SceneObject::Find("ModelAnchor");
        return anchor ? anchor->GetComponentInChildren<presentation::HeroBattleInstanceView>(true) : nullptr;
    };
    player.heroes->newHeroesPendingToShow = {20009};
    const auto parameters = std::make_shared<NewHeroScreenParams>();
    parameters->mode = NewHeroScreenParams::Mode::ShowNewHeroesAcquired;
    parameters->heroId = 20005;
    const auto screen = OpenOn<NewHeroScreen>("NewHeroScreen", parameters);
    // A full second leaves room for a template that arrives some frames after the screen has
    // opened.
    game.Run(1);
    const auto first = figure();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetSceneObject().Layer(), engine::NameToLayer("UI"));

    screen->OnClickContinue();
    game.Run(1);
    const auto second = figure();
    ASSERT_TRUE(second);
    // The second hero must bring a new figure and the first must be gone: one child under the
    // anchor means that they do not pile up.
    EXPECT_NE(second, first);
    EXPECT_EQ(engine::SceneObject::Find("ModelAnchor")->GetTransform().ChildCount(), 1);
}

TEST_F(HeroScreensTest, APreviewLeavesTheQueueAloneAndAScreenWithoutParametersCloses) {
    auto& queue = player.heroes->newHeroesPendingToShow;
    queue = {20005};
    // Never configured, there is nothing to present.
    const auto screen = OpenOn<NewHeroScreen>("NewHeroScreen", nullptr);
    EXPECT_FALSE(screen->isOpen());

    const auto preview = std::make_shared<NewHeroScreenParams>();
    preview->mode = NewHeroScreenParams::Mode::PreviewShopHero;
    preview->heroId = 20009;
    ui.service->OpenScreen("NewHeroScreen", preview);
    game.Run(0.5);
    // The reference taken from the opening that closed itself now shows the preview, as the same
    // screen object is opened again.
    EXPECT_EQ(screen->heroContentId(), 20009);
    EXPECT_FALSE(IsShown("Band"));
    screen->OnClickContinue();
    game.Run(0.5);
    EXPECT_FALSE(screen->isOpen());
    // Continue closed the preview without taking anything from the queue, so the hero waiting
    // there is still to be presented.
    EXPECT_THAT(queue, ElementsAre(20005));
}

}  // namespace
}  // namespace kinfolds::ui
