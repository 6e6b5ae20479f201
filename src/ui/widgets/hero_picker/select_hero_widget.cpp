/*
 * Shows a list of heroes as pills in a recycled grid and reports taps and closing to the owner,
 * and also drives a set of collapsible panels. Initialize hands the grid a callback that fills a
 * cell from the hero and the tutorial id at the same index. SetHeroes replaces both lists, and
 * Refresh then brings the cells on screen up to date. The accordion is separate: it hides its
 * panels on waking, then opens the initial one through the same path as a tap.
 */
#include "ui/widgets/hero_picker/select_hero_widget.h"

#include "engine/ui/layout/layout.h"
#include "foundation/kernel/logging/log_channels.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/view_models/hero_dtos.h"
#include "ui/widgets/hero_picker/selectable_hero_pill.h"
#include "ui/widgets/pills/enhanced_grid.h"
#include "ui/widgets/tutorial_ids.h"

namespace kinfolds::ui {

void SelectHeroWidget::Describe(engine::Fields<SelectHeroWidget>& fields) {
    fields.Optional("m_showNotificationsBadge", &SelectHeroWidget::m_showNotificationsBadge);
    DescribeTutorialId(fields, "m_tutorialIdPrefix", &SelectHeroWidget::m_tutorialIdPrefix,
                       TutorialIdForm::Follows::HeroSkuAndCopy);
    fields.Required("m_enhancedGrid", &SelectHeroWidget::m_enhancedGrid);
    fields.Optional("m_animator", &SelectHeroWidget::m_animator);
    fields.Operation("OnCancel", &SelectHeroWidget::OnCancel);
    fields.Operation("OnClickToggle", &SelectHeroWidget::OnClickToggle);
}

// Counts the skus as it goes, so copies of a hero get different ids: with the prefix "pick_" and
// the skus a, b, a, the result is pick_a_0, pick_b_0, pick_a_1. The ids keep the order of the
// heroes, which lets one index serve both lists.
std::vector<std::string> SelectHeroWidget::GenerateTutorialIds(const std::string& prefix, const Heroes& heroes) {
    std::map<std::string, int> seen;
    std::vector<std::string> ids;
    for (const auto& hero : heroes) {
        ids.push_back(Format("{0}{1}_{2}", prefix, hero->sku, seen[hero->sku]++));
    }
    return ids;
}

void SelectHeroWidget::Initialize(std::function<void(UIHeroDTOPtr)> onSelectPill, Action onClickClose,
                                  std::function<void(SelectableHeroPill&)> onPillInitialized) {
    m_onSelectPill = std::move(onSelectPill);
    m_onClickClose = std::move(onClickClose);
    isRefreshed = false;
    m_enhancedGrid->Initialize(Bind(this, [this, onPillInitialized](engine::SceneObject& cell, int dataIndex) {
        SelectableHeroPill& pill = *cell.GetComponentInChildren<SelectableHeroPill>(true);
        InitializeHeroPill(pill, dataIndex);
        InvokeIfSet(onPillInitialized, pill);
    }));
}

void SelectHeroWidget::SetHeroes(Heroes heroes) {
    m_heroes = std::move(heroes);
    // The ids are rebuilt before the grid learns the new count, because InitializeHeroPill reads
    // both lists at the same index and at() throws when one is too short.
    m_heroesTutorialIds = GenerateTutorialIds(m_tutorialIdPrefix, m_heroes);
    m_enhancedGrid->SetDataCount(Count(m_heroes));
}

void SelectHeroWidget::Refresh(bool scrollToSelected) {
    // The exchange stores the new count and compares the old one. Going from 12 heroes to 12
    // others refills the active cells in place, while going from 12 to 13 reloads the grid.
    if (std::exchange(m_heroPillsCount, Count(m_heroes)) == Count(m_heroes)) {
        // A new list of the same length may move an id to another pill, so the old ids are given
        // up before the cells take theirs.
        m_enhancedGrid->ReleaseTutorialIds();
        m_enhancedGrid->RefreshActiveCellViews();
    } else {
        m_enhancedGrid->ReloadData();
    }
    if (scrollToSelected) ScrollToSelected();
    isRefreshed = true;
    engine::Layout::RebuildNow(m_enhancedGrid->GetRectTransform());
}

void SelectHeroWidget::Show() {
    // Set before the animation starts, so a toggle during the animation acts on the state being
    // moved to.
    m_active = true;
    if (m_animator) return m_animator->Show();
    SetObjectActive(true);
}

void SelectHeroWidget::Hide(bool skipAnimation) {
    m_active = false;
    if (m_animator) return m_animator->Hide(skipAnimation);
    SetObjectActive(false);
}

void SelectHeroWidget::ScrollToSelected() {
    constexpr float kSeconds = 0.5f;
    m_enhancedGrid->JumpToDataIndex(SelectedRow(m_heroes, m_enhancedGrid->numberOfCellsPerArray()), 0, 0, true,
                                    engine::Ease::OutQuad, kSeconds);
}

// The grid scrolls by rows, so the hero's index is divided by the row length: index 7 with 3 cells
// per row is row 2. An empty list gives row 0. The row length must not be zero.
int SelectHeroWidget::SelectedRow(const Heroes& heroes, int cellsPerRow) {
    const auto selected = std::ranges::find_if(heroes, &UIHeroSelectableDTO::selected);
    const int index = selected == heroes.end() ? 0 : static_cast<int>(selected - heroes.begin());
    return index / cellsPerRow;
}

void SelectHeroWidget::ResetScrollToTop() {
    // A list that has moved by no more than the offset stays where it is.
    if (m_enhancedGrid->content->AnchoredPosition().y > m_verticalOffsetForScroll) m_enhancedGrid->SetScrollPosition(0);
}

void SelectHeroWidget::InitializeHeroPill(SelectableHeroPill& pill, int dataIndex) {
    pill.GetSceneObject().SetName(HeroPillName + std::to_string(dataIndex));
    pill.Init(m_heroes.at(dataIndex), Bind(this, &SelectHeroWidget::OnPillClicked), m_showNotificationsBadge,
              m_heroesTutorialIds.at(dataIndex), false);
    pill.Refresh();
}

// Both call a copy, since an owner may initialise the widget anew from inside its action.
void SelectHeroWidget::OnPillClicked(UIHeroDTOPtr hero) {
    InvokeIfSet(std::function(m_onSelectPill), std::move(hero));
}

void SelectHeroWidget::OnCancel() {
    InvokeIfSet(Action(m_onClickClose));
}

// Closing by the toggle also runs the close action, and it does so after Hide, so the owner
// already sees active() as false.
void SelectHeroWidget::OnClickToggle() {
    if (!m_active) return Show();
    Hide();
    OnCancel();
}

void Accordion::Describe(engine::Fields<Accordion>& fields) {
    fields.Required("m_panels", &Accordion::m_panels);
    fields.Optional("m_initialSelection", &Accordion::m_initialSelection);
    fields.Optional("m_clickToCollapse", &Accordion::m_clickToCollapse);
    fields.Optional("m_allowExpandMultiple", &Accordion::m_allowExpandMultiple);
    fields.Operation("OnclickPanel", &Accordion::OnclickPanel);
}

void Accordion::Awake() {
    for (const auto& panel : m_panels) {
        panel->ForceHide(true);
    }
}

void Accordion::OnclickPanel(int panelIndex) {
    using enum ShowHideAnimator::State;
    if (!HasIndex(m_panels, panelIndex)) {
        return foundation::LogChannels::UI().LogErrorFormat("The accordion has no panel {0}.", panelIndex);
    }
    // Read before the loop changes any panel. A panel that is still opening counts as open, so a
    // second tap during its animation can close it.
    const bool wasOpen = m_panels[panelIndex]->state() == Showing || m_panels[panelIndex]->state() == Visible;
    for (int index = 0; index < Count(m_panels); ++index) {
        const bool clicked = index == panelIndex;
        // With the default settings, tapping panel 1 while 0 is open shows 1 and hides 0, and
        // tapping 1 again hides it. With m_allowExpandMultiple the panels that were not tapped are
        // left alone.
        if (clicked && !wasOpen) {
            m_panels[index]->Show();
        } else if (clicked ? m_clickToCollapse : !m_allowExpandMultiple) {
            m_panels[index]->Hide();
        }
    }
}

}  // namespace kinfolds::ui
