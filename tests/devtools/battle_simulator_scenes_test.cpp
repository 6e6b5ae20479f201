/*
 * Plays the battle simulator through its real scenes: the set-up screen with its hero slots and
 * prompt, then the battle scene with loader, controller and overlay. The set-up screen writes the
 * chosen battle into one shared config asset, and the loader builds the battle from that asset.
 * Tests edit the config or the pills, step the engine until the scene is ready and then inspect
 * scene objects, prefs, services and the log.
 */
#include <gtest/gtest.h>

#include "app/register_types.h"
#include "battle/heroes/hero_battle_instance.h"
#include "device/prefs/player_prefs.h"
#include "devtools/simulator/battle_simulator_config.h"
#include "devtools/simulator/battle_simulator_controller.h"
#include "devtools/simulator/battle_simulator_loader.h"
#include "devtools/simulator/battle_simulator_screen.h"
#include "devtools/simulator/battle_simulator_ui.h"
#include "devtools/simulator/register_simulator_types.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls/input_field.h"
#include "foundation/kernel/item_instances.h"
#include "foundation/persistence/persistence_service.h"
#include "foundation/services/service_locator.h"
#include "kinfold/model/persistence_data_kinfold.h"
#include "loops/secondary/secondary_loops_service.h"
#include "presentation/config/battle_visuals.h"
#include "support/base/log_capture.h"
#include "support/engine/test_engine.h"
#include "tutorial/overlay/tutorial_ui_root.h"
#include "ui/framework/ui_service.h"

namespace kinfolds::devtools {
namespace {

using engine::Ref;
using engine::SceneObject;
using foundation::ServiceLocator;

class BattleSimulatorScenesTest : public testing::Test {
protected:
    BattleSimulatorScenesTest() {
        app::RegisterGameTypes();
        RegisterSimulatorTypes();
        config = engine::Assets::Load<BattleSimulatorConfig>(BattleSimulatorConfig::kAddress);
        // Copies the asset by value, since tests and screens write to the shared instance and the
        // destructor needs the original content.
        shipped = *config;
    }
    ~BattleSimulatorScenesTest() override {
        // The asset outlives the test's engine.
        *config = shipped;
        // Replaces the scene before the services are destroyed, so its objects go while the
        // services they may look up still exist.
        engine::SceneManager::LoadScene("SC_Empty");
        ServiceLocator::Instance().Destroy();
    }

    // Loads the set-up scene afresh, so screens and pills from an earlier call must not be used
    // afterwards. The result may be empty, and the steps let the scene finish starting.
    Ref<BattleSimulatorScreen> OpenSetUp() {
        engine::SceneManager::LoadScene("SC_Simulator_Main");
        game.Step(2);
        return engine::FindObjectOfType<BattleSimulatorScreen>();
    }
    // Finds the pill by its path on each call, which keeps it valid after a reload. The path must
    // exist, as neither lookup is checked.
    BattleSimulatorHeroPill& Pill(const std::string& path) const {
        return *SceneObject::Find(path)->GetComponent<BattleSimulatorHeroPill>();
    }
    std::vector<std::string> Names(const std::vector<Ref<BattleSimulatorHeroPill>>& pills) const {
        std::vector<std::string> names;
        for (const auto& pill : pills) {
            names.push_back(pill->GetName());
        }
        return names;
    }

    test::TestEngine game;
    std::shared_ptr<BattleSimulatorConfig> config;
    BattleSimulatorConfig shipped;
};

TEST_F(BattleSimulatorScenesTest, FirstVisitFillsEverySlotFromTheOfferedHeroes) {
    // "noUnderscore" is not offered, because a hero's name is the text after the first "_".
    // "hero_brute_hero" keeps its second one and becomes "brute_hero".
    config->characters = {"hero_volt", "noUnderscore", "hero_brute_hero", "hero_ironvale"};
    const auto screen = OpenSetUp();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->heroes(), (std::vector<std::string>{"volt", "brute_hero", "ironvale"}));
    // Three heroes fill five slots by starting over, so slots 4 and 5 repeat the first two. The
    // enemies begin again with the first hero instead of going on from the allies.
    const std::vector<std::string> side{"volt", "brute_hero", "ironvale", "volt", "brute_hero"};
    std::vector<std::string> both = side;
    both.insert(both.end(), side.begin(), side.end());
    EXPECT_EQ(Names(screen->allHeroPills()), both);
    for (const auto& pill : screen->allHeroPills()) {
        EXPECT_EQ(pill->GetLevel(), 1);
        EXPECT_EQ(pill->GetRank(), 1);
        EXPECT_TRUE(pill->IsAlive());
    }
    EXPECT_EQ(config->seed, 100000);
    EXPECT_TRUE(config->showBlood);
    EXPECT_EQ(config->sceneId, 1);
    ASSERT_TRUE(config->selectedEnvConfig);
    EXPECT_EQ(config->selectedEnvConfig->scene, "SC_Env_City_1");
}

TEST_F(BattleSimulatorScenesTest, KeepsEmptiedSlotsAndStartsWithTheFilledOnesInTheirPlaces) {
    auto screen = OpenSetUp();
    screen->SetSlotToNone(Pill("Allies/Slots/Ally2"));
    screen->SetSlotToNone(Pill("Enemies/Slots/Enemy5"));

    // Reloading creates new pills, so the emptied slots must come from what was stored and not be
    // filled with defaults again.
    screen = OpenSetUp();
    EXPECT_EQ(Pill("Allies/Slots/Ally2").GetName(), BattleSimulatorHeroPill::kNone);
    EXPECT_EQ(Pill("Enemies/Slots/Enemy5").GetName(), BattleSimulatorHeroPill::kNone);
    screen->StartBattle();

    std::vector<int> allySlots;
    for (const auto& ally : config->GetAllies()) {
        allySlots.push_back(ally.GetSlot());
        EXPECT_TRUE(ally.GetSku().starts_with("hero_"));
    }
    // An emptied ally slot is left out, and the others keep their own positions, so slot 2 is a
    // gap. On the enemy side the emptied slot stays in the list as an entry with a blank sku that
    // is not alive.
    EXPECT_EQ(allySlots, (std::vector<int>{1, 3, 4, 5}));
    ASSERT_EQ(config->GetEnemies().size(), 5u);
    EXPECT_EQ(config->GetEnemies()[4].GetSku(), "");
    EXPECT_EQ(config->GetEnemies()[4].GetSlot(), 5);
    EXPECT_FALSE(config->GetEnemies()[4].IsAlive());
}

TEST_F(BattleSimulatorScenesTest, HeroPromptAppliesOnASecondTapAndRefusesRubbish) {
    const auto screen = OpenSetUp();
    const auto prefs = ServiceLocator::Instance().Get<device::IPlayerPrefsService>()->battleSimulatorLocal();
    BattleSimulatorHeroPill& ally = Pill("Allies/Slots/Ally1");
    screen->ShowPrompt(ally);
    const auto prompt = SceneObject::Find("HeroPrompt")->GetComponent<BattleSimulatorPrompt>();
    const auto level = SceneObject::Find("HeroPrompt/Window/LevelRow/Field")->GetComponent<engine::InputField>();
    level->SetText("x2");
    // The first tap selects and the second applies. "x2" is not a number, so the prompt stays open
    // and nothing is stored.
    prompt->SelectPill(4);
    prompt->SelectPill(4);
    EXPECT_TRUE(prompt->GetSceneObject().ActiveSelf());
    EXPECT_EQ(prefs->GetString("sim_ally_sku_0"), "");

    // Zero raised twice gives level 2. Pill 4 is still selected from before, so a single tap now
    // applies it.
    level->SetText("0");
    prompt->IncreaseLevel();
    prompt->IncreaseLevel();
    prompt->SelectPill(4);
    EXPECT_FALSE(prompt->GetSceneObject().ActiveSelf());
    EXPECT_EQ(ally.GetName(), screen->heroes()[4]);
    EXPECT_EQ(ally.GetLevel(), 2);
    // The keys count slots from 0, so Ally1 is stored under "sim_ally_sku_0".
    EXPECT_EQ(prefs->GetString("sim_ally_sku_0"), screen->heroes()[4]);
    EXPECT_EQ(prefs->GetInt("sim_ally_level_0"), 2);
}

TEST_F(BattleSimulatorScenesTest, FormationsAreNamedWithoutTheirPrefix) {
    EXPECT_EQ(BattleSimulatorPrompt::FormationNames(*config), (std::vector<std::string>{"Normal", "Far Apart"}));
}

TEST_F(BattleSimulatorScenesTest, BattleOpensWithTheConfiguredAlliesAndPausedOnRequest) {
    // Created before the scene loads, because several of the messages checked below are logged
    // during loading.
    test::LogCapture log;
    config->Reset();
    // The numbers are level, rank and slot, and the flag tells whether the hero is alive. This sku
    // is not in the content, so the hero has to get the fallback id; the next one starts dead in
    // slot 3.
    config->AddAlly("hero_nobody", 1, 1, 1, true);
    config->AddAlly("hero_volt", 2, 1, 3, false);
    config->AddEnemy("hero_ironvale", 1, 1, 1, true);
    config->isPauseOnStart = true;
    config->isMainLoop = false;
    // A formation that this build does not have.
    config->formation = 9;
    engine::SceneManager::LoadScene(BattleSimulatorScreen::kBattleScene);
    game.Step();
    const auto loader = engine::FindObjectOfType<BattleSimulatorLoader>();
    // Loading takes a varying number of frames, so the engine is stepped until the loader reports
    // the start. The test stops here on failure, since the controller used below may not exist.
    ASSERT_TRUE(game.RunUntil([&] { return loader->isBattleStarted(); }));

    const auto& allies = loader->GetController()->GetAlliedHeroes();
    ASSERT_EQ(allies.size(), 2u);
    EXPECT_EQ(allies[0]->model()->contentId, BattleSimulatorEnemiesGenerator::kFallbackContentId);
    EXPECT_TRUE(log.Has("Sku hero_nobody not found in content. Setting the contentId for this sku to 20001"));
    EXPECT_EQ(allies[1]->battleSlot, 3);
    // The false flag given to AddAlly becomes zero hit points; the hero still takes its slot.
    EXPECT_EQ(allies[1]->hp, 0);
    // The kinfold record counts its slots from 0, the battle its positions from 1.
    const auto kinfoldRecord = ServiceLocator::Instance()
                                   .Get<foundation::IPersistenceService>()
                                   ->GetPersistence<kinfold::PersistenceDataKinfold>();
    ASSERT_TRUE(kinfoldRecord);
    const kinfold::KinfoldInstance& kinfold = kinfoldRecord->kinfoldInstance();
    ASSERT_TRUE(kinfold.GetSlot(0) && kinfold.GetSlot(2));
    // The record keeps the configured sku although the battle uses the fallback content.
    EXPECT_EQ(kinfold.GetSlot(0)->heroInstance->sku, "hero_nobody");
    EXPECT_EQ(kinfold.GetSlot(2)->heroInstance->sku, "hero_volt");
    EXPECT_FALSE(kinfold.GetSlot(3));
    ASSERT_EQ(kinfoldRecord->GetKinfoldMemberInstances().size(), 2u);
    EXPECT_EQ(kinfold.GetKinfoldMemberInstanceBySlot(2)->name, "hero_volt");

    const auto overlay = engine::FindObjectOfType<BattleSimulatorUI>();
    EXPECT_TRUE(overlay->paused());
    EXPECT_EQ(Time::TimeScale(), 0);
    // Nothing is selected yet: the hero actions and the blackboard do nothing, and the battle stays paused.
    for (const auto action : {&BattleSimulatorUI::PlayAbility, &BattleSimulatorUI::KillSelectedHero,
                              &BattleSimulatorUI::ApplyStun, &BattleSimulatorUI::ApplyStagger}) {
        (*overlay.*action)();
    }
    overlay->ToggleBlackboard();
    EXPECT_TRUE(overlay->paused());
    EXPECT_FALSE(overlay->IsBlackboardPanelActive());
    // A speed chosen while paused waits for the battle to resume, and pausing again keeps it.
    overlay->SetSpeed(5);
    EXPECT_EQ(Time::TimeScale(), 0);
    overlay->TogglePause();
    EXPECT_EQ(Time::TimeScale(), 5);
    // Pausing and resuming once more shows that the pause does not overwrite the chosen speed with
    // 0.
    overlay->TogglePause();
    overlay->TogglePause();
    EXPECT_EQ(Time::TimeScale(), 5);
    // Leaves the battle paused, so the battle screen awaited below has to open with the time scale
    // at 0.
    overlay->TogglePause();
    const auto loops = ServiceLocator::Instance().Get<loops::ISecondaryLoopsService>();
    EXPECT_TRUE(loops->IsSecondaryLoopRegistered(BattleSimulatorLoader::kSimulatorLoopId));
    const auto ui = ServiceLocator::Instance().Get<ui::IUIService>();
    EXPECT_TRUE(game.RunUntil([&] {
        const auto screen = ui->GetCurrentScreen();
        // There may be no current screen yet, so the pointer is tested before its id is read.
        return screen && screen->screenId() == "SimulatorBattleScreen";
    }));
    EXPECT_FALSE(log.Has("not declared in simulator config"));
    // No tutorial runs here, so its overlay goes.
    EXPECT_FALSE(engine::FindObjectOfType<tutorial::TutorialUIRoot>(true));
    // The pools hold no figure for a hero that the content lacks.
    EXPECT_TRUE(log.Has("The hero with sku hero_nobody is not loaded"));

    // No environment was chosen, so the default one came in, and that is the one that goes.
    EXPECT_TRUE(log.Has("Battle simulator configuration does not define a scene. Using default."));
    bool unloaded = false;
    // Unloading finishes in a later callback, so the engine is stepped until the flag is set. The
    // flag is captured by reference and must live until then.
    loader->UnloadScene([&unloaded] { unloaded = true; });
    EXPECT_TRUE(game.RunUntil([&] { return unloaded; }));
    // The default environment was loaded without being written by the test into the config, so
    // unloading must still find the load that brought it in.
    EXPECT_FALSE(log.Has("no load operation was found"));
}

}  // namespace
}  // namespace kinfolds::devtools
