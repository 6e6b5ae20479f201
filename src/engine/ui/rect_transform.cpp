/*
 * Derives the size and local position of a rectangle from its anchors, pivot, size delta and
 * anchored position, measured against the parent's rectangle. Placement text and the setters store
 * these values, then Recompute writes the transform, carries a changed size or pivot down to child
 * rectangles and tells Layout. SetLocalPosition works backwards, from a position to the anchored
 * position. The corner and conversion functions read the result to give bounds and hit tests in
 * world units or display pixels.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "base/numbers.h"
#include "base/text.h"
#include "engine/assets/fields.h"
#include "engine/render/display.h"
#include "engine/ui/layout/layout.h"

namespace kinfolds::engine {
namespace {

// The order of the names encodes the point: the column is index % 3 and the row, from the bottom,
// is index / 3 in whole numbers. "top" has index 7, so (1, 2) / 2 gives (0.5, 1).
std::optional<Vector2> NamedAnchor(std::string_view name) {
    constexpr std::array<std::string_view, 9> kNames{"bottom-left", "bottom",   "bottom-right", "left",     "center",
                                                     "right",       "top-left", "top",          "top-right"};
    const auto index = std::ranges::find(kNames, name) - kNames.begin();
    if (index == std::ssize(kNames)) return std::nullopt;
    return Vector2(index % 3, index / 3) / 2.0f;
}

// Removes a word and the two numbers after it.
std::optional<Vector2> TakePair(std::vector<std::string>& words, std::string_view keyword) {
    const auto at = std::ranges::find(words, keyword);
    // Covers both a missing keyword, where the distance is 0, and one with fewer than two words
    // after it, which stays in the list.
    if (words.end() - at < 3) return std::nullopt;
    const Vector2 pair(Parse<float>(at[1]), Parse<float>(at[2]));
    words.erase(at, at + 3);
    return pair;
}

template <class Convert>
Rect BoxAround(const std::array<Vector3, 4>& corners, Convert convert) {
    // Starts from a real corner, not from zero, so that a box far from the origin does not stretch
    // to include it.
    Vector2 min(convert(corners[0]));
    Vector2 max = min;
    for (const Vector3& corner : corners) {
        min = glm::min(min, Vector2(convert(corner)));
        max = glm::max(max, Vector2(convert(corner)));
    }
    return Rect::FromCorners(min, max);
}

}  // namespace

void RectTransform::Describe(Fields<RectTransform>& fields) {
    fields.Base<Transform>();
    // Turns the parse exception into a failure reported at the node that holds the text.
    fields.Shorthand("rect", [](RectTransform& rect, const Node& node) {
        try {
            rect.Place(node.Text());
        } catch (const FormatException&) {
            node.Fail("'" + node.Text() + "' is not a placement");
        }
    });
    fields.Property("anchorMin", &RectTransform::AnchorMin, &RectTransform::SetAnchorMin);
    fields.Property("anchorMax", &RectTransform::AnchorMax, &RectTransform::SetAnchorMax);
    fields.Property("pivot", &RectTransform::Pivot, &RectTransform::SetPivot);
    fields.Property("sizeDelta", &RectTransform::SizeDelta, &RectTransform::SetSizeDelta);
    fields.Property("anchoredPosition", &RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition);
    fields.Optional("autoWidth", &RectTransform::m_autoWidth);
    fields.Optional("autoHeight", &RectTransform::m_autoHeight);
}

RectTransform& RectTransform::Of(const SceneObject& object) {
    auto* rect = dynamic_cast<RectTransform*>(&object.GetTransform());
    if (!rect) throw InvalidOperationException(object.PathInScene() + " has no rect.");
    return *rect;
}

// The member defaults, anchors from 0 to 1 and no size delta, already fill the parent, so no Place
// is needed.
RectTransform& RectTransform::Create(std::string name, Transform* parent) {
    return Of(*SceneObject::Create<RectTransform>(std::move(name), parent));
}

RectTransform* RectTransform::ParentRect() const {
    return dynamic_cast<RectTransform*>(Parent());
}

void RectTransform::Place(std::string_view placement) {
    std::vector<std::string> words = Split(placement, ' ', true);
    // The keyword pairs come out first, wherever they stand, because the count of the remaining
    // words decides which form the placement has.
    const std::optional<Vector2> pivot = TakePair(words, "pivot");
    const std::optional<Vector2> point = TakePair(words, "at");
    const std::string first = words.empty() ? "" : words.front();
    if (first == "fill" || NamedAnchor(first)) words.erase(words.begin());
    const std::size_t count = words.size();

    if (first == "fill" && count <= 4 && count != 3) {
        // Margins run left, top, right, bottom, and the modulo repeats a shorter list: one number
        // serves all sides, two serve left/right and top/bottom. Three are refused above.
        const auto margin = [&](std::size_t side) { return count == 0 ? 0 : Parse<float>(words[side % count]); };
        m_anchorMin = Vector2(0);
        m_anchorMax = Vector2(1);
        m_pivot = Vector2(0.5f);
        m_autoWidth = m_autoHeight = false;
        // With "fill 10 0 30 0" the size delta is (-40, 0) and the position (-10, 0): in a parent
        // 100 wide, the rectangle runs from 10 to 70.
        m_sizeDelta = -Vector2(margin(0) + margin(2), margin(1) + margin(3));
        m_anchoredPosition = Vector2(margin(0) - margin(2), margin(3) - margin(1)) / 2.0f;
    } else if (count == 2 || count == 4) {
        // Must be set before PlaceAlong, which reads it. Without a named anchor the centre is
        // used.
        m_pivot = NamedAnchor(first).value_or(Vector2(0.5f));
        PlaceAlong(Horizontal, words[0], point.value_or(m_pivot).x);
        PlaceAlong(Vertical, words[1], point.value_or(m_pivot).y);
        m_anchoredPosition = count == 4 ? Vector2(Parse<float>(words[2]), Parse<float>(words[3])) : Vector2(0);
    } else {
        throw FormatException("\"" + std::string(placement) + "\" is not a placement");
    }
    if (pivot) {
        // Shifts the position with the pivot so that the rectangle stays where it was: for a size
        // delta of 100, going from pivot 0.5 to 0 moves the position by -50.
        m_anchoredPosition += (*pivot - m_pivot) * m_sizeDelta;
        m_pivot = *pivot;
    }
    Recompute();
    // Recompute returns early when size and pivot are unchanged, yet the automatic size flags may
    // have changed, so Layout is told here too.
    Layout::SizeChanged(*this);
}

void RectTransform::PlaceAlong(Axis axis, std::string_view size, float anchor) {
    (axis == Horizontal ? m_autoWidth : m_autoHeight) = size == "auto";
    float share = 0;
    // "*-80" is the parent's whole length less 80, and "50%-20" is half of it less 20. What
    // follows the mark becomes the size delta.
    if (const std::size_t mark = size.find_first_of("*%"); mark != std::string_view::npos) {
        share = size.starts_with('*') ? 1 : Parse<float>(size.substr(0, mark)) / 100;
        size.remove_prefix(mark + 1);
    }
    // Puts the pivot's point of the span on the anchor: anchor 0.5, pivot 0.5 and share 0.5 give
    // 0.25 to 0.75. Without a share both anchors coincide.
    m_anchorMin[axis] = anchor - share * m_pivot[axis];
    m_anchorMax[axis] = m_anchorMin[axis] + share;
    m_sizeDelta[axis] = HasAutoSize(axis) || size.empty() ? 0 : Parse<float>(size);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    m_anchorMin = min;
    m_anchorMax = max;
    Recompute();
}

// Unlike a pivot in Place, this keeps the anchored position, so the rectangle itself shifts.
void RectTransform::SetPivot(Vector2 pivot) {
    m_pivot = pivot;
    Recompute();
}

void RectTransform::SetSizeDelta(Vector2 sizeDelta) {
    m_sizeDelta = sizeDelta;
    Recompute();
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    m_anchoredPosition = position;
    Recompute();
}

void RectTransform::SetOffsets(Vector2 min, Vector2 max) {
    m_sizeDelta = max - min;
    // The inverse of OffsetMin, so reading the offsets back gives the same corners.
    m_anchoredPosition = min + m_sizeDelta * m_pivot;
    Recompute();
}

void RectTransform::SetLocalPosition(Vector3 position) {
    // Keeps the anchored position in step, or the next Recompute would move the object back.
    m_anchoredPosition = Vector2(position) - AnchorPoint();
    Transform::SetLocalPosition(position);
}

void RectTransform::SetSize(Axis axis, float size) {
    // The anchors already supply part of the size: for 300 in a parent of 800 with anchors 0 and
    // 1, the delta is -500.
    m_sizeDelta[axis] = size - ParentSize()[axis] * (m_anchorMax[axis] - m_anchorMin[axis]);
    Recompute();
}

void RectTransform::SetInsetAndSize(Axis axis, float inset, float size) {
    const float parent = ParentSize()[axis];
    // y points up, so an inset from the top is turned into a distance from the bottom: 600 - 20 -
    // 100 = 480.
    const float low = axis == Horizontal ? inset : parent - inset - size;
    m_anchoredPosition[axis] = low + size * m_pivot[axis] - parent * glm::mix(m_anchorMin, m_anchorMax, m_pivot)[axis];
    // Comes last, since its Recompute also applies the position set above.
    SetSize(axis, size);
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
    const Vector2 min = -m_pivot * m_size;
    const Vector2 max = min + m_size;
    return {TransformPoint({min, 0}), TransformPoint({min.x, max.y, 0}), TransformPoint({max, 0}),
            TransformPoint({max.x, min.y, 0})};
}

Rect RectTransform::BoundsIn(const Transform& space) const {
    return BoxAround(WorldCorners(), [&](Vector3 corner) { return space.InverseTransformPoint(corner); });
}

Rect RectTransform::ScreenBounds() const {
    return BoxAround(WorldCorners(), UiWorldToScreen);
}

Vector2 RectTransform::ScreenToLocal(Vector2 screenPoint) const {
    // Solved in the plane, since a flat object may well have no depth scale.
    const Matrix4 toWorld = LocalToWorld();
    const glm::mat2 plane{Vector2(toWorld[0]), Vector2(toWorld[1])};
    return glm::inverse(plane) * (Vector2(ScreenToUiWorld(screenPoint)) - Vector2(toWorld[3]));
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    // Adding the pivot's offset measures from the lower left corner. The upper and right edges are
    // excluded, so touching rectangles do not both claim a point.
    const Vector2 point = ScreenToLocal(screenPoint) + m_pivot * m_size;
    return point.x >= 0 && point.y >= 0 && point.x < m_size.x && point.y < m_size.y;
}

void RectTransform::OnEnable() {
    Layout::ContentChanged(*this);
}

void RectTransform::OnParentChanged() {
    Recompute();
}

void RectTransform::OnChildrenChanged() {
    Layout::ContentChanged(*this);
}

Vector2 RectTransform::ParentSize() const {
    const RectTransform* parent = ParentRect();
    // Under a plain transform, or none, the anchors add nothing and the size is the size delta
    // alone.
    return parent ? parent->m_size : Vector2(0);
}

Vector2 RectTransform::AnchorPoint() const {
    const RectTransform* parent = ParentRect();
    // Local positions count from the parent's pivot, hence the subtraction: anchors at 1 under a
    // parent 200 wide with pivot 0.5 give 100.
    return parent ? (glm::mix(m_anchorMin, m_anchorMax, m_pivot) - parent->m_pivot) * parent->m_size : Vector2(0);
}

void RectTransform::Recompute() {
    // The qualified call bypasses the override, which would derive the anchored position again.
    // Depth is kept.
    Transform::SetLocalPosition({AnchorPoint() + m_anchoredPosition, LocalPosition().z});
    const Vector2 size = ParentSize() * (m_anchorMax - m_anchorMin) + m_sizeDelta;
    // A mere move ends here, since children depend only on this size and pivot.
    if (size == m_size && m_pivot == m_pivotOfChildren) return;
    // Stored before the loop, because the children read the new size from here.
    m_size = size;
    m_pivotOfChildren = m_pivot;
    hasChanged = true;
    for (Transform* child : Children()) {
        if (auto* rect = dynamic_cast<RectTransform*>(child)) rect->Recompute();
    }
    Layout::SizeChanged(*this);
}

Vector2 UiWorldToScreen(Vector3 world) {
    const Vector2 display(Display::Size());
    // At a display height of 1080, one unit is 108 pixels on both axes, and the origin lands in
    // the centre.
    return Vector2(world) * (display.y / kUiWorldHeight) + display / 2.0f;
}

Vector3 ScreenToUiWorld(Vector2 screenPoint) {
    const Vector2 display(Display::Size());
    return {(screenPoint - display / 2.0f) * (kUiWorldHeight / display.y), 0};
}

}  // namespace kinfolds::engine
