/*
 * Tests the small UI helpers: material and mesh effects, layout components, scrolling, drag
 * controls, a counting number and a switch. Most tests describe a canvas as text, change one
 * component, and compare the resulting rectangles, values or events. The mesh effects are called
 * directly on a list of vertices, with no canvas. Many expected numbers follow from the sizes in
 * the description, so changing one means working out the other again.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/render/camera/camera.h"
#include "engine/render/material.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "support/engine/test_interface.h"
#include "ui/utils/graphic_effects.h"
#include "ui/utils/layout_utils.h"
#include "ui/utils/register_utility_types.h"
#include "ui/utils/ui_color_fx.h"
#include "ui/widgets/binders/number_text_animator.h"
#include "ui/widgets/buttons/switch_toggle.h"
#include "ui/widgets/drag/drag_controls.h"

namespace kinfolds::ui {
namespace {

using engine::Color;
using engine::Vector2;

// Both bases have a Run method, so the tests write TestEngine::Run, as a bare call would be
// ambiguous.
class UtilitiesTest : public testing::Test, protected test::TestInterface {
protected:
    UtilitiesTest() { RegisterUtilityTypes(); }

    static void ExpectNear(Vector2 actual, Vector2 expected) {
        EXPECT_NEAR(actual.x, expected.x, 0.01);
        EXPECT_NEAR(actual.y, expected.y, 0.01);
    }
};

TEST_F(UtilitiesTest, ColorEffectsReachEveryImageAndTheRampOnlyItsOwn) {
    ShowCanvas("  Card: {Panel: {}, UIColorFX: {}, children: {Face: {Panel: {}}, Name: {Text: {}}}}");
    const auto effects = Get<UIColorFX>("Card");
    effects->Apply(UIColorFX::Setup{.Saturation = -1});
    // An empty setup does not undo the one before: the saturation of -1 is still found below, even
    // on an image added later.
    effects->Apply(std::nullopt);
    effects->SetColorRampEnabled(true);
    const auto added =
        engine::RectTransform::Create("Late", &RectOf("Card")).GetSceneObject().AddComponent<engine::Image>();
    Step();

    // The images of the children share one material, while the card's own image has another that
    // carries the ramp.
    EXPECT_EQ(added->material, Get<engine::Image>("Face")->material);
    EXPECT_EQ(added->material->GetFloat("_SaturationAmount"), -1);
    EXPECT_FALSE(added->material->HasFloat("_ColorRampEnabled"));
    EXPECT_EQ(Get<engine::Image>("Card")->material->GetFloat("_ColorRampEnabled"), 1);
    EXPECT_EQ(Get<engine::Text>("Name")->material, nullptr);
    engine::DestroyImmediate(effects);
    EXPECT_EQ(added->material, nullptr);
}

TEST_F(UtilitiesTest, ShadowOutlineAndBoldLieBehindTheOriginalAtGrowingDistances) {
    UIShadowAndOutline effect;
    effect.Bold = effect.Outline = effect.Shadow = true;
    effect.ShadowAngle = 270;
    effect.OutlineColor.a = 0.5f;
    engine::UiMesh mesh(1);
    effect.ModifyMesh(mesh);

    ASSERT_EQ(mesh.size(), 10u);
    // Offsets add up along an axis: bold lies 0.5 away, the outline 3 further at 3.5 and the
    // shadow 5 further at 8.5, straight down because of the angle of 270.
    ExpectNear(mesh[0].position, {0, -8.5});
    EXPECT_NEAR(mesh[0].color.a, 0.5, 0.005);
    ExpectNear(mesh[2].position, {-3.5, 3.5});
    ExpectNear(mesh[8].position, {0.5, -0.5});
    EXPECT_EQ(mesh[8].color, Color::White());

    effect.Bold = false;
    // A shadow of size 0 adds no vertices although Shadow is still on: 8 outline copies and the
    // original make 9.
    effect.ShadowSize = 0;
    effect.OutlineQuality = UIShadowAndOutline::Quality::X8;
    mesh = {{.color = Color::White().WithAlpha(0.5f)}};
    effect.ModifyMesh(mesh);
    ASSERT_EQ(mesh.size(), 9u);
    // The vertex alpha 0.5 times the outline alpha 0.5, spread over 8 copies, gives 0.25 / 8 =
    // 0.03125.
    EXPECT_NEAR(mesh[0].color.a, 0.5 / 16, 0.005);
}

TEST_F(UtilitiesTest, AGradientSpansTheTrianglesAndThePivot) {
    UIGradient gradient;
    engine::UiMesh mesh{{.position = {10, 20}}, {.position = {5, 10}}, {.position = {10, 0}}};
    gradient.ModifyMesh(mesh);
    EXPECT_EQ(mesh[0].color, Gradient4().TopRight);
    // The pivot at 0 widens the span to 0..10, so x = 5 lies halfway, as y = 10 does in 0..20, and
    // the four corners blend equally.
    EXPECT_EQ(mesh[1].color.ToHtml(), Color(0.25f, 0.25f, 0.25f, 1).ToHtml());
    EXPECT_EQ(mesh[2].color, Gradient4().BottomRight);
}

TEST_F(UtilitiesTest, RectanglesFollowTheirSourceWithTheirMargins) {
    ShowCanvas(R"(
  Source: {rect: top-left 200 100 50 -50, scale: 2}
  Copy: {CopyRect: {m_sourceTransform: Source, m_updateMode: Always, sizeOffset: [10, 0, 30, 0]}}
  Frame: {FitToRect: {m_sourceTransform: Source, m_margin: 5}})");
    engine::RectTransform& source = RectOf("Source");
    source.SetAnchoredPosition({300, -400});
    Step();

    // The copy ignores the scale: 200 + 10 + 30 = 240.
    ExpectNear(RectOf("Copy").Size(), {240, 100});
    ExpectNear(RectOf("Copy").AnchoredPosition(), {310, -400});
    // The margin is scaled along with the source: (200 + 5 + 5) * 2 = 420 and (100 + 5 + 5) * 2 =
    // 220.
    ExpectNear(RectOf("Frame").Size(), {420, 220});
    ExpectNear(CentreOf("Frame"), CentreOf("Source"));
    ExpectNear(source.Pivot(), {0, 1});
    ExpectNear(source.AnchoredPosition(), {300, -400});
}

TEST_F(UtilitiesTest, ScrollingCentresAnElementAsFarAsTheContentAllows) {
    ShowCanvas(R"(
  Row:
    use: Assets/Moulds/UI/Kit/ScrollRow.mould
    with: {spacing: 0, padding: 0}
    rect: 600 200
    override: {Content: {children: {Item$i: {repeat: 10, rect: 200 200}}}})");
    engine::ScrollView& row = *Get<engine::ScrollView>("Row");
    ScrollRectExtensions::ScrollToCenter(row, engine::Horizontal, RectOf("Item4"));
    ExpectNear(CentreOf("Item4"), CentreOf("Row"));
    // Centring Item9 would need an offset of 1900 - 300 = 1600, but 2000 of content in a view of
    // 600 scrolls by 1400 at most, so the result is capped at 1.
    EXPECT_EQ(ScrollRectExtensions::CalculateNormalizedPositionToCenterTarget(row, engine::Horizontal, RectOf("Item9")),
              1);
    EXPECT_EQ(ScrollRectExtensions::NormalizeScrollDistance(row, engine::Vertical, 10), 0);
    ScrollRectExtensions::BringElementIntoView(row, RectOf("Item6"), {200, 0});
    // The view has moved from 600..1200 to 800..1400, just far enough to take in Item6 at
    // 1200..1400.
    ExpectNear(CentreOf("Item5"), CentreOf("Row"));
}

TEST_F(UtilitiesTest, AGridScalesItsCellsAndCentresItsLastLine) {
    ShowCanvas(R"(
  Grid:
    rect: 640 900
    CenteredGridLayoutGroup: {cellSize: [100, 50], spacing: 20, constraint: FixedColumnCount, constraintCount: 3}
    GridLayoutGroupCellSizeScaler: {}
    children: {Cell$i: {repeat: 7}})");
    // Three columns with two gaps of 20 leave (640 - 40) / 3 = 200 a cell, twice the given width,
    // so the height doubles too.
    ExpectNear(RectOf("Cell0").Size(), {200, 100});
    EXPECT_FLOAT_EQ(CentreOf("Cell6").x, CentreOf("Cell1").x);
}

TEST_F(UtilitiesTest, ADragControlClampsBouncesOrLoops) {
    using Mode = DragControl::ClampMode;
    ShowCanvas("  Area: {HitArea: {}, DragControl: {}}");
    DragControl& control = *Get<DragControl>("Area");
    // Past an end, Clamp stops and Bounce reverses the velocity. Loop keeps it and jumps to the
    // other end, for which reaching an end exactly is enough.
    const struct {
        Mode mode;
        float given, value, velocity;
    } cases[] = {
        {Mode::Clamp, 400, 360, 0}, {Mode::Bounce, 400, 360, -50}, {Mode::Loop, 360, 0, 50}, {Mode::Loop, 0, 360, 50}};
    for (const auto& each : cases) {
        control.SetClampSetupX({true, {0, 360}, each.mode});
        control.Velocity.x = 50;
        control.SetValue({each.given, 0}, false);
        EXPECT_EQ(Vector2(control.Value().x, control.Velocity.x), Vector2(each.value, each.velocity)) << each.given;
    }
}

TEST_F(UtilitiesTest, ADragTurnsTheTargetCoastsToAStopAndIsNoClick) {
    ShowCanvas(R"(
  Model: {rotation: [0, 270, 0]}
  Area: {HitArea: {}, DragControlRotation: {m_target: Model, m_vertical: false}})");
    DragControl& control = *Get<DragControl>("Area");
    int clicks = 0;
    control.OnClick.AddUnowned([&] { ++clicks; });
    // The value is the negated yaw within a full turn: -270 reads as 90.
    ExpectNear(control.Value(), {90, 0});

    Press({100, 100});
    MoveTo({160, 130}, 3);
    // Moving 60 along x adds 60, and the 30 along y count for nothing as vertical is off.
    ExpectNear(control.Value(), {150, 0});
    Release();
    EXPECT_GT(control.Velocity.x, 1);
    TestEngine::Run(2);
    EXPECT_EQ(control.Velocity, Vector2(0));
    EXPECT_LT(engine::Angle(RectOf("Model").LocalRotation(), engine::Euler(0, -control.Value().x, 0)), 0.1);
    EXPECT_EQ(clicks, 0);
    Tap("Area");
    EXPECT_EQ(clicks, 1);

    control.SetEnabled(false);
    TestEngine::Run(0.4);
    EXPECT_NEAR(RectOf("Model").LocalEulerAngles().y, 270, 0.1);
}

TEST_F(UtilitiesTest, APinchZoomsWithinItsRangeAndTheLensLimits) {
    const auto object = Spawn("Camera: {}\nDragControlZoom: {m_camera: ., m_range: [-100, 10]}");
    const auto camera = object->GetComponent<engine::Camera>();
    const auto spreadTo = [&](float distance) {
        engine::Input::InjectSecondTouch({100 + distance, 100}, true);
        Step();
        return camera->fieldOfView;
    };
    // Enabling it starts a return to the camera's own value.
    TestEngine::Run(0.3);
    Press({100, 100});
    EXPECT_EQ(spreadTo(100), 50);
    // The camera starts at 50 and the range is relative to it. Touches 20 further apart zoom by
    // 10; at 400 the range ends at 50 - 100, which the lens limit raises to 1, and at 10 it ends
    // at 50 + 10 = 60.
    EXPECT_EQ(spreadTo(120), 40);
    EXPECT_EQ(spreadTo(400), 1);
    EXPECT_EQ(spreadTo(10), 60);
}

TEST_F(UtilitiesTest, ACountEndsOnExactlyItsNumber) {
    ShowCanvas("  Score: {Text: {}, NumberTextAnimator: {m_duration: 1}}");
    NumberTextAnimator& animator = *Get<NumberTextAnimator>("Score");
    int finishes = 0;
    animator.OnFinished.AddUnowned([&] { ++finishes; });
    animator.SetValue(1000, true);
    Step(15);
    EXPECT_EQ(Get<engine::Text>("Score")->GetText(), "500");
    // The new number is too large for 32 bits and inexact as a float. It also replaces a running
    // count, which then raises no finish of its own.
    animator.SetValue(5'000'000'001, true);
    TestEngine::Run(1.2);
    EXPECT_EQ(Get<engine::Text>("Score")->GetText(), "5000000001");
    EXPECT_EQ(finishes, 1);
}

TEST_F(UtilitiesTest, OnlyClicksOnAUsableSwitchRaiseItsEvent) {
    ShowCanvas("  Switch: {use: Assets/Moulds/UI/Kit/Switch.mould}");
    SwitchToggle& toggle = *Get<SwitchToggle>("Switch");
    std::vector<bool> raised;
    toggle.onValueChanged.AddUnowned([&](bool isOn) { raised.push_back(isOn); });
    // This changes the look without an event, so the list below starts with the tap that turns the
    // switch off.
    toggle.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(engine::SceneObject::Find("SwitchOn"));
    Tap("Switch");
    toggle.SetInteractable(false);
    Tap("Switch");
    EXPECT_EQ(raised, std::vector{false});
    EXPECT_TRUE(engine::SceneObject::Find("Veil"));
}

}  // namespace
}  // namespace kinfolds::ui
