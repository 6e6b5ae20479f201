/*
 * Answers the victory and defeat popups of a campaign stage from the loop's record in the
 * secondary loops service, and passes their requests back to that service. ConfigureWithLoop has
 * to run first, because the lookups and requests use the id it stores. The shared base deals with
 * the record, the narrative and the collection. The two controllers supply the chapter, the stage
 * and the trigger type by which the narrative is chosen.
 */
#include "ui/screens/battle/results/campaign_end_controllers.h"

#include "base/format.h"
#include "battle/loops/loop_controller_base.h"
#include "battle/secondary_loops/campaign_loop_content.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/currency/loop_table.h"
#include "foundation/localization/localization_service.h"
#include "loops/secondary/modules/secondary_loops_campaign_module.h"
#include "state/content/content_service.h"
#include "ui/ports/narratives.h"
#include "ui/screens/battle/results/loop_error_texts.h"
#include "ui/view_models/loop_dtos.h"

namespace kinfolds::ui {

using loops::ISecondaryLoopsService;
using Base = CampaignLoopsEndStatePopupScreenControllerBase;
using VictoryController = CampaignLoopsVictoryPopupScreenController;
using DefeatController = CampaignLoopsDefeatPopupScreenController;

Base::CampaignLoopsEndStatePopupScreenControllerBase() : m_loopUIData(std::make_shared<UICampaignLoopDTO>()) {}

const loops::CampaignLoopData& Base::LoopData() const {
    // Looked up on each call, so a record that has been replaced is picked up. An id without a
    // campaign throws, which for a wrong id happens as early as ConfigureWithLoop.
    const auto data = m_secondaryLoopsService->GetSecondaryLoopData<loops::CampaignLoopData>(m_loopContentId);
    if (!data) throw KeyNotFoundException(Format("There is no campaign {0}.", m_loopContentId));
    return *data;
}

void Base::ConfigureWithLoop(int loopContentId) {
    m_loopContentId = loopContentId;
    GetLoopData();
}

std::shared_ptr<UICampaignLoopDTO> Base::GetLoopData() {
    // The same object is filled again and returned each time, so whoever holds an earlier pointer
    // sees the new values too.
    m_loopUIData->InitFromLoopData(LoopData(), -1);
    return m_loopUIData;
}

void Base::ClearSecondaryLoopsView() {
    m_secondaryLoopsService->ClearLoopView();
}

std::string Base::GetLoopNameLocalized() const {
    const auto* row = m_contentService->catalog()->LoopTable()->GetDefinition(m_loopContentId);
    return row ? foundation::Localise(row->TidName()) : "";
}

const Base::Narrative* Base::GetNarrativeDefinitionForCurrentLoop() const {
    return m_secondaryLoopsService->GetCampaignModule().GetNarrativeForStage(m_loopContentId, GetChapterIdx(),
                                                                             GetStageIdx(), narrativeTriggerType());
}

std::string Base::GetNarrativeSequenceForCurrentLoop() const {
    const Narrative* narrative = GetNarrativeDefinitionForCurrentLoop();
    const auto sequences = NarrativeSequences();
    return narrative && sequences && sequences->HasSequence(narrative->NarrativeSku()) ? narrative->NarrativeSku() : "";
}

bool Base::MustTriggerNarrative() const {
    const std::string sku = GetNarrativeSequenceForCurrentLoop();
    if (sku.empty()) return false;
    // A sku that is not empty proves that both the sequences and the definition were there a
    // moment ago, so neither is tested again. A completed sequence plays once more only if its
    // narrative is repeatable.
    return !NarrativeSequences()->IsSequenceCompleted(sku) || GetNarrativeDefinitionForCurrentLoop()->IsRepeatable();
}

void Base::TriggerNarrative(Action onNarrativeFinished) {
    // The wrapper lets callers pass an empty callback, as the popups do.
    PlayNarrativeIfNeeded(GetNarrativeDefinitionForCurrentLoop(),
                          [onNarrativeFinished] { InvokeIfSet(onNarrativeFinished); });
}

void Base::Collect(Action onRequestSent, Action onSuccess, ErrorCallback onError) {
    m_secondaryLoopsService->CollectLoopReward(
        m_loopContentId, std::move(onRequestSent), std::move(onSuccess),
        Bind(this, [this, onError](ISecondaryLoopsService::CollectRewardError error) {
            // The state is read when the error arrives, not when the request is sent, so the text
            // fits the loop as the failure left it.
            InvokeIfSet(onError, CollectErrorText(error, GetLoopNameLocalized(), LoopData().state));
        }));
}

// Steps back from the current stage to the one just won. From chapter 3 stage 4 it gives stage 3
// of chapter 3; from chapter 3 stage 1 it gives chapter 2 with that chapter's last stage, taken
// from the content. Winning the campaign's last stage leaves nothing to step back from, so the
// current stage is returned as it is. Chapter 1 stage 1 stays itself, because the stage never
// drops below 1.
std::pair<int, int> VictoryController::WonStage() const {
    const int chapter = LoopData().currentStage.chapterIdx;
    const int stage = LoopData().currentStage.stageIdx;
    if (LoopData().wonLastStage) return {chapter, stage};
    if (stage != 1 || chapter < 2) return {chapter, std::max(1, stage - 1)};
    const auto& content = m_secondaryLoopsService->GetCampaignModule().GetCampaignLoopManagedContent();
    return {chapter - 1, content.GetMaxStageOfChapter(m_loopContentId, chapter - 1)};
}

battle::RewardPackResult VictoryController::GetFinalRewardsToCollect() const {
    using battle::LoopControllerBase;
    // Rewards gained live and those gained AFK are kept apart in the snapshot and are added up
    // here into one pack.
    const battle::LoopRawState& snapshot = LoopData().battleSnapshot;
    return LoopControllerBase::GetPackResultFromRawData(snapshot.rewardsGainFromLive)
        .Add(LoopControllerBase::GetPackResultFromRawData(snapshot.rewardsGainFromAFK));
}

int DefeatController::GetChapterIdx() const {
    // Taken as it stands, without the step back that WonStage makes.
    return LoopData().currentStage.chapterIdx;
}

int DefeatController::GetStageIdx() const {
    return LoopData().currentStage.stageIdx;
}

void DefeatController::TryAgain(Action onRequestSent, Action onResponseReceived, ErrorCallback onError) {
    m_secondaryLoopsService->GetCampaignModule().RetryCampaignLoop(
        m_loopContentId, std::move(onRequestSent), std::move(onResponseReceived),
        Bind(this, [this, onError](ISecondaryLoopsService::StartLoopError error) {
            InvokeIfSet(onError, StartErrorText(error, GetLoopNameLocalized(), LoopData().state));
        }));
}

}  // namespace kinfolds::ui
