/*
 * Builds a small game content for battle tests and runs main loops on it. The constructor lays
 * down the base tables, and Skill and Trait add rows to them from short strings. The first call
 * that needs the catalog loads and keeps it, and Loop(), Spawn and Resume all need it, so content
 * changes have to come before them. Loop() is likewise created once and shared by Spawn and Cast,
 * while Resume builds a separate loop on the same catalog. RunUntil drives either loop by its own
 * action times.
 */
#include <gtest/gtest.h>

#include "battle/training_ground.h"

#include "base/format.h"
#include "battle/abilities/ability.h"
#include "battle/loops/loop_factory.h"
#include "battle/standalone/standalone_jobs.h"
#include "foundation/kernel/random_md5.h"

namespace kinfolds::battle {
namespace {

// Must match the id of the rat row in mainLoopEnemy. Spawn gives it to allies as well.
constexpr int RatEnemyId = 71;

// Order matters: Trait writes index + 1 as the id, so "knights" at index 3 becomes row 4 of
// heroPassiveEffectTarget. PassiveConditions pairs with heroesPassiveEffectCondition in the same
// way.
const std::vector<std::string> PassiveTargets = {"self", "allies", "enemies", "knights"};
const std::vector<std::string> PassiveConditions = {"always", "facingRats"};

// The ability and passive skus equal the hero's own sku, which is how the rows written by Skill
// and Trait reach the hero. A critChance of 0 keeps chance out of the base damage, and tag_any,
// shared by all heroes made here, is what the "always" condition looks for.
test::TestContent::Cells HeroRow(const std::string& sku, const char* hp, const char* attack) {
    return {{"sku", sku},
            {"hp", hp},
            {"attack", attack},
            {"def", "2"},
            {"attackSpeed", "1"},
            {"critDmg", "2"},
            {"critChance", "0"},
            {"magicAtk", "0"},
            {"physicAtk", "0"},
            {"magicRes", "0"},
            {"physicRes", "0"},
            {"lifesteal", "0"},
            {"roleSku", "trainee"},
            {"tagsSku", "tag_any;tag_" + sku},
            {"abilitySku", sku},
            {"passiveSku", sku},
            {"initialRankSku", "rank_common"}};
}

// The "name=value" words from `first` on.
OrderedMap<std::string, std::string> Settings(const std::vector<std::string>& words, std::size_t first) {
    OrderedMap<std::string, std::string> settings;
    for (std::size_t i = first; i < words.size(); ++i) {
        // A word without '=' has no second part and fails at pair.at(1). If a name comes twice,
        // the last value wins.
        const auto pair = Split(words[i], '=');
        settings[pair.at(0)] = pair.at(1);
    }
    return settings;
}

}  // namespace

// Rows refer to each other by sku, so a rename has to be followed through the tables: region hill
// uses progression steep, which uses modifiers calm and fierce, and fierce takes its stats from
// double.
TrainingGround::TrainingGround() {
    content.Add("hero", HeroRow("knight", "1000", "100"))
        .Add("hero", HeroRow("rat", "300", "10"))
        .Replace("levelUpParameters", R"(id,sku,specialLevel,rankIncrease,exponentialValues,speedControl
                                         170001,levels,10,0.5,2,10)")
        .Replace("archetypeSpecialIncrease", R"(sku,roleSku,hpIncrease,attackIncrease,defenceIncrease
                                                trainee,trainee,0.25,0.5,0)")
        .Replace("settingsMainLoop", "sku,regionWavesBase,regionWavesMult\n settings,10,0.5")
        .Replace("mainLoopRegion", R"(id,sku,regionIndex,enemyPerWave,reviveTimer,regionProgressionSku
                                      61,yard,1,2,7,flat
                                      62,hill,2,3,9,steep)")
        .Replace(
            "mainLoopRegionProgression",
            R"(sku,initialLevel,initialRank,wavesToLevelUp,levelIncrease,wavesToRankUp,rankIncrease,regionModifierSkus
                    flat,0,1,0,0,0,0,calm
                    steep,10,2,5,2,20,1,calm;fierce)")
        .Replace("mainLoopRegionModifier", R"(sku,lvlIncrement,rankIncrement,waveTrigger,statsModifierSku
                                              calm,0,0,3,
                                              fierce,1,2,12,double)")
        .Replace("mainLoopStatModifier", "id,sku,hpModifier,attackModifier,defModifier\n 81,double,2,1,1")
        .Replace("mainLoopRegionPosition", R"(sku,regionSku,slot,enemySkus
                                              a,yard,1,rat
                                              b,yard,2,rat
                                              c,hill,1,rat;rare
                                              d,hill,3,rare)")
        .Replace("mainLoopEnemy", R"(id,sku,heroSku,probability,spawnWave,reward
                                     71,rat,rat,1,1,A[sc:3]
                                     72,rare,knight,3,4,A[hc])")
        .Replace("heroPassiveEffectTarget", R"(id,sku,targetTeam,affectAllTargetTeam,tagSkus,heroSkus
                                               1,self,self,false,,
                                               2,allies,ally,true,,
                                               3,enemies,enemy,true,,
                                               4,knights,ally,false,,knight)")
        .Replace("heroesPassiveEffectCondition", R"(id,sku,teamToCheck,heroSkuToCheck,tagSkuToCheck
                                                    1,always,ally,,tag_any
                                                    2,facingRats,enemy,rat,)")
        .Replace("heroesAbilityEffectCondition", R"(sku,conditionType,condition,value
                                                    wounded,enemyHp,lt,0.5
                                                    boss,targetIsBoss,eq,1
                                                    garbled,enemyHp,LT,0.5)");
}

// An ingredient reads "target effectType name=value ...". If the first one ends in "amount=5
// if=wounded", it becomes effect step0 with condition wounded and parameters step0amount and
// step0if. The ability is always the knight's, and step numbers restart at 0 on each call.
void TrainingGround::Skill(float cooldown, const std::vector<std::string>& ingredients) {
    std::vector<std::string> skus;
    for (const std::string& ingredient : ingredients) {
        const auto words = Split(ingredient, ' ');
        const auto settings = Settings(words, 2);
        const std::string& sku = skus.emplace_back(Format("step{0}", skus.size()));
        content.Add("heroAbilityEffect", {{"sku", sku},
                                          {"enabled", "true"},
                                          {"target", words[0]},
                                          {"effectType", words[1]},
                                          {"conditionSku", ValueOr(settings, "if")}});
        // The text goes into both the numeric and the string column, so callers need not say which
        // kind a parameter is.
        for (const auto& [name, value] : settings) {
            content.Add("abilityParameter", {{"sku", sku + name},
                                             {"abilityEffectSku", sku},
                                             {"parameterTypeSku", name},
                                             {"numericValue", value},
                                             {"stringValues", value}});
        }
    }
    content.Add("heroAbility", {{"sku", "knight"},
                                {"enabled", "true"},
                                {"cooldown", ToText(cooldown)},
                                {"abilityEffectSkus", Join(skus, ";")}});
}

// An effect reads "target condition effectType name=value ...". For the knight, a first effect
// starting with "enemies facingRats" and ending in "rank=2" becomes knight0 with targetId 3,
// conditionId 2 and unlock rank 2; without a rank it unlocks at 1.
void TrainingGround::Trait(const std::string& hero, const std::vector<std::string>& effects, bool stackable) {
    std::vector<std::string> skus;
    for (const std::string& effect : effects) {
        const auto words = Split(effect, ' ');
        const auto settings = Settings(words, 3);
        const std::string& sku = skus.emplace_back(Format("{0}{1}", hero, skus.size()));
        content.Add("heroPassiveEffect", {{"sku", sku},
                                          {"enabled", "true"},
                                          {"effectType", words[2]},
                                          {"targetId", ToText(IndexOf(PassiveTargets, words[0]) + 1)},
                                          {"conditionId", ToText(IndexOf(PassiveConditions, words[1]) + 1)},
                                          {"passiveRankToUnlock", ValueOr(settings, "rank", "1")}});
        for (const auto& [name, value] : settings) {
            // The id comes from the shipped table, not from this fixture's content. The loop
            // covers every setting, so "rank" is looked up and stored as a parameter too.
            const int typeId = test::ShippedContent()->AbilityParameterTypeTable()->GetIdFromSku(name);
            content.Add("passiveParameter", {{"sku", sku + name},
                                             {"abilityEffectSku", sku},
                                             {"enabled", "true"},
                                             {"parameterTypeSku", name},
                                             {"parameterTypeId", ToText(typeId)},
                                             {"numericValueByPassiveRank", value},
                                             {"stringValueByPassiveRank", value}});
        }
    }
    content.Add("heroPassive", {{"sku", hero},
                                {"enabled", "true"},
                                {"stackable", stackable ? "true" : "false"},
                                {"passiveEffectSkus", Join(skus, ";")}});
}

const content::IConsumerContentCatalog& TrainingGround::Catalog() {
    // Loaded once; changes made to content afterwards are not seen by this catalog or by loops
    // built on it.
    if (!m_catalog) m_catalog = content.Load();
    return *m_catalog;
}

MainLoopControllerStandalone& TrainingGround::Loop() {
    if (!m_loop) {
        // Fixed values for both generators make the rolls repeat from run to run.
        LoopFactoryMainStandalone factory(Catalog(), 1, std::make_shared<RandomMD5>(1), std::make_shared<RandomMD5>(2),
                                          Catalog().SettingsMainLoopTable()->GetDefinitions()[0]);
        // The cast is unchecked and relies on this factory creating a
        // MainLoopControllerStandalone.
        m_loop = std::static_pointer_cast<MainLoopControllerStandalone>(factory.CreateController());
    }
    return *m_loop;
}

HeroPtr TrainingGround::Spawn(const std::string& sku, HeroType type) {
    const LoopHeroRawBattleData record{{.sku = sku, .rank = 1}, {.heroType = static_cast<int>(type)}, RatEnemyId};
    HeroPtr hero = Loop().ParseHeroBattleInstanceFromRawData(record, true);
    // The team is counted before the hero joins, so its first hero gets slot 1. This relies on
    // slots being filled without gaps.
    Loop().AddHeroToLoop(hero, Count(hero->IsAlly() ? Loop().GetAlliedHeroes() : Loop().GetEnemiesHeroes()) + 1);
    return hero;
}

void TrainingGround::Cast(const HeroPtr& caster) {
    // A failed ASSERT leaves only Cast, not the calling test. The logged errors are printed
    // because they may tell why no ability was made.
    ASSERT_TRUE(caster->ability) << testing::PrintToString(log.Errors());
    caster->ability->Perform(*caster, Loop().GetAlliedHeroes(), Loop().GetEnemiesHeroes());
}

LoopRawState TrainingGround::Saved(int knights) {
    LoopRawState state{.waveCount = 1, .regionIndex = 1};
    for (int slot = 1; slot <= knights; ++slot) {
        // Slots start at 1 and double as instance ids, which keeps the knights distinct. With 0
        // knights the state has no allies.
        state.alliesMembers.push_back({slot, {.heroModel = {.instanceId = ToText(slot), .sku = "knight", .rank = 1}}});
    }
    return state;
}

std::shared_ptr<MainLoopControllerStandalone> TrainingGround::Resume(const LoopRawState& state) {
    // Goes through JSON text instead of passing the struct on, so whatever the writer or reader
    // drops is missing from the resumed loop.
    return MainLoopControllerStandalone::FromInput(LoopDataParser::LoopRawToJson(state), Catalog(), 1, 2);
}

// Does everything that is due by then and nothing later.
void TrainingGround::RunUntil(LoopStandaloneControllerBase& loop, double seconds) {
    SceneSystemLoopUpdateTarget retarget(loop.targetingSystem());
    // Targets are refreshed before the first look at the next action and again after each update,
    // so the loop never acts on stale ones. The limit is inclusive: with actions due at 1 and 2, a
    // limit of 1.9 runs the first and leaves the second, while a limit of 2 runs both.
    for (retarget.Update(loop); loop.GetNextAction().timeStamp <= seconds; retarget.Update(loop)) {
        loop.Update();
    }
}

DamageOutputData TrainingGround::Hit(const HeroPtr& attacker, const HeroPtr& defender, float amount) {
    // Deals the damage at once, outside the loop's schedule; the attacker serves only as the
    // source.
    return defender->loopHealthProcessor->ProcessDamage(
        DamageInputData(amount, false, DamageSource::NormalHit, DamageType::Kinetic)
            .SetSourceData(attacker->AsSource())
            .SetIgnoreStats(true),
        *defender);
}

}  // namespace kinfolds::battle
