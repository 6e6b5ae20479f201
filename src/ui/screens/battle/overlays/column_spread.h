#pragma once

#include <map>
#include <vector>

#include "engine/scene/math.h"

namespace kinfolds::ui {

// Keeps apart on screen the columns that stand over heroes: each hero's life bar with the numbers stacked on it.
// Where two heroes stand close, their columns would overlap and a number could be read as the other hero's, so they
// are pushed apart sideways, never further than a set distance from their own hero. Columns keep their order along
// the row from one frame to the next, so two of them do not swap sides while their heroes jostle, until one hero has
// walked well past the other; where an ally and an enemy stand on one spot, the ally's column goes to the left. A bar
// with no number on it is a short column, so that bars keep nearer their heroes while they can, and the head of a hero
// without a bar is kept clear of the others'. Only what is drawn moves: the heroes stay put.
class ColumnSpread {
public:
    struct Column {
        int id = 0;
        // Where the foot of the column would stand without others near it, in the interface's units.
        engine::Vector2 point{0};
        bool ally = false;
        // Whether numbers stand over the bar now; a bar alone takes only its own height.
        bool numbers = true;
        // A hero without a bar shown: nothing is drawn over it to move, but no other hero's bar may make way onto its
        // head, where it would be read as its.
        bool fixed = false;
    };
    struct Extent {
        float width = 0;
        // How far the column reaches below and above its point, and above it while no number stands on its bar.
        float below = 0;
        float above = 0;
        float bareAbove = 0;
        // The furthest that a column is moved from its point.
        float maxShift = 0;
        // How far to each side of the head of a hero without a bar the others' columns keep; half the width unless
        // set.
        float headClear = 0;
        // How much further a column reaches on its left, where a bar carries its hero's face: the head of a hero
        // without a bar on that side is kept clear of the face too.
        float faceOut = 0;
    };

    // Works out the sideways shift of each of the columns, and forgets every column not among them.
    void Arrange(const std::vector<Column>& columns, const Extent& extent);
    // Zero for a column that was not arranged.
    float ShiftOf(int id) const;

private:
    std::map<int, float> m_shifts;
};

}  // namespace kinfolds::ui
