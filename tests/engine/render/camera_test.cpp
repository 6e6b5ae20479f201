/*
 * Spawns small scenes, advances the engine and checks either where the camera ends up and how it
 * projects points, or the colours it draws. In the tests of shots, an animator state or a priority
 * picks a virtual camera, the CameraBrain carries the real camera towards it, and the projection
 * is read from that camera. A change of state or priority therefore shows only after the brain has
 * updated, mostly through a step. The display size is shared by all tests, so the fixture restores
 * it after each one.
 */
#include "engine/render/camera/camera.h"

#include <gtest/gtest.h>

#include <tuple>

#include "engine/animation/animator.h"
#include "engine/render/camera/frame.h"
#include "engine/render/display.h"
#include "engine/render/gl/gl.h"
#include "engine/render/gl/render_target.h"
#include "engine/render/rig/camera_brain.h"
#include "engine/render/window/window.h"
#include "support/base/log_capture.h"
#include "support/engine/test_engine.h"

namespace kinfolds::engine {
namespace {

class CameraTest : public testing::Test {
protected:
    // The name has to exist in the scene, as the object found is used at once.
    template <class T>
    static Ref<T> Get(std::string_view name) {
        return SceneObject::Find(name)->GetComponent<T>();
    }

    // The drawn colour at a point of the viewport.
    static glm::ivec3 ColorAt(Vector2 viewport) {
        Window::RequireContext();
        const glm::ivec2 size = Display::Size();
        const auto pixels = gl::DrawToPixels(size, DrawCameras);
        // The viewport counts y upwards from the bottom, the pixel rows run down from the top. At
        // 1280 by 720 the point (0.5, 0.25) becomes column 640 and row 540. Points must lie inside
        // the picture: y = 0 would give row 720, one past the last.
        const glm::ivec2 pixel = Vector2(viewport.x, 1 - viewport.y) * Vector2(size);
        // Four bytes a pixel, row after row; the fourth is not used.
        const std::size_t at = (pixel.y * size.x + pixel.x) * 4;
        return {pixels[at], pixels[at + 1], pixels[at + 2]};
    }

    static bool IsRed(glm::ivec3 color) { return color.r > 200 && color.g < 60; }

    // A rim whose backdrop is this model drawn in red, seen in a wide view from a camera "Eye" at this place, looking
    // down at 40 degrees as the battle's does.
    void SpawnRedRimInAWideView(std::string_view file, std::string_view model, std::string_view eye) {
        // The wide format is set before the scene is spawned; TearDown puts the old size back.
        Display::SetSize({1280, 720});
        const std::string asset = m_engine.AddAsset(std::string(file), std::string(model));
        m_engine.Spawn("children:\n  Eye: {position: " + std::string(eye) +
                       ", rotation: [40, 0, 0], Camera: {fieldOfView: 40}}\n  Rim: {Backdrop: {model: " + asset +
                       ", color: [1, 0, 0], material: {shader: Unlit}}}");
        m_engine.Step();
    }

    // Tests that change the view's size leave it as they found it, also when they stop early.
    void TearDown() override { Display::SetSize(m_sizeBefore); }

    test::TestEngine m_engine;
    // Declared after the engine and so initialised after it: this is the size once the engine is
    // up.
    const glm::ivec2 m_sizeBefore = Display::Size();
};

TEST_F(CameraTest, PickingUndoesProjection) {
    // Near stands exactly half-way between Eye and Far, at ((3 + 2) / 2, (9 + 0) / 2, (-12 + 1) /
    // 2), so one ray through the middle of Far meets both boxes.
    m_engine.Spawn(R"(
children:
  Eye: {position: [3, 9, -12], rotation: [35, -10, 0], Camera: {}}
  Far: {position: [2, 0, 1], BoxCollider: {}}
  Near: {position: [2.5, 4.5, -5.5], layer: Hero, BoxCollider: {}})");
    const auto camera = Get<Camera>("Eye");
    const Ray ray = camera->ScreenPointToRay(camera->WorldToScreenPoint({2, 0, 1}));
    EXPECT_LT(glm::distance(*ray.HitGround(), Vector3(2, 0, 1)), 0.001f);
    // A ground at height 20 lies above the eye at height 9, and the ray goes down, so they never
    // meet.
    EXPECT_FALSE(ray.HitGround(20));
    EXPECT_EQ(PickCollider(ray)->Name(), "Near");
    // With Near's layer left out of the mask, the ray goes on to the box behind it.
    EXPECT_EQ(PickCollider(ray, LayerMaskOf("Default"))->Name(), "Far");
    EXPECT_FALSE(PickCollider(camera->ScreenPointToRay({0, 0})));
}

TEST_F(CameraTest, ALaterCameraDrawsItsLayerOverItsCanvasOverTheScene) {
    const test::LogCapture log;
    m_engine.Spawn(R"(
children:
  Top: {position: [0, 0, -10], Camera: {depth: 1, layers: [SpecialFX]}}
  Eye: {position: [0, 0, -10], Camera: {layers: [Default]}}
  Shade: {rect: fill, Canvas: {worldCamera: Top, sortingOrder: -1}, Panel: {color: [0, 0, 0, 0.6]}}
  Plain: {position: [-1, 2, 0], MeshRenderer: {model: Assets/Engine/Shapes/Box.model, color: [1, 0, 0], material: {shader: Unlit}}}
  Lit:
    position: [1, -2, 0]
    layer: SpecialFX
    MeshRenderer: {model: Assets/Engine/Shapes/Panel.model, color: [0, 1, 0], material: {shader: Unlit}})");
    m_engine.Step();
    const auto camera = Get<Camera>("Eye");
    // The red box is drawn first and the black panel at 0.6 covers it: 255 * (1 - 0.6) = 102.
    EXPECT_NEAR(ColorAt(camera->WorldToViewportPoint({-1, 2, 0})).r, 102, 2);
    // Pure green shows that the later camera draws its own layer after its canvas, whose sorting
    // order is -1; under the panel it would be darkened as the red is.
    EXPECT_EQ(ColorAt(camera->WorldToViewportPoint({1, -2, 0})), glm::ivec3(0, 255, 0));
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(CameraTest, AFigureIsTwoDrawCallsAndAllParticlesAreOne) {
    m_engine.Spawn(R"(
children:
  Eye: {position: [0, 1, -10], Camera: {}}
  Hero: {use: Assets/Art/Figures/Figure.mould}
  Sparks$n: {repeat: 20, position: [0, 5, 0], ParticleSystem: {burst: 10, shape: $i, additive: 0.5}})");
    m_engine.Step(2);
    // Makes sure that the sparks are really in the picture, so that the count below does include
    // them. ColorAt draws the cameras itself, before the statistics are read.
    EXPECT_GT(ColorAt({0.5f, 0.565f}).b, 100);
    // The figure's shadow goes out with the particles.
    EXPECT_EQ(gl::FrameStatistics().drawCalls, 3);
}

// The shots carry the names of the animator's states, except that None has no camera. Blends run
// evenly over one second, but going to Close is a cut. Pause has a low priority and comes into
// play only when a test raises it.
constexpr const char* kRig = R"(
children:
  Eye: {Camera: {}, CameraBrain: {defaultBlend: {style: Linear, time: 1}, customBlends: [{to: Close, style: Cut}]}, ImpulseSource: {}}
  Shots:
    Animator: {controller: {states: [Wide, Side, Close, None]}}
    StateDrivenCamera: {animator: .}
    children:
      Wide: {position: [0, 0, 0], VirtualCamera: {}}
      Side: {position: [10, 0, 0], VirtualCamera: {fieldOfView: 30}}
      Close: {position: [0, 5, 0], VirtualCamera: {}}
  Pause: {position: [0, 0, 7], VirtualCamera: {priority: -1}})";

TEST_F(CameraTest, TheBrainBlendsToTheAnimatorsShotAndTheBlendEnds) {
    m_engine.Spawn(kRig);
    const auto brain = Get<CameraBrain>("Eye");
    int wentLive = 0;
    Get<VirtualCamera>("Side")->onCameraLive.AddUnowned([&] { ++wentLive; });
    m_engine.Step();
    // The first shot is taken up at once, as there is nothing to blend from.
    EXPECT_FALSE(brain->IsBlending());

    Get<Animator>("Shots")->Play("Side");
    // Updates the brain without letting time pass, so the blend is seen at its very start.
    brain->ManualUpdate();
    EXPECT_TRUE(brain->IsBlending());
    m_engine.Run(0.5);
    // Half of the one-second linear blend from x = 0 to x = 10. Both shots count as live until it
    // ends.
    EXPECT_NEAR(brain->GetTransform().Position().x, 5, 0.1f);
    EXPECT_TRUE(brain->IsLive(*Get<VirtualCamera>("Wide")));
    // 0.5 + 0.6 seconds is past the end of the blend.
    m_engine.Run(0.6);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_FALSE(brain->IsLive(*Get<VirtualCamera>("Wide")));
    EXPECT_EQ(Get<Camera>("Eye")->fieldOfView, 30);

    Get<Animator>("Shots")->Play("None");
    m_engine.Step();
    // A state without a shot of its name keeps the last shot, and does not make it go live a
    // second time.
    EXPECT_EQ(brain->ActiveVirtualCamera()->Name(), "Side");
    EXPECT_EQ(wentLive, 1);

    Get<Animator>("Shots")->Play("Close");
    m_engine.Step();
    // The custom blend to Close is a cut, so a single step arrives exactly.
    EXPECT_EQ(brain->GetTransform().Position(), Vector3(0, 5, 0));
}

TEST_F(CameraTest, ABlendBetweenTwoSidesOfOneSubjectSwingsRoundIt) {
    m_engine.Spawn(R"(
children:
  Eye: {Camera: {}, CameraBrain: {defaultBlend: {style: Linear, time: 1}}}
  Shots:
    Animator: {controller: {states: [Front, Side]}}
    StateDrivenCamera: {animator: .}
    children:
      Front: {position: [0, 0, 0], VirtualCamera: {}}
      Side: {position: [12, 0, 10], rotation: [0, -90, 0], VirtualCamera: {}})");
    const auto brain = Get<CameraBrain>("Eye");
    // Where the two lines of sight cross: Front looks along z from 10 away, Side looks back along
    // x from 12 away.
    const Vector3 subject(0, 0, 10);
    m_engine.Step();
    Get<Animator>("Shots")->Play("Side");
    // Four quarters of a second cover the whole blend, the last one landing on Side. The distance
    // may only pass from 10 to 12, hence the limits below.
    for (int step = 0; step < 4; ++step) {
        m_engine.Run(0.25f);
        // Straight across, half-way would stand 7.8 from the subject, and see it off the middle.
        const float distance = glm::distance(brain->GetTransform().Position(), subject);
        EXPECT_GT(distance, 9.9f);
        EXPECT_LT(distance, 12.1f);
        const Vector2 seen = Vector2(Get<Camera>("Eye")->WorldToViewportPoint(subject));
        EXPECT_LT(glm::distance(seen, Vector2(0.5f)), 0.01f);
    }
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_LT(glm::distance(brain->GetTransform().Position(), Vector3(12, 0, 10)), 0.001f);
}

TEST_F(CameraTest, AnInterruptedBlendGoesOnWithoutAJump) {
    m_engine.Spawn(kRig);
    const auto brain = Get<CameraBrain>("Eye");
    m_engine.Step();
    Get<Animator>("Shots")->Play("Side");
    m_engine.Run(0.5);
    const Vector3 before = brain->GetTransform().Position();
    Get<VirtualCamera>("Pause")->priority = 5;
    m_engine.Step();
    // A new blend that started from either end of the old one would jump by about 5, since the
    // camera is half-way between x = 0 and x = 10.
    EXPECT_LT(glm::distance(brain->GetTransform().Position(), before), 0.5f);
    m_engine.Run(1.1);
    // The second blend also lasts one second, so after 1.1 it has arrived exactly.
    EXPECT_EQ(brain->GetTransform().Position(), Vector3(0, 0, 7));
}

TEST_F(CameraTest, AnImpulseShakesAndDiesAway) {
    m_engine.Spawn(kRig);
    Get<ImpulseSource>("Eye")->GenerateImpulseAt({0, 0, 0}, {1, 0, 0});
    m_engine.Step();
    EXPECT_NE(Get<Transform>("Eye")->Position().x, 0);
    m_engine.Run(0.4);
    // The shake is laid over the shot and leaves nothing behind: the camera is back at exactly the
    // place of Wide.
    EXPECT_EQ(Get<Transform>("Eye")->Position(), Vector3(0));
}

TEST_F(CameraTest, FramingPutsTheTargetWhereItIsAskedFor) {
    m_engine.Spawn(R"(
children:
  Eye: {Camera: {}, CameraBrain: {defaultBlend: {style: Cut}}}
  A: {position: [-6, 0, 2]}
  B: {position: [5, 3, -4]}
  Group: {TargetGroup: {members: [{target: A, radius: 0}, {target: B, radius: 0}]}}
  Aimed: {position: [0, 9, -9], VirtualCamera: {lookAt: B}, GroupFramingComposer: {m_ScreenY: 0.25, m_MinimumDistance: 20}}
  One: {rotation: [60, 40, 0], VirtualCamera: {follow: A}, FramingTransposer: {m_ScreenY: 0.8, m_CameraDistance: 4}}
  All: {rotation: [27, 0, 0], VirtualCamera: {follow: Group}, GroupFramingTransposer: {m_GroupFramingSize: 0.8}})");
    const auto seenBy = [&](const char* shot, const char* target) {
        // The frame count grows with each step, so the shot asked for last outranks those asked
        // for before. The blend is a cut, which makes one step enough.
        Get<VirtualCamera>(shot)->priority = Time::FrameCount() + 1;
        m_engine.Step();
        return Get<Camera>("Eye")->WorldToViewportPoint(Get<Transform>(target)->Position());
    };
    // The composer measures m_ScreenY from the top and the viewport from the bottom, so 0.8
    // becomes 0.2; the third value is the distance of 4.
    EXPECT_LT(glm::distance(seenBy("One", "A"), Vector3(0.5f, 0.2f, 4)), 0.001f);
    // A group filling 0.8 of the picture reaches 0.4 to each side of the middle, so B stands at
    // 0.9. A is further from the camera and therefore falls inside the opposite limit of 0.1.
    EXPECT_NEAR(seenBy("All", "B").x, 0.9f, 0.001f);
    EXPECT_GT(seenBy("All", "A").x, 0.1f);
    EXPECT_NEAR(seenBy("Aimed", "B").y, 0.75f, 0.001f);
    // The shot was placed only about 9.3 from B, so the minimum distance has pushed it back to 20.
    EXPECT_NEAR(glm::distance(Get<Transform>("Eye")->Position(), Vector3(5, 3, -4)), 20, 0.001f);
}

TEST_F(CameraTest, AWideWindowNarrowsAShotToItsLimitAndTheShotBacksAwayToKeepItsHeight) {
    m_engine.Spawn(R"(
children:
  Eye: {Camera: {}, CameraBrain: {defaultBlend: {style: Cut}}}
  A: {position: [0, 0, 0]}
  Group: {TargetGroup: {members: [{target: A, radius: 0}]}}
  Shot: {rotation: [27, 0, 0], VirtualCamera: {follow: Group, fieldOfView: 50, maxHorizontalFieldOfView: 60},
         GroupFramingTransposer: {m_MinimumDistance: 20, m_MaximumDistance: 100, m_XDamping: 0, m_YDamping: 0, m_ZDamping: 0}})");
    // The camera stores its vertical angle; the horizontal one follows from tan(h / 2) = tan(v /
    // 2) * aspect.
    const auto horizontal = [] {
        const float vertical = glm::radians(Get<Camera>("Eye")->fieldOfView);
        return glm::degrees(2 * std::atan(std::tan(vertical / 2) * Display::Aspect()));
    };
    const auto distance = [] { return glm::distance(Get<Transform>("Eye")->Position(), Vector3(0)); };
    // Size, horizontal angle and distance. At 1280 by 720 a vertical 50 degrees would be about 79
    // across, so it is held at 60, which leaves about 36 vertically. To keep the same height in
    // view the distance grows from 20 to 20 * tan(25) / tan(18), about 28.7. The narrower sizes
    // stay under the limit and keep 20.
    for (const auto& [size, across, away] :
         {std::tuple{glm::ivec2(540, 960), 29.4f, 20.0f}, std::tuple{glm::ivec2(960, 960), 50.0f, 20.0f},
          std::tuple{glm::ivec2(1280, 720), 60.0f, 28.7f}}) {
        Display::SetSize(size);
        m_engine.Step();
        EXPECT_NEAR(horizontal(), across, 0.1f) << size.x << "x" << size.y;
        EXPECT_NEAR(distance(), away, 0.1f) << size.x << "x" << size.y;
    }
    EXPECT_FLOAT_EQ(LimitedFieldOfView(50, 0, 3), 50) << "no limit";
}

// Poles on the rim at both sides of a wide view that looks down at 40 degrees, as the battle's does: drawn as scenery,
// each runs straight up the picture from where its foot stands, where its true shape leans out.
TEST_F(CameraTest, SceneryAtTheSidesOfAViewFromAboveStandsUpright) {
    SpawnRedRimInAWideView("Pole.model", "around: 13\nparts: {pole: [{box: [.3, 5, .3], at: [0, 2.5, 0]}]}",
                           "[0, 16, -19]");
    Window::RequireContext();
    const glm::ivec2 size = Display::Size();
    // Drawn once and read many times, where ColorAt would draw the picture again for each point.
    const auto pixels = gl::DrawToPixels(size, DrawCameras);
    const auto camera = Get<Camera>("Eye");
    const auto pixelOf = [&](Vector3 point) { return Vector2(camera->WorldToViewportPoint(point)) * Vector2(size); };
    // The middle of the red pixels of a row in the outer quarter of one side of the picture.
    const auto redAcross = [&](int rowFromBottom, bool right) {
        const int row = size.y - 1 - rowFromBottom;
        // No real column is negative, so -100 makes the comparisons below fail when the row is
        // outside or holds no red.
        if (row < 0 || row >= size.y) return -100.0f;
        int sum = 0;
        int count = 0;
        // Looking at only the outer quarter keeps the pole of the other side out of the average.
        for (int x = right ? size.x * 3 / 4 : 0; x < (right ? size.x : size.x / 4); ++x) {
            const std::size_t at = (static_cast<std::size_t>(row) * size.x + x) * 4;
            if (pixels[at] > 200 && pixels[at + 1] < 60) sum += x, ++count;
        }
        return count ? static_cast<float>(sum) / count : -100.0f;
    };
    for (const float side : {13.0f, -13.0f}) {
        const Vector2 foot = pixelOf({side, 0.3f, 0});
        const Vector2 head = pixelOf({side, 4.5f, 0});
        // Without a clear lean in the true shape, the check for an upright pole would prove
        // nothing.
        ASSERT_GT(std::abs(head.x - foot.x), 40) << "the true shape leans out at " << side;
        // Near the ground a point hardly moves.
        const float footDrawn = redAcross(static_cast<int>(foot.y), side > 0);
        EXPECT_NEAR(footDrawn, foot.x, 5) << side;
        EXPECT_NEAR(redAcross(static_cast<int>(head.y), side > 0), footDrawn, 2) << side;
    }
}

// A post on the far rim of a wide view that stands back as the battle's does, repeated in each quarter of the circle:
// the copy that comes round to the camera's side is left out, the one as far round on the other side is drawn.
TEST_F(CameraTest, ABackdropLeavesOutWhatComesRoundTowardsTheCamera) {
    // Along a circle of radius 13, x = 2.27 is 2.27 / 13 = 0.175 radians or 10 degrees, and z = 6
    // puts the post 19 from the centre. Its copies in the quarters stand at 10, 100, 190 and -80
    // degrees, which is where footAt looks.
    SpawnRedRimInAWideView("Post.model", "around: 13\nparts: {post: [{box: [1, 5, 1], at: [2.27, 2.5, 6]}]}",
                           "[0, 20, -32]");
    const auto camera = Get<Camera>("Eye");
    // Where a copy of the post stands, by its angle round from the way the camera looks.
    const auto footAt = [&](float degrees) {
        const float angle = glm::radians(degrees);
        return Vector2(camera->WorldToViewportPoint({19 * std::sin(angle), 0.5f, 19 * std::cos(angle)}));
    };
    // Both feet must be in the picture, or the missing post would be missing merely because it is
    // out of view.
    for (const float degrees : {100.0f, -80.0f}) {
        const Vector2 foot = footAt(degrees);
        ASSERT_TRUE(foot.x > 0 && foot.x < 1 && foot.y > 0 && foot.y < 1) << degrees << " is in the picture";
    }
    EXPECT_TRUE(IsRed(ColorAt(footAt(-80)))) << "short of the camera's side";
    EXPECT_FALSE(IsRed(ColorAt(footAt(100)))) << "come round to the camera's side";
}

TEST_F(CameraTest, AModelThatMustBeWholeIsLeftOutWhileTheEdgeOfThePictureCutsIt) {
    const std::string disc = m_engine.AddAsset("Disc.model", "parts: {disc: [{box: [2, 2, .1]}]}");
    // The left edge of the picture at depth 10: half of the 40 degrees vertically, widened by the
    // aspect. At 16:9 that is about -6.5.
    const float edge = -10 * std::tan(glm::radians(20.0f)) * Display::Aspect();
    m_engine.Spawn(R"(
children:
  Eye: {Camera: {fieldOfView: 40}}
  Cut: {position: [)" +
                   std::to_string(edge) + R"(, 0, 10], MeshRenderer: {model: )" + disc +
                   R"(, whole: true, color: [1, 0, 0], material: {shader: Unlit}}}
  Inside: {position: [0, 0, 10], MeshRenderer: {model: )" +
                   disc + R"(, whole: true, color: [1, 0, 0], material: {shader: Unlit}}})");
    m_engine.Step();
    const auto camera = Get<Camera>("Eye");
    EXPECT_TRUE(IsRed(ColorAt(Vector2(camera->WorldToViewportPoint({0, 0, 10}))))) << "inside";
    // The disc is 2 wide and centred on the edge, so this point lies in the middle of the half
    // that would be visible.
    EXPECT_FALSE(IsRed(ColorAt(Vector2(camera->WorldToViewportPoint({edge + 0.5f, 0, 10}))))) << "cut by the edge";
}

// Beyond the paving, on the camera's side as on the far side, lies the rim.
TEST_F(CameraTest, TheGroundsRimRunsAllRoundThePaving) {
    // Paving and joints are all blue and the rim is red, so the red channel alone tells them
    // apart.
    m_engine.Spawn(R"(
children:
  Eye: {position: [0, 30, -40], rotation: [40, 0, 0], Camera: {fieldOfView: 60}}
  Ground: {HexGround: {tile: "#0000ff", otherTile: "#0000ff", joint: "#0000ff", rim: "#ff0000"}})");
    m_engine.Step();
    const auto camera = Get<Camera>("Eye");
    for (const Vector3& point : {Vector3(0, 0, 15), Vector3(0, 0, -15), Vector3(15, 0, 0), Vector3(0, 0, 5)}) {
        const Vector2 at(camera->WorldToViewportPoint(point));
        ASSERT_TRUE(at.x > 0 && at.x < 1 && at.y > 0 && at.y < 1) << point.z;
        // The first three points are 15 from the centre and must be red; the last is 5 from it and
        // must not be.
        EXPECT_EQ(ColorAt(at).r > 200, glm::length(point) > 13) << point.x << ", " << point.z;
    }
}

}  // namespace
}  // namespace kinfolds::engine
