#pragma once

#include "engine/render/rig/camera_brain.h"
#include "foundation/cameras/camera_service.h"
#include "presentation/camera/battle_camera_selector.h"

namespace kinfolds::presentation {

// The game's cameras, with what battles ask of them. A loop view in the background is not listened to.
class ICameraKinfoldsService : public virtual foundation::ICameraService {
public:
    virtual engine::Ref<BattleCameraSelector> cameraSelector() const = 0;
    virtual void ChangeCameraTo(const LoopView& loopView, BattleCameraTypes type,
                                engine::Ref<engine::Transform> followTarget = nullptr,
                                engine::Ref<engine::Transform> lookAtTarget = nullptr, bool isHeavy = false) = 0;
    // Idle battles never shake it.
    virtual void ShakeCamera(const LoopView& loopView, engine::Vector3 position, engine::Vector3 impactVelocity,
                             ImpulseType impulseType) = 0;
    // Frames the living heroes that can be seen.
    virtual void UpdateAllHeroesTargetGroup(const battle::HeroList& heroes) = 0;
    virtual int GetAfkCameraIndex() const = 0;
    // Only a hint; the rig's own blends decide.
    virtual void SetNextCameraChangeAsCut() = 0;
    // Both are (0, 0) after Dispose.
    virtual engine::Vector2 GetViewportPositionFromWorldPosition(engine::Vector3 worldPosition) const = 0;
    virtual engine::Vector2 GetScreenPointFromWorldPosition(engine::Vector3 worldPosition) const = 0;
    // The same in the view of the shot that the rig is on, or is blending to: the view in which that shot frames its
    // heroes. Mid-blend the picture lies between two shots, and the hero lowest in it need not be the lowest in the
    // shot that takes over. Without a shot, as the scene camera sees it.
    virtual engine::Vector2 GetViewportPositionInShot(engine::Vector3 worldPosition) const = 0;
};

class CameraKinfoldsService : public foundation::CameraService, public ICameraKinfoldsService {
public:
    // The template of the cameras and their rig.
    static constexpr const char* kCamerasAddress = "Assets/Moulds/Gameplay/Cameras/PF_Cameras.mould";

    CameraKinfoldsService(engine::Ref<foundation::CameraReferences> cameraReferences,
                          std::shared_ptr<foundation::IEngineEventsService> engineEventsService);

    engine::Ref<BattleCameraSelector> cameraSelector() const override { return m_cameraSelector; }
    void ChangeCameraTo(const LoopView& loopView, BattleCameraTypes type,
                        engine::Ref<engine::Transform> followTarget = nullptr,
                        engine::Ref<engine::Transform> lookAtTarget = nullptr, bool isHeavy = false) override;
    void ShakeCamera(const LoopView& loopView, engine::Vector3 position, engine::Vector3 impactVelocity,
                     ImpulseType impulseType) override;
    void UpdateAllHeroesTargetGroup(const battle::HeroList& heroes) override;
    int GetAfkCameraIndex() const override { return m_cameraSelector->GetAfkCameraIndex(); }
    void SetNextCameraChangeAsCut() override {}
    engine::Vector2 GetViewportPositionFromWorldPosition(engine::Vector3 worldPosition) const override;
    engine::Vector2 GetScreenPointFromWorldPosition(engine::Vector3 worldPosition) const override;
    engine::Vector2 GetViewportPositionInShot(engine::Vector3 worldPosition) const override;

private:
    const HeroBattleInstanceClient* LowestOnScreen(const std::vector<ClientHeroPtr>& heroes) const;

    engine::Ref<BattleCameraSelector> m_cameraSelector;
};

// Forces the blend of the next change of camera, once.
class CameraBlendManager {
public:
    static void SetNextBlend(engine::CameraBlend blend);
    static void ClearNextBlend();
    // True while any forced blend is pending.
    static bool IsNextBlendCut();
    static engine::CameraBlend GetBlendOverrideDelegate(const engine::VirtualCamera& from,
                                                        const engine::VirtualCamera& to,
                                                        const engine::CameraBlend& defaultBlend,
                                                        const engine::CameraBrain& owner);
};

}  // namespace kinfolds::presentation
