/*
 * Answers the campaign briefing's questions by passing them to the game's services and shaping the
 * results for the UI. Campaign data is wrapped in a new view model on each call, so a caller that
 * wants fresh values has to ask again. Questions about a stage are keyed by loop, chapter and
 * stage, and go to the secondary loops service, its campaign module or that module's content.
 * Nothing is cached here.
 */
#include "ui/screens/loops/campaign/campaign_info_screen_controller.h"

#include "battle/secondary_loops/campaign_loop_content.h"
#include "content/tables/campaign_loop_stage.h"
#include "foundation/kernel/logging/log_channels.h"
#include "loops/idle/afk_loops_service.h"
#include "loops/secondary/modules/secondary_loops_campaign_module.h"
#include "loops/secondary/records/secondary_loop_data.h"
#include "presentation/config/game_visuals_service.h"
#include "state/rewards/afk_reward_service.h"
#include "state/survey/in_game_survey_service.h"
#include "ui/view_models/loop_dtos.h"

namespace kinfolds::ui {

using CampaignPtr = ICampaignInfoScreenController::CampaignPtr;

CampaignPtr CampaignInfoScreenController::GetCampaignLoopData(int stageLevel) {
    if (const auto campaign = m_secondaryLoopsService->GetCampaignLoopData()) {
        return std::make_shared<UICampaignLoopDTO>(*campaign, stageLevel);
    }
    foundation::LogChannels::SecondaryLoops().LogError("No campaign loop was found!");
    return nullptr;
}

// Builds the whole view model for the stage just to read its rewards. The list is returned by
// value because that view model is released on return. Without a campaign the list is empty, so
// callers need no null check.
UIRewardList CampaignInfoScreenController::GetPotentialRewards(int stageLevel) {
    const CampaignPtr campaign = GetCampaignLoopData(stageLevel);
    return campaign ? campaign->potentialRewards : UIRewardList();
}

uint32_t CampaignInfoScreenController::GetSecondsSinceLastCollect(int campaignContentId) {
    return m_afkRewardService->GetSecondsSinceLastCollect(campaignContentId);
}

int CampaignInfoScreenController::GetMaxStage(int loopContentId, int chapter) {
    const auto& content = m_secondaryLoopsService->GetCampaignModule().GetCampaignLoopManagedContent();
    return content.GetMaxStageOfChapter(loopContentId, chapter);
}

// A stage counts as a reward stage when its content row exists and names an icon. The out
// parameter is written on both paths: a false result empties it, so an icon left from an earlier
// stage can't be shown by mistake.
bool CampaignInfoScreenController::IsRewardStage(int loopContentId, int chapter, int stage,
                                                 engine::AssetReference& icon) {
    const auto& content = m_secondaryLoopsService->GetCampaignModule().GetCampaignLoopManagedContent();
    const auto* row = content.GetStageDefinitionByCampaignChapterAndStage(loopContentId, chapter, stage);
    const bool hasIcon = row && !row->IconSku().empty();
    icon = hasIcon ? m_gameVisualsService->GetIconsCollection()->GetIconVisualsConfig(row->IconSku())
                   : engine::AssetReference();
    return hasIcon;
}

bool CampaignInfoScreenController::IsBossStage(int loopContentId, int chapter, int stage) {
    return m_secondaryLoopsService->IsBossStage(loopContentId, chapter, stage);
}

bool CampaignInfoScreenController::IsSpecialLevelStage(int loopContentId, int chapter, int stage) {
    return m_secondaryLoopsService->IsSpecialRewardStage(loopContentId, chapter, stage);
}

// Asks about the start and victory triggers together, so one answer covers both ends of the
// stage's fight.
bool CampaignInfoScreenController::StageContainsNarrative(int loopContentId, int chapter, int stage) {
    using Trigger = loops::SecondaryLoopsCampaignModule::TriggerType;
    return m_secondaryLoopsService->GetCampaignModule().StageHasNarrative(loopContentId, chapter, stage,
                                                                          {Trigger::Start, Trigger::Victory});
}

engine::Ref<presentation::LoopView> CampaignInfoScreenController::GetAfkLoopView() {
    return m_afkLoopsService->GetLoopView();
}

void CampaignInfoScreenController::SetAFKLoopAsLive() {
    m_afkLoopsService->SetAFKLoopAsLive();
}

void CampaignInfoScreenController::ClearAFKLoop() {
    m_afkLoopsService->ClearDataFromLoopController();
}

// Asking uses up the pending mark. A caller that gets true and can't play the animation to its end
// has to remember that itself, because a second call won't report the same chapter.
bool CampaignInfoScreenController::ConsumeUnlockedAnimationPending(int loopContentId) {
    return m_secondaryLoopsService->GetCampaignModule().ConsumeUnlockedChapterAnimPending(loopContentId);
}

// Turns a missing survey into an empty string, so the screen deals with an id and not with the
// survey's own type.
std::string CampaignInfoScreenController::GetNextAvailableSurvey() {
    const state::SurveyPtr survey = m_surveyService->CheckSurveys();
    return survey ? survey->config.id : std::string();
}

// Ignores the stage and hands out a default view model, never null, so the screen doesn't take its
// path for a player without a campaign.
CampaignPtr CampaignInfoScreenControllerMock::GetCampaignLoopData(int) {
    return std::make_shared<UICampaignLoopDTO>();
}

}  // namespace kinfolds::ui
