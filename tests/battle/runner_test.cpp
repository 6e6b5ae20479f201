#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <functional>

#include "base/block_pool.h"
#include "base/exceptions.h"
#include "base/format.h"
#include "battle/loops/enemy_wave.h"
#include "battle/loops/loop_factory.h"
#include "battle/loops/loop_targeting_system.h"
#include "battle/main_loop/main_loop_enemies_generator.h"
#include "battle/main_loop/main_loop_region_controller.h"
#include "battle/main_loop/main_loop_rewards_provider.h"
#include "battle/passives/passive_factory.h"
#include "battle/training_ground.h"
#include "content/tables/hero.h"
#include "content/tables/tag.h"
#include "foundation/kernel/random_md5.h"

namespace kinfolds::battle {
namespace {

class Runner : public TrainingGround {
protected:
    // Runs the loop's first two steps, in which every hero finds a target, and gives the one that `hero` found.
    HeroPtr TargetAfterTheFirstSteps(const HeroBattleInstance& hero) {
        Loop().ExecuteNextActionAndUpdate();
        Loop().ExecuteNextActionAndUpdate();
        return Model().GetHero(hero.GetAttackTargetBattleId());
    }
};
using testing::Pair;

TEST_F(Runner, IdsAreTheSmallestFreeAndASlotHoldsOneHeroOfEachSide) {
    const auto knight = Ally();
    const auto first = Enemy();
    const auto second = Enemy();
    knight->SetAttackTargetBattleId(first->battleId);
    Model().AddHero(second, first->battleSlot);
    EXPECT_THAT(Model().allHeroes(), ElementsAre(knight, second));
    EXPECT_EQ(second->battleId, 3);
    EXPECT_EQ(knight->GetAttackTargetBattleId(), 0);
    EXPECT_EQ(Enemy()->battleId, 2);

    Model().AddHero(knight, knight->battleSlot);
    EXPECT_EQ(Loop().GetLoopModel()->GetPlayerHeroes().size(), 1u);
}

// A hero added again, on its slot or another, leaves first, once, and comes back last on both lists. The main loop
// keeps the player's own heroes by their new slot, and nobody else's.
TEST_F(Runner, AHeroAddedAgainLeavesOnceAndComesLast) {
    const auto knight = Ally();
    const auto squire = Ally();
    const auto rat = Enemy();
    const auto other = Enemy();
    const auto removals = std::make_shared<int>(0);
    Model().onHeroRemoved.AddUnowned([removals](HeroBattleInstance&) { ++*removals; });
    for (const auto& [hero, slot] : {std::pair(knight, 7), {squire, 2}, {rat, 7}, {other, 2}}) {
        *removals = 0;
        Model().AddHero(hero, slot);
        const HeroList& side = hero->IsAlly() ? Model().GetAlliedHeroes() : Model().GetEnemiesHeroes();
        EXPECT_EQ(*removals, 1) << slot;
        EXPECT_EQ(Model().allHeroes().back(), hero) << slot;
        EXPECT_EQ(side.back(), hero) << slot;
        EXPECT_EQ(std::ranges::count(Model().allHeroes(), hero), 1) << slot;
        EXPECT_EQ(hero->battleSlot, slot);
    }
    const auto& players = Loop().GetLoopModel()->GetPlayerHeroes();
    const auto slots = [&] {
        std::vector<std::pair<int, HeroPtr>> entries(players.begin(), players.end());
        return entries;
    };
    EXPECT_THAT(slots(), ElementsAre(Pair(7, knight), Pair(2, squire)));
    Model().RemoveHero(rat);
    Model().RemoveHero(other);
    EXPECT_THAT(slots(), ElementsAre(Pair(7, knight), Pair(2, squire)));
    Model().RemoveHero(knight);
    EXPECT_THAT(slots(), ElementsAre(Pair(2, squire)));
}

// A hero keeps looking at a target found standing only once something may have felled it: a hero coming or leaving,
// or hit points running out, even without a death.
TEST_F(Runner, AHeroLetsGoOfATargetThatRunsOutOfHitPointsOrLeaves) {
    const auto knight = Ally();
    const auto first = Enemy();
    const auto second = Enemy();
    const HeroPtr target = TargetAfterTheFirstSteps(*knight);
    ASSERT_TRUE(target);
    const HeroPtr other = target == first ? second : first;

    target->IncrementHP(-target->hp);
    Loop().ExecuteNextActionAndUpdate();
    EXPECT_EQ(knight->GetAttackTargetBattleId(), other->battleId);

    Loop().ExecuteNextActionAndUpdate();
    Model().RemoveHero(other);
    Loop().ExecuteNextActionAndUpdate();
    EXPECT_EQ(knight->GetAttackTargetBattleId(), HeroBattleInstance::InvalidHeroBattleId);
}

// An enemy after an ally that falls looks for another, and a hero that comes back looks at its target again, since the
// targets on a hero that left are cleared only among those that stayed.
TEST_F(Runner, AHeroLetsGoOfAFallenAllyAndOfATargetThatLeftWhileItWasAway) {
    const auto knight = Ally();
    const auto squire = Ally();
    const auto rat = Enemy();
    const auto other = Enemy();
    const HeroPtr fallen = TargetAfterTheFirstSteps(*rat);
    ASSERT_TRUE(fallen && fallen->IsAlly());
    const HeroPtr standing = fallen == knight ? squire : knight;
    fallen->DecrementHPToZero();
    Loop().ExecuteNextActionAndUpdate();
    EXPECT_EQ(rat->GetAttackTargetBattleId(), standing->battleId);

    const HeroPtr target = Model().GetHero(standing->GetAttackTargetBattleId());
    ASSERT_TRUE(target);
    const HeroPtr left = target == rat ? other : rat;
    const int slot = standing->battleSlot;
    Model().RemoveHero(standing);
    Model().RemoveHero(target);
    Model().AddHero(standing, slot);
    Loop().ExecuteNextActionAndUpdate();
    EXPECT_EQ(standing->GetAttackTargetBattleId(), left->battleId);
}

// A hero held by a taunt whose caster has run out of hit points chooses an attack target in every step, since the
// target it attacks is still the caster's.
TEST_F(Runner, AHeroTauntedByACasterWithoutHitPointsChoosesAnewInEveryStep) {
    const auto knight = Ally();
    const auto caster = Enemy();
    const auto first = Enemy();
    caster->SetImmunityFlag(ImmunityMode::Damage, true);
    knight->SetTauntedTargetBattleId(caster->battleId);
    caster->IncrementHP(-caster->hp);
    Loop().ExecuteNextActionAndUpdate();
    EXPECT_EQ(knight->GetAttackTargetBattleId(true), first->battleId);

    const auto second = Enemy();
    Loop().ExecuteNextActionAndUpdate();
    EXPECT_EQ(knight->GetAttackTargetBattleId(true), second->battleId);
    EXPECT_EQ(knight->GetAttackTargetBattleId(), caster->battleId);
}

// The fallen of a wave leave while it completes, and a hero that names one of them meanwhile, in whichever way a
// target is named, or that joins naming one, lets go of it as it leaves, as at any other time.
TEST_F(Runner, AHeroNamingAFallenEnemyAsItsWaveCompletesLetsGoOfItAsItLeaves) {
    struct Completing : MainLoopModel {
        std::function<void()> meanwhile;
        void WaveComplete(int completedWaveNumber) override {
            meanwhile();
            RemoveHeroesWithoutBattleSlot();
            MainLoopModel::WaveComplete(completedWaveNumber);
        }
    };
    const auto hero = [&](const char* sku, HeroType type) {
        const LoopHeroRawBattleData record{{.sku = sku, .rank = 1}, {.heroType = static_cast<int>(type)}};
        return Loop().ParseHeroBattleInstanceFromRawData(record, true);
    };
    enum class Way { Set, Taunt, Take, TakeFirst, Join };
    const std::pair<const char*, Way> ways[] = {
        {"set", Way::Set},
        {"taunted by it", Way::Taunt},
        {"taken as the runner takes one", Way::Take},
        {"taken first", Way::TakeFirst},
        {"joined naming it", Way::Join},
    };
    for (const auto& [name, way] : ways) {
        Completing model;
        const HeroPtr knight = hero("knight", HeroType::Player);
        const HeroPtr newcomer = hero("knight", HeroType::Player);
        const HeroPtr rat = hero("rat", HeroType::Enemy);
        model.AddHero(knight, 1);
        model.AddHero(rat, 1);
        newcomer->SetAttackTargetBattleId(rat->battleId);
        auto& standalone = *HeroBattleInstanceStandalone::From(knight.get());
        model.meanwhile = [&, way = way] {
            if (way == Way::Set) knight->SetAttackTargetBattleId(rat->battleId);
            if (way == Way::Taunt) knight->SetTauntedTargetBattleId(rat->battleId);
            if (way == Way::Take) standalone.TakeNewTarget(rat->battleId);
            if (way == Way::TakeFirst) standalone.TakeFirstTarget(rat->battleId, true);
            if (way == Way::Join) model.AddHero(newcomer, 2);
            knight->SetTargetStands(true);
        };
        rat->isDead = true;
        model.EnemyKilled(*rat);
        ASSERT_FALSE(Contains(model.allHeroes(), rat)) << name;
        const HeroPtr& namer = way == Way::Join ? newcomer : knight;
        EXPECT_EQ(namer->GetAttackTargetBattleId(true), HeroBattleInstance::InvalidHeroBattleId) << name;
        if (way != Way::Join) EXPECT_FALSE(knight->TargetStands()) << name;
    }
}

// The fallen leave in the order they stand in the loop, each still whole and already out of the loop as its leaving is
// heard of, also when only the loop holds them; one that is taken out while another leaves is heard of once, and one
// that is brought back meanwhile leaves all the same, with no id left naming it.
TEST_F(Runner, TheFallenLeaveInTheirOrderEachWholeAsItsLeavingIsHeardOf) {
    Ally();
    enum class Meanwhile { Nothing, TakenOut, BroughtBack };
    Meanwhile meanwhile = Meanwhile::Nothing;
    std::vector<int> fallen;
    const auto heard = std::make_shared<std::vector<std::pair<int, bool>>>();
    Model().onHeroRemoved.AddUnowned([&, heard](HeroBattleInstance& hero) {
        const bool inLoop =
            std::ranges::any_of(Model().allHeroes(), [&](const HeroPtr& in) { return in.get() == &hero; });
        heard->emplace_back(hero.battleId, inLoop);
        if (heard->size() != 1) return;
        if (meanwhile == Meanwhile::TakenOut) Model().RemoveHero(Model().GetHero(fallen[1]));
        if (meanwhile == Meanwhile::BroughtBack) Model().AddHero(Model().GetHero(fallen[1]), 5);
    });
    for (const Meanwhile way : {Meanwhile::Nothing, Meanwhile::TakenOut, Meanwhile::BroughtBack}) {
        meanwhile = way;
        const auto name = static_cast<int>(way);
        fallen.clear();
        HeroList enemies;
        for (int rat = 0; rat < 3; ++rat) {
            const auto enemy = Enemy();
            if (rat == 1) continue;
            enemy->battleSlot = HeroBattleInstance::NotSetBattleSlot;
            fallen.push_back(enemy->battleId);
            enemies.push_back(enemy);
        }
        heard->clear();
        Model().RemoveHeroesWithoutBattleSlot();
        if (way != Meanwhile::BroughtBack) {
            EXPECT_THAT(*heard, ElementsAre(Pair(fallen[0], false), Pair(fallen[1], false))) << name;
        }
        for (const int id : fallen)
            EXPECT_EQ(Model().GetHero(id), nullptr) << name;
        for (const HeroPtr& enemy : enemies) {
            EXPECT_FALSE(Contains(Model().allHeroes(), enemy)) << name;
            EXPECT_FALSE(Contains(Model().GetEnemiesHeroes(), enemy)) << name;
            EXPECT_EQ(Model().FindHero(enemy->battleId), nullptr) << name;
        }
    }
}

// The runner takes only heroes without frames, and one of another kind that joins a side stops the next step, however
// many steps went by without anyone joining or leaving.
// Each side on its own, joined after steps that found both sides as they were, and again once the other has left.
TEST_F(Runner, AStepRefusesAHeroOfAnotherKindThatJoinsEitherSide) {
    struct WithFrames final : HeroBattleInstance {
        using HeroBattleInstance::HeroBattleInstance;
        float GetCurrentAbilityCooldownAsPercentage() const override { return 0; }
    };
    Ally();
    const auto rat = Enemy();
    Loop().ExecuteNextActionAndUpdate();
    Loop().ExecuteNextActionAndUpdate();
    for (const HeroType type : {HeroType::Friend, HeroType::Enemy}) {
        const auto other = std::make_shared<WithFrames>(
            std::make_shared<HeroInstance>(*rat->model()), Catalog(), type, rat->stats, Loop().sharedLoopModel(),
            std::shared_ptr<IHealthProcessor>(rat->loopHealthProcessor), nullptr, 1.0f, nullptr);
        Model().AddHero(other, rat->battleSlot + 1);
        EXPECT_THROW(Loop().ExecuteNextActionAndUpdate(), InvalidOperationException) << static_cast<int>(type);
        Model().RemoveHero(other);
        EXPECT_NO_THROW(Loop().ExecuteNextActionAndUpdate()) << static_cast<int>(type);
    }
}

// A hero's kept next action outlives a change of target that leaves the hero with one, as at every wave's end and new
// choice, and then names the new target, except a revival, which names the hero itself. A hero that gains or loses
// its target by the change gains or loses its attack.
TEST_F(Runner, AKeptNextActionNamesTheTargetOfTheMoment) {
    const auto knight = Ally();
    const int first = Enemy()->battleId;
    const int second = Enemy()->battleId;
    const int none = HeroBattleInstance::InvalidHeroBattleId;
    auto& standalone = *HeroBattleInstanceStandalone::From(knight.get());
    // A target taken as the runner gives one brings the kept action up to date at once, unless more has changed, and
    // one taken as the retarget pass gives it to a hero without a taunt also says whether it stands.
    enum class Way { Set, Taunt, Take, TakeFirst };
    struct Case {
        const char* name;
        int from;
        std::vector<int> to;
        Way way = Way::Set;
        bool reviveDue = false;
        bool attackedFirst = false;
    };
    const Case cases[] = {
        {"one for another", first, {second}},
        {"through none", first, {none, second}},
        {"lost", first, {none}},
        {"gained", none, {second}},
        {"by a taunt", first, {second}, Way::Taunt},
        {"about to revive", first, {none, second}, Way::Set, true},
        {"taken for another", first, {second}, Way::Take},
        {"taken through none", first, {none, second}, Way::Take},
        {"taken when gained", none, {second}, Way::Take},
        {"taken about to revive", first, {none, second}, Way::Take, true},
        {"taken after an attack", first, {second}, Way::Take, false, true},
        {"first taken for another", first, {second}, Way::TakeFirst},
        {"first taken through none", first, {none, second}, Way::TakeFirst},
        {"first taken when gained", none, {second}, Way::TakeFirst},
        {"first taken about to revive", first, {none, second}, Way::TakeFirst, true},
        {"first taken after an attack", first, {second}, Way::TakeFirst, false, true},
    };
    for (const Case& each : cases) {
        knight->SetTauntedTargetBattleId(none);
        knight->SetNextReviveAt(each.reviveDue ? 0 : Never);
        knight->SetAttackTargetBattleId(each.from);
        standalone.GetKeptNextAction();
        if (each.attackedFirst) standalone.SetLastAttackTimeStamp(standalone.lastAttackTimeStamp() + 1);
        for (const int target : each.to) {
            if (each.way == Way::Taunt) knight->SetTauntedTargetBattleId(target);
            if (each.way == Way::Set) knight->SetAttackTargetBattleId(target);
            if (each.way == Way::Take) standalone.TakeNewTarget(target);
            if (each.way == Way::TakeFirst) standalone.TakeFirstTarget(target, target != none);
        }
        if (each.way == Way::TakeFirst) EXPECT_EQ(knight->TargetStands(), each.to.back() != none) << each.name;
        const HeroBattleAction kept = standalone.GetKeptNextAction();
        const HeroBattleAction fresh = standalone.GetHeroNextAction();
        EXPECT_EQ(std::bit_cast<std::uint64_t>(kept.timeStamp), std::bit_cast<std::uint64_t>(fresh.timeStamp))
            << each.name;
        EXPECT_EQ(kept.type, fresh.type) << each.name;
        EXPECT_EQ(kept.idTarget, each.reviveDue ? knight->battleId : each.to.back()) << each.name;
        EXPECT_EQ(fresh.idTarget, kept.idTarget) << each.name;
        EXPECT_EQ(kept.timeStamp == Never, each.to.back() == none && !each.reviveDue) << each.name;
    }
}

// A fallen enemy stands on its side until its wave completes, with nothing to do unless a revive is due, and does
// whatever a change after its fall makes due.
TEST_F(Runner, AFallenEnemyOfAWaveThatGoesOnKeepsTheNextActionWorkedOutAfresh) {
    const auto knight = Ally();
    const auto standing = Enemy();
    struct Case {
        const char* name;
        bool reviveDueBefore = false;
        std::function<void(HeroBattleInstanceStandalone&)> after = [](HeroBattleInstanceStandalone&) {};
    };
    const Case cases[] = {
        {"nothing due"},
        {"a revive due", true},
        {"a revive set after", false, [](auto& fallen) { fallen.SetNextReviveAt(fallen.lastAttackTimeStamp() + 3); }},
        {"a target set after", false, [&](auto& fallen) { fallen.SetAttackTargetBattleId(knight->battleId); }},
        {"revived after", false, [](auto& fallen) { fallen.Revive(1); }},
    };
    for (const Case& each : cases) {
        const auto enemy = Enemy();
        auto& fallen = *HeroBattleInstanceStandalone::From(enemy.get());
        fallen.SetAttackTargetBattleId(knight->battleId);
        if (each.reviveDueBefore) fallen.SetNextReviveAt(fallen.lastAttackTimeStamp() + 2);
        fallen.GetKeptNextAction();
        enemy->DecrementHPToZero();
        ASSERT_FALSE(Model().AreAllEnemiesDead()) << each.name;
        each.after(fallen);
        const HeroBattleAction kept = fallen.GetKeptNextAction();
        const HeroBattleAction fresh = fallen.GetHeroNextAction();
        EXPECT_EQ(std::bit_cast<std::uint64_t>(kept.timeStamp), std::bit_cast<std::uint64_t>(fresh.timeStamp))
            << each.name;
        EXPECT_EQ(kept.type, fresh.type) << each.name;
        EXPECT_EQ(kept.idTarget, fresh.idTarget) << each.name;
    }
}

// Of the stats, a hero's next action depends on its attack speed alone, whether a modifier of it comes or goes at once
// or while the stats are held, as a recalculation of passives holds them.
TEST_F(Runner, AKeptNextActionFollowsTheAttackSpeed) {
    const auto knight = Ally();
    knight->SetAttackTargetBattleId(Enemy()->battleId);
    const auto& standalone = *HeroBattleInstanceStandalone::From(knight.get());
    const StatModifier faster{true, "attackSpeed", 1};
    const StatModifier stronger{true, "attack", 1};
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"faster", [&] { knight->AddStatModifier(faster, StatModifier::Source::Passive); }},
        {"stronger", [&] { knight->AddStatModifier(stronger, StatModifier::Source::Passive); }},
        {"slower while held",
         [&] {
             knight->HoldStats();
             knight->RemoveStatModifier(faster, StatModifier::Source::Passive);
             knight->RemoveStatModifier(stronger, StatModifier::Source::Passive);
             knight->ReleaseStats();
         }},
        {"faster for a while", [&] { Put<IncreaseStatStatusEffect>(knight, knight, 9, "attackSpeed", 1.0f); }},
    };
    std::vector<double> times{standalone.GetKeptNextAction().timeStamp};
    for (const auto& [name, change] : changes) {
        change();
        const HeroBattleAction kept = standalone.GetKeptNextAction();
        EXPECT_EQ(std::bit_cast<std::uint64_t>(kept.timeStamp),
                  std::bit_cast<std::uint64_t>(standalone.GetHeroNextAction().timeStamp))
            << name;
        times.push_back(kept.timeStamp);
    }
    EXPECT_LT(times[1], times[0]);
    EXPECT_EQ(times[2], times[1]);
    EXPECT_EQ(times[3], times[0]);
    EXPECT_LT(times[4], times[0]);
}

// A hero reads its tags from its row's list as the tables split lists. A tag looked up in the tag table, as passives
// look theirs up, is held just as its sku is, whether the table lists it or not.
TEST_F(Runner, AHeroHasTheTagsOfItsRowsList) {
    content.Add("tag", {{"sku", "fire"}}).Add("tag", {{"sku", "water"}}).Add("tag", {{"sku", "j"}});
    const std::vector<std::pair<std::string, std::vector<std::pair<std::string, bool>>>> cases{
        {"", {{"", false}, {"a", false}}},
        {"fire", {{"fire", true}, {"fir", false}, {"fire2", false}, {"", false}}},
        {"fire;water", {{"fire", true}, {"water", true}, {"fire;water", false}, {"ater", false}}},
        {"fire;;water", {{"", true}, {"water", true}}},
        {"fire;", {{"", true}, {"fire", true}}},
        {"a;b;c;d;e;f;g;h;fire;j", {{"h", true}, {"fire", true}, {"j", true}, {"i", false}}},
    };
    for (int i = 0; i < Count(cases); ++i) {
        content.Add("hero", {{"sku", Format("tagged_{0}", i)}, {"tagsSku", cases[i].first}, {"roleSku", "trainee"}});
    }
    const auto* tags = Catalog().GetTable<content::ITagTable>();
    for (int i = 0; i < Count(cases); ++i) {
        const auto& [list, asked] = cases[i];
        const auto hero = Enemy(Format("tagged_{0}", i));
        for (const auto& [tag, held] : asked) {
            EXPECT_EQ(hero->HasTag(tag), held) << '"' << list << "\" holds \"" << tag << '"';
            EXPECT_EQ(hero->HasTag(TagKey::In(tags, tag)), held) << '"' << list << "\" holds \"" << tag << "\" by id";
        }
        EXPECT_EQ(hero->HasTag(std::vector<std::string>{"none", "fire"}), (list.find("fire") != std::string::npos))
            << list;
    }
}

// Heroes of a kind already built are built from what the loop keeps of it, and a record's sku still decides its kind.
TEST_F(Runner, AHeroIsOfTheKindOfItsSkuWhateverContentIdItsRecordNames) {
    content.Add("hero", {{"sku", "scout"}, {"tagsSku", "quick"}, {"roleSku", "trainee"}});
    Skill(5, {"enemy:normal damage amount=1"});
    const auto& heroes = *Catalog().GetTable<content::IHeroTable>();
    const int knightId = heroes.GetIdFromSku("knight");
    const int scoutId = heroes.GetIdFromSku("scout");
    Ally("knight");
    Enemy("scout");
    const std::vector<std::tuple<int, std::string, int>> cases{
        {knightId, "knight", knightId}, {knightId, "scout", scoutId}, {scoutId, "knight", knightId},
        {0, "scout", scoutId},          {scoutId, "nobody", -1},
    };
    for (const auto& [namedId, sku, kind] : cases) {
        const HeroPtr hero = Loop().ParseHeroBattleInstanceFromRawData(
            {{.contentId = namedId, .sku = sku, .rank = 1}, {.heroType = BattleStatusData::HeroTypeEnemy}}, false);
        EXPECT_EQ(hero->model()->contentId, kind) << namedId << ' ' << sku;
        EXPECT_EQ(hero->HasTag("quick"), kind == scoutId) << namedId << ' ' << sku;
        EXPECT_EQ(hero->ability != nullptr, kind == knightId) << namedId << ' ' << sku;
    }
}

// The enemies of a kind, level, rank and enemy row share their model, which nothing in a battle changes. The player's
// heroes, whose level, rank and gear may change in a battle, never share one, even when nothing tells them apart.
TEST_F(Runner, OnlyEnemiesOfOneKindLevelRankAndRowShareAModel) {
    const auto build = [&](int type, int level, int rank, int row) {
        return Loop().ParseHeroBattleInstanceFromRawData(
            {{.sku = "rat", .level = level, .rank = rank}, {.heroType = type}, row}, false);
    };
    constexpr int Player = BattleStatusData::HeroTypePlayer;
    constexpr int Enemy = BattleStatusData::HeroTypeEnemy;
    EXPECT_NE(build(Player, 3, 1, 0)->model(), build(Player, 3, 1, 0)->model());
    const auto values = [](const HeroPtr& hero) {
        return std::tuple(hero->model()->level, hero->model()->rank, hero->model()->enemyDefinitionContentId);
    };
    const HeroPtr first = build(Enemy, 3, 1, 71);
    for (auto [level, rank, row] : {std::tuple{4, 1, 71}, {3, 2, 71}, {3, 1, 72}}) {
        const HeroPtr same = build(Enemy, 3, 1, 71);
        const HeroPtr other = build(Enemy, level, rank, row);
        EXPECT_NE(other->model(), same->model());
        EXPECT_EQ(values(other), std::tuple(level, rank, row));
        EXPECT_EQ(values(same), std::tuple(3, 1, 71));
    }
    EXPECT_EQ(build(Enemy, 3, 1, 71)->model(), build(Enemy, 3, 1, 71)->model());
    EXPECT_EQ(values(first), std::tuple(3, 1, 71));
}

// The heroes of a kind share their parts, so one given a damage processor or an ability of its own has it alone, and a
// copy of a hero's part holds it on after every hero has let go of it.
TEST_F(Runner, AHeroGivenAPartOfItsOwnHasItAlone) {
    Skill(5, {"enemy:normal damage amount=1"});
    const auto first = Enemy();
    const auto second = Enemy();
    const IHealthProcessor* kinds = second->loopHealthProcessor.get();
    ASSERT_EQ(first->loopHealthProcessor.get(), kinds);
    auto own = std::make_shared<EnemyTimedDeathHealthProcessor>(2, 3);
    const std::weak_ptr<IHealthProcessor> watch = own;
    first->loopHealthProcessor = std::move(own);
    EXPECT_EQ(first->loopHealthProcessor.get(), watch.lock().get());
    EXPECT_EQ(second->loopHealthProcessor.get(), kinds);
    EXPECT_EQ(Enemy()->loopHealthProcessor.get(), kinds);
    second->loopHealthProcessor = first->loopHealthProcessor;
    auto copy = second->loopHealthProcessor;
    first->loopHealthProcessor = nullptr;
    second->loopHealthProcessor = nullptr;
    EXPECT_EQ(copy.get(), watch.lock().get());
    copy = nullptr;
    EXPECT_TRUE(watch.expired());

    const auto knight = Ally();
    const auto squire = Ally();
    ASSERT_TRUE(squire->ability);
    knight->ability = nullptr;
    EXPECT_FALSE(knight->ability);
    EXPECT_EQ(squire->ability.get(), Ally()->ability.get());
}

// A generator may change a record that it keeps, or put another in its place, so an enemy is built from what the record
// says when it is built.
TEST_F(Runner, AnEnemyOfAKeptRecordIsBuiltFromTheRecordAsItIsNow) {
    content.Add("hero", {{"sku", "scout"}, {"tagsSku", "quick"}, {"roleSku", "trainee"}});
    const int scoutId = Catalog().GetTable<content::IHeroTable>()->GetIdFromSku("scout");
    const int ratId = Catalog().GetTable<content::IHeroTable>()->GetIdFromSku("rat");
    LoopHeroRawBattleData record{
        {.contentId = ratId, .sku = "rat", .level = 3, .rank = 1}, {.heroType = BattleStatusData::HeroTypeEnemy}, 71};
    const auto values = [](const HeroPtr& hero) {
        const HeroInstance& model = *hero->model();
        return std::tuple(model.contentId, model.sku, model.level, model.rank, model.enemyDefinitionContentId,
                          model.instanceId, hero->heroType, hero->passive.get());
    };
    const HeroPtr first = Loop().HeroOfKeptRecord(record);
    EXPECT_EQ(values(first), values(Loop().ParseHeroBattleInstanceFromRawData(record, false)));
    EXPECT_EQ(Loop().HeroOfKeptRecord(record)->model(), first->model());
    const std::vector<std::pair<std::string, std::function<void(LoopHeroRawBattleData&)>>> changes{
        {"level", [](auto& each) { each.heroModel.level = 4; }},
        {"rank", [](auto& each) { each.heroModel.rank = 2; }},
        {"row", [](auto& each) { each.enemyDefinitionContentId = 72; }},
        {"sku", [](auto& each) { each.heroModel.sku = "scout"; }},
        {"content id", [&](auto& each) { each.heroModel.contentId = scoutId; }},
        {"type", [](auto& each) { each.battleStatus.heroType = BattleStatusData::HeroTypeAlly; }},
        {"owner", [](auto& each) { each.heroModel.instanceId = "mine"; }},
    };
    for (const auto& [what, change] : changes) {
        LoopHeroRawBattleData changed = record;
        change(changed);
        // In the same place, twice: the second finds what the first worked out.
        std::swap(record, changed);
        for (int time = 0; time < 2; ++time) {
            const HeroPtr hero = Loop().HeroOfKeptRecord(record);
            EXPECT_EQ(values(hero), values(Loop().ParseHeroBattleInstanceFromRawData(record, false))) << what;
            EXPECT_EQ(hero->HasTag("quick"), record.heroModel.sku == "scout") << what;
        }
        std::swap(record, changed);
        EXPECT_EQ(values(Loop().HeroOfKeptRecord(record)), values(first)) << what;
    }
}

// A saved loop names its own ids, which may lie beyond those the model hands out.
TEST_F(Runner, AHeroIsFoundByItsSavedIdUntilItLeaves) {
    const auto knight = Ally();
    for (const int id : {2, 63, 64, 1'000'000, -7}) {
        const auto rat = Enemy();
        Model().RemoveHero(rat);
        rat->battleId = id;
        Model().AddHero(rat, 1);
        EXPECT_EQ(rat->battleId, id);
        EXPECT_EQ(Model().FindHero(id), rat.get()) << id;
        EXPECT_EQ(Model().GetHero(knight->battleId), knight) << id;
        Model().RemoveHero(rat);
        EXPECT_EQ(Model().FindHero(id), nullptr) << id;
    }

    const auto renamed = Enemy();
    const int given = renamed->battleId;
    renamed->battleId = 70;
    Model().RemoveHero(renamed);
    EXPECT_EQ(Model().FindHero(given), nullptr) << "a hero leaves under the id it came with";
    EXPECT_EQ(Model().FindHero(0), nullptr);
    EXPECT_EQ(Enemy()->battleId, given) << "and that id is free again";
}

TEST_F(Runner, EveryoneGoesForTheLastOpponentThatCanBeAttacked) {
    const auto knight = Ally();
    const HeroList rats{Enemy(), Enemy(), Enemy(), Enemy()};
    rats[3]->SetImmunityFlag(ImmunityMode::Targeting, true);
    Put<InvisibleStatusEffect>(rats[2], rats[2], 9);
    const HeroBattleAction action = Loop().ExecuteNextActionAndUpdate();
    EXPECT_EQ(action.timeStamp, 1);
    EXPECT_EQ(action.idOwner, knight->battleId) << "an ally wins a tie";
    EXPECT_EQ(action.idTarget, rats[1]->battleId);
    EXPECT_EQ(Loop().targetingSystem()->GetAllHeroesTargetingMe(*knight), rats);
}

// Heroes of one side that need new targets in the same step share a choice only when they stand at one place.
TEST_F(Runner, HeroesThatStandApartEachChooseTheirNearestOpponent) {
    const HeroList knights{Ally(), Ally()};
    const HeroList rats{Enemy(), Enemy()};
    // Each knight with a rat right in front of it, and the other rat ten steps away.
    for (const int pair : {0, 1}) {
        HeroBattleInstanceStandalone::From(knights[pair].get())->worldPosition = {10.0f * pair, 0};
        HeroBattleInstanceStandalone::From(rats[pair].get())->worldPosition = {10.0f * pair, 1};
    }
    Loop().ExecuteNextActionAndUpdate();
    EXPECT_EQ(knights[0]->GetAttackTargetBattleId(), rats[0]->battleId);
    EXPECT_EQ(knights[1]->GetAttackTargetBattleId(), rats[1]->battleId);
}

// Those that lose their target together take the new choice of the first of them that chooses, in one run, only as
// the retarget would give it to each: a taunt, a target that still stands or another place ends the run, and the heroes
// after it are looked at one by one as ever.
TEST_F(Runner, OnlyHeroesThatWouldChooseAlikeShareANewTarget) {
    HeroList allies;
    for (int each = 0; each < 6; ++each)
        allies.push_back(Ally());
    const HeroList rats{Enemy(), Enemy(), Enemy()};
    for (const HeroPtr& rat : rats)
        rat->SetImmunityFlag(ImmunityMode::Damage, true);
    // The fourth knight stands apart with the first rat in front of it; everyone else stands at one place.
    HeroBattleInstanceStandalone::From(allies[3].get())->worldPosition = {10, 0};
    HeroBattleInstanceStandalone::From(rats[0].get())->worldPosition = {10, 1};
    Loop().ExecuteNextActionAndUpdate();
    allies[3]->SetAttackTargetBattleId(rats[2]->battleId);
    allies[5]->SetAttackTargetBattleId(rats[0]->battleId);
    Loop().ExecuteNextActionAndUpdate();
    for (const int each : {0, 1, 2, 3, 4})
        ASSERT_EQ(allies[each]->GetAttackTargetBattleId(), rats[2]->battleId);
    allies[1]->SetTauntedTargetBattleId(rats[0]->battleId);

    rats[2]->DecrementHPToZero();
    Loop().ExecuteNextActionAndUpdate();
    const int none = HeroBattleInstance::InvalidHeroBattleId;
    const int first = rats[0]->battleId;
    const int second = rats[1]->battleId;
    // Whom each attacks, taunt aside: the first chooses, the taunted keeps none, the third shares the first's choice,
    // the one apart chooses its nearest, the fifth chooses afresh after it, and the last keeps its target.
    const std::vector<int> expected{second, none, second, first, second, first};
    for (int each = 0; each < 6; ++each) {
        EXPECT_EQ(allies[each]->GetAttackTargetBattleId(true), expected[each]) << "knight " << each;
    }
    EXPECT_EQ(allies[1]->GetAttackTargetBattleId(), first);
}

// The rats' row of the main loop's enemies.
constexpr int RatEnemyId = 71;

// A targeting of another kind than the one for heroes without frames: it takes the first opponent with hit points left,
// where that one takes the last, and says that heroes at one place choose alike.
class FirstStandingTargeting final : public LoopTargetingSystem {
public:
    using LoopTargetingSystem::LoopTargetingSystem;

    HeroPtr GetNewTarget(HeroBattleInstance& /*hero*/, const HeroList& candidates) override {
        const auto found = std::ranges::find_if(candidates, [](const HeroPtr& each) { return each->hp > 0; });
        return found == candidates.end() ? nullptr : *found;
    }
    bool ChoosesByPlace() const override { return true; }
    HeroPtr GetClosestEnemy(HeroBattleInstance& /*hero*/) override { return nullptr; }
    bool IsTargetOutOfRange(HeroBattleInstance& /*hero*/) override { return false; }
};

class FactoryWithFirstStandingTargeting final : public LoopFactoryMainStandalone {
public:
    using LoopFactoryMainStandalone::LoopFactoryMainStandalone;

    std::shared_ptr<LoopControllerBase> CreateController() override {
        const auto model = std::make_shared<MainLoopModel>();
        m_targetingSystem = std::make_shared<FirstStandingTargeting>(model);
        return LoopControllerBase::Create<MainLoopControllerStandalone>(
            model, m_kinfoldsContentCatalog, std::make_shared<LoopHealthProcessor>(std::make_shared<RandomMD5>()),
            m_loopEnemiesGenerator, m_alliesGenerator, m_abilityFactory, m_passiveFactory, m_statusEffectFactory,
            m_targetingSystem, m_loopRewardsProvider, m_loopRegionController);
    }
};

// The runner chooses new targets in line with the targeting for heroes without frames, and takes them from any other
// targeting that it is given, for the first that needs one and for those that share its choice.
TEST_F(Runner, ALoopWithATargetingOfAnotherKindTakesItsChoices) {
    FactoryWithFirstStandingTargeting factory(Catalog(), 1, std::make_shared<RandomMD5>(1),
                                              std::make_shared<RandomMD5>(2),
                                              Catalog().SettingsMainLoopTable()->GetDefinitions()[0]);
    const auto loop = std::static_pointer_cast<MainLoopControllerStandalone>(factory.CreateController());
    const auto spawn = [&](HeroType type) {
        const LoopHeroRawBattleData record{{.sku = type == HeroType::Enemy ? "rat" : "knight", .rank = 1},
                                           {.heroType = static_cast<int>(type)},
                                           RatEnemyId};
        HeroPtr hero = loop->ParseHeroBattleInstanceFromRawData(record, true);
        loop->AddHeroToLoop(hero, Count(hero->IsAlly() ? loop->GetAlliedHeroes() : loop->GetEnemiesHeroes()) + 1);
        return hero;
    };
    const HeroList knights{spawn(HeroType::Player), spawn(HeroType::Player)};
    const HeroList rats{spawn(HeroType::Enemy), spawn(HeroType::Enemy), spawn(HeroType::Enemy)};
    for (const int fallen : {0, 1}) {
        loop->ExecuteNextActionAndUpdate();
        for (const HeroPtr& knight : knights) {
            EXPECT_EQ(knight->GetAttackTargetBattleId(), rats[fallen]->battleId) << fallen;
        }
        EXPECT_EQ(rats[2]->GetAttackTargetBattleId(), knights[0]->battleId);
        rats[fallen]->DecrementHPToZero();
    }
}

TEST_F(Runner, FightsWaveAfterWaveAtAnEvenPaceAndStaysInItsRegion) {
    MainLoopBlackboxRunner runner(1, 2);
    runner.RunBlackbox(Catalog(), LoopDataParser::LoopRawToJson(Saved(1)), 59.5f);
    const LoopRawState state = runner.GetLoopRawState();
    EXPECT_EQ(state.killCount, 20) << "three blows for each rat";
    EXPECT_EQ(state.waveCount, 5);
    EXPECT_THAT(*state.rewardsGainFromAFK, ElementsAre(RewardData{"sc", 60}));
    EXPECT_THAT(log.Errors(), IsEmpty());
}

TEST_F(Runner, AnAllySavedDeadComesBackAfterTheRegionsTimer) {
    LoopRawState state = Saved(2);
    state.alliesMembers[0].heroBattleDTO.battleStatus.hpPercentage = 0;
    state.alliesMembers.push_back({0, state.alliesMembers[1].heroBattleDTO});
    const auto loop = Resume(state);
    ASSERT_EQ(loop->GetAlliedHeroes().size(), 2u) << "the main loop has no slot 0";
    const auto knight = loop->GetAlliedHeroes()[0];
    RunUntil(*loop, 6.9);
    EXPECT_TRUE(knight->isDead);
    RunUntil(*loop, 7);
    EXPECT_EQ(knight->hp, 1000);
    EXPECT_EQ(knight->nextReviveAt(), Never);
}

TEST_F(Runner, AnAbilityWaitsForItsCooldownAndForSilenceToEnd) {
    Skill(4, {"ally:self increaseStat stat=def percentage=1 time=99"});
    LoopRawState state = Saved(1);
    state.alliesMembers[0].heroBattleDTO.battleStatus.abilityCooldownPercentage = 0.75f;
    const auto loop = Resume(state);
    const auto knight = loop->GetAlliedHeroes()[0];
    RunUntil(*loop, 4.9);
    EXPECT_EQ(knight->stats.def, 4);
    Put<SilenceStatusEffect>(knight, knight, 8);
    RunUntil(*loop, 7.9);
    EXPECT_EQ(knight->stats.def, 4);
    RunUntil(*loop, 8);
    EXPECT_EQ(knight->stats.def, 8);
}

TEST_F(Runner, ALoopThatCannotGoOnEndsTheReplay) {
    Skill(0, {"ally:self heal amount=1"});
    const std::pair<LoopRawState, const char*> cases[] = {
        {Saved(1), "[BB] Error. The clock has not moved on"},
        {Saved(0), "[BB] Error. Next action has timestamp of double.MaxValue"},
    };
    for (const auto& [state, message] : cases) {
        log.Clear();
        MainLoopBlackboxRunner().RunBlackbox(Catalog(), LoopDataParser::LoopRawToJson(state), 60);
        EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr(message)));
    }
}

TEST_F(Runner, ATickMayKillTheLastEnemyOfAWave) {
    const auto knight = Ally();
    Put<SleepStatusEffect>(knight, knight, 99);
    std::weak_ptr<HeroBattleInstance> rat = Enemy();
    Put<DamageOverTimeStatusEffect>(rat.lock(), knight, 1, 200.0f, 1.0f);
    RunUntil(Loop(), 0.5);
    EXPECT_EQ(Model().currentWaveCount, 2);
    EXPECT_TRUE(rat.expired());
}

// The shipped heroes in teams of five, which between them use every ability and passive of the game.
std::vector<std::string> ShippedTeams() {
    std::vector<LoopRawState> teams;
    for (const auto* hero : test::ShippedContent()->HeroTable()->GetDefinitions()) {
        if (!hero->Enabled()) continue;
        if (teams.empty() || teams.back().alliesMembers.size() == 5)
            teams.push_back({.waveCount = 45, .regionIndex = 3});
        auto& members = teams.back().alliesMembers;
        members.push_back(
            {Count(members) + 1, {.heroModel = {.instanceId = "id", .sku = hero->Sku(), .level = 30, .rank = 4}}});
    }
    std::vector<std::string> states;
    for (const LoopRawState& team : teams) {
        states.push_back(LoopDataParser::LoopRawToJson(team));
    }
    return states;
}

LoopRawState Replay(const std::string& state, float seconds) {
    const SteppedClock clock;
    MainLoopBlackboxRunner runner(1, 2);
    runner.RunBlackbox(*test::ShippedContent(), state, seconds);
    return runner.GetLoopRawState();
}

TEST(ShippedReplay, EveryHeroFightsWithoutErrorsAndRepeatsExactly) {
    const test::LogCapture log;
    for (const std::string& team : ShippedTeams()) {
        const LoopRawState hour = Replay(team, 3600);
        EXPECT_GT(hour.killCount, 100);
        EXPECT_EQ(Replay(team, 3600), hour);
        EXPECT_GT(Replay(LoopDataParser::LoopRawToJson(hour), 60).killCount, hour.killCount);
    }
    EXPECT_THAT(log.Errors(), IsEmpty());
}

// The runner keeps each hero's next action from step to step until something it depends on changes, so the kept
// action must be the one worked out afresh for every hero in every state, with abilities, status effects, passives,
// deaths and revivals, bit for bit.
TEST(ShippedReplay, AHerosKeptNextActionIsTheOneWorkedOutAfresh) {
    const SteppedClock clock;
    for (const std::string& team : ShippedTeams()) {
        const auto loop = MainLoopControllerStandalone::FromInput(team, *test::ShippedContent(), 1, 2);
        int disagreements = 0;
        for (int step = 0; step < 20'000; ++step) {
            for (const HeroPtr& hero : loop->GetLoopModel()->allHeroes()) {
                const auto& standalone = *HeroBattleInstanceStandalone::From(hero.get());
                const HeroBattleAction kept = standalone.GetKeptNextAction();
                const HeroBattleAction expected = standalone.GetHeroNextAction();
                if (std::bit_cast<std::uint64_t>(kept.timeStamp) != std::bit_cast<std::uint64_t>(expected.timeStamp) ||
                    kept.idOwner != expected.idOwner || kept.idTarget != expected.idTarget ||
                    kept.type != expected.type || kept.statusIndex != expected.statusIndex) {
                    ADD_FAILURE() << Format("{0} at step {1}: {2} against {3}", hero->model()->sku, step,
                                            kept.ToStringOnSeparateLines(), expected.ToStringOnSeparateLines());
                    if (++disagreements == 5) return;
                }
            }
            loop->ExecuteNextActionAndUpdate();
        }
    }
}

// Heroes take their memory from a pool that the loop shares with them, so one held past the end of its loop still
// gives its memory back safely (the sanitizer build watches that), and a pool keeps only blocks of the size it hands
// out. What it shares with the others of its kind stays with it, and tells that the loop has ended.
TEST(ShippedReplay, AHeroMayOutliveItsLoop) {
    const SteppedClock clock;
    auto loop = MainLoopControllerStandalone::FromInput(ShippedTeams().front(), *test::ShippedContent(), 1, 2);
    for (int step = 0; step < 1000; ++step) {
        loop->ExecuteNextActionAndUpdate();
    }
    HeroPtr kept = loop->GetEnemiesHeroes().front();
    const std::string sku = kept->model()->sku;
    loop.reset();
    EXPECT_EQ(kept->model()->sku, sku);
    EXPECT_NE(kept->passive, nullptr);
    EXPECT_FALSE(kept->HasLoop());
    EXPECT_THROW(kept->loop(), InvalidOperationException);
    kept.reset();
}

// A wave holds its enemies in the order placed, one on each battle position.
TEST_F(Runner, AWaveHoldsOneEnemyOnEachPositionInTheOrderPlaced) {
    const auto rat = Enemy();
    const auto other = Enemy();
    EnemyWave wave;
    wave.AddEnemyToPosition(2, rat);
    wave.AddEnemyToPosition(1, other);
    EXPECT_THROW(wave.AddEnemyToPosition(2, other), ArgumentException);
    EXPECT_THAT(wave.battleMap(), ElementsAre(Pair(2, rat), Pair(1, other)));

    // An enemy made in its place: not made for a position taken, and a making that fails leaves the wave as it was.
    int made = 0;
    const auto make = [&] {
        ++made;
        return other;
    };
    EXPECT_THROW(wave.MakeEnemyAtPosition(1, make), ArgumentException);
    EXPECT_THROW(wave.MakeEnemyAtPosition(3, [&]() -> HeroPtr { throw ArgumentException("no record"); }),
                 ArgumentException);
    wave.MakeEnemyAtPosition(4, make);
    EXPECT_EQ(made, 1);
    EXPECT_THAT(wave.battleMap(), ElementsAre(Pair(2, rat), Pair(1, other), Pair(4, other)));
}

TEST(BlockPool, KeepsTheBlocksOfItsSizeForReuse) {
    BlockPool pool;
    void* first = pool.Take(200, 8);
    void* second = pool.Take(200, 8);
    void* other = pool.Take(64, 8);
    for (void* block : {first, second}) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 64, 0u) << "a block of several cache lines starts on one";
    }
    pool.Give(first, 200, 8);
    pool.Give(other, 64, 8);
    EXPECT_EQ(pool.spare(), 1u) << "a block of another size goes back to the heap";
    EXPECT_EQ(pool.Take(200, 8), first);
    EXPECT_EQ(pool.spare(), 0u);
    void* third = pool.Take(200, 8);
    EXPECT_NE(third, second);
    for (void* block : {first, second, third}) {
        pool.Give(block, 200, 8);
    }
    EXPECT_EQ(pool.spare(), 3u);
}

// The copies of an allocator, the one in each control block among them, share its pool, which lives until the last
// goes.
TEST(BlockPool, IsSharedByTheCopiesOfItsAllocatorUntilTheLastGoes) {
    std::shared_ptr<int> kept;
    {
        const PoolAllocator<int> memory;
        kept = std::allocate_shared<int>(memory, 7);
        const int* freed = std::allocate_shared<int>(memory, 8).get();
        EXPECT_EQ(memory.pool().spare(), 1u);
        const PoolAllocator<int> copy = memory;
        EXPECT_EQ(std::allocate_shared<int>(copy, 9).get(), freed);
        // One assigned over lets go of its own pool and shares the other's from then on.
        PoolAllocator<int> assigned;
        assigned = copy;
        EXPECT_EQ(&assigned.pool(), &memory.pool());
        EXPECT_EQ(std::allocate_shared<int>(assigned, 10).get(), freed);
    }
    EXPECT_EQ(*kept, 7);
    kept.reset();
}

// The blocks that an allocator over the same pool takes hold it in place of the allocator's copies: the pool is shared
// with the allocator it comes from, and lives on after that for as long as one of its blocks does.
TEST(BlockPool, IsHeldByTheBlocksOfItsBlockHeldAllocator) {
    std::shared_ptr<int> kept;
    {
        const PoolAllocator<int> memory;
        kept = std::allocate_shared<int>(memory.BlockHeld(), 7);
        const int* freed = std::allocate_shared<int>(memory.BlockHeld(), 8).get();
        EXPECT_EQ(memory.pool().spare(), 1u);
        EXPECT_EQ(std::allocate_shared<int>(memory, 9).get(), freed);
        EXPECT_EQ(std::allocate_shared<int>(memory.BlockHeld(), 10).get(), freed);
    }
    EXPECT_EQ(*kept, 7);
    // A weak reference keeps the block, and so the pool, after the last share has gone.
    const std::weak_ptr<int> last = kept;
    kept.reset();
    EXPECT_TRUE(last.expired());
}

// Shared parts stay while any copy holds them, however the copies were made, moved or assigned over, and go with the
// last.
TEST(HeldParts, GoWithTheLastCopyThatHoldsThem) {
    using HeldParts = HeroBattleInstance::HeldParts;
    const auto parts = [](std::weak_ptr<HeroInstance>& model) {
        const auto made = std::make_shared<HeroInstance>("", 1, "rat", 1, 1);
        model = made;
        return HeroBattleInstance::MakeSharedParts(made, nullptr, nullptr, nullptr, nullptr);
    };
    std::weak_ptr<HeroInstance> first;
    std::weak_ptr<HeroInstance> second;
    HeldParts held = parts(first);
    EXPECT_NE(held->passive, nullptr);
    {
        const HeldParts copy = held;
        HeldParts moved = std::move(held);
        EXPECT_FALSE(held);
        EXPECT_EQ(moved.get(), copy.get());
        EXPECT_EQ(copy.holds(), 2u);
        moved = parts(second);
        EXPECT_EQ(copy.holds(), 1u);
        held = moved;
        EXPECT_EQ(held->model->sku, "rat");
        EXPECT_FALSE(first.expired());
    }
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(held.holds(), 1u);
    const HeldParts& same = held;
    held = same;
    EXPECT_FALSE(second.expired());
    held = HeldParts();
    EXPECT_TRUE(second.expired());
}

TEST(ShippedReplay, KillsAndRewardsAreInLineWithTheTimeAway) {
    const std::string team = ShippedTeams().front();
    const auto perMinute = [&](float minutes) {
        const LoopRawState state = Replay(team, minutes * 60);
        const auto coins = LoopControllerBase::GetPackResultFromRawData(state.rewardsGainFromAFK).GetAmount("sc");
        return std::pair(static_cast<float>(state.killCount) / minutes, static_cast<float>(coins) / minutes);
    };
    const auto [kills, coins] = perMinute(24 * 60);
    for (auto [minutes, tolerance] : {std::pair(60.0f, 0.1f), {1.0f, 0.5f}}) {
        EXPECT_NEAR(perMinute(minutes).first / kills, 1, tolerance) << minutes;
        EXPECT_NEAR(perMinute(minutes).second / coins, 1, tolerance) << minutes;
    }
}

// The figures were recorded once. They must come out the same in every build, whatever its optimisation.
TEST_F(Runner, AReplayWithFixedSeedsIsTheSameInEveryBuild) {
    content.Set("hero", "knight", "critChance", "0.3")
        .Set("hero", "knight", "attackSpeed", "1.3")
        .Set("mainLoopEnemy", "rat", "reward", "A[sc:{1:9};P[xp(30);hc(5)]]");
    Skill(3.7f, {"enemy:random damageOverTime percentage=1.7 stat=attack statSource=self time=2",
                 "ally:lessHp heal amount=333"});
    LoopRawState state = Saved(2);
    state.regionIndex = 2;
    state.waveCount = 8;
    content.Set("mainLoopEnemy", "rare", "spawnWave", "1").Set("mainLoopEnemy", "rare", "heroSku", "rat");
    for (auto& member : state.alliesMembers) {
        member.heroBattleDTO.heroModel.level = 17;
    }
    const auto loop = Resume(state);
    RunUntil(*loop, 3600);
    EXPECT_EQ(Format("{0} kills, {1}, {2} hp", loop->GetLoopModel()->GetKillCount(),
                     loop->GetLoopModel()->GetRewardsInLoop(), loop->GetAlliedHeroes()[1]->hp),
              "3386 kills, hc:2961,sc:2186,xp:133, 4112.303 hp");
}

}  // namespace
}  // namespace kinfolds::battle
