#pragma once

#include "engine/scene/animation_curve.h"
#include "presentation/effects/vfx_view.h"

namespace kinfolds::presentation {

// The effects of one kind of projectile. Without a flying effect it never moves.
class ProjectileData : public engine::Asset {
public:
    static void Describe(engine::Fields<ProjectileData>& fields);

    std::vector<engine::AssetReference> GetAssetRefsList() const;

    engine::AssetReference projectileAddressable;
    engine::AssetReference impactAddressable;
    bool dealsAutoAttackDamage = true;
};

// One curve over the progress of a flight, and how it grows with the length of the flight.
struct ProjectileTrajectoryCurveData {
    static void Describe(engine::Fields<ProjectileTrajectoryCurveData>& fields);

    bool hasCurve() const { return !curve.IsEmpty(); }
    float ScaledValue(float progress, float distance) const;

    engine::AnimationCurve curve;
    float scaleByDistanceMultiplier = 0;
    // 0 is no cap.
    float scaleByDistanceCap = 0;
};

// The shape of a flight: sideways, upwards and along the way. The default is a straight line.
struct ProjectileTrajectoryData {
    static void Describe(engine::Fields<ProjectileTrajectoryData>& fields);

    void Copy(const ProjectileTrajectoryData& other) { *this = other; }
    // Where a projectile shows when a straight flight would have brought it to `reference`.
    engine::Vector3 CalculateTrajectoryPosition(engine::Vector3 start, engine::Vector3 target,
                                                engine::Vector3 reference) const;

    ProjectileTrajectoryCurveData horizontal{{{{0, 0}, {1, 0}}}};
    ProjectileTrajectoryCurveData vertical{{{{0, 0}, {1, 0}}}, 8};
    ProjectileTrajectoryCurveData distance{{{{0, 0, -1, 1}, {1, 1, 1, 1}}}};
};

class ProjectileTrajectoryDataAsset : public engine::Asset {
public:
    static void Describe(engine::Fields<ProjectileTrajectoryDataAsset>& fields);

    ProjectileTrajectoryData trajectoryData;
};

// A homing shot from one hero to the chest of another, on the pooled object of GetProjectileBehaviour. It returns its
// effects and its own object when its impact is over.
class HeroProjectile : public engine::Component {
public:
    using Callback = std::function<void(HeroProjectile&)>;

    // Raises the shooter's onHeroProjectileGenerated.
    void SetUp(VFXView& projectileObject, std::shared_ptr<IPoolService> poolService, ClientHeroPtr shooter,
               ClientHeroPtr target, std::shared_ptr<ProjectileData> projectileData, float damage, float animDuration,
               int projectileEventCount, float speed, ProjectileTrajectoryData trajectory);
    // For this flight only. Bind it to its owner.
    HeroProjectile& SetOnReachedTargetCallback(Callback callback);
    void LaunchProjectile();
    // Ends it without damage or callback.
    void ForceDestroy() { DespawnProjectile(); }

    // Null once it has been returned.
    const ClientHeroPtr& TargetHero() const { return m_targetHero; }

private:
    void Update() override;

    void Init();
    void RefreshAim();
    void Fly(float step);
    void ProjectileReachTarget();
    void SpawnImpact();
    void DealDamage();
    void OnVfxImpactDespawned(VFXView&) { DespawnProjectile(); }
    void DespawnProjectile();

    std::shared_ptr<ProjectileData> m_projectileData;
    ClientHeroPtr m_targetHero;
    ClientHeroPtr m_heroProjectileOwner;
    bool m_isMoving = false;
    float m_projectileSpeed = 25;
    ProjectileTrajectoryData projectileTrajectory;
    engine::Vector3 m_lastTargetPosition{0};
    engine::Vector3 m_targetOffset{0};
    float m_projectileDamage = 0;
    float m_animDuration = 0;
    int m_projectileEventCount = 1;
    std::shared_ptr<IPoolService> m_poolService;
    VFXHandle m_projectileVFX;
    VFXHandle m_impactVFX;
    VFXHandle m_projectile;
    engine::Vector3 m_spawnPosition{0};
    engine::Vector3 m_currentReferencePosition{0};
    Callback m_reachedTargetCallback;
};

}  // namespace kinfolds::presentation
