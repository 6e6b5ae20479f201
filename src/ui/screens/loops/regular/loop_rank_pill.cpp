/*
 * Draws one rank of a ranking road from the flags it is handed. Initialize stores them and calls
 * Refresh, which switches between the acquired and the available look and then shows the wave
 * requirement. The pill decides nothing about ranks itself: whether one is acquired, locked or
 * ready to buy is worked out by its creator, and a tap only reports the rank back.
 */
#include "ui/screens/loops/regular/loop_rank_pill.h"

#include "engine/assets/fields.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "foundation/text/string_utils.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/screens/loops/loop_screen_utils.h"
#include "ui/text/qs_text.h"

namespace kinfolds::ui {

void LoopRankPill::Describe(engine::Fields<LoopRankPill>& fields) {
    fields.Required("m_bgColorUnselected", &LoopRankPill::m_bgColorUnselected);
    fields.Required("m_bgColorSelected", &LoopRankPill::m_bgColorSelected);
    fields.Required("m_acquiredBg", &LoopRankPill::m_acquiredBg);
    fields.Required("m_acquiredRankText", &LoopRankPill::m_acquiredRankText);
    fields.Required("m_checkIcon", &LoopRankPill::m_checkIcon);
    fields.Required("m_checkIconAnimator", &LoopRankPill::m_checkIconAnimator);
    fields.Required("m_availableBg", &LoopRankPill::m_availableBg);
    fields.Required("m_availableRankText", &LoopRankPill::m_availableRankText);
    fields.Required("m_rankeableLoopAnimation", &LoopRankPill::m_rankeableLoopAnimation);
    fields.Required("m_requirementsRoot", &LoopRankPill::m_requirementsRoot);
    fields.Required("m_lockedGroup", &LoopRankPill::m_lockedGroup);
    fields.Required("m_unlockedGroup", &LoopRankPill::m_unlockedGroup);
    fields.Required("m_requirementsText", &LoopRankPill::m_requirementsText);
    fields.Required("m_requirementMetTextColor", &LoopRankPill::m_requirementMetTextColor);
    fields.Required("m_requirementNotMetTextColor", &LoopRankPill::m_requirementNotMetTextColor);
    // Exposed by name, as no button is wired to OnClick in this class.
    fields.Operation("OnClick", &LoopRankPill::OnClick);
}

// All the state is replaced before the single Refresh, so a pill can be initialized again without
// traces of its former rank.
void LoopRankPill::Initialize(int rank, bool acquired, bool selected, bool rankeable, bool locked, int waveRequirement,
                              std::function<void(int)> onClickCallBack) {
    m_rank = rank;
    m_acquired = acquired;
    m_selected = selected;
    m_rankeable = rankeable;
    m_locked = locked;
    m_waveRequirement = waveRequirement;
    m_onClickCallBack = std::move(onClickCallBack);
    Refresh();
}

// Example: rank 3, not acquired, locked, with a requirement of 20 shows the available background,
// the locked group and 20 in the not-met colour. Once acquired, the same rank shows the other
// background and the check icon, and its requirement is hidden.
void LoopRankPill::Refresh() {
    m_acquiredBg->SetObjectActive(m_acquired);
    m_checkIcon->SetActive(m_acquired);
    m_availableBg->SetObjectActive(!m_acquired);
    m_rankeableLoopAnimation->SetActive(m_rankeable);
    (m_acquired ? m_acquiredBg : m_availableBg)->SetColor(m_selected ? m_bgColorSelected : m_bgColorUnselected);
    (m_acquired ? m_acquiredRankText : m_availableRankText)->SetText(foundation::StringUtils::FormatNumber(m_rank));

    m_requirementsRoot->SetActive(!m_acquired && m_waveRequirement > 0);
    // The root is already hidden here, so the groups inside it may keep their old state.
    if (m_waveRequirement <= 0) return;
    m_lockedGroup->SetActive(m_locked);
    m_unlockedGroup->SetActive(!m_locked);
    ShowNumberIn(*m_requirementsText, m_waveRequirement);
    m_requirementsText->TextComponent()->SetColor(m_locked ? m_requirementNotMetTextColor : m_requirementMetTextColor);
}

// Call it on an acquired pill after Refresh, which switches the check icon off for other ranks.
void LoopRankPill::AnimateRankUnlocked() {
    m_checkIconAnimator->ForceShow();
}

}  // namespace kinfolds::ui
