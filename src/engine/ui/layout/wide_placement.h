#pragma once

#include <string>

#include "engine/ui/rect_transform.h"

namespace kinfolds::engine {

// Gives its object another place while the display is wide enough that the interface's column leaves room beside it,
// as a landscape window does, and its own place again when it is not. A control that would stand over the battle in
// a narrow column can then stand in the room at the column's side.
class WidePlacement : public UiComponent {
public:
    static void Describe(Fields<WidePlacement>& fields);

    // Written as a template's `rect`.
    std::string rect;
    // Units of room that the display must leave on each side of the root canvas's column.
    float room = 0;

    bool IsWide() const { return m_wide; }

private:
    struct Placement {
        Vector2 anchorMin;
        Vector2 anchorMax;
        Vector2 pivot;
        Vector2 sizeDelta;
        Vector2 anchoredPosition;
    };

    void Awake() override;
    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }
    void Apply();
    float RoomBesideColumn() const;

    Placement m_own;
    bool m_wide = false;
};

}  // namespace kinfolds::engine
