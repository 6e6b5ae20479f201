/*
 * Binds one mission to a pooled row and draws it from the mission's state and that of its event.
 * Init stores the mission and the shared host, then builds the reward pills and last applies the
 * state, which colours those pills. The pills are borrowed from the host's pool, and go back when
 * the row is filled again, returned to its own pool or destroyed from it. Presses on the two
 * buttons are passed on to the host's callbacks.
 */
#include "ui/screens/missions/mission_pill.h"

#include "engine/ui/layout/layout.h"
#include "foundation/kernel/logging/log_channels.h"
#include "presentation/config/game_visuals_service.h"
#include "ui/view_models/reward_dtos.h"
#include "ui/widgets/tutorial_ui_element.h"

namespace kinfolds::ui {

using namespace engine;
using missions::MissionContextState;
using missions::MissionState;

void MissionRewardPill::Describe(Fields<MissionRewardPill>& fields) {
    fields.Required("fungibleInfoView", &MissionRewardPill::fungibleInfoView);
}

void MissionPill::Describe(Fields<MissionPill>& fields) {
    fields.Required("m_backgroundImage", &MissionPill::m_backgroundImage);
    fields.Required("m_descriptionLabel", &MissionPill::m_descriptionLabel);
    fields.Required("m_progressSlider", &MissionPill::m_progressSlider);
    fields.Required("m_progressLabel", &MissionPill::m_progressLabel);
    fields.Required("m_redirectButtonGO", &MissionPill::m_redirectButtonGO);
    fields.Required("m_rightPanel", &MissionPill::m_rightPanel);
    fields.Required("m_claimedCheckmark", &MissionPill::m_claimedCheckmark);
    fields.Required("m_rightPanelVeil", &MissionPill::m_rightPanelVeil);
    fields.Required("m_extendedButton", &MissionPill::m_extendedButton);
    fields.Required("m_extendedButtonText", &MissionPill::m_extendedButtonText);
    fields.Required("m_rewardsPillContainer", &MissionPill::m_rewardsPillContainer);
    fields.Required("m_badge", &MissionPill::m_badge);
    fields.Operation("OnClaimRewardPressed", &MissionPill::OnClaimRewardPressed);
    fields.Operation("OnRedirectPressed", &MissionPill::OnRedirectPressed);
}

void MissionPill::Init(std::shared_ptr<UIMissionDTO> mission, MissionContextState eventState, bool hasRedirection,
                       Host host) {
    // Comes before m_host is replaced, because the old pills must go back to the pool and holder
    // they were taken from. On a fresh row the list is empty, so the still empty host is not
    // touched.
    ReturnRewardPills();
    m_missionDTO = std::move(mission);
    m_eventState = eventState;
    m_hasScreenRedirection = hasRedirection;
    m_host = std::move(host);

    m_badge->sku = m_missionDTO->missionSku;
    m_badge->SetCategory(m_host.badgeService->GetMissionCategoryFromContextId(m_missionDTO->contextId));
    // Showing the row is enough to use up the recently added category. The context's own category
    // is consumed later, in OnClaimRewardPressed.
    m_badge->Consume(UIBadge::Category::MissionRecentlyAdded);
    m_badge->Refresh();
    m_descriptionLabel->SetText(m_missionDTO->localizedMissionDescription);
    RefreshRewards();
    RefreshState();
}

void MissionPill::SetClaimTutorialId(std::string id) {
    if (const auto element = m_extendedButton->GetComponent<TutorialUIElement>()) element->SetId(std::move(id));
}

void MissionPill::OnReturnToPool() {
    // The pool can hand this row to another mission, so a left-over id would let the tutorial
    // point at the wrong claim button.
    SetClaimTutorialId("");
    ReturnRewardPills();
}

void MissionPill::ReturnRewardPills() {
    // The exchange empties the list before the loop, so a second call, say a return to the pool
    // followed by destruction, gives no pill back twice.
    for (const auto& pill : std::exchange(m_usedRewardPills, {})) {
        pill->GetTransform().SetParent(m_host.rewardPillHolder, false);
        m_host.rewardPills->Return(pill);
    }
}

FungibleInfoView& MissionPill::AddRewardPill() {
    const auto pill = m_usedRewardPills.emplace_back(m_host.rewardPills->Get());
    pill->GetTransform().SetParent(m_rewardsPillContainer.get(), false);
    return *pill->fungibleInfoView;
}

void MissionPill::RefreshRewards() {
    for (const UIRewardDTOPtr& reward : m_missionDTO->potentialRewards) {
        // The cast gives null for a reward that is not fungible, which is then shown with an
        // amount of 1.
        auto shown = std::dynamic_pointer_cast<UIFungibleDTO>(reward);
        if (shown) {
            AddRewardPill().InitWithData(std::move(shown));
        } else {
            // Gear and heroes show as their own picture.
            AddRewardPill().InitWithData(reward->tidName, 1, reward->GetUIIconAssetReference());
        }
    }
    // The milestone points come last and have no name. Their pill is added even for a mission
    // worth 0 points.
    AddRewardPill().InitWithData("", static_cast<uint64_t>(m_missionDTO->milestonePoints),
                                 m_host.visualsService->GetMissionsVisualsDatabase()->GetMilestoneIcon());
    Layout::RebuildPending();
}

void MissionPill::RefreshState() {
    const UIMissionDTO& mission = *m_missionDTO;
    // With 3 of 10 done the label reads 3/10. The slider's maximum is set before its value, so
    // that the value meets the new range and not that of the row's previous mission.
    m_progressLabel->SetText(Format("{0}/{1}", mission.currentValue, mission.targetValue));
    m_progressSlider->SetMaxValue(static_cast<float>(mission.targetValue));
    m_progressSlider->SetValue(static_cast<float>(mission.currentValue));

    const auto& look = *m_host.visualsService->GetMissionsVisualsDatabase();
    const bool inProgress = mission.missionState == MissionState::InProgress;
    const bool claimable = mission.missionState == MissionState::CanClaimReward;
    const bool claimed = mission.missionState == MissionState::RewardAlreadyClaimed;
    m_extendedButton->SetDisabled(!claimable);
    m_extendedButtonText->SetActive(claimable);
    for (const auto& pill : m_usedRewardPills) {
        pill->fungibleInfoView->SetAmountLabelColor(claimable ? look.enabledCurrencyAmountLabelColor
                                                              : look.disabledCurrencyAmountLabelColor);
    }
    m_rightPanel->SetActive(!claimed);
    m_claimedCheckmark->SetEnabled(claimed);
    m_redirectButtonGO->SetActive(inProgress && m_hasScreenRedirection);

    // An unfinished mission gets the veil once its event is no longer ongoing. One that can be
    // claimed is not affected, so its button stays enabled after the event ends.
    const bool tooLate = inProgress && m_eventState != MissionContextState::Ongoing;
    m_rightPanelVeil->SetEnabled(tooLate);
    m_descriptionLabel->SetColor(claimed || tooLate ? look.missionPillDescDarkerColor
                                                    : look.missionPillDescLighterColor);
    m_backgroundImage->SetColor(claimed || tooLate ? look.missionPillBGDarkColor : look.missionPillBGLightColor);
    if (tooLate) {
        foundation::LogChannels::MissionContext().LogInformationFormat(
            "[UI] No implemented mission pill in state{0} with event in {1}", "InProgress",
            m_eventState == MissionContextState::Ended ? "Ended" : "CollectExtraTime");
    }
}

void MissionPill::OnClaimRewardPressed() {
    // Tested first, so that without a callback the badge is not used up by a press that claims
    // nothing.
    if (!m_host.onClaim) return;
    m_badge->Consume(m_host.badgeService->GetMissionCategoryFromContextId(m_missionDTO->contextId));
    m_host.onClaim(*this);
}

void MissionPill::OnRedirectPressed() {
    InvokeIfSet(m_host.onRedirect, missionContentId());
}

}  // namespace kinfolds::ui
