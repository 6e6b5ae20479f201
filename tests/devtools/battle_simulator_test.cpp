/*
 * Tests the parts of the battle simulator that need no scene: hero names, config, cheats, enemy
 * generation, the overlay's texts and the stuck-hero diagnostics. Enemies are generated from a
 * config and the shipped content tables, so the expected values are looked up in the same tables.
 * The diagnostics test feeds in time and state names by hand instead of running a battle.
 */
#include <gtest/gtest.h>

#include "battle/heroes/hero_battle_instance.h"
#include "battle/stats/stats_calculators.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/settings_main_loop.h"
#include "devtools/simulator/battle_simulator_config.h"
#include "devtools/simulator/battle_simulator_controller.h"
#include "devtools/simulator/battle_simulator_screen.h"
#include "devtools/simulator/battle_simulator_tools.h"
#include "devtools/simulator/battle_simulator_ui.h"
#include "foundation/kernel/random_md5.h"
#include "loops/hero/hero_blackboard.h"
#include "presentation/loop/grid_visuals.h"
#include "support/base/log_capture.h"
#include "support/content/test_content.h"
#include "support/loops/test_arena.h"

namespace kinfolds::devtools {
namespace {

using engine::Color;

TEST(BattleSimulatorNames, AreTheTextAfterTheFirstUnderscore) {
    EXPECT_EQ(SimulatorHeroName("hero_brute"), "brute");
    // The prompt and the slots' defaults agree on a name with a second "_".
    EXPECT_EQ(SimulatorHeroName("hero_brute_hero"), "brute_hero");
    // An empty name after the underscore is still a name. Only a sku without an underscore gives
    // no value, so callers must tell the two apart.
    EXPECT_EQ(SimulatorHeroName("hero_"), "");
    EXPECT_EQ(SimulatorHeroName("volt"), std::nullopt);
}

TEST(BattleSimulatorConfigTest, OffersEachHeroOnceAndResetsTheBattle) {
    BattleSimulatorConfig config;
    config.AddNewAvailableHero("hero_volt");
    config.AddNewAvailableHero("hero_volt");
    config.AddNewAvailableHero("hero_ironvale");
    EXPECT_EQ(config.characters, (std::vector<std::string>{"hero_volt", "hero_ironvale"}));
    EXPECT_TRUE(config.IsCharacterAvailable("hero_volt"));
    // The sku is compared with its case.
    EXPECT_FALSE(config.IsCharacterAvailable("hero_Volt"));

    config.AddAlly("hero_volt", 3, 2, 1, false);
    // A blank sku is accepted; this is how an empty enemy slot is kept in the config.
    config.AddEnemy("", 1, 1, 2, false);
    ASSERT_EQ(config.GetAllies().size(), 1u);
    EXPECT_EQ(config.GetAllies()[0].GetLevel(), 3);
    EXPECT_FALSE(config.GetAllies()[0].IsAlive());
    config.Reset();
    EXPECT_TRUE(config.GetAllies().empty());
    EXPECT_TRUE(config.GetEnemies().empty());
    EXPECT_EQ(config.selectedEnvConfig, nullptr);
}

TEST(BattleSimulatorCheatsTest, KeepTheFirstOfATitleInTheOrderAdded) {
    BattleSimulatorCheats cheats(nullptr, nullptr);
    std::string ran;
    cheats.Add("Kill allies (A)", [&] { ran += "a"; });
    cheats.Add("Reset cooldown (C)", [&] { ran += "c"; });
    // The title is already taken, so this action is dropped and does not replace the first: "x"
    // never appears in what ran.
    cheats.Add("Kill allies (A)", [&] { ran += "x"; });
    std::vector<std::string> titles;
    for (const auto& [title, action] : cheats.GetCheats()) {
        titles.push_back(title);
        action();
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Kill allies (A)", "Reset cooldown (C)"}));
    EXPECT_EQ(ran, "ac");
    // Without a battle the cheats do nothing.
    cheats.KillAllies();
    cheats.ResetCooldown();
    cheats.RunBBAndResume();
}

class BattleSimulatorEnemiesTest : public testing::Test {
protected:
    BattleSimulatorEnemiesTest() {
        // Each enemy stands for one case: an ordinary hero, an empty slot, one marked as not alive
        // and one whose sku the content does not have. They are added after the generator was
        // built, which works because both share the same config object.
        config->AddEnemy("hero_volt", 4, 2, 1, true);
        config->AddEnemy("", 1, 1, 2, false);
        config->AddEnemy("hero_brute", 2, 1, 3, false);
        config->AddEnemy("hero_nobody", 1, 1, 4, true);
    }

    const content::IConsumerContentCatalog& catalog = *test::ShippedContent();
    std::shared_ptr<BattleSimulatorConfig> config = std::make_shared<BattleSimulatorConfig>();
    // Must stay above the generator, whose constructor takes its tables from these parts; members
    // are initialised in declaration order.
    BattleSimulatorLoopParts parts{catalog, 1, std::make_shared<battle::RandomMD5>(1),
                                   catalog.SettingsMainLoopTable()->GetDefinitions()[0]};
    BattleSimulatorEnemiesGenerator generator{parts.heroTable(),
                                              parts.rankTable(),
                                              parts.contentStats(),
                                              parts.baseStats(),
                                              parts.regionStats(),
                                              config,
                                              std::make_shared<battle::RandomMD5>(2)};
};

TEST_F(BattleSimulatorEnemiesTest, BringTheConfiguredEnemiesInTheirSlotsEveryWave) {
    test::LogCapture log;
    const auto wave = generator.GetEnemiesDataForWave(1);
    // Four entries give three enemies. The blank one is skipped and the rest keep their configured
    // slots, so the list index and the slot differ: wave[1] stands in slot 3.
    ASSERT_EQ(wave.size(), 3u);
    EXPECT_EQ(wave[0].battleSlot, 1);
    EXPECT_EQ(wave[1].battleSlot, 3);
    EXPECT_EQ(wave[2].battleSlot, 4);

    const auto& volt = wave[0].heroBattleDTO;
    EXPECT_EQ(volt.heroModel.sku, "hero_volt");
    EXPECT_EQ(volt.heroModel.instanceId, "0");
    EXPECT_EQ(volt.heroModel.level, 4);
    EXPECT_EQ(volt.heroModel.rank, 2);
    EXPECT_EQ(volt.battleStatus.heroType, battle::BattleStatusData::HeroTypeEnemy);
    EXPECT_EQ(volt.battleStatus.hpPercentage, 1);
    EXPECT_EQ(volt.battleStatus.abilityCooldownPercentage, 0);
    EXPECT_FALSE(volt.battleStatus.isBoss);
    const int voltId = volt.heroModel.contentId;
    // Recomputed for level 4 and rank 2 from the same tables, so a change to the shipped content
    // does not break the test.
    EXPECT_EQ(volt.battleStatus.stats,
              parts.baseStats()->ModifyStats(parts.contentStats()->GetHeroContentStats(voltId), voltId, 4, 2));

    // The alive flag is not read for enemies, and the brute leads them.
    EXPECT_EQ(wave[1].heroBattleDTO.battleStatus.hpPercentage, 1);
    EXPECT_TRUE(wave[1].heroBattleDTO.battleStatus.isBoss);

    EXPECT_EQ(wave[2].heroBattleDTO.heroModel.contentId, BattleSimulatorEnemiesGenerator::kFallbackContentId);
    EXPECT_TRUE(log.Has("Enemy sku hero_nobody not found in content. Setting the contentId for this sku to 20001"));

    // Neither the wave number nor the earlier call changes the result, although the generator was
    // given a random source.
    EXPECT_EQ(generator.GetEnemiesDataForWave(7), wave);
}

TEST(BattleSimulatorOverlay, TitlesAHeroBySkuAndColoursItsBlackboard) {
    // Only the first letter after the underscore is raised and the rest keeps its case. An empty
    // name must give an empty title, as it has no first letter to change.
    EXPECT_EQ(BattleSimulatorUI::HeroTitle("hero_wonderKid"), "WonderKid");
    EXPECT_EQ(BattleSimulatorUI::HeroTitle("hero_"), "");

    loops::HeroBlackboard board;
    board.isStagger = true;
    board.velocity = 2.5f;
    board.abilitySequenceStep = 0;
    const auto rows = BattleSimulatorUI::BlackboardRows(board);
    EXPECT_TRUE(std::ranges::is_sorted(rows, {}, &BattleSimulatorUI::BlackboardRow::name));
    // The search result is used without a check, so the name must be one of the rows.
    const auto row = [&](std::string_view name) {
        return *std::ranges::find(rows, name, &BattleSimulatorUI::BlackboardRow::name);
    };
    // True is green, false is red and a float is blue. The step of 0 and the empty target are both
    // white, and the target's value reads "null".
    EXPECT_EQ(row("isStagger").color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(row("isFlying").color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(row("velocity").color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(row("abilitySequenceStep").color, Color::White());
    EXPECT_EQ(row("punchdownTarget").value, "null");
    EXPECT_EQ(row("punchdownTarget").color, Color::White());
}

TEST(BattleSimulatorDiagnosticsTest, ReportsAStuckHeroOncePerStayInAState) {
    test::TestArena arena;
    const auto hero = arena.AddAlly("hero_volt");
    const auto diagnostics = engine::SceneObject::Create("Diagnostics")->AddComponent<BattleSimulatorDiagnostics>();
    std::string state = "HeroBattleSearchTargetState";
    // Captures the variable by reference, so assigning to state moves the hero to another state at
    // the next check.
    const auto stateOf = [&](const loops::HeroBattleInstanceClient&) { return state; };
    const battle::HeroList heroes{hero};
    // Returns a copy of the record as it is now, so it is called again after each look. It throws
    // if the hero has not been checked before.
    const auto record = [&] { return diagnostics->diagnostics().at(hero.get()); };
    const auto look = [&](float seconds) { diagnostics->Check(heroes, seconds, stateOf); };

    // The first look only registers the hero and the second enters its state, so both pass no
    // time. After that 3.9 seconds are still allowed, and 3.9 + 0.2 = 4.1 are too many.
    look(0);  // seen
    look(0);  // in its state
    look(3.9f);
    EXPECT_FALSE(record().errorFound);
    look(0.2f);
    EXPECT_TRUE(record().errorFound);
    EXPECT_EQ(record().errorMessage, "hero_volt is stuck");
    // Ten more seconds in the same state must not add to the message.
    look(10);
    EXPECT_EQ(record().errorMessage, "hero_volt is stuck");

    // Casting may take longer before it counts as stuck.
    state = "HeroBattlePerformAbilityState";
    // A change of state clears the error and starts the count again.
    look(0);
    EXPECT_FALSE(record().errorFound);
    // Five seconds would be too long while searching for a target, but not here.
    look(5);
    EXPECT_FALSE(record().errorFound);
    state = "HeroBattleSearchTargetState";
    // Returning to the earlier state begins a new stay at zero, so 4 seconds are needed before it
    // is reported again.
    look(0);
    look(4);
    EXPECT_TRUE(record().errorFound);
}

}  // namespace
}  // namespace kinfolds::devtools
