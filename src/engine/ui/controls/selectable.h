#pragma once

#include "base/event.h"
#include "engine/ui/pointer/pointer_handlers.h"
#include "engine/ui/rect_transform.h"

namespace kinfolds::engine {

// The base of the controls. It follows the pointer through the selection states and gives everything below it the look
// of its state: a little brighter under the pointer, pushed in while pressed, grey while not interactable. The look is
// applied when drawing, so it never fights with animations of the transform. Subclasses need not call its hooks.
class Selectable : public UiComponent, public PressHandler, public SelectionHandler {
public:
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    struct Look {
        float scale = 1;
        float brightness = 1;
        float greyness = 0;
    };

    static void Describe(Fields<Selectable>& fields);

    // Its own flag. IsInteractable also asks the canvas groups above it.
    bool Interactable() const { return m_interactable; }
    virtual void SetInteractable(bool interactable) { m_interactable = interactable; }
    bool IsInteractable() const;

    SelectionState CurrentSelectionState() const;
    Look CurrentLook() const;

    void OnPointerEnter(const PointerEvent&) override { m_isHovered = true; }
    void OnPointerExit(const PointerEvent&) override { m_isHovered = false; }
    void OnPointerDown(const PointerEvent&) override { m_isPressed = true; }
    void OnPointerUp(const PointerEvent&) override { m_isPressed = false; }

protected:
    virtual bool LooksDisabled() const { return !m_interactable; }
    bool IsUsable() const { return IsActiveAndEnabled() && IsInteractable(); }

    float m_pressedScale = 0.95f;

private:
    bool m_interactable = true;
    bool m_highlights = true;
    bool m_greysOut = true;
    bool m_isHovered = false;
    bool m_isPressed = false;
};

// A control that is clicked: pressed and let go on it. With `longestPress` above zero, a press held longer is a look
// and not a click.
class Button : public Selectable {
public:
    static void Describe(Fields<Button>& fields);

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerClick(const PointerEvent&) override;
    void OnSubmit() override { Click(); }

    Event<> onClick;

private:
    void Click();

    // Seconds; none when zero.
    float m_longestPress = 0;
    double m_pressedAt = 0;
};

}  // namespace kinfolds::engine
