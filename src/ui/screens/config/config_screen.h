#pragma once

#include "device/assets/address_references.h"
#include "engine/scene/component.h"
#include "ui/framework/screens/screen.h"

namespace kinfolds::engine {
class Button;
}

namespace kinfolds::ui {

class ExtendedButton;

// One tab of the options popup. It hears of the popup's focus whichever tab is shown.
class IConfigView {
public:
    virtual ~IConfigView() = default;

    virtual void LoadModel(Screen& screen) = 0;
    virtual void OnGetFocus() = 0;
    virtual void OnLoseFocus() = 0;
    virtual void OnRefresh() {}
    virtual void OnClose() {}
};

// The options popup: the player's profile on one tab and the settings on the other.
class ConfigScreen : public Popup {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::Config::PF_ConfigScreen;

    static void Describe(engine::Fields<ConfigScreen>& fields);

private:
    void Awake() override;
    void LoadController() override;
    void OnGetFocus() override;
    void OnLoseFocus() override;
    void OnRefresh() override;
    void OnClose() override;
    void TellViews(void (IConfigView::*operation)());
    void ShowTab(bool isProfile);
    void RefreshButtons();

    engine::Ref<engine::SceneObject> m_playerProfileViewParent;
    engine::Ref<engine::SceneObject> m_settingsViewParent;
    engine::Ref<ExtendedButton> m_playerProfileButton;
    engine::Ref<ExtendedButton> m_settingsButton;
    engine::Ref<ExtendedButton> m_closeButton;
    engine::Ref<engine::Button> m_backgroundButton;
    engine::Ref<IConfigView> m_playerProfileView;
    engine::Ref<IConfigView> m_settingsView;
    Owner m_whileFocused;
};

// Also the consent and survey popups, which the options lead to.
void RegisterConfigTypes();

}  // namespace kinfolds::ui
