/*
 * Adds picking to the hero pill: Init stores the view model and the action, Refresh turns its
 * flags into visible marks, and a tap passes the hero to the action if the hero is selectable. The
 * button is listened to from waking or from leaving the pool until the pill goes back. A simpler
 * pill opens the hero's preview instead.
 */
#include "ui/widgets/hero_picker/selectable_hero_pill.h"

#include "engine/ui/controls/selectable.h"
#include "engine/ui/drawing/image.h"
#include "ui/badges/ui_badge.h"
#include "ui/view_models/hero_dtos.h"
#include "ui/widgets/tutorial_ui_element.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

void SelectableHeroPill::Describe(engine::Fields<SelectableHeroPill>& fields) {
    fields.Base<HeroPill>();
    fields.Required("m_buttonSelect", &SelectableHeroPill::m_buttonSelect);
    fields.Optional("m_selectionGroup", &SelectableHeroPill::m_selectionGroup);
    fields.Optional("m_mainLoopIcon", &SelectableHeroPill::m_mainLoopIcon);
    fields.Optional("m_secLoopIcon", &SelectableHeroPill::m_secLoopIcon);
    fields.Optional("m_unselectableGroup", &SelectableHeroPill::m_unselectableGroup);
    fields.Optional("m_badgeContainer", &SelectableHeroPill::m_badgeContainer);
    fields.Optional("m_badge", &SelectableHeroPill::m_badge);
    fields.Optional("m_selectedImage", &SelectableHeroPill::m_selectedImage);
    fields.Required("m_tutorialUIElement", &SelectableHeroPill::m_tutorialUIElement);
}

void SelectableHeroPill::Init(UIHeroSelectableDTOPtr pillDTO, OnPillSelectedDelegate onPillSelected,
                              bool showNotificationBadge, const std::string& tutorialId, bool activeModeIsCampaign) {
    m_pillDTO = NotNull(std::move(pillDTO), "pillDTO");
    if (m_pillDTO->selectedColor) m_selectedImage->SetColor(*m_pillDTO->selectedColor);
    m_onPillSelected = std::move(onPillSelected);
    // The badge is keyed by the hero's instance, so two copies of one hero have different keys.
    if (m_badge) m_badge->sku = m_pillDTO->instanceId;
    if (m_tutorialUIElement->IsActiveAndEnabled() && !tutorialId.empty()) m_tutorialUIElement->SetId(tutorialId);
    // Both flags are stored before Refresh, which reads them to decide on the badge and the
    // secondary loop icon.
    m_showNotificationBadge = showNotificationBadge;
    m_activeModeIsCampaign = activeModeIsCampaign;
    HeroPill::Init(m_pillDTO);
    Refresh();
}

void SelectableHeroPill::Refresh() {
    // A pill that has not been given a hero yet keeps its marks as they are.
    if (!m_pillDTO) return;
    SetActiveIfSet(m_selectionGroup, m_pillDTO->selected);
    // The view model can suppress this mark, so a hero may be unselectable without showing it.
    SetActiveIfSet(m_unselectableGroup, !m_pillDTO->selectable && !m_pillDTO->disableUnselectableGroup);
    SetActiveIfSet(m_mainLoopIcon, false);
    SetActiveIfSet(m_secLoopIcon, m_pillDTO->isInSecondaryLoop && !m_activeModeIsCampaign);
    if (!m_badgeContainer || !m_badge) return;
    m_badgeContainer->SetActive(m_showNotificationBadge);
    if (m_showNotificationBadge) m_badge->Refresh();
}

void SelectableHeroPill::OnSelectButtonClick() {
    if (!m_pillDTO || !m_pillDTO->selectable) return;
    // The badge is consumed before the action runs, since the action may give the pill another
    // hero and with it another badge key.
    if (m_badge) m_badge->Consume(UIBadge::Category::NewHero);
    // A copy, since the action may give this pill another.
    InvokeIfSet(OnPillSelectedDelegate(m_onPillSelected), heroDTO());
}

// Lasts until the next Refresh, which may show the secondary loop icon again.
void SelectableHeroPill::DisableLoopImages() {
    SetActiveIfSet(m_mainLoopIcon, false);
    SetActiveIfSet(m_secLoopIcon, false);
}

void SelectableHeroPill::DisableSelectedGroup() {
    SetActiveIfSet(m_selectionGroup, false);
}

void SelectableHeroPill::ListenToButton() {
    // Removing first keeps a single registration when both Awake and OnGetFromPool come here.
    // Otherwise one tap would run the action twice.
    m_buttonSelect->onClick.Remove(this, &SelectableHeroPill::OnSelectButtonClick);
    m_buttonSelect->onClick.Add(this, &SelectableHeroPill::OnSelectButtonClick);
}

void SelectableHeroPill::OnGetFromPool() {
    HeroPill::OnGetFromPool();
    ListenToButton();
}

void SelectableHeroPill::OnReturnToPool() {
    HeroPill::OnReturnToPool();
    m_buttonSelect->onClick.Remove(this, &SelectableHeroPill::OnSelectButtonClick);
    // Gives up the tutorial id, so a pill waiting in the pool no longer answers to it.
    m_tutorialUIElement->UnregisterFromService();
}

void SelectableHeroPill::OnDestroy() {
    HeroPill::OnDestroy();
    // Unlike the return to the pool, this clears the listeners of other objects too. The button
    // may already be gone when the pill is destroyed.
    if (m_buttonSelect) m_buttonSelect->onClick.Clear();
}

void HeroPillWithInfo::Describe(engine::Fields<HeroPillWithInfo>& fields) {
    fields.Base<HeroPill>();
    fields.Operation("OnClick", &HeroPillWithInfo::OnClick);
}

void HeroPillWithInfo::Init(UIHeroDTOPtr heroDTO) {
    // Copied before the parameter is moved into the base, which would leave it empty.
    m_pillDTO = heroDTO;
    HeroPill::Init(std::move(heroDTO));
}

void HeroPillWithInfo::OnClick() {
    if (m_pillDTO) OpenHeroPreview(m_pillDTO->contentId);
}

}  // namespace kinfolds::ui
