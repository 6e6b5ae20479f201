#pragma once

#include "device/assets/address_references.h"
#include "ui/framework/screens/screen.h"
#include "ui/screens/gear/gear_widgets.h"

namespace kinfolds::ui {

class ExtendedButton;
class NotificationsManager;

// What the gear popups ask of the hero level-up screen, which they find by its id: the queue of its floating texts.
class IGearFloatingTextsHost {
public:
    static constexpr const char* kScreenId = "HeroLevelUpScreen";

    virtual NotificationsManager* floatingTexts() = 0;

protected:
    ~IGearFloatingTextsHost() = default;
};

// The piece a hero wears in one slot, with its stats, and the ways to take it off, reinforce it or change it.
class GearInfoPopup : public Popup {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::Gear::PF_GearInfoPopUp;

    static constexpr const char* TID_UNEQUIP = "TID_UI_HERO_SCREEN_BUTTON_UNEQUIP_GEAR";
    static constexpr const char* TID_REINFORCE = "TID_UI_GEAR_LEVELUP_BUTTON";
    static constexpr const char* TID_CHANGE = "TID_UI_GEAR_CHANGE_BUTTON";
    static constexpr const char* TID_EQUIPMENT_STATS = "TID_GEAR_EQUIPMENT_STATS";

    struct Params : GearSlotParameters {
        using GearSlotParameters::GearSlotParameters;
    };

    static void Describe(engine::Fields<GearInfoPopup>& fields);

    const UIGearDTOPtr& selectedGear() const { return m_selectedGear; }
    bool HasGearsToDestroy() const;
    void OnChangeButtonClick();
    void OnReinforceGearClicked();
    void OnUnequipGearClicked();

    Event<UIGearDTOPtr> onSelectedGearChanged;
    // The parameters of the hero level-up screen that an unequip returns to: the hero and the piece taken off.
    static inline std::function<ScreenParametersPtr(const std::string& heroId, const std::string& removedGearId)>
        heroScreenParameters;

private:
    void LoadController() override;
    void OnConfigureWithParams(const ScreenParametersPtr& parameters) override;
    void OnOpen() override;
    void OnGetFocus() override;
    void OnLoseFocus() override;
    void OnRefresh() override;
    void RefreshGearInfo();

    engine::Ref<GearPill> m_gearPill;
    engine::Ref<ExtendedButton> m_changeButton;
    engine::Ref<ExtendedButton> m_unequipButton;
    engine::Ref<ExtendedButton> m_reinforceButton;
    engine::Ref<QsText> m_gearNameText;
    engine::Ref<QsText> m_changeText;
    engine::Ref<QsText> m_unequipText;
    engine::Ref<QsText> m_reinforceText;
    engine::Ref<QsText> m_maxLevelText;
    engine::Ref<QsText> m_statsTitleText;
    engine::Ref<GearStats> m_gearStats;
    engine::Ref<engine::Text> m_powerText;

    std::shared_ptr<IGearScreenController> m_controller;
    std::shared_ptr<Params> m_params;
    UIHeroDTOPtr m_hero;
    UIGearDTOPtr m_selectedGear;
    Owner m_focus;
};

// The gear a hero could put on in one slot; a piece that another hero wears moves after a question.
class GearEquipPopup : public Popup {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::Gear::PF_GearEquipPopUp;

    static constexpr const char* TID_EMPTY_SLOT = "TID_UI_GEAR_NOT_SELECTED";
    static constexpr const char* TID_SELECT_GEAR = "TID_UI_GEAR_SELECTOR_TITLE";
    static constexpr float kFloatingTextSecs = 0.21f;

    struct Params : GearSlotParameters {
        using GearSlotParameters::GearSlotParameters;
    };

    static void Describe(engine::Fields<GearEquipPopup>& fields);

    void OnGearClicked(const UIGearDTOPtr& gear);
    void EquipGear(const std::string& gearId);
    void OnClickClose() { Close(); }
    const std::vector<UIGearDetailedDTOPtr>& ownedGear() const { return m_ownedGear; }
    const engine::Ref<SelectGearWidget>& gearList() const { return m_gearList; }

private:
    void LoadController() override;
    void OnInitialize() override;
    void OnConfigureWithParams(const ScreenParametersPtr& parameters) override;
    void OnOpen() override;
    void OnRefresh() override;
    NotificationsManager* FloatingTexts() const;

    engine::Ref<GearPill> m_gearPill;
    engine::Ref<SelectGearWidget> m_gearList;
    engine::Ref<engine::SceneObject> m_powerContainer;
    engine::Ref<engine::SceneObject> m_emptySlotObject;
    // Shown while the list has nothing to offer.
    engine::Ref<engine::SceneObject> m_noGearObject;
    engine::Ref<engine::Button> m_closeButton;
    engine::Ref<engine::Button> m_backgroundButton;
    engine::Ref<QsText> m_titleText;
    engine::Ref<QsText> m_gearNameText;
    engine::Ref<QsText> m_emptySlotText;
    engine::Ref<engine::Text> m_powerText;

    std::shared_ptr<IGearScreenController> m_controller;
    std::shared_ptr<Params> m_params;
    UIHeroDTOPtr m_hero;
    std::vector<UIGearDetailedDTOPtr> m_ownedGear;
};

}  // namespace kinfolds::ui
