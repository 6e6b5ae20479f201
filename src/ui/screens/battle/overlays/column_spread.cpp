#include "ui/screens/battle/overlays/column_spread.h"

#include <algorithm>
#include <cmath>

namespace kinfolds::ui {

namespace {

// Enough for a knot of ten heroes to come apart in the frame in which it forms.
constexpr int kPasses = 12;
// How much of its last shift a column keeps when the columns are put in order: enough that two heroes jostling on one
// spot do not swap sides, and little enough that heroes who walk past each other take their columns with them, rather
// than each standing under the other's bar.
constexpr float kHeldShift = 24;

struct Placed {
    int id;
    float wanted;
    float x;
    float y;
    bool ally;
    float above;
    bool fixed;
};

}  // namespace

void ColumnSpread::Arrange(const std::vector<Column>& columns, const Extent& extent) {
    std::vector<Placed> row;
    row.reserve(columns.size());
    for (const Column& column : columns) {
        const float held = std::clamp(ShiftOf(column.id), -kHeldShift, kHeldShift);
        row.push_back({column.id, column.point.x, column.point.x + held, column.point.y, column.ally,
                       column.numbers && !column.fixed ? extent.above : extent.bareAbove, column.fixed});
    }
    const float headClear = extent.headClear > 0 ? extent.headClear : extent.width / 2;
    // Nearly where they stood last, so that the order holds while the heroes stay where they are.
    std::ranges::stable_sort(row, [](const Placed& a, const Placed& b) {
        if (a.x != b.x) return a.x < b.x;
        return a.ally && !b.ally;
    });
    for (Placed& placed : row) {
        placed.x = placed.wanted;
    }

    for (int pass = 0; pass < kPasses; ++pass) {
        bool moved = false;
        for (size_t i = 0; i < row.size(); ++i) {
            for (size_t j = i + 1; j < row.size(); ++j) {
                Placed& left = row[i];
                Placed& right = row[j];
                // The lower column's numbers reach up to the higher one's bar.
                const Placed& lower = left.y <= right.y ? left : right;
                if (std::abs(left.y - right.y) >= lower.above + extent.below) continue;
                if (left.fixed && right.fixed) continue;
                const float apart = left.fixed    ? extent.width / 2 + headClear + extent.faceOut
                                    : right.fixed ? extent.width / 2 + headClear
                                                  : extent.width;
                const float overlap = apart - (right.x - left.x);
                if (overlap <= 0.01f) continue;
                // Half each, or all of it by the one that can move.
                const float leftShare = left.fixed ? 0 : right.fixed ? 1 : 0.5f;
                left.x -= overlap * leftShare;
                right.x += overlap * (1 - leftShare);
                moved = true;
            }
        }
        for (Placed& placed : row) {
            const float most = placed.fixed ? 0 : extent.maxShift;
            placed.x = std::clamp(placed.x, placed.wanted - most, placed.wanted + most);
        }
        if (!moved) break;
    }

    m_shifts.clear();
    for (const Placed& placed : row) {
        m_shifts[placed.id] = placed.x - placed.wanted;
    }
}

float ColumnSpread::ShiftOf(int id) const {
    const auto found = m_shifts.find(id);
    return found == m_shifts.end() ? 0 : found->second;
}

}  // namespace kinfolds::ui
