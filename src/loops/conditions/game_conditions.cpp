/*
 * Answers yes-or-no questions about the player's level, wallet, loops and scene objects for the
 * trigger system. A messenger event or an object's change raises onCheckRequired when it could
 * matter, and Check then reads the current state afresh from the services; only the rewards
 * condition remembers an event itself. Some conditions are also filled from text by
 * InitFromString, which turns skus into the ids and numbers that Check compares. Clear lets go of
 * the services and runs down the chain of base classes.
 */
#include "loops/conditions/game_conditions.h"

#include "base/text.h"
#include "battle/content_rows.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/definitions/extended_definitions.h"
#include "content/framework/content_exceptions.h"
#include "content/tables/campaign_loop.h"
#include "content/tables/campaign_loop_chapter.h"
#include "content/tables/campaign_loop_stage.h"
#include "content/tables/secondary_loops.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/messaging/message_data.h"
#include "loops/conditions/trigger_conditions_factory.h"
#include "loops/secondary/secondary_loops_service.h"
#include "state/content/content_service.h"
#include "state/player/player_profile_service.h"
#include "state/ports/progress_recorder_service.h"
#include "state/wallet/currency_service.h"

namespace kinfolds::loops {
namespace {

using foundation::MessageData;

// The parameters of one condition's text, counted from 1.
struct Parameters {
    // The condition's own sku holds position 0, so for "playerLevel:5" index 1 gives 5. A missing
    // or unreadable value throws with the whole text in hand.
    template <class T>
    T Get(int index) const {
        return TriggerConditionsFactory::GetValueOrThrowException<T>(Split(source, ':'), index, conditionSku, source);
    }

    // The id of the row that the parameter names.
    int GetId(int index, const content::IConsumerTable& table, const char* tableName, const char* complaint) const {
        const auto sku = Get<std::string>(index);
        const int id = table.GetIdFromSku(sku);
        // A negative id is the table's answer for an unknown sku. Callers therefore get an id of 0
        // or more, or an exception that names the table and the text.
        if (id >= 0) return id;
        throw content::UnknownSkuException(
            sku, std::vector<std::string>{tableName},
            TriggerConditionsFactory::CreateErrorString(complaint, conditionSku, source));
    }

    // Both fields are strings and are filled by position, as in Parameters{Sku, rawString};
    // swapping them would still compile and would split the sku instead of the text.
    std::string conditionSku;
    std::string source;
};

}  // namespace

// Only asks for a check and decides nothing about the answer. The event name is ignored because
// each object listens to a single event.
void MessageCondition::OnBroadcastMessage(const std::string& /*eventName*/, const MessageData& data) {
    if (IsAffectedBy(data)) onCheckRequired.Invoke();
}

void LoopCondition::Describe(engine::Fields<LoopCondition>& fields) {
    fields.Optional("loopContentId", &LoopCondition::loopContentId);
}

void LoopCondition::Clear() {
    MessageCondition::Clear();
    m_secondaryLoopsService.ClearService();
    m_contentService.ClearService();
}

// A payload that is not an int gives null and counts as not affected. With loopContentId 7, a
// broadcast of 7 asks for a check and one of 8 does not.
bool LoopCondition::IsAffectedBy(const MessageData& data) {
    const int* id = data.TryAs<int>();
    return id && *id == loopContentId;
}

void PlayerLevelCondition::Describe(engine::Fields<PlayerLevelCondition>& fields) {
    fields.Optional("level", &PlayerLevelCondition::level);
}

void PlayerLevelCondition::Clear() {
    MessageCondition::Clear();
    m_playerProfileService.ClearService();
}

bool PlayerLevelCondition::Check() {
    return m_playerProfileService->GetPlayerLevel() >= level;
}

void PlayerLevelCondition::InitFromString(const std::string& rawString) {
    level = Parameters{Sku, rawString}.Get<int>(1);
}

void CurrencyHasFungibleCondition::Describe(engine::Fields<CurrencyHasFungibleCondition>& fields) {
    fields.Optional("fungibleCurrencyContentId", &CurrencyHasFungibleCondition::fungibleCurrencyContentId);
    fields.Optional("minCurrencyToHave", &CurrencyHasFungibleCondition::minCurrencyToHave);
}

void CurrencyHasFungibleCondition::Clear() {
    MessageCondition::Clear();
    m_currencyService.ClearService();
}

bool CurrencyHasFungibleCondition::Check() {
    return m_currencyService->GetAmount(fungibleCurrencyContentId) >= minCurrencyToHave;
}

// Changes to other currencies are dropped here, so a busy wallet does not cause needless checks.
bool CurrencyHasFungibleCondition::IsAffectedBy(const MessageData& data) {
    const auto* change = data.TryAs<foundation::CurrencyMessageData>();
    return change && change->currencyContentId == fungibleCurrencyContentId;
}

void CampaignLoopStageCompletedCondition::Describe(engine::Fields<CampaignLoopStageCompletedCondition>& fields) {
    fields.Base<LoopCondition>();
    fields.Optional("chapterIdx", &CampaignLoopStageCompletedCondition::chapterIdx);
    fields.Optional("stageIdx", &CampaignLoopStageCompletedCondition::stageIdx);
}

// The cast gives null both for a loop without data and for one that is not a campaign, and either
// answers false. The comparison is strict: a campaign that still stands on the stage has not
// completed it.
bool CampaignLoopStageCompletedCondition::Check() {
    const auto campaign =
        std::dynamic_pointer_cast<CampaignLoopData>(m_secondaryLoopsService->GetSecondaryLoopData(loopContentId));
    return campaign && campaign->currentStage > CampaignLoopStageData{chapterIdx, stageIdx};
}

void CampaignLoopStageCompletedCondition::InitFromString(const std::string& rawString) {
    const Parameters parameters{Sku, rawString};
    const auto& catalog = *m_contentService->catalog();
    loopContentId = parameters.GetId(1, *catalog.CampaignLoopTable(), "campaignLoop", "Unknwon campaign loop sku.");
    // GetId has thrown already if the sku is unknown, which is why the row is used without a null
    // check.
    const auto* stage = catalog.CampaignLoopStageTable()->GetDefinition(parameters.GetId(
        2, *catalog.CampaignLoopStageTable(), "campaignLoopStage", "Unknwon campaign loop stage sku."));
    // The text names no chapter, so it is found through the stage's row. Both numbers must count
    // the way currentStage does, because Check compares them with it as a pair.
    stageIdx = stage->Order();
    chapterIdx = battle::RequiredRow(catalog.CampaignLoopChapterTable(), stage->CampaignLoopChapterId()).Index();
}

void SecondaryLoopRankCondition::Describe(engine::Fields<SecondaryLoopRankCondition>& fields) {
    fields.Base<LoopCondition>();
    fields.Optional("rank", &SecondaryLoopRankCondition::rank);
}

// With rank 3, a loop at rank 3 or 4 passes and one at 2 fails. A loop without data fails even
// when the wanted rank is 0, and leaves a warning.
bool SecondaryLoopRankCondition::Check() {
    if (const auto data = m_secondaryLoopsService->GetSecondaryLoopData<RegularLoopData>(loopContentId))
        return data->loopRank >= rank;
    foundation::LogChannels::SecondaryLoops().LogWarningFormat(
        "Cannot check secondary loop rank unlock condition because the loop {0} is not in the persistence.",
        loopContentId);
    return false;
}

void SecondaryLoopRankCondition::InitFromString(const std::string& rawString) {
    const Parameters parameters{Sku, rawString};
    loopContentId = parameters.GetId(1, *m_contentService->catalog()->SecondaryLoopsTable(), "secondaryLoops",
                                     "Unknwon secondary loop sku.");
    rank = parameters.Get<int>(2);
}

void SecondaryLoopStateCondition::Describe(engine::Fields<SecondaryLoopStateCondition>& fields) {
    fields.Base<LoopCondition>();
    fields.Optional("targetStates", &SecondaryLoopStateCondition::targetStates);
}

// A loop without data is in no state, so it fails whatever is listed; an empty list never holds.
bool SecondaryLoopStateCondition::Check() {
    const SecondaryLoopDataPtr data = m_secondaryLoopsService->GetSecondaryLoopData(loopContentId);
    return data && Contains(targetStates, data->state);
}

void SecondaryLoopRewardsCollectedCondition::Describe(engine::Fields<SecondaryLoopRewardsCollectedCondition>& fields) {
    fields.Base<LoopCondition>();
}

void SecondaryLoopRewardsCollectedCondition::OnBroadcastMessage(const std::string& eventName, const MessageData& data) {
    // The flag must be set before the base call, which raises onCheckRequired: a handler that
    // checks at once would otherwise still read false. Collections that arrive before Reset merge
    // into one, since this is a flag and not a count.
    if (IsAffectedBy(data)) m_rewardsCollected = true;
    LoopCondition::OnBroadcastMessage(eventName, data);
}

void RegularLoopCollectedCountCondition::Describe(engine::Fields<RegularLoopCollectedCountCondition>& fields) {
    fields.Base<LoopCondition>();
    fields.Optional("minCollectedAmount", &RegularLoopCollectedCountCondition::minCollectedAmount);
}

void RegularLoopCollectedCountCondition::Clear() {
    LoopCondition::Clear();
    m_progressRecorderService.ClearService();
}

// The progress is stored under the loop's sku, so the id is first turned into its row; an id
// without a row answers false. The loop need not be in the player's loop data, as only the content
// table and the recorder are asked.
bool RegularLoopCollectedCountCondition::Check() {
    const auto* row = m_contentService->catalog()->SecondaryLoopsTable()->GetDefinition(loopContentId);
    return row && m_progressRecorderService->GetProgress(
                      content::MissionContextDefinition::AchievementsProgressContextId,
                      state::ObjectiveSkus::LoopSecondaryComplete,
                      state::LoopSecondaryCompleteProgressData(row->Sku())) >= minCollectedAmount;
}

// Replaces the base's test, which expects an int: this event carries an objective's sku as a
// string. It does not tell which loop was completed, so each such completion asks for a check and
// Check looks up the right loop.
bool RegularLoopCollectedCountCondition::IsAffectedBy(const MessageData& data) {
    const auto* objectiveSku = data.TryAs<std::string>();
    return objectiveSku && *objectiveSku == state::ObjectiveSkus::LoopSecondaryComplete;
}

void SceneObjectActiveCondition::Describe(engine::Fields<SceneObjectActiveCondition>& fields) {
    fields.Optional("targetObjects", &SceneObjectActiveCondition::targetObjects);
    fields.Optional("mode", &SceneObjectActiveCondition::mode);
}

// An empty list holds for All and fails for Any. A null target counts as inactive, so one is
// enough to make All fail. A mode outside the two values answers false.
bool SceneObjectActiveCondition::Check() {
    const auto isActive = [](const auto& target) { return target && target->IsActiveAndEnabled(); };
    if (mode == Mode::All) return std::ranges::all_of(targetObjects, isActive);
    return mode == Mode::Any && std::ranges::any_of(targetObjects, isActive);
}

// The handlers are tied to m_listening, whose lifetime OnDisable renews, rather than removed
// target by target. Targets added to the list while the condition is enabled are not heard until
// it is enabled again.
void SceneObjectActiveCondition::OnEnable() {
    const auto askForCheck = [this] { onCheckRequired.Invoke(); };
    for (const auto& target : targetObjects) {
        if (!target) continue;
        target->onEnabled.Add(&m_listening, askForCheck);
        target->onDisabled.Add(&m_listening, askForCheck);
    }
}

}  // namespace kinfolds::loops
