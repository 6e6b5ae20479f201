/*
 * Holds the state that ties the worn piece, its level-up preview and the picked spare pieces
 * together, and offers it to the gear widgets. Pills ask for a group's size and whether the
 * maximum is reached, while picks and unpicks come in as public calls. m_selectedGear and
 * m_selectedGearIdsToDestroy are the inputs; the preview and m_maxLevelReached are derived from
 * them and must be renewed after either changes.
 */
#pragma once

#include <map>

#include "device/assets/address_references.h"
#include "ui/framework/screens/message_subscriptions.h"
#include "ui/framework/screens/screen.h"
#include "ui/screens/gear/gear_widgets.h"

namespace kinfolds::engine {
class Animator;
}
namespace kinfolds::state {
class GearService;
}

namespace kinfolds::ui {

class ExtendedButton;

// Reinforces a piece that a hero wears by destroying unworn gear. The unworn gear is listed once per content and level,
// and the screen counts how many pieces of each such group the player has picked.
class GearUpgradeScreen : public Screen, public IGearSacrificeGroups, public foundation::IMessageListener {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::Gear::PF_GearUpgradeScreen;

    static constexpr const char* TID_REINFORCE_GEARS = "TID_UI_GEAR_LEVELUP_TITLE";
    static constexpr const char* TID_UI_AUTOSELECT = "TID_UI_AUTOSELECT";
    static constexpr const char* TID_UI_GEAR_LEVELUP_BUTTON = "TID_UI_GEAR_LEVELUP_BUTTON";
    static constexpr const char* TID_GEN_MAX = "TID_GEN_MAX";
    static constexpr const char* TID_UI_HERO_LEVEL = "TID_UI_HERO_LEVEL";
    // These two strings go to the controller's LevelUp with the request, telling how the picks
    // were made.
    static constexpr const char* GEAR_SELECTION_METHOD_MANUAL = "manual";
    static constexpr const char* GEAR_SELECTION_METHOD_AUTO = "auto";

    struct Params : GearSlotParameters {
        using GearSlotParameters::GearSlotParameters;
    };

    struct UpgradePanel {
        static void Describe(engine::Fields<UpgradePanel>& fields);

        engine::Ref<engine::Text> currentLevelText;
        engine::Ref<engine::Text> upgradeLevelText;
        engine::Ref<engine::Text> progressBarText;
        engine::Ref<engine::Slider> progressBar;
    };

    // By content id and level, the unworn pieces in the order of the gear record.
    using GearGroups = std::map<std::pair<int, int>, std::vector<std::string>>;
    using GearIds = IGearScreenController::GearIds;

    static void Describe(engine::Fields<GearUpgradeScreen>& fields);

    // 0 for a group that does not exist.
    int GetGearToDestroyCountOfType(const UIGearDTO& gear) const;
    // Empty for a group that does not exist, which callers can tell apart from a size.
    std::optional<int> FindGroupSize(int contentId, int level) const override;
    // Returns whether any pick, of whichever group, remains after one was removed; false when
    // nothing was removed.
    bool OnGearToDestroyDeselected(const UIGearDTOPtr& gear) override;
    void OnGearToDestroySelected(const UIGearDTOPtr& gear) { OnGearToDestroySelected(gear, true, false); }
    // With refresh false only the preview is renewed, so the caller has to redraw once it has
    // added its last pick.
    void OnGearToDestroySelected(const UIGearDTOPtr& gear, bool refresh, bool isAuto);
    void OnGearToDestroySelected(const std::vector<UIGearDTOPtr>& gear, bool isAuto);
    void OnCancelUpgradeClicked();
    void OnAddSubstatClicked();
    void OnAutoSelectButtonClicked();
    void OnClickConfirmUpgrade();
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

    const GearGroups& gearsAvailableToDestroy() const { return m_gearsAvailableToDestroy; }
    const UIGearDTOPtr& selectedGear() const { return m_selectedGear; }
    const UIGearDTOPtr& previewItemToUpgrade() const { return m_previewItemToUpgrade; }
    // The pointer is set from construction on, so this can be called before OnInitialize.
    const GearIds& selectedGearIdsToDestroy() const { return *m_selectedGearIdsToDestroy; }
    bool maxLevelReached() const { return m_maxLevelReached; }
    const std::string& gearLevelUpSelectionMethod() const { return m_gearLevelUpSelectionMethod; }
    const std::shared_ptr<IGearScreenController>& controller() const { return m_controller; }

    // Invoked with null when the hero wears nothing of the slot's type, so listeners must accept
    // null.
    Event<UIGearDTOPtr> onSelectedGearChanged;

private:
    void LoadController() override;
    void OnInitialize() override;
    void OnConfigureWithParams(const ScreenParametersPtr& parameters) override;
    void OnOpen() override;
    void OnGetFocus() override;
    void OnLoseFocus() override;
    void OnRefresh() override;

    void RefreshGearInfo();
    void RefreshGearToDestroySelectionWidget();
    void RefreshUpgradeInfo();
    void RefreshLevelProgress();
    void RefreshProgressBar();
    void RefreshButtons();
    void UpdatePreview(bool refresh);
    void ResetGearFrames();
    // This and the next two dereference m_previewItemToUpgrade without a test; call them only
    // while a preview exists.
    bool HasMaxLevelXp() const;
    int NextLevel() const;
    int JustLevelledBase() const;

    engine::Ref<QsText> m_titleText;
    engine::Ref<QsText> m_gearNameText;
    engine::Ref<QsText> m_autoSelectButtonText;
    engine::Ref<QsText> m_reinforceButtonText;
    engine::Ref<GearPill> m_gearPill;
    engine::Ref<SelectGearWidget> m_selectGearWidget;
    engine::Ref<engine::Button> m_backButton;
    engine::Ref<ExtendedButton> m_reinforceButton;
    engine::Ref<ExtendedButton> m_autoSelectButton;
    engine::Ref<ExtendedButton> m_addSubstatButton;
    engine::Ref<MultiCurrencyPriceWidget> m_priceWidget;
    engine::Ref<engine::Animator> m_animator;
    UpgradePanel m_upgradePanel;
    engine::Ref<GearStats> m_gearStats;
    engine::Ref<engine::Text> m_powerText;
    engine::Ref<engine::Text> m_upgradedPowerText;
    engine::Ref<engine::SceneObject> m_upgradedPowerObject;
    bool m_useMockData = false;
    std::shared_ptr<engine::Asset> m_mockModel;

    std::shared_ptr<IGearScreenController> m_controller;
    std::shared_ptr<state::GearService> m_gearService;
    // Null until the first successful configuration; RefreshGearInfo then finds no piece.
    std::shared_ptr<Params> m_params;
    UIHeroDTOPtr m_hero;
    UIGearDTO::GearType m_gearType = UIGearDTO::GearType::None;
    UIGearDTOPtr m_selectedGear;
    // A preview exists only for a selected piece: when RefreshGearInfo finds none, it clears this
    // as well. Gaining focus also clears it until the next refresh.
    UIGearDTOPtr m_previewItemToUpgrade;
    // Shared because LevelUp receives the pointer, not a copy of the list. The ids come from
    // m_gearsAvailableToDestroy, each at most once.
    std::shared_ptr<GearIds> m_selectedGearIdsToDestroy = std::make_shared<GearIds>();
    // Auto-select sorts this in place, so its order is not fixed between refreshes.
    std::vector<UIGearDetailedDTOPtr> m_destroyableGear;
    // Leaves out the piece being reinforced, which could otherwise be picked for its own upgrade.
    GearGroups m_gearsAvailableToDestroy;
    // The level that progress is shown from; -1 means it is still to be recorded. It changes again
    // only after a successful upgrade or a new focus.
    int m_currentLevel = -1;
    // Set by RefreshProgressBar alone. While true, further picks are ignored and auto-select is
    // disabled.
    bool m_maxLevelReached = false;
    std::string m_gearLevelUpSelectionMethod = GEAR_SELECTION_METHOD_MANUAL;
    // The buttons' wiring ends with it.
    Owner m_focus;
    // Listens only between gaining and losing focus.
    MessageSubscriptions m_events{this, {foundation::MessengerEvents::GearCollectionUpdated}};
};

}  // namespace kinfolds::ui
