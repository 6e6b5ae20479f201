#pragma once

#include "engine/ui/rect_transform.h"
#include "ui/widgets/fwd.h"

namespace kinfolds::ui {

// A small panel with a title, a message, an icon and an arrow that points at the control it explains.
class UITooltip : public engine::UiComponent {
public:
    // The arrow sits on a side and slides up and down, or on the top or bottom edge and slides sideways.
    enum class ArrowDirection { HORIZONTAL = 0, VERTICAL = 1 };

    static void Describe(engine::Fields<UITooltip>& fields);
    // Shows it a frame later, with its pivot on the anchor's. With `checkScreenBounds` it is pushed into the safe area
    // while its arrow stays on the anchor.
    static void PlaceAndShowTooltip(const engine::Ref<UITooltip>& tooltip,
                                    const engine::Ref<engine::RectTransform>& anchor, engine::Vector2 offset,
                                    bool renderOnTop, bool checkScreenBounds);

    void InitWithText(const std::string& title, const std::string& text) { Init(title, text, std::string()); }
    // The icon is a built-in resource.
    void Init(const std::string& title, const std::string& text, const std::string& iconPath);
    virtual void Init(const std::string& title, const std::string& text, std::shared_ptr<engine::Sprite> icon);
    void Hide();
    // The arrow's place along its edge as a fraction, and a distance that is added to that.
    void SetArrowOffset(float offset);
    void CorrectArrowOffset(float correction);

    const engine::Ref<ShowHideAnimator>& animator() const { return m_animator; }
    ArrowDirection arrowDir() const { return m_arrowDir; }

protected:
    void Awake() override;

private:
    void ShowAt(const engine::RectTransform& anchor, engine::Vector2 offset, const engine::RectTransform* bounds);
    void MoveTo(const engine::RectTransform& anchor, engine::Vector2 offset);
    engine::Vector2 PushIntoSafeArea(const engine::RectTransform& canvas);
    engine::Axis ArrowAxis() const {
        return m_arrowDir == ArrowDirection::VERTICAL ? engine::Horizontal : engine::Vertical;
    }
    void AnchorArrowAt(float fraction);

    bool m_startHidden = true;
    engine::Ref<ShowHideAnimator> m_animator;
    engine::Ref<engine::RectTransform> m_arrow;
    ArrowDirection m_arrowDir = ArrowDirection::HORIZONTAL;
    engine::Ref<engine::Text> m_titleText;
    engine::Ref<engine::Text> m_messageText;
    engine::Ref<engine::Image> m_icon;
    float m_arrowOffset = 0.5f;
    float m_arrowOffsetCorrection = 0;
};

// A tooltip that lists rewards.
class RewardsTooltip : public UITooltip {
public:
    static void Describe(engine::Fields<RewardsTooltip>& fields);

    using UITooltip::Init;
    void Init(const UIRewardList& rewards);

private:
    engine::Ref<RewardPill> m_rewardPillTemplate;
    engine::Ref<engine::Transform> m_rewardsContainer;
};

// Keeps a tooltip open until the screen is touched. The touch that opened it is ignored for the first frames.
class UIStickyTooltip : public engine::Component {
public:
    enum class State { Idle = 0, SafeFrames = 1, WaitingForTouch = 2, Closing = 3 };

    static void Describe(engine::Fields<UIStickyTooltip>& fields);

    void Init(engine::Ref<engine::RectTransform> anchor, engine::Vector2 offset);
    void Show() { ChangeState(State::SafeFrames); }
    void Hide() { ChangeState(State::Closing); }
    // Only places and shows the tooltip.
    void ShowTooltip();
    const engine::Ref<UITooltip>& tooltip() const { return m_tooltip; }
    State state() const { return m_state; }

private:
    void Update() override;
    void ChangeState(State newState);

    engine::Ref<UITooltip> m_tooltip;
    int m_safeFrames = 5;
    engine::Ref<engine::RectTransform> m_anchor;
    engine::Vector2 m_offset{0};
    State m_state = State::Idle;
    // Frames while they are safe, seconds while it closes.
    float m_stateTimer = -1;
};

}  // namespace kinfolds::ui
