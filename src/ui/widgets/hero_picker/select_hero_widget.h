#pragma once

#include "ui/widgets/fwd.h"

namespace kinfolds::ui {

// The scrolling grid from which the player picks a hero. Its owner initialises it, then sets the heroes and calls
// Refresh whenever they change.
class SelectHeroWidget : public engine::Component {
public:
    using Heroes = std::vector<UIHeroSelectableDTOPtr>;

    static constexpr const char* HeroPillName = "Hero Pill ";

    static void Describe(engine::Fields<SelectHeroWidget>& fields);
    // The prefix, the sku, "_" and how many earlier heroes have that sku.
    static std::vector<std::string> GenerateTutorialIds(const std::string& prefix, const Heroes& heroes);
    // The grid row of the first selected hero, or the top row when none is selected.
    static int SelectedRow(const Heroes& heroes, int cellsPerRow);

    // Bind the actions to their owner. The last two may be empty.
    void Initialize(std::function<void(UIHeroDTOPtr)> onSelectPill, Action onClickClose = {},
                    std::function<void(SelectableHeroPill&)> onPillInitialized = {});
    const Heroes& heroes() const { return m_heroes; }
    void SetHeroes(Heroes heroes);
    // Keeps the scroll position unless the number of heroes has changed.
    void Refresh(bool scrollToSelected = false);
    void Show();
    void Hide(bool skipAnimation = false);
    bool active() const { return m_active; }
    void ScrollToSelected();
    void ResetScrollToTop();
    void InitializeHeroPill(SelectableHeroPill& pill, int dataIndex);
    void OnPillClicked(UIHeroDTOPtr hero);
    void OnCancel();
    void OnClickToggle();

    bool isRefreshed = false;

private:
    static constexpr float m_verticalOffsetForScroll = 267;

    bool m_showNotificationsBadge = false;
    std::string m_tutorialIdPrefix;
    engine::Ref<EnhancedGrid> m_enhancedGrid;
    engine::Ref<ShowHideAnimator> m_animator;
    bool m_active = false;
    std::function<void(UIHeroDTOPtr)> m_onSelectPill;
    Action m_onClickClose;
    Heroes m_heroes;
    // At the last reload.
    int m_heroPillsCount = 0;
    std::vector<std::string> m_heroesTutorialIds;
};

// The picker of the heroes that a rank-up sacrifices.
class SelectMartyrWidget : public SelectHeroWidget {};

// Panels that open when their headers are tapped, one at a time unless told otherwise.
class Accordion : public engine::Component {
public:
    static void Describe(engine::Fields<Accordion>& fields);

    void OnclickPanel(int panelIndex);

private:
    void Awake() override;
    void Start() override { OnclickPanel(m_initialSelection); }

    std::vector<engine::Ref<ShowHideAnimator>> m_panels;
    int m_initialSelection = 0;
    bool m_clickToCollapse = true;
    bool m_allowExpandMultiple = false;
};

}  // namespace kinfolds::ui
