#pragma once

#include <vector>

#include "engine/ui/controls/selectable.h"

namespace kinfolds::engine {

class Toggle;

// Lets at most one of its toggles be on.
class ToggleGroup : public Component {
public:
    static void Describe(Fields<ToggleGroup>& fields);

    // The toggles that name this group, in the order of the scene.
    std::vector<Ref<Toggle>> Toggles() const;
    Ref<Toggle> ActiveToggle() const;

    // Whether a tap may switch off the one that is on.
    bool allowSwitchOff = false;
};

// A check box, a radio button or a tab: it shows one object while it is on and another while it is off.
class Toggle : public Selectable {
public:
    static void Describe(Fields<Toggle>& fields);

    bool IsOn() const { return m_isOn; }
    void SetIsOn(bool isOn) { Set(isOn, true); }
    void SetIsOnWithoutNotify(bool isOn) { Set(isOn, false); }

    void OnPointerClick(const PointerEvent&) override { OnSubmit(); }
    void OnSubmit() override;

    Ref<ToggleGroup> group;
    Event<bool> onValueChanged;

protected:
    void OnEnable() override { ShowState(); }

private:
    void Set(bool isOn, bool notify);
    void ShowState();

    bool m_isOn = false;
    Ref<SceneObject> m_shownWhenOn;
    Ref<SceneObject> m_shownWhenOff;
};

}  // namespace kinfolds::engine
