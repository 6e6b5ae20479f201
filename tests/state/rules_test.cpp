/*
 * Checks the pricing, levelling, idle and shop rules as calculations, without a player's state or
 * a network. Tests that need content load a catalog, often with whole tables or single cells
 * replaced by small numbers that can be worked out by hand, and build the rules object from it.
 * That catalog stays in a local or a shared instance while the rules are in use. Other tests run
 * over the shipped content to prove that a property holds there too. Random rolls use a fixed
 * seed, so a failure repeats.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dtos/rewardsDTOs.pb.h"
#include "dtos/shopsDTOs.pb.h"
#include "state/rules/idle_rules.h"
#include "state_test.h"

namespace kinfolds::state {
namespace {

using test::TestContent;

TEST(PriceTest, ReadsAndWritesItsText) {
    // Equal keys are summed (1 + 2 = 3) and a zero amount disappears. Blanks and a plus sign
    // around the number are accepted, but a blank before the key stays part of the key, so " a" is
    // not the same currency as "a".
    const std::pair<const char*, const char*> valid[] = {
        {"", ""}, {"a:1;b:2", "a:1;b:2"}, {"a:1;a:2", "a:3"}, {"a:0", ""}, {" a: +7 ", " a:7"}};
    for (const auto& [text, written] : valid) {
        EXPECT_EQ(PriceOf(text).ToString(), written);
    }
    // One bad entry rejects the whole text. A trailing semicolon counts as an entry, and the last
    // amount does not fit in 64 bits.
    for (const char* text : {"a", "a:1:2", "a:-1", "a:x", "sc:10;", "a:99999999999999999999"}) {
        EXPECT_FALSE(Price::PriceFromString(text)) << text;
    }
}

TEST(PriceTest, ArithmeticStopsAtZeroAndRoundsUp) {
    // For a, 5 - 5 leaves nothing; for b, 5 - 9 stops at zero; both entries vanish. The d that was
    // never there does not appear as a debt, so only c remains, with 5 - 1 = 4.
    EXPECT_EQ((PriceOf("a:5;b:5;c:5") - PriceOf("a:5;b:9;c:1;d:1")).ToString(), "c:4");
    // 10 * 0.15 is 1.5, which rounds up to 2.
    EXPECT_EQ(PriceOf("a:10") * 0.15f, PriceOf("a:2"));
    // A negative factor gives an empty price rather than negative amounts.
    EXPECT_TRUE((PriceOf("a:10") * -1).IsEmpty());
    EXPECT_EQ(PriceOf("a:1;b:2"), PriceOf("b:2;a:1"));
    EXPECT_NE(PriceOf("a:1"), PriceOf("a:1;b:2"));
    EXPECT_FALSE(PriceOf("a:1;b:2").Contains(PriceOf("b:3")));
}

TEST(CurrenciesCollectionTest, SurvivesTheWire) {
    CurrenciesCollection sent;
    // 2^63 is one more than a signed 64-bit integer can hold, so this amount breaks if any step of
    // the trip goes through a signed type.
    sent.AddFungible(7, uint64_t{1} << 63);
    sent.AddFungible(7, 5);
    sent.AddGear(8, "sword", {{12, 2}, {15, 1}});
    sent.AddGear(8, "plain", {});
    // An item with an empty id does not come out at the other end. The expected count is therefore
    // 2^63 + 5 fungibles + 2 gear pieces.
    sent.AddNonFungible(9, "");
    const auto received = CurrenciesCollection::CreateFromRewardsDTO(sent.ToRewardsDTO());
    EXPECT_EQ(received.Count(), (uint64_t{1} << 63) + 7);
    EXPECT_EQ(received.nonFungibles().at(8)[0].substats, (Substats{{12, 2}, {15, 1}}));
    // An empty substat list arrives as no list at all, so a reader has to test the optional before
    // using it.
    EXPECT_FALSE(received.nonFungibles().at(8)[1].substats);
    EXPECT_FALSE(received.nonFungibles().contains(9));
}

// Works through level prices around the special and wall levels. For sc, level 3 costs 100 * (1 +
// 0.5 * 2) = 200, and level 4, a special level, costs 250 * 3 = 750. For xp, level 5 costs 10 *
// 1.5 * 5 = 75, doubled to 150. Level 20 is special for both and also reaches the wall: 300 * 2 *
// 3 = 1800 xp. The wall factor stays on afterwards, so level 21 costs 315 * 3 = 945.
TEST(HeroRulesTest, PricesFollowSpecialLevelsAndWalls) {
    const auto catalog =
        TestContent()
            .Replace("xpVariables",
                     "sku,baseValue,xpMult,specialLevel,specialLevelValue,wallLevel,wallValue\nx,10,1.5,5,2,20,3")
            .Replace("scVariables", "sku,baseValue,scMult,specialLevel,specialLevelValue\ns,100,0.5,4,3")
            .Replace("specialXpVariables", "sku,baseValue,specialLevelUpMult,specialLevel\np,2,0.5,10")
            .Replace("maxLevelPerRank", "sku,initialMaxLvl,incrementMaxLvl\nm,20,10")
            .Load();
    const HeroRules rules(*catalog);
    const std::pair<int, const char*> prices[] = {{3, "sc:200;xp:45"},
                                                  {4, "sc:750;xp:60"},
                                                  {5, "sc:300;xp:150"},
                                                  {20, "sc:3150;xp:1800;specialXp:400"},
                                                  {21, "sc:1100;xp:945"}};
    for (const auto& [level, price] : prices) {
        EXPECT_EQ(rules.GetLevelUpPrice(level).ToString(), price);
    }
    // Milestones sit one below a multiple of ten, and standing on one moves on to the next: 8
    // gives 9, but 9 gives 19. The cap here is 20 + 2 * 10 = 40, so from 39 the answer is 40
    // instead of 49.
    for (const auto& [level, milestone] : {std::pair{1, 9}, {8, 9}, {9, 19}, {38, 39}, {39, 40}}) {
        EXPECT_EQ(rules.GetNextMilestoneLevel(level, 3, 10), milestone) << level;
    }
}

TEST(GearRulesTest, CurveAndReinforcePrice) {
    const auto catalog = TestContent()
                             .Set("gearRarity", "gear_rarity_rare", "gearXpDivider", "5")
                             .Set("gearRarity", "gear_rarity_rare", "baseXpGiven", "10")
                             .Set("gearRarity", "gear_rarity_rare", "baseXpNeeded", "2")
                             .Set("gearRarity", "gear_rarity_rare", "maxLevel", "10")
                             .Set("gearRarity", "gear_rarity_common", "baseXpGiven", "0")
                             .Load();
    const GearRules rules(*catalog);
    const int gearId = catalog->GearTable()->GetIdFromSku("gear_tank_hands_rare");
    const int rarityId = rules.GetRarityId(gearId);
    // Reaching levels 2, 3 and 4 costs 20, 30 and 40, then level 5 jumps to 100, which makes 190
    // in total.
    EXPECT_EQ(rules.GetAccumulatedXp(rarityId, 5), 20 + 30 + 40 + 100);
    int remaining = 0;
    // XP short of the next step is handed back through the last argument. With 55, the steps of 20
    // and 30 are paid, which gives level 3 with 5 left over; with 19, nothing is paid and all 19
    // remain.
    for (const auto& [xp, level, left] : {std::tuple{19, 1, 19}, {20, 2, 0}, {55, 3, 5}}) {
        EXPECT_EQ(rules.GetLevelAtXp(rarityId, xp, remaining), level);
        EXPECT_EQ(remaining, left);
    }
    // The level stops at the maxLevel of 10 however much XP is supplied.
    EXPECT_EQ(rules.GetLevelAtXp(rarityId, 1'000'000, remaining), 10);
    // The common rarity has a baseXpGiven of 0 here, and the level has to stay at 1 instead of
    // climbing on steps that cost nothing.
    EXPECT_EQ(rules.GetLevelAtXp(catalog->GearRarityTable()->GetIdFromSku("gear_rarity_common"), 5, remaining), 1);
    EXPECT_EQ(rules.RequiredCurrenciesToReinforce(gearId, 4, 100, 5).ToString(), "xp:15;sc:1500;gearSpecialXp:3");
    EXPECT_EQ(rules.RequiredCurrenciesToReinforce(gearId, 3, 99, 5).ToString(), "xp:8;sc:800");
}

TEST(GearRulesTest, SubstatsComeFromTheGearTypeAndStopAtTheirMaximum) {
    // 500 rolls are far more than the substats can absorb, so each one drawn is pushed to its
    // maximum and the surplus has to be discarded.
    const auto catalog = TestContent().Set("gearRarity", "gear_rarity_rare", "initialSubStats", "500").Load();
    foundation::RandomMD5 random(int64_t{1});
    const Substats substats =
        GearRules(*catalog).GenerateRandomSubstats(catalog->GearTable()->GetIdFromSku("gear_tank_chest_rare"), random);
    // Without this check an empty result would pass, because the loop below would have nothing to
    // compare.
    ASSERT_THAT(substats, testing::Not(IsEmpty()));
    for (const auto& [id, level] : substats) {
        const auto* row = catalog->GearSubstatsPerTypeTable()->GetDefinition(id);
        EXPECT_EQ(row->GearTypeSku(), "gear_type_chest");
        EXPECT_EQ(level, catalog->GearSubstatsValueTable()->GetMaxLevelBySubstatType(row->Sku()));
    }
}

TEST(PlayerLevelCurveTest, EachLevelBeginsExactlyAtItsThreshold) {
    const PlayerLevelCurve example{.baseValue = 100, .boostValue = 1, .multiplier = 10};
    EXPECT_EQ(example.GetLevelBaseXp(4), 390u);
    // Levels count from 1, so level 0 is a caller's error and throws.
    EXPECT_THROW(example.GetLevelBaseXp(0), ArgumentOutOfRangeException);
    // A multiplier or boost of 0 leaves each level costing the base value alone.
    const PlayerLevelCurve flat{.baseValue = 100, .boostValue = 1, .multiplier = 0};
    // With 100 XP per level the thresholds are 0, 100, 200 and 300, so 299 is still level 3.
    const PlayerLevelCurve unboosted{.baseValue = 100, .boostValue = 0, .multiplier = 10};
    EXPECT_EQ(flat.GetLevelBaseXp(4), 300u);
    EXPECT_EQ(unboosted.GetLevelForXp(0), 1);
    EXPECT_EQ(unboosted.GetLevelForXp(299), 3);
    for (const auto& curve : {example, flat, unboosted, PlayerLevelCurve::FromContent(*test::ShippedContent())}) {
        // Starts at 2 because level 1 begins at 0 XP and has no value just below it. The two
        // lookups are inverses of each other: the exact threshold gives the level, and one XP less
        // gives the level before. ASSERT ends the test at the first mismatch instead of reporting
        // hundreds.
        for (int level = 2; level <= 500; ++level) {
            ASSERT_EQ(curve.GetLevelForXp(curve.GetLevelBaseXp(level)), level);
            ASSERT_EQ(curve.GetLevelForXp(curve.GetLevelBaseXp(level) - 1), level - 1);
        }
    }
}

TEST(IdleRulesTest, GrowsByStageAndStopsAtTheMaximumTime) {
    const auto catalog = TestContent()
                             .Replace("frontlineAFKReward",
                                      "sku,enabled,currencySku,baseValuePerSec,boostPerCompletedLevel,"
                                      "boostPerCompletedChapter\na,1,sc,0.5,0.25,9\nb,0,hc,1,1,1")
                             .Replace("frontlineAFKRewardSetting", "sku,enabled,maxSecondsPerCollection\ns,1,100")
                             .Load();
    const IdleRules rules(*catalog);
    // Stage 1 has no boost yet. No elapsed time still yields an sc entry of 0, and 3 seconds at
    // 0.5 make 1.5, which rounds down to 1.
    EXPECT_EQ(rules.GetRewards(0, 1).ToString(), "sc:0");
    EXPECT_EQ(rules.GetRewards(3, 1).ToString(), "sc:1");
    // The 5000 seconds are cut to the maximum of 100. Stage 4 adds three boosts, 0.5 + 3 * 0.25 =
    // 1.25 per second, hence 125.
    EXPECT_EQ(rules.GetRewards(5000, 4).ToString(), "sc:125");
    // The hc row is disabled, so it contributes nothing although it has a rate.
    EXPECT_EQ(rules.GetRewardPerSec("hc", 1), 0);
}

TEST(ShopRulesTest, LevelsAndProgression) {
    const auto catalog =
        TestContent()
            .Replace("shopLevelProgression", "sku,shopSku,level,xpNeeded\nb,s,3,300\na,s,2,100\nc,s,4,600")
            .Load();
    const ShopRules rules(*catalog);
    // Progression is the share of the current level's span: at 299 XP it is (299 - 100) / (300 -
    // 100) = 0.995. At the last level there is no next threshold to divide by, and the result is
    // 0.
    for (const auto& [xp, level, progression] :
         {std::tuple{99, 1, 0.99f}, {100, 2, 0.0f}, {299, 2, 0.995f}, {600, 4, 0.0f}}) {
        EXPECT_EQ(rules.GetLevel("s", xp), level);
        EXPECT_FLOAT_EQ(rules.GetLevelProgression("s", xp), progression);
    }
    // A shop without progression rows stays at level 1.
    EXPECT_EQ(rules.GetLevel("other", 50), 1);
}

TEST(ShopRulesTest, EveryShippedShopFillsItsSlotsAtEveryLevel) {
    const auto& catalog = *test::ShippedContent();
    const ShopRules rules(catalog);
    foundation::RandomMD5 random(int64_t{1});
    for (const auto* row : catalog.ShopTable()->GetDefinitions()) {
        const auto shop = ShopConfiguration::FromDefinition(*row);
        for (int level = 1; level <= 8; ++level) {
            const auto offers = rules.RollOffers(shop, level, random);
            // A shop must fill its slots exactly, even at low levels where fewer items may be on
            // offer.
            ASSERT_THAT(offers, SizeIs(shop.slotsAmount)) << shop.shopSku;
            for (const auto& offer : offers) {
                EXPECT_GT(rules.BuildItem(shop.shopType, offer).amount, 0u);
            }
        }
        // At the maximum, a further refresh keeps the price where it is.
        EXPECT_EQ(ShopRules::GetNextRefreshPrice(shop, shop.refreshPriceMaximum), shop.refreshPriceMaximum);
    }
}

TEST(ShopRulesTest, AShopWithNoSpecialPriceForEverythingSellsItForHardCurrencyAlone) {
    const auto catalog =
        TestContent()
            .Replace("shop",
                     "id,sku,enabled,shopType,purchaseAllCurrency,purchaseAllSpecialPrice\n1,a,1,normal,both,\n"
                     "2,b,1,stall,specialThenHc,\n3,c,1,random,specialThenHc,heroShopTicket:1\n4,d,1,normal,special,")
            .Load();
    const kinfolds::test::LogCapture log;
    // Builds a new configuration on each call, so a bad field is logged again every time. That is
    // why the log is searched for the message instead of being compared whole.
    const auto shop = [&](const char* sku) {
        return ShopConfiguration::FromDefinition(*catalog->ShopTable()->GetDefinitionBySku(sku));
    };
    // Shop "a" asks for "both" and "b" for special first, but neither has a special price, so they
    // fall back to hard currency alone. The unknown type "stall" is logged and read as Normal.
    EXPECT_EQ(shop("a").purchaseAllCurrency, ShopPaymentType::OnlyHC);
    EXPECT_EQ(shop("b").purchaseAllCurrency, ShopPaymentType::OnlyHC);
    EXPECT_EQ(shop("b").shopType, ShopType::Normal);
    EXPECT_THAT(log.Errors(), testing::Contains(testing::HasSubstr("Field ShopType = stall not recognized")));
    EXPECT_EQ(shop("c").purchaseAllCurrency, ShopPaymentType::SpecialThenHC);
    EXPECT_EQ(shop("c").purchaseAllSpecialCurrency, PriceOf("heroShopTicket:1"));
    // Only the special price pays, and there is none: the build's check refuses it, and the server sells nothing.
    EXPECT_EQ(shop("d").purchaseAllCurrency, ShopPaymentType::OnlySpecialCurrency);
    EXPECT_FALSE(shop("d").purchaseAllSpecialCurrency);
}

}  // namespace
}  // namespace kinfolds::state
