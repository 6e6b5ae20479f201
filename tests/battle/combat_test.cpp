/*
 * Strikes, heals, afflicts and times out heroes on the ground that TrainingGround sets up, and
 * compares the result with figures worked out by hand. A test takes a knight from Ally() and a rat
 * from Enemy(), puts effects on them with Put, deals blows with Hit or the loop's damage
 * processor, and reads hit points, stats and effects. Heroes keep what each blow did to them, so
 * the expectations in a test build on one another and their order matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/format.h"
#include "battle/stats/stats_calculators.h"
#include "battle/training_ground.h"
#include "foundation/kernel/random_md5.h"

namespace kinfolds::battle {
namespace {

using Combat = TrainingGround;

// The setters change shot itself, so the source and the critical flag still hold in later calls:
// 10 x 5 x 2 is 100, the formula adds 25, and the critical doubles 125 to 250. The count at the
// end has no term for the immune hit, which takes nothing.
TEST_F(Combat, AHitGoesThroughMultipliersTheFormulaAndItsMode) {
    const auto knight = Ally();
    const auto rat = Enemy();
    rat->ReplaceRawStatsData({.hp = 1e6f, .def = 2, .magicRes = 1});
    rat->damageSourceRecievedMultipliers[DamageSource::Projectile] = 2;
    knight->stats.physicAtk = 1;
    // A chance above 1 makes the critical certain, whatever is drawn.
    knight->stats.critChance = 2;
    const auto deal = [&](const DamageInputData& input) {
        return Loop().damageProcessor()->ProcessDamage(input, *rat).amount;
    };
    auto shot = DamageInputData(10, false, DamageSource::Projectile, DamageType::Kinetic).SetDamageMultiplier(5);

    EXPECT_EQ(deal(shot), 100) << "no attacker, so no formula";
    EXPECT_EQ(deal(shot.SetSourceData(knight->AsSource())), 100 + 25);
    shot.canBeCritical = true;
    EXPECT_EQ(deal(shot), 250);
    EXPECT_EQ(deal(shot.SetLaserDamage(10, 3, 2, 5, 1)), 250 * 3 / 2 / 5);
    rat->stats.def = 1e9f;
    EXPECT_EQ(deal(shot.SetPlainDamage(10)), 1) << "never less than a hundredth";
    rat->SetImmunityFlag(ImmunityMode::Damage, true);
    EXPECT_EQ(deal(shot), 0);
    EXPECT_EQ(rat->hp, 1e6f - 100 - 125 - 250 - 75 - 1);
}

// A plain attack reads the attacker itself rather than the request that AttackOf makes of it, and must come out the
// same: the same hit, hit points, effects and draws, whatever the attacker and defender bring to it.
TEST(PlainAttack, ComesOutAsTheRequestOfIt) {
    struct Situation {
        const char* name;
        std::function<void(HeroBattleInstance& knight, HeroBattleInstance& rat, ILoopHealthProcessor& damage)> apply;
        // Turns the blow round, so that the rat strikes the knight; the last row alone sets it.
        bool ratAttacks = false;
    };
    const std::vector<Situation> situations{
        {"plain", [](auto&, auto&, auto&) {}},
        {"critical", [](auto& knight, auto&, auto&) { knight.stats.critChance = 2, knight.stats.critDmg = 3; }},
        {"maybe critical", [](auto& knight, auto&, auto&) { knight.stats.critChance = 0.5f; }},
        {"stats", [](auto& knight, auto& rat, auto&) { knight.stats.physicAtk = 1, rat.stats.def = 3; }},
        {"multipliers",
         [](auto& knight, auto& rat, auto&) {
             knight.damageSourceDoneMultipliers[DamageSource::NormalHit] = 1.5f;
             rat.damageSourceRecievedMultipliers[DamageSource::NormalHit] = 0.75f;
         }},
        {"lifesteal", [](auto& knight, auto&, auto&) { knight.stats.lifesteal = 0.5f, knight.hp = 100; }},
        {"bounce-back",
         [](auto& knight, auto& rat, auto&) {
             rat.AddStatusEffect(std::make_shared<BounceBackStatusEffect>(9, 0.5f, 0, knight.battleId, "", 0, 0.25f));
         }},
        {"shield",
         [](auto& knight, auto& rat, auto&) {
             rat.AddStatusEffect(std::make_shared<ShieldStatusEffect>(9, 0.5f, 0, knight.battleId, "", 0, 30.0f));
         }},
        {"immune", [](auto&, auto& rat, auto&) { rat.SetImmunityFlag(ImmunityMode::Damage, true); }},
        {"dead", [](auto&, auto& rat, auto&) { rat.isDead = true; }},
        {"killing blow", [](auto& knight, auto& rat, auto&) { knight.stats.lifesteal = 1, rat.hp = 50; }},
        {"team modifier",
         [](auto&, auto&, auto& damage) { damage.AddDamageSourceModifier(DamageSource::NormalHit, 4, true); }, true},
    };
    // Built directly and not by the test runner, so neither SetUp nor TearDown is called on it:
    // what Outcome needs must come from construction.
    struct Ground : TrainingGround {
        // testing::Test leaves this pure virtual, so no Ground could be made without it.
        void TestBody() override {}
        std::string Outcome(const Situation& situation, bool asAttack) {
            const HeroPtr knight = Ally();
            const HeroPtr rat = Enemy();
            ILoopHealthProcessor& damage = *Loop().damageProcessor();
            situation.apply(*knight, *rat, damage);
            HeroBattleInstance& attacker = situation.ratAttacks ? *rat : *knight;
            HeroBattleInstance& defender = situation.ratAttacks ? *knight : *rat;
            const DamageOutputData hit = asAttack
                                             ? damage.ProcessAttack(attacker, defender)
                                             : damage.ProcessDamage(IHealthProcessor::AttackOf(attacker), defender);
            // static_cast checks nothing at run time: this holds only while the loop is built with
            // a LoopHealthProcessor or a type derived from it.
            const auto& processor = static_cast<LoopHealthProcessor&>(damage);
            // The number drawn last tells whether both paths used the random stream equally often,
            // even where the damage agrees. Drawing it moves the stream on, so it must stay the
            // last thing that a ground does.
            return Format("{0} {1} {2} {3}, hp {4} {5}, dead {6}, effects {7}, next draw {8}", hit.amount,
                          hit.isCriticalHit, static_cast<int>(hit.damageSource), static_cast<int>(hit.damageType),
                          knight->hp, rat->hp, rat->isDead, Count(rat->statusEffects()),
                          processor.randomizer().NextInt(1 << 30));
        }
    };
    // Two grounds, because a blow changes hit points, effects and the random stream, and both
    // paths must start from the same state.
    for (const Situation& situation : situations) {
        Ground byAttack;
        Ground byRequest;
        EXPECT_EQ(byAttack.Outcome(situation, true), byRequest.Outcome(situation, false)) << situation.name;
    }
}

// The first 30 just use up the first shield, which leaves the list at once. The next 60 leave 40
// in the second, and of the last 100 the shield takes 40 and the rat 60.
TEST_F(Combat, ShieldsAreUsedUpInOrderAndFeedNoLifesteal) {
    const auto knight = Ally();
    const auto rat = Enemy();
    knight->stats.lifesteal = 0.5f;
    // Below full health, so that healing has room to show: half of the 60 that got through lifts
    // 100 to 130, and the absorbed hits add nothing.
    knight->hp = 100;
    Put<ShieldStatusEffect>(rat, rat, 9, 30.0f);
    const auto second = Put<ShieldStatusEffect>(rat, rat, 9, 100.0f);

    EXPECT_EQ(Hit(knight, rat, 30).amount, 0);
    EXPECT_THAT(rat->statusEffects(), ElementsAre(second));
    EXPECT_EQ(Hit(knight, rat, 60).amount, 0);
    // The 40 left in the shield count above the line, its original 100 below it: (300 + 40) / (300
    // + 100).
    EXPECT_EQ(rat->GetCurrentHpAndShieldLeftAsPercentage(), 340.0f / 400);
    EXPECT_EQ(Hit(knight, rat, 100).amount, 60);
    EXPECT_EQ(knight->hp, 130);

    // An InstaKill goes through shields and counts them in its amount: 240 hit points and shields
    // of 5 and 6, whatever the 1 in the request says.
    Put<ShieldStatusEffect>(rat, rat, 9, 5.0f);
    Put<ShieldStatusEffect>(rat, rat, 9, 6.0f);
    const DamageInputData kill(1, false, DamageSource::NormalHit, DamageType::InstaKill);
    EXPECT_EQ(Loop().damageProcessor()->ProcessDamage(kill, *rat).amount, 240 + 11);
    EXPECT_TRUE(rat->isDead);
}

// Of the 100, the rat takes 75 and sends back 25, which the multiplier on the knight doubles to
// 50. With a share of 1 the knight would return all of that, if a bounced hit could bounce; the
// rat's 225 shows that it does not.
TEST_F(Combat, ABouncedHitNeverBouncesAgain) {
    const auto knight = Ally();
    const auto rat = Enemy();
    Put<BounceBackStatusEffect>(rat, rat, 9, 0.25f);
    Put<BounceBackStatusEffect>(knight, knight, 9, 1.0f);
    knight->damageSourceDoneMultipliers[DamageSource::BounceBack] = 2;
    Hit(knight, rat, 100);
    EXPECT_EQ(rat->hp, 225);
    EXPECT_EQ(knight->hp, 950);
}

// A hit looks for shields and bounce-backs only among the kinds of effect that the hero holds.
TEST_F(Combat, ShieldsAndBounceBacksCountWhateverOtherEffectsComeAndGo) {
    const auto knight = Ally();
    const auto rat = Enemy();
    const auto silence = Put<SilenceStatusEffect>(rat, rat, 9);
    const auto shield = Put<ShieldStatusEffect>(rat, rat, 9, 50.0f);
    rat->RemoveStatusEffect(silence);
    EXPECT_EQ(Hit(knight, rat, 30).amount, 0);

    const auto bounce = Put<BounceBackStatusEffect>(rat, rat, 9, 0.5f);
    const auto sleep = Put<SleepStatusEffect>(rat, rat, 9);
    // The shield goes with 20 still in it. Were it still counted, the next 100 would not split
    // into 50 and 50.
    rat->RemoveStatusEffect(shield);
    rat->RemoveStatusEffect(sleep);
    EXPECT_EQ(Hit(knight, rat, 100).amount, 50) << "half goes back";
    EXPECT_EQ(knight->hp, 950);

    rat->RemoveStatusEffect(bounce);
    EXPECT_EQ(Hit(knight, rat, 100).amount, 100);
    EXPECT_EQ(rat->hp, 300 - 50 - 100);
}

// Death shuts out both kinds of healing: the direct call, which reports 0, and the lifesteal of a
// hit made in the dead knight's name.
TEST_F(Combat, TheDeadAreNotHealed) {
    const auto knight = Ally();
    const auto rat = Enemy();
    knight->stats.lifesteal = 1;
    knight->DecrementHPToZero();
    EXPECT_EQ(Loop().damageProcessor()->ProcessHealing({50, 1}, *knight), 0);
    Hit(knight, rat, 10);
    EXPECT_EQ(knight->hp, 0);
}

TEST_F(Combat, AnEffectOverTimeDeliversExactlyItsAmount) {
    const auto knight = Ally();
    const auto rat = Enemy();
    // Both sleep longer than the 10 that the loop runs, so no blow of theirs mixes with the ticks;
    // the rat's sleep is the one effect left at the end.
    Put<SleepStatusEffect>(knight, rat, 60);
    Put<SleepStatusEffect>(rat, knight, 60);
    knight->hp = 1;
    knight->healingRecievedMultiplier = 3;
    // The 100 come in parts, 25 as the effect is put on and the rest as the loop runs. The knight
    // starts at 1 to have room for its healing: 40 x 2 x 3 = 240 makes 241.
    Put<DamageOverTimeStatusEffect>(rat, knight, 2, 100.0f, 1.0f);
    Put<RecoveryStatusEffect>(knight, knight, 2, 40.0f, 2.0f);
    EXPECT_EQ(rat->hp, 275) << "the first tick comes at once";
    RunUntil(Loop(), 10);
    EXPECT_EQ(rat->hp, 200);
    EXPECT_EQ(knight->hp, 241);
    EXPECT_EQ(rat->statusEffects().size(), 1u);
}

TEST_F(Combat, ATauntKeepsItsFirstCasterAndEndsWithIt) {
    const auto first = Ally();
    const auto second = Ally();
    const auto rat = Enemy();
    const auto taunt = Put<TauntStatusEffect>(rat, first, 2);
    // A taunt on a hero already taunted adds no second effect and leaves the target alone. It can
    // only lengthen the first: 5 replaces 2, then 3 changes nothing.
    Put<TauntStatusEffect>(rat, second, 5);
    Put<TauntStatusEffect>(rat, second, 3);
    EXPECT_THAT(rat->statusEffects(), ElementsAre(taunt));
    EXPECT_EQ(taunt->duration, 5);
    EXPECT_EQ(rat->GetAttackTargetBattleId(), first->battleId);

    first->DecrementHPToZero();
    EXPECT_EQ(rat->GetAttackTargetBattleId(), 0);
    // A dead hero takes on no effect, and immunity to Stun keeps off a sleep too. The rat's list
    // is empty only because the taunt also ended with its caster.
    Put<ShieldStatusEffect>(first, first, 1, 1.0f);
    rat->SetImmunityFlag(ImmunityMode::Stun, true);
    Put<SleepStatusEffect>(rat, second, 1);
    EXPECT_THAT(first->statusEffects(), IsEmpty());
    EXPECT_THAT(rat->statusEffects(), IsEmpty());
}

// A plain attack holds neither hero, and the blow that closes a wave lets its fallen go while their death is told: the
// taunts that the fallen had in play end all the same.
TEST_F(Combat, ACasterThatItsWaveLetsGoAsItFallsEndsItsTaunts) {
    const auto knight = Ally();
    knight->stats.attack = 1e9f;
    const int wave = Model().currentWaveCount;
    // Held weakly, since a shared pointer kept here would stop expired() from telling whether the
    // loop let the hero go.
    std::weak_ptr<HeroBattleInstance> fallen = Enemy();
    Put<TauntStatusEffect>(knight, fallen.lock(), 30);
    ASSERT_EQ(knight->GetAttackTargetBattleId(), fallen.lock()->battleId);

    Loop().damageProcessor()->ProcessAttack(*knight, *Model().FindHero(fallen.lock()->battleId));
    EXPECT_TRUE(fallen.expired());
    EXPECT_GT(Model().currentWaveCount, wave);
    EXPECT_THAT(knight->statusEffects(), IsEmpty());
    EXPECT_EQ(knight->tauntedAttackTargetBattleId(), HeroBattleInstance::InvalidHeroBattleId);
}

// A hero that deals a blow stays in reach until the blow is over, however it leaves the loop meanwhile, and whatever
// blows are dealt within its own; then the loop's share in it goes. Only the model and the blows hold these heroes.
TEST_F(Combat, TheDealerOfABlowStaysInReachUntilTheBlowIsOver) {
    enum class Way { Removed, WithoutSlot, WithinAnotherBlow };
    for (const Way way : {Way::Removed, Way::WithoutSlot, Way::WithinAnotherBlow}) {
        MainLoopModel model;
        std::vector<std::weak_ptr<HeroBattleInstance>> heroes;
        for (int slot = 1; slot <= 2; ++slot) {
            const LoopHeroRawBattleData record{{.sku = "rat", .rank = 1},
                                               {.heroType = static_cast<int>(HeroType::Enemy)}};
            HeroPtr hero = Loop().ParseHeroBattleInstanceFromRawData(record, true);
            heroes.emplace_back(hero);
            model.AddHero(std::move(hero), slot);
        }
        // A reference adds no owner. After leave() it is valid only because blow keeps the hero,
        // so it must not be used past the inner scope.
        HeroBattleInstance& dealer = *model.allHeroes().front();
        {
            const LoopModel::BlowKeeper blow(model, dealer);
            const auto leave = [&] {
                if (way == Way::WithoutSlot) {
                    dealer.battleSlot = HeroBattleInstance::NotSetBattleSlot;
                    model.RemoveHeroesWithoutBattleSlot();
                } else {
                    model.RemoveHero(dealer.shared_from_this());
                }
            };
            if (way == Way::WithinAnotherBlow) {
                // Ends before the outer blow and belongs to the other hero: closing it must not
                // release the dealer that the outer one still keeps.
                const LoopModel::BlowKeeper inner(model, *model.allHeroes().back());
                leave();
            } else {
                leave();
            }
            EXPECT_FALSE(heroes[0].expired()) << static_cast<int>(way);
            EXPECT_EQ(model.FindHero(dealer.battleId), nullptr);
        }
        EXPECT_TRUE(heroes[0].expired()) << static_cast<int>(way);
        EXPECT_FALSE(heroes[1].expired());
    }
}

// A death takes off the effects held, last to first, however many, and each that a removal takes off meanwhile once;
// the next hero starts with none of them.
TEST_F(Combat, ADeathTakesOffEveryEffectLastToFirst) {
    // Declared outside the loop, because the callback refers to them and may stay on a knight
    // whose round is over.
    std::vector<StatusEffectPtr> effects;
    std::vector<StatusEffectPtr> removed;
    for (const int held : {3, 6}) {
        effects.clear();
        removed.clear();
        const auto knight = Ally();
        for (int i = 0; i < held; ++i) {
            effects.push_back(Put<SilenceStatusEffect>(knight, knight, 9));
        }
        // Called within a removal, this removes one more effect, which calls it again; the size
        // check stops that after the first time. The effect is noted before the nested removal, so
        // the order in removed is the true one.
        knight->onStatusEffectRemoved.AddUnowned([&](HeroBattleInstance& hero, const StatusEffectPtr& effect) {
            removed.push_back(effect);
            if (removed.size() == 1) hero.RemoveStatusEffect(effects.front());
        });
        knight->DecrementHPToZero();

        // With a, b and c held the order is c, a, b: the last goes, the callback takes the first,
        // and the rest follow backwards. The reversed range leaves out both ends, which are
        // already listed.
        std::vector<StatusEffectPtr> expected{effects.back(), effects.front()};
        expected.insert(expected.end(), effects.rbegin() + 1, effects.rend() - 1);
        EXPECT_EQ(removed, expected) << held << " held";
        EXPECT_THAT(knight->statusEffects(), IsEmpty());
    }
    for (int i = 0; i < 3; ++i) {
        const auto rat = Enemy();
        const auto sleep = Put<SleepStatusEffect>(rat, rat, 9);
        EXPECT_THAT(rat->statusEffects(), ElementsAre(sleep));
    }
}

TEST_F(Combat, StatModifiersCompoundWithinOneSourceOnly) {
    const auto knight = Ally();
    knight->AddStatModifier({true, "hp", 1}, StatModifier::Source::Passive);
    EXPECT_EQ(knight->stats.hp, 2000);
    // Two buffs of one source multiply, 100 x 1.5 x 1.5 = 225, and without one of them 150 is
    // left. They are worked out apart from the passive's modifier, so hp reads 1000 again and not
    // 2000.
    const auto buff = Put<IncreaseStatStatusEffect>(knight, knight, 9, "attack", 0.5f);
    Put<IncreaseStatStatusEffect>(knight, knight, 9, "attack", 0.5f);
    Put<DecreaseStatStatusEffect>(knight, knight, 9, "magicRes", 0.5f);
    EXPECT_EQ(knight->stats.hp, 1000);
    EXPECT_EQ(knight->stats.attack, 225);
    EXPECT_EQ(knight->stats.magicRes, -0.5f);
    knight->RemoveStatusEffect(buff);
    EXPECT_EQ(knight->stats.attack, 150);
}

TEST_F(Combat, InAShowEnemiesFallByTheClockAndAlliesNever) {
    const auto knight = Ally();
    const auto rat = Enemy();
    // The processor is built with 2 and 3, and the blows come at 0, 1.9 and 3.1. Those before 2
    // take nothing, however large; the one after 3 kills. The check at the top of a round speaks
    // of the blows before it.
    knight->loopHealthProcessor = rat->loopHealthProcessor = std::make_shared<EnemyTimedDeathHealthProcessor>(2, 3);
    for (double wait : {0.0, 1.9, 1.2}) {
        EXPECT_EQ(rat->hp, 300);
        clock.Advance(wait);
        Hit(knight, rat, 1e6f);
        Hit(rat, knight, 1e6f);
    }
    EXPECT_TRUE(rat->isDead);
    EXPECT_EQ(knight->hp, 1000);
}

TEST_F(Combat, StatsGrowWithLevelRankAndGear) {
    // Substat 1 has a row for level 2, worth 7 attack. Substat 2 has none for level 99 and adds
    // nothing instead of failing.
    content.Replace("gearRarity", "sku,statMultiplier,substats\n plain,0.5,false\n fine,0.5,true")
        .Add("gear", {{"id", "91"}, {"sku", "stick"}, {"rarity", "plain"}, {"statsValues", "attack:10;hp:4"}})
        .Add("gear", {{"id", "92"}, {"sku", "sword"}, {"rarity", "fine"}, {"statsValues", "attack:10"}})
        .Replace("gearSubstatsPerType", "id,sku,statSku\n 1,sharp,attack\n 2,sturdy,def")
        .Replace("gearSubstatsValue", "sku,gearSubstatPerTypeSku,level,value\n a,sharp,2,7\n b,sturdy,1,9");
    const int knight = Catalog().HeroTable()->GetIdFromSku("knight");
    const StatsData base = ContentStatsCalculator(Catalog()).GetHeroContentStats(knight);
    const StatsData grown = BaseStatsCalculator(Catalog()).ModifyStats(base, knight, 25, 3);
    EXPECT_EQ(grown.hp, 2000 * 2 * 0.25f + 2000 + 2000 * 6.25f);
    EXPECT_EQ(grown.attack, 200 * 2 * 0.5f + 200 + 200 * 6.25f);
    EXPECT_EQ(grown.critDmg, base.critDmg);

    const GearStatsCalculator gear(Catalog());
    const OrderedMap<int, int> substats{{1, 2}, {2, 99}};
    // The gear's own values come out threefold, 1 + 0.5 x 4: attack 10 gives 30 and hp 4 gives 12.
    // The plain rarity ignores the substats, while the fine one adds 7 to make 37.
    EXPECT_EQ(gear.GetGearStats({"a", 91, "stick", 0, 4, substats}), (StatsData{.hp = 12, .attack = 30}));
    EXPECT_EQ(gear.GetGearStats({"b", 92, "sword", 0, 4, substats}), (StatsData{.attack = 37}));
}

}  // namespace
}  // namespace kinfolds::battle
