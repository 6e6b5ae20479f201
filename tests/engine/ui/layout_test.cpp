/*
 * Checks where rectangles end up once placements, the canvas scale and the layout components have
 * had their say. A case describes a tree in YAML, changes a placement, a display size or a child,
 * and compares boxes or screen edges with worked-out numbers. After a change of display, activity
 * or text, Step must run before the result is read. Boxes are in canvas units and screen bounds in
 * pixels; in the default tall display the canvas is 1080 by 1920 units.
 */
#include <gtest/gtest.h>

#include "engine/render/display.h"
#include "engine/ui/layout/layout_groups.h"
#include "engine/ui/layout/wide_placement.h"
#include "engine/ui/text/text.h"
#include "support/engine/test_interface.h"

namespace kinfolds::engine {
namespace {

class LayoutTest : public testing::Test, public test::TestInterface {
protected:
    // Left, top, width and height within the parent, as one reads a drawing.
    static std::string BoxOf(std::string_view path) {
        // Heights count upwards in a Rect, so the top is the distance from the parent's upper edge
        // down to the box's. Rounding to whole units lets boxes be compared as text.
        const RectTransform& rect = RectOf(path);
        const Rect box = rect.BoundsIn(*rect.Parent());
        const Rect parent = rect.ParentRect()->GetRect();
        const glm::ivec4 values(glm::round(Vector4(box.min.x - parent.min.x, parent.Max().y - box.Max().y, box.size)));
        return (std::ostringstream() << values.x << ' ' << values.y << ' ' << values.z << ' ' << values.w).str();
    }
};

TEST_F(LayoutTest, PlacementsPutTheBoxWhereTheySay) {
    ShowCanvas("  Box: {}");
    // Sizes may be relative: "*-80" is the parent's 1080 less 80, and "50%-10" is 540 - 10 = 530.
    // Offsets point right and up, so -40 from the top is 40 down. "at 0.25 0.75" centres the box
    // 270 from the left and 480 from the top. A pivot alone does not move the box.
    for (const auto& [placement, box] :
         std::vector<std::pair<std::string, std::string>>{{"fill 10 20 30 40", "10 20 1040 1860"},
                                                          {"fill 10 20", "10 20 1060 1880"},
                                                          {"300 120", "390 900 300 120"},
                                                          {"top-right 300 120 -20 -40", "760 40 300 120"},
                                                          {"bottom *-80 120", "40 1800 1000 120"},
                                                          {"left 50%-10 *", "0 0 530 1920"},
                                                          {"200 100 at 0.25 0.75", "170 430 200 100"},
                                                          {"top 200 100 pivot 0 0", "440 0 200 100"}}) {
        RectOf("Box").Place(placement);
        EXPECT_EQ(BoxOf("Box"), box) << placement;
    }
    // In turn: nothing at all, three margins, a single size, an unknown anchor and a size that is
    // no number.
    for (const char* wrong : {"", "fill 1 2 3", "top 10", "middle 10 10", "10 wide"}) {
        EXPECT_THROW(RectOf("Box").Place(wrong), FormatException) << wrong;
    }
}

TEST_F(LayoutTest, TheCanvasFollowsTheDisplayAndClonesKeepTheirPlacement) {
    ShowCanvas("  Bar: {rect: top * 100, children: {Corner: {rect: right 50 50}}}");
    Instantiate(Ref<RectTransform>(RectOf("Corner")), &RectOf("Bar"));
    Display::SetSize({1000, 1000});
    Step();
    // A square display still shows 1920 units of height, so the canvas becomes 1920 wide and the
    // bar stretches with it.
    EXPECT_EQ(BoxOf("Bar"), "0 0 1920 100");
    EXPECT_EQ(BoxOf("Corner(Clone)"), "1870 25 50 50");
    EXPECT_NEAR(RectOf("Corner").ScreenBounds().Max().x, 1000, 0.01);
}

TEST_F(LayoutTest, ACanvasWithAWidthLimitIsACentredColumnInAWideDisplay) {
    Spawn("rect: fill\nCanvas: {maxWidth: 1080}\nchildren:\n  Corner: {rect: top-right 50 50}");
    Display::SetSize({1000, 500});
    Step();
    // 1920 units to 500 pixels: the 1080 units are 281 pixels, from 359 to 641.
    EXPECT_NEAR(RectOf("Corner").ScreenBounds().Max().x, 500 + 1080 * 500.0 / 1920 / 2, 0.01);
    // This display is exactly 1080 units wide, so the column fills it and the corner meets the
    // display's edge.
    Display::SetSize({540, 960});
    Step();
    EXPECT_NEAR(RectOf("Corner").ScreenBounds().Max().x, 540, 0.01);
}

TEST_F(LayoutTest, AWidePlacementTakesTheRoomBesideTheColumnOnlyWhileThereIsEnough) {
    Spawn(R"(rect: fill
Canvas: {maxWidth: 1080}
children:
  Pill: {rect: top-right 300 100 -20 0, WidePlacement: {rect: bottom-left 300 100 20 0 at 1 0, room: 320}})");
    const auto rightEdge = [] { return RectOf("Pill").ScreenBounds().Max().x; };
    const glm::ivec2 before = Display::Size();
    // Units to pixels: 0.5 in the tall displays, 0.375 in the landscape one, whose column ends at 842.5; the 700 pixels
    // leave 160 units beside the column, too few.
    for (const auto& [size, edge] :
         {std::pair{glm::ivec2(540, 960), 530.0f}, std::pair{glm::ivec2(1280, 720), 962.5f},
          std::pair{glm::ivec2(700, 960), 610.0f}, std::pair{glm::ivec2(540, 960), 530.0f}}) {
        Display::SetSize(size);
        Step();
        EXPECT_NEAR(rightEdge(), edge, 0.01) << size.x << "x" << size.y;
    }
    Display::SetSize(before);
}

TEST_F(LayoutTest, MovingInTheWorldChangesTheAnchoredPosition) {
    ShowCanvas("  Box: {rect: bottom-left 100 100}");
    RectOf("Box").SetPosition({0, 0, 0});
    RectOf("Box").SetSizeDelta({200, 200});
    // The world's origin is the middle of the canvas, and the box's lower left corner was put
    // there. Growing to 200 leaves that corner in place, so the top is 960 - 200 = 760.
    EXPECT_EQ(BoxOf("Box"), "540 760 200 200");
}

TEST_F(LayoutTest, ARowSharesSpareRoomAndClosesGaps) {
    ShowCanvas(R"(
  Row:
    rect: 1000 200
    RowLayout: {spacing: 10, padding: 20}
    children:
      A: {rect: 100 50}
      Grows: {}
      Free: {rect: top-left 5 5, IgnoreLayout: {}}
      B: {rect: 200 50})");
    // Padding leaves 960 units; A, B and two gaps take 320, and the child without a size gets the
    // other 640.
    EXPECT_EQ(BoxOf("Grows"), "130 20 640 160");
    EXPECT_EQ(BoxOf("B"), "780 75 200 50");
    EXPECT_EQ(BoxOf("Free"), "0 0 5 5");
    RectOf("A").SetObjectActive(false);
    Step();
    // Without A one gap goes too: 960 - 200 - 10 = 750.
    EXPECT_EQ(BoxOf("Grows"), "20 20 750 160");
}

TEST_F(LayoutTest, AColumnGrowsWithWrappedTextEvenWhenItChangedWhileHidden) {
    ShowCanvas(R"(
  Column:
    rect: 300 auto
    ColumnLayout: {padding: 10}
    children:
      Words: {rect: center * auto, Text: {text: Short, size: 50}}
      After: {rect: 10 10})");
    EXPECT_EQ(BoxOf("After"), "145 70 10 10");
    const auto words = Get<Text>("Words");
    RectTransform& column = RectOf("Column");
    // The text changes while nothing is laid out, so the column must catch up when it is shown
    // again.
    column.SetObjectActive(false);
    words->SetText("Lengthy sentences continue");
    Step();
    column.SetObjectActive(true);
    Step();
    // Three lines of 60 units and the padding of 10 put the next child at 190, where one line put
    // it at 70.
    EXPECT_EQ(BoxOf("After"), "145 190 10 10");
    EXPECT_NEAR(column.Size().y, 210, 0.01);
}

TEST_F(LayoutTest, AGridWrapsAndAFitterKeepsItsShape) {
    ShowCanvas(R"(
  Grid:
    rect: 340 auto
    GridLayout: {cellSize: [100, 50], spacing: 10}
    children: {Cell$n: {repeat: 7}}
  Short:
    rect: top-left 300 100 0 -300
    GridLayout: {cellSize: 100, align: Center}
    children: {Tile$n: {repeat: 5}}
  Frame:
    rect: 400 100
    children: {Fitted: {AspectRatioFitter: {aspectRatio: 2}}})");
    // Three cells and two gaps take 320 of 340 units, and the spare 20 is split, so the third cell
    // starts at 10 + 2 * 110 = 230.
    EXPECT_EQ(BoxOf("Cell3"), "230 0 100 50");
    EXPECT_EQ(BoxOf("Cell7"), "10 120 100 50");
    EXPECT_EQ(RectOf("Grid").Size().y, 170);
    // Two rows need 200 units in a box of 100. Centring does not push the first row above the top;
    // the second runs out below.
    EXPECT_EQ(BoxOf("Tile1"), "0 0 100 100");
    EXPECT_EQ(BoxOf("Tile5"), "100 100 100 100");
    // At a ratio of 2, a height of 100 allows a width of 200, centred in 400.
    EXPECT_EQ(BoxOf("Fitted"), "100 0 200 100");
}

}  // namespace

}  // namespace kinfolds::engine
