#pragma once

#include "engine/scene/color.h"
#include "ui/framework/screens/screen.h"
#include "ui/screens/gear/gear_screen_controller.h"
#include "ui/widgets/fwd.h"
#include "ui/widgets/pills/gear_pill.h"

namespace kinfolds::ui {

class GearUpgradeScreen;
class HeroPill;

// Which hero, and which of the hero's slots, a gear screen is opened for.
struct GearSlotParameters : ScreenParameters {
    GearSlotParameters(std::string heroId, UIGearDTO::GearType gearType)
        : heroId(std::move(heroId)), gearType(gearType) {}
    std::string heroId;
    UIGearDTO::GearType gearType = UIGearDTO::GearType::None;
};

// A power as a whole number, halves to the even one, with thousand separators.
std::string FormatPower(float power);

// A gear pill that can be picked from a gear list.
class SelectableGearPill : public GearPill {
public:
    using OnGearPicked = std::function<void(UIGearDTOPtr)>;

    static void Describe(engine::Fields<SelectableGearPill>& fields);

    using GearPill::Init;
    // The action may be empty; bind it to its owner.
    virtual void Init(UIGearSelectableDTOPtr gear, OnGearPicked callback);
    void Refresh();
    virtual void OnSelectButtonClick();

    const engine::Ref<TutorialUIElement>& tutorialUIElement() const { return m_tutorialUIElement; }
    const std::string& instanceId() const { return m_instanceId; }

protected:
    void Awake() override;
    void OnDestroy() override;

    engine::Ref<engine::Button> m_selectButton;
    std::string m_instanceId;
    int m_contentId = 0;
    int m_level = 0;
    bool m_selectable = false;
    OnGearPicked m_callback;

private:
    engine::Ref<engine::SceneObject> m_notificationIcon;
    engine::Ref<engine::SceneObject> m_notSelectableGroup;
    engine::Ref<TutorialUIElement> m_tutorialUIElement;
    engine::Ref<GearUpgradeScreen> m_gearUpgradeScreen;
};

// A selectable pill with the piece's name and power, and the hero who wears it, if anyone does.
class DetailedGearPill : public SelectableGearPill {
public:
    static constexpr const char* TID_CHANGE = "TID_UI_GEAR_CHANGE_BUTTON";
    static constexpr const char* TID_SELECT = "TID_UI_KINFOLD_MGMT_BUTTON_SELECT";

    static void Describe(engine::Fields<DetailedGearPill>& fields);

    void Init(UIGearSelectableDTOPtr gear, OnGearPicked callback) override;
    void OnSelectButtonClick() override;

protected:
    void Awake() override;

private:
    engine::Ref<engine::SceneObject> m_selectButtonParent;
    engine::Ref<engine::Button> m_changeButton;
    engine::Ref<engine::SceneObject> m_changeButtonParent;
    engine::Ref<HeroPill> m_heroPill;
    engine::Ref<engine::SceneObject> m_exchangePanel;
    engine::Ref<engine::Text> m_powerText;
    engine::Ref<engine::Text> m_levelText;
    engine::Ref<QsText> m_gearNameText;
    engine::Ref<QsText> m_selectText;
    engine::Ref<QsText> m_changeText;
};

// A scrolling grid of gear pills over a list that it filters by role and gear type and sorts.
class SelectGearWidget : public engine::Component {
public:
    enum class SortingOptions {
        DoNotSort = 0,
        SortByPowerAscending = 1,
        SortByPowerDescending = 2,
        SortByRankAscending = 3
    };
    using GearList = std::vector<UIGearSelectableDTOPtr>;

    static constexpr const char* GearPillName = "Gear Pill ";

    static void Describe(engine::Fields<SelectGearWidget>& fields);

    // Bind the actions to their owner; either may be empty.
    void Initialize(std::function<void(UIGearDTOPtr)> onPick, Action onClose, std::string role,
                    UIGearDTO::GearType gearType);
    const GearList& gearList() const { return m_gearList; }
    // Filters and sorts it into the display list.
    void SetGearList(GearList gearList);
    const GearList& gearListToDisplay() const { return m_gearListToDisplay; }
    const std::string& gearRoleFilter() const { return m_gearRoleFilter; }
    void SetGearRoleFilter(std::string role) { m_gearRoleFilter = std::move(role); }
    SortingOptions sortingOptions() const { return m_sortingOptions; }
    void SetSortingOptions(SortingOptions options) { m_sortingOptions = options; }
    // Keeps the scroll position unless the number of pills has changed.
    void Refresh();
    void InitializeGearPill(SelectableGearPill& pill, int index);
    void OnPillClicked(UIGearDTOPtr gear);
    void Show();
    void Hide(bool skipAnimation = false);
    bool active() const { return m_active; }
    void OnCancel();
    void OnClickToggle();
    virtual void RecycleGearPill(SelectableGearPill&) {}
    const engine::Ref<EnhancedGrid>& grid() const { return m_grid; }

    bool isRefreshed = false;

private:
    void Sort();

    SortingOptions m_sortingOptions = SortingOptions::SortByPowerDescending;
    engine::Ref<EnhancedGrid> m_grid;
    engine::Ref<ShowHideAnimator> m_animator;
    // Shown in place of the grid while it has no pill, so that an empty list says why it is empty.
    engine::Ref<engine::SceneObject> m_emptyNote;
    bool m_active = false;
    UIGearDTO::GearType m_gearTypeFilter = UIGearDTO::GearType::None;
    std::string m_gearRoleFilter;
    std::function<void(UIGearDTOPtr)> m_onPick;
    Action m_onClose;
    GearList m_gearList;
    GearList m_gearListToDisplay;
    int m_gearPillsCount = 0;
};

// One of a hero's gear slots.
class GearSlot : public engine::Component {
public:
    static void Describe(engine::Fields<GearSlot>& fields);

    void Clear(bool interactive);
    void InitWithData(UIGearDTOPtr gear);
    void ShowEquipEffect(bool show);
    UIGearDTO::GearType gearType() const { return m_gearType; }
    // Empty while the slot is empty.
    const std::string& gearId() const { return m_gearId; }
    bool hasGear() const { return !m_gearId.empty(); }
    std::shared_ptr<engine::Sprite> icon() const;
    const engine::Ref<GearPill>& gearPill() const { return m_gearPill; }

private:
    UIGearDTO::GearType m_gearType = UIGearDTO::GearType::None;
    engine::Ref<GearPill> m_gearPill;
    std::string m_gearId;
};

// The stat rows and star rating of a piece, with the values a level-up would give.
class GearStats : public engine::Component {
public:
    struct StatInfo {
        static void Describe(engine::Fields<StatInfo>& fields);

        // The second argument is the number of decimals.
        void SetValue(float value, int zeroPadding, bool isPercentage);
        void SetUpgradedValue(float value, int zeroPadding, bool isPercentage);
        float value() const { return m_value; }
        float upgradedValue() const { return m_upgradedValue; }
        bool show() const { return m_show; }
        bool showUpgraded() const { return m_show && m_value != m_upgradedValue; }

        engine::Ref<engine::SceneObject> parent;
        engine::Ref<engine::SceneObject> improvement;
        engine::Ref<QsText> name;
        engine::Ref<engine::Text> valueText;
        engine::Ref<engine::Text> upgradedValueText;
        float m_value = 0;
        float m_upgradedValue = 0;
        bool m_show = false;
    };

    struct RatingInfo {
        static void Describe(engine::Fields<RatingInfo>& fields);

        void Show(bool show);
        void SetValue(int level);
        void SetUpgradedValue(int level);
        int value() const { return m_value; }
        int upgradedValue() const { return m_upgradedValue; }
        bool showUpgraded() const { return m_show && m_value != m_upgradedValue; }

        engine::Ref<engine::SceneObject> parent;
        engine::Ref<engine::SceneObject> improvement;
        engine::Ref<QsText> name;
        engine::Color notFilled;
        engine::Color filled;
        std::vector<engine::Ref<engine::Image>> stars;
        std::vector<engine::Ref<engine::Image>> upgradedStars;
        int m_value = 0;
        int m_upgradedValue = 0;
        bool m_show = false;
    };

    static void Describe(engine::Fields<GearStats>& fields);
    // A value with `zeroPadding` decimals, without forced zeros; a percentage is shown times 100.
    static std::string FormatValue(float value, int zeroPadding, bool isPercentage);

    // Health, attack and defense whole, the rest with two decimals, and the three chances as percentages.
    void SetValues(const UIStatsDTO& stats);
    void SetUpgradedValues(const UIStatsDTO& stats);
    void ShowActiveStats(bool showRating);
    void ShowUpgradedStats();

    RatingInfo rating;
    StatInfo health;
    StatInfo attack;
    StatInfo defense;
    StatInfo critChance;
    StatInfo critDamage;
    StatInfo magicAttack;
    StatInfo physicAttack;
    StatInfo magicRes;
    StatInfo physicRes;
    StatInfo recovery;
    StatInfo lifesteal;
    StatInfo attackSpeed;

private:
    std::vector<StatInfo*> Rows();
    void Apply(const UIStatsDTO& stats, bool upgraded);
};

}  // namespace kinfolds::ui
