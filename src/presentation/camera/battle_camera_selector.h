#pragma once

#include "engine/scene/component.h"
#include "loops/fwd.h"

namespace kinfolds::engine {
class Animator;
class ImpulseSource;
class VirtualCamera;
}  // namespace kinfolds::engine

namespace kinfolds::presentation {

class DynamicCameraTargetGroup;
class FrameDampingHandler;

enum class BattleCameraTypes { Regroup = 0, Blend = 1, Prebattle = 2, Kill = 3, None = 4, Afk = 5 };

// Chooses the shot of the camera rig from what is asked for and the kind of loop that asks. Idle battles take three
// shots in turn.
class BattleCameraSelector : public engine::Component {
public:
    using ImpulseType = presentation::ImpulseType;

    static void Describe(engine::Fields<BattleCameraSelector>& fields);

    // The controller may be null. The targets and `isHeavy` are for Kill.
    void ChangeCameraTo(BattleCameraTypes newCameraType, const LoopClientControllerBase* loopController,
                        engine::Ref<engine::Transform> followTarget = nullptr,
                        engine::Ref<engine::Transform> lookAtTarget = nullptr, bool isHeavy = false);
    void GenerateImpulse(engine::Vector3 position, engine::Vector3 impactVelocity, ImpulseType impulseType) const;
    void SetNewTargets(std::vector<engine::Ref<engine::Transform>> targets);
    void SetHeroesTransform(const std::vector<ClientHeroPtr>& heroes) { m_heroes.assign(heroes.begin(), heroes.end()); }
    // For a moment, of the regular loops' battle camera.
    void DisableFrameDamping();

    // From 1 to 3.
    // Whether the shot in use is one of the idle shots.
    bool isAfkCamera() const { return m_isAfkCamera; }
    int GetAfkCameraIndex() const;
    void DecreaseCameraIndex();
    // One of the framed heroes, and another than the last if there is one; null without any.
    ClientHeroPtr GetRandomHeroPosition();

private:
    int NextAfkCamera(bool withoutDamping);

    engine::Ref<DynamicCameraTargetGroup> m_dynamicTargetGroup;
    engine::Ref<engine::Animator> m_cameraStateController;
    engine::Ref<engine::ImpulseSource> m_genericImpulseSource;
    engine::Ref<engine::ImpulseSource> m_recoilImpulseSource;
    engine::Ref<engine::ImpulseSource> m_killcamImpulseSource;
    engine::Ref<engine::ImpulseSource> m_landingImpulseSource;
    engine::Ref<engine::VirtualCamera> m_virtualCameraKillCam;
    engine::Ref<engine::VirtualCamera> m_virtualCameraKillCamFast;
    engine::Ref<FrameDampingHandler> m_frameDampingHandlerAfk1;
    engine::Ref<FrameDampingHandler> m_frameDampingHandlerAfk2;
    engine::Ref<FrameDampingHandler> m_frameDampingHandlerAfk3;
    engine::Ref<FrameDampingHandler> m_frameDampingHandlerRegular;
    int m_afkCamerasIndex = -1;
    std::vector<std::weak_ptr<HeroBattleInstanceClient>> m_heroes;
    int m_prevAfkTargetId = -1;
    bool m_isAfkCamera = false;
};

}  // namespace kinfolds::presentation
