/*
 * Places tooltips beside an anchor, keeps them inside the safe area and slides their arrow back to
 * the anchor. PlaceAndShowTooltip positions the panel at once, and a frame later ShowAt rebuilds
 * the layout, places it again, measures it and corrects the arrow. The arrow's anchor is the sum
 * of a base fraction and a correction, which are stored apart so that either can change alone. The
 * rewards variant fills a container with pills, and the sticky one drives a tooltip through a
 * small state machine that Update advances.
 */
#include "ui/widgets/tooltips/ui_tooltip.h"

#include "base/console.h"
#include "engine/input/input.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "foundation/components/safe_area.h"
#include "foundation/routines/coroutine_manager.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/widgets/pills/reward_pill.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using namespace engine;
using foundation::CoroutineManager;

namespace {

void ShowUnlessEmpty(const Ref<Text>& label, const std::string& text) {
    if (!label) return;
    label->SetText(text);
    label->SetObjectActive(!text.empty());
}

}  // namespace

void UITooltip::Describe(Fields<UITooltip>& fields) {
    fields.Optional("m_startHidden", &UITooltip::m_startHidden);
    fields.Optional("m_animator", &UITooltip::m_animator);
    fields.Optional("m_arrow", &UITooltip::m_arrow);
    fields.Optional("m_arrowDir", &UITooltip::m_arrowDir);
    fields.Optional("m_titleText", &UITooltip::m_titleText);
    fields.Optional("m_messageText", &UITooltip::m_messageText);
    fields.Optional("m_icon", &UITooltip::m_icon);
    fields.Operation("Hide", &UITooltip::Hide);
}

void UITooltip::Awake() {
    // The arrow's authored anchor becomes the base fraction, to which later corrections are added.
    if (m_arrow) m_arrowOffset = m_arrow->AnchorMin()[ArrowAxis()];
    if (m_animator && m_startHidden) m_animator->ForceHide();
}

void UITooltip::PlaceAndShowTooltip(const Ref<UITooltip>& tooltip, const Ref<RectTransform>& anchor, Vector2 offset,
                                    bool renderOnTop, bool checkScreenBounds) {
    if (!tooltip) return Console::Error("Attempting to place a NULL tooltip");
    if (!anchor) return Console::Error("Attempting to place tooltip " + tooltip->Name() + " but given anchor is NULL");

    const Ref<Canvas> canvas = tooltip->GetComponentInParent<Canvas>(true);
    tooltip->SetObjectActive(true);
    if (renderOnTop && canvas) {
        // The new parent must be set before MoveTo, which adds the offset in the parent's local
        // space.
        tooltip->GetTransform().SetParent(&canvas->GetTransform());
        tooltip->GetTransform().SetAsLastSibling();
    }
    // It is drawn once before its size is known, and that should not be at its last place.
    tooltip->MoveTo(*anchor, offset);
    // Captures copies, as the parameters are references that may be gone a frame later. The anchor
    // is tested again because it may have been destroyed in between.
    const auto show = [=] {
        if (anchor)
            tooltip->ShowAt(*anchor, offset, checkScreenBounds && canvas ? &canvas->GetRectTransform() : nullptr);
    };
    CoroutineManager::DelayedCallByFrames(tooltip.get(), show, 1);
}

void UITooltip::ShowAt(const RectTransform& anchor, Vector2 offset, const RectTransform* bounds) {
    if (m_animator) {
        // The panel is brought to its shown state before it is measured, and the animator's
        // remembered values are dropped before the move. The last ForceShow then runs with the
        // panel in its final place.
        m_animator->ForceShow();
        m_animator->ForgetOriginalValues();
    }
    // Texts may have changed since the last layout, and PushIntoSafeArea needs the panel's real
    // size.
    Layout::RebuildPending();
    MoveTo(anchor, offset);
    const Vector2 push = bounds ? PushIntoSafeArea(*bounds) : Vector2(0);
    // The arrow moves against the push: a panel pushed 30 to the right gets a correction of -30.
    // Without bounds the push is 0, which also clears the correction of an earlier showing.
    CorrectArrowOffset(-push[ArrowAxis()]);
    if (m_animator) m_animator->ForceShow();
}

void UITooltip::MoveTo(const RectTransform& anchor, Vector2 offset) {
    Transform& transform = GetTransform();
    // The anchor's position is in the world while the offset is local, hence the two steps.
    transform.SetPosition(anchor.Position());
    transform.SetLocalPosition(transform.LocalPosition() + Vector3(offset, 0));
}

Vector2 UITooltip::PushIntoSafeArea(const RectTransform& canvas) {
    const auto margins = foundation::UISafeArea::OfDisplay();
    const Rect area = Rect::FromCorners(canvas.GetRect().min + Vector2(margins.left, margins.bottom),
                                        canvas.GetRect().Max() - Vector2(margins.right, margins.top));
    const Rect panel = GetRectTransform().BoundsIn(canvas);
    Vector2 push(0);
    for (const Axis axis : {Horizontal, Vertical}) {
        // With an area from 20 to 1000, a panel from -10 to 300 is pushed by 30, one from 800 to
        // 1060 by -60, and one that fits by 0. If the panel sticks out on both sides, the left or
        // bottom edge wins.
        const float underrun = area.min[axis] - panel.min[axis];
        push[axis] = underrun > 0 ? underrun : std::min(0.0f, area.Max()[axis] - panel.Max()[axis]);
    }
    // The push is measured in the canvas's space and has to be turned into a world vector before
    // it is added. The caller gets it in canvas units.
    GetTransform().SetPosition(GetTransform().Position() + canvas.TransformVector({push, 0}));
    return push;
}

void UITooltip::Init(const std::string& title, const std::string& text, const std::string& iconPath) {
    // Nothing is loaded when there is no image to show it in or no path; the null icon then hides
    // the image.
    Init(title, text, m_icon && !iconPath.empty() ? Assets::LoadResource<Sprite>(iconPath) : nullptr);
}

void UITooltip::Init(const std::string& title, const std::string& text, std::shared_ptr<Sprite> icon) {
    ShowUnlessEmpty(m_titleText, title);
    ShowUnlessEmpty(m_messageText, text);
    if (!m_icon) return;
    m_icon->SetObjectActive(icon != nullptr);
    if (!icon) return;
    m_icon->SetSprite(std::move(icon));
    m_icon->SetColor(Color::White());
}

void UITooltip::Hide() {
    if (m_animator) m_animator->Hide();
}

void UITooltip::SetArrowOffset(float offset) {
    if (!m_arrow) return;
    m_arrowOffset = offset;
    // Needed even though the next call anchors the arrow too: that one leaves the anchor alone
    // while the parent's size is 0.
    AnchorArrowAt(offset);
    CorrectArrowOffset(m_arrowOffsetCorrection);
}

void UITooltip::CorrectArrowOffset(float correction) {
    if (!m_arrow) return;
    // Replaces the former correction, so repeated calls do not add up.
    m_arrowOffsetCorrection = correction;
    const float size = m_arrow->ParentRect()->Size()[ArrowAxis()];
    // Turns the distance into a fraction of the edge. A correction of -30 on an edge of 200 with a
    // base of 0.5 gives -0.15 + 0.5 = 0.35.
    if (size != 0) AnchorArrowAt(correction / size + m_arrowOffset);
}

void UITooltip::AnchorArrowAt(float fraction) {
    Vector2 min = m_arrow->AnchorMin();
    Vector2 max = m_arrow->AnchorMax();
    // Equal minimum and maximum keep the arrow from stretching along its edge; the other axis
    // keeps its anchors. Callers have checked that there is an arrow.
    min[ArrowAxis()] = max[ArrowAxis()] = fraction;
    m_arrow->SetAnchors(min, max);
}

void RewardsTooltip::Describe(Fields<RewardsTooltip>& fields) {
    fields.Base<UITooltip>();
    fields.Required("m_rewardPillTemplate", &RewardsTooltip::m_rewardPillTemplate);
    fields.Required("m_rewardsContainer", &RewardsTooltip::m_rewardsContainer);
}

void RewardsTooltip::Init(const UIRewardList& rewards) {
    DiscardChildren(*m_rewardsContainer);
    for (const UIRewardDTOPtr& reward : rewards) {
        const Ref<RewardPill> pill = Instantiate(m_rewardPillTemplate, m_rewardsContainer.get());
        // The lambda holds its own copies of the pill and the reward, so the list need not outlive
        // this call.
        CoroutineManager::DelayedCallByFrames(pill.get(), [pill, reward] { pill->Init(reward); }, 1);
    }
}

void UIStickyTooltip::Describe(Fields<UIStickyTooltip>& fields) {
    fields.Required("m_tooltip", &UIStickyTooltip::m_tooltip);
    fields.Optional("m_safeFrames", &UIStickyTooltip::m_safeFrames);
    fields.Optional("m_anchor", &UIStickyTooltip::m_anchor);
    fields.Optional("m_offset", &UIStickyTooltip::m_offset);
    fields.Operation("Show", &UIStickyTooltip::Show);
    fields.Operation("Hide", &UIStickyTooltip::Hide);
}

// Only stores the place; a tooltip that is already open stays where it is until the next
// ShowTooltip.
void UIStickyTooltip::Init(Ref<RectTransform> anchor, Vector2 offset) {
    m_anchor = std::move(anchor);
    m_offset = offset;
}

void UIStickyTooltip::ShowTooltip() {
    UITooltip::PlaceAndShowTooltip(m_tooltip, m_anchor, m_offset, false, false);
}

void UIStickyTooltip::ChangeState(State newState) {
    // Set before the work below, so that the nested change from Closing to Idle is the one that
    // remains.
    m_state = newState;
    switch (newState) {
        case State::Idle: SetObjectActive(false); break;
        case State::SafeFrames:
            SetObjectActive(true);
            ShowTooltip();
            // Counted down by one in each Update: with 5, the fifth Update starts waiting for a
            // touch.
            m_stateTimer = static_cast<float>(m_safeFrames);
            break;
        case State::WaitingForTouch: break;
        case State::Closing: {
            // Closing relies on the tooltip having an animator, which is optional for a UITooltip
            // in general.
            m_tooltip->animator()->ForceHide(true);
            const MoveAnimator& move = m_tooltip->animator()->hideAnimation().moveAnimator;
            // Only the move part of the hide animation is waited for. If it is not active the wait
            // is 0 and the state goes to Idle at once.
            m_stateTimer = move.active() ? move.durationSecs() : 0;
            if (m_stateTimer <= 0) ChangeState(State::Idle);
        }
    }
}

void UIStickyTooltip::Update() {
    if (m_state == State::SafeFrames) {
        if (--m_stateTimer <= 0) ChangeState(State::WaitingForTouch);
    } else if (m_state == State::WaitingForTouch) {
        if (!Input::Touches().empty()) ChangeState(State::Closing);
    } else if (m_state == State::Closing) {
        m_stateTimer -= Time::DeltaTime();
        if (m_stateTimer <= 0) ChangeState(State::Idle);
    }
}

}  // namespace kinfolds::ui
