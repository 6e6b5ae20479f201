#include "tutorial/overlay/tutorial_ui_highlight.h"

#include <algorithm>

#include "engine/assets/fields.h"
#include "engine/render/display.h"
#include "engine/ui/canvas.h"
#include "engine/ui/drawing/graphic.h"
#include "foundation/kernel/logging/log_channels.h"
#include "tutorial/overlay/tutorial_ui_popup.h"
#include "tutorial/overlay/tutorial_ui_root.h"
#include "ui/framework/screens/screen.h"
#include "ui/framework/ui_service.h"
#include "ui/utils/layout_utils.h"
#include "ui/widgets/tutorial_ui_element.h"

namespace kinfolds::tutorial {

using namespace engine;
using foundation::LogChannels;

namespace {

// Far enough to cover the screen from any target.
constexpr float kShadeReach = 8000;
// How far a message keeps from the sides of the display, in canvas units, so that no speaker is cut off.
constexpr float kMessageMargin = 24;
// What a message leaves free at the top for the balances, a screen's title and the power bar under the title of a
// pre-battle screen, and at the bottom for the main menu.
constexpr float kTopReserve = 250;
constexpr float kBottomReserve = 330;

}  // namespace

void TutorialUIHighlightShade::Describe(Fields<TutorialUIHighlightShade>& fields) {
    fields.Base<Graphic>();
}

bool TutorialUIHighlightShade::Catches(Vector2 screenPoint) const {
    return !GetRectTransform().ContainsScreenPoint(screenPoint);
}

void TutorialUIHighlightShade::BuildMesh(UiMesh& mesh, const Rect& area) {
    const UiVertex model{.color = GetColor()};
    const Vector2 min = area.min;
    const Vector2 max = area.Max();
    AddQuad(mesh, Rect::FromCorners({min.x - kShadeReach, min.y - kShadeReach}, {max.x + kShadeReach, min.y}), model);
    AddQuad(mesh, Rect::FromCorners({min.x - kShadeReach, max.y}, {max.x + kShadeReach, max.y + kShadeReach}), model);
    AddQuad(mesh, Rect::FromCorners({min.x - kShadeReach, min.y}, {min.x, max.y}), model);
    AddQuad(mesh, Rect::FromCorners({max.x, min.y}, {max.x + kShadeReach, max.y}), model);
}

void TutorialUIHighlight::Describe(Fields<TutorialUIHighlight>& fields) {
    fields.Optional("m_uiBlocker", &TutorialUIHighlight::m_uiBlocker);
    fields.Optional("m_fitter", &TutorialUIHighlight::m_fitter);
    fields.Optional("m_layoutAnchor", &TutorialUIHighlight::m_layoutAnchor);
}

void TutorialUIHighlight::LateUpdate() {
    StandAsideWhileTargetsAreAway();
    auto* anchor = dynamic_cast<RectTransform*>(m_layoutAnchor.get());
    const Ref<Canvas> canvas = GetComponentInParent<Canvas>(true);
    if (!anchor || !canvas || !m_currentLayout) return;
    // The push of the frame before is taken back first, since the target may have moved since.
    anchor->SetLocalPosition(anchor->LocalPosition() - m_layoutAnchorPush);
    const RectTransform& bounds = canvas->GetRectTransform();
    const Rect message = anchor->BoundsIn(bounds);
    const Rect target = RectTransform::Of(GetSceneObject()).BoundsIn(bounds);
    Vector2 push = MessagePlace(bounds.GetRect(), target, message.size) - message.min;
    // Beside the interface, the card itself stands at the foot of the view, wherever its layout lies in the anchor.
    if (TargetKeepsMessagesBeside()) {
        const Rect card = RectTransform::Of(m_currentLayout->GetSceneObject()).BoundsIn(bounds);
        const float viewWidth = static_cast<float>(Display::Size().x) / Canvas::ScaleFactor();
        if (const auto beside = MessageBeside(bounds.GetRect(), viewWidth, card.size)) push = *beside - card.min;
    }
    const Vector3 before = anchor->LocalPosition();
    anchor->SetPosition(anchor->Position() + bounds.TransformVector({push, 0}));
    m_layoutAnchorPush = anchor->LocalPosition() - before;
}

Vector2 TutorialUIHighlight::MessagePlace(const Rect& area, const Rect& target, Vector2 size) {
    const float x = std::clamp(area.Center().x - size.x / 2, area.min.x + kMessageMargin,
                               std::max(area.min.x + kMessageMargin, area.Max().x - kMessageMargin - size.x));
    const Rect high{{x, area.Max().y - kTopReserve - size.y}, size};
    const Rect low{{x, area.min.y + kBottomReserve}, size};
    const auto overlaps = [&](const Rect& place) {
        return place.min.y < target.Max().y && target.min.y < place.Max().y;
    };
    const bool targetIsLow = target.Center().y < area.Center().y;
    const Rect& across = targetIsLow ? high : low;
    const Rect& near = targetIsLow ? low : high;
    return (overlaps(across) && !overlaps(near) ? near : across).min;
}

std::optional<Vector2> TutorialUIHighlight::MessageBeside(const Rect& area, float viewWidth, Vector2 size) {
    const float x = area.min.x - kMessageMargin - size.x;
    if (x < area.Center().x - viewWidth / 2 + kMessageMargin) return std::nullopt;
    return Vector2(x, area.min.y + kMessageMargin);
}

bool TutorialUIHighlight::TargetKeepsMessagesBeside() const {
    const Ref<ui::TutorialUIElement> first = targets.empty() ? nullptr : targets.front();
    const Ref<ui::Screen> screen = first ? first->GetComponentInParent<ui::Screen>(true) : nullptr;
    return screen && screen->wideMessagesBeside();
}

void TutorialUIHighlight::FitTo(const std::vector<Ref<ui::TutorialUIElement>>& elements) {
    if (!m_fitter) {
        LogChannels::Tutorial().LogWarningFormat("Attempting to fit {0} to some {1}, but {2} field is not defined.",
                                                 "TutorialUIHighlight", "TutorialUIElement", "m_fitter");
        return;
    }
    targets = elements;
    if (targets.empty()) return;
    const Ref<ui::TutorialUIElement>& first = targets.front();
    Ref<RectTransform> source;
    if (first) source = dynamic_cast<RectTransform*>(&first->GetTransform());
    m_fitter->SetSourceTransform(source);
    m_fitter->Fit();
}

bool TutorialUIHighlight::HasTarget(const ui::TutorialUIElement& element) const {
    return std::ranges::any_of(targets, [&](const auto& target) { return target.get() == &element; });
}

void TutorialUIHighlight::RemoveTarget(const ui::TutorialUIElement& element) {
    const auto removed = std::erase_if(targets, [&](const auto& target) { return target.get() == &element; });
    if (removed > 0 && targets.empty()) Hide();
}

void TutorialUIHighlight::Show(std::optional<OverlayLayoutConfig> config) {
    m_layoutConfig = std::move(config);
    if (m_layoutConfig && m_uiService->isTutorialUIInitialized()) {
        if (const auto root = m_uiService->tutorialUI(); root && root->popupLayoutsLoader) {
            root->popupLayoutsLoader->GetInstanceAsync(m_layoutConfig->layoutId,
                                                       Bind(this, &TutorialUIHighlight::OnLayoutReady));
        }
    }
    SetObjectActive(true);
}

void TutorialUIHighlight::OnLayoutReady(Ref<TutorialUIPopupLayout> layout) {
    if (!layout) return;
    if (m_layoutConfig) {
        layout->GetTransform().SetParent(m_layoutAnchor ? m_layoutAnchor.get() : &GetTransform(), false);
        SetCurrentLayout(layout);
        return;
    }
    // Hidden before the layout arrived.
    layout->SetObjectActive(false);
    if (const auto root = m_uiService->tutorialUI()) root->popupLayoutsLoader->ReturnInstance(layout);
}

void TutorialUIHighlight::SetCurrentLayout(const Ref<TutorialUIPopupLayout>& layout) {
    if (m_currentLayout && m_currentLayout != layout) RemoveCurrentLayout();
    if (layout && m_layoutConfig) {
        layout->SetObjectActive(true);
        layout->Configure({m_layoutConfig->animate, m_layoutConfig->tidMessage, false});
        layout->Open();
    }
    m_currentLayout = layout;
}

void TutorialUIHighlight::RemoveCurrentLayout() {
    if (!m_currentLayout) return;
    const Ref<TutorialUIPopupLayout> layout = std::exchange(m_currentLayout, nullptr);
    layout->SetObjectActive(false);
    if (const auto root = m_uiService->tutorialUI()) root->popupLayoutsLoader->ReturnInstance(layout);
}

void TutorialUIHighlight::Hide() {
    RemoveCurrentLayout();
    m_layoutConfig.reset();
    SetObjectActive(false);
}

void TutorialUIHighlight::SetLockUI(bool lock) {
    m_lockUI = lock;
    if (m_uiBlocker) m_uiBlocker->raycastTarget = lock && !m_standingAside;
}

// A screen that hides the main menu, as the new-hero screen does, can open over a step that points at a tab. Locked on
// a target that is not there, the shade would hold every tap of that screen, and nothing would ever lead on.
void TutorialUIHighlight::StandAsideWhileTargetsAreAway() {
    const bool away = !targets.empty() && std::ranges::none_of(targets, [](const auto& target) {
        return target && target->GetSceneObject().ActiveInHierarchy();
    });
    if (away == m_standingAside) return;
    m_standingAside = away;
    if (away) {
        m_setAside.clear();
        for (int i = 0; i < GetTransform().ChildCount(); ++i) {
            SceneObject& child = GetTransform().GetChild(i).GetSceneObject();
            if (!child.ActiveSelf()) continue;
            child.SetActive(false);
            m_setAside.emplace_back(&child);
        }
    } else {
        for (const auto& child : std::exchange(m_setAside, {})) {
            if (child) child->SetActive(true);
        }
    }
    SetLockUI(m_lockUI);
}

void TutorialUIHighlight_Finger::Describe(Fields<TutorialUIHighlight_Finger>& fields) {
    fields.Base<TutorialUIHighlight>();
    fields.Required("m_fingerRoot", &TutorialUIHighlight_Finger::m_fingerRoot);
    fields.Optional("m_duration", &TutorialUIHighlight_Finger::m_duration);
    fields.Optional("m_ease", &TutorialUIHighlight_Finger::m_ease);
}

void TutorialUIHighlight_Finger::SetFingerAnim(Vector3 from, Vector3 to) {
    m_drag = {from, to};
    PlayDrag();
}

void TutorialUIHighlight_Finger::PlayDrag() {
    Tweens::Kill(*m_fingerRoot);
    m_fingerRoot->SetPosition(m_drag->from);
    m_fingerTween = Tweens::Move(*m_fingerRoot, m_drag->to, m_duration)
                        .SetEase(Ease::Linear)
                        .SetEase(m_ease)
                        .SetLoops(-1, LoopType::Restart)
                        .Play();
}

// The whole overlay steps aside while an error is shown; the drag it was showing goes on when it comes back.
void TutorialUIHighlight_Finger::OnEnable() {
    if (m_drag && m_fingerRoot) PlayDrag();
}

void TutorialUIHighlight_Finger::OnDisable() {
    // A hidden finger does not keep moving. Hidden itself, it forgets its drag: the next one starts it again.
    m_fingerTween.Kill();
    if (!GetSceneObject().ActiveSelf()) m_drag.reset();
    // The next target may lie elsewhere.
    TurnFinger(false);
    MirrorFinger(false);
}

void TutorialUIHighlight_Finger::LateUpdate() {
    TutorialUIHighlight::LateUpdate();
    KeepFingerInSight();
}

void TutorialUIHighlight_Finger::KeepFingerInSight() {
    if ((m_fingerTurned && m_fingerMirrored) || m_fingerTween.IsAlive() || !m_fingerRoot) return;
    const Ref<Canvas> canvas = GetComponentInParent<Canvas>(true);
    const auto* finger = dynamic_cast<RectTransform*>(m_fingerRoot.get());
    if (!canvas || !finger) return;
    const RectTransform& bounds = canvas->GetRectTransform();
    const Rect shown = finger->BoundsIn(bounds);
    if (!m_fingerTurned && shown.min.y < bounds.GetRect().min.y) TurnFinger(true);
    if (!m_fingerMirrored && shown.Max().x > bounds.GetRect().Max().x) MirrorFinger(true);
}

void TutorialUIHighlight_Finger::TurnFinger(bool over) {
    auto* anchor = m_fingerRoot ? dynamic_cast<RectTransform*>(m_fingerRoot->Parent()) : nullptr;
    if (!anchor || over == m_fingerTurned) return;
    m_fingerTurned = over;
    // Mirrored across the target's middle: the tip touches it high on its right, the hand lies above it.
    const Vector2 at = anchor->AnchorMin();
    anchor->SetAnchors({at.x, 1 - at.y}, {at.x, 1 - at.y});
    const Vector3 scale = anchor->LocalScale();
    anchor->SetLocalScale({scale.x, -scale.y, scale.z});
}

void TutorialUIHighlight_Finger::MirrorFinger(bool mirrored) {
    auto* anchor = m_fingerRoot ? dynamic_cast<RectTransform*>(m_fingerRoot->Parent()) : nullptr;
    if (!anchor || mirrored == m_fingerMirrored) return;
    m_fingerMirrored = mirrored;
    // Mirrored across the target's middle from side to side: at the right edge the hand lies on the target's left.
    const Vector2 at = anchor->AnchorMin();
    anchor->SetAnchors({1 - at.x, at.y}, {1 - at.x, at.y});
    const Vector3 scale = anchor->LocalScale();
    anchor->SetLocalScale({-scale.x, scale.y, scale.z});
}

}  // namespace kinfolds::tutorial
