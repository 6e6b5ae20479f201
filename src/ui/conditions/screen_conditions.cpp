/*
 * Implements three conditions that triggers can check: a button being enabled, the selected gear
 * passing a filter, and a screen being in a given state. Check gives the answer at the moment of
 * the call, while OnEnable starts listening for changes and raises onCheckRequired when the answer
 * may differ.
 */
#include "ui/conditions/screen_conditions.h"

#include "foundation/messaging/message_data.h"
#include "ui/framework/screens/screen_utils.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/gear/gear_upgrade_screen.h"
#include "ui/view_models/gear_dtos.h"
#include "ui/widgets/buttons/extended_button.h"

namespace kinfolds::ui {

void ButtonEnabledCondition::Describe(engine::Fields<ButtonEnabledCondition>& fields) {
    fields.Optional("target", &ButtonEnabledCondition::target);
}

bool ButtonEnabledCondition::Check() {
    // Without a target the condition does not hold.
    return target && !target->disabled();
}

void ButtonEnabledCondition::OnEnable() {
    if (!target) return;
    // The handler belongs to m_listening and not to the condition, so OnDisable can drop it by
    // renewing that owner. Otherwise a second OnEnable would add a second handler.
    target->onStateChanged.Add(&m_listening,
                               [this](ExtendedButton::State, ExtendedButton::State) { onCheckRequired.Invoke(); });
}

void GearScreenSelectedItemCondition::Describe(engine::Fields<GearScreenSelectedItemCondition>& fields) {
    fields.Base<loops::GearCondition>();
}

void GearScreenSelectedItemCondition::Clear() {
    GearCondition::Clear();
    m_gearScreen = nullptr;
    m_uiService.ClearService();
}

bool GearScreenSelectedItemCondition::Check() {
    // An empty link is also one whose screen has been destroyed since.
    if (!m_gearScreen) m_gearScreen = m_uiService->GetScreen<GearUpgradeScreen>();
    if (!m_gearScreen) return false;
    const UIGearDTOPtr& selected = m_gearScreen->selectedGear();
    // With nothing selected the answer is false, and the filters are not consulted.
    return selected && CheckSingleItem(selected->instanceId);
}

void ScreenCondition::Describe(engine::Fields<ScreenCondition>& fields) {
    fields.Optional("screenId", &ScreenCondition::screenId);
    fields.Optional("screenState", &ScreenCondition::screenState);
}

void ScreenCondition::Clear() {
    TriggerCondition::Clear();
    m_uiService.ClearService();
}

bool ScreenCondition::Check() {
    // An id that names no screen type fails even when screenState is Closed, so a mistyped id does
    // not pass for a closed screen.
    if (!ScreenUtils::GetScreenType(screenId)) return false;
    const engine::Ref<Screen> screen = m_uiService->GetScreen(screenId);
    if (!screen) return screenState == Screen::State::Closed;
    return screen->state() == screenState;
}

void ScreenCondition::OnEnable() {
    m_messengerService->AddListener(foundation::MessengerEvents::ScreenChanged, this);
}

void ScreenCondition::OnDisable() {
    m_messengerService->RemoveListener(foundation::MessengerEvents::ScreenChanged, this);
}

void ScreenCondition::OnBroadcastMessage(const std::string& /*eventName*/, const foundation::MessageData& data) {
    const auto* change = data.TryAs<foundation::ScreenChangedEventData>();
    if (!change) return;
    const auto named = [this](const Screen* screen) { return screen && screen->screenId() == screenId; };
    // Both ends matter, since the screen may be the one left or the one entered. With screenId
    // "ShopScreen", a change from ShopScreen to MissionsScreen asks for a check, and one between
    // two other screens does not.
    if (named(change->screenFrom) || named(change->screenTo)) onCheckRequired.Invoke();
}

void RegisterScreenConditions() {
    foundation::RegisterTriggerConditions<ButtonEnabledCondition, GearScreenSelectedItemCondition, ScreenCondition>();
}

}  // namespace kinfolds::ui
