#pragma once

#include "engine/scene/ref.h"
#include "foundation/messaging/messenger_service.h"
#include "foundation/services/service_locator.h"
#include "loops/conditions/gear_conditions.h"
#include "ui/framework/screens/screen.h"

// The questions that triggers ask about what the interface shows.
namespace kinfolds::ui {

class ExtendedButton;
class GearUpgradeScreen;
class IUIService;

// A button is not disabled. It asks again at each change of the button's state.
class ButtonEnabledCondition : public foundation::TriggerCondition {
public:
    static constexpr const char* Sku = "buttonEnabled";
    static void Describe(engine::Fields<ButtonEnabledCondition>& fields);

    std::string sku() const override { return Sku; }
    bool Check() override;
    void OnEnable() override;
    void OnDisable() override { m_listening.RenewLifetime(); }

    engine::Ref<ExtendedButton> target;

private:
    Owner m_listening;
};

// The gear upgrade screen shows a piece that passes the filters. It never asks for a check itself.
class GearScreenSelectedItemCondition : public loops::GearCondition {
public:
    static constexpr const char* Sku = "gearScreenSelectedItem";
    static void Describe(engine::Fields<GearScreenSelectedItemCondition>& fields);

    std::string sku() const override { return Sku; }
    void Clear() override;
    bool Check() override;

private:
    foundation::ServiceWrapper<IUIService> m_uiService;
    engine::Ref<GearUpgradeScreen> m_gearScreen;
};

// A screen is in a state. A screen that the interface does not hold counts as closed.
class ScreenCondition : public foundation::TriggerCondition, public foundation::IMessageListener {
public:
    static constexpr const char* Sku = "screen";
    static void Describe(engine::Fields<ScreenCondition>& fields);

    std::string sku() const override { return Sku; }
    void Clear() override;
    bool Check() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

    std::string screenId;
    Screen::State screenState = Screen::State::None;

private:
    foundation::ServiceWrapper<IUIService> m_uiService;
};

void RegisterScreenConditions();

}  // namespace kinfolds::ui
