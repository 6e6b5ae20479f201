/*
 * Plays the shipped content's battles in simulation and asserts how hard they come out: where a
 * beginner gets stuck, how long an even fight lasts, and what a fully grown or a lone hero can do.
 * FirstTeam builds the line-up for nearly all of these fights. Player adds a campaign's economy on
 * top, with a wallet that decides both which heroes may fight and which levels can be bought. Its
 * calls go round in a cycle of spending, fighting and collecting, and state carries over from
 * stage to stage.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "balance/trial_battles.h"
#include "battle/rewards/reward_pack.h"
#include "battle/rewards/rewards_parser.h"
#include "content/framework/content_data_conversion_utils.h"
#include "foundation/kernel/random_md5.h"
#include "state/rules/hero_rules.h"
#include "state/rules/price.h"
#include "support/content/test_content.h"

namespace kinfolds::test {
namespace {

using balance::FightStage;
using balance::RunMainLoop;
using balance::RunRegularLoop;
using balance::StageOutcome;
using balance::Team;
using balance::TeamMember;

using Stage = content::ICampaignLoopStageDefinition;
using Utils = content::ContentDataConversionUtils;

// Player::Wins asks for a victory with each of these, so a stage won by luck under one seed counts
// as lost.
constexpr int kSeeds[] = {1, 2, 3};

std::vector<const Stage*> Stages() {
    return ShippedContent()->CampaignLoopStageTable()->GetDefinitions();
}

int ChapterOf(const Stage& stage) {
    return ShippedContent()->CampaignLoopChapterTable()->GetDefinition(stage.CampaignLoopChapterId())->Index();
}

// The five heroes that every player has after the first few stages.
Team FirstTeam(int level, int rank, size_t size = 5) {
    Team team;
    for (const char* sku : {"hero_ironvale", "hero_volt", "hero_bruteHero", "hero_wonderKid", "hero_stalwarth"}) {
        if (team.size() < size) team.push_back({sku, level, rank});
    }
    // The swap comes after the cut to size, so the size decides who is in and the swap only where
    // they stand. Two heroes are hero_ironvale and hero_volt; three are hero_ironvale,
    // hero_bruteHero, hero_volt. Tests below that index into the team count on this order.
    if (size > 2) std::swap(team[1], team[2]);
    return team;
}

// Someone who plays the campaign and nothing else.
class Player {
public:
    Player() { Collect(ShippedContent()->PlayerProfileTable()->initialProfile()->Resources()); }

    // Heroes are held in the wallet like any currency, so one that Collect brought in joins the
    // next fight without further ado. Members not yet owned stay in m_team and are merely left out
    // here.
    bool Wins(const Stage& stage) const {
        Team fielded;
        std::ranges::copy_if(m_team, std::back_inserter(fielded),
                             [&](const TeamMember& hero) { return m_wallet.Contains({hero.sku, 1}); });
        return std::ranges::all_of(kSeeds,
                                   [&](int seed) { return FightStage(*ShippedContent(), stage, fielded, seed).won; });
    }

    void Collect(const std::string& expression) {
        const auto reward =
            battle::RewardsParser::ParseRewardPack(expression, ShippedContent().get(), true)->Consolidate(m_random);
        for (const auto& [sku, amount] : reward.currencies()) {
            m_wallet.Add(sku, amount);
        }
    }

    void SpendOnLevels() {
        const state::HeroRules rules(*ShippedContent());
        while (true) {
            // Ties go to the first in the team, so levels are bought in rounds: from 2, 1, 1, 1, 1
            // the second hero is next. It must be a reference, since the increment below has to
            // reach m_team.
            TeamMember& weakest = *std::ranges::min_element(m_team, {}, &TeamMember::level);
            const state::Price price = rules.GetLevelUpPrice(weakest.level + 1);
            // Ends the loop when the weakest is at its cap or cannot be paid for. The whole team
            // shares one rank, so a weakest member at the cap means that everyone is there.
            if (weakest.level == rules.GetMaxLevelPerRank(weakest.rank) || !m_wallet.Contains(price)) return;
            m_wallet = m_wallet - price;
            ++weakest.level;
        }
    }

private:
    Team m_team = FirstTeam(1, 1);
    state::Price m_wallet;
    // The fixed seed makes a run's rewards repeatable, and with them the stage at which the player
    // gets stuck.
    foundation::RandomMD5 m_random{1};
};

TEST(Balance, TheStartingTeamMeetsAWallInChapterOneThatItsEarningsOvercome) {
    Player player;
    const auto stages = Stages();
    auto stage = stages.begin();
    for (; stage != stages.end() && player.Wins(**stage); ++stage) {
        player.Collect((*stage)->Rewards());
    }
    ASSERT_NE(stage, stages.end());
    ASSERT_EQ(ChapterOf(**stage), 1) << (*stage)->Sku();

    // Starts again at the stage just lost, with the same player and all it has earned. No stage is
    // fought twice for more rewards: each must fall at the first attempt after spending. A stage
    // of a chapter past 2 has to follow in the table, as that is what ends the loop.
    for (; ChapterOf(**stage) <= 2; ++stage) {
        player.SpendOnLevels();
        ASSERT_TRUE(player.Wins(**stage)) << (*stage)->Sku();
        player.Collect((*stage)->Rewards());
    }
}

TEST(Balance, ATeamAsGrownAsItsEnemiesWinsEveryStageIn20To60Seconds) {
    for (const Stage* stage : Stages()) {
        const auto* wave = ShippedContent()->CampaignLoopWaveTable()->GetDefinitionByStageIdAndWave(stage->Id(), 1);
        const auto levels = Utils::StringToIntArray(wave->EnemiesLevel());
        Team team = FirstTeam(levels[0], Utils::StringToIntArray(wave->EnemiesRank())[0]);
        // The fourth hero is the prize of stage 2, and the fifth that of stage 4.
        if (ChapterOf(*stage) == 1 && stage->Order() <= 4) team.erase(team.begin() + 3);
        // Index 3 went first, so index 1 is still hero_bruteHero. Stages 1 and 2 are thus fought
        // by hero_ironvale, hero_volt and hero_stalwarth, and stages 3 and 4 by those and
        // hero_bruteHero.
        if (ChapterOf(*stage) == 1 && stage->Order() <= 2) team.erase(team.begin() + 1);
        const StageOutcome outcome = FightStage(*ShippedContent(), *stage, team, 1);
        EXPECT_TRUE(outcome.won) << stage->Sku();
        EXPECT_THAT(outcome.seconds, testing::AllOf(testing::Ge(20), testing::Le(60))) << stage->Sku();
    }
}

TEST(Balance, AFullyGrownTeamFinishesTheCampaignWithAnyHeroInIt) {
    const Stage& last = *Stages().back();
    // The number of ranks serves as the highest rank, which holds as long as ranks count from 1
    // without gaps.
    const int topRank = Count(ShippedContent()->RankTable()->GetDefinitionIds());
    const state::HeroRules rules(*ShippedContent());
    // The counterpart of the loop below: were rank 3 enough for this stage, winning at the top
    // rank would prove little.
    EXPECT_FALSE(FightStage(*ShippedContent(), last, FirstTeam(rules.GetMaxLevelPerRank(3), 3), 1).won);
    for (const auto* hero : ShippedContent()->HeroTable()->GetDefinitions()) {
        if (!hero->Enabled()) continue;
        Team team = FirstTeam(rules.GetMaxLevelPerRank(topRank), topRank);
        // Places in FirstTeam's swapped order, so the hero under test replaces hero_bruteHero,
        // hero_wonderKid or hero_stalwarth at the same level and rank. A role that is not listed
        // makes at() throw, which fails the test.
        const std::map<std::string, int> places = {{"role_tank", 1}, {"role_damage", 3}, {"role_support", 4}};
        team[places.at(hero->RoleSku())].sku = hero->Sku();
        EXPECT_TRUE(FightStage(*ShippedContent(), last, team, 1).won) << hero->Sku();
    }
}

TEST(Balance, EachRankOfALoopCanBeEarnedAtTheRankBelow) {
    const auto& catalog = *ShippedContent();
    for (const auto* rank : catalog.SlRankUpsTable()->GetDefinitions()) {
        const auto* next =
            catalog.SlRankUpsTable()->GetDefinitionByLoopSkuAndLevel(rank->OriginalLoopSku(), rank->Level() + 1);
        if (!next) continue;
        const auto* enemies = catalog.SlStartingDifficultyTable()->GetDefinition(next->StartingDifficultyId());
        // For a rank of level 2, the team gets the level and rank of the enemies that level 3
        // starts with, but only as many allies as level 2 admits. It then plays at level 2 and
        // must reach the wave that level 3 requires.
        const Team team =
            FirstTeam(enemies->Level(), catalog.RankTable()->GetDefinitionBySku(enemies->RankSku())->NumericValue(),
                      catalog.SlAllyRulesMinMaxTable()->GetDefinitionBySku(rank->AllyRulesSku())->Max());
        EXPECT_GE(RunRegularLoop(*ShippedContent(), rank->OriginalLoopSku(), rank->Level(), team, 1),
                  next->WaveReachedRequirement())
            << rank->Sku();
    }
}

TEST(Balance, ALoneNewHeroGetsThroughTheFirstRegionButNotTheLast) {
    EXPECT_EQ(RunMainLoop(*ShippedContent(), 1, {{"hero_volt"}}, 900), 15);
    EXPECT_LT(RunMainLoop(*ShippedContent(), 8, {{"hero_volt"}}, 900), 15);
}

}  // namespace
}  // namespace kinfolds::test
