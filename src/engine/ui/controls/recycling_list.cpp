/*
 * Lays out the cells of a source as spans along the scroll axis and keeps views for those that
 * overlap the visible stretch. A reload measures every cell once; after that, scrolling finds the
 * visible range by binary search in the spans. Views that leave the range go to a free list, from
 * which TakeCellView hands them out again when the source asks for one. Jumps, drags and coasting
 * all end in ShowVisibleCells, which brings the views into line with the content's position.
 */
#include "engine/ui/controls/recycling_list.h"

#include "base/frame_time.h"
#include "engine/assets/fields.h"

namespace kinfolds::engine {

void ListCell::Describe(Fields<ListCell>& fields) {
    fields.Optional("cellIdentifier", &ListCell::cellIdentifier);
}

void RecyclingList::Describe(Fields<RecyclingList>& fields) {
    fields.Base<ScrollView>();
    fields.Optional("spacing", &RecyclingList::spacing);
    fields.Optional("padding", &RecyclingList::padding);
}

void RecyclingList::SetSource(Ref<ListSource> source) {
    m_source = std::move(source);
    m_needsReload = true;
}

void RecyclingList::ReloadData(float scrollPositionFactor) {
    m_needsReload = false;
    // A jump under way is dropped without calling its onComplete, since its target was worked out
    // from the old cells.
    m_jump.reset();
    while (!m_shown.empty()) {
        Recycle(m_shown.begin()->first);
    }
    Layout::RebuildPending();
    MeasureCells();
    SetScrollPosition(scrollPositionFactor * ScrollSize());
}

void RecyclingList::MeasureCells() {
    m_cells.clear();
    float next = padding.Before(ScrollAxis());
    for (int index = 0, count = m_source ? m_source->GetNumberOfCells(*this) : 0; index < count; ++index) {
        // With a leading padding of 10, a spacing of 5 and cells of 100 and 50, the spans are 10
        // to 110 and 115 to 165.
        m_cells.push_back({next, next + m_source->GetCellViewSize(*this, index)});
        next = m_cells.back().end + spacing;
    }
    vertical = !horizontal;
    content->Place(horizontal ? "left 0 *" : "top * 0");
    // Leaves out the leading padding, which the total below brings in, and the spacing after the
    // last cell: 155 for those two cells.
    const float length = m_cells.empty() ? 0 : m_cells.back().end - m_cells.front().start;
    content->SetSize(ScrollAxis(), length + padding.Total(ScrollAxis()));
}

void RecyclingList::RefreshActiveCellViews() {
    // Loops over a copy, so a refresh may show or recycle cells without upsetting the loop.
    for (const Ref<ListCell>& view : ActiveCellViews()) {
        if (view) view->RefreshCellView();
    }
}

std::vector<Ref<ListCell>> RecyclingList::ActiveCellViews() const {
    std::vector<Ref<ListCell>> views;
    for (const auto& [index, view] : m_shown) {
        if (view) views.push_back(view);
    }
    return views;
}

// A reused view still holds what its last cell put there, so the source has to fill it anew.
Ref<ListCell> RecyclingList::TakeCellView(const Ref<ListCell>& cellTemplate) {
    const auto free = std::ranges::find_if(m_free, [&](const Ref<ListCell>& view) {
        return view && view->cellIdentifier == cellTemplate->cellIdentifier;
    });
    const Ref<ListCell> view = free == m_free.end() ? Instantiate(cellTemplate, content.get()) : *free;
    // The view was copied out first because erasing makes the iterator stale. For a new view there
    // is nothing to erase.
    std::erase(m_free, view);
    view->SetObjectActive(true);
    return view;
}

float RecyclingList::ScrollPosition() const {
    // Scrolling on moves the content left, towards negative x, or up, towards positive y.
    return horizontal ? -content->AnchoredPosition().x : content->AnchoredPosition().y;
}

void RecyclingList::SetScrollPosition(float position) {
    // Written as a comparison so that NaN also ends up at 0.
    position = position > 0 ? std::min(position, ScrollSize()) : 0;
    content->SetAnchoredPosition(horizontal ? Vector2(-position, 0) : Vector2(0, position));
    StopMovement();
    ShowVisibleCells();
}

float RecyclingList::CellStart(int dataIndex) const {
    return m_cells.empty() ? 0 : m_cells[std::clamp(dataIndex, 0, NumberOfCells() - 1)].start;
}

float RecyclingList::CellEnd(int dataIndex) const {
    return m_cells.empty() ? 0 : m_cells[std::clamp(dataIndex, 0, NumberOfCells() - 1)].end;
}

void RecyclingList::JumpToDataIndex(int dataIndex, float scrollerOffset, float cellOffset, bool useSpacing, Ease ease,
                                    float seconds, Action onComplete) {
    // Has to come before the jump is stored, as a reload drops the current jump and replaces the
    // spans used below.
    if (m_needsReload) ReloadData();
    const float gap = useSpacing ? spacing : 0;
    const float point = LerpUnclamped(CellStart(dataIndex) - gap, CellEnd(dataIndex) + gap, cellOffset);
    // A cell from 1000 to 1100 with gaps of 10 and both offsets 0.5 has its point at 1050; in a
    // view of 400 the target is 850, if the content reaches that far.
    const float target = std::clamp(point - scrollerOffset * VisibleSize(), 0.0f, ScrollSize());
    m_jump = Jump{ScrollPosition(), target, ease, seconds, std::move(onComplete)};
    if (seconds <= 0) AdvanceJump();
}

void RecyclingList::AdvanceJump() {
    m_jump->elapsed += Time::UnscaledDeltaTime();
    // Works on a copy, since scrolling raises events and calls the source, either of which may
    // replace or drop the jump. Clearing it before onComplete lets that callback start the next
    // one.
    const Jump jump = *m_jump;
    const bool arrived = jump.elapsed >= jump.seconds;
    if (arrived) m_jump.reset();
    SetScrollPosition(
        arrived ? jump.to : LerpUnclamped(jump.from, jump.to, EvaluateEase(jump.ease, jump.elapsed / jump.seconds)));
    if (arrived) InvokeIfSet(jump.onComplete);
}

void RecyclingList::LateUpdate() {
    if (m_needsReload) ReloadData();
    if (IsDragging()) m_jump.reset();
    if (m_jump) AdvanceJump();
    // Coasting may move the content once more, so the visible cells are checked again afterwards.
    ScrollView::LateUpdate();
    ShowVisibleCells();
}

void RecyclingList::ShowVisibleCells() {
    const float position = ScrollPosition();
    // The first cell that ends past the position, up to the first that starts at or past the far
    // edge. With cells of 100, no spacing, position 250 and a view of 300, that is 2 up to but not
    // including 6. The search needs spans in ascending order.
    const auto first = static_cast<int>(std::ranges::upper_bound(m_cells, position, {}, &Span::end) - m_cells.begin());
    const auto end = static_cast<int>(std::ranges::lower_bound(m_cells, position + VisibleSize(), {}, &Span::start) -
                                      m_cells.begin());
    // Recycling comes before showing, so that the views just freed can serve the cells coming into
    // sight.
    while (!m_shown.empty() && m_shown.begin()->first < first) {
        Recycle(m_shown.begin()->first);
    }
    while (!m_shown.empty() && m_shown.rbegin()->first >= end) {
        Recycle(m_shown.rbegin()->first);
    }
    // Source and count are checked on each pass because the source may cause a reload while it
    // supplies a view.
    for (int index = first; m_source && index < std::min(end, NumberOfCells()); ++index) {
        if (!m_shown.contains(index)) ShowCell(index);
    }
    if (std::exchange(m_reportedPosition, position) != position) scrolled.InvokeGuarded(position);
}

void RecyclingList::ShowCell(int index) {
    // Marked first, so that a source that fails is not asked again in every frame.
    m_shown[index] = nullptr;
    const Span span = m_cells[index];
    const Ref<ListCell> view = m_source->GetCellView(*this, index, index);
    m_shown[index] = view;
    view->dataIndex = index;

    const Axis across = horizontal ? Vertical : Horizontal;
    RectTransform& rect = view->GetRectTransform();
    rect.SetAnchors(horizontal ? Vector2(0, 0) : Vector2(0, 1), horizontal ? Vector2(0, 1) : Vector2(1, 1));
    rect.SetInsetAndSize(ScrollAxis(), span.start, span.end - span.start);
    rect.SetInsetAndSize(across, padding.Before(across), content->Size()[across] - padding.Total(across));
}

void RecyclingList::Recycle(int index) {
    // Leaves the map before the event is raised. An entry without a view is a cell whose source
    // did not deliver one.
    const Ref<ListCell> view = m_shown.extract(index).mapped();
    if (!view) return;
    cellViewWillRecycle.InvokeGuarded(view);
    view->SetObjectActive(false);
    m_free.push_back(view);
}

}  // namespace kinfolds::engine
