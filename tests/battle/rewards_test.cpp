#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.h"
#include "battle/rewards/rewards_parser.h"
#include "battle/training_ground.h"
#include "foundation/kernel/random_md5.h"

namespace kinfolds::battle {
namespace {

std::unique_ptr<RewardPack> Parse(std::string_view text) {
    return RewardsParser::ParseRewardPack(text, nullptr, false);
}

// A generator whose first roll of the die is the given one.
RandomMD5 Rolling(int roll) {
    std::int64_t seed = 0;
    while (RandomMD5(seed).NextInt(RewardPackItem::DiceRollScale) != roll) {
        ++seed;
    }
    return RandomMD5(seed);
}

TEST(RewardLanguage, ReadsWhatItPrints) {
    const std::pair<const char*, const char*> cases[] = {
        {"A[]", "A[]"},
        {"A[ gold : 5 /* note */ ; gems // rest ]\n]", "A[gold:5;gems]"},
        {"A[gold] ;gems $ /*", "A[gold]"},
        {"P[null:5(30);nullable;Silver;2x]:{2:3}", "P[nullable;Silver;2x]:{2:3}"},
        {"S[a(12.);b:0(12.345);c:1(100)]", "S[a(12);b:0(12.345);c]"},
        {"A[;set:row:5;;]", "A[set:row:5]"},
    };
    for (auto [text, printed] : cases) {
        EXPECT_EQ(Parse(text)->ToString(false), printed);
    }
    EXPECT_EQ(Parse("A[gold:2;P[gems(40);coins(60)]]")->ToString(), "A[gold:2;P[gems:1(40);coins:1(60)]:1]:1");
}

TEST(RewardLanguage, SaysWhatIsWrongWithAText) {
    std::string deep;
    for (int i = 0; i < 100'000; ++i) {
        deep += "A[";
    }
    const std::pair<std::string, const char*> cases[] = {
        {"gold:5", "The initial node has to be a RewardPack."},
        {"null", "The initial node has to be a RewardPack."},
        {"", "Unable to parse reward"},
        {"A[12]", "Unable to parse reward"},
        {"A[gold:{0:3}]", "The minimum amount cannot be 0 or less"},
        {"A[gold:{5:3}]", "cannot be greater thatn the maximum"},
        {"A[gold:4294967296]", "4294967296 in"},
        {"A[S]", "expected '[' after \"A[S\" but found ']'"},
        {"A[gold-bar]", "but found '-'"},
        {"A[gold:1.5]", "expected a whole number"},
        {"A[gold", "but found the end of the text"},
        {deep, "fewer nested packs"},
    };
    for (const auto& each : cases) {
        EXPECT_THAT([&] { Parse(each.first); }, FailsWith(each.second)) << each.first.substr(0, 30);
    }
}

TEST_F(TrainingGround, RewardReferencesExpandWholeAndMustEnd) {
    content.Replace("currencySet", R"(sku,currencySkus
                                      gear,sc;xp
                                      gear_rare,hc
                                      nested,P[currencySet:gear]
                                      endless,currencySet:endless;currencySet:endless)");
    const auto expand = [&](const char* text) {
        return RewardsParser::ParseRewardPack(text, &Catalog(), true)->ToString(false);
    };
    EXPECT_EQ(expand("A[currencySet:gear:2;currencySet:gear_rare]"), "A[sc;xp:2;hc]");
    EXPECT_EQ(expand("S[currencySet:nested:3(50);mainLoopEnemy:rat(50)]:4"), "S[P[sc;xp]:3(50);A[sc:3](50)]:4");
    EXPECT_THAT(log.Errors(), IsEmpty());

    EXPECT_EQ(expand("A[currencySet:none:5;sc]"), "A[sc]");
    EXPECT_TRUE(log.Has("The sku none cannot be found in the table currencySet"));
    EXPECT_THAT([&] { expand("A[currencySet:endless]"); }, FailsWith("keep expanding"));
    EXPECT_THAT([&] { expand("A[sc;gold]"); }, FailsWith<ArgumentException>("Invalid currency sku \"gold\""));
}

TEST(RewardPack, ChancesMeetTheDieExactlyAsOnTheServer) {
    const std::tuple<const char*, int, const char*> cases[] = {
        {"A[a(12.9)]", 1199, "a:1"},
        {"A[a(12.9)]", 1200, ""},
        {"A[a(0.9)]", 0, ""},
        {"P[a(50);b(50)]", 5000, "a:1"},
        {"P[a(50);b(50)]", 5001, "b:1"},
        {"P[a(0.5);b(99.5)]", 0, "a:1"},
        {"P[a(30);b(40)]", 7001, ""},
        {"S[a:2(1);b:3(99)]:4", 101, "b:12"},
        {"S[a]:0", 0, "a:0"},
    };
    for (auto [text, roll, expected] : cases) {
        RandomMD5 random = Rolling(roll);
        EXPECT_EQ(Parse(text)->Consolidate(random).ToString(), expected) << text << " on " << roll;
    }
}

TEST(RewardPack, TakesTheSameDrawsAsTheServer) {
    const std::pair<const char*, int> cases[] = {
        {"A[a;b:{3:3}]", 0},    {"P[]", 0},        {"A[a(100)]", 1},        {"A[a:{1:5}(0)]", 1},
        {"A[a:{1:5}(100)]", 2}, {"P[a]:3", 3},     {"S[a]:3", 1},           {"P[a;b]:0", 0},
        {"S[a]:{1:9}", 2},      {"A[a]:{1:3}", 1}, {"A[a:{1:2}]:{2:2}", 2},
    };
    for (auto [text, draws] : cases) {
        RandomMD5 random(0);
        RandomMD5 counter(0);
        Parse(text)->Consolidate(random);
        for (int i = 0; i < draws; ++i) {
            counter.NextInt(1);
        }
        EXPECT_EQ(random.GetSeed(), counter.GetSeed()) << text;
    }
    RandomMD5 random(0);
    EXPECT_EQ(Parse("A[a:{1:100}(100);b:{1:100}]")->Consolidate(random).ToString(), "a:98,b:59") << "roll, then range";
}

// Adds 50 kills of a pack both ways, from one seed, to a bag that already holds the most xp it can, and expects the
// same bag and the same draws.
template <class Expected, class Actual>
void ExpectSameKills(const char* text, Expected addExpected, Actual addActual) {
    RandomMD5 expectedDraws(7);
    RandomMD5 actualDraws(7);
    RewardPackResult expected;
    expected.Add("xp", UINT32_MAX);
    RewardPackResult actual = expected;
    for (int kill = 0; kill < 50; ++kill) {
        addExpected(expectedDraws, expected);
        addActual(actualDraws, actual);
    }
    EXPECT_EQ(actual, expected) << text;
    EXPECT_EQ(actualDraws.GetSeed(), expectedDraws.GetSeed()) << text;
}

// A kill's reward is added where it is drawn. The sums, the order of the skus, entries of 0 and the draws taken must be
// what adding the drawn result would give, whatever the reward already held.
TEST(RewardPack, AddsItsOutcomeInPlaceAsItsResultWouldAdd) {
    for (const char* text :
         {"A[sc:{8:24};xp:{4:9}]", "A[xp;A[sc:{1:2};hc(40)]:2;P[gem;sc]]:{1:2}", "A[S[d;xp]:0;b(50)]",
          "A[S[a;xp]:3;c(1)]", "A[]:3", "P[A[sc:{1:2};hc(40)](30);gem:0(20);S[sc;hc]:2(40)]:{2:3}",
          "P[gem;A[xp;gem:2]:2;P[]]:2"}) {
        const auto pack = Parse(text);
        ExpectSameKills(
            text, [&](RandomMD5& random, RewardPackResult& bag) { bag.Add(pack->Consolidate(random)); },
            [&](RandomMD5& random, RewardPackResult& bag) { pack->ConsolidateInto(random, bag); });
    }
}

// A pack read flat adds what it would add itself, with its currencies' chances, ranges and rounds, its other items and
// packs of other kinds included, and takes the same draws.
TEST(RewardPack, ReadFlatAddsWhatItWouldAddItself) {
    for (const char* text : {"A[sc:{1:3};xp:{1:2}]", "A[sc:{5:10};xp:5;hc(20);gem:{2:4}(60.5);P[sc;xp](1)]:{1:3}",
                             "A[xp;A[sc:{1:2};hc(40)]:2;S[gem;sc]:3;set:row:{1:2}(50)]:2", "P[sc(30);xp(70)]:2",
                             "A[sc:{1:4294967295}]", "A[]:3", "A[sc:{1:3};xp]:0"}) {
        const auto pack = Parse(text);
        FlatRewardPack flat(Parse(text));
        ExpectSameKills(
            text, [&](RandomMD5& random, RewardPackResult& bag) { pack->ConsolidateInto(random, bag); },
            [&](RandomMD5& random, RewardPackResult& bag) { flat.ConsolidateInto(random, bag); });
    }
}

// A pack read flat meets the die with its items' chances as whole rolls: the rolls next to each edge must fall as the
// pack's own comparison with the chance lets them fall.
TEST(RewardPack, ReadFlatMeetsTheDieAsThePackDoes) {
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"A[a(12.9)]", {1199, 1200}},
        {"A[a(0.9)]", {0, 1}},
        {"A[a(0)]", {0}},
        {"A[a(99.99)]", {9899, 9900, 9999}},
        {"A[a(100)]", {9999}},
        {"A[a(250)]", {0, 9999}},
        {"A[a:{2:4}(50.5);b(50)]", {4999, 5000}},
    };
    for (const auto& [text, rolls] : cases) {
        const auto pack = Parse(text);
        FlatRewardPack flat(Parse(text));
        for (const int roll : rolls) {
            RandomMD5 packDraws = Rolling(roll);
            RandomMD5 flatDraws = Rolling(roll);
            RewardPackResult expected;
            RewardPackResult actual;
            pack->ConsolidateInto(packDraws, expected);
            flat.ConsolidateInto(flatDraws, actual);
            EXPECT_EQ(actual, expected) << text << " on " << roll;
            EXPECT_EQ(flatDraws.GetSeed(), packDraws.GetSeed()) << text << " on " << roll;
        }
    }
}

TEST(RewardPack, FaultyChancesFailTheDrawButNotThePreview) {
    RandomMD5 random(0);
    EXPECT_THAT([&] { Parse("P[a(60);b(60)]")->Consolidate(random); }, FailsWith("greater than 100"));
    EXPECT_THAT([&] { Parse("S[a(50);b]")->Consolidate(random); }, FailsWith("cannot mix"));
    EXPECT_EQ(Parse("A[P[a(60);b:{2:5}]:2;a;A[c]:0;S[d]:0]:{1:3}")->ConsolidateAllPossibleRewards().ToString(),
              "a:9,b:30,d:0");
}

TEST(RewardPackResult, WrapsRoundsAndIgnoresUselessFactors) {
    RewardPackResult bag;
    bag.Add("a", 5);
    bag.Add("b", UINT32_MAX);
    bag.Add("b", 4);
    EXPECT_EQ(RewardPackResult(bag).Multiply(1.5f, false).ToString(), "a:8,b:4");
    EXPECT_EQ(RewardPackResult(bag).Multiply(1.5f, true).ToString(), "a:7,b:4");
    EXPECT_EQ(RewardPackResult(bag).Multiply(1e30f, false, {"b"}).ToString(), "a:5,b:4294967295");
    EXPECT_EQ(RewardPackResult(bag).Multiply(-1, false).Multiply(NAN, true).Multiply(0, false, {"a"}), bag);
}

// Rewards add by their sku's number, or by the place their entry had at the last add, while saved state and callers add
// by name. However a bag is filled, it holds each sku once, in the order it first came, with the same amounts as a bag
// filled by name alone. The places are kept across bags, clears and moves, where they no longer hold.
TEST(RewardPackResult, AddingByNumberOrByNameFillsTheSameBag) {
    enum class By { Name, Number, Slot, Bag, Clear, Move };
    struct Step {
        By by;
        std::string sku;
        std::uint32_t amount;
    };
    // A case in a line, a word a step: N, # or @ and a sku add it by name, by number or by place, B adds it by place in
    // a bag from elsewhere that then goes into this one, C clears the bag and M moves from it. The adds add 1, 2, 3 and
    // so on.
    const auto stepsOf = [](std::string_view words) {
        std::vector<Step> steps;
        std::uint32_t amount = 0;
        for (std::size_t at = 0; at < words.size(); at = std::min(words.find(' ', at), words.size()) + 1) {
            const std::string_view word = words.substr(at, words.find(' ', at) - at);
            static constexpr std::string_view ways = "N#@BCM";
            const auto by = static_cast<By>(ways.find(word.front()));
            const bool adds = by != By::Clear && by != By::Move;
            steps.push_back({by, std::string(word.substr(1)), adds ? ++amount : 0});
        }
        return steps;
    };
    std::vector<std::vector<Step>> cases = {
        stepsOf("Na #a #b Nb #a"),
        stepsOf("#b Na Ba Bc Nc #c #a"),
        stepsOf("#a Nb C Nb #a #b Na"),
        stepsOf("@a @b Bb @b C @b @a M Nc @b @c M @a #b @b"),
    };
    // More skus than the bag numbers in place, in every order of naming and numbering.
    static const char* const many[] = {"s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9", "s10", "s11"};
    auto& manySteps = cases.emplace_back();
    for (std::uint32_t round = 0; round < 3; ++round) {
        for (std::uint32_t index = 0; index < std::size(many); ++index) {
            static constexpr By ways[] = {By::Name, By::Number, By::Slot};
            manySteps.push_back({ways[(index + round) % 3], many[index], round + index});
        }
    }
    for (const auto& steps : cases) {
        RewardPackResult byName;
        RewardPackResult mixed;
        // A bag from elsewhere, whose entries know their numbers or not, as its last step had it.
        RewardPackResult other;
        // Each sku's place, as its last add by place left it in whichever bag it was added to.
        std::map<std::string, std::uint8_t> slots;
        std::string trace;
        for (const auto& [by, sku, amount] : steps) {
            trace += Format("{0}:{1}:{2} ", static_cast<int>(by), sku, amount);
            switch (by) {
                case By::Name: mixed.Add(sku, amount); break;
                case By::Number: mixed.Add(RewardPackResult::IdOfSku(sku), sku, amount); break;
                case By::Slot: mixed.Add(RewardPackResult::IdOfSku(sku), sku, amount, slots[sku]); break;
                case By::Bag:
                    other.Clear();
                    other.Add("z", 0);
                    other.Add(RewardPackResult::IdOfSku(sku), sku, amount, slots[sku]);
                    other.Add("z", 1);
                    mixed.Add(other);
                    byName.Add("z", 1);
                    break;
                case By::Clear:
                    mixed.Clear();
                    byName.Clear();
                    break;
                case By::Move: {
                    const RewardPackResult taken = std::move(mixed);
                    ASSERT_EQ(taken.ToString(), byName.ToString()) << trace;
                    byName.Clear();
                    break;
                }
            }
            const bool adds = by != By::Clear && by != By::Move;
            if (adds) byName.Add(sku, amount);
            // A bag moved from is empty, and may be filled again.
            ASSERT_EQ(mixed.ToString(), byName.ToString()) << trace;  // NOLINT(bugprone-use-after-move)
            if (adds) EXPECT_EQ(mixed.GetAmount(sku), byName.GetAmount(sku)) << trace;
        }
    }
}

}  // namespace
}  // namespace kinfolds::battle
