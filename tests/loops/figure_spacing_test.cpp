#include "presentation/loop/figure_spacing.h"

#include <gtest/gtest.h>

namespace kinfolds::presentation {
namespace {

using engine::Vector3;
using Figure = FigureSpacing::Figure;

// A camera behind the field and above it, looking down on its middle as a battle's does.
const FigureSpacing::Sight kSight{.eye = {0, 10, -20},
                                  .forward = glm::normalize(Vector3(0, -10, 20)),
                                  .right = {1, 0, 0},
                                  .up = glm::normalize(Vector3(0, 20, 10))};

// Long enough for every figure to reach its place.
void Settle(FigureSpacing& spacing, const std::vector<Figure>& figures) {
    for (int frame = 0; frame < 20; ++frame) {
        spacing.Update(figures, kSight, 0.1f);
    }
}

TEST(FigureSpacingTest, TwoOnOneSpotAreDrawnApartAcrossThePictureByDegrees) {
    FigureSpacing spacing;
    const std::vector<Figure> figures{{.id = 4, .place = {1, 0, 2}}, {.id = 9, .place = {1, 0, 2}}, {.id = 2}};
    spacing.Update(figures, kSight, 0.1f);
    EXPECT_FLOAT_EQ(spacing.ShiftOf(4).x, -0.15f);
    EXPECT_FLOAT_EQ(spacing.ShiftOf(9).x, 0.15f);
    Settle(spacing, figures);
    // Level and across: a figure as wide apart as a figure is, each by half of it, and the one far off left alone.
    EXPECT_EQ(spacing.ShiftOf(4), Vector3(-0.45f, 0, 0));
    EXPECT_EQ(spacing.ShiftOf(9), Vector3(0.45f, 0, 0));
    EXPECT_EQ(spacing.ShiftOf(2), Vector3(0));

    // Once they stand apart they go back to their places; a hero no longer there has no shift.
    spacing.Update({{.id = 4, .place = {-1, 0, 2}}, {.id = 9, .place = {1, 0, 2}}}, kSight, 0.1f);
    EXPECT_FLOAT_EQ(spacing.ShiftOf(4).x, -0.3f);
    Settle(spacing, {{.id = 4, .place = {-1, 0, 2}}});
    EXPECT_EQ(spacing.ShiftOf(4), Vector3(0));
    EXPECT_EQ(spacing.ShiftOf(9), Vector3(0));
}

TEST(FigureSpacingTest, OnlyAFigureMostlyHiddenByAnotherInThePictureIsSetApart) {
    const Vector3 ground{0, 0, 2};
    // On the camera's line through that spot, nearer and up in the air.
    const Vector3 flying = kSight.eye + (ground - kSight.eye) * 0.8f;
    // Nearer and up in the air, its feet drawn over the chest of the one on the ground.
    const Vector3 chest = ground + Vector3(0, 0.8f, 0);
    const Vector3 overTheChest = kSight.eye + (chest - kSight.eye) * 0.85f;
    struct Case {
        const char* what;
        Vector3 other;
        bool apart;
    };
    for (const Case& test :
         {Case{"flying over the spot", flying, true}, Case{"flying over its head", overTheChest, true},
          Case{"a little behind", ground + Vector3(0.2f, 0, 0.6f), true},
          Case{"on the next tile across", ground + Vector3(1.73f, 0, 0), false},
          Case{"on the next tile behind", ground + Vector3(0, 0, 1.73f), false},
          Case{"high over the spot", ground + Vector3(0, 3.5f, 0), false}}) {
        FigureSpacing spacing;
        Settle(spacing, {{.id = 1, .place = ground}, {.id = 2, .place = test.other}});
        EXPECT_EQ(spacing.ShiftOf(1).x < 0 && spacing.ShiftOf(2).x > 0, test.apart) << test.what;
        EXPECT_EQ(spacing.ShiftOf(1).x == 0, !test.apart) << test.what;
    }

    // A hero out of sight neither moves nor moves the other.
    FigureSpacing spacing;
    Settle(spacing, {{.id = 1, .place = ground}, {.id = 2, .place = ground, .shown = false}});
    EXPECT_EQ(spacing.ShiftOf(1), Vector3(0));
    EXPECT_EQ(spacing.ShiftOf(2), Vector3(0));
}

TEST(FigureSpacingTest, AFallenFigureHiddenBehindAStandingOneIsDrawnWhereItIsSeenAndTheStandingOneStays) {
    const Vector3 standing{0, 0, 2};
    // Whether it is behind the standing figure, in the picture from its feet to its head, or clear of it.
    struct Case {
        const char* what;
        Vector3 lying;
        bool moved;
    };
    for (const Case& test :
         {Case{"just behind", standing + Vector3(0.2f, 0, 0.8f), true}, Case{"on its spot", standing, true},
          Case{"well in front", standing + Vector3(0, 0, -1.5f), false},
          Case{"beside it", standing + Vector3(1.8f, 0, 0.5f), false},
          Case{"far behind, over its head", standing + Vector3(0, 0, 6), false}}) {
        FigureSpacing spacing;
        const std::vector<Figure> figures{{.id = 1, .place = standing}, {.id = 2, .place = test.lying, .fallen = true}};
        Settle(spacing, figures);
        EXPECT_EQ(spacing.ShiftOf(1), Vector3(0)) << test.what;
        EXPECT_EQ(spacing.ShiftOf(2) != Vector3(0), test.moved) << test.what;
        if (!test.moved) continue;
        // Level, and where it is drawn no standing figure stands before it any more: lying there, it would be left
        // where it lies.
        EXPECT_EQ(spacing.ShiftOf(2).y, 0) << test.what;
        FigureSpacing there;
        Settle(there,
               {{.id = 1, .place = standing}, {.id = 2, .place = test.lying + spacing.ShiftOf(2), .fallen = true}});
        EXPECT_EQ(there.ShiftOf(2), Vector3(0)) << test.what;
    }

    // On its way to one side it keeps to it as the standing one moves a little to that side, rather than going to and
    // fro across it.
    {
        FigureSpacing spacing;
        const Vector3 lying = standing + Vector3(0.05f, 0, 0.8f);
        Settle(spacing, {{.id = 1, .place = standing}, {.id = 2, .place = lying, .fallen = true}});
        ASSERT_GT(spacing.ShiftOf(2).x, 0);
        Settle(spacing,
               {{.id = 1, .place = standing + Vector3(0.5f, 0, 0)}, {.id = 2, .place = lying, .fallen = true}});
        EXPECT_GT(spacing.ShiftOf(2).x, 0);
    }

    // Two fallen figures on one spot leave each other alone.
    FigureSpacing spacing;
    Settle(spacing, {{.id = 1, .place = standing, .fallen = true}, {.id = 2, .place = standing, .fallen = true}});
    EXPECT_EQ(spacing.ShiftOf(1), Vector3(0));
    EXPECT_EQ(spacing.ShiftOf(2), Vector3(0));
}

TEST(FigureSpacingTest, TwoWhoPassThroughEachOtherKeepTheSidesTheyAreDrawnOn) {
    FigureSpacing spacing;
    Settle(spacing, {{.id = 1, .place = {0.1f, 0, 2}}, {.id = 2, .place = {-0.1f, 0, 2}}});
    ASSERT_GT(spacing.ShiftOf(1).x, 0);
    // The one on the left steps a little past the other: it is still drawn on the left, rather than the two swapping.
    Settle(spacing, {{.id = 1, .place = {0.1f, 0, 2}}, {.id = 2, .place = {0.3f, 0, 2}}});
    EXPECT_GT(spacing.ShiftOf(1).x, 0);
    EXPECT_LT(0.3f + spacing.ShiftOf(2).x, 0.1f + spacing.ShiftOf(1).x);
}

}  // namespace
}  // namespace kinfolds::presentation
