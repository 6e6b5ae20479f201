#pragma once

#include "presentation/effects/vfx_view.h"

namespace kinfolds::engine {
class LineRenderer;
}

namespace kinfolds::presentation {

// The effects of one kind of laser. Any may be left out.
class LaserData : public engine::Asset {
public:
    static void Describe(engine::Fields<LaserData>& fields);

    std::vector<engine::AssetReference> GetAssetRefsList() const;

    // It carries a LineRenderer.
    engine::AssetReference laserAddressable;
    engine::AssetReference impactAddressable;
    engine::AssetReference laserHeadAddressable;
};

// A beam from one hero to another, on the pooled object of GetLaserBehaviour. Its front travels to the target and then
// damages it at intervals; once firing stops its tail follows. It returns its effects and its own object when it ends,
// so keep the object's VFXHandle, not the laser.
//
// Call Setup, SetOwner, SetOrigin and SetDestination in that order, then the other setters, then Shoot.
class HeroLaser : public engine::Component {
public:
    enum class DamageMode { None = 0, BasicAttack = 1, DoT = 2 };
    using Callback = std::function<void(HeroLaser&)>;

    static constexpr float SQUARED_DISTANCE_TO_REACH_TARGET = 1e-10f;

    HeroLaser& Setup(VFXView& laserObject, std::shared_ptr<IPoolService> poolService,
                     std::shared_ptr<LaserData> laserData);
    HeroLaser& UpdateHeroRotationHorizontal(bool turn) { return Set(m_updateHeroRotationHorizontal, turn); }
    HeroLaser& SetOwner(ClientHeroPtr shooter) { return Set(m_heroLaserOwner, std::move(shooter)); }
    HeroLaser& SetOrigin(engine::Transform& pivot);
    HeroLaser& SetDestination(ClientHeroPtr target);
    // How far past the target it aims, as a share of the distance.
    HeroLaser& SetDistanceToTargetOffset(float fraction);
    HeroLaser& SetSpeed(float speed) { return Set(m_laserSpeed, speed); }
    // 0 or less is no limit.
    HeroLaser& SetDuration(float seconds) { return Set(m_laserDuration, seconds); }
    HeroLaser& SetContinousPivotPositionUpdate(bool follow) { return Set(m_continuousPivotPositionUpdate, follow); }
    HeroLaser& SetDespawnWhenNotAttacking(bool despawn) { return Set(m_despawnWhenNotAttacking, despawn); }
    HeroLaser& SetUseTargetHeroStatusEffectVfxScale(bool use) { return Set(m_useTargetHeroStatusEffectVfxScale, use); }
    HeroLaser& SetOnReachedTargetFirstTimeCallback(Callback callback) {
        return Set(m_reachedTargetFirstTimeCallback, std::move(callback));
    }
    HeroLaser& SetOnLaserVanishedAfterStoppedFiringCallback(Callback callback) {
        return Set(m_laserVanishedAfterStoppedFiringCallback, std::move(callback));
    }
    HeroLaser& SetDamageFromBasicAttack(float amount, float interval, float laserDuration, float animationDuration,
                                        int eventCount);
    HeroLaser& SetDamageFromDoT(float amount, float interval, float duration);
    HeroLaser& Shoot();

    void StopFiringLaser() { m_isFiringLaser = false; }
    // Does nothing to a laser that is not set up.
    void ForceDestroy() { DoDestroy(); }
    void ResetLaserConfiguration();

    const ClientHeroPtr& TargetHero() const { return m_targetHero; }
    const VFXHandle& ImpactVFX() const { return m_impactVFX; }

private:
    void Update() override;

    template <class T>
    HeroLaser& Set(T& field, T value) {
        field = std::move(value);
        return *this;
    }

    void Init();
    void UpdateHeroOffset();
    void UpdateLastTargetPosition();
    void UpdateTargetPosition();
    void Move(float deltaTime);
    void MoveEnds(engine::Vector3 goal, float deltaTime);
    bool ShouldDespawn(float deltaTime);
    void LaserReachedTarget();
    void LaserIsReachingTarget(float deltaTime);
    void LaserOriginReachedTarget();
    void DealDamage();
    VFXHandle Spawn(const engine::AssetReference& address, engine::Transform* parent);
    void SpawnLaserHead();
    void SpawnLaser();
    void SpawnImpactVFX();
    void DoDestroy();

    std::shared_ptr<IPoolService> m_poolService;
    std::shared_ptr<LaserData> m_laserData;
    ClientHeroPtr m_targetHero;
    ClientHeroPtr m_heroLaserOwner;
    bool m_useTargetHeroStatusEffectVfxScale = false;
    bool m_isMoving = false;
    bool m_updateHeroRotationHorizontal = false;
    bool m_despawnWhenNotAttacking = false;
    engine::Vector3 m_lastTargetPosition{0};
    engine::Vector3 m_currentLaserOrigin{0};
    engine::Vector3 m_targetOffset{0};
    engine::Vector3 m_currentLaserEndPosition{0};
    float m_laserSpeed = 40;
    float m_damageAmount = 0;
    float m_damageDuration = 1;
    float m_damageInterval = 1;
    float m_damageAnimationDuration = 1;
    int m_damageEventCount = 1;
    DamageMode m_damageMode = DamageMode::None;
    bool m_continuousPivotPositionUpdate = false;
    VFXHandle m_laser;
    VFXHandle m_laserVFX;
    VFXHandle m_laserHeadVFX;
    VFXHandle m_impactVFX;
    engine::Ref<engine::LineRenderer> m_lineRenderer;
    float m_laserDuration = 0;
    float m_elapsedTime = 0;
    float m_damageElapsedTime = 0;
    float m_distanceToTargetOffset = 0;
    engine::Ref<engine::Transform> m_laserPivot;
    Callback m_reachedTargetFirstTimeCallback;
    Callback m_laserVanishedAfterStoppedFiringCallback;
    bool m_isFiringLaser = true;
    bool m_reachedTarget = false;
    bool m_laserOriginReachedTarget = false;
};

}  // namespace kinfolds::presentation
