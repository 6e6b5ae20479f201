/*
 * Tests the small value types and containers of the kernel: stats, ranges, heroes with their gear,
 * a dictionary that keeps order, and a scheduler that sorts jobs by declared precedence. The gear
 * tests compare shared pointers, so they tell which object was kept and not just which id. The job
 * tests run small jobs that each append a letter to a shared trace, and the resulting text is the
 * order of execution.
 */
#include <gmock/gmock.h>

#include "foundation/kernel/indexed_dictionary.h"
#include "foundation/kernel/item_instances.h"
#include "foundation/kernel/job_system.h"
#include "foundation/kernel/standalone_log.h"
#include "foundation/kernel/stats_data.h"
#include "foundation/kernel/value_types.h"
#include "support/base/log_capture.h"

namespace kinfolds::foundation {
namespace {

using testing::ElementsAre;

TEST(StatsData, PowerRoundsHalvesToEvenAndSaturates) {
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. A value too large for int
    // stops at INT_MAX, and NaN counts as 0.
    const std::pair<float, int> cases[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {1e20f, INT_MAX}, {NAN, 0}};
    for (auto [hp, power] : cases) {
        EXPECT_EQ(StatsData{.hp = hp}.GetPower(1, 1, 1, 1, 1, 1), power) << hp;
    }
    // The 99s sit in stats that power ignores. Each weight owns one decimal digit, so 653421 shows
    // which stat it met: the third weight applies to the 4 and the fourth to the 3, against the
    // order of the fields.
    const StatsData stats{1, 2, 99, 3, 99, 4, 99, 99, 5, 6, 99, 99};
    EXPECT_EQ(stats.GetPower(1, 10, 100, 1000, 10'000, 100'000), 653'421);
    // The last argument is an exponent: the counted stats add up to 21, which is then squared.
    EXPECT_EQ(stats.GetPower(1, 1, 1, 1, 1, 1, 2), 21 * 21);
    EXPECT_EQ(stats + stats - stats, stats);
}

TEST(StatsData, AnUnusableAttackSpeedBecomesOne) {
    for (float speed : {0.0f, -1.0f, NAN}) {
        StatsData stats{.attackSpeed = speed};
        EXPECT_EQ(stats.GetAttackCooldown(), 1);
        // Asking for the cooldown also repairs the stored speed, so the call changes the object.
        EXPECT_EQ(stats.attackSpeed, 1);
    }
    EXPECT_EQ(StatsData{.attackSpeed = 2}.GetAttackCooldown(), 0.5f);
}

TEST(Range, ArithmeticNeverReordersTheEnds) {
    EXPECT_EQ(Range(2, 6) / 4, Range(0.5f, 1.5f));
    // The ends are multiplied in place, so the first may become the larger one.
    EXPECT_EQ((Range(2, 6) * -1).ToString(), "[-2 - -6]");
    // The range is 1 to 5 here, and 1 + 1.5 * 4 = 7 shows that Lerp runs on past the end.
    EXPECT_EQ((Range(2, 6) - 1).Lerp(1.5f), 7);
    EXPECT_TRUE(Range().Contains(1));
    EXPECT_FALSE(Range().Contains(1.0001f));
}

std::shared_ptr<GearInstance> Gear(const std::string& id, const std::string& type) {
    auto gear = std::make_shared<GearInstance>(id, 1, "gear", 0, 1);
    gear->gearTypeSku = type;
    return gear;
}

TEST(HeroInstance, WearsOnePieceOfEachTypeAndKnowsPiecesByTheirId) {
    HeroInstance hero("h", 1, "hero", 1, 1);
    const auto boots = Gear("boots", "feet");
    const auto hat = Gear("hat", "head");
    // The second hat has a known id and is ignored. The boots then push out the clogs, which share
    // their type, and join at the end of the list.
    hero.EquipGear(GearList{Gear("clogs", "feet"), hat, Gear("hat", "head")});
    hero.EquipGear(boots);
    hero.EquipGear(Gear("boots", "feet"));
    EXPECT_THAT(hero.equippedGear(), ElementsAre(hat, boots));
    EXPECT_EQ(hero.gearByType.at("feet"), boots);

    // The id alone picks the piece, so another object with a different type still removes the hat.
    EXPECT_TRUE(hero.UnequipGear(Gear("hat", "")));
    EXPECT_FALSE(hero.UnequipGear(hat));
    EXPECT_FALSE(hero.gearByType.contains("head"));
}

TEST(HeroInstance, ACopyIsBareUntilItSharesTheGearList) {
    HeroInstance hero("h", 1, "hero", 1, 1);
    hero.EquipGear(Gear("hat", "head"));
    HeroInstance fighter(hero);
    // Equality leaves gear out of account, since the copy wears none.
    EXPECT_TRUE(fighter == hero);
    EXPECT_TRUE(fighter.equippedGear().empty());

    // From here both heroes use one list, so the boots put on the original show up on the fighter.
    // Its index by type is not filled.
    fighter.OverrideEquipGear(hero.sharedEquippedGear());
    hero.EquipGear(Gear("boots", "feet"));
    EXPECT_EQ(fighter.equippedGear().size(), 2u);
    EXPECT_TRUE(fighter.gearByType.empty());
}

TEST(GearInstance, RepairsItsIdAndLevelAndSaysSoUnlessTheLogIsOff) {
    test::LogCapture log;
    EXPECT_EQ(GearInstance(std::nullopt, 1, "gear", 0, 0).level, 1);
    StandaloneLog::ChangeLogLevel(3);
    EXPECT_EQ(GearInstance("id", 1, "gear", 0, 0).level, 1);
    // The level is set on the class and would outlast this test, so it is put back. The silenced
    // repair above still took place.
    StandaloneLog::ChangeLogLevel(0);
    EXPECT_THAT(log.Errors(),
                ElementsAre("**ERROR**Trying to create gear with instance id null. Forcing to string.Empty",
                            "**ERROR**Trying to create gear with level 0. Forcing to level 1"));
}

TEST(IndexedDictionary, AReplacedValueMovesToTheEndWhileItsKeyStays) {
    IndexedDictionary<char, int> map;
    // This reference is read again after the removal, so Keys must hand out the live list.
    const auto& keys = map.Keys();
    for (auto [key, value] : {std::pair{'a', 1}, {'b', 2}, {'c', 3}, {'a', 4}}) {
        map.Add(key, value);
    }
    EXPECT_THAT(keys, ElementsAre('a', 'b', 'c'));
    // Replacing 'a' moved its value but not its key, so positions in Keys and Values no longer
    // correspond.
    EXPECT_THAT(map.Values(), ElementsAre(2, 3, 4));
    EXPECT_EQ(map['a'], 4);
    EXPECT_EQ(map['z'], 0);

    EXPECT_THROW(map.Remove('z'), KeyNotFoundException);
    // The argument refers into the list that is about to shrink, so Remove must not depend on it
    // after erasing.
    map.Remove(keys[0]);
    EXPECT_THAT(keys, ElementsAre('b', 'c'));
    EXPECT_THAT(map.Values(), ElementsAre(2, 3));
    EXPECT_THROW((IndexedDictionary<int*, bool>().Add(nullptr, true)), ArgumentException);
}

struct Trace {
    std::string order;
};

template <char Name, class... Followers>
struct NamedJob : Job<Trace> {
    NamedJob() { (UpdateBefore<Followers>(), ...); }
    void Update(Trace& trace) override { trace.order += Name; }
};

template <class... Jobs>
std::string RunOrder() {
    JobSystem<Trace> system;
    (system.AddElement(std::make_unique<Jobs>()), ...);
    Trace trace;
    system.Update(trace);
    return trace.order;
}

TEST(JobSystem, JobsMoveAheadOfTheKindsTheyNameAndNoFurther) {
    using A = NamedJob<'A'>;
    using B = NamedJob<'B', A>;
    using C = NamedJob<'C'>;
    using D = NamedJob<'D', B>;
    struct DerivedFromA : A {};
    struct DerivedFromB : B {};
    EXPECT_EQ((RunOrder<A, B, C>()), "BAC");
    // B first moves ahead of A, giving C, B, A, D. D must then still end up ahead of B.
    EXPECT_EQ((RunOrder<C, A, D, B>()), "CDBA") << "the move of B must not leave D behind it";
    // Naming A does not cover types derived from it, whereas a type derived from B inherits its
    // declaration through the constructor.
    EXPECT_EQ((RunOrder<DerivedFromA, B>()), "AB");
    EXPECT_EQ((RunOrder<A, DerivedFromB>()), "BA");
}

struct Egg;
struct Hen : Job<Trace> {
    Hen();
    void Update(Trace&) override {}
};
struct Egg : NamedJob<'E', Hen> {};
// Defined only after Egg is complete, so that the two jobs can name each other.
Hen::Hen() {
    UpdateBefore<Egg>();
}

TEST(JobSystem, RefusesACycle) {
    EXPECT_THAT((RunOrder<Hen, Egg>),
                testing::ThrowsMessage<Exception>(testing::StrEq("Could not resolve system Trace")));
}

}  // namespace
}  // namespace kinfolds::foundation
