/*
 * Runs one A* search per call: the queue yields the tile with the lowest cost so far plus
 * estimate, and the visits remember each reached tile's cheapest cost and predecessor, from which
 * the path is read backwards. The queue writes `priority` and `queueIndex` into the grid's own
 * tiles, so two searches over the same tiles must not overlap.
 */
#include "loops/hero/pathfinder.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "battle/grid/navigation_graph.h"

namespace kinfolds::loops {

using battle::NavigationTile;
using battle::TileList;
using battle::TilePtr;

namespace {

// A binary min-heap from slot 1. The priority lives on the tile, so the two entries of a tile queued twice share it.
class TileQueue {
public:
    TileQueue() {
        m_slots.reserve(Pathfinder::MaxNodes + 1);
        // Fills slot 0, so that the parent of slot n is n / 2 and its children are 2n and 2n + 1.
        m_slots.push_back(nullptr);
    }

    bool IsEmpty() const { return Count() == 0; }

    void Enqueue(const TilePtr& tile, float priority) {
        tile->priority = priority;
        m_slots.push_back(nullptr);
        int slot = Count();
        for (; slot > 1 && m_slots[slot / 2]->priority > priority; slot /= 2) {
            Place(m_slots[slot / 2], slot);
        }
        Place(tile, slot);
    }

    // The queue must not be empty. The last entry is taken out, smaller children move up into the
    // gap left by the root, and it settles where no child is smaller.
    TilePtr Dequeue() {
        TilePtr root = m_slots[1];
        const TilePtr last = m_slots.back();
        m_slots.pop_back();
        if (IsEmpty()) return root;

        int slot = 1;
        for (int child = SmallerChild(slot); child && m_slots[child]->priority < last->priority;
             child = SmallerChild(slot)) {
            Place(m_slots[child], slot);
            slot = child;
        }
        Place(last, slot);
        return root;
    }

private:
    int Count() const { return static_cast<int>(m_slots.size()) - 1; }

    // The right one of two equals; 0 for a leaf.
    int SmallerChild(int slot) const {
        // `Count()` is also the last used slot. With 4 entries, slot 2 has the single child 4, and
        // slot 3, whose left child would be 6, is a leaf.
        const int left = 2 * slot;
        if (left >= Count()) return left == Count() ? left : 0;
        return m_slots[left]->priority < m_slots[left + 1]->priority ? left : left + 1;
    }

    void Place(const TilePtr& tile, int slot) {
        tile->queueIndex = slot;
        m_slots[slot] = tile;
    }

    TileList m_slots;
};

struct Visit {
    TilePtr cameFrom;
    float cost = 0;
};

using Visits = std::unordered_map<const NavigationTile*, Visit>;

// The start is left out, so a search whose start is the goal gives an empty path although its
// status is PathComplete.
TileList WalkBack(const Visits& visits, const TilePtr& start, TilePtr tile) {
    TileList path;
    for (; tile != start; tile = visits.at(tile.get()).cameFrom) {
        path.push_back(tile);
    }
    std::ranges::reverse(path);
    return path;
}

}  // namespace

TileList Pathfinder::CalculatePath(const battle::NavigationGraph& graph, const TilePtr& start, const TilePtr& goal,
                                   PathStatus& pathStatus, bool characterCanFly) {
    Visits visits(MaxNodes);
    TileQueue open;
    open.Enqueue(start, 0);
    visits[start.get()] = {start, 0};

    while (!open.IsEmpty()) {
        const TilePtr current = open.Dequeue();
        // Tested when the tile leaves the queue, not when it is first seen, so a cheaper way found
        // in between can still replace its predecessor.
        if (current->index == goal->index) {
            pathStatus = PathStatus::PathComplete;
            return WalkBack(visits, start, current);
        }
        const float costSoFar = visits.at(current.get()).cost;
        for (const TilePtr& neighbour : graph.Neighbours(*current)) {
            const float cost = costSoFar + battle::NavigationGraph::Cost(*neighbour, characterCanFly);
            const auto [visit, isNew] = visits.try_emplace(neighbour.get());
            // A new visit holds cost 0, so `isNew` has to be asked before the costs are compared.
            // With a recorded cost of 5, another way at 5 is dropped and one at 4 replaces it and
            // queues the tile again.
            if (!isNew && cost >= visit->second.cost) continue;
            visit->second = {current, cost};
            open.Enqueue(neighbour, cost + Heuristic(*neighbour, *goal));
        }
    }
    pathStatus = PathStatus::PathInvalid;
    return {};
}

float Pathfinder::Heuristic(const NavigationTile& a, const NavigationTile& b) {
    return std::abs(a.position.x - b.position.x) + std::abs(a.position.y - b.position.y);
}

}  // namespace kinfolds::loops
