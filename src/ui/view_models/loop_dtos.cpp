/*
 * Fills the view models of loops from loop data, from another view model or from the rank-up
 * table. A factory picks the regular or the campaign variant by runtime type. Each variant runs
 * the shared initialisation first and then replaces what it knows better, such as the end
 * condition. Copying and JSON output follow the same pattern, with the shared part before the
 * variant's own. The rank view models at the end are built separately, straight from content rows.
 */
#include "ui/view_models/loop_dtos.h"

#include "base/json.h"
#include "base/text.h"
#include "battle/secondary_loops/campaign_loop_content.h"
#include "battle/secondary_loops/regular_loop_content.h"
#include "content/currency/loop_table.h"
#include "content/definitions/extended_definitions.h"
#include "content/tables/campaign_loop.h"
#include "content/tables/campaign_loop_chapter.h"
#include "content/tables/campaign_loop_stage.h"
#include "content/tables/environment.h"
#include "content/tables/secondary_loops.h"
#include "content/tables/sl_ally_rules_min_max.h"
#include "content/tables/sl_rank_ups.h"
#include "foundation/kernel/localization/localiser.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/text/string_utils.h"
#include "foundation/triggers/conditional_trigger.h"
#include "loops/conditions/game_conditions.h"
#include "loops/control/loop_client_controller_base.h"
#include "loops/secondary/modules/secondary_loops_campaign_module.h"
#include "loops/secondary/modules/secondary_loops_secondary_module.h"
#include "state/heroes/heroes_service.h"
#include "state/ports/progress_recorder_service.h"
#include "state/records/persistence_data_heroes.h"
#include "ui/view_models/lookups.h"
#include "ui/view_models/ui_utils.h"

namespace kinfolds::ui {

using namespace lookups;
using foundation::LogChannels;
using foundation::SimpleTypeName;
using foundation::StringUtils;
using state::ObjectiveSkus;

namespace {

// Puts the loops without an order last.
constexpr int kUnorderedDisplayOrder = 99999;
// Used for a rank whose ally rules have no row.
constexpr int kDefaultHeroCapacity = 2;
constexpr int kAnyWave = -1;

loops::ISecondaryLoopsService& Loops() {
    return Service<loops::ISecondaryLoopsService>();
}

// The context is fixed to the achievements, so callers choose only the objective and the data that
// narrows it down.
int Achieved(const std::string& objectiveSku, const state::ObjectiveProgressData& data) {
    return Service<state::IProgressRecorderService>().GetProgress(
        content::MissionContextDefinition::AchievementsProgressContextId, objectiveSku, data);
}

// Tries the sources in order: the model of a live controller, then 0 if there is no battle, then
// the stored snapshot. The last case runs the loop forward, so building a view model can have an
// effect on the loop itself.
int CurrentWaveOf(const loops::SecondaryLoopData& data) {
    if (const auto controller = Loops().GetLoopById(data.loopContentId))
        return controller->GetLoopModel()->currentWaveCount;
    if (!data.hasBattleData) return 0;
    // Has to come before the snapshot is read. Only the id is passed, so the progress shows up in
    // `data` only if that refers to the service's own record and not to a detached copy.
    Loops().RunBlackboxToCurrentTimestamp(data.loopContentId);
    return data.battleSnapshot.waveCount;
}

// Works for heroes and rewards alike, as it needs only Sku(). Order and duplicates are kept, and
// no element may be null.
template <class List>
Json SkusOf(const List& rewards) {
    // Starting from an array makes an empty list print as [] and not as null.
    Json skus = Json::array();
    for (const auto& reward : rewards) {
        skus.push_back(reward->Sku());
    }
    return skus;
}

}  // namespace

// The sku is read from the condition before the pointer is moved away, which relies on
// `conditionSku` being declared before `m_condition`. The condition must not be null.
UIUnlockConditionDTO::UIUnlockConditionDTO(std::shared_ptr<foundation::TriggerCondition> condition)
    : conditionSku(condition->sku()), m_condition(std::move(condition)) {}

// Asked anew on each call, so the answer can change while the view model lives. Without a
// condition it is false.
bool UIUnlockConditionDTO::isChecked() const {
    return m_condition && m_condition->Check();
}

// Picks the text by the runtime type of the condition. A new kind of condition needs a branch of
// its own here, or its description throws.
std::string UIUnlockConditionDTO::GetLocalizedDescription(foundation::ILocaliser& localiser) const {
    if (const auto* condition = dynamic_cast<const loops::PlayerLevelCondition*>(m_condition.get())) {
        return localiser.Localise("TID_UI_SECONDARY_LOOPS_UNLOCK_CONDITION_PLAYER_LEVEL",
                                  {StringUtils::FormatNumber(condition->level)});
    }
    if (const auto* condition = dynamic_cast<const loops::SecondaryLoopRankCondition*>(m_condition.get())) {
        const auto& loop = RequiredRow(m_contentService->catalog()->SecondaryLoopsTable(), condition->loopContentId);
        // The loop's name is itself a text id, so it is localised first and then inserted into the
        // sentence.
        return localiser.Localise("TID_UI_SECONDARY_LOOPS_UNLOCK_CONDITION_LOOP_RANK",
                                  {StringUtils::FormatNumber(condition->rank), localiser.Localise(loop.Name())});
    }
    if (const auto* condition = dynamic_cast<const loops::CampaignLoopStageCompletedCondition*>(m_condition.get())) {
        // Campaign names come from the campaign table, not from the secondary loops table used
        // above.
        const auto& campaign = RequiredRow(m_contentService->catalog()->CampaignLoopTable(), condition->loopContentId);
        return localiser.Localise(
            "TID_UI_SECONDARY_LOOPS_UNLOCK_CONDITION_CAMPAIGN_LOOP_STAGE",
            {StringUtils::FormatNumber(condition->stageIdx), localiser.Localise(campaign.TidName())});
    }
    // A missing condition ends here as well, since a cast of null matches none of the branches.
    throw InvalidOperationException(Format("Unlock condition of type \"{0}\" not yet supported.", conditionSku));
}

// `stageLevel` matters only for a campaign; a regular loop ignores it.
UISecondaryLoopDTOPtr UISecondaryLoopDTO::CreateFromLoopData(const loops::SecondaryLoopData& data, int stageLevel) {
    if (const auto* regular = dynamic_cast<const loops::RegularLoopData*>(&data))
        return std::make_shared<UIRegularLoopDTO>(*regular);
    if (const auto* campaign = dynamic_cast<const loops::CampaignLoopData*>(&data)) {
        return std::make_shared<UICampaignLoopDTO>(*campaign, stageLevel);
    }
    // typeid on the reference gives the runtime type, so the message names the actual class and
    // not the base.
    throw ArgumentException(
        Format("Unexpected SecondaryLoopData type \"{0}\". No matching UI DTO exists.", SimpleTypeName(typeid(data))));
}

UISecondaryLoopDTOPtr UISecondaryLoopDTO::CreateFromOther(const UISecondaryLoopDTO& other) {
    // Creates the same variant as the original, so that the variant's own InitFromOther runs.
    // Copying through the base type would lose the variant's fields.
    const auto copyOf = []<class Variant>(const Variant& original) {
        auto copy = std::make_shared<Variant>();
        copy->InitFromOther(original);
        return copy;
    };
    if (const auto* regular = dynamic_cast<const UIRegularLoopDTO*>(&other)) return copyOf(*regular);
    if (const auto* campaign = dynamic_cast<const UICampaignLoopDTO*>(&other)) return copyOf(*campaign);
    throw ArgumentException(Format("Unexpected UISecondaryLoopDTO type \"{0}\". No matching UI DTO exists.",
                                   SimpleTypeName(typeid(other))));
}

// The common first step of both variants. It can run again on a used object, since the list of
// allies is cleared before it is filled.
void UISecondaryLoopDTO::InitFromLoopData(const loops::SecondaryLoopData& data) {
    const auto& row = RequiredRow(Catalog().LoopTable(), data.loopContentId);
    loopContentId = data.loopContentId;
    sku = row.Sku();
    loopNameTid = row.TidName();
    loopTypeId = data.loopTypeId;
    state = data.state;
    // An order of 0 in the table stands for none: 3 stays 3, while 0 becomes 99999.
    displayOrder = row.DisplayOrder() == 0 ? kUnorderedDisplayOrder : row.DisplayOrder();
    requiredHeroesAmount = Loops().GetLoopRequiredHeroAmount(loopContentId);
    // A placeholder until the variant puts in its own condition.
    endTimeCondition = -1;
    currentWave = CurrentWaveOf(data);
    remainingSeconds = Loops().GetSecondsLeftToReachEndTimeCondition(loopContentId);
    loopStartedAt = data.loopStartedAt;

    alliesHeroesInsideLoop.clear();
    for (const battle::LoopMemberRawData& member : data.battleSnapshot.alliesMembers) {
        // Members in slot 0 are left out, and without battle data nobody is added.
        if (data.hasBattleData && member.battleSlot != 0) AddAllyIfOwned(member.heroBattleDTO.heroModel.instanceId);
    }
    // The counts are narrowed down by `sku`, which therefore has to be set before this point.
    timesStarted = Achieved(ObjectiveSkus::LoopSecondaryStart, state::LoopSecondaryStartProgressData(sku));
    timesCompleted = Achieved(ObjectiveSkus::LoopSecondaryComplete, state::LoopSecondaryCompleteProgressData(sku));
    showRankIndicator = true;
}

// An id the player has no hero for is skipped silently. The list can thus be shorter than the
// line-up, and an index in it is not a slot number.
void UISecondaryLoopDTO::AddAllyIfOwned(const std::string& heroInstanceId) {
    if (const auto hero = Service<state::IHeroesService>().heroesPersistenceData()->GetHero(heroInstanceId)) {
        alliesHeroesInsideLoop.push_back(std::make_shared<UIHeroDTO>(*hero));
    }
}

// Needs `loopContentId`, so the shared initialisation has to come first.
void UISecondaryLoopDTO::ReadEnemiesAndRewards(int stageLevel) {
    potentialEnemies.clear();
    for (const int heroContentId : Loops().GetPossibleEnemies(loopContentId, stageLevel)) {
        // Built from a content id alone, so these enemies have null stats and no level.
        potentialEnemies.push_back(std::make_shared<UIHeroDTO>(heroContentId));
    }
    const std::string expression = Loops().GetPotentialRewards(loopContentId, stageLevel);
    if (expression.empty()) {
        LogChannels::Content().LogWarningFormat("There are no rewards defined for the sec loop {0}", loopContentId);
    }
    // An empty expression is not passed on for parsing; it gives an empty list after the warning
    // above.
    potentialRewards = expression.empty() ? UIRewardList() : UIUtils::GetPotentialRewards(expression);
}

// The lists are copied but their elements are shared: setting the amount of a reward in the copy
// changes it in the original too.
void UISecondaryLoopDTO::InitFromOther(const UISecondaryLoopDTO& other) {
    loopContentId = other.loopContentId;
    sku = other.sku;
    loopTypeId = other.loopTypeId;
    displayOrder = other.displayOrder;
    requiredHeroesAmount = other.requiredHeroesAmount;
    endTimeCondition = other.endTimeCondition;
    potentialEnemies = other.potentialEnemies;
    potentialRewards = other.potentialRewards;
    loopNameTid = other.loopNameTid;
    state = other.state;
    currentWave = other.currentWave;
    remainingSeconds = other.remainingSeconds;
    loopStartedAt = other.loopStartedAt;
    alliesHeroesInsideLoop = other.alliesHeroesInsideLoop;
    timesStarted = other.timesStarted;
    timesCompleted = other.timesCompleted;
    showRankIndicator = other.showRankIndicator;
}

std::string UISecondaryLoopDTO::tidState() const {
    using enum loops::SecondaryLoopState;
    // There is no default case, which lets a compiler warn about a state that was added without a
    // text. At run time such a state gives the message below, which is not a text id.
    switch (state) {
        case Running: return "TID_SL_STATE_RUNNING";
        case Runnable: return "TID_SL_STATE_RUNNABLE";
        case Completed: return "TID_SL_STATE_COMPLETED";
        case Queued: return "TID_SL_STATE_QUEUED";
        case Locked: return "TID_SL_STATE_LOCKED";
        case Hidden: return "TID_SL_STATE_HIDDEN";
    }
    return Format("Secondary Loop State {0} not localized!", static_cast<int>(state));
}

// For the icon sku "icon_gold" the result is the first potential reward whose sku is "gold". It is
// null if the loop has no row, if the icon sku has no second piece or if no reward matches. The
// pointer is shared with `potentialRewards`.
UIRewardDTOPtr UISecondaryLoopDTO::GetMainReward() const {
    const auto* row = Catalog().SecondaryLoopsTable()->GetDefinitionBySku(sku);
    // An icon sku is "icon_" and the reward's sku.
    const std::vector<std::string> pieces = Split(row ? row->IconSku() : std::string(), '_');
    if (pieces.size() < 2) return nullptr;
    const auto reward = std::ranges::find(potentialRewards, pieces[1], &UIRewardDTO::Sku);
    return reward == potentialRewards.end() ? nullptr : *reward;
}

std::string UISecondaryLoopDTO::ToString() const {
    Json json;
    WriteFields(json);
    return JsonText(json, 2);
}

void UISecondaryLoopDTO::WriteFields(Json& json) const {
    // Assigns the whole object and so drops any keys already in it. That is why the variants call
    // this first and add their own keys afterwards.
    json = {{"loopContentId", loopContentId},
            {"sku", sku},
            {"loopTypeId", loopTypeId},
            {"displayOrder", displayOrder},
            {"requiredHeroesAmount", requiredHeroesAmount.ToString()},
            {"endTimeCondition", endTimeCondition},
            {"potentialEnemies", SkusOf(potentialEnemies)},
            {"potentialRewards", SkusOf(potentialRewards)},
            {"loopNameTid", loopNameTid},
            {"state", EnumName(state)},
            {"currentWave", currentWave},
            {"remainingSeconds", remainingSeconds},
            {"loopStartedAt", loopStartedAt.ToString()},
            {"alliesHeroesInsideLoop", SkusOf(alliesHeroesInsideLoop)},
            {"timesStarted", timesStarted},
            {"timesCompleted", timesCompleted},
            {"showRankIndicator", showRankIndicator},
            {"icon", icon.Address()}};
}

void UIRegularLoopDTO::InitFromLoopData(const loops::RegularLoopData& data) {
    // Goes first because it sets `loopContentId`, which the lookups below need, and because the
    // end condition, the allies and the rank indicator are replaced further down.
    UISecondaryLoopDTO::InitFromLoopData(data);
    const auto& secondaryModule = Loops().GetSecondaryModule();
    const auto& loopContent = secondaryModule.GetRegularLoopManagedContent();
    const auto& row = RequiredRow(loopContent.secondaryLoopsTable, loopContentId);
    // The first wave and the end condition belong to the rank, so they change when the loop is
    // ranked up.
    const auto* rankRow = loopContent.GetDefinitionByLoopLevel(loopContentId, data.loopRank);
    initialWave = rankRow->InitialWave();
    endTimeCondition = rankRow->EndTime();
    loopLevel = data.loopRank;
    maxWaveReached =
        Achieved(ObjectiveSkus::LoopSecondaryMaxWave, state::LoopSecondaryMaxWaveProgressData(row.Sku(), kAnyWave));

    // Replaces the allies found in the battle snapshot with the heroes used last, so a line-up can
    // be shown without a battle too.
    alliesHeroesInsideLoop.clear();
    for (const auto& [slot, heroInstanceId] : data.lastUsedHeroes) {
        AddAllyIfOwned(heroInstanceId);
    }
    // A regular loop asks with a fixed level of 1, whatever the caller of the factory passed.
    ReadEnemiesAndRewards(1);
    // What a run pays depends on how far it gets, so no amounts are promised.
    for (const UIRewardDTOPtr& reward : potentialRewards) {
        reward->amount = 0;
    }
    unlockConditions.clear();
    // A loop without a trigger simply has no conditions to show.
    if (data.unlockConditionalTrigger) {
        for (const auto& condition : data.unlockConditionalTrigger->conditions()) {
            // The condition is shared and not copied, so the view model checks the same object as
            // the trigger.
            unlockConditions.push_back(std::make_shared<UIUnlockConditionDTO>(condition));
        }
    }
    if (!row.IconSku().empty()) icon = Visuals().GetIconsCollection()->GetIconVisualsConfig(row.IconSku());
    // Replaces the true from the shared step: with a single rank there is nothing to indicate.
    showRankIndicator = secondaryModule.DoesLoopHaveMoreThanOneRank(loopContentId);
}

void UIRegularLoopDTO::InitFromOther(const UIRegularLoopDTO& other) {
    UISecondaryLoopDTO::InitFromOther(other);
    loopLevel = other.loopLevel;
    initialWave = other.initialWave;
    maxWaveReached = other.maxWaveReached;
    // Only the list is new; the condition view models in it are shared with the source.
    unlockConditions = other.unlockConditions;
}

void UIRegularLoopDTO::WriteFields(Json& json) const {
    UISecondaryLoopDTO::WriteFields(json);
    json["loopLevel"] = loopLevel;
    json["initialWave"] = initialWave;
    json["maxWaveReached"] = maxWaveReached;
    // Set before the loop, so that the key is there as an empty array when no conditions exist.
    json["unlockConditions"] = Json::array();
    for (const auto& condition : unlockConditions) {
        json["unlockConditions"].push_back(condition->conditionSku);
    }
}

void UICampaignLoopDTO::InitFromLoopData(const loops::CampaignLoopData& data, int stageLevel) {
    UISecondaryLoopDTO::InitFromLoopData(data);
    const auto& campaignContent = Loops().GetCampaignModule().GetCampaignLoopManagedContent();
    targetWaveCount = campaignContent.GetNumberOfCompletedWavesToWin(loopContentId);
    totalChapters = campaignContent.GetAmountOfChapters(loopContentId);
    currentChapter = data.currentStage.chapterIdx;
    currentStage = data.currentStage.stageIdx;
    loopEndState = data.campaignLoopEndState;
    predictedEndTime = data.predictedEndTime;
    completedThroughBlackbox = data.completedThroughBlackbox;
    // Enemies and rewards are those of the level the caller passed, which need not match the
    // current stage read from the data above.
    ReadEnemiesAndRewards(stageLevel);
    endTimeCondition = campaignContent.GetEndTimeCondition(loopContentId);
    // Comes after the chapter and the stage have been set, since the names are looked up by them.
    ReadNames();
}

void UICampaignLoopDTO::ReadNames() {
    const auto& campaignContent = Loops().GetCampaignModule().GetCampaignLoopManagedContent();
    // Replaces the name that the shared step took from the loop table.
    loopNameTid = RequiredRow(campaignContent.campaignLoopTable, loopContentId).TidName();
    // A chapter without a name leaves the field as it was. The same goes for the environment below
    // when the stage has no row.
    if (const std::string tid = ChapterNameTidOf(currentChapter); !tid.empty()) chapterNameTid = tid;
    if (const auto* stage =
            campaignContent.GetStageDefinitionByCampaignChapterAndStage(loopContentId, currentChapter, currentStage)) {
        environmentNameTid = RequiredRow(Catalog().EnvironmentTable(), stage->EnvironmentId()).TidName();
    }
}

// Takes the chapter as an argument, so names of chapters other than the current one can be asked
// for. A chapter without a row gives an empty string.
std::string UICampaignLoopDTO::ChapterNameTidOf(int chapter) const {
    const auto& campaignContent = Loops().GetCampaignModule().GetCampaignLoopManagedContent();
    const auto* row = campaignContent.GetChapterDefinitionByCampaignChapter(loopContentId, chapter);
    return row ? row->TidName() : std::string();
}

void UICampaignLoopDTO::InitFromOther(const UICampaignLoopDTO& other) {
    // The shared part is copied first; the fields below exist only on a campaign.
    UISecondaryLoopDTO::InitFromOther(other);
    targetWaveCount = other.targetWaveCount;
    currentChapter = other.currentChapter;
    totalChapters = other.totalChapters;
    currentStage = other.currentStage;
    loopEndState = other.loopEndState;
    completedThroughBlackbox = other.completedThroughBlackbox;
    chapterNameTid = other.chapterNameTid;
}

void UICampaignLoopDTO::WriteFields(Json& json) const {
    UISecondaryLoopDTO::WriteFields(json);
    json["targetWaveCount"] = targetWaveCount;
    json["currentChapter"] = currentChapter;
    json["currentStage"] = currentStage;
    json["totalChapters"] = totalChapters;
    // Written by name and not by number, which keeps the output readable.
    json["loopEndState"] = EnumName(loopEndState);
    json["completedThroughBlackbox"] = completedThroughBlackbox;
    json["predictedEndTime"] = predictedEndTime.ToString();
    json["chapterNameTid"] = chapterNameTid;
    json["environmentNameTid"] = environmentNameTid;
}

// Callers have to expect null. An unknown loop is logged as an error and a rank without a row as a
// warning: with rows for ranks 1 to 5, asking for rank 6 gives the warning and null.
std::shared_ptr<UISecondaryLoopRankDTO> UISecondaryLoopRankDTO::CreateFromLoopAndRank(int loopContentId, int loopRank) {
    const auto* loop = Catalog().SecondaryLoopsTable()->GetDefinition(loopContentId);
    if (!loop) {
        LogChannels::SecondaryLoops().LogErrorFormat(
            "Given content Id {0} is not defined in the \"{1}\" content table.", loopContentId, "secondaryLoops");
        return nullptr;
    }
    // The rank-up table is searched by the loop's sku and not by its id, which is why the loop's
    // row is fetched first.
    const auto* row = Catalog().SlRankUpsTable()->GetDefinitionByLoopSkuAndLevel(loop->Sku(), loopRank);
    if (!row) {
        LogChannels::SecondaryLoops().LogWarningFormat(
            "There is no content for loop {0} - rank {1} in the \"{2}\" content table.", loopContentId, loopRank,
            "slRankUps");
        return nullptr;
    }
    auto dto = std::make_shared<UISecondaryLoopRankDTO>();
    dto->InitFromRankUpDefinition(*row, Service<state::IContentService>());
    return dto;
}

// Reads the same end time and initial wave columns that a regular loop shows for its current rank,
// so the two agree for one row.
void UISecondaryLoopRankDTO::InitFromRankUpDefinition(const content::ISlRankUpsDefinition& definition,
                                                      const state::IContentService& contentService) {
    const auto* allyRules =
        contentService.catalog()->SlAllyRulesMinMaxTable()->GetDefinitionBySku(definition.AllyRulesSku());
    rank = definition.Level();
    durationSecs = definition.EndTime();
    startingWave = definition.InitialWave();
    // Without a row of ally rules the capacity is 2.
    heroMaxCapacity = allyRules ? allyRules->Max() : kDefaultHeroCapacity;
    rewards = StringUtils::MultiplierToPercentageIncrease(definition.WaveBaseRewardMultiplier(), true);
    bonus = StringUtils::MultiplierToPercentageIncrease(definition.EndRewardMultiplier(), true);
    waveReachedRequirement = definition.WaveReachedRequirement();
}

// Works for regular loops only, as the current rank is read from their data, which must exist.
UISecondaryLoopRankUpDTO::UISecondaryLoopRankUpDTO(int loopContentId)
    : currentRank(
          NotNull(Loops().GetSecondaryLoopData<loops::RegularLoopData>(loopContentId), "regular loop")->loopRank) {
    const auto& loop = RequiredRow(Catalog().SecondaryLoopsTable(), loopContentId);
    const auto rows = Catalog().SlRankUpsTable()->GetDefinitionsByLoopSku(loop.Sku());
    // A loop without rank rows keeps an empty list of ranks and the default price.
    if (!rows) return;
    for (const auto& [level, row] : *rows) {
        // The price is kept in the row of the rank being bought: at rank 3 it is read from level
        // 4. At the highest rank no level matches, and the price keeps its default.
        if (level == currentRank + 1) rankUpPrice = state::Price::PriceFromString(row->UpgradePrice());
        // Every rank is stored under its level, those already passed included, and not just the
        // next one.
        ranksByRank[level] = std::make_shared<UISecondaryLoopRankDTO>();
        ranksByRank[level]->InitFromRankUpDefinition(*row, Service<state::IContentService>());
    }
}

// Each rank is duplicated, so changing one in the copy leaves the original alone. A default copy
// would share the rank objects through their pointers.
UISecondaryLoopRankUpDTO::UISecondaryLoopRankUpDTO(const UISecondaryLoopRankUpDTO& other)
    : currentRank(other.currentRank), rankUpPrice(other.rankUpPrice) {
    for (const auto& [level, rank] : other.ranksByRank) {
        ranksByRank[level] = std::make_shared<UISecondaryLoopRankDTO>(*rank);
    }
}

}  // namespace kinfolds::ui
