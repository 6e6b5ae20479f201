/*
 * Queues layout trees that went out of date and rebuilds them, widths before heights. SizeChanged
 * and ContentChanged filter what is reported and hand the rest to MarkDirty, which climbs through
 * the enclosing groups and queues the outermost rectangle once. RebuildPending empties the queue
 * through RebuildNow, where sizes are fitted from the children up and then arranged from the
 * parent down. During a rebuild, size changes only raise a flag in the shared queue that asks for
 * another round.
 */
#include "engine/ui/layout/layout.h"

#include "engine/assets/fields.h"
#include "engine/scene/engine.h"
#include "engine/ui/layout/layout_groups.h"

namespace kinfolds::engine {
namespace {

// A height can change a width (an aspect ratio does), so a tree may need more than one round to settle.
constexpr int kMaxRounds = 4;

struct LayoutQueue {
    std::vector<Ref<RectTransform>> pending;
    bool rebuilding = false;
    bool resized = false;
};

LayoutQueue& Queue() {
    return Engine::System<LayoutQueue>();
}

std::vector<LayoutParticipant*> ParticipantsOf(const RectTransform& rect) {
    std::vector<LayoutParticipant*> participants;
    for (const auto& component : rect.GetSceneObject().Components()) {
        auto* participant = dynamic_cast<LayoutParticipant*>(component.get());
        if (participant && component->IsEnabled()) participants.push_back(participant);
    }
    return participants;
}

bool IsInGroup(const RectTransform& rect) {
    return rect.ParentRect() && rect.Parent()->GetComponent<LayoutGroup>();
}

bool DependsOnContent(const RectTransform& rect) {
    return rect.HasAutoSize(Horizontal) || rect.HasAutoSize(Vertical) || rect.GetComponent<LayoutGroup>();
}

template <class Visit>
void ForActiveChildren(const RectTransform& rect, Visit visit) {
    for (Transform* child : rect.Children()) {
        auto* childRect = dynamic_cast<RectTransform*>(child);
        if (childRect && child->GetSceneObject().ActiveSelf()) visit(*childRect);
    }
}

// Children go first, because a group adds up their sizes to find its own. If several participants
// offer a size, the last one in component order wins.
void FitToContent(RectTransform& rect, Axis axis) {
    ForActiveChildren(rect, [axis](RectTransform& child) { FitToContent(child, axis); });
    if (!rect.HasAutoSize(axis)) return;
    for (LayoutParticipant* participant : ParticipantsOf(rect)) {
        if (const auto size = participant->PreferredSize(axis)) rect.SetSize(axis, *size);
    }
}

// The parent goes first here, since it may set the size that a child then divides among its own
// children.
void ArrangeTree(RectTransform& rect, Axis axis) {
    for (LayoutParticipant* participant : ParticipantsOf(rect)) {
        participant->Arrange(axis);
    }
    ForActiveChildren(rect, [axis](RectTransform& child) { ArrangeTree(child, axis); });
}

}  // namespace

void Layout::MarkDirty(RectTransform& rect) {
    // An inactive tree is marked when it is shown.
    if (!rect.GetSceneObject().ActiveInHierarchy()) return;
    RectTransform* root = &rect;
    while (IsInGroup(*root)) {
        root = root->ParentRect();
    }
    // The exchange returns the old flag, so a root that is already waiting is not queued twice.
    if (!std::exchange(root->m_layoutIsPending, true)) Queue().pending.emplace_back(root);
}

void Layout::RebuildNow(RectTransform& rect) {
    const Vector2 sizeBefore = rect.Size();
    Queue().rebuilding = true;
    for (int round = 0; round < kMaxRounds; ++round) {
        Queue().resized = false;
        for (const Axis axis : {Horizontal, Vertical}) {
            FitToContent(rect, axis);
            ArrangeTree(rect, axis);
        }
        // Participants that keep resizing each other stop after kMaxRounds with the sizes they
        // have then, instead of looping for ever.
        if (!Queue().resized) break;
    }
    Queue().rebuilding = false;
    // The siblings have to move as well, and SizeChanged only raised the flag while the rebuild
    // ran, so the enclosing group is marked here.
    if (rect.Size() != sizeBefore && IsInGroup(rect)) MarkDirty(rect);
}

void Layout::RebuildPending() {
    // Taking the list out first lets a rebuild mark further trees without changing the vector
    // under the loop. Those wait for the next call.
    for (const Ref<RectTransform>& root : std::exchange(Queue().pending, {})) {
        if (!root) continue;
        // Cleared for inactive roots too, or they could never be queued again.
        root->m_layoutIsPending = false;
        if (root->GetSceneObject().ActiveInHierarchy()) RebuildNow(*root);
    }
}

void Layout::SizeChanged(RectTransform& rect) {
    if (!rect.GetSceneObject().ActiveInHierarchy()) return;
    if (Queue().rebuilding) {
        Queue().resized = true;
    } else if (DependsOnContent(rect) || IsInGroup(rect) || rect.GetComponent<AspectRatioFitter>()) {
        MarkDirty(rect);
    }
}

// Being in a group is not enough here, unlike in SizeChanged: the parent's group works with this
// rectangle's size, which content alone does not change.
void Layout::ContentChanged(RectTransform& rect) {
    if (rect.GetSceneObject().ActiveInHierarchy() && DependsOnContent(rect)) MarkDirty(rect);
}

void ReadValue(const Node& node, Padding& padding) {
    const auto sides = node.IsList() ? node.As<std::vector<float>>() : std::vector{node.As<float>()};
    const std::size_t count = sides.size();
    if (count != 1 && count != 2 && count != 4) node.Fail("a padding has one, two or four numbers");
    // The remainders repeat a short list: {8, 4} gives left 8, top 4, right 8 and bottom 4.
    padding = {sides[0], sides[1 % count], sides[2 % count], sides[3 % count]};
}

}  // namespace kinfolds::engine
