/*
 * Checks what typed content tables answer for present, missing, repeated and out-of-range keys.
 * The Lookups tests load a catalog through TestContent, swapping in small CSV tables whose row
 * order and gaps make the case. The Standalone tests build their tables straight from rows of
 * strings and query them through table classes or shared interfaces. Some lookups report a bad
 * table on the first call only, so the order of calls inside a test matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/definitions/standalone/standalone_catalog.h"
#include "content/standalone/hero.h"
#include "support/content/fake_content_updater.h"
#include "support/content/test_content.h"

namespace kinfolds::content {
namespace {

using test::TestContent;
using testing::ElementsAre;
using Trigger = ICampaignNarrativeDefinition::TriggerType;

// RowList is dereferenced like a pointer, so tests compare two lists as handles and use this
// helper to compare contents and order.
template <class Row>
std::vector<std::string> Skus(const RowList<Row>& rows) {
    std::vector<std::string> skus;
    for (const Row* row : *rows) {
        skus.push_back(row->Sku());
    }
    return skus;
}

TEST(Lookups, RanksClampAboveTheTopAndMissBelowIt) {
    const auto catalog = TestContent().Replace("rank", "id,sku,numericValue\n11,a,1\n13,c,3\n14,d,3").Load();
    const auto& ranks = *catalog->RankTable();
    // Two rows hold the value 3. An exact match gives the later one, id 14, while 7, above the
    // top, gives 13, the first row with the highest value. The gap at 2 is a miss, just like 0
    // below the range.
    for (const auto& [value, id] : std::map<int, int>{{0, -1}, {1, 11}, {2, -1}, {3, 14}, {7, 13}}) {
        EXPECT_EQ(ranks.GetIdByNumericValue(value), id) << value;
    }
    EXPECT_EQ(ranks.GetSkuByNumericValue(2), "");
}

TEST(Lookups, LoopRanksAreWalkedInTableOrder) {
    const auto catalog =
        TestContent()
            .Replace("slRankUps",
                     "sku,originalLoopSku,level,waveReachedRequirement\na,x,0,0\nb,x,2,20\nc,x,1,10\nd,x,3,5")
            .Replace("slWaveBasedRewardsPerRank", "sku,waveIntervalPerLoopSku,rankStart,rankEnd\nlow,m,1,5\nhigh,m,4,9")
            .Load();
    const auto& ranks = *catalog->SlRankUpsTable();
    EXPECT_EQ(ranks.GetMaxRank("x"), 3);
    // Row b (level 2) stands before row c (level 1) on purpose. Level 1 is expected to give 0 as
    // in row a, not the 10 of row c, and level 3 gives 20 as in row b, although row d itself says
    // 5. Tidying the CSV into level order would remove what is tested.
    EXPECT_EQ(ranks.GetRequiredWaveForLoopLevel("x", 1), 0);
    EXPECT_EQ(ranks.GetRequiredWaveForLoopLevel("x", 3), 20);
    EXPECT_EQ(ranks.GetMaxRank("y"), -1);
    EXPECT_EQ(ranks.GetRequiredWaveForLoopLevel("y", 3), 0);
    const auto& rewards = *catalog->SlWaveBasedRewardsPerRankTable();
    // The ranges overlap at ranks 4 and 5, where the earlier row wins. rankEnd is inclusive: 9
    // still matches and 10 finds nothing.
    EXPECT_EQ(rewards.GetDefinitionByWaveIntervalSkuAndRank("m", 4)->Sku(), "low");
    EXPECT_EQ(rewards.GetDefinitionByWaveIntervalSkuAndRank("m", 9)->Sku(), "high");
    EXPECT_EQ(rewards.GetDefinitionByWaveIntervalSkuAndRank("m", 10), nullptr);
}

TEST(Lookups, ShopLevelsAreSortedAndUnknownKeysThrow) {
    const auto catalog = TestContent()
                             .Replace("shopLevelProgression", "sku,shopSku,level\nA,s,2\nB,s,2\nC,s,1")
                             .Replace("playerProfile", "")
                             .Load();
    // Rows of equal level come out in reverse table order: A and B are both level 2 and B is
    // expected first. A stable ascending sort would give C, A, B.
    EXPECT_THAT(Skus(catalog->ShopLevelProgressionTable()->GetSortedProgressionByShopSku("s")),
                ElementsAre("C", "B", "A"));
    EXPECT_THROW(catalog->ShopLevelProgressionTable()->GetSortedProgressionByShopSku("t"), KeyNotFoundException);
    EXPECT_THROW(
        catalog->NormalShopItemsProbabilityTable()->GetNormalShopItemProbabilityBySkuAndLevel("offer_coins", 99),
        KeyNotFoundException);
    EXPECT_EQ(catalog->PlayerProfileTable()->initialProfile(), nullptr);
}

TEST(Lookups, DisabledNarrativesAreLeftOut) {
    const auto catalog =
        TestContent()
            .Replace("campaignNarrative", R"(sku,enabled,narrativeSku,narrativeTrigger,campaignLoopStageId
                                                              on,true,story,start,1
                                                              off,false,story,victory,1)")
            .Load();
    const auto& narratives = *catalog->CampaignNarrativeTable();
    EXPECT_EQ(narratives.GetNarrativeForStage(1, Trigger::Victory), nullptr);
    EXPECT_FALSE(narratives.StageHasNarrative(1, {Trigger::Victory}));
    // One matching trigger in the list is enough, so the enabled start row satisfies this call
    // although the victory row is disabled. Without a list, the trigger does not matter.
    EXPECT_TRUE(narratives.StageHasNarrative(1, {Trigger::Victory, Trigger::Start}));
    EXPECT_TRUE(narratives.StageHasNarrative(1));
    EXPECT_FALSE(narratives.StageHasNarrative(2));
    EXPECT_THAT(Skus(narratives.GetNarrativesForSequence("story")), ElementsAre("on"));
    EXPECT_TRUE(narratives.GetNarrativesForSequence("other")->empty());
}

TEST(Lookups, ARepeatedKeyFailsOnceAndLosesNoOtherRow) {
    const auto catalog =
        TestContent()
            .Replace("mainLoopRegion", "sku,regionIndex\nc,3\nrepeat,3\na,1")
            .Replace("gearSubstatsValue", "sku,gearSubstatPerTypeSku,level\nfirst,s,5\nrepeat,s,5\nlast,s,3")
            .Load();
    const auto& regions = *catalog->MainLoopRegionTable();
    // The first lookup reports the repeated index 3 even though it asks for 1. The same question
    // succeeds two lines later, so the throwing call must stay first. Afterwards the clashing key
    // answers with its first row, and row a, which follows the clash, is still found.
    EXPECT_THROW(regions.GetRegionDefinitionsByRegionIndex(1), DuplicateKeyException);
    EXPECT_EQ(regions.GetRegionDefinitionsByRegionIndex(3)->Sku(), "c");
    EXPECT_EQ(regions.GetRegionDefinitionsByRegionIndex(1)->Sku(), "a");
    // The sorted list keeps both rows with index 3, in table order, whereas the lookup by index
    // can answer with just one.
    EXPECT_THAT(Skus(regions.GetSortedRegionDefinitions()), ElementsAre("a", "c", "repeat"));

    const auto& values = *catalog->GearSubstatsValueTable();
    EXPECT_THROW(values.GetDefinitionByGearSubstatsPerTypeSkuAndLevel("s", 3), DuplicateKeyException);
    EXPECT_EQ(values.GetDefinitionByGearSubstatsPerTypeSkuAndLevel("s", 5)->Sku(), "first");
    EXPECT_EQ(values.GetDefinitionByGearSubstatsPerTypeSkuAndLevel("s", 3)->Sku(), "last");
    EXPECT_EQ(values.GetMaxLevelBySubstatType("s"), 5);
}

TEST(Lookups, APatchOfAKeyRebuildsTheIndexAndUnloadDropsIt) {
    const auto updater = std::make_shared<test::FakeContentUpdater>();
    const auto set = TestContent()
                         .Replace("mainLoopRegion", "id,sku,regionIndex\n1,a,1\n2,b,2")
                         .LoadSet(ELoadStrategy::OnDemand, updater);
    const auto& regions = *set->Catalog()->MainLoopRegionTable();
    const auto before = regions.GetSortedRegionDefinitions();
    // The name plays no part in the sorting, so the very same list is expected back.
    updater->Patch("mainLoopRegion", 1, "name", "x");
    EXPECT_EQ(regions.GetSortedRegionDefinitions(), before);
    // Row a already had region index 1. The new list therefore comes from patching the key column,
    // not from a changed value. The old list stays readable for whoever still holds it.
    updater->Patch("mainLoopRegion", 1, "regionIndex", "1");
    EXPECT_NE(regions.GetSortedRegionDefinitions(), before);
    EXPECT_THAT(Skus(before), ElementsAre("a", "b"));

    set->Service().UnloadTables(std::vector{GameTables::MainLoopRegionTableId});
    EXPECT_TRUE(regions.GetSortedRegionDefinitions()->empty());
}

standalone::TableRawData Rows(const std::vector<standalone::DefinitionRawData>& rows) {
    standalone::TableRawData table;
    for (const auto& row : rows) {
        // The size is read before the subscript inserts the new entry, so the keys run "0", "1"
        // and so on.
        table[ToText(table.size())] = std::make_shared<standalone::DefinitionRawData>(row);
    }
    return table;
}

TEST(Standalone, ReadsValuesByItsOwnLenientRules) {
    // Brackets or a trailing minus make a number negative, and a comma is dropped, so "1,5" reads
    // as 15. A fraction, a word or a value one above the int maximum gives 0 instead of an
    // exception.
    const std::map<std::string, int> cases = {{" 12 ", 12}, {"(12)", -12}, {"12-", -12},
                                              {"12.0", 12}, {"12.5", 0},   {"1e3", 1000},
                                              {"1,5", 15},  {"twelve", 0}, {"2147483648", 0}};
    for (const auto& [text, expected] : cases) {
        const auto rows = Rows({{{"hp", text}}});
        EXPECT_EQ(standalone::HeroTable(&rows).GetDefinition(0)->Hp(), expected) << text;
    }
    // Only the word true counts as enabled, with blanks around it allowed; "1" reads as false. The
    // first row has no sku and is left out of the sku list.
    const auto rows = Rows({{{"id", "1"}, {"enabled", "1"}}, {{"id", "2"}, {"sku", "b"}, {"enabled", " True "}}});
    standalone::HeroTable heroes(&rows);
    const auto* second = heroes.GetDefinitionBySku("b");
    EXPECT_FALSE(heroes.GetDefinition(1)->Enabled());
    EXPECT_THAT(heroes.GetDefinitionSkus(), ElementsAre("b"));
    heroes.Dispose();
    EXPECT_FALSE(heroes.HasDefinition(2));
    // The row was fetched before Dispose and is read after it, so Dispose must not destroy
    // definitions that callers still point to.
    EXPECT_TRUE(second->Enabled());

    // Neither row has an id, so both fall back to 0 and clash, although their skus differ.
    const auto clashing = Rows({{{"sku", "a"}}, {{"sku", "b"}}});
    EXPECT_THROW(standalone::HeroTable{&clashing}, DuplicateKeyException);
}

TEST(Standalone, ServesTheSameInterfaces) {
    const standalone::ContentRawData raw = {
        {"rank", Rows({{{"id", "1"}, {"sku", "top"}, {"numericValue", "2"}}})},
        {"campaignNarrative", {}},
        {"loopType", Rows({{{"id", "1"}, {"name", "TYPE"}, {"targetTable", "secondaryLoops"}}, {{"id", "2"}}})},
        {"secondaryLoops", Rows({{{"id", "5"}, {"sku", "run"}, {"name", "NAME"}, {"displayOrder", "first"}}})},
    };
    standalone::ConsumerContentCatalog catalog;
    EXPECT_EQ(catalog.GetTable<ISecondaryLoopsTable>(), nullptr);
    // The binding is a reference, so the pointer passed on refers to the rows inside raw and not
    // to a copy that ends with each pass.
    for (const auto& [name, rows] : raw) {
        catalog.RegisterTable(name, standalone::CreateTable(name, &rows));
    }
    EXPECT_EQ(catalog.GetTable<ISecondaryLoopsTable>(), nullptr) << "a miss is remembered";
    EXPECT_EQ(catalog.GetTable<IRankTable>()->GetSkuByNumericValue(9), "top");
    EXPECT_THROW(catalog.GetTable<IHeroTable>("rank"), InvalidCastException);
    EXPECT_THROW(catalog.GetTable<ICampaignNarrativeTable>()->StageHasNarrative(1), InvalidOperationException);

    LoopTable loops;
    // Loop type 1 names secondaryLoops as its target, which brings in row 5; type 2 names no table
    // and adds nothing. The loop takes its text id from the type, hence TYPE over NAME, and a
    // display order that is no number becomes -1.
    loops.InitWithDefinitions(standalone::LoopTableContentProvider(*catalog.GetTable<ILoopTypeTable>(), raw));
    EXPECT_THAT(loops.GetDefinitionIds(), ElementsAre(5));
    EXPECT_EQ(loops.GetDefinition(5)->TidName(), "TYPE");
    EXPECT_EQ(loops.GetDefinition(5)->DisplayOrder(), -1);
}

}  // namespace
}  // namespace kinfolds::content
