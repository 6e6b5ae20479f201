/*
 * Holds one boolean and the graphics that show it. A click and the setters alike go through
 * SetValue, whose triggerEvents argument decides whether listeners hear of the change.
 */
#pragma once

#include "base/event.h"
#include "engine/ui/drawing/graphic.h"
#include "engine/ui/pointer/pointer_handlers.h"

namespace kinfolds::ui {

// An on/off switch that shows one object for each position, and a veil while it cannot be used.
class SwitchToggle : public engine::UiComponent, public engine::PressHandler {
public:
    using OnToggleValueChanged = Event<bool>;
    using OnNotInteractableClick = Event<>;

    static void Describe(engine::Fields<SwitchToggle>& fields);

    bool interactable() const { return m_interactable; }
    void SetInteractable(bool interactable);
    bool isOn() const { return m_isOn; }
    void SetIsOnWithoutNotify(bool value) { SetValue(value, false); }
    void SetValue(bool value, bool triggerEvents);
    void Toggle(bool triggerEvents) { SetValue(!m_isOn, triggerEvents); }
    void Refresh();

    void OnPointerClick(const engine::PointerEvent& event) override;

    OnToggleValueChanged onValueChanged;

private:
    // The first Refresh draws the values that came from the template, for which no setter has run.
    void Start() override { Refresh(); }

    // This holds back clicks only; SetValue and Toggle still work from code while it is false.
    bool m_interactable = true;
    engine::Ref<engine::Graphic> m_graphicOn;
    engine::Ref<engine::Graphic> m_graphicOff;
    engine::Ref<engine::Graphic> m_graphicNonInteractableVeil;
    bool m_isOn = false;
};

}  // namespace kinfolds::ui
