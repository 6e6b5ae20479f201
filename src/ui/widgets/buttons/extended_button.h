#pragma once

#include <vector>

#include "engine/assets/text_id.h"
#include "engine/ui/controls/selectable.h"
#include "foundation/services/service_locator.h"

namespace kinfolds::ui {

class IUIService;
class ShowHideAnimator;

// The game's button. Screens set two more states on it: Disabled, which is drawn grey and may still take clicks, and
// Toggled, for the selected tab. It keeps its interactable flag in step with them and shows objects for each state.
class ExtendedButton : public engine::Button {
public:
    // None is held only before the first frame.
    enum class State { None = 0, Normal = 1, Highlighted = 2, Pressed = 4, Selected = 8, Disabled = 16, Toggled = 32 };

    // In a template `showInStates` is a state's name or a list of names.
    struct TargetObject {
        static void Describe(engine::Fields<TargetObject>& fields);

        void ToggleForState(State state, bool animate) const {
            Toggle(showInStates & static_cast<int>(state), animate);
        }
        void Toggle(bool show, bool animate) const { show ? Show(animate) : Hide(animate); }
        void Show(bool animate) const;
        void Hide(bool animate) const;

        engine::Ref<engine::SceneObject> targetObject;
        int showInStates = 0;
        engine::Ref<ShowHideAnimator> animator;
    };

    using ButtonDisabledEvent = Event<bool>;
    using ButtonToggledEvent = Event<bool>;
    using ButtonStateChangedEvent = Event<State, State>;

    static void Describe(engine::Fields<ExtendedButton>& fields);

    State state() const { return m_state; }
    bool disabled() const { return m_disabled; }
    bool toggled() const { return m_toggled; }
    bool keepInteractableWhenDisabled() const { return m_keepInteractableWhenDisabled; }
    bool isMigrated() const { return m_isMigrated; }
    bool IsClickAllowed() const { return !m_disabled || m_keepInteractableWhenDisabled; }

    // Entering these states animates; leaving them does not.
    void SetDisabled(bool disabled);
    void SetToggled(bool toggled);
    void SetKeepInteractableWhenDisabled(bool keep);
    // Refused, with a warning, while it is disabled or toggled.
    void SetInteractable(bool interactable) override;

    virtual State CalculateState() const;
    virtual void CalculateAndChangeState(bool animate);
    virtual bool ChangeState(State newState, bool animate);
    virtual void Refresh(bool animate);
    virtual void RefreshInteractability();

    // Turns the groups of the earlier format into target objects.
    void MigrateInternalProperties();

    void OnPointerDown(const engine::PointerEvent& event) override;
    void OnPointerUp(const engine::PointerEvent& event) override;
    void OnPointerClick(const engine::PointerEvent& event) override;
    void OnSubmit() override;

    ButtonDisabledEvent onDisabled;
    ButtonToggledEvent onToggled;
    // Raised with the previous state and the new one.
    ButtonStateChangedEvent onStateChanged;
    // For other components; the button itself never raises it.
    Event<> onEnableButton;

protected:
    void Start() override;
    bool LooksDisabled() const override { return m_disabled || (!m_toggled && !Interactable()); }

    bool m_wasInteractableBeforeDisabled = true;

private:
    using Group = std::vector<engine::Ref<engine::SceneObject>>;

    void LeaveState();
    void EnterState();
    void MigrateGroup(const Group& group, int states);

    std::vector<TargetObject> m_targetObjects;
    bool m_keepInteractableWhenDisabled = false;
    bool m_disabled = false;
    bool m_toggled = false;
    State m_state = State::None;

    Group m_enabledGroup;
    Group m_disabledGroup;
    Group m_pressedGroup;
    Group m_toggledGroup;
    bool m_isEnabled = true;
    bool m_isMigrated = false;
};

// Answers a click while it is disabled with a toast that says why.
class ExtendedButtonWithDisabledNotification : public ExtendedButton {
public:
    static void Describe(engine::Fields<ExtendedButtonWithDisabledNotification>& fields);

    void OnPointerClick(const engine::PointerEvent& event) override;

private:
    engine::TextIdValue m_disabledMessageTid;
    foundation::ServiceWrapper<IUIService> m_uiService;
};

// Turns a long press on the extended button of its object into hold events: one at once, then one after each delay.
class HoldingButton : public engine::Component, public engine::PressHandler, public engine::SelectionHandler {
public:
    using ButtonHoldEvent = Event<>;

    static void Describe(engine::Fields<HoldingButton>& fields);

    void OnPointerDown(const engine::PointerEvent& event) override;
    void OnPointerUp(const engine::PointerEvent& event) override;
    void OnUpdateSelected() override;

    ButtonHoldEvent onHoldStart;
    ButtonHoldEvent onHold;
    ButtonHoldEvent onHoldEnd;

private:
    void Awake() override { m_extendedButton = GetComponent<ExtendedButton>(); }
    engine::Routine Repeat();

    float m_holdTriggerDelayInSeconds = 1;
    bool m_isPressed = false;
    bool m_pressedOnce = false;
    engine::RoutineHandle m_repeat;
    engine::Ref<ExtendedButton> m_extendedButton;
};

}  // namespace kinfolds::ui
