/*
 * Lays out data items in rows of a recycling list, with a new pill for each place whenever a row
 * is handed out. The grid is its own list source: the list asks it for the row count, the row size
 * and the row itself, and the grid turns a row index into the index of that row's first item. The
 * first Initialize builds one inactive template row, from which the list takes its rows.
 * Initialize has to run before the list asks for rows, since it sets the source, the callbacks and
 * the template.
 */
#include "ui/widgets/pills/enhanced_grid.h"

#include <algorithm>

#include "base/collections.h"
#include "base/numbers.h"
#include "engine/assets/fields.h"
#include "engine/ui/layout/layout_groups.h"
#include "ui/widgets/tutorial_ui_element.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using namespace engine;

namespace {

void ReleaseTutorialIdsOf(const Ref<ListCell>& row) {
    for (const auto& element : row->GetComponentsInChildren<TutorialUIElement>(true)) {
        element->UnregisterFromService();
    }
}

}  // namespace

void EnhancedArray::Describe(Fields<EnhancedArray>& fields) {
    fields.Base<ListCell>();
    fields.Optional("m_cells", &EnhancedArray::cells);
}

// Each cell gets a new pill, even a cell past the end of the data, which RefreshCellView then
// leaves hidden. The count, the start and the callback are kept so that a later refresh can refill
// the same pills.
void EnhancedArray::Initialize(int count, int startingIndex, const Ref<SceneObject>& pillTemplate,
                               InitializeCell initializeCellPill) {
    m_initializeCellPill = std::move(initializeCellPill);
    m_count = count;
    m_startingIndex = startingIndex;
    for (const Ref<EnhancedCell>& cell : cells) {
        DiscardChildren(cell->GetTransform());
        cell->pill = Instantiate(pillTemplate, &cell->GetTransform());
    }
    RefreshCellView();
}

void EnhancedArray::Clear() {
    for (const Ref<EnhancedCell>& cell : cells) {
        cell->SetObjectActive(false);
    }
}

void EnhancedArray::RefreshCellView() {
    Clear();
    // With 3 cells, 7 items and a starting index of 6, only place 0 is shown, because 6 + 1 is no
    // longer below 7.
    for (int place = 0; place < Count(cells) && m_startingIndex + place < m_count; ++place) {
        cells[place]->SetObjectActive(true);
        InvokeIfSet(m_initializeCellPill, *cells[place]->pill, m_startingIndex + place);
    }
}

void EnhancedGrid::Describe(Fields<EnhancedGrid>& fields) {
    fields.Base<RecyclingList>();
    fields.Required("m_pillTemplate", &EnhancedGrid::m_pillTemplate);
    fields.Optional("m_numberOfCellsPerArray", &EnhancedGrid::m_numberOfCellsPerArray);
    fields.Optional("m_arrayStart", &EnhancedGrid::m_arrayStart);
    fields.Optional("m_cellWidth", &EnhancedGrid::m_cellWidth);
    fields.Optional("m_cellHeight", &EnhancedGrid::m_cellHeight);
    fields.Optional("m_forcePillWidth", &EnhancedGrid::m_forcePillWidth);
    fields.Optional("m_forceDisablePillAutoSize", &EnhancedGrid::m_forceDisablePillAutoSize);
    fields.Optional("m_adaptPillSizeToFitGrid", &EnhancedGrid::m_adaptPillSizeToFitGrid);
    fields.Optional("m_maxCellBreadth", &EnhancedGrid::m_maxCellBreadth);
}

void EnhancedGrid::Initialize(EnhancedArray::InitializeCell initializeCell, EnhancedArray::RecycleCell recycleCell) {
    // The row layout and the row count both divide by this number, so zero has to be stopped here.
    if (m_numberOfCellsPerArray < 1) throw InvalidOperationException("A grid needs at least one cell in a row.");
    m_initializeCell = std::move(initializeCell);
    m_recycleCell = std::move(recycleCell);
    SetSource(this);
    // Done once: a later Initialize replaces the callbacks but keeps the row's cells, and does not
    // subscribe to recycling again. The cells are counted before the template is built from that
    // count.
    if (!m_enhancedArrayTemplate) {
        AddCellsToAWideRow();
        // A recycled row keeps its pills, whose ids the row that next shows those items needs.
        cellViewWillRecycle.AddUnowned(ReleaseTutorialIdsOf);
        m_enhancedArrayTemplate = CreateArrayTemplate();
    }
    if (m_adaptPillSizeToFitGrid) AdaptPillSizeToFitGrid();
}

void EnhancedGrid::ReleaseTutorialIds() const {
    std::ranges::for_each(ActiveCellViews(), ReleaseTutorialIdsOf);
}

Ref<EnhancedArray> EnhancedGrid::CreateArrayTemplate() {
    RectTransform& rowRect = RectTransform::Create("EnhancedArray", &GetTransform());
    rowRect.SetObjectActive(false);
    const auto row = rowRect.GetSceneObject().AddComponent<EnhancedArray>();
    for (int place = 0; place < m_numberOfCellsPerArray; ++place) {
        row->cells.push_back(CreateCell(rowRect, place));
    }
    // Data follows the order of the vector, not the position. With three cells, reversing it puts
    // a row's first item in the slot from 2/3 to 1.
    if (m_arrayStart == ArrayStart::RightTop) std::ranges::reverse(row->cells);
    return row;
}

Ref<EnhancedCell> EnhancedGrid::CreateCell(Transform& row, int place) const {
    RectTransform& rect = RectTransform::Create("EnhancedCell", &row);
    const Axis across = horizontal ? Vertical : Horizontal;
    const float step = 1.0f / static_cast<float>(m_numberOfCellsPerArray);
    Vector2 min(0);
    Vector2 max(1);
    // Across the row each cell takes an equal share, and along the scroll it fills the row. With 4
    // cells, place 1 spans 0.25 to 0.5.
    min[across] = step * static_cast<float>(place);
    max[across] = step * static_cast<float>(place + 1);
    rect.SetAnchors(min, max);

    if (!m_forcePillWidth && !m_forceDisablePillAutoSize) {
        using enum AspectRatioFitter::Mode;
        // The size along the scroll drives the other one: the width in a horizontal list, the
        // height in a vertical one.
        rect.GetSceneObject().AddComponent<AspectRatioFitter>()->SetMode(horizontal ? WidthControlsHeight
                                                                                    : HeightControlsWidth);
    }
    return rect.GetSceneObject().AddComponent<EnhancedCell>();
}

// Scales the cell so that a full row fills the grid, keeping its proportions. In a vertical grid
// 320 wide, with 3 cells, spacing 10 and no padding, the fitted breadth is (320 - 20) / 3 = 100,
// so a 50 by 75 cell becomes 100 by 150. A breadth of zero has no proportions to keep and would be
// divided by.
void EnhancedGrid::AdaptPillSizeToFitGrid() {
    const Axis across = horizontal ? Vertical : Horizontal;
    int& breadth = horizontal ? m_cellHeight : m_cellWidth;
    int& length = horizontal ? m_cellWidth : m_cellHeight;
    if (breadth == 0) return;

    const auto cellCount = static_cast<float>(m_numberOfCellsPerArray);
    const float fitted =
        (GetRectTransform().Size()[across] - (spacing * (cellCount - 1) + padding.Total(across))) / cellCount;
    // Needs the old breadth, so it comes before the breadth is overwritten.
    length = ToInt(static_cast<float>(length) / static_cast<float>(breadth) * fitted);
    breadth = ToInt(fitted);
}

// Only ever raises the number of cells. One spacing is added to the room because n cells have n -
// 1 gaps: 650 of room, spacing 10 and a greatest breadth of 100 give 660 / 110 = 6 cells.
void EnhancedGrid::AddCellsToAWideRow() {
    if (m_maxCellBreadth <= 0) return;
    const Axis across = horizontal ? Vertical : Horizontal;
    const float room = GetRectTransform().Size()[across] - padding.Total(across);
    m_numberOfCellsPerArray =
        std::max(m_numberOfCellsPerArray, FloorToInt((room + spacing) / (m_maxCellBreadth + spacing)));
}

// Rounds up, so that a partly filled last row counts: 7 items at 3 to a row give 9 / 3 = 3 rows,
// and no items give none.
int EnhancedGrid::GetNumberOfCells(RecyclingList&) {
    return (m_dataCount + m_numberOfCellsPerArray - 1) / m_numberOfCellsPerArray;
}

float EnhancedGrid::GetCellViewSize(RecyclingList&, int) {
    return static_cast<float>(horizontal ? m_cellWidth : m_cellHeight);
}

Ref<ListCell> EnhancedGrid::GetCellView(RecyclingList& list, int dataIndex, int) {
    const auto row = list.TakeCellView(m_enhancedArrayTemplate).As<EnhancedArray>();
    // The list's index counts rows. At 3 pills to a row, row 2 starts at item 6.
    row->Initialize(m_dataCount, dataIndex * m_numberOfCellsPerArray, m_pillTemplate, m_initializeCell);
    return row;
}

}  // namespace kinfolds::ui
