#pragma once

#include "engine/ui/text/text.h"
#include "ui/badges/ui_badge.h"
#include "ui/framework/screens/screen.h"
#include "ui/text/qs_text.h"
#include "ui/widgets/buttons/extended_button.h"

namespace kinfolds::ui {

class ContextTabMenu;
class MissionsDaysMenu;

// The tab of one mission context.
class ContextTabButton : public engine::Component {
public:
    static void Describe(engine::Fields<ContextTabButton>& fields);

    int contextId() const { return m_contextId; }
    void SetUp(engine::Ref<ContextTabMenu> menu) { m_menu = std::move(menu); }
    void Show(bool selected, engine::Color textColor);
    void OnClickTabButton();

private:
    int m_contextId = 0;
    engine::Ref<ExtendedButton> m_extendedButton;
    engine::Ref<UIBadge> m_badge;
    engine::Ref<engine::Text> m_text;
    engine::Ref<ContextTabMenu> m_menu;
};

// The row of tabs. It keeps the selected context, and has its screen refreshed when that changes.
class ContextTabMenu : public engine::Component {
public:
    static void Describe(engine::Fields<ContextTabMenu>& fields);

    void SetUp(engine::Ref<Screen> missionsScreen);
    void Refresh();
    void Select(int contextId);
    void SetDailyAsSelected();
    void DisableOnboardingTab();
    int currentSelectedContextId() const { return m_currentSelectedContextId; }

private:
    engine::Ref<ContextTabButton> FindTab(int contextId) const;

    std::vector<engine::Ref<ContextTabButton>> m_tabButtons;
    engine::Color m_selectedTabTextColor;
    engine::Color m_nonSelectedTabTextColor;
    int m_currentSelectedContextId = 0;
    engine::Ref<Screen> m_missionsScreen;
};

// One day of the onboarding event. A locked one still takes taps, to say that it is locked.
class MissionsDayButton : public engine::Component {
public:
    static constexpr const char* DayWithNumberTID = "TID_MISSIONS_EVENTS_DAY_WITH_NUMBER";

    static void Describe(engine::Fields<MissionsDayButton>& fields);

    int dayNumber() const { return m_dayNumber; }
    const engine::Ref<UIBadge>& badge() const { return m_badge; }
    void SetUp(engine::Ref<MissionsDaysMenu> menu);
    void Show(bool locked, bool selected, engine::Color textColor);
    void OnClickDayButton();

private:
    int m_dayNumber = 0;
    engine::Ref<ExtendedButton> m_extendedButton;
    engine::Ref<QsText> m_label;
    engine::Ref<UIBadge> m_badge;
    engine::Ref<MissionsDaysMenu> m_menu;
};

// The row of days. It keeps the selected day, and has its screen refreshed when that changes.
class MissionsDaysMenu : public engine::Component {
public:
    static void Describe(engine::Fields<MissionsDaysMenu>& fields);

    void SetUp(engine::Ref<Screen> missionsScreen);
    void Refresh();
    void RefreshDaysInteractability();
    void DayButtonPressed(int dayNumber);
    int currentDayNumber() const { return m_currentDayNumber; }
    const std::vector<engine::Ref<MissionsDayButton>>& dayButtons() const { return m_dayButtons; }

    // Later days are locked.
    int m_dayNumberTheEventIsIn = 0;

private:
    std::vector<engine::Ref<MissionsDayButton>> m_dayButtons;
    int m_currentDayNumber = 0;
    engine::Color m_selectedOptionColor;
    engine::Color m_unselectedOptionColor;
    engine::Ref<Screen> m_missionsScreen;
};

}  // namespace kinfolds::ui
