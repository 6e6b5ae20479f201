/*
 * Lays a state machine over the engine's button. The setters and pointer handlers update flags or
 * the base button's selection, then CalculateState picks one state from them and ChangeState moves
 * there: it leaves the old state, enters the new one, shows or hides the target objects and
 * reports the change. The interactable flag is saved on entering Disabled or Toggled and restored
 * on leaving. Beside it are a variant that explains a disabled click and a component that turns a
 * press into repeated hold events.
 */
#include "ui/widgets/buttons/extended_button.h"

#include "engine/assets/fields.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/localization/localization_service.h"
#include "foundation/routines/coroutine_manager.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/framework/ui_service.h"

namespace kinfolds::ui {

using namespace engine;

void ExtendedButton::TargetObject::Describe(Fields<TargetObject>& fields) {
    fields.Optional("targetObject", &TargetObject::targetObject);
    fields.Optional("animator", &TargetObject::animator);
    fields.Shorthand("showInStates", [](TargetObject& target, const Node& states) {
        for (const Node& state : states.IsList() ? states.Items() : std::vector{states}) {
            // Each state is one bit, so a list becomes a mask: Normal and Selected give 1 | 8 = 9.
            target.showInStates |= static_cast<int>(state.As<State>());
        }
    });
}

void ExtendedButton::TargetObject::Show(bool animate) const {
    // An animator, where there is one, does all the showing, and it takes the opposite of
    // `animate`.
    if (animator) return animator->Show(!animate);
    if (targetObject) targetObject->SetActive(true);
}

void ExtendedButton::TargetObject::Hide(bool animate) const {
    if (animator) return animator->Hide(!animate);
    if (targetObject) targetObject->SetActive(false);
}

void ExtendedButton::Describe(Fields<ExtendedButton>& fields) {
    fields.Base<Button>();
    fields.Optional("m_targetObjects", &ExtendedButton::m_targetObjects);
    fields.Optional("m_keepInteractableWhenDisabled", &ExtendedButton::m_keepInteractableWhenDisabled);
    fields.Optional("m_disabled", &ExtendedButton::m_disabled);
    fields.Optional("m_toggled", &ExtendedButton::m_toggled);
    fields.Optional("m_enabledGroup", &ExtendedButton::m_enabledGroup);
    fields.Optional("m_disabledGroup", &ExtendedButton::m_disabledGroup);
    fields.Optional("m_pressedGroup", &ExtendedButton::m_pressedGroup);
    fields.Optional("m_toggledGroup", &ExtendedButton::m_toggledGroup);
    fields.Optional("m_isEnabled", &ExtendedButton::m_isEnabled);
    fields.Optional("m_isMigrated", &ExtendedButton::m_isMigrated);
    fields.Bindable("onDisabled", &ExtendedButton::onDisabled);
    fields.Bindable("onToggled", &ExtendedButton::onToggled);
    fields.Bindable("onStateChanged", &ExtendedButton::onStateChanged);
}

// Disabling a toggled button ends the toggle, since LeaveState clears that flag; toggling a
// disabled one only sets the flag, and the button turns Toggled once it is enabled.
void ExtendedButton::SetDisabled(bool disabled) {
    m_disabled = disabled;
    CalculateAndChangeState(disabled);
}

void ExtendedButton::SetToggled(bool toggled) {
    m_toggled = toggled;
    CalculateAndChangeState(toggled);
}

void ExtendedButton::SetKeepInteractableWhenDisabled(bool keep) {
    m_keepInteractableWhenDisabled = keep;
    RefreshInteractability();
}

void ExtendedButton::SetInteractable(bool interactable) {
    if (!m_disabled && !m_toggled) return Button::SetInteractable(interactable);
    foundation::LogChannels::UI().LogWarningFormat(
        "Attempting to change the \"interactable\" flag of an {0}, but the button is in the {1} state which overrides "
        "interactability",
        "ExtendedButton", m_disabled ? "Disabled" : "Toggled");
}

ExtendedButton::State ExtendedButton::CalculateState() const {
    if (m_disabled) return State::Disabled;
    if (m_toggled) return State::Toggled;
    switch (CurrentSelectionState()) {
        case SelectionState::Highlighted: return State::Highlighted;
        case SelectionState::Pressed: return State::Pressed;
        case SelectionState::Selected: return State::Selected;
        default: return State::Normal;
    }
}

void ExtendedButton::CalculateAndChangeState(bool animate) {
    if (const State state = CalculateState(); state != m_state) ChangeState(state, animate);
}

bool ExtendedButton::ChangeState(State newState, bool animate) {
    if (newState == m_state) return false;
    LeaveState();
    const State previous = std::exchange(m_state, newState);
    EnterState();
    Refresh(animate);
    onStateChanged.Invoke(previous, newState);
    return true;
}

// The base SetInteractable is called directly because the override refuses while either flag is
// set. Listeners run here while m_state still holds the state being left.
void ExtendedButton::LeaveState() {
    if (m_state == State::Toggled) {
        m_toggled = false;
        Button::SetInteractable(m_wasInteractableBeforeDisabled);
        onToggled.Invoke(false);
    } else if (m_state == State::Disabled) {
        m_disabled = false;
        Button::SetInteractable(m_wasInteractableBeforeDisabled || m_keepInteractableWhenDisabled);
        onDisabled.Invoke(false);
    }
}

void ExtendedButton::EnterState() {
    if (m_state != State::Disabled && m_state != State::Toggled) return;
    // Setting the flag here keeps it right when ChangeState is called directly rather than through
    // a setter.
    const bool disables = m_state == State::Disabled;
    (disables ? m_disabled : m_toggled) = true;
    // This must be read before RefreshInteractability overwrites it. On the way from Toggled to
    // Disabled, LeaveState has already put the saved value back, so that value, and not the
    // toggle's false, is saved again.
    m_wasInteractableBeforeDisabled = Interactable();
    RefreshInteractability();
    (disables ? onDisabled : onToggled).Invoke(true);
}

void ExtendedButton::Refresh(bool animate) {
    for (const TargetObject& target : m_targetObjects) {
        target.ToggleForState(m_state, animate);
    }
}

void ExtendedButton::RefreshInteractability() {
    // Toggled alone forces the flag to false; Disabled makes it equal to
    // m_keepInteractableWhenDisabled.
    if (m_disabled || m_toggled) Button::SetInteractable(m_disabled && m_keepInteractableWhenDisabled);
}

void ExtendedButton::Start() {
    // Starting from None makes the ChangeState below run in full, even if a setter has already
    // chosen the same state.
    m_state = State::None;
    // An earlier SetDisabled may have turned the flag off; without this line EnterState would save
    // that false, and leaving the state would restore it.
    if (m_disabled || m_toggled) Button::SetInteractable(true);
    ChangeState(m_disabled ? State::Disabled : m_toggled ? State::Toggled : State::Normal, false);
}

void ExtendedButton::OnPointerDown(const PointerEvent& event) {
    if (!IsClickAllowed()) return;
    // The base goes first, because CalculateState reads the selection state that it updates.
    Button::OnPointerDown(event);
    CalculateAndChangeState(true);
}

void ExtendedButton::OnPointerUp(const PointerEvent& event) {
    // Even when it was disabled while held, or it would come back looking pressed.
    Button::OnPointerUp(event);
    if (IsClickAllowed()) CalculateAndChangeState(true);
}

void ExtendedButton::OnPointerClick(const PointerEvent& event) {
    if (!IsClickAllowed()) return;
    Button::OnPointerClick(event);
    CalculateAndChangeState(true);
}

void ExtendedButton::OnSubmit() {
    if (!IsClickAllowed()) return;
    Button::OnSubmit();
    CalculateAndChangeState(true);
}

void ExtendedButton::MigrateInternalProperties() {
    const auto mask = [](auto... states) { return (static_cast<int>(states) | ...); };
    // This mask is 1 | 2 | 8 = 11. An object that is also in the pressed group ends with 11 | 4 =
    // 15 in a single target.
    MigrateGroup(m_enabledGroup, mask(State::Normal, State::Highlighted, State::Selected));
    MigrateGroup(m_disabledGroup, mask(State::Disabled));
    MigrateGroup(m_pressedGroup, mask(State::Pressed));
    MigrateGroup(m_toggledGroup, mask(State::Toggled));
    m_disabled = !m_isEnabled;
}

void ExtendedButton::MigrateGroup(const Group& group, int states) {
    for (const Ref<SceneObject>& object : group) {
        if (!object) continue;
        auto target = std::ranges::find(m_targetObjects, object, &TargetObject::targetObject);
        if (target == m_targetObjects.end())
            target = m_targetObjects.insert(target, {object, 0, object->GetComponent<ShowHideAnimator>()});
        target->showInStates |= states;
    }
}

void ExtendedButtonWithDisabledNotification::Describe(Fields<ExtendedButtonWithDisabledNotification>& fields) {
    fields.Base<ExtendedButton>();
    fields.Required("m_disabledMessageTid", &ExtendedButtonWithDisabledNotification::m_disabledMessageTid);
}

void ExtendedButtonWithDisabledNotification::OnPointerClick(const PointerEvent& event) {
    ExtendedButton::OnPointerClick(event);
    // The check stands apart from the base call, which returns early when clicks are not allowed,
    // so the toast appears either way.
    if (disabled()) m_uiService->ShowTextNotification(foundation::Localise(m_disabledMessageTid.tid));
}

void HoldingButton::Describe(Fields<HoldingButton>& fields) {
    fields.Optional("m_holdTriggerDelayInSeconds", &HoldingButton::m_holdTriggerDelayInSeconds);
    fields.Bindable("onHoldStart", &HoldingButton::onHoldStart);
    fields.Bindable("onHold", &HoldingButton::onHold);
    fields.Bindable("onHoldEnd", &HoldingButton::onHoldEnd);
}

void HoldingButton::OnPointerDown(const PointerEvent&) {
    m_isPressed = true;
    onHoldStart.Invoke();
}

void HoldingButton::OnPointerUp(const PointerEvent&) {
    // Clearing m_pressedOnce lets the next press raise onHold at once again.
    m_isPressed = m_pressedOnce = false;
    m_repeat.Stop();
    onHoldEnd.Invoke();
}

void HoldingButton::OnUpdateSelected() {
    if (!m_isPressed || !(m_extendedButton->Interactable() || m_extendedButton->keepInteractableWhenDisabled())) return;
    if (!std::exchange(m_pressedOnce, true)) {
        onHold.Invoke();
    } else if (!m_repeat.IsRunning()) {
        // One wait runs at a time. With a delay of 1 second, a press held for 2.5 seconds raises
        // onHold at about 0, 1 and 2 seconds.
        m_repeat = foundation::CoroutineManager::StartExternalCoroutine(Repeat());
    }
}

Routine HoldingButton::Repeat() {
    co_await WaitForSeconds(m_holdTriggerDelayInSeconds);
    if (m_isPressed) onHold.Invoke();
}

}  // namespace kinfolds::ui
