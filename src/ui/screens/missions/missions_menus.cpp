/*
 * Runs the two rows of buttons on the missions screen, one for mission contexts and one for days.
 * A tap goes from the button to its menu, which stores the choice, repaints its buttons and then
 * calls the screen's Refresh, so that the screen can read the new choice. SetUp has to come before
 * a tap or a refresh, since it hands the buttons their menu and the menu its screen. The day row
 * also turns down days the event has not reached.
 */
#include "ui/screens/missions/missions_menus.h"

#include "content/definitions/extended_definitions.h"
#include "foundation/localization/localization_service.h"
#include "ui/framework/ui_service.h"

namespace kinfolds::ui {

using namespace engine;
using content::MissionContextDefinition;

void ContextTabButton::Describe(Fields<ContextTabButton>& fields) {
    fields.Required("m_contextId", &ContextTabButton::m_contextId);
    fields.Required("m_extendedButton", &ContextTabButton::m_extendedButton);
    fields.Required("m_text", &ContextTabButton::m_text);
    fields.Optional("m_badge", &ContextTabButton::m_badge);
    fields.Operation("OnClickTabButton", &ContextTabButton::OnClickTabButton);
}

void ContextTabButton::Show(bool selected, Color textColor) {
    m_extendedButton->SetToggled(selected);
    m_text->SetColor(textColor);
}

void ContextTabButton::OnClickTabButton() {
    m_menu->Select(m_contextId);
}

void ContextTabMenu::Describe(Fields<ContextTabMenu>& fields) {
    fields.Required("m_tabButtons", &ContextTabMenu::m_tabButtons);
    fields.Required("m_selectedTabTextColor", &ContextTabMenu::m_selectedTabTextColor);
    fields.Required("m_nonSelectedTabTextColor", &ContextTabMenu::m_nonSelectedTabTextColor);
}

void ContextTabMenu::SetUp(Ref<Screen> missionsScreen) {
    m_missionsScreen = std::move(missionsScreen);
    for (const auto& tab : m_tabButtons) {
        tab->SetUp(this);
    }
    // The first tab is the default. at(0) throws when the menu has no tabs. The screen is
    // refreshed from within this call, so it must be ready for that.
    Select(m_tabButtons.at(0)->contextId());
}

void ContextTabMenu::Select(int contextId) {
    m_currentSelectedContextId = contextId;
    Refresh();
}

void ContextTabMenu::Refresh() {
    for (const auto& tab : m_tabButtons) {
        const bool selected = tab->contextId() == m_currentSelectedContextId;
        tab->Show(selected, selected ? m_selectedTabTextColor : m_nonSelectedTabTextColor);
    }
    m_missionsScreen->Refresh();
}

Ref<ContextTabButton> ContextTabMenu::FindTab(int contextId) const {
    const auto tab = std::ranges::find(m_tabButtons, contextId, [](const auto& each) { return each->contextId(); });
    // An empty reference means that the row has no such tab, and the callers test for it.
    return tab == m_tabButtons.end() ? Ref<ContextTabButton>() : *tab;
}

void ContextTabMenu::SetDailyAsSelected() {
    if (FindTab(MissionContextDefinition::DailyContextId)) Select(MissionContextDefinition::DailyContextId);
}

void ContextTabMenu::DisableOnboardingTab() {
    // Hides the tab but leaves it in the list, and does not move the selection off it.
    if (const auto tab = FindTab(MissionContextDefinition::OnBoardingContextId)) tab->SetObjectActive(false);
}

void MissionsDayButton::Describe(Fields<MissionsDayButton>& fields) {
    fields.Required("m_dayNumber", &MissionsDayButton::m_dayNumber);
    fields.Required("m_extendedButton", &MissionsDayButton::m_extendedButton);
    fields.Required("m_label", &MissionsDayButton::m_label);
    fields.Required("m_badge", &MissionsDayButton::m_badge);
    fields.Operation("OnClickDayButton", &MissionsDayButton::OnClickDayButton);
}

void MissionsDayButton::SetUp(Ref<MissionsDaysMenu> menu) {
    m_menu = std::move(menu);
    m_label->Localise(DayWithNumberTID, {std::to_string(m_dayNumber)});
}

void MissionsDayButton::Show(bool locked, bool selected, Color textColor) {
    m_extendedButton->SetDisabled(locked);
    if (!locked) m_extendedButton->SetToggled(selected);
    m_label->TextComponent()->SetColor(textColor);
}

void MissionsDayButton::OnClickDayButton() {
    m_menu->DayButtonPressed(m_dayNumber);
}

void MissionsDaysMenu::Describe(Fields<MissionsDaysMenu>& fields) {
    fields.Required("m_dayButtons", &MissionsDaysMenu::m_dayButtons);
    fields.Required("m_selectedOptionColor", &MissionsDaysMenu::m_selectedOptionColor);
    fields.Required("m_unselectedOptionColor", &MissionsDaysMenu::m_unselectedOptionColor);
}

void MissionsDaysMenu::SetUp(Ref<Screen> missionsScreen) {
    m_missionsScreen = std::move(missionsScreen);
    for (const auto& day : m_dayButtons) {
        day->SetUp(this);
    }
    // Chosen without asking whether the day is open. m_dayNumberTheEventIsIn starts at 0, so until
    // it is set, day 1 and later count as locked.
    m_currentDayNumber = m_dayButtons.at(0)->dayNumber();
    Refresh();
}

void MissionsDaysMenu::Refresh() {
    RefreshDaysInteractability();
    m_missionsScreen->Refresh();
}

// Repaints the buttons without refreshing the screen, so the screen can call it from its own
// Refresh without a loop. It is needed after m_dayNumberTheEventIsIn changes, as the field itself
// triggers nothing.
void MissionsDaysMenu::RefreshDaysInteractability() {
    for (const auto& day : m_dayButtons) {
        const bool selected = day->dayNumber() == m_currentDayNumber;
        // With the event in day 3, day 3 gives 3 < 3 and is open, while day 4 gives 3 < 4 and is
        // locked.
        day->Show(m_dayNumberTheEventIsIn < day->dayNumber(), selected,
                  selected ? m_selectedOptionColor : m_unselectedOptionColor);
    }
}

void MissionsDaysMenu::DayButtonPressed(int dayNumber) {
    // The same test as in RefreshDaysInteractability, and the two must agree. A locked day leaves
    // the selection and the screen unchanged.
    if (m_dayNumberTheEventIsIn < dayNumber)
        return m_missionsScreen->uiService()->ShowTextNotification(foundation::Localise("TID_MISSIONS_DAY_LOCKED"));
    m_currentDayNumber = dayNumber;
    Refresh();
}

}  // namespace kinfolds::ui
