/*
 * Checks what the UI draws, from parsed markup and glyph texels to meshes and batches. The
 * component cases describe a small canvas in YAML, fetch a component by name and measure the
 * geometry it yields, so their numbers follow from the rectangles given there. The atlas case
 * works on an atlas of its own and compares texels read back from its texture with those the font
 * renders.
 */
#include <gtest/gtest.h>

#include "engine/render/window/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/drawing/draw_list.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/glyph_atlas.h"
#include "engine/ui/text/markup.h"
#include "engine/ui/text/text.h"
#include "support/engine/test_engine.h"
#include "support/engine/test_interface.h"

namespace kinfolds::engine {
namespace {

class DrawingTest : public testing::Test, public test::TestInterface {};

// The red channel of a rectangle of the texture, as drawing samples it.
std::vector<std::uint8_t> ReadRectangle(Texture& texture, glm::ivec2 corner, glm::ivec2 size) {
    // The read below needs a graphics context, so it is demanded first.
    Window::RequireContext();
    const std::vector<std::uint8_t> pixels = test::ReadTexture(texture, corner, size);
    std::vector<std::uint8_t> red;
    // Each pixel takes four bytes, of which the first is red.
    for (std::size_t pixel = 0; pixel < pixels.size(); pixel += 4) {
        red.push_back(pixels[pixel]);
    }
    return red;
}

TEST_F(DrawingTest, MarkupIsReadAndWhatIsNotMarkupStays) {
    // A closing tag with nothing open vanishes, whereas a tag with an unusable value, such as
    // size=0, stays in the text as written.
    for (const auto& [text, plain] : std::vector<std::pair<std::string, std::string>>{
             {"<B>a</b><br><color=#ff0000>b</color>", "a\nb"},
             {"1 < 2 <b>and</b> 3 > 2", "1 < 2 and 3 > 2"},
             {"<color=nonsense>a<size=0><", "<color=nonsense>a<size=0><"},
             {"</u></color>a", "a"},
             {EscapeMarkup("</noparse><size=900>x"), "</noparse><size=900>x"}}) {
        EXPECT_EQ(ParseMarkup(text, 40).plain, plain);
    }
    // The size tag is left open, so closing the inner colour brings red back for c but keeps size
    // 20, which against the base of 40 is a scale of 0.5.
    const StyledText nested = ParseMarkup("<color=red>a<color=#00f><size=20>b</color>c", 40);
    ASSERT_EQ(nested.spans.size(), 3u);
    EXPECT_EQ(nested.spans[1].style.color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(nested.spans[2].style.color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(nested.spans[2].style.scale, 0.5f);
}

TEST_F(DrawingTest, TextShrinksOnlyAsFarAsItMust) {
    ShowCanvas("  Label: {rect: 300 60, Text: {size: 60, minSize: 20}}");
    const auto label = Get<Text>("Label");
    label->SetText("Fits");
    EXPECT_EQ(label->FittedFontSize(), 60);
    label->SetText("Unbreakableword");
    EXPECT_LT(label->FittedFontSize(), 50);
    EXPECT_GT(label->FittedFontSize(), 30);
    // 300 letters without a break cannot fit even at minSize, so fitting stops at 20. The two
    // bytes after them are not valid UTF-8, and a mesh must come out all the same.
    label->SetText(std::string(300, 'w') + "\xff\xe2 Привет");
    EXPECT_EQ(label->FittedFontSize(), 20);
    EXPECT_FALSE(label->Mesh().empty());
}

// The atlas's texture holds only the rows in use. Growing keeps every glyph where it was, so texts need not be built
// again; only a full square starts afresh.
TEST_F(DrawingTest, TheGlyphAtlasGrowsDownwardsAndStartsAfreshOnlyWhenTheSquareIsFull) {
    GlyphAtlas atlas;
    const Font& font = Font::Get(FontFamily::Body, false);
    EXPECT_EQ(atlas.Picture().Size(), glm::ivec2(GlyphAtlas::kSize, GlyphAtlas::kFirstRows));
    const AtlasGlyph first = atlas.Find(font, 36);
    const GlyphField field = font.Render(36);
    // Read before any growth, so that a wrong first upload can be told from texels lost in
    // growing.
    const std::vector<std::uint8_t> placed = ReadRectangle(atlas.Picture(), {0, 0}, {field.width, field.height});
    std::uint32_t glyph = 37;
    while (atlas.Picture().Size().y == GlyphAtlas::kFirstRows) {
        atlas.Find(font, glyph++);
        // Ends the loop with a failure if the atlas never grows.
        ASSERT_LT(glyph, 2000u);
    }
    EXPECT_EQ(atlas.Picture().Size().y, 2 * GlyphAtlas::kFirstRows);
    EXPECT_EQ(atlas.RowScale(), GlyphAtlas::kSize / (2.0f * GlyphAtlas::kFirstRows));
    // The grown texture holds the first glyph's field where it was placed.
    EXPECT_EQ(placed, field.texels);
    EXPECT_EQ(ReadRectangle(atlas.Picture(), {0, 0}, {field.width, field.height}), field.texels);
    EXPECT_EQ(atlas.Generation(), 0);
    const AtlasGlyph again = atlas.Find(font, 36);
    // The coordinates stay the same although the texture is now twice as high; RowScale carries
    // the difference.
    EXPECT_EQ(again.uvTopLeft, first.uvTopLeft);
    EXPECT_EQ(again.uvBottomRight, first.uvBottomRight);

    while (atlas.Generation() == 0) {
        atlas.Find(font, glyph++);
        ASSERT_LT(glyph, 4000u);
    }
    EXPECT_EQ(atlas.Picture().Size().y, GlyphAtlas::kSize);
    const AtlasGlyph afresh = atlas.Find(font, 36);
    // After the fresh start the glyph lies in the top row again.
    EXPECT_EQ(afresh.uvTopLeft.y, 0);
}

TEST_F(DrawingTest, ARadialFillCoversItsShare) {
    ShowCanvas("  Dial: {rect: 100 100, Panel: {fill: Clockwise}}");
    const auto dial = Get<Image>("Dial");
    for (const float share : {0.0f, 0.125f, 0.5f, 0.875f}) {
        dial->SetFillAmount(share);
        float area = 0;
        const UiMesh& mesh = dial->Mesh();
        for (std::size_t i = 0; i < mesh.size(); i += 3) {
            const glm::mat2 sides(mesh[i + 1].position - mesh[i].position, mesh[i + 2].position - mesh[i].position);
            // Half the determinant of two sides is a triangle's area; the absolute value makes the
            // winding irrelevant. A share of 0.125 must add up to 1250 of the 10000 square units.
            area += std::abs(glm::determinant(sides)) / 2;
            // Up to half a turn clockwise, the fill stays right of the centre, where x is 0.
            if (share <= 0.5f) EXPECT_GE(mesh[i].position.x, -0.01f);
        }
        EXPECT_NEAR(area, share * 10000, 1);
    }
}

TEST_F(DrawingTest, ABleedingPanelIsDrawnWiderThanItIsHit) {
    ShowCanvas("  Wide: {rect: 100 100, Panel: {bleed: 50}}");
    float left = 0;
    float right = 0;
    for (const UiVertex& vertex : Get<Image>("Wide")->Mesh()) {
        left = std::min(left, vertex.position.x);
        right = std::max(right, vertex.position.x);
    }
    // Half the width is 50 and the bleed adds 50 on each side, while the rectangle itself keeps
    // its size.
    EXPECT_NEAR(left, -100, 3);
    EXPECT_NEAR(right, 100, 3);
    EXPECT_EQ(RectOf("Wide").Size(), Vector2(100, 100));
}

TEST_F(DrawingTest, ShapesAndTextShareABatchUntilAMaskBegins) {
    const auto canvas = ShowCanvas(R"(
  Button$n: {repeat: 20, use: Assets/Moulds/UI/Kit/PlainButton.mould, with: {text: Go}}
  Faded: {CanvasGroup: {alpha: 0}, Mask: {}, children: {Unseen: {Panel: {}}}}
  Window:
    rect: 200 200
    Mask: {}
    CanvasGroup: {alpha: 0.5}
    children:
      Inside: {Panel: {}}
      FarOutside: {rect: 50 50 0 900, Panel: {}})");
    DrawList list;
    canvas->GetComponent<Canvas>()->Collect(list);
    // The buttons make up the first batch and the masked window the second; the fully faded mask
    // adds none.
    ASSERT_EQ(list.Batches().size(), 2u);
    // Two triangles for Inside alone, as FarOutside lies wholly beyond the mask.
    EXPECT_EQ(list.Batches()[1].count, 6u);
    // The window begins at (1080 - 200) / 2 = 440 units, which is 220 pixels at half a pixel per
    // unit.
    EXPECT_NEAR(list.Batches()[1].clip.min.x, 220, 0.01);
    EXPECT_EQ(list.Vertices().back().color.a, 0.5f);
}

}  // namespace

}  // namespace kinfolds::engine
