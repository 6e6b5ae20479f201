/*
 * Drives the cheats menu through its own controls and checks the requests it sends, the
 * preferences it stores and the text it shows. A test usually calls Unfold, which opens the menu
 * and its section, then types with Enter and clicks with Press; both step the engine, so the
 * outcome can be read straight afterwards. Requests pile up in services.network for the whole
 * test, while prefs is the store the menu itself writes to. Control paths may start partway down
 * the tree, so a short path has to stay unambiguous among the sections.
 */
#include <gtest/gtest.h>

#include "app/register_types.h"
#include "cheats/cheats.pb.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/hero.h"
#include "content/tables/main_loop_enemy.h"
#include "content/tables/mission.h"
#include "device/prefs/player_prefs_service.h"
#include "devtools/cheats/developer_tools.h"
#include "devtools/cheats/loop_cheats.h"
#include "devtools/cheats/mission_cheats.h"
#include "devtools/cheats/player_cheats.h"
#include "devtools/cheats/tutorial_cheats.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "foundation/messaging/messenger_events.h"
#include "platform/desktop.h"
#include "protocol/actions.h"
#include "support/base/log_capture.h"
#include "support/missions/test_missions.h"
#include "support/ui/test_ui.h"
#include "tutorial/tutorial_service.h"

namespace kinfolds::devtools {
namespace {

using engine::Ref;
using test::TestInterface;
namespace Cheat = NetworkActionsCheatNames::Cheat;

class Cheats : public testing::Test {
protected:
    Cheats() {
        // Keeps the local cheats store of the service registered here, so a test can plant a value
        // before the menu is built or read back what the menu wrote.
        prefs = services
                    .Add<device::IPlayerPrefsService>(
                        std::make_shared<device::PlayerPrefsService>(foundation::QsLogger::Instance()))
                    ->cheatsLocal();
        services.LoadMissions();
    }

    // Builds the menu at most once and reopens it on later calls; a test that destroys the menu
    // sets the reference to null so that the next call builds a fresh one.
    void Show() {
        if (!menu) menu = AddCheatsMenu();
        menu->Open();
        game.Run(0.2);
    }

    // Unfolds a section and answers it.
    template <class Section>
    Ref<Section> Unfold(const std::string& name) {
        Show();
        const auto section = TestInterface::Get<Section>(name);
        const auto header = TestInterface::Get<CheatsUISectionHeader>(name + "/Header");
        // The header may already be unfolded, through an earlier call or a stored preference, so
        // its state is checked before it is toggled.
        if (!header->isExpanded()) header->ToggleExpanded(true);
        game.Run(0.1);
        return section;
    }

    // Replaces the whole text at once rather than key by key. The step afterwards lets the section
    // react, for instance by disabling its add button, before the test looks.
    void Enter(const std::string& path, const std::string& text) {
        TestInterface::Get<engine::InputField>(path)->SetText(text);
        game.Step();
    }

    // Presses a button as a tap would, wherever the list is scrolled to; a button that is not usable takes nothing.
    void Press(const std::string& path) {
        const auto button = TestInterface::Get<engine::Button>(path);
        // A skipped click does not fail the test. Where nothing is expected to be sent, a disabled
        // button and a handler that declines therefore look the same.
        if (button->IsActiveAndEnabled() && button->IsInteractable()) button->onClick.Invoke();
        game.Step();
    }

    std::string TextOf(const std::string& path) { return TestInterface::Get<engine::Text>(path)->GetText(); }

    // Registration sits in a constructor so that it can take its turn among the fixture's members,
    // which are built in the order of their declaration: after the engine in game, and before
    // services and the test's own body.
    struct Types {
        Types() {
            app::RegisterGameTypes();
            RegisterCheatsTypes();
        }
    };

    // Declared first because ui is built from it; being destroyed last, it also outlives the
    // services and the menu reference.
    test::TestInterface game;
    Types types;
    test::TestMissions services;
    test::TestUi ui{game};
    std::shared_ptr<device::IQsPlayerPrefs> prefs;
    Ref<CheatsController> menu;
};

TEST_F(Cheats, SectionsAreSetUpWhenFirstUnfoldedAndComeBackUnfolded) {
    Show();
    const auto section = TestInterface::Get<CheatsSectionCurrencyFungible>("Currencies");
    // The key is spelled out in full, so renaming it, which would lose the fold states already
    // stored, makes this test fail.
    const std::string key = "CheatsSection.IsExpanded.Velmora.Kinfolds.CheatsSectionCurrencyFungible";
    EXPECT_FALSE(section->isSetUp());
    // The default of -1 tells a stored 0 from a missing key: showing the menu has already written
    // the folded state.
    EXPECT_EQ(prefs->GetInt(key, -1), 0);

    game.Tap("Currencies/Header");
    EXPECT_EQ(prefs->GetInt(key), 1);
    EXPECT_TRUE(section->isSetUp());
    game.Tap("Currencies/Header");
    EXPECT_EQ(prefs->GetInt(key), 0);
    // The third tap leaves 1 in the store, which is what the rebuilt menu must find to come back
    // unfolded.
    game.Tap("Currencies/Header");

    engine::Destroy(menu->GetSceneObject());
    // The steps let the old menu go before a new one is built, since both have sections under the
    // same names.
    game.Step(2);
    menu = nullptr;
    Show();
    EXPECT_TRUE(TestInterface::Get<CheatsSectionCurrencyFungible>("Currencies")->isSetUp());
    // Gear was never unfolded, so restoring one section must not set up the others.
    EXPECT_FALSE(TestInterface::Get<CheatsSectionCurrencyGear>("Gear")->isSetUp());
}

TEST_F(Cheats, TheMenuClosesOnRequestAndIsForgottenWhenGone) {
    Show();
    services.messenger->Broadcast(foundation::MessengerEvents::CloseCheats);
    // No step comes between, so the menu has to close within the broadcast itself.
    EXPECT_FALSE(menu->isCheatMenuOpen());
    game.Tap("CheatButton");
    EXPECT_TRUE(menu->isCheatMenuOpen());
    game.Tap("TitleBar/CloseButton");
    EXPECT_FALSE(menu->isCheatMenuOpen());

    engine::Destroy(menu->GetSceneObject());
    game.Step(2);
    // The destroyed menu must no longer be reached by the message.
    EXPECT_NO_THROW(services.messenger->Broadcast(foundation::MessengerEvents::CloseCheats));
}

TEST_F(Cheats, ADialogWithoutActionsStaysOpenAndAnEmptyDropdownReadsEmpty) {
    Unfold<CheatsSectionCurrencyFungible>("Currencies");
    // Passing true includes inactive objects, which is how the dialog is found before it has been
    // opened.
    const auto found = menu->GetComponentsInChildren<CheatsUIDialog>(true);
    ASSERT_EQ(found.size(), 1u);
    found[0]->Setup("TITLE", "Message", nullptr, nullptr);
    found[0]->Open();
    game.Step();
    game.Tap("ConfirmButton");
    game.Tap("CancelButton");
    EXPECT_TRUE(found[0]->GetSceneObject().ActiveSelf());

    const auto dropdown = TestInterface::Get<CheatsUIDropdown>("Currencies/Content/CurrencyRow/CurrencyDropdown");
    dropdown->SetUpDropdown(nullptr, nullptr);
    // Capturing starts after the options are removed, so the message has to come from reading the
    // value.
    test::LogCapture log;
    EXPECT_EQ(dropdown->GetCurrentTextValue(), "");
    EXPECT_TRUE(log.Has("does not have any options"));
}

// One case: the balance held, the text typed, and the size of the subtraction expected. The sign
// is left out because the test compares absolute values.
struct Subtraction {
    uint64_t held;
    std::string typed;
    int64_t taken;
};

TEST_F(Cheats, TakingAwayNeverAsksForMoreThanIsHeld) {
    Unfold<CheatsSectionCurrencyFungible>("Currencies");
    // Holding 20 and typing -50 takes 20, while holding 80 takes the full 50. The balance of
    // 5,000,000,000 does not fit 32 bits, and -2147483648 is the lowest 32-bit integer, whose
    // positive counterpart does not fit either, yet it must still be cut down to 3.
    for (const Subtraction& row : {Subtraction{20, "-50", 20}, Subtraction{80, "-50", 50},
                                   Subtraction{5'000'000'000, "-7", 7}, Subtraction{3, "-2147483648", 3}}) {
        services.SetBalance("sc", row.held);
        Enter("Currencies/Content/AmountRow/AmountField", row.typed);
        // The add button serves both directions: a negative amount goes out as a Subtract request.
        Press("Currencies/Content/AmountRow/AddButton");
        const auto request = services.network->Last(Cheat::Currencies::Subtract);
        EXPECT_EQ(std::abs(request.currencies().fungible().at(services.CurrencyId("sc"))), row.taken) << row.typed;
    }
}

TEST_F(Cheats, RubbishOrNothingInANumberFieldSendsNothing) {
    Unfold<CheatsSectionCurrencyFungible>("Currencies");
    Unfold<CheatsSectionCurrencyHero>("Heroes");
    // These are text with a trailing letter, nothing at all, a number that changes nothing, and
    // one too large for 32 bits. Each is tried in both sections, and the count of requests is
    // checked once at the end.
    for (const std::string& typed : {"12x", "", "0", "99999999999"}) {
        Enter("Currencies/Content/AmountRow/AmountField", typed);
        Press("Currencies/Content/AmountRow/AddButton");
        Enter("Heroes/Content/AmountRow/AmountField", typed);
        Press("Heroes/Content/AmountRow/AddButton");
    }
    EXPECT_TRUE(services.network->sent.empty());
    // For malformed text the button itself must be disabled, and a good number must enable it
    // again.
    Enter("Currencies/Content/AmountRow/AmountField", "12x");
    EXPECT_FALSE(TestInterface::Get<engine::Button>("Currencies/Content/AmountRow/AddButton")->Interactable());
    Enter("Currencies/Content/AmountRow/AmountField", "12");
    EXPECT_TRUE(TestInterface::Get<engine::Button>("Currencies/Content/AmountRow/AddButton")->Interactable());
}

TEST_F(Cheats, GearWithNothingChosenShowsDashesAndGivesNothing) {
    Unfold<CheatsSectionCurrencyGear>("Gear");
    // Some gear is chosen at first, so the dashes below come from the change and not from a
    // section that was never filled.
    EXPECT_NE(TextOf("GearType/Text"), "-");
    // The only option is now an empty string, so the dropdown has a selection that names no gear.
    TestInterface::Get<CheatsUIDropdown>("Gear/Content/GearRow/GearDropdown")->UpdateDropdownValues({""});
    game.Step();
    for (const char* text :
         {"GearType/Text", "GearRarity/Text", "GearRole/Text", "GearFaction/Text", "GearRow/Owned/Amount"})
        EXPECT_EQ(TextOf(text), "-") << text;
    EXPECT_EQ(TestInterface::Get<engine::Image>("Gear/Content/Details")->GetColor(), engine::Color(0, 0, 0, 1));
    // The amount is valid, which leaves the missing gear as the reason for sending nothing.
    Enter("Gear/Content/AmountRow/AmountField", "3");
    Press("Gear/Content/AmountRow/AddButton");
    EXPECT_TRUE(services.network->sent.empty());
}

TEST_F(Cheats, NewHeroesAreSetToTheLevelAskedForOnceTheServerHasGivenThem) {
    Unfold<CheatsSectionCurrencyHero>("Heroes");
    Enter("Heroes/Content/AmountRow/AmountField", "3");
    Enter("Heroes/Content/LevelRow/LevelField", "1");
    Press("Heroes/Content/AmountRow/AddButton");
    // Only the Add goes out at first. The level cannot be set yet, because the new heroes'
    // identifiers arrive with the reply.
    ASSERT_EQ(services.network->Names(), std::vector<std::string>{std::string(Cheat::Currencies::Add.name)});
    // The test picks no hero, so it takes the id from the request and answers under that same id.
    const int heroId = services.network->Last(Cheat::Currencies::Add).currencies().begin()->first;

    rpc::cheats::AddCurrenciesCheatResponse reply;
    auto& items = (*reply.mutable_givencurrencies()->mutable_nonfungible())[heroId];
    for (const char* uuid : {"h1", "h2", "h3"})
        items.add_nonfungibledtos()->set_uuid(uuid);
    services.network->Reply(Cheat::Currencies::Add, reply);
    game.Step();
    // One update follows for each of the three identifiers in the reply.
    EXPECT_EQ(services.network->Count(Cheat::Hero::Update.name), 3);
    const auto update = services.network->Last(Cheat::Hero::Update);
    EXPECT_EQ(update.level(), 1);
    EXPECT_EQ(update.rank(), 0);
}

TEST_F(Cheats, AnEnemyAppearsOnlyInTheWavesItsSpawnWaveDivides) {
    const auto section = Unfold<CheatsSectionSocialLoop>("MainLoop");
    // Turns a null enemy into an empty string, so that finding nobody can be compared like any
    // other answer.
    const auto sku = [](const content::IMainLoopEnemyDefinition* enemy) {
        return enemy ? enemy->Sku() : std::string();
    };
    // The brute comes every fifth wave; the scrapper in every one.
    EXPECT_EQ(sku(section->PickEnemy({"region_1_brute", "region_1_scrapper"}, 3)), "region_1_scrapper");
    EXPECT_EQ(sku(section->PickEnemy({"region_1_brute"}, 10)), "region_1_brute");
    // When no candidate fits the wave, a known enemy is still returned rather than nothing; only
    // an unknown sku, as in the next case, gives null.
    EXPECT_EQ(sku(section->PickEnemy({"region_1_brute"}, 3)), "region_1_brute");
    EXPECT_EQ(sku(section->PickEnemy({"no_such_enemy"}, 3)), "");
}

TEST_F(Cheats, SkippedWavesOfOneRegionGiveTheirRewardsAndNoWavesGiveNothing) {
    const auto section = Unfold<CheatsSectionSocialLoop>("MainLoop");
    // The first two numbers are the current and the target wave, and the last two are regions,
    // which have to match. Going from 5 to 8 within region 1 pays out; an equal target wave, or
    // regions 2 and 1, gives an empty result.
    EXPECT_GT(section->CatchUpRewards({5, 8, 1, 1}).GetAmount("sc"), 0u);
    test::LogCapture log;
    EXPECT_TRUE(section->CatchUpRewards({5, 5, 1, 1}).currencies().empty());
    EXPECT_TRUE(log.Has("Cannot calculate rewards since target wave 5 is equal or lower than current wave 5."));
    EXPECT_TRUE(section->CatchUpRewards({5, 8, 2, 1}).currencies().empty());
}

TEST_F(Cheats, WithoutAMainLoopTheChangeButtonDoesNothing) {
    Unfold<CheatsSectionSocialLoop>("MainLoop");
    EXPECT_EQ(TextOf("NowRow/CurrentWave/Text"), "-");
    // The wave is a proper number, so it is the absent main loop that keeps the request from being
    // sent.
    Enter("TargetRow/WaveField", "8");
    Press("ActionRow/ChangeButton");
    EXPECT_TRUE(services.network->sent.empty());
}

TEST_F(Cheats, FastForwardingAContextMovesItsStartBackAndCompletingMakesAMissionClaimable) {
    Unfold<CheatsSectionMissions>("Missions");
    const auto contexts = TestInterface::Get<CheatsUIDropdown>("ContextRow/ContextFilter");
    const auto& skus = contexts->GetAllOptions();
    // A sku that is not found gives the size of the list, which the assertion below catches before
    // it is used as an index.
    const int weekly = static_cast<int>(std::ranges::find(skus, "context_weekly") - skus.begin());
    ASSERT_LT(weekly, static_cast<int>(skus.size()));
    contexts->dropdown()->SetValue(weekly);
    game.Step();
    // Taken once, before either attempt, so that both are compared with the untouched start.
    const DateTime start = services.contexts->GetContextStartTime(1090004);

    // The field takes plain minutes, so words are refused and the start stays put.
    Enter("Missions/Content/MinutesRow/MinutesField", "1 week");
    Press("Missions/Content/MinutesRow/FastForwardButton");
    EXPECT_EQ(services.contexts->GetContextStartTime(1090004), start);
    Press("Missions/Content/MinutesRow/WeekButton");
    Press("Missions/Content/MinutesRow/FastForwardButton");
    // The old start minus the new one is positive: the start moves into the past, here by 7 days
    // or 10,080 minutes, as if that time had gone by.
    EXPECT_EQ(start - services.contexts->GetContextStartTime(1090004), TimeSpan::FromDays(7));

    // Read after the context is chosen, because the filter decides which missions are listed.
    const std::string mission =
        TestInterface::Get<CheatsUIDropdown>("MissionRow/MissionDropdown")->GetCurrentTextValue();
    ASSERT_FALSE(mission.empty());
    Press("StateRow/CompleteButton");
    // The label and the mission service are both checked, so a text that changes without the state
    // behind it would fail.
    EXPECT_EQ(TextOf("MissionState/Text"), "CanClaimReward");
    EXPECT_EQ(services.missions->GetMissionState(services.catalog->MissionTable()->GetIdFromSku(mission)),
              missions::MissionState::CanClaimReward);
}

TEST_F(Cheats, LevellingUpAsksForWhatTheNextLevelLacks) {
    Unfold<CheatsSectionPlayerProfile>("Player");
    // Relies on a new profile being at level 1 with less experience than level 2 needs; these are
    // unsigned, so the difference would otherwise wrap round.
    const uint64_t lacking = services.profile->GetLevelBaseXp(2) - services.profile->GetPlayerXp();
    Press("LevelRow/LevelUpButton");
    const auto request = services.network->Last(Cheat::Currencies::Add);
    EXPECT_EQ(request.currencies().at(services.CurrencyId("playerXp")), static_cast<int64_t>(lacking));

    // Already past the start of the next level (as the server may leave it): nothing is asked for.
    using Wallet = state::ICurrencyService;
    services.wallet->Add("playerXp", services.profile->GetLevelBaseXp(3), Wallet::Source::Test, Wallet::Location::Test,
                         "1");
    // Puts the level back to 1 while the experience stays beyond level 2. A bare unsigned
    // subtraction would now give an enormous amount instead of a negative one.
    services.profile->SetPlayerLevel(1);
    // The request from the first press is still in the list, so the count is compared instead of
    // expecting it to be empty.
    const std::size_t before = services.network->sent.size();
    Press("LevelRow/LevelUpButton");
    EXPECT_EQ(services.network->sent.size(), before);
}

TEST_F(Cheats, ResettingTheUserAsksFirstAndCancellingSendsNothing) {
    Unfold<CheatsSectionPlayerProfile>("Player");
    Press("Player/Content/ResetUserButton");
    EXPECT_EQ(TextOf("DialogTitle"), "RESET USER");
    game.Tap("CancelButton");
    EXPECT_TRUE(engine::SceneObject::Find("DialogTitle") == nullptr);
    EXPECT_TRUE(services.network->sent.empty());
}

TEST_F(Cheats, RewindingStoresTheMinutesAndQuitsOnlyForAPositiveNumber) {
    Unfold<CheatsSectionPlayerProfile>("Player");
    Enter("RewindRow/MinutesField", "soon");
    Press("RewindRow/RewindButton");
    EXPECT_FALSE(prefs->HasKey("MinutesToRewindPlayerSession"));
    Enter("RewindRow/MinutesField", "0");
    Press("RewindRow/RewindButton");
    // Zero is a number and is stored, with -1 ruling out a missing key, but it must not make the
    // game quit.
    EXPECT_EQ(prefs->GetInt("MinutesToRewindPlayerSession", -1), 0);
    game.Step();
    EXPECT_FALSE(game.engine.IsQuitting());
}

TEST_F(Cheats, TheDisplayTakesTheChosenHeightAndShape) {
    // Stored before the section is unfolded, because set-up is when it is read. The 7 is not taken
    // up as a choice: the list falls back to its first entry.
    prefs->SetInt(CheatsSectionPCSettings::SelectedAspectRatioKey, 7);
    Unfold<CheatsSectionPCSettings>("Display");
    const auto heights = TestInterface::Get<engine::Dropdown>("ResolutionRow/ResolutionDropdown");
    const auto ratios = TestInterface::Get<engine::Dropdown>("ResolutionRow/RatioDropdown");
    EXPECT_EQ(heights->Value(), 1);
    EXPECT_EQ(ratios->Value(), 0);
    EXPECT_EQ(ratios->Options().at(3), "9:21");

    heights->SetValue(2);
    // The width follows from the height and the shape: 1440 * 9 / 16 = 810.
    EXPECT_EQ(platform::Desktop::RequestedWindowSize(), std::make_pair(810, 1440));
    heights->SetValue(1);
    ratios->SetValue(3);
    // 1080 * 9 / 21 is 462.86, and the fraction is dropped, not rounded.
    EXPECT_EQ(platform::Desktop::RequestedWindowSize(), std::make_pair(462, 1080));
}

TEST_F(Cheats, GameSpeedAndSwitchesShowWhatIsSet) {
    const auto section = Unfold<CheatsSectionGame>("Game");
    section->SetSpeed(2.5f);
    EXPECT_EQ(TextOf("Content/SpeedLabel"), "Game speed 2.50x");
    TestInterface::Get<engine::Toggle>("AllyBars/Box")->SetIsOn(false);
    // The default is true, so only a stored false passes.
    EXPECT_FALSE(prefs->GetBool(CheatsSectionGame::PrefsAllyLifeBars, true));
    section->ResetSpeed();
    EXPECT_EQ(TextOf("Content/SpeedLabel"), "Game speed 1.00x");
}

TEST_F(Cheats, WithoutTheSequenceTheTutorialShowsNothingDoneAndAnUnknownOneIsLogged) {
    services.Add<tutorial::ITutorialService>(
        std::make_shared<tutorial::TutorialServiceDummy>(std::make_shared<tutorial::TutorialServiceSettings>()));
    Unfold<CheatsSectionTutorial>("Tutorial");
    for (const char* progress : {"SequenceProgress", "StepProgress"}) {
        EXPECT_EQ(TextOf(std::string(progress) + "/Line"), "") << progress;
        EXPECT_EQ(TestInterface::Get<engine::Slider>(std::string(progress) + "/Bars/Current")->Value(), 0) << progress;
    }
    // Launching must be harmless here too; no message is checked until the unknown sku is chosen
    // below.
    Press("SequenceActions/LaunchButton");

    TestInterface::Get<CheatsUIDropdown>("SequenceRow/SequenceDropdown")->UpdateDropdownValues({"story_unknown"});
    test::LogCapture log;
    Press("SequenceActions/LaunchButton");
    EXPECT_TRUE(log.Has("Could not launch tutorial with sku story_unknown"));

    TestInterface::Get<engine::Toggle>("IntroCinematic/Box")->SetIsOn(true);
    EXPECT_TRUE(prefs->GetBool(CheatsSectionTutorial::Prefs::AlwaysShowIntroCinematic));
}

}  // namespace
}  // namespace kinfolds::devtools
