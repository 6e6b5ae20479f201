/*
 * Checks the view models that screens read, built from the player's heroes and gear, from reward
 * expressions, missions and loops. No widget is shown: a test changes the player's state, builds a
 * view model and compares its fields, with reward lists turned into short lines first. Many
 * expected values come from the content tables, so an edit there can change what these tests must
 * expect.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/tables/mission.h"
#include "foundation/triggers/conditional_trigger.h"
#include "loops/conditions/game_conditions.h"
#include "ui/view_models/gear_dtos.h"
#include "ui/view_models/loop_dtos.h"
#include "ui/view_models/mission_dtos.h"
#include "ui/view_models/ui_utils.h"
#include "ui/widgets/widgets_fixture.h"

namespace kinfolds::ui {
namespace {

using testing::ElementsAre;

class ViewModelsTest : public WidgetsTest {
protected:
    ViewModelsTest() { player.LoadMissions(); }

    // The record holds the same object that is returned. A test can therefore change the data
    // afterwards, and a view model built later from the loop's id alone sees the change.
    template <class Data>
    std::shared_ptr<Data> AddLoop(int loopId, int typeId) {
        const auto data = std::make_shared<Data>();
        data->loopContentId = loopId;
        data->loopTypeId = typeId;
        data->state = loops::SecondaryLoopState::Runnable;
        loops.record->AddSecondaryLoop(data);
        return data;
    }

    // One line per reward, in list order: the sku, then the rarity for a hero or a piece of gear
    // and the amount for anything else, as in "hero_hydro rank_rare" or "sc 100".
    static std::vector<std::string> Summary(const UIRewardList& rewards) {
        std::vector<std::string> lines;
        for (const UIRewardDTOPtr& reward : rewards) {
            const auto hero = std::dynamic_pointer_cast<UIHeroDTO>(reward);
            const auto gear = std::dynamic_pointer_cast<UIGearDTO>(reward);
            lines.push_back(reward->Sku() + " " +
                            (hero   ? hero->raritySku
                             : gear ? gear->raritySku
                                    : std::to_string(reward->amount)));
        }
        return lines;
    }
};

TEST_F(ViewModelsTest, AHeroBeyondTheRankTableKeepsTheTopRarityAndCountsStars) {
    const auto instance = player.AddHero("a", "hero_volt", 12, 5);
    const UIHeroDTO owned(*instance);
    EXPECT_EQ(owned.starsNumeral, 0);
    EXPECT_EQ(owned.faction, 2);
    EXPECT_EQ(owned.stats->hp, player.stats->GetHeroStats(*instance).hp);

    // Ranks past the fifth have no rarity of their own and count as stars instead: 7 - 5 gives 2,
    // while the rarity and its name stay those of rank 5.
    instance->rank = 7;
    const UIHeroDTO beyond(*instance);
    EXPECT_EQ(beyond.starsNumeral, 2);
    EXPECT_EQ(beyond.raritySku, "rank_mythic");
    EXPECT_EQ(beyond.tidRank, owned.tidRank);

    // The stats sit behind a pointer, so a preview that shared it with its source would write the
    // hp of 1 into `owned` as well.
    const UIHeroDTO preview(owned, {.hp = 1}, 77, 2, "rank_rare");
    EXPECT_EQ(preview.stats->power, 77);
    EXPECT_NE(preview.tidRank, owned.tidRank);
    EXPECT_NE(owned.stats->hp, 1) << "the preview must not write into its source";
}

TEST_F(ViewModelsTest, AHeroMadeFromAViewModelWearsWhatTheOwnedOneWears) {
    const auto instance = player.AddHero("a", "hero_ironvale");
    instance->EquipGear(player.AddGear("boots", "gear_tank_feet_rare"));
    UIHeroDTO hero(*instance);
    EXPECT_EQ(UIHeroDTO::CreateHeroInstanceFromDTO(hero)->equippedGear(), instance->equippedGear());
    // Gear is found through the instance id. With an id the player does not own, the same hero
    // comes out bare.
    hero.instanceId = "stranger";
    EXPECT_TRUE(UIHeroDTO::CreateHeroInstanceFromDTO(hero)->equippedGear().empty());

    const UIGearDTO boots(*instance->equippedGear().front());
    EXPECT_EQ(UIGearDTO::TypeToSku(boots.gearType), "gear_type_feet");
    EXPECT_GT(UIGearDTO::CopyOf(boots)->stats->power, 0);
}

TEST_F(ViewModelsTest, SeveralPossibleHeroesOrPiecesBecomeOnePlaceholderOfTheBestRarity) {
    // The placeholders come first, heroes before gear, although the coins are written first. In
    // the second list there is one hero and one piece, so both stay themselves and the written
    // order holds.
    EXPECT_THAT(Summary(UIUtils::GetPotentialRewards(
                    "A[sc:100;gear_tank_feet_rare;hero_hydro;gear_tank_legs_mythic;hero_thunder;hero_volt]")),
                ElementsAre("generic rank_elite", "generic gear_rarity_mythic", "sc 100"));
    EXPECT_THAT(Summary(UIUtils::GetPotentialRewards("A[xp:3;hero_hydro;gear_tank_feet_rare]")),
                ElementsAre("xp 3", "hero_hydro rank_rare", "gear_tank_feet_rare gear_rarity_rare"));
}

TEST_F(ViewModelsTest, AMissionNeverShowsMoreThanItsTarget) {
    // Enough of both currencies that no level-up fails for want of money.
    player.SetBalance("sc", 1'000'000);
    player.SetBalance("xp", 1'000'000);
    player.AddHero("a", "hero_volt", 1, 3);
    for (int times = 0; times < 7; ++times) {
        player.heroes->LevelUp("a");
    }
    // Seven level-ups against a target of five must read 5 of 5, not 7 of 5.
    const auto mission = UIMissionDTO::CreateDTOFromMissionInstance(560002, {}, player.catalog->MissionTable());
    EXPECT_EQ(std::pair(mission->currentValue, mission->targetValue), std::pair(5, 5));
    EXPECT_THAT(Summary(mission->potentialRewards), ElementsAre("xp 300"));
}

TEST_F(ViewModelsTest, ARegularLoopShowsItsRankItsLastTeamAndRewardsWithoutAmounts) {
    const auto data = AddLoop<loops::RegularLoopData>(loops.kCoinsLoop, 1130001);
    const auto level = std::make_shared<loops::PlayerLevelCondition>();
    level->level = 1200;
    player.AddHero("a", "hero_volt");
    data->loopRank = 1;
    // No hero with the id "sacrificed" is owned any more, so the team shown has one member, not
    // two.
    data->lastUsedHeroes = {{1, "sacrificed"}, {2, "a"}};
    data->unlockConditionalTrigger =
        std::make_shared<foundation::BasicConditionalTrigger>(foundation::ConditionalTriggerConfig{"", {level}});
    player.localiser->texts["TID_UI_SECONDARY_LOOPS_UNLOCK_CONDITION_PLAYER_LEVEL"] = "Level %U0";

    const auto loop = std::dynamic_pointer_cast<UIRegularLoopDTO>(UISecondaryLoopDTO::CreateFromLoopData(*data));
    EXPECT_EQ(loop->endTimeCondition, 180);
    EXPECT_EQ(loop->currentWave, 0);
    EXPECT_EQ(loop->alliesHeroesInsideLoop.size(), 1u);
    EXPECT_THAT(Summary({loop->GetMainReward()}), ElementsAre("sc 0"));
    EXPECT_EQ(loop->unlockConditions.at(0)->GetLocalizedDescription(*player.localiser), "Level 1,200");
    EXPECT_FALSE(loop->unlockConditions.at(0)->isChecked());

    EXPECT_EQ(UISecondaryLoopRankUpDTO(loops.kCoinsLoop).ranksByRank.at(1)->rewards, "+50%");
    EXPECT_TRUE(UISecondaryLoopRankUpDTO(loops.kCoinsLoop).rankUpPrice);
    // Changes the recorded loop itself. Rank 9 is the last one: it has no price for a next rank,
    // and asking for rank 10 gives null.
    data->loopRank = 9;
    EXPECT_FALSE(UISecondaryLoopRankUpDTO(loops.kCoinsLoop).rankUpPrice);
    EXPECT_FALSE(UISecondaryLoopRankDTO::CreateFromLoopAndRank(loops.kCoinsLoop, 10));
}

TEST_F(ViewModelsTest, ACampaignKeepsItsAmountsAndHasNoMainReward) {
    const auto data = AddLoop<loops::CampaignLoopData>(loops.kCampaign, 1130002);
    data->currentStage = {2, 3};
    const UICampaignLoopDTO campaign(*data, -1);
    EXPECT_EQ(campaign.totalChapters, 5);
    EXPECT_FALSE(campaign.potentialEnemies.empty());
    EXPECT_GT(campaign.potentialRewards.back()->amount, 0u);
    EXPECT_NE(campaign.environmentNameTid, "");
    EXPECT_EQ(campaign.GetMainReward(), nullptr);

    // The copy keeps the stage but not the name of the environment, which stays empty.
    const auto copy = std::dynamic_pointer_cast<UICampaignLoopDTO>(UISecondaryLoopDTO::CreateFromOther(campaign));
    EXPECT_EQ(copy->currentStage, 3);
    EXPECT_EQ(copy->environmentNameTid, "");
    // The plain base type is neither a regular loop nor a campaign, so there is no view model to
    // choose and the factory throws.
    EXPECT_THROW(UISecondaryLoopDTO::CreateFromLoopData(loops::SecondaryLoopData()), ArgumentException);
}

}  // namespace
}  // namespace kinfolds::ui
