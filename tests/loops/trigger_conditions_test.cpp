/*
 * Checks how trigger conditions are read from text, and when a live condition makes its trigger
 * fire. The parsing tests call the factory's static functions directly. The others put one
 * condition under a trigger with Watch, set its fields through the returned reference, call Arm,
 * then act on the player or the scene and read Fired. Reading clears the count, so each
 * expectation covers only what happened since the previous reading.
 */
#include <gtest/gtest.h>

#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/all.h"
#include "foundation/register_types.h"
#include "foundation/triggers/conditional_trigger.h"
#include "loops/conditions/game_conditions.h"
#include "loops/conditions/gear_conditions.h"
#include "loops/conditions/trigger_conditions_factory.h"
#include "support/engine/test_engine.h"
#include "support/missions/test_missions.h"

namespace kinfolds::loops {
namespace {

using Factory = TriggerConditionsFactory;

class TriggerConditionsTest : public testing::Test {
protected:
    // Counts the times that a trigger over this one condition fires by itself.
    template <class Condition>
    Condition& Watch() {
        // The trigger's share of the condition keeps the returned reference valid once this local
        // pointer is gone. A second Watch in one test would replace that trigger, and the first
        // reference could then dangle.
        const auto condition = std::make_shared<Condition>();
        m_trigger = std::make_shared<foundation::BasicConditionalTrigger>(
            foundation::ConditionalTriggerConfig{"test", {condition}});
        m_trigger->onSuccessfulCheck.AddUnowned([this] { ++m_fired; });
        return *condition;
    }
    void Arm() { m_trigger->Initialize(); }
    int Fired() {
        // A change reaches the count only once the game has stepped, so callers act first and read
        // afterwards.
        game.Step(2);
        return std::exchange(m_fired, 0);
    }

    test::TestEngine game;
    test::TestMissions player;

private:
    // Declared after the engine and the player, so it is destroyed before them.
    std::shared_ptr<foundation::ConditionalTrigger> m_trigger;
    int m_fired = 0;
};

TEST_F(TriggerConditionsTest, TextGivesTheKnownConditionsInOrder) {
    EXPECT_TRUE(Factory::ParseConditions("").empty());
    // Five pieces give three conditions: the empty piece between the semicolons and the unknown
    // type are dropped, and the blanks around 12 are ignored.
    const auto conditions = Factory::ParseConditions(
        "playerLevel: 12 ;;unknown:1;campaignLoopStageCompleted:campaign_main:stage_2_3;loopRank:loop_xp:4");
    ASSERT_EQ(conditions.size(), 3U);
    // A cast to a reference throws when the type is wrong, so a misplaced condition fails the test
    // here.
    EXPECT_EQ(dynamic_cast<PlayerLevelCondition&>(*conditions[0]).level, 12);
    const auto& stage = dynamic_cast<CampaignLoopStageCompletedCondition&>(*conditions[1]);
    EXPECT_EQ(std::tuple(stage.loopContentId, stage.chapterIdx, stage.stageIdx), std::tuple(1140001, 2, 3));
    const auto& rank = dynamic_cast<SecondaryLoopRankCondition&>(*conditions[2]);
    EXPECT_EQ(std::pair(rank.loopContentId, rank.rank), std::pair(760002, 4));
}

TEST_F(TriggerConditionsTest, BadTextSaysWhatIsWrong) {
    // Each complaint is searched for letter for letter inside the whole message, so a reworded
    // message needs its row changed too. The two rows that name only an unknown loop also show
    // that the loop is looked up before the parameter after it is missed.
    const std::pair<const char*, const char*> cases[] = {
        {"playerLevel",
         "type \"playerLevel\": Insufficient parameters, expected at least 2.\nSource string: \"playerLevel\"."},
        {"playerLevel:seven", "param 1. Expected a Int32, but got \"seven\"."},
        {"loopRank:nowhere", "Unknwon secondary loop sku."},
        {"campaignLoopStageCompleted:nowhere", "Unknwon campaign loop sku."},
        {"campaignLoopStageCompleted:campaign_main:nowhere", "Unknwon campaign loop stage sku."}};
    for (const auto& [text, complaint] : cases) {
        try {
            Factory::ParseConditions(text);
            ADD_FAILURE() << text;
        } catch (const Exception& error) {
            EXPECT_NE(std::string(error.what()).find(complaint), std::string::npos) << error.what();
        }
    }
}

TEST(TriggerConditionNumbers, AreReadInEveryStyleButMustBeWhole) {
    const auto read = [](const char* text) { return Factory::GetValueOrThrowException<int>({text}, 0, "", ""); };
    // Parentheses or a trailing minus make a number negative, and a fraction or an exponent is
    // fine while the value stays whole: 1.5e2 is 150.
    const std::pair<const char*, int> good[] = {{"1,200", 1200}, {"(7)", -7},    {"7-", -7},
                                                {"+3.00", 3},    {"1.5e2", 150}, {"¤4", 4}};
    for (const auto& [text, value] : good) {
        EXPECT_EQ(read(text), value) << text;
    }
    // 3e10 is whole but exceeds the largest 32-bit integer, 2147483647. "(-1)" has two signs, and
    // the commas in the next two stand before the first digit and after the point.
    for (const char* text : {"", "2.5", "3e10", "(-1)", ",1", "1.0,0", "nan", "()"}) {
        EXPECT_THROW(read(text), FormatException) << text;
    }
}

TEST_F(TriggerConditionsTest, ACollectionSatisfiesItsConditionOnce) {
    auto& collected = Watch<SecondaryLoopRewardsCollectedCondition>();
    collected.loopContentId = 760001;
    Arm();
    player.rewards->ConfirmCollectSecondaryLoopsRewards(760002, {});
    EXPECT_EQ(Fired(), 0);
    player.rewards->ConfirmCollectSecondaryLoopsRewards(760001, {});
    EXPECT_EQ(Fired(), 1);
    // The collection has been used up by the check that fired, so the condition no longer holds.
    EXPECT_FALSE(collected.Check());
}

TEST_F(TriggerConditionsTest, CollectionsCountWhateverTheSizeOfTheTeam) {
    player.LoadMissions();
    auto& count = Watch<RegularLoopCollectedCountCondition>();
    count.loopContentId = 760001;
    count.minCollectedAmount = 2;
    Arm();
    // Each call is one collection, however many heroes it names: the first loop_coins makes 1 of
    // 2, loop_xp belongs to another loop, and the second loop_coins makes 2.
    const auto collect = [&](const char* sku, int heroes) {
        player.progressRecorder->RecordProgress(state::ObjectiveSkus::LoopSecondaryComplete,
                                                state::LoopSecondaryCompleteProgressData(sku, heroes));
        return Fired();
    };
    EXPECT_EQ(collect("loop_coins", 1), 0);
    EXPECT_EQ(collect("loop_xp", 1), 0);
    EXPECT_EQ(collect("loop_coins", 2), 1);
}

TEST_F(TriggerConditionsTest, ACurrencyConditionFiresWhenTheAmountIsReached) {
    using Wallet = state::ICurrencyService;
    auto& rich = Watch<CurrencyHasFungibleCondition>();
    rich.fungibleCurrencyContentId = player.CurrencyId("hc");
    rich.minCurrencyToHave = 10;
    Arm();
    // The limit is inclusive: 9 falls short and 9 + 1 = 10 fires. Earning another currency does
    // not fire again, although the 10 are still there.
    const auto earn = [&](const char* sku, int amount) {
        player.wallet->Add(sku, amount, Wallet::Source::Test, Wallet::Location::Test, "1");
        return Fired();
    };
    EXPECT_EQ(earn("hc", 9), 0);
    EXPECT_EQ(earn("hc", 1), 1);
    EXPECT_EQ(earn("sc", 50), 0);
}

TEST_F(TriggerConditionsTest, GearMustBeWornAndPassEveryFilter) {
    const auto rarity = [&](const char* sku) { return player.catalog->GearRarityTable()->GetIdFromSku(sku); };
    auto& worn = Watch<GearItemEquippedCondition>();
    worn.heroContentId = player.AddHero("toll", "hero_ironvale")->contentId;
    // With both bounds on rare, common falls below the range and elite above it.
    worn.minRarityContentId = worn.maxRarityContentId = rarity("gear_rarity_rare");
    player.AddHero("bramble", "hero_bruteHero");
    // This piece passes the rarity filter but is never equipped, so owning gear must not be
    // enough.
    player.AddGear("spare", "gear_tank_feet_rare");
    Arm();
    const auto equip = [&](const char* hero, const char* sku) {
        player.gear->PerformEquipGearClient(hero, player.AddGear(sku, sku)->instanceId);
        return Fired();
    };
    EXPECT_EQ(equip("toll", "gear_tank_hands_common"), 0);
    EXPECT_EQ(equip("toll", "gear_tank_chest_elite"), 0);
    // The right rarity on the wrong hero.
    EXPECT_EQ(equip("bramble", "gear_tank_hands_rare"), 0);
    EXPECT_FALSE(worn.Check());
    EXPECT_EQ(equip("toll", "gear_tank_legs_rare"), 1);
}

TEST_F(TriggerConditionsTest, SceneObjectsAreWatchedAllOrAny) {
    foundation::RegisterFoundationTypes();
    auto& active = Watch<SceneObjectActiveCondition>();
    const auto first = game.Spawn("ComponentMessageDispatcher: {}");
    const auto second = game.Spawn("{active: false, ComponentMessageDispatcher: {}}");
    active.targetObjects = {first->GetComponent<foundation::ComponentMessageDispatcher>(),
                            second->GetComponent<foundation::ComponentMessageDispatcher>()};
    Arm();
    // Until the mode is changed every target must be active, and the second one starts inactive.
    EXPECT_FALSE(active.Check());
    second->SetActive(true);
    EXPECT_EQ(Fired(), 1);
    // One active object is enough from here on, so switching the first off still fires while the
    // second is on. With both off nothing fires.
    active.mode = SceneObjectActiveCondition::Mode::Any;
    first->SetActive(false);
    EXPECT_EQ(Fired(), 1);
    second->SetActive(false);
    EXPECT_EQ(Fired(), 0);
}

}  // namespace
}  // namespace kinfolds::loops
