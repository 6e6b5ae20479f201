/*
 * Keeps a switch's value and its graphics in step. A click that is allowed flips the value through
 * SetValue, which refreshes the graphics before it raises the event, so listeners find the switch
 * already set to its new position.
 */
#include "ui/widgets/buttons/switch_toggle.h"

#include "engine/assets/fields.h"

namespace kinfolds::ui {

void SwitchToggle::Describe(engine::Fields<SwitchToggle>& fields) {
    fields.Optional("m_interactable", &SwitchToggle::m_interactable);
    fields.Optional("m_graphicOn", &SwitchToggle::m_graphicOn);
    fields.Optional("m_graphicOff", &SwitchToggle::m_graphicOff);
    fields.Optional("m_graphicNonInteractableVeil", &SwitchToggle::m_graphicNonInteractableVeil);
    fields.Optional("m_isOn", &SwitchToggle::m_isOn);
    fields.Bindable("onValueChanged", &SwitchToggle::onValueChanged);
}

void SwitchToggle::SetInteractable(bool interactable) {
    m_interactable = interactable;
    Refresh();
}

void SwitchToggle::SetValue(bool value, bool triggerEvents) {
    // Setting the value it already has neither redraws nor raises onValueChanged, so a listener
    // may write the same value back without a loop.
    if (std::exchange(m_isOn, value) == value) return;
    Refresh();
    if (triggerEvents) onValueChanged.Invoke(value);
}

void SwitchToggle::Refresh() {
    if (m_graphicOn) m_graphicOn->SetObjectActive(m_isOn);
    if (m_graphicOff) m_graphicOff->SetObjectActive(!m_isOn);
    if (m_graphicNonInteractableVeil) m_graphicNonInteractableVeil->SetObjectActive(!m_interactable);
}

void SwitchToggle::OnPointerClick(const engine::PointerEvent&) {
    if (m_interactable) Toggle(true);
}

}  // namespace kinfolds::ui
