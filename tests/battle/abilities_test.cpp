/*
 * Plays abilities on a small training ground and compares whom they pick and what they leave
 * behind. Skill sets the ingredient texts for heroes made after it, so it comes before Ally. Each
 * text names a target, an effect, its parameters and perhaps a condition; Cast runs them in order,
 * and previous takes over the targets of the ingredient before. The expected numbers rest on an
 * ally's attack of 100 and an enemy's 300 hp.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "battle/abilities/direct_effects.h"
#include "battle/standalone/standalone_abilities.h"
#include "battle/training_ground.h"

namespace kinfolds::battle {
namespace {

class Abilities : public TrainingGround {
protected:
    // Passes the two sides in the same order whoever casts. The target itself turns them round,
    // which is why a rat asking for enemy:all gets the knight and the squire.
    HeroList Pick(const HeroPtr& caster, const char* target, const char* effect = "damage") {
        return AbilityFactory::ParseTargetType(target, effect)
            ->FilterTargets(*caster, Loop().GetAlliedHeroes(), Loop().GetEnemiesHeroes());
    }
};

TEST_F(Abilities, TargetsPickFromTheCastersPointOfView) {
    const auto knight = Ally();
    const auto squire = Ally();
    const HeroList rats{Enemy(), Enemy(), Enemy(), Enemy()};
    EXPECT_THAT(Pick(knight, "enemy:lessHp"), ElementsAre(rats[0])) << "never the caster, even when all are unhurt";
    EXPECT_THAT(Pick(squire, "ally:lessHp"), ElementsAre(squire));
    // Empty because no attack target has been set yet.
    EXPECT_THAT(Pick(knight, "enemy:normal"), IsEmpty());

    // Sets the rats apart: the first is dead, the second strong and invisible, the third as strong
    // but low on hp, the fourth buffed.
    rats[0]->DecrementHPToZero();
    rats[1]->stats.attack = rats[2]->stats.attack = 50;
    rats[2]->hp = 10;
    Put<InvisibleStatusEffect>(rats[1], rats[1], 9);
    Put<IncreaseStatStatusEffect>(rats[3], rats[3], 9, "def", 1.0f);
    knight->SetAttackTargetBattleId(rats[3]->battleId);
    // Dead and invisible rats drop out of enemy:all, yet greatestAttack still finds the invisible
    // one, which wins the tie at 50 by coming first. In these cases normal means the attack target
    // and self the caster, whichever side stands before the colon.
    const std::pair<const char*, HeroList> cases[] = {
        {"enemy:all", {rats[2], rats[3]}},   {"ally:all", {knight, squire}}, {"enemy:dead", {rats[0]}},
        {"enemy:greatestAttack", {rats[1]}}, {"enemy:lessHp", {rats[2]}},    {"enemy:moreBuff", {rats[3]}},
        {"enemy:lessBuff", {rats[2]}},       {"ally:normal", {rats[3]}},     {"enemy:self", {knight}},
    };
    for (const auto& [target, expected] : cases) {
        EXPECT_EQ(Pick(knight, target), expected) << target;
    }
    EXPECT_THAT(Pick(rats[2], "enemy:all"), ElementsAre(knight, squire));
    // For sleepAoe, normal widens to the visible enemies; for tauntAoe it stays with the single
    // attack target.
    EXPECT_THAT(Pick(knight, "enemy:normal", "sleepAoe"), ElementsAre(rats[2], rats[3]));
    EXPECT_THAT(Pick(knight, "enemy:normal", "tauntAoe"), ElementsAre(rats[3]));
    EXPECT_THAT(Pick(knight, "enemy:random"), ElementsAre(testing::AnyOfArray(rats)));
}

TEST_F(Abilities, EachIngredientSeesWhatTheOneBeforeDid) {
    Skill(5, {"enemy:normal damage percentage=1 stat=attack statSource=self damageLifesteal=0.5",
              "previous sleep time=3 if=wounded", "previous instantKill successRate=1 if=wounded;;boss"});
    const auto knight = Ally();
    const auto rat = Enemy();
    knight->hp = 1;
    knight->SetAttackTargetBattleId(rat->battleId);
    Cast(knight);
    // The hit of 100 heals by half: 1 + 50. It leaves the rat at 200, which does not count as
    // wounded, so it stays awake.
    EXPECT_EQ(knight->hp, 51);
    EXPECT_FALSE(rat->isSleep());
    Cast(knight);
    // The rat had 200 before this cast and has 100 when sleep tests for wounded, so the condition
    // sees the damage just done. The kill also asks for a boss and holds back.
    EXPECT_TRUE(rat->isSleep());
    EXPECT_EQ(rat->hp, 100);
    // Enough for the hit of 100 to leave 49, so the death must come from instantKill.
    rat->hp = 149;
    rat->SetIsBossFlag(true);
    Cast(knight);
    EXPECT_TRUE(rat->isDead);
}

TEST_F(Abilities, EveryParameterOfTheContentReachesItsEffect) {
    const std::string stat = " percentage=2 stat=def statSource=target";
    const std::string area = " area=3.9 position=target";
    // Some values show their conversion: an area of 3.9 becomes 3, statSource=target prints as
    // False, and an interval that is missing or 0 becomes 0.25.
    const std::pair<std::string, const char*> cases[] = {
        {"damage amount=7" + stat, "DamageEffect - Amount: 7"},
        {"heal" + stat, "HealingEffect - Percentage: 2 StatSku: def StatSource: False"},
        {"damageAoe amount=7" + area, "DamageAoeEffect - Area: 3 PositionType: target Amount: 7"},
        {"damageAoe" + stat + area, "Area: 3 PositionType: target Percentage: 2 StatSku: def StatSource: False"},
        {"damageAoeOverTime time=4" + stat, "StatSource: False Duration: 4 Area: 0 PositionType: caster"},
        {"damageOverTime time=4" + stat,
         "DamageOverTimeEffect - Percentage: 2 StatSku: def StatSource: False Duration: 4"},
        {"healOverTime time=4 percentage=2 interval=0",
         "HealOverTimeEffect - Percentage: 2 Duration: 4 Interval: 0.25"},
        {"shield time=4" + stat, "ShieldEffect - Percentage: 2 Duration: 4 StatSku: def"},
        {"bounce bounces=5" + stat, "MultiHitEffect - Hits: 5 Percentage: 2"},
        {"increaseStat time=4" + stat, "IncreaseStatsEffect - Time: 4 Interval: 0.25 StatSku: def Multiplier: 2"},
        {"decreaseStat time=4" + stat, "DecreaseStatsEffect - Time: 4 Interval: 0.25 StatSku: def Multiplier: 2"},
        {"silence time=4", "SilenceEffect - Duration: 4"},
        {"taunt time=4", "TauntEffect - Duration: 4"},
        {"sleepAoe time=4" + area, "SleepAoeEffect - Area: 3 Duration: 4 PositionType: target"},
        {"tauntAoe time=4" + area, "TauntAoeEffect - Duration: 4 Area: 3 PositionType target"},
        {"pushAoe distance=2" + area, "PushAoeEffect - Area: 3 Distance: 2 PositionType: target"},
        {"bounceBack time=4 percentage=2", "BounceBackEffect - Percentage: 2 Duration: 4"},
    };
    std::vector<std::string> ingredients;
    for (const auto& each : cases) {
        ingredients.push_back("enemy:all " + each.first);
    }
    Skill(5, ingredients);
    const auto ability = Ally()->ability;
    ASSERT_TRUE(ability);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_THAT(ability->ingredients()[i]->ToDebugString(), HasSubstr(cases[i].second));
    }

    std::shared_ptr<DamageOverTimeAoeEffect> burn;
    int index = 0;
    ASSERT_TRUE(ability->TryGetIngredientEffect(burn, index));
    // Counted from 0, this is the fifth case, whose text names no interval.
    EXPECT_EQ(index, 4);
    EXPECT_EQ(burn->interval, 0.25f) << "an interval of 0 would hang a replay";
}

TEST_F(Abilities, FaultyContentIsLoggedOnceAndLeavesTheHeroItsAttacks) {
    Skill(5, {"enemy damage amount=1", "enemy:all resurrect", "enemy:all shield time=1 stat=luck",
              "enemy:all steal if=garbled"});
    const auto knight = Ally();
    // A second hero with the same faulty skill, to show that the fault is not logged again.
    Ally();
    EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("AbilityTarget enemy has a wrong format")));
    EXPECT_EQ(knight->GetCurrentAbilityCooldownAsPercentage(), 0);
    const auto rat = Enemy();
    RunUntil(Loop(), 1);
    EXPECT_EQ(rat->hp, 100);

    log.Clear();
    // Numbering starts at 0, so step1 is the second text. The first two calls give no ingredient;
    // step3 gives one, without its unreadable condition.
    EXPECT_FALSE(Loop().abilityFactory->GenerateIngredient("step1"));
    EXPECT_FALSE(Loop().abilityFactory->GenerateIngredient("step2"));
    EXPECT_THAT(Loop().abilityFactory->GenerateIngredient("step3")->conditions(), IsEmpty());
    EXPECT_THAT(log.Errors(),
                ElementsAre(HasSubstr("type resurrect is not implemented"), HasSubstr("Parameters: time."),
                            HasSubstr("wrong Condition parameter: [LT]")));
}

TEST_F(Abilities, AreasAreMeasuredOnTheSlotGridAndAPushIsASleep) {
    Skill(5, {"enemy:all damageAoe amount=100 area=1 position=target",
              "enemy:all pushAoe distance=3 area=0 position=caster"});
    const auto knight = Ally();
    const HeroList rats{Enemy(), Enemy(), Enemy(), Enemy()};
    Model().AddHero(rats[3], 0);
    knight->SetAttackTargetBattleId(rats[1]->battleId);
    Cast(knight);
    // An area of 1 around rats[1] reaches rats[0] as well. Both are hit once for 100, although
    // enemy:all names four targets.
    EXPECT_THAT((std::array{rats[0]->hp, rats[1]->hp, rats[2]->hp, rats[3]->hp}), ElementsAre(200, 200, 300, 300));
    EXPECT_FALSE(rats[0]->isSleep());
    ASSERT_TRUE(rats[3]->isSleep()) << "ally slot 1 and enemy slot 0 are the same cell";
    EXPECT_EQ(rats[3]->statusEffects()[0]->duration, 0.75f);
}

TEST_F(Abilities, SpareHitsGoToTheLastTargetEvenAcrossTheEndOfAWave) {
    Skill(5, {"enemy:all bounce bounces=4 percentage=1 stat=attack statSource=self", "previous damage amount=900"});
    const auto knight = Ally();
    const auto first = Enemy();
    const auto last = Enemy();
    // Performs the first ingredient alone. Of its four hits the first rat takes one, 300 to 200,
    // and the last takes the three left over, exactly its 300.
    knight->ability->ingredients()[0]->Perform(*knight, Loop().GetAlliedHeroes(), Loop().GetEnemiesHeroes());
    EXPECT_EQ(first->hp, 200);
    EXPECT_TRUE(last->isDead);

    // With one rat left at 200, the four hits outlast it and the wave ends in the middle of the
    // cast. Neither the spare hits nor the 900 may strike the next wave.
    Cast(knight);
    EXPECT_EQ(Model().currentWaveCount, 2);
    for (const HeroPtr& fresh : Loop().GetEnemiesHeroes()) {
        EXPECT_EQ(fresh->hp, 300);
    }
}

TEST_F(Abilities, StealTakesEveryBoonAndDispelOnlyOneKind) {
    const auto knight = Ally();
    const auto rat = Enemy();
    const auto shield = Put<ShieldStatusEffect>(rat, rat, 9, 5.0f);
    const auto buff = Put<IncreaseStatStatusEffect>(rat, rat, 9, "attack", 1.0f);
    const auto silence = Put<SilenceStatusEffect>(rat, knight, 9);
    // A stolen buff takes its gain along: the knight's attack doubles from 100 to 200 and the
    // rat's falls back to 10.
    StealEffect().Apply(*knight, {rat});
    EXPECT_THAT(knight->statusEffects(), ElementsAre(shield, buff));
    EXPECT_THAT(rat->statusEffects(), ElementsAre(silence));
    EXPECT_EQ(knight->stats.attack, 200);
    EXPECT_EQ(rat->stats.attack, 10);

    const auto curse = Put<DecreaseStatStatusEffect>(knight, rat, 9, "def", 0.5f);
    // Takes away the attack buff alone; the shield, though a boon too, and the curse remain.
    DispelEffect(true).Apply(*rat, {knight});
    EXPECT_THAT(knight->statusEffects(), ElementsAre(shield, curse));
}

TEST_F(Abilities, AHeroThatCastOnItselfIsStillFreed) {
    Skill(5, {"ally:self heal amount=1", "ally:all pushAoe distance=1 area=9 position=caster"});
    // Weak, so that the test itself does not keep the hero alive. Both ingredients pick the
    // caster, and an ability that held on to it by a strong pointer would form a cycle and keep it
    // from being freed.
    std::weak_ptr<HeroBattleInstance> knight = Ally();
    Cast(knight.lock());
    Loop().RemoveAllHeroesFromLoop();
    EXPECT_TRUE(knight.expired());
}

}  // namespace
}  // namespace kinfolds::battle
