#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/ease.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/layout/layout.h"

namespace kinfolds::engine {

class RecyclingList;

// The view of one cell. Views with the same identifier are reused for one another.
class ListCell : public UiComponent {
public:
    static void Describe(Fields<ListCell>& fields);

    virtual void RefreshCellView() {}

    std::string cellIdentifier;
    int dataIndex = -1;
};

// What a recycling list shows. A component implements it.
class ListSource {
public:
    virtual int GetNumberOfCells(RecyclingList& list) = 0;
    // The length along the scroll axis.
    virtual float GetCellViewSize(RecyclingList& list, int dataIndex) = 0;
    // Take the view from the list's TakeCellView and fill it. The list does not loop, so the two indices are equal.
    virtual Ref<ListCell> GetCellView(RecyclingList& list, int dataIndex, int cellIndex) = 0;

protected:
    ~ListSource() = default;
};

// A scroll view of any number of cells that keeps views only for those in sight, so that its cost in a frame does not
// depend on their number. It scrolls vertically unless `horizontal` is set. Positions count from the top or left end of
// the content, whose other children (a road, a cursor) scroll along with the cells.
class RecyclingList : public ScrollView {
public:
    static void Describe(Fields<RecyclingList>& fields);

    // The data is read before the end of the frame, or at once by ReloadData.
    void SetSource(Ref<ListSource> source);
    // Recycles every view, asks for the cells anew, and scrolls to that share of the way.
    void ReloadData(float scrollPositionFactor = 0);
    void RefreshActiveCellViews();
    // A free view of the template's kind, or a new one.
    Ref<ListCell> TakeCellView(const Ref<ListCell>& cellTemplate);
    std::vector<Ref<ListCell>> ActiveCellViews() const;

    Axis ScrollAxis() const { return horizontal ? Horizontal : Vertical; }
    int NumberOfCells() const { return static_cast<int>(m_cells.size()); }
    float VisibleSize() const { return ViewRect().Size()[ScrollAxis()]; }
    // How far it can scroll.
    float ScrollSize() const { return std::max(0.0f, content->Size()[ScrollAxis()] - VisibleSize()); }
    float ScrollPosition() const;
    void SetScrollPosition(float position);
    // The edges of the cell nearest to the index.
    float CellStart(int dataIndex) const;
    float CellEnd(int dataIndex) const;

    // Brings the point at `cellOffset` of the cell (0 its start, 1 its end) to `scrollerOffset` of the view. With
    // `useSpacing` the gaps on both sides count as part of the cell. The move takes unscaled time; a drag ends it.
    void JumpToDataIndex(int dataIndex, float scrollerOffset = 0, float cellOffset = 0, bool useSpacing = true,
                         Ease ease = Ease::Linear, float seconds = 0, Action onComplete = {});

    float spacing = 0;
    Padding padding;
    Event<Ref<ListCell>> cellViewWillRecycle;
    // Raised with the scroll position.
    Event<float> scrolled;

protected:
    void LateUpdate() override;

private:
    struct Span {
        float start;
        float end;
    };
    struct Jump {
        float from;
        float to;
        Ease ease;
        float seconds;
        Action onComplete;
        float elapsed = 0;
    };

    void MeasureCells();
    void ShowVisibleCells();
    void ShowCell(int index);
    void Recycle(int index);
    void AdvanceJump();

    Ref<ListSource> m_source;
    std::vector<Span> m_cells;
    std::map<int, Ref<ListCell>> m_shown;
    std::vector<Ref<ListCell>> m_free;
    std::optional<Jump> m_jump;
    float m_reportedPosition = 0;
    bool m_needsReload = false;
};

}  // namespace kinfolds::engine
