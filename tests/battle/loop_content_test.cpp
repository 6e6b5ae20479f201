/*
 * Feeds content tables to the generators, reward providers and rule readers of the main loop, a
 * regular loop and a campaign, and checks the waves, growth and payments that come out. The
 * fixture's constructor writes the shared tables, and a test may change them before it builds what
 * it examines. Much of what is built draws from one random stream, so a draw more or less shifts
 * those that follow, and some tests compare or reset the seed for that reason. Some gaps in the
 * content end in log.Errors(), others in an exception.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "battle/loops/loop_targeting_system.h"
#include "battle/main_loop/main_loop_enemies_generator.h"
#include "battle/main_loop/main_loop_region_controller.h"
#include "battle/passives/passive_factory.h"
#include "battle/secondary_loops/campaign_loop_content.h"
#include "battle/secondary_loops/enemy_spawning_layout.h"
#include "battle/secondary_loops/regular_loop_content.h"
#include "battle/standalone/standalone_abilities.h"
#include "battle/stats/stats_calculators.h"
#include "battle/training_ground.h"
#include "content/framework/content_exceptions.h"

namespace kinfolds::battle {
namespace {

// Both ids stand again as text in the rows that the fixture adds, and must change together with
// them.
constexpr int Patrol = 51;
constexpr int Quest = 52;

class LoopContent : public TrainingGround {
protected:
    LoopContent() {
        // Patrol has two ranks. Rank 0 fights pairs from two pools and has neither ally rules nor
        // an end reward; rank 1 has the variable rule, a team of three, a reward factor of 1.5 and
        // an end reward. Later tests rely on the uneven rows: hollow has no usable names, never
        // has a milestone of 0, and ragged lists three enemies but one level and two slots.
        content.Add("secondaryLoops", {{"id", "51"}, {"sku", "patrol"}})
            .Replace(
                "slRankUps",
                R"(sku,originalLoopSku,originalLoopId,level,enemyRuleSku,scalingRuleSkusId,startingDifficultyId,allyRulesSku,endRewards,waveBaseRewardMultiplier
                        low,patrol,51,0,pair,1,1,,,1
                        high,patrol,51,1,varied,1,2,trio,A[hc:2],1.5)")
            .Replace("slEnemyRuleFixedPool", "sku,enemyCompSize,enemyCopies,heroPoolSkus\n pair,2,2,rats;hero_pool_1")
            .Replace("slEnemyRuleVariableTime", "sku,enemyCompSize,enemyCopies,heroPoolSkus\n varied,1,1,rats")
            .Replace("slHeroPool", R"(sku,heroesFrontlineSkus,heroesBacklineSkus
                                      rats,rat,
                                      hero_pool_1,,knight
                                      full,a;b,c;d;e
                                      thin,a,b;c;d;e
                                      hollow,;,)")
            .Replace("slScalingRule",
                     "id,sku,levelIncrement,levelInterval,rankIncrement,rankInterval\n 1,scale,2,5,1,10")
            .Replace("slStartingDifficulty",
                     "id,sku,level,rankSku,diffMultiplierSku\n 1,easy,0,rank_common,\n 2,hard,0,rank_rare,double")
            .Replace("slAllyRulesFixed", "sku,targetTable\n trio,3")
            .Replace("slRewardMilestones", R"(sku,secondaryLoopsSku,secondaryLoopsId,waveMilestone
                                              never,patrol,51,0
                                              tenth,patrol,51,10
                                              fifth,patrol,51,5
                                              second,patrol,51,2)")
            .Replace("slWaveBasedRewardsPerRank", R"(sku,waveIntervalPerLoopSku,rankStart,rankEnd,rewardSku
                                                     a,second,0,1,A[sc:3]
                                                     b,fifth,0,1,A[sc:50]
                                                     c,tenth,0,0,A[sc:100])")
            .Add("campaignLoop", {{"id", "52"}, {"sku", "quest"}})
            .Add("campaignLoopChapter", {{"id", "53"}, {"sku", "one"}, {"campaignId", "52"}, {"index", "1"}})
            .Add("campaignLoopStage", {{"id", "54"},
                                       {"sku", "gate"},
                                       {"campaignLoopChapterId", "53"},
                                       {"order", "1"},
                                       {"rewards", "A[xp:9]"}})
            .Replace(
                "campaignLoopWave",
                R"(sku,campaignLoopStageId,waveNumber,enemiesSkus,enemiesLevel,enemiesRank,enemiesSlot,enemiesModifierSkus,bossIndexes
                        sound,54,1,rat;knight,0;0,1;1,4;2,double;double,2
                        ragged,54,2,rat;rat;rat,3,2,1;2,nothing,)");
    }

    template <class T>
    std::shared_ptr<T> Make() {
        return std::make_shared<T>(Catalog());
    }

    // An index without a row is allowed: the controller then starts with no region, as 9 does in
    // the first test.
    std::shared_ptr<MainLoopRegionController> Regions(int index) {
        return std::make_shared<MainLoopRegionController>(
            Catalog().MainLoopRegionTable(), Catalog().MainLoopRegionProgressionTable(),
            Catalog().MainLoopRegionPositionTable(), Catalog().SettingsMainLoopTable()->GetDefinitions()[0], index);
    }

    // The rank is matched with the level column of slRankUps, which counts from 0.
    std::shared_ptr<RegularLoopEnemiesGenerator> PatrolEnemies(int rank) {
        return std::make_shared<RegularLoopEnemiesGenerator>(
            Patrol, rank, Make<ContentStatsCalculator>(), Make<BaseStatsCalculator>(), Catalog().HeroTable(),
            Catalog().RankTable(), Make<RegularLoopManagedContent>(), Make<RegularStatsCalculator>(), nullptr, random);
    }

    std::shared_ptr<RegularLoopRewardProvider> PatrolRewards(int rank) {
        return std::make_shared<RegularLoopRewardProvider>(Patrol, rank, Make<RegularLoopManagedContent>(), Catalog(),
                                                           random);
    }

    // Built anew with the fixture and seeded alike for each test, so the draws repeat from run to
    // run.
    std::shared_ptr<RandomMD5> random = std::make_shared<RandomMD5>(0);
};

TEST_F(LoopContent, ARegionWithoutARowAnswersNothingUntilOneIsSet) {
    content.Set("settingsMainLoop", "settings", "regionWavesBase", "5");
    const auto regions = Regions(9);
    EXPECT_EQ(regions->GetMaxWaveForCurrentRegion(), 0);
    EXPECT_EQ(regions->GetCurrentRegionSku(), "");
    std::vector<std::array<int, 3>> changes;
    // Listeners are told before the switch: the controller still answers 0, and then 61, while it
    // reports the new id. A listener has to take the new region from the argument.
    regions->onRegionChanged.AddUnowned(
        [&](int from, int to) { changes.push_back({from, to, regions->GetCurrentRegionId()}); });
    // Index 7 finds no region, so it tells nobody and leaves 61 in place, from which the next
    // change starts.
    for (int index : {1, 7, 2}) {
        regions->SetNewRegion(index);
    }
    EXPECT_THAT(changes, ElementsAre(std::array{0, 61, 0}, std::array{61, 62, 61}));
    // What it answers of the current region follows the change.
    EXPECT_EQ(regions->GetCurrentRegionId(), 62);
    EXPECT_EQ(regions->GetCurrentRegionIndex(), 2);
    EXPECT_EQ(regions->GetMaxWaveForCurrentRegion(), 5);
    EXPECT_EQ(regions->GetMaxWaveForRegion(1), 2);
    EXPECT_EQ(regions->GetMaxWaveForRegion(3), 8);
}

TEST_F(LoopContent, MainLoopEnemiesAreDrawnByWeightAndGrowWithTheWave) {
    MainLoopEnemiesGenerator generator(Catalog().HeroTable(), Catalog().RankTable(), Make<ContentStatsCalculator>(),
                                       Make<BaseStatsCalculator>(), Catalog().MainLoopEnemyTable(), Regions(2),
                                       Make<RegionStatsCalculator>(), random);
    // Wave, level and rank. From wave 12 on, each step gains the fierce modifier's increments too.
    for (auto [wave, level, rank] :
         {std::tuple{4, 10, 2}, {12, 14, 2}, {40, 32, 8}, {2'000'000'000, 1'200'000'008, 300'000'002}}) {
        // Levels start at 10 and gain 2 at every fifth wave, or 3 once fierce applies. Wave 40 has
        // eight steps, six of them with fierce: 10 + 16 + 6 = 32. The last case has 400 million
        // steps, and its level must still fit an int.
        const auto members = generator.GetEnemiesDataForWave(wave);
        ASSERT_EQ(members.size(), 2u);
        EXPECT_EQ(members[1].battleSlot, 3);
        EXPECT_EQ(members[1].heroBattleDTO.heroModel.level, level);
        EXPECT_EQ(members[1].heroBattleDTO.heroModel.rank, rank);
    }

    // At wave 8 rare should win three draws in four. The margin of 30 is over three standard
    // deviations for 400 draws. At wave 9 rare drops out and rat is left alone.
    int rare = 0;
    for (int i = 0; i < 400; ++i) {
        rare += generator.GetRandomEnemyDefinition({"rat", "rare"}, 8)->Sku() == "rare";
        EXPECT_EQ(generator.GetRandomEnemyDefinition({"rat", "rare"}, 9)->Sku(), "rat");
    }
    EXPECT_NEAR(rare, 300, 30);
    EXPECT_THAT(log.Errors(), IsEmpty());

    // When no sku is left to draw from, the generator still returns the one it was given and logs
    // that. It makes no draw, so the seed must not move.
    const auto seed = random->GetSeed();
    EXPECT_EQ(generator.GetRandomEnemyDefinition({"rare"}, 9)->Sku(), "rare");
    EXPECT_EQ(random->GetSeed(), seed);
    EXPECT_TRUE(log.Has("calculating enemies for wave 9"));
}

// A replay fights one wave over and over, and the generator keeps what it read of it. Against a generator that keeps
// nothing, on the same stream, each wave is still drawn from its own region and wave.
TEST_F(LoopContent, AMainLoopWaveIsDrawnFromItsRegionAndWaveWhateverTheLastWas) {
    const auto regions = Regions(1);
    const auto generator = [&](std::shared_ptr<RandomMD5> stream) {
        return std::make_shared<MainLoopEnemiesGenerator>(
            Catalog().HeroTable(), Catalog().RankTable(), Make<ContentStatsCalculator>(), Make<BaseStatsCalculator>(),
            Catalog().MainLoopEnemyTable(), regions, Make<RegionStatsCalculator>(), std::move(stream));
    };
    const auto keeping = generator(random);
    const auto fresh = std::make_shared<RandomMD5>(0);
    // The pairs repeat a wave, change the region under one wave and the wave within one region,
    // and cross wave 12, where fierce sets in. Each is a chance to use again something kept that
    // no longer fits.
    for (auto [region, wave] : {std::pair{1, 3}, {1, 3}, {2, 3}, {2, 3}, {2, 4}, {2, 4}, {2, 12}, {1, 12}, {2, 12}}) {
        regions->SetNewRegion(region);
        // Each new generator has nothing kept, but goes on with the stream where the last one left
        // it. Both streams began with the same seed, so the results agree only while keeping draws
        // as often as a generator that reads everything afresh.
        const auto expected = generator(fresh)->GetEnemiesDataForWave(wave);
        EXPECT_EQ(keeping->GetEnemiesDataForWave(wave), expected) << "region " << region << ", wave " << wave;
    }
    EXPECT_EQ(random->GetSeed(), fresh->GetSeed());
}

// A reader that saw a record in a place with a generation takes it as it was then, so a record put in the place of
// another, however the region or the wave changed, must come with a generation not seen before.
TEST_F(LoopContent, AMainLoopRecordOfAGenerationSeenBeforeIsAsItWasThen) {
    const auto regions = Regions(1);
    MainLoopEnemiesGenerator generator(Catalog().HeroTable(), Catalog().RankTable(), Make<ContentStatsCalculator>(),
                                       Make<BaseStatsCalculator>(), Catalog().MainLoopEnemyTable(), regions,
                                       Make<RegionStatsCalculator>(), random);
    // The key is the record's address and generation, the value a copy made at first sight. A
    // pointer would not do: once the generator wrote another record in the same place, it would be
    // compared with itself.
    std::map<std::pair<const LoopHeroRawBattleData*, std::uint64_t>, LoopHeroRawBattleData> seen;
    for (auto [region, wave] :
         {std::pair{2, 4}, {2, 4}, {2, 12}, {2, 40}, {2, 40}, {1, 40}, {2, 40}, {2, 4}, {1, 3}, {1, 12}, {2, 12}}) {
        regions->SetNewRegion(region);
        // Asking again for the same wave may draw another enemy into the same place, with neither
        // region nor wave changed.
        for (int time = 0; time < 3; ++time) {
            for (const KeptLoopMember& member : generator.EnemiesOfWave(wave)) {
                EXPECT_NE(member.recordGeneration, 0u);
                const auto entry =
                    seen.try_emplace({member.heroBattleDTO, member.recordGeneration}, *member.heroBattleDTO).first;
                EXPECT_EQ(*member.heroBattleDTO, entry->second) << "region " << region << ", wave " << wave;
            }
        }
    }
}

// A slot counts its draw against the least draw past each of its rows, and walks the weights only where their total is
// below 0: every draw from 0 to the top, for weights of every kind, must pick the row that walking them picks.
TEST_F(LoopContent, EveryDrawOfAMainLoopSlotPicksTheRowThatItsWeightsPick) {
    // The rows differ only in name and weight, so a pick depends on the weights alone.
    content.Replace("mainLoopEnemy", R"(id,sku,heroSku,probability,spawnWave,reward
                                        81,one,rat,1,1,A[sc]
                                        82,also,rat,1,1,A[sc]
                                        83,many,rat,1000,1,A[sc]
                                        84,tenth,rat,0.1,1,A[sc]
                                        85,fifth,rat,0.2,1,A[sc]
                                        86,most,rat,0.7,1,A[sc]
                                        87,three,rat,3,1,A[sc]
                                        88,none,rat,0,1,A[sc]
                                        89,tiny,rat,0.001,1,A[sc]
                                        90,below,rat,-1,1,A[sc]
                                        91,two,rat,2,1,A[sc]
                                        92,huge,rat,1e30,1,A[sc]
                                        93,vast,rat,3e38,1,A[sc])");
    // The totals reach the corners of float arithmetic. none twice gives 0, and so do below and
    // one; below with tiny falls under 0; beside huge a weight of 1 is lost in rounding; and vast
    // twice passes the largest float and becomes infinite.
    const std::vector<std::vector<std::string>> slots = {
        {"one"},
        {"one", "also"},
        {"one", "also", "many"},
        {"tenth", "fifth", "most"},
        {"three", "none", "tiny"},
        {"none", "none"},
        {"below", "two"},
        {"below", "one"},
        {"below", "tiny"},
        {"huge", "one"},
        {"one", "vast", "vast"},
    };
    // Two streams with one seed, each used by its own generator. They stay in step as long as both
    // ways of picking draw equally often, which the seeds at the end confirm.
    const auto stream = std::make_shared<RandomMD5>(5);
    const auto walking = std::make_shared<RandomMD5>(5);
    MainLoopEnemiesGenerator drawing(Catalog().HeroTable(), Catalog().RankTable(), Make<ContentStatsCalculator>(),
                                     Make<BaseStatsCalculator>(), Catalog().MainLoopEnemyTable(), Regions(1),
                                     Make<RegionStatsCalculator>(), stream);
    MainLoopEnemiesGenerator walker(Catalog().HeroTable(), Catalog().RankTable(), Make<ContentStatsCalculator>(),
                                    Make<BaseStatsCalculator>(), Catalog().MainLoopEnemyTable(), Regions(1),
                                    Make<RegionStatsCalculator>(), walking);
    for (const auto& skus : slots) {
        std::vector<const MainLoopEnemiesGenerator::EnemyDefinition*> rows;
        // Added up as a float in the order listed, because rounding depends on both.
        float total = 0;
        for (const std::string& sku : skus) {
            rows.push_back(Catalog().MainLoopEnemyTable()->GetDefinitionBySku(sku));
            total += rows.back()->Probability();
        }
        RandomMD5 draws(stream->GetSeed());
        std::set<int> drawn;
        for (int i = 0; i < 15'000; ++i) {
            // The bound itself is never drawn, so the + 1 lets RollDecimalPrecision come up too.
            // This third stream starts where the slot does and only notes the numbers, without
            // moving the two being compared.
            drawn.insert(draws.NextInt(MainLoopEnemiesGenerator::RollDecimalPrecision + 1));
            ASSERT_EQ(drawing.GetRandomEnemyDefinition(skus, 1), walker.GetWeightRandomEnemyDefinition(rows, total))
                << testing::PrintToString(skus) << ", draw " << i;
        }
        // Without this, the picks might agree only because a draw on the border between two rows
        // never came up.
        EXPECT_EQ(drawn.size(), MainLoopEnemiesGenerator::RollDecimalPrecision + 1u) << "every draw was made";
    }
    EXPECT_EQ(stream->GetSeed(), walking->GetSeed());
    EXPECT_THAT(log.Errors(), IsEmpty());
}

// A region may list one modifier twice; each step of growth takes the one its own wave triggers.
TEST_F(LoopContent, EachStepOfAnEnemysGrowthTakesTheModifierOfItsWave) {
    // The list is not in order of trigger: calm sets in at 6, before fierce at 12, yet stands
    // between its two entries.
    content.Set("mainLoopRegionProgression", "steep", "regionModifierSkus", "fierce;calm;fierce")
        .Set("mainLoopRegionModifier", "calm", "waveTrigger", "6");
    MainLoopEnemiesGenerator generator(Catalog().HeroTable(), Catalog().RankTable(), Make<ContentStatsCalculator>(),
                                       Make<BaseStatsCalculator>(), Catalog().MainLoopEnemyTable(), Regions(2),
                                       Make<RegionStatsCalculator>(), random);
    // Steps at waves 5 (none triggered: the first, fierce), 10 (calm) and 15 (fierce): 10 + 3 + 2 + 3.
    EXPECT_EQ(generator.GetEnemiesDataForWave(15).at(1).heroBattleDTO.heroModel.level, 18);
}

TEST_F(LoopContent, ALayoutFillsBothLinesWithinItsLimits) {
    const auto layOut = [&](const char* pool, int size) {
        // Seeding again makes a layout depend on its arguments alone, not on the calls before it.
        random->SetSeed(0);
        RegularLoopFixedPoolHeroExtractor extractor(*Catalog().SlHeroPoolTable()->GetDefinitionBySku(pool), *random);
        const auto layout = extractor.GetRandomizeAmountOfEnemies(size, 1);
        std::string placed;
        // The map is walked in its own order, which is not sorted by position: the patterns below
        // expect 3, 1, 4, 2, 5, with the back and front lines taking turns.
        for (const auto& [position, sku] : layout.battleMap()) {
            placed += sku + std::to_string(position);
        }
        return placed;
    };
    EXPECT_THAT(layOut("full", 5), testing::MatchesRegex("[cde]3[ab]1[cde]4[ab]2[cde]5"));
    // The one front hero fills position 1 and leaves 2 empty, and the back line takes no more than
    // three. Five are asked for and four come, without an error.
    EXPECT_THAT(layOut("thin", 5), testing::MatchesRegex("[b-e]3a1[b-e]4[b-e]5"));
    EXPECT_THAT(log.Errors(), IsEmpty());
    // With no name to place, the extractor gives up after a number of tries, logs it and returns
    // an empty layout instead of looping for ever.
    EXPECT_EQ(layOut("hollow", 1), "");
    EXPECT_TRUE(log.Has("Exceed amount of tries"));
}

TEST_F(LoopContent, ARegularLoopsRankDecidesItsEnemiesAndRules) {
    // By wave 11 two level intervals of 5 and one rank interval of 10 have passed. The level is 0
    // + 2 x 2 = 4, and the rank is one above the starting one.
    const auto wave = PatrolEnemies(1)->GetEnemiesDataForWave(11);
    ASSERT_EQ(wave.size(), 1u);
    const HeroData& enemy = wave[0].heroBattleDTO.heroModel;
    EXPECT_EQ(std::tuple(enemy.sku, enemy.level, enemy.rank), std::tuple("knight", 4, 3))
        << "a variable rule uses the first pool";
    // The 2 is the modifier double from the starting difficulty, 2000 the knight's own value, and
    // 1.16 its growth.
    EXPECT_FLOAT_EQ(wave[0].heroBattleDTO.battleStatus.stats.hp, 2 * 2000 * 1.16f);

    const RegularLoopManagedContent loops(Catalog());
    // Without an ally rule, rank 0 gets the range from 1 to 5; trio sets both ends to 3.
    EXPECT_EQ(loops.GetHeroAmountRequirements(Patrol, 0), Range(1, 5));
    EXPECT_EQ(loops.GetHeroAmountRequirements(Patrol, 1), Range(3, 3));
    EXPECT_EQ(loops.GetAllPossibleEnemies(Patrol, 0).size(), 2u);
    EXPECT_EQ(loops.GetPotentialRewards(Patrol, 0), "A[A[sc:100];A[sc:50];A[sc:3]]");
    // Rank 2 has no row in slRankUps, and that throws instead of giving a default.
    EXPECT_THROW(loops.GetInitialWave(Patrol, 2), content::MissingContentException);
}

TEST_F(LoopContent, AWavePaysItsHighestMilestoneThatTheRankHas) {
    // Wave 10 fits the intervals 10, 5 and 2, and the largest pays alone: 100. For rank 1 that one
    // has no reward, so 5 pays 50 x 1.5 = 75. Wave 4 gives 3 x 1.5 = 4.5, cut to 4. Wave 3 fits
    // none, pays nothing and is logged. The milestone of 0 must be passed over, as no wave can be
    // divided by it.
    const std::tuple<int, int, const char*> cases[] = {
        {0, 10, "sc:100"}, {0, 15, "sc:50"}, {1, 10, "sc:75"}, {1, 4, "sc:4"}, {0, 3, ""}};
    for (auto [rank, wave, reward] : cases) {
        EXPECT_EQ(PatrolRewards(rank)->GetRewardForWave(wave).ToString(), reward);
    }
    EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("completed wave number 3")));
    EXPECT_EQ(PatrolRewards(0)->GetOnEndLoopReward().ToString(), "");
    // The factor of 1.5 applies to waves only: the end reward stays 2.
    EXPECT_EQ(PatrolRewards(1)->GetOnEndLoopReward().ToString(), "hc:2");
}

TEST_F(LoopContent, ARegularLoopRevivesItsTeamTogetherAndEndsOnItsWave) {
    const auto model = std::make_shared<RegularLoopModel>(Patrol, 0);
    model->SetEndConditions(0, 2);
    const auto allies = std::make_shared<LoopAlliesGenerator>(Make<ContentStatsCalculator>(),
                                                              Make<BaseStatsCalculator>(), Make<GearStatsCalculator>());
    const auto loop = LoopControllerBase::Create<SecondaryLoopControllerStandalone>(
        model, Catalog(), std::make_shared<LoopHealthProcessor>(random), PatrolEnemies(0), allies,
        Make<AbilityFactoryStandalone>(), Make<PassiveFactory>(), nullptr,
        std::make_shared<LoopStandaloneTargetingSystem>(model), PatrolRewards(0));
    loop->GenerateLoopStateFromData(Saved(2), true);

    // Revival brings back the same hero objects, so the pointers taken here can still be asked
    // later.
    const HeroList knights = loop->GetAlliedHeroes();
    knights[0]->DecrementHPToZero();
    // With 5 hit points the second knight is close to falling. The first is not brought back
    // alone: it is still dead at 2, and at 3 both stand.
    knights[1]->hp = 5;
    RunUntil(*loop, 2);
    EXPECT_TRUE(knights[0]->isDead);
    RunUntil(*loop, 3);
    EXPECT_FALSE(knights[0]->isDead || knights[1]->isDead);

    // Nothing else limits this: a loop that never met its end condition would hang the test.
    while (!model->HasReachEndCondition()) {
        loop->Update();
    }
    // Two waves of two enemies each. Wave 1 pays nothing and wave 2 fits the interval of 2, so 3
    // is the whole gain.
    EXPECT_EQ(model->GetKillCount(), 4);
    EXPECT_THAT(LoopDataParser::LoopModelToLoopRawState(*loop).rewardsGainFromLive.value(),
                ElementsAre(RewardData{"sc", 3}));
}

// Saved after its last wave fell and read back, a loop asks for no wave beyond its last: a campaign stage has none.
TEST_F(LoopContent, ALoopReadBackAfterItsLastWaveSpawnsNoMore) {
    // SetEndConditions makes wave 2 the last. A state saved at 2 still has that wave to fight,
    // while 3 means that it has fallen.
    for (const int waveCount : {2, 3}) {
        const auto model = std::make_shared<RegularLoopModel>(Patrol, 0);
        model->SetEndConditions(0, 2);
        const auto allies = std::make_shared<LoopAlliesGenerator>(
            Make<ContentStatsCalculator>(), Make<BaseStatsCalculator>(), Make<GearStatsCalculator>());
        const auto loop = LoopControllerBase::Create<SecondaryLoopControllerStandalone>(
            model, Catalog(), std::make_shared<LoopHealthProcessor>(random), PatrolEnemies(0), allies,
            Make<AbilityFactoryStandalone>(), Make<PassiveFactory>(), nullptr,
            std::make_shared<LoopStandaloneTargetingSystem>(model), PatrolRewards(0));
        LoopRawState saved = Saved(2);
        saved.waveCount = waveCount;
        loop->GenerateLoopStateFromData(saved, true);
        EXPECT_EQ(loop->GetEnemiesHeroes().empty(), waveCount == 3) << waveCount;
    }
}

TEST_F(LoopContent, ACampaignWaveIsBuiltFromItsListsHoweverRagged) {
    const auto tutorial = Make<TutorialStatsCalculator>();
    tutorial->SetModifier(Quest, 81);
    CampaignLoopEnemiesGenerator generator(Quest, Make<ContentStatsCalculator>(), Make<BaseStatsCalculator>(), tutorial,
                                           Catalog().HeroTable(), Catalog().RankTable(),
                                           Make<CampaignLoopManagedContent>(), nullptr);
    // Members keep the order of the row, not of the slots: the knight is second although its slot
    // is 2 and the rat's is 4. bossIndexes marks the knight, and double turns its 2000 hit points
    // into 4000.
    const auto sound = generator.GetEnemiesDataForWave(1, 1, 1);
    ASSERT_EQ(sound.size(), 2u);
    EXPECT_EQ(sound[1].battleSlot, 2);
    EXPECT_FALSE(sound[0].heroBattleDTO.battleStatus.isBoss);
    EXPECT_TRUE(sound[1].heroBattleDTO.battleStatus.isBoss);
    EXPECT_EQ(sound[1].heroBattleDTO.battleStatus.stats.hp, 4000);

    // The second rat has no level in the row and goes on with 1. The third has no slot and is left
    // out.
    const auto ragged = generator.GetEnemiesDataForWave(2, 1, 1);
    ASSERT_EQ(ragged.size(), 2u);
    EXPECT_EQ(ragged[1].heroBattleDTO.heroModel.level, 1);
    EXPECT_THAT(generator.GetEnemiesDataForWave(1, 7, 1), IsEmpty());
    // The errors come in the order in which they arise: the unknown modifier of the first rat,
    // three gaps for the second, the slots running out, and last the wave that was not found.
    EXPECT_THAT(log.Errors(),
                ElementsAre(HasSubstr("sku nothing is not correct"), HasSubstr("No level"), HasSubstr("No rank"),
                            HasSubstr("No enemy modifier sku"), HasSubstr("more enemy skus than"),
                            HasSubstr("Could not find wave definition")));
}

// Wherever a wave is read, one that names an enemy there is not is told by its row and column as content that the
// game cannot use, rather than as a lookup that failed.
TEST_F(LoopContent, AWaveThatNamesNoHeroIsToldByItsRowAndColumn) {
    content.Replace("campaignLoopWave",
                    R"(sku,campaignLoopStageId,waveNumber,enemiesSkus,enemiesLevel,enemiesRank,enemiesSlot
                                           lost,54,1,rat;ghost,1;1,1;1,1;2)");
    CampaignLoopEnemiesGenerator generator(Quest, Make<ContentStatsCalculator>(), Make<BaseStatsCalculator>(), nullptr,
                                           Catalog().HeroTable(), Catalog().RankTable(),
                                           Make<CampaignLoopManagedContent>(), nullptr);
    // ThrowsMessage compares the whole text, so both readers must word it exactly alike. The valid
    // rat ahead of ghost does not save the wave.
    const std::string told = "campaignLoopWave, row lost, column enemiesSkus: there is no hero ghost";
    EXPECT_THAT([&] { generator.GetEnemiesDataForWave(1, 1, 1); },
                testing::ThrowsMessage<content::UnusableCellException>(told));
    EXPECT_THAT([&] { Make<CampaignLoopManagedContent>()->GetAllPossibleEnemies(Quest, 1, 1); },
                testing::ThrowsMessage<content::UnusableCellException>(told));
}

TEST_F(LoopContent, ACampaignPaysAtTheEndOfAStageThatExists) {
    const auto campaigns = Make<CampaignLoopManagedContent>();
    EXPECT_EQ(campaigns->GetMaxStageOfChapter(Quest, 1), 1);
    // Different heroes are counted over the stage's waves: a knight and four rats make 2.
    EXPECT_EQ(campaigns->GetAllPossibleEnemies(Quest, 1, 1).size(), 2u);

    // Made for a stage that chapter 1 lacks. Asked for stage 1 by number it still answers, with
    // the modifier applied, 9 x 2 = 18, while its own end reward is empty and logged as an error.
    CampaignLoopStageRewardProvider beyond(Quest, 1, 2, random, campaigns);
    beyond.AddRewardModifier(std::make_shared<RewardModifier>(2.0f, std::vector<std::string>{"xp"}));
    EXPECT_EQ(beyond.GetStageReward(Quest, 1, 1).ToString(), "xp:18");
    EXPECT_EQ(beyond.GetOnEndLoopReward().ToString(), "");
    EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("Could not find stage 2 of chapter 1")));
}

}  // namespace
}  // namespace kinfolds::battle
