/*
 * Decides whether a control reacts to input and how it looks, and turns presses on a button into
 * clicks. State and look are worked out afresh on each call from the control's flags, the canvas
 * groups above it and the router's selection, so no stored state has to be kept in step with them.
 */
#include "engine/ui/controls/selectable.h"

#include "base/frame_time.h"
#include "engine/assets/fields.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer/pointer_router.h"

namespace kinfolds::engine {

void Selectable::Describe(Fields<Selectable>& fields) {
    fields.Optional("interactable", &Selectable::m_interactable);
    fields.Optional("pressedScale", &Selectable::m_pressedScale);
    fields.Optional("highlights", &Selectable::m_highlights);
    fields.Optional("greysOut", &Selectable::m_greysOut);
}

bool Selectable::IsInteractable() const {
    // One enabled group that is not interactable, at any level above, is enough to switch the
    // control off.
    return m_interactable && std::ranges::none_of(GetComponentsInParent<CanvasGroup>(true), [](const auto& group) {
               return group->IsEnabled() && !group->interactable;
           });
}

Selectable::SelectionState Selectable::CurrentSelectionState() const {
    // The order is the precedence: a pressed control that is also selected counts as pressed, and
    // a disabled one as disabled whatever else holds.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (m_isPressed) return SelectionState::Pressed;
    if (PointerRouter::Selected() == &GetSceneObject()) return SelectionState::Selected;
    return m_isHovered ? SelectionState::Highlighted : SelectionState::Normal;
}

Selectable::Look Selectable::CurrentLook() const {
    if (!TakesPresses()) return {};
    if (m_greysOut && LooksDisabled()) return {.brightness = 0.8f, .greyness = 1};
    if (!m_highlights || !(m_isPressed || m_isHovered) || !IsInteractable()) return {};
    // Values not named keep their defaults. With a pressed scale of 1, as dropdowns and input
    // fields set, a press just darkens.
    return m_isPressed ? Look{.scale = m_pressedScale, .brightness = 0.88f} : Look{.brightness = 1.06f};
}

void Button::Describe(Fields<Button>& fields) {
    fields.Base<Selectable>();
    fields.Optional("longestPress", &Button::m_longestPress);
    fields.Bindable("onClick", &Button::onClick);
}

void Button::OnPointerDown(const PointerEvent& event) {
    Selectable::OnPointerDown(event);
    m_pressedAt = Time::UnscaledTime();
}

void Button::OnPointerClick(const PointerEvent&) {
    // With a limit of 0.5, a press held for 0.7 seconds gives no click; 0 sets no limit.
    if (m_longestPress > 0 && Time::UnscaledTime() - m_pressedAt > m_longestPress) return;
    Click();
}

void Button::Click() {
    if (IsUsable()) onClick.InvokeGuarded();
}

}  // namespace kinfolds::engine
