#pragma once

#include "engine/ui/controls/recycling_list.h"

namespace kinfolds::ui {

// One place in a row of a pill grid.
class EnhancedCell : public engine::UiComponent {
public:
    engine::Ref<engine::SceneObject> pill;
};

// One row of a pill grid. Its pills are made anew each time the list hands the row out.
class EnhancedArray : public engine::ListCell {
public:
    using InitializeCell = std::function<void(engine::SceneObject& pill, int dataIndex)>;
    using RecycleCell = std::function<void(engine::SceneObject& pill)>;

    static void Describe(engine::Fields<EnhancedArray>& fields);

    void Initialize(int count, int startingIndex, const engine::Ref<engine::SceneObject>& pillTemplate,
                    InitializeCell initializeCellPill);
    void Clear();
    void RefreshCellView() override;

    // In the order of their data.
    std::vector<engine::Ref<EnhancedCell>> cells;

private:
    int m_count = 0;
    InitializeCell m_initializeCellPill;
    int m_startingIndex = 0;
};

// A recycling list whose rows hold a fixed number of pills. Its owner fills each pill through a callback, sets the data
// count, and asks for ReloadData or RefreshActiveCellViews.
class EnhancedGrid : public engine::RecyclingList, public engine::ListSource {
public:
    enum class ArrayStart { LeftBottom = 0, RightTop = 1 };

    static void Describe(engine::Fields<EnhancedGrid>& fields);

    // Bind the callbacks to their owner. The second is only kept: pills are destroyed, not recycled.
    void Initialize(EnhancedArray::InitializeCell initializeCell, EnhancedArray::RecycleCell recycleCell = {});
    void SetDataCount(int count) { m_dataCount = count; }
    int numberOfCellsPerArray() const { return m_numberOfCellsPerArray; }

    // Frees the tutorial ids of the pills in sight, so that refilling them can hand the ids to other pills.
    void ReleaseTutorialIds() const;

    int GetNumberOfCells(RecyclingList& list) override;
    float GetCellViewSize(RecyclingList& list, int dataIndex) override;
    engine::Ref<engine::ListCell> GetCellView(RecyclingList& list, int dataIndex, int cellIndex) override;

private:
    engine::Ref<EnhancedArray> CreateArrayTemplate();
    engine::Ref<EnhancedCell> CreateCell(engine::Transform& row, int place) const;
    void AdaptPillSizeToFitGrid();
    void AddCellsToAWideRow();

    engine::Ref<engine::SceneObject> m_pillTemplate;
    int m_numberOfCellsPerArray = 2;
    ArrayStart m_arrayStart = ArrayStart::LeftBottom;
    int m_cellWidth = 100;
    int m_cellHeight = 100;
    // Either stops the cells from keeping themselves square.
    bool m_forcePillWidth = false;
    bool m_forceDisablePillAutoSize = false;
    bool m_adaptPillSizeToFitGrid = false;
    // When above zero, a row wider than its cells were meant for, as in a landscape window, holds more cells rather
    // than letting them grow past this breadth.
    float m_maxCellBreadth = 0;
    engine::Ref<EnhancedArray> m_enhancedArrayTemplate;
    int m_dataCount = 0;
    EnhancedArray::InitializeCell m_initializeCell;
    EnhancedArray::RecycleCell m_recycleCell;
};

// Tells whether the scroll view on its object is being dragged.
class ScrollRectMovementChecker : public engine::Component, public engine::DragHandler {
public:
    bool isMoving() const { return m_isMoving; }

    void OnBeginDrag(const engine::PointerEvent&) override { m_isMoving = true; }
    void OnEndDrag(const engine::PointerEvent&) override { m_isMoving = false; }

private:
    bool m_isMoving = false;
};

}  // namespace kinfolds::ui
