#include "ui/screens/battle/overlays/column_spread.h"

#include <gtest/gtest.h>

namespace kinfolds::ui {
namespace {

using Column = ColumnSpread::Column;

constexpr ColumnSpread::Extent kExtent{.width = 100, .below = 20, .above = 150, .maxShift = 80};

TEST(ColumnSpreadTest, ColumnsOnOneSpotComeApartWithTheAllyOnTheLeft) {
    ColumnSpread spread;
    spread.Arrange({{.id = 7, .point = {500, 400}, .ally = false}, {.id = 3, .point = {500, 400}, .ally = true}},
                   kExtent);
    EXPECT_FLOAT_EQ(spread.ShiftOf(3), -50);
    EXPECT_FLOAT_EQ(spread.ShiftOf(7), 50);

    // Two apart already, or one well below the other's numbers, stay where they are; a column no longer given is
    // forgotten.
    spread.Arrange({{.id = 3, .point = {500, 400}}, {.id = 7, .point = {610, 400}}, {.id = 9, .point = {520, 200}}},
                   kExtent);
    EXPECT_FLOAT_EQ(spread.ShiftOf(3), 0);
    EXPECT_FLOAT_EQ(spread.ShiftOf(7), 0);
    EXPECT_FLOAT_EQ(spread.ShiftOf(9), 0);
    spread.Arrange({{.id = 3, .point = {500, 400}}}, kExtent);
    EXPECT_FLOAT_EQ(spread.ShiftOf(7), 0);
}

TEST(ColumnSpreadTest, ColumnsKeepTheirOrderWhileTheirHeroesJostle) {
    ColumnSpread spread;
    spread.Arrange({{.id = 1, .point = {500, 400}, .ally = true}, {.id = 2, .point = {510, 400}}}, kExtent);
    ASSERT_LT(spread.ShiftOf(1), 0);
    // The enemy steps a little to the ally's left: its column stays on the right rather than jumping across.
    spread.Arrange({{.id = 1, .point = {500, 400}, .ally = true}, {.id = 2, .point = {490, 410}}}, kExtent);
    EXPECT_FLOAT_EQ(500 + spread.ShiftOf(1) + 100, 490 + spread.ShiftOf(2));
    EXPECT_GT(spread.ShiftOf(2), 0);
    // Once it has walked well past the ally, its column goes with it, and neither bar stands over the other's head.
    spread.Arrange({{.id = 1, .point = {500, 400}, .ally = true}, {.id = 2, .point = {440, 410}}}, kExtent);
    EXPECT_LT(spread.ShiftOf(2), 0);
    EXPECT_GT(spread.ShiftOf(1), 0);
}

TEST(ColumnSpreadTest, ABarWithNoNumberOnItIsAShortColumn) {
    ColumnSpread spread;
    ColumnSpread::Extent extent = kExtent;
    extent.bareAbove = 30;
    // One hero stands a little behind the other: their bars alone keep clear of each other and stay over their heads,
    // until the front one has numbers that would reach up to the other's bar.
    std::vector<Column> pair{{.id = 1, .point = {500, 400}, .ally = true, .numbers = false},
                             {.id = 2, .point = {520, 460}, .numbers = false}};
    spread.Arrange(pair, extent);
    EXPECT_FLOAT_EQ(spread.ShiftOf(1), 0);
    EXPECT_FLOAT_EQ(spread.ShiftOf(2), 0);
    pair[1].numbers = true;
    spread.Arrange(pair, extent);
    EXPECT_FLOAT_EQ(spread.ShiftOf(1), 0);
    pair[0].numbers = true;
    spread.Arrange(pair, extent);
    EXPECT_FLOAT_EQ(spread.ShiftOf(1), -40);
    EXPECT_FLOAT_EQ(spread.ShiftOf(2), 40);
}

// A hero with no bar shown has nothing to move, but a neighbour's bar does not make way onto its head, where it would
// be read as its: the neighbour's goes the other way, as far as it must.
TEST(ColumnSpreadTest, ABarMakesWayAroundTheHeadOfAHeroWithoutOne) {
    ColumnSpread spread;
    spread.Arrange({{.id = 1, .point = {400, 400}, .ally = true, .fixed = true},
                    {.id = 2, .point = {480, 400}, .ally = true},
                    {.id = 3, .point = {520, 410}}},
                   kExtent);
    EXPECT_FLOAT_EQ(spread.ShiftOf(1), 0);
    EXPECT_GE(480 + spread.ShiftOf(2), 499.9f);
    EXPECT_NEAR(520 + spread.ShiftOf(3) - (480 + spread.ShiftOf(2)), 100, 0.1f);
    // Set narrower, the head is kept clear by that much, not by half a column.
    ColumnSpread::Extent narrow = kExtent;
    narrow.headClear = 20;
    spread.Arrange({{.id = 1, .point = {400, 400}, .fixed = true}, {.id = 2, .point = {440, 400}}}, narrow);
    EXPECT_NEAR(spread.ShiftOf(2), 30, 0.1f);
    // A column that reaches further on its left, with its hero's face, keeps that much further from a head on its
    // left, and no further from one on its right.
    narrow.faceOut = 25;
    spread.Arrange({{.id = 1, .point = {400, 400}, .fixed = true}, {.id = 2, .point = {440, 400}}}, narrow);
    EXPECT_NEAR(spread.ShiftOf(2), 55, 0.1f);
    spread.Arrange({{.id = 1, .point = {440, 400}, .fixed = true}, {.id = 2, .point = {400, 400}}}, narrow);
    EXPECT_NEAR(spread.ShiftOf(2), -30, 0.1f);
    // Two heroes without bars are left as they stand.
    spread.Arrange({{.id = 1, .point = {400, 400}, .fixed = true}, {.id = 2, .point = {420, 400}, .fixed = true}},
                   kExtent);
    EXPECT_FLOAT_EQ(spread.ShiftOf(1), 0);
    EXPECT_FLOAT_EQ(spread.ShiftOf(2), 0);
}

TEST(ColumnSpreadTest, AKnotSpreadsIntoARowNoFurtherThanTheLimitFromItsHeroes) {
    ColumnSpread spread;
    std::vector<Column> knot;
    for (int id = 0; id < 4; ++id) {
        knot.push_back({.id = id, .point = {500 + static_cast<float>(id) * 5, 400}, .ally = id % 2 == 0});
    }
    spread.Arrange(knot, kExtent);
    std::vector<float> xs;
    for (const Column& column : knot) {
        const float shift = spread.ShiftOf(column.id);
        EXPECT_LE(std::abs(shift), kExtent.maxShift + 0.001f);
        xs.push_back(column.point.x + shift);
    }
    // Four columns need 300 across and may spread over 175: the two outer ones stop at the limit, and the row keeps
    // the order of the heroes.
    EXPECT_TRUE(std::ranges::is_sorted(xs));
    EXPECT_NEAR(xs.front(), 500 - kExtent.maxShift, 0.01f);
    EXPECT_NEAR(xs.back(), 515 + kExtent.maxShift, 0.01f);
}

}  // namespace
}  // namespace kinfolds::ui
