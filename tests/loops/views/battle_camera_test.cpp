#include <gtest/gtest.h>

#include "base/format.h"
#include "engine/assets/fields.h"
#include "engine/render/camera/camera.h"
#include "engine/render/display.h"
#include "engine/render/rig/framing.h"
#include "presentation/camera/camera_handlers.h"
#include "presentation/camera/group_framing.h"
#include "presentation/hero/hero_battle_instance_view.h"
#include "support/loops/test_arena.h"

namespace kinfolds::presentation {
namespace {

using engine::Ref;
using engine::Vector3;

class BattleCameraTest : public testing::Test {
protected:
    std::string Show(BattleCameraTypes type, Ref<engine::Transform> target = nullptr, bool isHeavy = false) {
        cameras.ChangeCameraTo(*arena.view, type, target, target, isHeavy);
        arena.game.Step();
        return brain.ActiveVirtualCamera()->Name();
    }

    // Two allies near the camera and two enemies across the field.
    std::vector<ClientHeroPtr> AddTwoAgainstTwo() {
        return {arena.AddAlly("hero_volt", battle::CubeIndex(-1, -1, 2)),
                arena.AddAlly("hero_volt", battle::CubeIndex(-2, 0, 2)),
                arena.AddEnemy("hero_scrapper", battle::CubeIndex(1, 1, -2)),
                arena.AddEnemy("hero_scrapper", battle::CubeIndex(2, 0, -2))};
    }

    test::TestArena arena;
    ICameraKinfoldsService& cameras = *arena.stage.cameras;
    engine::CameraBrain& brain = *engine::CameraBrain::Active();
};

TEST_F(BattleCameraTest, EachTypeHasItsShotAndIdleShotsTakeTurns) {
    using enum BattleCameraTypes;
    EXPECT_EQ(cameras.GetAfkCameraIndex(), 3);
    const std::pair<BattleCameraTypes, const char*> steps[] = {
        {Prebattle, "Prebattle"}, {Blend, "BattleBlend"},   {None, "BattleBlend"},    {Regroup, "Regroup"},
        {Afk, "BattleBlendAFK1"}, {Afk, "BattleBlendAFK2"}, {Afk, "BattleBlendAFK3"}, {Afk, "BattleBlendAFK1"},
    };
    for (const auto& [type, shot] : steps) {
        EXPECT_EQ(Show(type), shot);
    }
    EXPECT_EQ(cameras.GetAfkCameraIndex(), 1);

    arena.view->OnEnterRunInBackground();
    EXPECT_EQ(Show(Regroup), "BattleBlendAFK1");
}

TEST_F(BattleCameraTest, FollowsTheHeroesThatCanBeSeenAndKeepsThemInView) {
    const ClientHeroPtr near = arena.AddAlly("hero_volt", battle::CubeIndex(-1, -3, 4));
    const ClientHeroPtr far = arena.AddEnemy("hero_scrapper", battle::CubeIndex(0, 3, -3));
    arena.AddEnemy("hero_scrapper", battle::CubeIndex(5, 0, -5))->SetImmunityFlag(battle::ImmunityMode::Camera, true);
    // A fallen hero lying lower on screen than any living one leaves the lowest living hero framed by its feet.
    const ClientHeroPtr fallen = arena.AddAlly("hero_volt", battle::CubeIndex(-2, -3, 5));
    fallen->blackboard.SetIsDead(true);
    Show(BattleCameraTypes::Blend);
    arena.game.Run(5);

    const auto height = [&](const ClientHeroPtr& hero) {
        return cameras.GetViewportPositionFromWorldPosition(hero->GetHeroTransform()->Position()).y;
    };
    ASSERT_LT(height(fallen), height(near)) << "the fallen hero lies lowest";
    const auto& targets = engine::FindObjectOfType<DynamicCameraTargetGroup>()->targetsTransforms;
    EXPECT_EQ(targets, (std::vector{near->GetHeroTransform(), far->GetHeroLifeBarAnchor()}));
    for (const ClientHeroPtr& hero : {near, far}) {
        const engine::Vector2 seen = cameras.GetViewportPositionFromWorldPosition(hero->GetHeroTransform()->Position());
        EXPECT_TRUE(engine::Rect({0.05f, 0.2f}, {0.9f, 0.6f}).Contains(seen)) << seen.x << ", " << seen.y;
    }
}

// A screen whose interface covers more of the view than the shot's own band allows gives the shot the band that it
// leaves free: every hero's feet and life bar stand inside it, and the shot's own band comes back when the screen goes.
TEST_F(BattleCameraTest, AScreensBandKeepsTheHeroesInThePartOfTheViewItsInterfaceLeavesFree) {
    const std::vector<ClientHeroPtr> heroes = AddTwoAgainstTwo();
    Show(BattleCameraTypes::Blend);
    const auto framing = brain.ActiveVirtualCamera()->GetComponent<engine::GroupFramingTransposer>();
    const float ownScreenY = framing->m_ScreenY;
    const float ownHeight = framing->m_GroupFramingSize.y;
    // The highest life bar and the lowest feet, from the top of the view.
    const auto reach = [&] {
        float top = 1;
        float bottom = 0;
        for (const ClientHeroPtr& hero : heroes) {
            top = std::min(
                top, 1 - cameras.GetViewportPositionFromWorldPosition(hero->GetHeroLifeBarAnchor()->Position()).y);
            bottom = std::max(bottom,
                              1 - cameras.GetViewportPositionFromWorldPosition(hero->GetHeroTransform()->Position()).y);
        }
        return std::pair{top, bottom};
    };
    arena.game.Run(6);
    const float ownBottom = reach().second;
    ASSERT_GT(ownBottom, 0.62f) << "the shot's own band reaches lower than the screen's";

    const auto band = arena.game.Spawn("FramingBand: {m_shots: [Shots/BattleBlend], m_top: 0.3, m_bottom: 0.6}");
    arena.game.Run(6);
    const auto [top, bottom] = reach();
    EXPECT_GE(top, 0.3f);
    EXPECT_LE(bottom, 0.6f);

    band->SetActive(false);
    arena.game.Run(6);
    EXPECT_EQ(framing->m_ScreenY, ownScreenY);
    EXPECT_EQ(framing->m_GroupFramingSize.y, ownHeight);
    EXPECT_NEAR(reach().second, ownBottom, 0.01f);
}

// A group spread wide enough that the shot's own band holds it only from far back needs a narrower band further back
// still, beyond the shot's own furthest: in a tall view it stays inside the band all the same.
TEST_F(BattleCameraTest, AScreensBandHoldsAGroupSpreadWideFromFurtherBack) {
    const std::vector<ClientHeroPtr> heroes{arena.AddAlly("hero_volt", battle::CubeIndex(-5, 1, 4)),
                                            arena.AddAlly("hero_volt", battle::CubeIndex(-5, 4, 1)),
                                            arena.AddEnemy("hero_scrapper", battle::CubeIndex(5, -1, -4)),
                                            arena.AddEnemy("hero_scrapper", battle::CubeIndex(5, -4, -1))};
    Show(BattleCameraTypes::Blend);
    const auto framing = brain.ActiveVirtualCamera()->GetComponent<engine::GroupFramingTransposer>();
    const float farthest = framing->m_MaximumDistance;
    const auto distance = [&] {
        return glm::distance(framing->GetTransform().Position(), heroes.front()->GetHeroTransform()->Position());
    };
    arena.game.Run(8);
    ASSERT_LT(distance(), farthest) << "the shot's own band holds the group";

    arena.game.Spawn("FramingBand: {m_shots: [Shots/BattleBlend], m_top: 0.3, m_bottom: 0.6}");
    arena.game.Run(8);
    EXPECT_GT(distance(), farthest);
    for (const ClientHeroPtr& hero : heroes) {
        for (const auto& point : {hero->GetHeroLifeBarAnchor(), hero->GetHeroTransform()}) {
            const engine::Vector2 seen = cameras.GetViewportPositionFromWorldPosition(point->Position());
            EXPECT_TRUE(engine::Rect({0, 0.4f}, {1, 0.3f}).Contains(seen)) << seen.x << ", " << seen.y;
        }
    }

    // A wide view stands at its furthest already, and goes no further.
    engine::Display::SetSize({1280, 720});
    arena.game.Step();
    EXPECT_EQ(framing->m_MaximumDistance, farthest);
    engine::Display::SetSize(engine::Display::DefaultSize);
}

// A band for a wide view only leaves a tall one's shot as it is, and follows the window as it changes its shape.
TEST_F(BattleCameraTest, AWideViewsBandHoldsOnlyWhileTheViewIsWide) {
    Show(BattleCameraTypes::Blend);
    const auto framing = brain.ActiveVirtualCamera()->GetComponent<engine::GroupFramingTransposer>();
    const std::pair ownBand(framing->m_ScreenY, framing->m_GroupFramingSize.y);
    arena.game.Spawn("FramingBand: {m_shots: [Shots/BattleBlend], m_wideTop: 0.1, m_wideBottom: 0.5}");
    for (const auto& [size, band] :
         {std::pair{glm::ivec2(540, 960), ownBand}, std::pair{glm::ivec2(1280, 720), std::pair(0.3f, 0.4f)},
          std::pair{glm::ivec2(360, 640), ownBand}}) {
        engine::Display::SetSize(size);
        arena.game.Step();
        EXPECT_FLOAT_EQ(framing->m_ScreenY, band.first) << size.x;
        EXPECT_FLOAT_EQ(framing->m_GroupFramingSize.y, band.second) << size.x;
    }
    engine::Display::SetSize(engine::Display::DefaultSize);
}

// Two screens whose bands hold one shot overlap for a moment as one gives way to the other: whichever goes last, the
// shot comes back to its own band.
TEST_F(BattleCameraTest, OverlappingBandsGiveTheShotBackItsOwn) {
    Show(BattleCameraTypes::Blend);
    const auto framing = brain.ActiveVirtualCamera()->GetComponent<engine::GroupFramingTransposer>();
    const std::tuple own(framing->m_ScreenY, framing->m_GroupFramingSize.y, framing->m_MaximumDistance);
    for (const bool firstGoesFirst : {true, false}) {
        const auto first = arena.game.Spawn("FramingBand: {m_shots: [Shots/BattleBlend], m_top: 0.3, m_bottom: 0.6}");
        arena.game.Step();
        const auto second = arena.game.Spawn("FramingBand: {m_shots: [Shots/BattleBlend], m_top: 0.2, m_bottom: 0.5}");
        arena.game.Step();
        EXPECT_NE(framing->m_ScreenY, std::get<0>(own));
        (firstGoesFirst ? first : second)->SetActive(false);
        arena.game.Step();
        (firstGoesFirst ? second : first)->SetActive(false);
        arena.game.Step();
        EXPECT_EQ(std::tuple(framing->m_ScreenY, framing->m_GroupFramingSize.y, framing->m_MaximumDistance), own);
    }
}

// A shot's damping lags behind a hero that moves fast, as in a leap or a knock-back towards the camera: the shot
// slides, and backs off where the group has grown taller than its frame, so that no hero leaves the frame on the way,
// and it stands no further back than it may. Within the band of a screen too.
TEST_F(BattleCameraTest, AShotThatLagsBehindAFastHeroStillHoldsItInItsFrame) {
    const std::vector<ClientHeroPtr> heroes = AddTwoAgainstTwo();
    Show(BattleCameraTypes::Blend);
    const auto framing = brain.ActiveVirtualCamera()->GetComponent<engine::GroupFramingTransposer>();
    const auto seen = [&](const Ref<engine::Transform>& point) {
        return 1 - cameras.GetViewportPositionFromWorldPosition(point->Position()).y;
    };
    // Towards the camera along the ground, which is down the picture.
    const auto towardsCamera = [&] {
        const Vector3 ahead = framing->GetTransform().Rotation() * Vector3(0, 0, 1);
        return -glm::normalize(Vector3(ahead.x, 0, ahead.z));
    };
    const struct {
        const char* band;
        std::vector<size_t> movers;
        float by;
    } cases[] = {{"", {0, 1, 2, 3}, 2.5f},
                 {"", {0}, 4},
                 {"FramingBand: {m_shots: [Shots/BattleBlend], m_top: 0.3, m_bottom: 0.6}", {0}, 3}};
    for (const auto& [band, movers, by] : cases) {
        if (*band) arena.game.Spawn(band);
        arena.game.Run(8);
        const float top = framing->m_ScreenY - framing->m_GroupFramingSize.y / 2;
        const float bottom = framing->m_ScreenY + framing->m_GroupFramingSize.y / 2;
        for (const size_t mover : movers) {
            const Ref<engine::Transform> feet = heroes[mover]->GetHeroTransform();
            feet->SetPosition(feet->Position() + towardsCamera() * by);
        }
        for (int frame = 0; frame < 6; ++frame) {
            arena.game.Step();
            for (const ClientHeroPtr& hero : heroes) {
                EXPECT_GE(seen(hero->GetHeroLifeBarAnchor()), top - 0.01f)
                    << movers.size() << " moved, frame " << frame;
                EXPECT_LE(seen(hero->GetHeroTransform()), bottom + 0.01f) << movers.size() << " moved, frame " << frame;
            }
        }
        EXPECT_LE(glm::distance(framing->GetTransform().Position(), heroes.front()->GetHeroTransform()->Position()),
                  framing->m_MaximumDistance + 1);
    }
}

TEST_F(BattleCameraTest, KillCamerasCloseInInRealTimeAndResetAfterwards) {
    const Ref<engine::Transform> victim = arena.AddEnemy("hero_scrapper")->GetHeroTransform();
    for (const bool isHeavy : {true, false}) {
        EXPECT_EQ(Show(BattleCameraTypes::Kill, victim, isHeavy), isHeavy ? "KillHeavyHero" : "KillLightHero");
        const auto framing = brain.ActiveVirtualCamera()->GetComponent<engine::FramingTransposer>();
        const float start = framing->m_CameraDistance;
        Time::SetTimeScale(0.1f);
        arena.game.Run(1.4);
        EXPECT_EQ(framing->m_CameraDistance == start, isHeavy);
        arena.game.Run(2.2);
        EXPECT_LT(framing->m_CameraDistance, start - 1);
        // The victim faces away from the way that the camera looks, so it is filmed from the front.
        EXPECT_NEAR(framing->GetTransform().EulerAngles().y, 90, 1);

        Time::SetTimeScale(1);
        Show(BattleCameraTypes::Regroup);
        arena.game.Run(3);
        EXPECT_EQ(framing->m_CameraDistance, start);
    }
}

TEST_F(BattleCameraTest, AForcedBlendHoldsForOneChange) {
    arena.game.Step();
    CameraBlendManager::SetNextBlend({.style = engine::CameraBlend::Style::Cut});
    Show(BattleCameraTypes::Blend);
    EXPECT_FALSE(brain.IsBlending());
    Show(BattleCameraTypes::Regroup);
    EXPECT_TRUE(brain.IsBlending());
}

TEST_F(BattleCameraTest, ARectangleCameraStandsOffTheNearerShortSide) {
    const auto rig = arena.game.Spawn(R"(
position: [90, 5, 0]
VirtualCamera: {priority: -1}
TargetGroup: {}
RectanglePositioning: {m_targetGroup: ., m_virtualCamera: ., m_camMoveSpeed: 0.1}
)");
    const ClientHeroPtr right = arena.AddEnemy("hero_scrapper", battle::CubeIndex(3, 0, -3));
    const ClientHeroPtr left = arena.AddAlly("hero_volt", battle::CubeIndex(-3, 0, 3));
    rig->GetComponent<engine::TargetGroup>()->members = {{right->GetHeroTransform()}, {left->GetHeroTransform()}};
    arena.game.Step();
    const float side = right->heroView->heroRenderer->WorldBounds().max.x + 10;
    EXPECT_NEAR(rig->GetTransform().Position().x, side, 0.01);
    EXPECT_EQ(rig->GetTransform().Position().y, 5);
}

TEST_F(BattleCameraTest, ACrowdOrFliersAmongWalkersLetTheCameraCloser) {
    const auto rig = arena.game.Spawn(R"(
VirtualCamera: {priority: -1}
GroupFramingComposer: {}
DynamicCameraDistance: {m_cameraVirtual: ., m_dynamicTargetGroup: Heroes}
children:
  Heroes:
    TargetGroup: {members: [{target: Bottom}, {target: Top}, {target: Left}, {target: Right}]}
    DynamicCameraTargetGroup: {m_targetGroup: ., m_bottomTarget: Bottom, m_topTarget: Top, m_leftTarget: Left,
                               m_rightTarget: Right}
    children: {Bottom: {}, Top: {}, Left: {}, Right: {}}
)");
    auto& targets = rig->GetComponentInChildren<DynamicCameraTargetGroup>()->targetsTransforms;
    const auto heroAt = [&](float height) {
        return &arena.game.Spawn(Format("position: [0, {0}, 0]", height))->GetTransform();
    };
    // Walkers and fliers, by the heights at which they are framed; the crowd limit is 5 and fliers are above 4.
    const std::pair<std::vector<float>, float> cases[] = {
        {{0, 0, 0}, 8}, {{0, 0, 0, 0, 0}, 8}, {{0, 0, 0, 0, 0, 0}, 6}, {{0, 0, 0, 4.5f}, 6}, {{4.5f, 5}, 8},
    };
    for (const auto& [heights, distance] : cases) {
        targets = {nullptr};
        for (const float height : heights) {
            targets.push_back(heroAt(height));
        }
        rig->GetComponent<DynamicCameraDistance>()->DoUpdate();
        EXPECT_EQ(rig->GetComponent<engine::GroupFramingComposer>()->m_MinimumDistance, distance) << heights.size();
    }
}

TEST(LockCameraExtensionTest, KeepsTheYawInOneHalfCircle) {
    EXPECT_EQ(LockCameraExtension::ModularClamp(90, -180, 180, -360, 360), -180);
    EXPECT_EQ(LockCameraExtension::ModularClamp(270, -180, 180, -360, 360), -90);
}

}  // namespace
}  // namespace kinfolds::presentation
