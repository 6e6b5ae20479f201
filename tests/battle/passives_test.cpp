#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "battle/loops/loop_reward_provider.h"
#include "battle/passives/passive_factory.h"
#include "battle/passives/team_reward_modifiers.h"
#include "battle/standalone/hero_battle_instance_standalone.h"
#include "battle/training_ground.h"

namespace kinfolds::battle {
namespace {

using Passives = TrainingGround;

// Plays the loop on until the wave is over, and gives the next wave's enemies.
const HeroList& PlayOutWave(MainLoopControllerStandalone& loop, int wave) {
    while (loop.GetLoopModel()->currentWaveCount == wave) {
        loop.Update();
    }
    return loop.GetEnemiesHeroes();
}

TEST_F(Passives, StandOnceForEachSideThatWasRecalculated) {
    Trait("knight", {"allies always modifyCooldowns percentage=0.125 modification=decrease"});
    const auto knight = Ally();
    Ally();
    EXPECT_EQ(knight->abilityCooldownMultiplier(), 0.875f) << "two owners, but it does not stack";
    const auto rat = Enemy();
    EXPECT_EQ(knight->abilityCooldownMultiplier(), 0.75f);
    EXPECT_EQ(rat->abilityCooldownMultiplier(), 1);
}

TEST_F(Passives, AStackableOneCountsForEveryOwnerAndScalesWithATag) {
    Trait("knight",
          {"knights always modifyStats stat=attack percentage=0.5 modification=increase tagToScalate=tag_knight",
           "self always modifyStats stat=hp percentage=1 modification=increase rank=2"},
          true);
    const auto first = Ally();
    const auto pet = Ally("rat");
    EXPECT_EQ(first->stats.attack, 150);
    const auto second = Ally();
    EXPECT_EQ(first->stats.attack, 400);
    EXPECT_EQ(pet->stats.attack, 10);
    Model().RemoveHero(second);
    EXPECT_EQ(first->stats.attack, 150);
    EXPECT_EQ(first->stats.hp, 1000) << "locked at this rank";
}

// The count is of the owner's side even where its targets and condition read only the other side.
TEST_F(Passives, ATagCountFollowsTheOwnersSide) {
    Trait("knight",
          {"self facingRats modifyStats stat=attack percentage=0.5 modification=increase tagToScalate=tag_knight"});
    Enemy();
    const auto first = Ally();
    EXPECT_EQ(first->stats.attack, 150);
    Ally();
    EXPECT_EQ(first->stats.attack, 200);
}

// A condition stops counting once it has the heroes it asks for.
TEST_F(Passives, ATagCountIsMetByAsManyHeroesAsItAsksFor) {
    Ally();
    Ally();
    Ally("rat");
    Enemy();
    const TagKey knight{"tag_knight"};
    for (const auto& [allies, amount, met] :
         {std::tuple{true, 0, true}, {true, 2, true}, {true, 3, false}, {false, 0, true}, {false, 1, false}}) {
        EXPECT_EQ(Model().HasTagCount(knight, allies, amount), met) << allies << " " << amount;
        EXPECT_EQ(Model().HasTagCount(knight, allies, amount), Model().GetTagCount(knight, allies) >= amount);
    }
}

// A recalculation works each hero's stats out once, as the last modifier taken off or put on would have.
TEST_F(Passives, ARecalculationLeavesStatsAsItsLastChangeToEachHero) {
    Trait("knight", {"knights always modifyStats stat=attack percentage=0.5 modification=increase"});
    const auto knight = Ally();
    const auto rat = Enemy();
    EXPECT_EQ(knight->stats.attack, 225) << "once for each side";
    Put<IncreaseStatStatusEffect>(knight, knight, 9, "hp", 1.0f);
    Put<IncreaseStatStatusEffect>(rat, rat, 9, "hp", 1.0f);
    EXPECT_EQ(knight->stats.attack, 100) << "the status effect changed last";
    Enemy();
    EXPECT_EQ(knight->stats.attack, 225) << "the passive changed last";
    EXPECT_EQ(knight->stats.hp, 1000);
    EXPECT_EQ(rat->stats.hp, 600) << "no passive touched the rat";
}

// Stats take their modifiers one after the other, so where taking some off and putting them back on at the end moves
// them, the stats move too. On 0 a modifier counts as an amount: a then b gives 0, b then a gives -2.
TEST_F(Passives, PuttingModifiersBackOneByOneMovesThemAsTakingEachOffAndOnWould) {
    const auto a = Ally()->Resolve({true, "lifesteal", 1});
    const auto b = Ally()->Resolve({false, "lifesteal", 1});
    const auto c = Ally()->Resolve({true, "critChance", 0.5f});
    using Modifiers = std::vector<ResolvedStatModifier>;
    const auto removeAndAdd = [](HeroBattleInstance& hero, const Modifiers& modifiers) {
        for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier) {
            hero.RemoveStatModifier(*modifier, StatModifier::Source::Passive);
        }
        for (const auto& modifier : modifiers) {
            hero.AddStatModifier(modifier, StatModifier::Source::Passive);
        }
    };
    const auto putBack = [](HeroBattleInstance& hero, const Modifiers& modifiers) {
        for (std::size_t i = 0; i < modifiers.size(); ++i) {
            hero.CountInRequeuedPassiveModifier(&modifiers);
        }
        for (const auto& modifier : modifiers) {
            if (!hero.RequeuePassiveModifier(modifier, &modifiers)) hero.RequeuePassiveModifiers(modifiers);
        }
    };
    // Each list is put back twice, then once more after one more modifier has come to its end.
    const std::vector<std::tuple<Modifiers, Modifiers, ResolvedStatModifier>> cases = {
        {{a, b, a}, {a}, b},       {{b, a, a}, {a}, a},       {{b, a}, {b}, a},
        {{b, a}, {a}, b},          {{a, b, a, b}, {a, b}, a}, {{a, b, b, a}, {b, a}, a},
        {{c, a, b, a}, {b, a}, c}, {{c, a}, {a, c}, a},       {{c, a, a}, {a}, b},
    };
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const auto& [list, requeued, then] = cases[index];
        const auto reference = Ally();
        const auto hero = Ally();
        for (const auto& modifier : list) {
            reference->AddStatModifier(modifier, StatModifier::Source::Passive);
            hero->AddStatModifier(modifier, StatModifier::Source::Passive);
        }
        for (int round = 0; round < 3; ++round) {
            if (round == 2) {
                reference->AddStatModifier(then, StatModifier::Source::Passive);
                hero->AddStatModifier(then, StatModifier::Source::Passive);
            }
            const Modifiers& modifiers = round == 2 ? Modifiers{then} : requeued;
            removeAndAdd(*reference, modifiers);
            putBack(*hero, modifiers);
            EXPECT_EQ(hero->stats.lifesteal, reference->stats.lifesteal) << index << " " << round;
            EXPECT_EQ(hero->stats.critChance, reference->stats.critChance) << index << " " << round;
        }
        // What is left shows the order too.
        reference->RemoveStatModifier(a, StatModifier::Source::Passive);
        hero->RemoveStatModifier(a, StatModifier::Source::Passive);
        EXPECT_EQ(hero->stats.lifesteal, reference->stats.lifesteal) << index;
    }
    // Held, the stats come from the source that changed last, even where the list stays as it is.
    const auto held = Ally();
    held->AddStatModifier(a, StatModifier::Source::Passive);
    held->HoldStats();
    held->AddStatModifier(b, StatModifier::Source::StatusEffect);
    held->CountInRequeuedPassiveModifier(held.get());
    EXPECT_TRUE(held->RequeuePassiveModifier(a, held.get()));
    held->ReleaseStats();
    EXPECT_EQ(held->stats.lifesteal, 1);
}

// Both sides' recalculations put the knight's modifier on it, so the enemy side keeps its own among an equal one.
TEST_F(Passives, KeptModifiersAmongEqualOnesStillLeaveStatsAsThePassivesSetThem) {
    Trait("knight", {"self always modifyStats stat=attack percentage=0.5 modification=increase"});
    Trait("rat", {"enemies always modifyStats stat=attack percentage=0.5 modification=decrease"});
    const auto knight = Ally();
    Enemy();
    EXPECT_EQ(knight->stats.attack, 112.5f);
    Put<IncreaseStatStatusEffect>(knight, knight, 9, "hp", 1.0f);
    EXPECT_EQ(knight->stats.attack, 100) << "the status effect changed last";
    Enemy();
    EXPECT_EQ(knight->stats.attack, 112.5f);
}

// A recalculation that finds a hero's passive modifiers as its last one left them leaves them be, unless the stats have
// been worked out from anything else since: then the modifiers count again, as putting them back makes them. Each
// change comes alone between two recalculations, after any that it needs were made before the first.
TEST_F(Passives, ModifiersLeftAsTheyStoodCountAgainAfterTheStatsCameFromElsewhere) {
    Trait("knight", {"knights always modifyStats stat=attack percentage=0.5 modification=increase"});
    using Change = std::function<void(HeroBattleInstance&)>;
    const Change nothing = [](HeroBattleInstance&) {};
    const Change putStatusEffect = [](HeroBattleInstance& knight) {
        Put<IncreaseStatStatusEffect>(knight.shared_from_this(), knight.shared_from_this(), 9, "hp", 1.0f);
    };
    const std::vector<std::tuple<const char*, Change, Change, float>> cases = {
        {"nothing", nothing, nothing, 225},
        {"a status effect", nothing, putStatusEffect, 225},
        {"a status effect that ended", putStatusEffect,
         [](HeroBattleInstance& knight) { knight.RemoveStatusEffect(knight.statusEffects().front()); }, 225},
        {"new raw stats", nothing,
         [](HeroBattleInstance& knight) { knight.ReplaceRawStatsData({.hp = 1000, .attack = 200}); }, 450},
    };
    for (const auto& [what, before, change, attack] : cases) {
        Loop().RemoveAllHeroesFromLoop();
        const auto knight = Ally();
        before(*knight);
        // The enemies' side puts the knight's modifier back at its second recalculation and leaves it at its third.
        Enemy();
        Enemy();
        Enemy();
        ASSERT_EQ(knight->stats.attack, 225) << what;
        change(*knight);
        Enemy();
        EXPECT_EQ(knight->stats.attack, attack) << what;
    }
}

TEST_F(Passives, DisablingTakesBackWhatEnablingDidWhateverHoldsNow) {
    Trait("knight",
          {"allies facingRats modifyDamageSourceDone damageSource=Projectile percentage=0.5 modification=increase"});
    const auto knight = Ally();
    const auto rat = Enemy();
    EXPECT_THAT(knight->damageSourceDoneMultipliers.values, ElementsAre(1, 1.5f, 1, 1));
    Model().RemoveHero(rat);
    EXPECT_THAT(knight->damageSourceDoneMultipliers.values, ElementsAre(1, 1, 1, 1)) << "the condition has lapsed";

    const auto other = Enemy();
    const auto newcomer = Ally();
    Model().RemoveHero(other);
    EXPECT_EQ(newcomer->damageSourceDoneMultipliers[DamageSource::Projectile], 1.5f) << "it only had the allied side's";
}

// A change of wave leaves the allies' passives standing where it cannot move them; one that reaches the enemies
// must find each new wave.
TEST_F(Passives, EveryWaveMeetsThePassivesThatTargetItsSide) {
    Trait("knight",
          {"enemies always modifyDamageSourceReceived damageSource=all percentage=0.5 modification=increase",
           "allies always modifyDamageSourceDone damageSource=Projectile percentage=0.25 modification=increase"});
    const auto loop = Resume(Saved(2));
    const HeroBattleInstance& knight = *loop->GetAlliedHeroes()[0];
    for (int wave = 1; wave <= 3; ++wave) {
        ASSERT_THAT(PlayOutWave(*loop, wave), testing::SizeIs(2)) << wave;
        for (const HeroPtr& rat : loop->GetEnemiesHeroes()) {
            EXPECT_THAT(rat->damageSourceRecievedMultipliers.values, ElementsAre(1.5f, 1.5f, 1.5f, 1.5f)) << wave;
        }
        EXPECT_THAT(knight.damageSourceDoneMultipliers.values, ElementsAre(1, 1.5f, 1, 1)) << wave;
    }
}

// Where an ally leaves between waves, fewer allies lead the list of heroes, and the waves after it still find which of
// its heroes are those of the wave before: every new enemy takes the allies' passive's change, and the first its own.
TEST_F(Passives, TheWavesAfterAnAllyLeftMeetTheirPassives) {
    Trait("knight",
          {"enemies always modifyDamageSourceReceived damageSource=all percentage=0.5 modification=increase"});
    Trait("rat", {"self always modifyDamageSourceDone damageSource=Projectile percentage=0.25 modification=increase"});
    const auto loop = Resume(Saved(3));
    ASSERT_THAT(PlayOutWave(*loop, 1), testing::SizeIs(2));
    loop->GetLoopModel()->RemoveHero(loop->GetAlliedHeroes()[0]);
    for (int wave = 2; wave <= 4; ++wave) {
        ASSERT_THAT(PlayOutWave(*loop, wave), testing::SizeIs(2)) << wave;
        const HeroList& rats = loop->GetEnemiesHeroes();
        for (const HeroPtr& rat : rats) {
            EXPECT_THAT(rat->damageSourceRecievedMultipliers.values, ElementsAre(1.5f, 1.5f, 1.5f, 1.5f)) << wave;
        }
        EXPECT_THAT(rats[0]->damageSourceDoneMultipliers.values, ElementsAre(1, 1.25f, 1, 1)) << wave;
        EXPECT_THAT(rats[1]->damageSourceDoneMultipliers.values, ElementsAre(1, 1, 1, 1)) << wave;
    }
}

// Each multiplier that a passive changes on a wave's heroes moves to the same one of the next wave's, and no other.
struct MultipliersOfAWave {
    const char* effect;
    std::array<float, 4> done;
    std::array<float, 4> received;
    float cooldown;
    float healingDone;

    friend void PrintTo(const MultipliersOfAWave& wave, std::ostream* out) { *out << wave.effect; }
};

class PassivesOverWaves : public TrainingGround, public testing::WithParamInterface<MultipliersOfAWave> {};

TEST_P(PassivesOverWaves, EveryWaveTakesTheMultipliersThatTargetItsSide) {
    Trait("knight", {GetParam().effect});
    const auto loop = Resume(Saved(2));
    for (int wave = 1; wave <= 3; ++wave) {
        ASSERT_THAT(PlayOutWave(*loop, wave), testing::SizeIs(2)) << wave;
        for (const HeroPtr& rat : loop->GetEnemiesHeroes()) {
            EXPECT_EQ(rat->damageSourceDoneMultipliers.values, GetParam().done) << wave;
            EXPECT_EQ(rat->damageSourceRecievedMultipliers.values, GetParam().received) << wave;
            EXPECT_EQ(rat->abilityCooldownMultiplier(), GetParam().cooldown) << wave;
            EXPECT_EQ(rat->healingDoneMultiplier, GetParam().healingDone) << wave;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Passives, PassivesOverWaves,
    testing::Values(
        MultipliersOfAWave{
            "enemies always modifyDamageSourceDone damageSource=Projectile percentage=0.25 modification=increase",
            {1, 1.25f, 1, 1},
            {1, 1, 1, 1},
            1,
            1},
        MultipliersOfAWave{
            "enemies always modifyDamageSourceReceived damageSource=BounceBack percentage=0.5 modification=decrease",
            {1, 1, 1, 1},
            {1, 1, 1, 0.5f},
            1,
            1},
        MultipliersOfAWave{
            "enemies always modifyDamageSourceDone damageSource=all percentage=0.5 modification=increase",
            {1.5f, 1.5f, 1.5f, 1.5f},
            {1, 1, 1, 1},
            1,
            1},
        MultipliersOfAWave{"enemies always modifyCooldowns percentage=0.25 modification=decrease",
                           {1, 1, 1, 1},
                           {1, 1, 1, 1},
                           0.75f,
                           1},
        MultipliersOfAWave{"enemies always modifyHealingDone percentage=0.5 modification=increase",
                           {1, 1, 1, 1},
                           {1, 1, 1, 1},
                           1,
                           1.5f}));

// A new wave's heroes take the places of the last one's. Where a passive reads no more of a side than its places, what
// it did there moves to the heroes in them, but not where it asks for tags or skus there, nor to an owner of another
// passive. Rare enemies are knights, which share the allied knight's passive and so do not apply it again.
struct WaveOfKinds {
    const char* knightEffect;
    float rareReceived;
};

class PassivesOverWavesOfKinds : public TrainingGround, public testing::WithParamInterface<WaveOfKinds> {};

TEST_P(PassivesOverWavesOfKinds, EveryWaveMeetsWhatItsKindsAndPlacesAsk) {
    Trait("knight", {GetParam().knightEffect});
    Trait("rat",
          {"self always modifyDamageSourceReceived damageSource=Projectile percentage=0.25 modification=increase"},
          true);
    content.Replace("mainLoopRegionPosition", "sku,regionSku,slot,enemySkus\n a,yard,1,rat;rare\n b,yard,2,rat;rare")
        .Replace("mainLoopEnemy",
                 "id,sku,heroSku,probability,spawnWave,reward\n 71,rat,rat,1,1,A[sc:3]\n"
                 " 72,rare,knight,1,1,A[hc]");
    const auto loop = Resume(Saved(3));
    std::string kinds;
    for (int wave = 1; wave <= 5; ++wave) {
        loop->Update();
        for (const HeroPtr& enemy : loop->GetEnemiesHeroes()) {
            const bool rat = enemy->model()->sku == "rat";
            kinds += rat ? "r" : "k";
            const float all = rat ? 1.5f : GetParam().rareReceived;
            EXPECT_THAT(enemy->damageSourceRecievedMultipliers.values, ElementsAre(all, rat ? 1.75f : all, all, all))
                << wave << " " << enemy->model()->sku;
        }
        kinds += " ";
        while (wave < 5 && loop->GetLoopModel()->currentWaveCount == wave) {
            loop->Update();
        }
    }
    EXPECT_EQ(kinds, "rr rr rr rk rr ") << "the waves this test needs";
}

INSTANTIATE_TEST_SUITE_P(
    Passives, PassivesOverWavesOfKinds,
    testing::Values(WaveOfKinds{"enemies always modifyDamageSourceReceived damageSource=all percentage=0.5 "
                                "modification=increase targetHeroSku=rat",
                                1},
                    WaveOfKinds{"enemies always modifyDamageSourceReceived damageSource=all percentage=0.5 "
                                "modification=increase",
                                1.5f}));

// A change of wave holds the stats of its heroes only where a passive modifier may come or go on them, and lets them go
// again: the new wave's enemies carry what moved onto them, and they and the allies work their stats out at once.
class StatsAfterAChangeOfWave : public TrainingGround,
                                public testing::WithParamInterface<std::pair<const char*, float>> {};

TEST_P(StatsAfterAChangeOfWave, TheNewEnemiesWorkTheirStatsOutAtOnce) {
    const auto& [knightEffect, ratAttack] = GetParam();
    Trait("knight", {knightEffect});
    const auto loop = Resume(Saved(2));
    for (int wave = 1; wave <= 3; ++wave) {
        ASSERT_THAT(PlayOutWave(*loop, wave), testing::SizeIs(2)) << wave;
        for (const HeroPtr& rat : loop->GetEnemiesHeroes()) {
            EXPECT_EQ(rat->stats.attack, ratAttack) << wave;
            Put<IncreaseStatStatusEffect>(rat, rat, 9, "attack", 1.0f);
            EXPECT_EQ(rat->stats.attack, 20) << wave << ": the status effect's modifiers count alone";
        }
        // Each knight in turn, so that the effect is its first.
        if (wave <= 2) {
            const HeroPtr& knight = loop->GetAlliedHeroes()[wave - 1];
            Put<IncreaseStatStatusEffect>(knight, knight, 99, "hp", 1.0f);
            EXPECT_EQ(knight->stats.hp, 2000) << wave;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Passives, StatsAfterAChangeOfWave,
    testing::Values(std::pair{"enemies always modifyStats stat=attack percentage=0.5 modification=decrease", 5.0f},
                    std::pair{"enemies always modifyDamageSourceReceived damageSource=all percentage=0.5 "
                              "modification=increase",
                              10.0f}));

// Of the multipliers a passive moves, the next action reads the cooldown's, so the action kept for the runner follows
// it, and it alone, while the hero's target stands.
TEST_F(Passives, AKeptNextActionFollowsTheCooldownThatAPassiveSets) {
    Skill(0.8f, {"enemy:normal damage percentage=1 stat=attack statSource=self"});
    Trait("rat",
          {"enemies always modifyCooldowns percentage=0.25 modification=decrease",
           "enemies always modifyDamageSourceDone damageSource=all percentage=0.5 modification=increase"},
          true);
    const auto knight = Ally();
    const auto rat = Enemy();
    knight->SetAttackTargetBattleId(rat->battleId);
    const auto& hero = *HeroBattleInstanceStandalone::From(knight.get());
    const HeroBattleAction facingOne = hero.GetKeptNextAction();
    ASSERT_EQ(facingOne.type, HeroBattleAction::ABILITY);
    Enemy();
    ASSERT_EQ(knight->abilityCooldownMultiplier(), 0.5f);
    EXPECT_EQ(hero.GetKeptNextAction().ToString(), hero.GetHeroNextAction().ToString());
    EXPECT_NE(hero.GetKeptNextAction().timeStamp, facingOne.timeStamp) << "the cooldown must move the action";
}

TEST_F(Passives, MultipliersDoNotDriftOverAThousandWaves) {
    Trait("knight",
          {"allies always modifyHealingReceived percentage=0.3 modification=increase",
           "allies always modifyHealingDone percentage=0.07 modification=increase",
           "allies facingRats modifyCooldowns percentage=0.13 modification=decrease",
           "allies always modifyDamageSourceDone damageSource=all percentage=0.37 modification=increase"},
          true);
    Trait("rat",
          {"enemies always modifyDamageSourceDone damageSource=all percentage=0.11 modification=decrease",
           "enemies always modifyCooldowns percentage=0.21 modification=increase"},
          true);
    const auto loop = Resume(Saved(3));
    const auto multipliersAfter = [&](int waves) {
        while (loop->GetLoopModel()->GetKillCount() < 2 * waves) {
            loop->Update();
        }
        const HeroBattleInstance& knight = *loop->GetAlliedHeroes()[0];
        return std::tuple(knight.healingRecievedMultiplier, knight.healingDoneMultiplier,
                          knight.abilityCooldownMultiplier(), knight.damageSourceDoneMultipliers.values);
    };
    const auto first = multipliersAfter(1);
    EXPECT_GT(std::get<0>(first), 4);
    EXPECT_EQ(multipliersAfter(1000), first);
}

// Each side's passives add to the multipliers of every hero, and healing given grows with healing received. Where
// the other side changed them last, an entry that stays where it was still takes its change back and works it out
// again from what its target holds now.
TEST_F(Passives, AKeptEntryFollowsWhatTheOtherSideChangedSince) {
    Trait("knight", {"allies always modifyHealingDone percentage=0.5 modification=increase"});
    Trait("rat", {"enemies always modifyHealingReceived percentage=1 modification=increase"});
    const auto knight = Ally();
    Enemy();
    EXPECT_EQ(knight->healingRecievedMultiplier, 2);
    EXPECT_EQ(knight->healingDoneMultiplier, 2);
    Model().RemoveHero(Ally());
    EXPECT_EQ(knight->healingRecievedMultiplier, 4);
    EXPECT_EQ(knight->healingDoneMultiplier, 2.5f);
    // The enemies' side finds the allies as it left them, but not their multipliers.
    Enemy();
    EXPECT_EQ(knight->healingRecievedMultiplier, 6);
    EXPECT_EQ(knight->healingDoneMultiplier, 3.5f);
    Enemy();
    EXPECT_EQ(knight->healingRecievedMultiplier, 6);
    EXPECT_EQ(knight->healingDoneMultiplier, 3.5f) << "nothing changed them since";
}

// A recalculation takes a side whose count of changes stands where it stood as it was, so every way a hero joins or
// leaves a side, or moves in it, must move the count; and the allies that lead the loop's list of heroes stay there
// while the allied count stands.
TEST_F(Passives, EveryChangeOfASideMovesItsCount) {
    struct Watched : MainLoopModel {
        using LoopModel::RemoveFromCurrentWave;
    };
    const auto hero = [&](HeroType type) {
        const LoopHeroRawBattleData record{{.sku = "knight", .rank = 1}, {.heroType = static_cast<int>(type)}};
        return Loop().ParseHeroBattleInstanceFromRawData(record, true);
    };
    const std::vector<std::pair<const char*, std::function<void(Watched&, const HeroList&)>>> ways = {
        {"an ally joins", [&](Watched& model, const HeroList&) { model.AddHero(hero(HeroType::Player), 3); }},
        {"an enemy joins", [&](Watched& model, const HeroList&) { model.AddHero(hero(HeroType::Enemy), 3); }},
        {"an ally leaves", [](Watched& model, const HeroList& was) { model.RemoveHero(was[0]); }},
        {"an enemy leaves", [](Watched& model, const HeroList& was) { model.RemoveHero(was[3]); }},
        {"a newcomer takes an ally's slot",
         [&](Watched& model, const HeroList&) { model.AddHero(hero(HeroType::Player), 1); }},
        {"a newcomer takes an enemy's slot",
         [&](Watched& model, const HeroList&) { model.AddHero(hero(HeroType::Enemy), 2); }},
        {"an ally comes again to its slot", [](Watched& model, const HeroList& was) { model.AddHero(was[0], 1); }},
        {"a player's hero changes slot",
         [](Watched& model, const HeroList& was) { model.ChangePlayerHero(was[0], 5); }},
        {"the last enemy falls and the wave closes",
         [](Watched& model, const HeroList& was) {
             for (const HeroPtr& enemy : {was[2], was[3]}) {
                 enemy->isDead = true;
                 model.EnemyKilled(*enemy);
             }
         }},
        {"the fallen leave without a slot",
         [](Watched& model, const HeroList& was) {
             was[1]->battleSlot = HeroBattleInstance::NotSetBattleSlot;
             model.RemoveHeroesWithoutBattleSlot();
         }},
        {"an enemy is taken out of the wave",
         [](Watched& model, const HeroList& was) { model.RemoveFromCurrentWave(*was[3]); }},
    };
    for (const auto& [way, change] : ways) {
        Watched model;
        for (const HeroType type : {HeroType::Player, HeroType::Player, HeroType::Enemy, HeroType::Enemy}) {
            model.AddHero(hero(type), type == HeroType::Player ? Count(model.GetAlliedHeroes()) + 1
                                                               : Count(model.GetEnemiesHeroes()) + 1);
        }
        const HeroList was = model.allHeroes();
        const HeroList allies = model.GetAlliedHeroes();
        const HeroList enemies = model.GetEnemiesHeroes();
        const std::uint64_t alliesCount = model.SideChanges(true);
        const std::uint64_t enemiesCount = model.SideChanges(false);
        change(model, was);
        const bool alliesChanged = model.GetAlliedHeroes() != allies;
        const bool enemiesChanged = model.GetEnemiesHeroes() != enemies;
        EXPECT_TRUE(alliesChanged || enemiesChanged) << way;
        if (alliesChanged) EXPECT_NE(model.SideChanges(true), alliesCount) << way;
        if (enemiesChanged) EXPECT_NE(model.SideChanges(false), enemiesCount) << way;
        // Nor do the allies that lead the list of heroes move while their count stands.
        if (model.SideChanges(true) == alliesCount) {
            EXPECT_THAT(std::span(model.allHeroes()).first(2), ElementsAre(was[0], was[1])) << way;
        }
    }
}

TEST_F(Passives, OnlyAnAllyChangesRewards) {
    Trait("rat", {"self always modifyRewards percentage=0.5 modification=increase affectedCurrencySkus=sc;xp"});
    Ally();
    Enemy();
    EXPECT_EQ(Loop().rewardProvider()->GetRewardFromEnemy(71).ToString(), "sc:3");
    Loop().RemoveAllHeroesFromLoop();
    const auto pet = Ally("rat");
    EXPECT_EQ(Loop().rewardProvider()->GetRewardFromEnemy(71).ToString(), "sc:4");
    EXPECT_EQ(Loop().rewardProvider()->GetRewardFromEnemy(72).ToString(), "hc:1");
    // As a replay pays its kills: into the loop's rewards, each kill's amounts scaled before they are added.
    RewardPackResult paid;
    paid.Add("sc", 1);
    for (int kill = 0; kill < 3; ++kill) {
        Loop().rewardProvider()->AddRewardFromEnemy(71, paid);
    }
    Loop().rewardProvider()->AddRewardFromEnemy(72, paid);
    EXPECT_EQ(paid.ToString(), "sc:13,hc:1");
    Model().RemoveHero(pet);
    EXPECT_EQ(Loop().rewardProvider()->GetRewardFromEnemy(71).ToString(), "sc:3");
}

// A team with a passive that raises rewards, and the foes that it meets.
struct RewardTeam {
    std::string condition;
    bool stackable;
    std::vector<std::string> allies;
    std::vector<std::string> foes;
};

void PrintTo(const RewardTeam& team, std::ostream* out) {
    *out << team.condition << (team.stackable ? " stacking, " : ", ") << Join(team.allies, "+") << " against "
         << Join(team.foes, "+");
}

class TeamRewards : public TrainingGround, public testing::WithParamInterface<RewardTeam> {};

// Worked out from the team and its foes alone, the modifiers scale a reward as those that the battle's passives hold.
TEST_P(TeamRewards, AreThoseThatTheBattleEndsWith) {
    const RewardTeam& team = GetParam();
    Trait("knight",
          {"self " + team.condition + " modifyRewards percentage=0.5 modification=increase affectedCurrencySkus=sc"},
          team.stackable);
    const auto member = [&](const std::string& sku, bool isAlly) {
        return TeamRewardModifiers::Member{Catalog().HeroTable()->GetIdFromSku(sku), 1, isAlly};
    };
    std::vector<TeamRewardModifiers::Member> allies, foes;
    for (const std::string& sku : team.allies) {
        Ally(sku);
        allies.push_back(member(sku, true));
    }
    for (const std::string& sku : team.foes) {
        Enemy(sku);
        foes.push_back(member(sku, false));
    }
    RewardPackResult worked;
    worked.Add("sc", 3);
    TeamRewardModifiers modifiers(Catalog(), std::make_shared<PassiveFactory>(Catalog()));
    for (const auto& modifier : modifiers.AtTheEnd(allies, foes)) {
        worked.Multiply(modifier->multiplier, false, modifier->allowedRewardSkus);
    }
    EXPECT_EQ(worked.ToString(), Loop().rewardProvider()->GetRewardFromEnemy(71).ToString());
}

INSTANTIATE_TEST_SUITE_P(Passives, TeamRewards,
                         testing::Values(RewardTeam{"always", false, {"knight"}, {"rat", "rat"}},
                                         RewardTeam{"always", false, {"knight", "knight"}, {"rat"}},
                                         RewardTeam{"always", true, {"knight", "knight"}, {"rat"}},
                                         RewardTeam{"facingRats", false, {"knight"}, {"rat"}},
                                         RewardTeam{"facingRats", false, {"knight"}, {}},
                                         RewardTeam{"always", false, {"rat"}, {"knight"}},
                                         RewardTeam{"always", false, {"knight", "rat"}, {}}));

TEST_F(Passives, ThePageOfAPassiveNamesTheLowestRankThatUnlocksAnyOfItsEffects) {
    Trait("knight", {"self always modifyCooldowns percentage=0.5 modification=increase rank=4",
                     "self always modifyCooldowns percentage=0.5 modification=increase rank=3"});
    Trait("rat", {});
    EXPECT_EQ(RankThatUnlocksPassive(Catalog(), Catalog().HeroTable()->GetIdFromSku("knight")), 3);
    EXPECT_EQ(RankThatUnlocksPassive(Catalog(), Catalog().HeroTable()->GetIdFromSku("rat")), 0);
}

TEST_F(Passives, ABounceBackFollowsItsTriggerOnTheOwnersSideButNeverItself) {
    Trait("knight", {"self always addBounceBack statusEffectTriggerSku=statusEffect_shield percentage=0.5",
                     "self always addBounceBack statusEffectTriggerSku=statusEffect_bounceBack percentage=0.1"});
    const auto knight = Ally();
    const auto rat = Enemy();
    Put<ShieldStatusEffect>(knight, knight, 4, 1.0f);
    Put<ShieldStatusEffect>(rat, rat, 4, 1.0f);
    const auto bounce = knight->GetFirstStatusEffectOfType<BounceBackStatusEffect>();
    ASSERT_TRUE(bounce);
    EXPECT_EQ(bounce->percentage, 0.5f);
    EXPECT_EQ(bounce->duration, 4);
    EXPECT_FALSE(rat->HasStatusEffectOfType<BounceBackStatusEffect>());
}

TEST_F(Passives, AFaultyEffectIsLoggedAndTheRestStillApply) {
    Trait("knight", {"self always levitate", "self always modifyStats stat=attack",
                     "self always modifyStats stat=attack percentage=0.25 modification=decrease"});
    EXPECT_EQ(Ally()->stats.attack, 75);
    EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("knight0 does not have a valid effect type"),
                                          HasSubstr("knight1 does have missing parameters")));
}

}  // namespace
}  // namespace kinfolds::battle
