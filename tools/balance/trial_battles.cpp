/*
 * Builds a battle from a team and a row of content, runs it to its end in a plain loop and reads
 * the result off the loop model. A stage or a regular loop goes through TrialFactory, which makes
 * the model, the enemies and the controller from one seed, and then through RunToEnd, which
 * updates the controller until the model reports an end condition. The main loop takes another
 * path: its team is written as JSON and handed to the blackbox runner with a length of time. All
 * three start from StateOf, so a team is numbered and ordered alike in each of them.
 */
#include "balance/trial_battles.h"

#include "base/clock.h"
#include "battle/damage/health_processor.h"
#include "battle/loops/loop_factory.h"
#include "battle/loops/loop_targeting_system.h"
#include "battle/secondary_loops/campaign_loop_content.h"
#include "battle/secondary_loops/regular_loop_content.h"
#include "battle/snapshot/loop_data_parser.h"
#include "battle/standalone/standalone_abilities.h"
#include "battle/standalone/standalone_controllers.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/campaign_loop_chapter.h"
#include "content/tables/campaign_loop_stage.h"
#include "content/tables/sl_rank_ups.h"
#include "foundation/kernel/random_md5.h"

namespace kinfolds::balance {
namespace {

using namespace battle;

// Without a battlefield the runner attacks the last hero of a side first, where on screen the front line is nearest.
// Listing each side back to front makes the two agree.
std::vector<LoopMemberRawData> BackToFront(std::vector<LoopMemberRawData> members) {
    // The list is taken by value, so reversing it leaves the caller's list alone. Slot numbers
    // travel with their members: reversing changes who is listed first, not who stands where.
    std::ranges::reverse(members);
    return members;
}

// Slots are numbered in team order before the list is turned round. A team of A, B and C gets
// slots 1, 2 and 3 and is listed as C in 3, B in 2 and A in 1; reversing first would put the front
// line in the last slot.
LoopRawState StateOf(const Team& team) {
    LoopRawState state;
    for (const auto& [sku, level, rank] : team) {
        LoopMemberRawData member{.battleSlot = Count(state.alliesMembers) + 1};
        // The sku doubles as the instance id, so members can be told apart by that id as long as a
        // team names a hero once.
        member.heroBattleDTO.heroModel = {.instanceId = sku, .sku = sku, .level = level, .rank = rank};
        member.heroBattleDTO.battleStatus.heroType = BattleStatusData::HeroTypePlayer;
        state.alliesMembers.push_back(member);
    }
    state.alliesMembers = BackToFront(state.alliesMembers);
    return state;
}

// One wave, and nobody comes back.
class StageController final : public LoopStandaloneControllerBase {
public:
    template <class... Arguments>
    explicit StageController(Arguments&&... arguments)
        : LoopStandaloneControllerBase(std::forward<Arguments>(arguments)...) {}

    LoopModel* GetLoopModel() const override { return sharedLoopModel().get(); }
    // The one wave comes with the state that StartStage builds, so there is nothing to add when
    // the controller asks for more.
    std::vector<LoopMemberRawData> GenerateNewWaveData() override { return {}; }
    int GetCurrentRegionIndex() const override { return 1; }
    float GetSecondsForHeroToRevive() const override { return std::numeric_limits<float>::max(); }
    bool IsSlotZeroUsed() const override { return true; }
    bool isMainLoop() const override { return false; }
    bool isCampaignLoop() const override { return true; }
    bool teamRevive() const override { return false; }

private:
    void SetLoopModel(const std::shared_ptr<LoopModel>&) override {}
};

// Derives from LoopFactory for the calculators, tables and factories that it holds, and puts the
// standalone abilities in place of the ability factory. One random generator is shared by all that
// a battle draws through it, so changing the order or number of draws changes the outcome for a
// seed.
class TrialFactory final : public LoopFactory {
public:
    TrialFactory(const Catalog& catalog, int seed)
        : LoopFactory(catalog), m_catalog(&catalog), m_random(std::make_shared<RandomMD5>(seed)) {
        m_abilityFactory = std::make_shared<AbilityFactoryStandalone>(m_kinfoldsContentCatalog);
    }

    // The chapter of the stage must exist, as its campaign id and index are read without a test.
    // Enemies are generated here for wave 1 and placed in the state beside the team, where
    // StartRegularLoop hands the controller a generator instead.
    std::shared_ptr<LoopControllerBase> StartStage(const content::ICampaignLoopStageDefinition& stage,
                                                   const Team& team) {
        const auto* chapter = m_catalog->CampaignLoopChapterTable()->GetDefinition(stage.CampaignLoopChapterId());
        const int id = chapter->CampaignId();
        const auto content = std::make_shared<CampaignLoopManagedContent>(m_kinfoldsContentCatalog);
        const auto model = std::make_shared<CampaignLoopModel>(id);
        model->SetEndConditions(content->GetEndTimeCondition(id), content->GetNumberOfCompletedWavesToWin(id));
        CampaignLoopEnemiesGenerator enemies(id, m_contentStatsCalculator, m_baseStatsCalculator,
                                             m_tutorialStatsCalculator, m_heroTable, m_rankTable, content, m_random);
        LoopRawState state = StateOf(team);
        state.enemiesMembers = BackToFront(enemies.GetEnemiesDataForWave(1, chapter->Index(), stage.Order()));

        const auto controller = LoopControllerBase::Create<StageController>(
            model, m_kinfoldsContentCatalog, std::make_shared<LoopHealthProcessor>(m_random), m_alliesGenerator,
            m_abilityFactory, m_passiveFactory, m_statusEffectFactory,
            std::make_shared<LoopStandaloneTargetingSystem>(model));
        controller->GenerateLoopStateFromData(state, true);
        return controller;
    }

    // Passes the enemies generator and a reward provider to the controller, so the state holds the
    // team alone and later waves can be generated as the run goes on. The end time and end wave
    // come from the rank's row.
    std::shared_ptr<LoopControllerBase> StartRegularLoop(const content::ISlRankUpsDefinition& rank, const Team& team) {
        const int id = rank.OriginalLoopId();
        const auto content = std::make_shared<RegularLoopManagedContent>(m_kinfoldsContentCatalog);
        const auto model = std::make_shared<RegularLoopModel>(id, rank.Level());
        model->SetEndConditions(rank.EndTime(), rank.EndWave());
        const auto enemies = std::make_shared<RegularLoopEnemiesGenerator>(
            id, rank.Level(), m_contentStatsCalculator, m_baseStatsCalculator, m_heroTable, m_rankTable, content,
            m_regularStatsCalculator, m_tutorialStatsCalculator, m_random);
        const auto controller = LoopControllerBase::Create<SecondaryLoopControllerStandalone>(
            model, m_kinfoldsContentCatalog, std::make_shared<LoopHealthProcessor>(m_random), enemies,
            m_alliesGenerator, m_abilityFactory, m_passiveFactory, m_statusEffectFactory,
            std::make_shared<LoopStandaloneTargetingSystem>(model),
            std::make_shared<RegularLoopRewardProvider>(id, rank.Level(), content, m_kinfoldsContentCatalog, m_random));
        controller->GenerateLoopStateFromData(StateOf(team), true);
        return controller;
    }

private:
    // Trials start through the two methods above, so this override has no controller to hand out.
    std::shared_ptr<LoopControllerBase> CreateController() override { return nullptr; }

    const Catalog* m_catalog;
    std::shared_ptr<RandomMD5> m_random;
};

// Returns when the model reports an end condition, so a model without one that can be reached
// would keep this looping. The result refers to the controller's own model and must be read while
// the controller lives.
const LoopModel& RunToEnd(LoopControllerBase& controller) {
    while (!controller.GetLoopModel()->HasReachEndCondition()) {
        controller.Update();
    }
    return *controller.GetLoopModel();
}

}  // namespace

StageOutcome FightStage(const Catalog& catalog, const content::ICampaignLoopStageDefinition& stage, const Team& team,
                        int seed) {
    // Critical hits and random targets draw from the clock's seeds, so the seed sets those too.
    const SteppedClock clock(seed);
    const auto controller = TrialFactory(catalog, seed).StartStage(stage, team);
    const LoopModel& model = RunToEnd(*controller);
    // A stage is won once the wave count has passed 1. A battle that ends while still on wave 1,
    // through defeat or time, is a loss.
    return {.won = model.currentWaveCount > 1, .seconds = model.currentTimeStamp};
}

int RunRegularLoop(const Catalog& catalog, const std::string& loopSku, int rank, const Team& team, int seed) {
    // The loop must have a row at this rank, since the row is dereferenced without a test. The
    // factory and controller below are temporaries that live until the return expression is done,
    // long enough to copy the wave count.
    const auto* row = catalog.SlRankUpsTable()->GetDefinitionByLoopSkuAndLevel(loopSku, rank);
    return RunToEnd(*TrialFactory(catalog, seed).StartRegularLoop(*row, team)).currentWaveCount;
}

int RunMainLoop(const Catalog& catalog, int region, const Team& team, float seconds) {
    LoopRawState state = StateOf(team);
    state.regionIndex = region;
    MainLoopBlackboxRunner runner(1, 1);
    runner.RunBlackbox(catalog, LoopDataParser::LoopRawToJson(state), seconds);
    return runner.GetLoopRawState().waveCount;
}

}  // namespace kinfolds::balance
