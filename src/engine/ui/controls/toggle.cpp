/*
 * Switches an on/off state, shows the object that belongs to it and keeps a group to one toggle
 * that is on. Clicks and submits are checked in OnSubmit, while calls from code go straight to
 * Set. The group stores no list: it searches the whole tree under its root at each call, so
 * membership is just the toggle's own reference.
 */
#include "engine/ui/controls/toggle.h"

#include "engine/assets/fields.h"

namespace kinfolds::engine {

void ToggleGroup::Describe(Fields<ToggleGroup>& fields) {
    fields.Optional("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}

std::vector<Ref<Toggle>> ToggleGroup::Toggles() const {
    // Inactive ones count too, so that a group can be set up before it is shown.
    std::vector<Ref<Toggle>> toggles = GetTransform().Root().GetComponentsInChildren<Toggle>(true);
    std::erase_if(toggles, [this](const Ref<Toggle>& toggle) { return toggle->group.get() != this; });
    return toggles;
}

Ref<Toggle> ToggleGroup::ActiveToggle() const {
    for (const Ref<Toggle>& toggle : Toggles()) {
        if (toggle->IsOn()) return toggle;
    }
    return nullptr;
}

void Toggle::Describe(Fields<Toggle>& fields) {
    fields.Base<Selectable>();
    fields.Optional("isOn", &Toggle::m_isOn);
    fields.Optional("on", &Toggle::m_shownWhenOn);
    fields.Optional("off", &Toggle::m_shownWhenOff);
    fields.Optional("group", &Toggle::group);
    fields.Bindable("onValueChanged", &Toggle::onValueChanged);
}

void Toggle::OnSubmit() {
    // Binds the player only: SetIsOn(false) can still leave the group with none on.
    const bool mustStayOn = m_isOn && group && !group->allowSwitchOff;
    if (IsUsable() && !mustStayOn) SetIsOn(!m_isOn);
}

void Toggle::Set(bool isOn, bool notify) {
    // The new state is stored before the others are switched off, so their listeners already find
    // this one on. They are also notified before this one's listeners are.
    if (std::exchange(m_isOn, isOn) == isOn) return;
    if (isOn && group) {
        for (const Ref<Toggle>& other : group->Toggles()) {
            if (other && other.get() != this) other->Set(false, notify);
        }
    }
    ShowState();
    if (notify) onValueChanged.InvokeGuarded(isOn);
}

void Toggle::ShowState() {
    if (m_shownWhenOn) m_shownWhenOn->SetActive(m_isOn);
    if (m_shownWhenOff) m_shownWhenOff->SetActive(!m_isOn);
}

}  // namespace kinfolds::engine
