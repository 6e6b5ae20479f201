/*
 * Saves a running fight as loop state, passes it through JSON, and checks that a resumed loop
 * carries on from there. The LoopStateJson tests use LoopDataParser alone and compare the structs
 * or text that come out. The Snapshot tests put effects on heroes, take a LoopRawState from Loop()
 * and hand it, or one they build, to Resume. The resumed loop has its own hero objects, so its
 * heroes must be looked up there, by slot order or battleId.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/json.h"
#include "battle/training_ground.h"

namespace kinfolds::battle {
namespace {

using Snapshot = TrainingGround;

LoopRawState Read(const std::string& loopBody) {
    return LoopDataParser::JsonToLoopRawState(R"({"mainLoop":{)" + loopBody + "}}");
}

// Leaves two braces for Read to close: the body lands in enemy slot 1, inside the enemies object
// of mainLoop.
std::string WithHero(const std::string& heroBody) {
    return R"("enemies":{"1":{)" + heroBody + "}}";
}

TEST(LoopStateJson, KeepsTheKeysAndTheOrderThatTheServerKnows) {
    // killCount 5000000000 needs more than 32 bits and amount 4294967295 is the largest unsigned
    // 32-bit value, so narrowing either field breaks the round trip.
    const Json document = ParseJson(R"({"mainLoop":{"killCount":5000000000,"waveCount":3,"regionIndex":2,
      "heroesInBattle":{"2":{"Sku":"a","ContentId":1,"InstanceId":"i","Level":4,"Rank":5,"EnemyConntentId":0,
        "BattleStatus":{"Type":2,"HeroBattleId":6,"AttackTargetId":7,"HpPercentage":0.1,"AbilityCooldownPercentage":0.5},
        "Gear":[{"contentId":8,"sku":"g","instanceId":"j","level":9,"substats":[{"contentId":10,"level":11}]}],
        "StatusEffects":[
          {"sku":"s","appliedTime":1.5,"duration":2.5,"interval":0.25,"sourceData":{"battleId":7,"sku":"b"}},
          {"sku":"t","appliedTime":1.5,"duration":2.5,"interval":0.25,"amount":3.5,"stat":"hp","multiplier":4.5,
           "sourceData":{"battleId":7,"sku":"b"}}]}},
      "enemies":{"1":{"Sku":"b","ContentId":2,"InstanceId":null,"Level":1,"Rank":1,"EnemyConntentId":12,
        "BattleStatus":{"Type":3,"HeroBattleId":7,"AttackTargetId":0,"HpPercentage":1.0,"AbilityCooldownPercentage":0.0,
          "Stats":{"hp":1.0,"attack":2.0,"attackSpeed":3.0,"defense":6.0,"physicalAttack":8.0,"physicalResistance":10.0,
                   "magicAttack":7.0,"magicResistance":9.0,"criticalChance":4.0,"criticalDamage":5.0}},
        "Gear":[],"StatusEffects":[]}},
      "rewards":{"live":{},"afk":{"0":{"sku":"sc","amount":4294967295},"1":{"sku":"xp","amount":1}}}}})");
    const LoopRawState state = LoopDataParser::JObjectToLoopRawState(document);
    // Each number in Stats is its place in StatsData: criticalChance is 4, though it comes ninth
    // in the text. Two swapped stats show up here even if reader and writer swap them alike.
    EXPECT_EQ(state.enemiesMembers.at(0).heroBattleDTO.battleStatus.stats, (StatsData{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(JsonText(LoopDataParser::LoopRawToJObject(state)), JsonText(document));
}

TEST(LoopStateJson, ReadsLooseValuesAndFillsInWhatIsMissing) {
    // Slot 3 stands before slot 0, and the reader has to keep that order. A Stats of 1 is
    // tolerated with Type 2; with Type 3 it throws, as the next test shows.
    const LoopRawState state = Read(R"("killCount":"12","waveCount":2.5,"rewards":{"afk":{"x":{"sku":7}}},
        "heroesInBattle":{"3":{"Gear":[{"substats":null}],"StatusEffects":null},"0":{"BattleStatus":{"Type":2,"Stats":1}}})");
    EXPECT_EQ(state.killCount, 12);
    EXPECT_EQ(state.waveCount, 2);
    EXPECT_FALSE(state.rewardsGainFromLive);
    EXPECT_THAT(state.rewardsGainFromAFK.value(), ElementsAre(RewardData{"7", 0}));
    ASSERT_EQ(state.alliesMembers.size(), 2u);
    const auto& [slot, hero] = state.alliesMembers[0];
    EXPECT_EQ(slot, 3);
    // This hero has no BattleStatus and its gear has no level; both values then default to 1, not
    // 0.
    EXPECT_EQ(hero.battleStatus.hpPercentage, 1);
    EXPECT_EQ(hero.heroModel.gear.at(0).level, 1);
}

TEST(LoopStateJson, NamesTheKeyThatDoesNotFit) {
    // 2147483648 is one past a signed 32-bit int, 1e19 is past a signed 64-bit one, and 1e39 is
    // past the range of float. A bad entry under live is reported as "reward", not by its slot.
    const std::pair<std::string, const char*> cases[] = {
        {R"("waveCount":null)", "waveCount"},
        {R"("waveCount":2147483648)", "waveCount"},
        {R"("killCount":1e19)", "killCount"},
        {R"("enemies":[])", "enemies"},
        {R"("enemies":{"one":{}})", "one"},
        {R"("rewards":{"live":{"0":5}})", "reward"},
        {R"("rewards":{"live":{"0":{"amount":-1}}})", "amount"},
        {WithHero(R"("Sku":{})"), "Sku"},
        {WithHero(R"("Gear":[null])"), "Gear"},
        {WithHero(R"("StatusEffects":[{"sourceData":null}])"), "sourceData"},
        {WithHero(R"("BattleStatus":{"HpPercentage":1e39})"), "HpPercentage"},
        {WithHero(R"("BattleStatus":{"Type":3,"Stats":1})"), "Stats"},
    };
    for (const auto& each : cases) {
        EXPECT_THAT([&] { Read(each.first); }, FailsWith<FormatException>('"' + std::string(each.second) + '"'));
    }
    for (const char* text : {"", "[]", "{}", R"({"mainLoop":{)"}) {
        EXPECT_THROW(LoopDataParser::JsonToLoopRawState(text), FormatException) << text;
    }
}

TEST_F(Snapshot, EveryKindOfEffectSurvivesAndTheFightGoesOn) {
    const auto knight = Ally();
    const auto rat = Enemy();
    Put<ShieldStatusEffect>(rat, rat, 3, 5.0f);
    Put<BounceBackStatusEffect>(rat, rat, 3, 0.5f);
    Put<InvisibleStatusEffect>(rat, rat, 3);
    Put<TauntStatusEffect>(rat, knight, 3);
    Put<SleepStatusEffect>(knight, rat, 3);
    Put<SilenceStatusEffect>(knight, rat, 3);
    Put<IncreaseStatStatusEffect>(knight, knight, 3, "attack", 0.5f);
    Put<DecreaseStatStatusEffect>(knight, rat, 3, "def", 0.5f);
    Put<RecoveryStatusEffect>(knight, knight, 3, 6.0f, 2.0f);
    Put<DamageOverTimeStatusEffect>(knight, rat, 3, 6.0f, 2.0f);
    RunUntil(Loop(), 1);
    LoopRawState saved = LoopDataParser::LoopModelToLoopRawState(Loop());
    saved.rewardsGainFromLive = {{"xp", 5}};
    saved.rewardsGainFromAFK = {{"sc", 1}, {"xp", 2}};

    const auto loop = Resume(saved);
    const LoopRawState resumed = LoopDataParser::LoopModelToLoopRawState(*loop);
    EXPECT_EQ(resumed.alliesMembers, saved.alliesMembers);
    EXPECT_EQ(resumed.enemiesMembers.at(0).heroBattleDTO.battleStatus.statusEffects,
              saved.enemiesMembers.at(0).heroBattleDTO.battleStatus.statusEffects);
    RunUntil(*loop, 3);
    // xp is 5 + 2 from the two saved lists. sc is the saved 1 plus 3, the reward of enemy 71, so
    // the total also shows that the rat fell after the resume.
    EXPECT_EQ(loop->GetLoopModel()->GetRewardsInLoop().ToString(), "xp:7,sc:4");
}

// Allies are restored before enemies. The caster's physical attack shows whether the damage over time took its stats.
TEST_F(Snapshot, EffectsThatAnEnemyCastOnAnAllyFindTheirCasterAgain) {
    // Has to precede the first Ally(), which loads the content; later changes would not reach the
    // catalog.
    content.Set("hero", "rat", "physicAtk", "1");
    const auto knight = Ally();
    const auto caster = Enemy();
    Enemy();
    Put<TauntStatusEffect>(knight, caster, 3);
    Put<DamageOverTimeStatusEffect>(knight, caster, 3, 60.0f, 1.0f);

    const auto loop = Resume(LoopDataParser::LoopModelToLoopRawState(Loop()));
    const HeroPtr& restored = loop->GetAlliedHeroes().at(0);
    EXPECT_EQ(restored->GetAttackTargetBattleId(), caster->battleId);
    RunUntil(Loop(), 1.9);
    RunUntil(*loop, 1.9);
    EXPECT_EQ(restored->hp, knight->hp);
}

// A death ends the taunts its hero cast, which the loop counts as they are put on again.
TEST_F(Snapshot, ATauntPutOnAgainEndsWhenItsCasterFalls) {
    const auto knight = Ally();
    const auto caster = Enemy();
    Put<TauntStatusEffect>(knight, caster, 30);

    const auto loop = Resume(LoopDataParser::LoopModelToLoopRawState(Loop()));
    const HeroPtr& restored = loop->GetAlliedHeroes().at(0);
    // Without this, a taunt lost in the restore would pass the check for empty effects below.
    ASSERT_EQ(restored->statusEffects().size(), 1u);
    // The hero comes from the resumed loop, since caster belongs to Loop() and its death would
    // change nothing here. No update follows, so the taunt has to end within this call.
    loop->GetLoopModel()->GetHero(caster->battleId)->DecrementHPToZero();
    EXPECT_TRUE(restored->statusEffects().empty());
    EXPECT_NE(restored->GetAttackTargetBattleId(), caster->battleId);
}

TEST_F(Snapshot, TicksDeliveredBeforeTheSaveAreNotDeliveredAgain) {
    // With interval 0.5 the numbers fit four ticks of 25 at 0, 0.5, 1 and 1.5: at age 1 only the
    // last is still due, at age 0.7 the last two. With interval 0, half of the 100 must still come
    // at age 0.9.
    for (auto [interval, age, healed] : {std::tuple{0.5f, 1.0f, 25}, {0.5f, 0.7f, 50}, {0.0f, 0.9f, 50}}) {
        LoopRawState state = Saved(2);
        BattleStatusData& status = state.alliesMembers[0].heroBattleDTO.battleStatus;
        status.hpPercentage = 0.5f;
        auto& recovery = status.statusEffects.emplace_back("statusEffect_recovery", age, 2, interval, 0, "", 0);
        recovery.amount = 100;
        recovery.multiplier = 1;
        const auto loop = Resume(state);
        RunUntil(*loop, 5);
        EXPECT_EQ(loop->GetAlliedHeroes()[0]->hp, 500 + healed) << interval << " " << age;
    }
}

}  // namespace
}  // namespace kinfolds::battle
