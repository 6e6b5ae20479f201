/*
 * Loads variants of the game's content and checks what the catalogue, its tables and its service
 * answer, above all on bad input. A test usually edits cells through TestContent, then takes a
 * catalogue from Load, or a whole set from LoadSet when it needs the service to unload, reload or
 * patch. Rows are held as plain pointers, and several checks turn on whether a field was read
 * before or after an unload or a patch, so the order of the statements is part of the test. Some
 * lookups fail with an exception, others with an empty answer and a logged error, which LogCapture
 * collects.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/dispatcher.h"
#include "base/format.h"
#include "base/resources.h"
#include "base/unusable_files.h"
#include "content/catalog/shared_content_utils.h"
#include "content/currency/table_content_providers.h"
#include "content/definitions/extended_definitions.h"
#include "content/definitions/standalone/extended_definitions.h"
#include "content/framework/metadata.h"
#include "content/localiser/localiser.h"
#include "content/raw/raw_data_provider.h"
#include "support/base/log_capture.h"
#include "support/content/fake_content_updater.h"
#include "support/content/test_content.h"

namespace kinfolds::content {
namespace {

using test::TestContent;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;
using testing::UnorderedElementsAre;

TEST(Catalog, FindsTablesByIdNameAndType) {
    test::LogCapture log;
    const auto catalog = TestContent().Load();
    // The metadata comes after the tables of the schema, however many a new one makes them.
    const int tables = Count(catalog->ExportedTableNames());
    // Only a lower bound is fixed here. The id of the last table equals the number of tables,
    // which is why the count serves below as the id of "Metadata" and, plus one, as an id that is
    // out of range.
    EXPECT_GE(tables, 109);
    EXPECT_EQ(catalog->TableNameToTableId("hero"), 31);
    EXPECT_EQ(catalog->TableIdToTableName(80), "settingsKinfolds");
    EXPECT_EQ(catalog->TableIdToTableName(tables), "Metadata");
    EXPECT_EQ(catalog->MetadataTable()->GetDefinition(1)->Revision(), 1);
    EXPECT_EQ(catalog->GetTable<IHeroTable>(), catalog->HeroTable());
    EXPECT_EQ(catalog->GetTable<IShopTable>("shop"), catalog->ShopTable());
    EXPECT_EQ(catalog->GetTable<CurrencyTable>(), catalog->CurrencyTable());
    // A lookup by this type gives null without a word in the log, which is still empty at the
    // check further down. The lookups that throw do not log either.
    EXPECT_EQ(catalog->GetTable<ILoopTable>(), nullptr);
    EXPECT_TRUE(catalog->RelicsTable()->GetDefinitionIds().empty());
    EXPECT_THROW(catalog->GetTable<IConsumerTable>(), ArgumentException);
    EXPECT_THROW(catalog->GetTable<IHeroTable>("shop"), InvalidCastException);
    EXPECT_THROW(catalog->GetTable<IHeroTable>("Metadata"), InvalidCastException);
    EXPECT_THAT(log.Errors(), testing::IsEmpty());

    // An unknown name gives null and an unknown id no name, and both are logged instead of thrown.
    // The two calls leave three errors, because the name that matches no table is followed by a
    // complaint about id -1.
    EXPECT_EQ(catalog->GetTable<IHeroTable>("villain"), nullptr);
    EXPECT_EQ(catalog->TableIdToTableName(tables + 1), std::nullopt);
    EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("\"villain\""), HasSubstr("Id \"-1\""),
                                          HasSubstr("and " + std::to_string(tables + 1))));
}

TEST(Catalog, ReadsAttributesByName) {
    const auto catalog = TestContent().Replace("currencySet", "sku,currencySkus\nboth,sc;hc").Load();
    // The cell comes back as it was written, with its list not split. An unknown attribute or sku
    // gives no value, while a table that cannot be read this way, here "hero", throws.
    EXPECT_EQ(SharedContentUtils::GetContent(*catalog, "currencySet", "both", "currencySkus"), "sc;hc");
    EXPECT_EQ(SharedContentUtils::GetContent(*catalog, "currencySet", "both", "Reward"), std::nullopt);
    EXPECT_EQ(SharedContentUtils::GetContent(*catalog, "currencySet", "neither", "sku"), std::nullopt);
    EXPECT_THROW(SharedContentUtils::GetContent(*catalog, "hero", "hero_volt", "hp"), InvalidCastException);
}

// A row fetched before Unload must stay readable afterwards. Its hp was read while the content was
// loaded and keeps its 7, while the fields first read after Unload answer with defaults: 0, an
// empty text and false.
TEST(ContentService, LoadsAgainAfterUnloadWhileOldRowsStaySafe) {
    const auto set = TestContent().Set("hero", "hero_volt", "hp", "7").LoadSet();
    const auto catalog = set->Catalog();
    const auto* oldTable = catalog->GetTable<IHeroTable>();
    const auto* volt = oldTable->GetDefinitionBySku("hero_volt");
    EXPECT_EQ(volt->Hp(), 7);

    set->Service().Unload();
    EXPECT_EQ(volt->Hp(), 7);
    EXPECT_EQ(volt->Attack(), 0);
    EXPECT_EQ(volt->RoleSku(), "");
    EXPECT_FALSE(volt->Enabled());

    set->Service().Load();
    // Loading makes new tables, so pointers from before do not lead to the new rows. The hp of 7
    // belonged to the first load and is gone from the second. The old row still works: its attack,
    // which answered 0 while nothing was loaded, now gives the real value.
    EXPECT_NE(catalog->GetTable<IHeroTable>(), oldTable);
    EXPECT_NE(catalog->GetTable<IHeroTable>()->GetDefinitionBySku("hero_volt")->Hp(), 7);
    EXPECT_GT(volt->Attack(), 0) << "the defaults must not have been cached";
}

TEST(ContentService, TwoSetsAreIndependent) {
    auto first = TestContent().Set("hero", "hero_volt", "hp", "1").LoadSet();
    const auto second = TestContent().Set("hero", "hero_volt", "hp", "2").Load();
    EXPECT_EQ(first->Catalog()->HeroTable()->GetDefinitionBySku("hero_volt")->Hp(), 1);
    // The first set is unloaded and destroyed before the second is read, so anything the two
    // shared would show in the last check.
    first->Service().Unload();
    first.reset();
    EXPECT_EQ(second->HeroTable()->GetDefinitionBySku("hero_volt")->Hp(), 2);
}

TEST(ContentService, LoadsOnlyTheNamedTables) {
    const auto catalog = ContentUtils::CreateContentServiceWithGameContentTables({"rank"})->Catalog();
    EXPECT_EQ(catalog->RankTable()->GetSkuByNumericValue(2), "rank_rare");
    // A table that was not asked for is still there, but empty, so callers need no null check for
    // it.
    EXPECT_TRUE(catalog->HeroTable()->GetDefinitionIds().empty());
}

TEST(ContentService, ReportsADamagedTableAndGoesOnButFailsForAMissingOne) {
    test::LogCapture log;
    const TemporaryFolder folder;
    const ResourceOverlay overlay(folder.Location());
    // Both files are cut to their first 40 bytes. The whole file is loaded before the short one is
    // written over it in the overlay folder.
    WriteFileAtomically(folder / "Rules/tag.bytes", Resources::Load("Rules/tag")->substr(0, 40));
    WriteFileAtomically(folder / "Languages/english.bytes", Resources::Load("Languages/english")->substr(0, 40));
    LocaliserConfig languages;
    // With English as the one supported language, a single language file is read, so the damage
    // gives one error about 'languages' and not one for each language.
    languages.SetAllLanguagesAsUnsupportedExcept({ELanguageId::English});
    const auto set = ContentSet::Create();
    set->CreateService(nullptr, std::make_shared<Localiser>(languages)).Load();
    EXPECT_TRUE(set->Service().IsLoaded());
    // The two loads run side by side, so either may be reported first.
    EXPECT_THAT(log.Errors(), UnorderedElementsAre(AllOf(HasSubstr("'tag'"), HasSubstr("cut off")),
                                                   AllOf(HasSubstr("'languages'"), HasSubstr("cut off"))));

    auto names = GameTables::TableNamesList();
    // One name is swapped for a table that has no file. The test keeps its own pointer to the
    // provider, because it looks at the other tables after the creation of the service has thrown.
    names[50] = "nowhere";
    const auto provider = std::make_shared<KinfoldsContentDataProvider>(names);
    // A missing file is unusable content, told by the installed file that a person would put back.
    const std::string missing = "resources/Rules/nowhere.bytes: the file of this table is missing";
    EXPECT_THAT([&] { ContentUtils::CreateContentServiceWithCustomContent(provider); },
                ThrowsMessage<ContentException>(HasSubstr(missing)));
    // The list holds this message alone, so the two damaged files above have left nothing in it.
    // The hero table is loaded all the same: one missing file does not keep the others from being
    // read.
    EXPECT_THAT(UnusableFiles::Take(), ElementsAre(missing));
    EXPECT_TRUE(provider->GetTable(GameTables::HeroTableId)->IsLoaded());
}

// Runs its tests once for each load strategy. The updater takes effect only when a test hands it
// to LoadSet, and patches may be given to it before that.
class Patches : public testing::TestWithParam<ELoadStrategy> {
protected:
    std::shared_ptr<test::FakeContentUpdater> updater = std::make_shared<test::FakeContentUpdater>();
};

// Patches made before loading show at the first read, except those the row refuses: "12.5" leaves
// attack at the 7 of its cell, and the sku stays as it was. "FALSE" in capitals is understood.
TEST_P(Patches, AreSeenByTheFirstReadOnly) {
    updater->Patch("hero", 20001, "hp", "12");
    updater->Patch("hero", 20001, "attack", "12.5");
    updater->Patch("hero", 20001, "enabled", "FALSE");
    updater->Patch("hero", 20001, "sku", "other");
    const auto set = TestContent().Set("hero", "hero_ironvale", "attack", "7").LoadSet(GetParam(), updater);
    const auto* hero = set->Catalog()->HeroTable()->GetDefinition(20001);
    EXPECT_EQ(hero->Hp(), 12);
    EXPECT_EQ(hero->Attack(), 7);
    EXPECT_FALSE(hero->Enabled());
    EXPECT_EQ(hero->Sku(), "hero_ironvale");

    updater->Patch("hero", 20001, "hp", "13");
    updater->Patch("hero", 20001, "def", "-1");
    EXPECT_EQ(hero->Hp(), 12);
    // The hp has been read already, so its second patch comes too late under both strategies. The
    // def has not been read by the test: on demand it is fetched now and gives -1, while upfront
    // it was fetched during the load and misses the patch.
    EXPECT_EQ(hero->Def() == -1, GetParam() == ELoadStrategy::OnDemand);
    // A loaded service refuses to load or sync again; it has to be unloaded first.
    EXPECT_THROW(set->Service().Load(), InvalidOperationException);
    EXPECT_THROW(set->Service().Sync(), InvalidOperationException);
}

// Unlike the plain fields above, values worked out from cells follow a later patch under both
// strategies. Power 150 lies outside 0 to 100 and finds no row; once powerMax is 150 it does, as
// the upper bound is included. The narrative row is fetched before its patch and still reports the
// new trigger.
TEST_P(Patches, ReachDerivedValues) {
    const auto catalog = TestContent()
                             .Replace("mainLoopClickerDamage", "id,sku,powerMin,powerMax\n1,low,0,100")
                             .Replace("campaignNarrative", "id,sku,narrativeTrigger\n2,intro,start")
                             .LoadSet(GetParam(), updater)
                             ->Catalog();
    const auto* narrative = catalog->CampaignNarrativeTable()->GetDefinition(2);
    EXPECT_EQ(catalog->MainLoopClickerDamageTable()->GetDefinitionByPowerRange(150), nullptr);

    updater->Patch("mainLoopClickerDamage", 1, "powerMax", "150");
    updater->Patch("campaignNarrative", 2, "narrativeTrigger", "defeat");
    EXPECT_NE(catalog->MainLoopClickerDamageTable()->GetDefinitionByPowerRange(150), nullptr);
    EXPECT_EQ(narrative->Trigger(), ICampaignNarrativeDefinition::TriggerType::Defeat);
}

INSTANTIATE_TEST_SUITE_P(BothStrategies, Patches, testing::Values(ELoadStrategy::OnDemand, ELoadStrategy::Upfront));

TEST(ContentService, RefusedPatchesAreLoggedAndChangeNothing) {
    const auto set = TestContent().LoadSet();
    const auto* metadata = set->Catalog()->MetadataTable()->GetDefinition(1);
    const struct {
        const char* table;
        int id;
        const char* attribute;
        const char* value;
        const char* error;
    } cases[] = {
        {"villain", 1, "hp", "1", "Unable to obtain table Id"},
        {"hero", 5, "hp", "1", "No definition found for id '5' in table 'hero'"},
        {"Metadata", 1, "colour", "1", "'colour' is not a valid attribute name"},
        {"Metadata", 1, "revision", "x", "Value 'x' is not a valid data type for attribute 'revision'"},
        {"Metadata", 1, "revision", "2147483647", "is not a valid data value"},
    };
    // A new LogCapture for each case keeps its one expected error apart from those of the cases
    // before. The last value, 2147483647, is a number but is refused as a value, with another
    // message than "x", which is no number at all.
    for (const auto& [table, id, attribute, value, error] : cases) {
        test::LogCapture log;
        // The result tells whether the table was found, not whether the patch was taken: it is
        // false for "villain" alone, though all five patches are refused.
        EXPECT_EQ(set->Service().SetAttributeById(table, id, attribute, value), std::string(table) != "villain");
        EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr(error)));
        EXPECT_EQ(metadata->Revision(), 1);
    }
    set->Service().SetAttributeBySku("Metadata", "metadata", "revision", "9");
    EXPECT_EQ(metadata->Revision(), 9);
    // A patch without a value takes the earlier one back, so the revision returns from 9 to 1. The
    // row held since the start follows both changes.
    set->Service().SetAttributeById("Metadata", 1, "revision", std::nullopt);
    EXPECT_EQ(metadata->Revision(), 1);
}

TEST(CurrencyAndLoopTables, GatherTheRowsOfTheirTargetTables) {
    // Type 1 gathers the relics and type 2 the amulets. The second type has no cell for
    // "fungible", which reads as false, and relic 8 has neither a tidName nor a name.
    const auto set =
        TestContent()
            .Replace("currencyType", "id,sku,name,targetTable,fungible\n1,a,TYPE,relics,true\n2,b,,amulets")
            .Replace("relics", "id,sku,tidName,name\n5,own,TID,NAME\n6,named,,NAME")
            .Add("relics", {{"id", "8"}, {"sku", "nameless"}})
            .Replace("amulets", "id,sku\n7,charm")
            .LoadSet();
    const auto catalog = set->Catalog();
    auto& currencies = *catalog->GetTable<CurrencyTable>();
    // Loading gathers these rows too, as the duplicates further down show, so this call works on a
    // table that has been filled before and must not trip over its own ids.
    currencies.InitWithDefinitions(CurrencyTableContentProvider(*catalog, set->DataProvider()));
    EXPECT_THAT(currencies.GetIdsForCurrencyType(1), ElementsAre(5, 6, 8));
    EXPECT_THAT(currencies.GetIdsForCurrencyType(3), ElementsAre());
    // The text id falls back in steps: relic 5 has its own tidName, relic 6 uses its name, and
    // relic 8, which has neither, takes the name of its currency type.
    EXPECT_EQ(currencies.GetDefinition(5)->TidName(), "TID");
    EXPECT_EQ(currencies.GetDefinition(6)->TidName(), "NAME");
    EXPECT_EQ(currencies.GetDefinition(8)->TidName(), "TYPE");
    EXPECT_FALSE(currencies.GetDefinitionBySku("charm")->Fungible());
    EXPECT_EQ(catalog->LoopTable()->GetDefinitionBySku("loop_xp")->DisplayOrder(), 2);
    EXPECT_EQ(catalog->LoopTable()->GetDefinitionBySku("campaign_main")->DisplayOrder(), -1);

    // Rows from several tables meet in the currency table, so their ids and skus must be unique
    // across all of these, not just within "hero". A clash fails the whole load, as does a target
    // table that does not exist.
    EXPECT_THAT([] { TestContent().Set("hero", "hero_volt", "id", "160001").Load(); },
                ThrowsMessage<DuplicatedIdException>("Duplicated id \"160001\" in table \"CurrencyTable\"!"));
    EXPECT_THROW(TestContent().Set("hero", "hero_volt", "sku", "sc").Load(), DuplicatedSkuException);
    EXPECT_THROW(TestContent().Set("loopType", "main_loop", "targetTable", "nowhere").Load(), KeyNotFoundException);
}

TEST(StatRows, ReadAndWriteTheFieldTheyName) {
    test::LogCapture log;
    const auto catalog = TestContent().Add("stat", {{"sku", "luck"}}).Load();
    foundation::StatsData stats{.hp = 3, .critDmg = 1.5f};
    const auto* critDmg = catalog->StatTable()->GetDefinitionBySku("critDmg");
    critDmg->SetValue(critDmg->GetValue(stats) * 2, stats);
    const auto* luck = catalog->StatTable()->GetDefinitionBySku("luck");
    // No field of StatsData belongs to "luck", so the write is dropped and the read gives 0. The
    // two calls together leave one error, and the real fields keep their values: 1.5 doubled to 3,
    // and hp at 3.
    luck->SetValue(9, stats);
    EXPECT_EQ(luck->GetValue(stats), 0);
    EXPECT_EQ(stats.critDmg, 3);
    EXPECT_EQ(stats.hp, 3);
    EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("luck")));
}

TEST(NarrativeRows, ParseTheirTriggerWhenMadeAndTheStandaloneOnesAtTheFirstRead) {
    using Trigger = ICampaignNarrativeDefinition::TriggerType;
    const auto catalog =
        TestContent().Replace("campaignNarrative", "id,sku,narrativeTrigger\n1,good,victory\n2,bad,Victory").Load();
    EXPECT_EQ(catalog->CampaignNarrativeTable()->GetDefinition(1)->Trigger(), Trigger::Victory);
    // Triggers are matched with their case, so "Victory" is unknown. The load itself succeeds and
    // row 1 can be used; the exception comes when row 2 is asked for.
    EXPECT_THROW(catalog->CampaignNarrativeTable()->GetDefinition(2), UnexpectedValueException);

    const standalone::TableRawData rows = {
        {"bad", std::make_shared<standalone::DefinitionRawData>(
                    standalone::DefinitionRawData{{"id", "2"}, {"narrativeTrigger", "Victory"}})}};
    // The table is given a pointer to the rows, which are declared first and so outlive it. Here
    // the bad row can be fetched, and only reading its trigger throws.
    const standalone::CampaignNarrativeTable table(&rows);
    ASSERT_NE(table.GetDefinition(2), nullptr);
    EXPECT_THROW(table.GetDefinition(2)->Trigger(), UnexpectedValueException);
}

TEST(MissionContextRows, MapTheirEndTypeIdToItsKind) {
    const std::pair<int, MissionContextEndType> cases[] = {
        {MissionContextEndTypeDefinition::NeverEndTypeId, MissionContextEndType::Never},
        {MissionContextEndTypeDefinition::NaturalDayEndTypeId, MissionContextEndType::NaturalDay},
        {MissionContextEndTypeDefinition::StartOfTheWeekEndTypeId, MissionContextEndType::StartOfTheWeek},
        {MissionContextEndTypeDefinition::ManualEndTypeId, MissionContextEndType::Manual},
        {0, MissionContextEndType::Never},
    };
    std::string rows = "id,sku,endTypeId";
    for (const auto& [endTypeId, kind] : cases) {
        // One number serves as row id, sku suffix and end type, so 0 gives "0,context0,0". This
        // works because the end type ids differ from one another. The id 0 stands for no known end
        // type and must come out as Never.
        rows += Format("\n{0},context{0},{0}", endTypeId);
    }
    const auto catalog = TestContent().Replace("missionContext", rows).Load();
    for (const auto& [endTypeId, kind] : cases) {
        const auto* context = catalog->MissionContextTable()->GetDefinition(endTypeId);
        ASSERT_NE(context, nullptr) << endTypeId;
        EXPECT_EQ(MissionContextEndTypeDefinition::GetEndTypeAsEnum(*context), kind) << endTypeId;
    }
}

}  // namespace
}  // namespace kinfolds::content
