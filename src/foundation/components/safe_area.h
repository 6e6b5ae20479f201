#pragma once

#include "engine/scene/component.h"
#include "engine/ui/layout/layout.h"
#include "engine/ui/rect_transform.h"

namespace kinfolds::foundation {

// A value for each side of the screen.
struct UISafeArea {
    static void Describe(engine::Fields<UISafeArea>& fields);
    // How far the safe area lies from each edge, in whole pixels.
    static UISafeArea FromScreen(engine::Rect safeArea, engine::Vector2 screenSize);
    static UISafeArea OfDisplay();

    std::string ToString() const;

    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

// Moves, grows, shrinks or pads its element to keep it clear of notches and system bars. Every
// application starts from the element as it first was, so repeating one changes nothing.
class UISafeAreaSetter : public engine::UiComponent {
public:
    enum class ActionType { Position, SizeIncrease, SizeDecrease, LayoutPadding };

    struct Action {
        static void Describe(engine::Fields<Action>& fields);
        std::string ToString() const;

        ActionType type = ActionType::Position;
        UISafeArea scale{1, 1, 1, 1};
    };

    static void Describe(engine::Fields<UISafeAreaSetter>& fields);

    // For tools: these two reach every setter in the open scenes, inactive ones too.
    static void ApplyTestSafeArea(const UISafeArea& insets);
    static void ApplyDefaultSafeArea();

    const std::vector<Action>& actions() const { return m_actions; }
    void Apply();
    void Apply(const UISafeArea& insets);
    void BackupOriginalValues();
    void RestoreOriginalValues();

private:
    void Start() override { Apply(); }
    void Perform(ActionType type, const UISafeArea& insets);

    std::vector<Action> m_actions;
    engine::Vector2 m_originalOffsetMin{0};
    engine::Vector2 m_originalOffsetMax{0};
    engine::Vector2 m_originalAnchoredPos{0};
    engine::Padding m_originalLayoutPadding;
    bool m_originalValuesBackedUp = false;
};

}  // namespace kinfolds::foundation
