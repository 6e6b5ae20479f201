/*
 * Tests the hero and gear services with a network that holds requests until the test answers them,
 * a wallet with preset balances and a journal that lists watched events in order. Hero level-ups
 * and rank-ups change the owned hero without waiting for the server, while the gear requests
 * report their outcome through callbacks. The tests therefore check local state, traffic and event
 * order separately. The last one compares stat previews with the stats found after the same
 * change.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gear/gearActions.pb.h"
#include "heroes/heroesActions.pb.h"
#include "state_test.h"

namespace kinfolds::state {
namespace {

using Result = IHeroesService::LevelUpRequirements;

struct HeroesTest : StateTest {
    // The member initializer of hero runs before this body, so h is added before the journal
    // starts watching and leaves no line in it.
    HeroesTest() {
        journal->Watch(*messenger, {Events::CurrencyChanged, Events::HeroUpdated, Events::HeroesCollectionUpdated});
    }

    // Sets each currency in the price to exactly the amount due, so a level-up over the same range
    // leaves it at zero.
    void Afford(int fromLevel, int toLevel) {
        const Price price = HeroRules(*catalog).GetLevelUpPrice(fromLevel, toLevel);
        for (const auto& [sku, amount] : price.currencies) {
            SetBalance(sku, amount);
        }
    }

    std::shared_ptr<foundation::HeroInstance> hero = AddHero("h", "hero_volt", 5);
};

TEST_F(HeroesTest, SeveralLevelsAreSentOneByOneAndPaidOnce) {
    Afford(5, 8);
    EXPECT_EQ(heroes->GetMaximumLevelHeroCanLevelUpRightNow(5, 1), 8);
    EXPECT_EQ(heroes->LevelUp("h", 8, true), Result::Success);
    EXPECT_EQ(hero->level, 8);
    // Going from 5 to 8 takes one request per level gained, but a single flush, carried by the
    // last of them.
    EXPECT_EQ(network->Count(Actions::Heroes::LevelUp), 3);
    EXPECT_EQ(network->flushCount, 1);
    EXPECT_TRUE(network->sent.back().flushed);
    EXPECT_EQ(wallet->GetAmount("sc") + wallet->GetAmount("xp"), 0u);
    // One currency event each for sc and xp; paying level by level would give six. HeroUpdated
    // comes once, after all three level lines.
    EXPECT_THAT(journal->Take(),
                ElementsAre("CurrencyChanged", "CurrencyChanged", "loops: h level 8", "hero_level_up +1",
                            "hero_level_up +1", "hero_level_up +1", "HeroUpdated"));

    // The three requests get a matching hero, an empty reply and a failure. Only the first yields
    // analytics, for the step from 5 to 6, and none moves the hero, which stays at 8 although that
    // reply says 6.
    rpc::heroes::LevelUpResponse response;
    response.mutable_hero()->set_instanceid("h");
    response.mutable_hero()->set_level(6);
    network->Reply(Actions::Heroes::LevelUp, response);
    network->Reply(Actions::Heroes::LevelUp, {});
    network->Fail(Actions::Heroes::LevelUp);
    EXPECT_THAT(analytics->Sent(GameAnalyticsEventID::HeroLevelUp),
                ElementsAre(HasSubstr("heroSku:hero_volt, heroInstanceId:h, previousHeroLevel:5, heroLevel:6")));
    EXPECT_THAT(log.Errors(), SizeIs(1));
    EXPECT_EQ(hero->level, 8);
}

TEST_F(HeroesTest, ARefusedOrOnlyCheckedLevelUpChangesNothing) {
    Afford(5, 6);
    EXPECT_EQ(heroes->LevelUp("h", 7, true), Result::NotEnoughCurrency);
    // This level is unaffordable too, yet the cap is what gets reported, so the level limit takes
    // precedence over the price.
    EXPECT_EQ(heroes->LevelUp("h", HeroContentService::GetMaxLevelPerRank(1) + 1, true), Result::MaxLevelReached);
    EXPECT_EQ(heroes->LevelUp("h", -1, false), Result::Success);
    EXPECT_EQ(hero->level, 5);
    EXPECT_THAT(network->sent, IsEmpty());
    EXPECT_THAT(journal->lines, IsEmpty());
}

TEST_F(HeroesTest, ARankUpTakesItsMartyrsOnce) {
    hero->rank = 2;
    // kin is a different hero from h and still qualifies. busy differs from twin only in being
    // reported busy, lowly only in rank, and stranger differs from kin only in its sku, so each
    // exclusion has a single cause.
    AddHero("kin", "hero_ironvale", 1, 2);
    AddHero("twin", "hero_volt", 1, 2);
    AddHero("busy", "hero_volt", 1, 2);
    AddHero("lowly", "hero_volt", 1, 1);
    AddHero("stranger", "hero_stalwarth", 1, 2);
    loops->busyHeroes = {"busy"};
    EXPECT_THAT(heroes->GetValidMartyrs("h"), ElementsAre("kin", "twin"));
    // The first id is valid throughout, so the second one decides; the first case repeats the same
    // martyr.
    for (const char* second : {"kin", "h", "busy", "lowly", "stranger", "unknown", ""}) {
        EXPECT_FALSE(heroes->IsValidRankUp("h", {"kin", second})) << second;
    }

    heroes->RankUp("h", {"twin", "kin"});
    // The repeat must do nothing because its martyrs are gone; otherwise the rank would reach 4.
    heroes->RankUp("h", {"twin", "kin"});
    EXPECT_EQ(hero->rank, 3);
    EXPECT_THAT(heroes->heroesPersistenceData()->GetHeroInstanceIds(), ElementsAre("h", "busy", "lowly", "stranger"));
    EXPECT_THAT(network->Last(Actions::Heroes::RankUp).heroestosacrifice(), ElementsAre("twin", "kin"));
    EXPECT_EQ(network->flushCount, 0);
    EXPECT_THAT(journal->lines,
                ElementsAre("hero_rank_up +1", "loops: h rank 3", "HeroUpdated", "HeroesCollectionUpdated"));
}

TEST_F(HeroesTest, TheServersCollectionReplacesHeroesAndRefreshesWornGear) {
    AddGear("g", "gear_tank_hands_rare");
    rpc::heroes::GetWithGearResponse response;
    // This entry has no hero, the next has an unknown content id, and so does the first gear piece
    // below. They account for the three logged errors, while the last hero still gets through.
    response.add_heroes();
    response.add_heroes()->mutable_hero()->set_contentid(42);
    auto* entry = response.add_heroes();
    entry->mutable_hero()->set_instanceid("new");
    entry->mutable_hero()->set_contentid(CurrencyId("hero_ironvale"));
    entry->add_gear()->set_contentid(42);
    auto* worn = entry->add_gear();
    worn->set_instanceid("g");
    worn->set_contentid(CurrencyId("gear_tank_hands_rare"));
    worn->set_level(4);
    heroes->SendGetHeroesWithGearRequest();
    network->Reply(Actions::Heroes::GetWithGear, response);

    ASSERT_THAT(heroes->heroesPersistenceData()->GetHeroInstanceIds(), ElementsAre("new"));
    EXPECT_EQ(heroes->heroesPersistenceData()->GetFirstHero()->equippedGear().at(0)->level, 4);
    // An owned hero counts as discovered, so another copy of it is not announced as new, and nothing is queued.
    EXPECT_THAT(heroes->heroesPersistenceData()->GetHeroesDiscovered(), ElementsAre(CurrencyId("hero_ironvale")));
    EXPECT_FALSE(heroes->AddDiscoveredHero(CurrencyId("hero_ironvale")));
    EXPECT_THAT(heroes->newHeroesPendingToShow, IsEmpty());
    EXPECT_THAT(log.Errors(), SizeIs(3));

    // The full list names g again without a wearer, which must not turn it into a loose piece.
    rpc::gear::GetAllResponse allGear;
    *allGear.add_gear() = *worn;
    gear->SendGetAllGearRequest();
    network->Reply(Actions::Gear::GetAll, allGear);
    EXPECT_THAT(gear->GetAllNotEquippedGear(), IsEmpty());
}

struct GearTest : StateTest {
    std::shared_ptr<foundation::HeroInstance> hero = AddHero("h", "hero_ironvale");
};

TEST_F(GearTest, OnlyASuccessfulReplyCountsAsEquipped) {
    AddGear("g", "gear_tank_hands_rare");
    std::vector<bool> results;
    for (int attempt = 0; attempt < 3; ++attempt) {
        gear->SendEquipGearRequest("h", "g", true, [&](bool success) { results.push_back(success); }, attempt == 2);
    }
    EXPECT_EQ(network->flushCount, 1);
    // A reply that arrives with a status other than SUCCESS gives the callback false, just as a
    // failed request does.
    rpc::gear::EquipResponse response;
    response.set_status(rpc::gear::EquipResponse::INCORRECT_ROLE);
    network->Reply(Actions::Gear::Equip, response);
    network->Fail(Actions::Gear::Equip);
    response.set_status(rpc::gear::EquipResponse::SUCCESS);
    network->Reply(Actions::Gear::Equip, response);
    EXPECT_THAT(results, ElementsAre(false, false, true));
    EXPECT_TRUE(log.Has("gear/equip request error code: IncorrectRole"));
    EXPECT_THAT(analytics->Sent(GameAnalyticsEventID::GearEquipped), ElementsAre(HasSubstr("equipType:Automatically")));
}

TEST_F(GearTest, EquippingTakesThePieceFromItsWearerFirst) {
    const auto other = AddHero("other", "hero_bruteHero");
    const auto piece = AddGear("g", "gear_tank_hands_rare");
    other->EquipGear(piece);
    hero->EquipGear(AddGear("old", "gear_tank_hands_common"));
    // Watching starts after the direct EquipGear calls, so their events stay out. Two pieces lose
    // their wearer below, g and old, yet only one GearItemUnequipped is expected.
    journal->Watch(*messenger, {Events::GearItemEquipped, Events::GearItemUnequipped, Events::HeroUpdated});
    gear->PerformEquipGearClient("h", "g");
    EXPECT_THAT(journal->lines, ElementsAre("GearItemUnequipped", "HeroUpdated", "census gear_equip",
                                            "GearItemEquipped", "HeroUpdated"));
    EXPECT_THAT(hero->equippedGear(), ElementsAre(piece));
    EXPECT_THAT(other->equippedGear(), IsEmpty());
}

TEST_F(GearTest, AutoEquipSettlesEvenWhenACommonerPieceIsStronger) {
    const auto strong = AddGear("strong", "gear_tank_hands_common", 60);
    const auto rare = AddGear("rare", "gear_tank_hands_rare");
    AddGear("wrongRole", "gear_damage_hands_mythic");
    AddGear("foreign", "gear_tank_chest_common")->factionSku = "other";
    AddGear("native", "gear_tank_chest_common")->factionSku =
        catalog->HeroTable()->GetDefinition(hero->contentId)->FactionSku();
    // Secures the premise: only with the common piece ahead in power does choosing rare show that
    // rarity outranks power.
    ASSERT_GT(stats->GetGearPower(*strong), stats->GetGearPower(*rare));
    const auto chosen = gear->GetOptimalGearToEquip("h");
    EXPECT_THAT(chosen, ElementsAre("rare", "native"));
    for (const std::string& id : chosen) {
        gear->PerformEquipGearClient("h", id);
    }
    // Nothing better may remain once the choice is worn. If power counted here, strong would be
    // offered again and the two would keep swapping.
    EXPECT_THAT(gear->GetOptimalGearToEquip("h"), IsEmpty());
}

TEST_F(GearTest, ReinforcingAndSubstatsWaitForTheServer) {
    std::vector<int> results;
    gear->SendLevelUpGearRequest("g", {"a", "b"}, [&](bool success) { results.push_back(success); });
    EXPECT_EQ(network->flushCount, 0);
    network->Reply(Actions::Gear::LevelUp, {});

    const auto onSubstat = [&](bool, int substatId) { results.push_back(substatId); };
    gear->AddSubstat("g", PriceOf("sc:5"), onSubstat);
    EXPECT_EQ(network->Count(Actions::Gear::AddSubstat), 0);
    SetBalance("sc", 5);
    rpc::gear::AddSubstatResponse response;
    // Both replies carry 77, so the -1 for the refused one shows that the id is used only on
    // SUCCESS. The balance stays at 5 because the call checks the price without deducting it.
    response.set_substat(77);
    for (const auto status : {response.ERROR_MAXIMUM_POSSIBLE_SUBSTAT, response.SUCCESS}) {
        gear->AddSubstat("g", PriceOf("sc:5"), onSubstat);
        response.set_status(status);
        network->Reply(Actions::Gear::AddSubstat, response);
    }
    EXPECT_THAT(results, ElementsAre(0, -1, 77));
    EXPECT_EQ(wallet->GetAmount("sc"), 5u);
}

TEST_F(GearTest, PreviewsMatchWhatTheChangeThenGives) {
    const auto piece = AddGear("g", "gear_tank_chest_rare");
    const auto bare = stats->GetPlayerHeroStats("h");
    const auto dressed = stats->GetPlayerHeroPreviewStats("h", {"g"});
    const auto increment = stats->GetHeroStatsIncrementAfterLevelUp("h", 1);
    const auto reinforced = stats->GetGearStatsPreview("g", 3);
    const int barePower = stats->GetHeroPower(*hero);
    hero->EquipGear(piece);
    EXPECT_GT(dressed.hp, bare.hp);
    EXPECT_EQ(stats->GetPlayerHeroStats("h"), dressed);
    EXPECT_EQ(stats->GetHeroWithGearPower(*hero), barePower + stats->GetGearPower(*piece));
    // A copy, as the kinfold keeps, wears nothing itself and still counts what the owned hero wears.
    EXPECT_EQ(stats->GetHeroWithGearPower(foundation::HeroInstance(*hero)), barePower + stats->GetGearPower(*piece));
    hero->level = 2;
    EXPECT_NEAR(stats->GetPlayerHeroStats("h").hp, dressed.hp + increment.hp, 0.01);
    piece->level = 3;
    EXPECT_EQ(stats->GetGearStats("g"), reinforced);

    std::vector<float> shown;
    // Here hp and attack are rounded with halves going to the even number, so 12.5 gives 12 and
    // 13.5 gives 14, while def keeps 9.5.
    for (const auto& [tid, value] : stats->GetLocalizedStats({.hp = 12.5f, .attack = 13.5f, .def = 9.5f}, true)) {
        shown.push_back(value);
    }
    EXPECT_THAT(shown, testing::UnorderedElementsAre(12, 14, 9.5));
    EXPECT_EQ(stats->GetKinfoldHeroStats(0), foundation::StatsData());
    EXPECT_TRUE(log.Has("Can't find KinfoldMemberInstance"));
}

}  // namespace
}  // namespace kinfolds::state
