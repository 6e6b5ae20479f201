/*
 * Flies a pooled object after its target and bends the path it shows. SetUp has to come before
 * LaunchProjectile, which reads the shooter, the data and the pool that it stores. From then on
 * Update moves an unseen reference point straight towards the target, and the trajectory curves
 * turn that point into the place that is shown. Only the reference point decides the arrival, so
 * curves never change when a shot hits. The hit swaps the flying effect for the impact, and the
 * end of the impact sends the object back to the pool.
 */
#include "presentation/effects/hero_projectile.h"

#include "engine/assets/fields.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "presentation/effects/pool_service.h"
#include "presentation/effects/shots.h"
#include "presentation/hero/hero_battle_instance_view.h"

namespace kinfolds::presentation {

using engine::Vector3;

namespace {

// Measured from the reference point, not from the place shown. At this distance or less the next
// Update hits instead of moving.
constexpr float kArrivalDistance = 0.2f;

}  // namespace

void ProjectileData::Describe(engine::Fields<ProjectileData>& fields) {
    fields.Optional("projectileAddressable", &ProjectileData::projectileAddressable);
    fields.Optional("impactAddressable", &ProjectileData::impactAddressable);
    fields.Optional("dealsAutoAttackDamage", &ProjectileData::dealsAutoAttackDamage);
}

std::vector<engine::AssetReference> ProjectileData::GetAssetRefsList() const {
    return ValidReferences({projectileAddressable, impactAddressable});
}

void ProjectileTrajectoryCurveData::Describe(engine::Fields<ProjectileTrajectoryCurveData>& fields) {
    fields.Optional("curve", &ProjectileTrajectoryCurveData::curve);
    fields.Optional("scaleByDistanceMultiplier", &ProjectileTrajectoryCurveData::scaleByDistanceMultiplier);
    fields.Optional("scaleByDistanceCap", &ProjectileTrajectoryCurveData::scaleByDistanceCap);
}

// The scale is 1 at a distance of 1 and changes by the multiplier for each unit beyond it. With a
// multiplier of 0.1, a distance of 6 gives 5 * 0.1 + 1 = 1.5 times the curve; a cap of 4 holds
// that at 1.3.
float ProjectileTrajectoryCurveData::ScaledValue(float progress, float distance) const {
    const float capped = scaleByDistanceCap != 0 ? std::min(distance, scaleByDistanceCap) : distance;
    return curve.Evaluate(progress) * ((capped - 1) * scaleByDistanceMultiplier + 1);
}

void ProjectileTrajectoryData::Describe(engine::Fields<ProjectileTrajectoryData>& fields) {
    fields.Optional("horizontal", &ProjectileTrajectoryData::horizontal);
    fields.Optional("vertical", &ProjectileTrajectoryData::vertical);
    fields.Optional("distance", &ProjectileTrajectoryData::distance);
}

Vector3 ProjectileTrajectoryData::CalculateTrajectoryPosition(Vector3 start, Vector3 target, Vector3 reference) const {
    const Vector3 way = target - start;
    // Without a way there is no length to divide by and no direction to normalize below.
    if (way == Vector3(0)) return reference;
    // Progress comes from the distance that is left: 4 of 10 left gives 0.6. The reference may lie
    // off the line from start to target once the target has moved.
    const float progress = 1 - glm::distance(reference, target) / glm::length(way);
    // A distance curve replaces the reference with a point on the line from start to target, and
    // the clamp keeps that point between the two.
    Vector3 position =
        distance.hasCurve() ? start + engine::Clamp01(distance.curve.Evaluate(progress)) * way : reference;

    // Height is left out, so a target straight above does not make the curves grow.
    const float groundDistance = glm::length(engine::Vector2(way.x, way.z));
    position.y += vertical.ScaledValue(progress, groundDistance);
    // The cross product is level and at right angles to the way. It is not normalized, so the
    // sideways shift halves at a climb of 60 degrees and vanishes in a vertical flight.
    return position +
           glm::cross(engine::Normalized(way), engine::kUp) * horizontal.ScaledValue(progress, groundDistance);
}

void ProjectileTrajectoryDataAsset::Describe(engine::Fields<ProjectileTrajectoryDataAsset>& fields) {
    fields.Optional("trajectoryData", &ProjectileTrajectoryDataAsset::trajectoryData);
}

// Only forgets the effects. Whoever calls it during a flight must keep the handles to return them.
void HeroProjectile::Init() {
    m_isMoving = false;
    m_projectileVFX = m_impactVFX = nullptr;
}

void HeroProjectile::SetUp(VFXView& projectileObject, std::shared_ptr<IPoolService> poolService, ClientHeroPtr shooter,
                           ClientHeroPtr target, std::shared_ptr<ProjectileData> projectileData, float damage,
                           float animDuration, int projectileEventCount, float speed,
                           ProjectileTrajectoryData trajectory) {
    Init();
    m_projectile = projectileObject;
    m_poolService = std::move(poolService);
    m_heroProjectileOwner = NotNull(std::move(shooter), "shooter");
    m_targetHero = std::move(target);
    m_projectileData = NotNull(std::move(projectileData), "projectileData");
    m_projectileDamage = damage;
    m_animDuration = animDuration;
    m_projectileEventCount = projectileEventCount;
    m_projectileSpeed = speed;
    projectileTrajectory = std::move(trajectory);
    projectileObject.despawnedByOwner = false;

    // The aim for a shot without a target view, which RefreshAim then leaves alone.
    m_lastTargetPosition = GetTransform().Position();
    if (m_targetHero && m_targetHero->heroView) {
        const HeroBattleInstanceView& view = *m_targetHero->heroView;
        // Only the height of the chest is kept, in the target's own space, so turning the target
        // does not shift the aim. It is measured once and does not follow later animation.
        m_targetOffset = {
            0, view.GetTransform().InverseTransformPoint(view.GetPivot(PivotPosition::Chest).Position()).y, 0};
    }
    // Raised last, so that listeners receive a filled projectile that has not been launched yet.
    m_heroProjectileOwner->onHeroProjectileGenerated.Invoke(*this);
}

HeroProjectile& HeroProjectile::SetOnReachedTargetCallback(Callback callback) {
    m_reachedTargetCallback = std::move(callback);
    return *this;
}

// Needs the shooter's view, which lists the projectile until DespawnProjectile takes it out.
void HeroProjectile::LaunchProjectile() {
    m_heroProjectileOwner->heroView->ownedProjectiles.emplace_back(this);
    m_spawnPosition = m_currentReferencePosition = GetTransform().Position();
    if (const auto& address = m_projectileData->projectileAddressable; address.RuntimeKeyIsValid()) {
        m_projectileVFX = m_poolService->SpawnVFX(address, &GetTransform(), Vector3(0), m_heroProjectileOwner.get());
        if (m_projectileVFX) {
            m_projectileVFX->despawnedByOwner = false;
            m_projectileVFX->OnSpawned();
        }
        // Set even if the pool returned no effect, so that the shot still arrives and deals its
        // damage unseen.
        m_isMoving = true;
    }
    RefreshAim();
    GetTransform().SetRotation(engine::LookRotation(m_lastTargetPosition - m_spawnPosition));
}

// When the target loses its view the last aim stays, and the shot flies on to where the target
// was.
void HeroProjectile::RefreshAim() {
    if (m_targetHero && m_targetHero->heroView)
        m_lastTargetPosition = m_targetHero->GetHeroTransform()->Position() + m_targetOffset;
}

void HeroProjectile::Update() {
    if (!m_isMoving || !m_projectile) return;
    RefreshAim();
    const float deltaTime = m_heroProjectileOwner->GetScaledDeltaTime();
    // While the shooter's time stands still, a projectile that is already close enough must not
    // hit either.
    if (deltaTime == 0) return;
    if (glm::distance(m_currentReferencePosition, m_lastTargetPosition) > kArrivalDistance) {
        Fly(deltaTime * m_projectileSpeed);
    } else {
        ProjectileReachTarget();
    }
}

void HeroProjectile::Fly(float step) {
    const auto shownAt = [this](Vector3 reference) {
        return projectileTrajectory.CalculateTrajectoryPosition(m_spawnPosition, m_lastTargetPosition, reference);
    };
    m_currentReferencePosition = engine::MoveTowards(m_currentReferencePosition, m_lastTargetPosition, step);
    const Vector3 position = shownAt(m_currentReferencePosition);
    GetTransform().SetPosition(position);
    // Looks one equal step further along the bent path to find the direction of flight. At the end
    // both points coincide, and the last rotation is kept because there is no direction to look
    // in.
    const Vector3 ahead = shownAt(engine::MoveTowards(m_currentReferencePosition, m_lastTargetPosition, step));
    if (!engine::Approximately(ahead, position)) GetTransform().SetRotation(engine::LookRotation(ahead - position));
}

void HeroProjectile::ProjectileReachTarget() {
    m_isMoving = false;
    m_poolService->DespawnVFX(std::exchange(m_projectileVFX, nullptr));
    SpawnImpact();

    // The hit can take the shooter out of the battle, and this projectile with it.
    const VFXHandle flight = m_projectile;
    // Taken out of the member because the callback may end this projectile, which clears the
    // member. It also cannot run for a second hit.
    const Callback callback = std::exchange(m_reachedTargetCallback, nullptr);
    if (m_targetHero && m_projectileData->dealsAutoAttackDamage) DealDamage();
    if (flight) InvokeIfSet(callback, *this);
    // With an impact, OnVfxImpactDespawned ends the projectile later. Without one nothing else
    // would.
    if (flight && !m_impactVFX) DespawnProjectile();
}

void HeroProjectile::SpawnImpact() {
    if (!m_projectileData->impactAddressable.RuntimeKeyIsValid()) return;
    m_impactVFX = m_poolService->SpawnVFX(m_projectileData->impactAddressable, GetTransform().Parent(), Vector3(0),
                                          m_heroProjectileOwner.get());
    if (!m_impactVFX) return;
    m_impactVFX->despawnedByOwner = false;
    m_impactVFX->onVfxDespawned.Add(this, &HeroProjectile::OnVfxImpactDespawned);
    // The spawn placed it relative to the parent, so the world position and an upright rotation
    // are set afterwards.
    m_impactVFX->GetTransform().SetPosition(m_currentReferencePosition);
    m_impactVFX->GetTransform().SetRotation(engine::Euler(0, 0, 0));
}

void HeroProjectile::DealDamage() {
    HitWithShot(m_heroProjectileOwner, m_targetHero,
                ShotDamage(*m_heroProjectileOwner, m_projectileDamage, battle::DamageSource::Projectile)
                    .SetAttackAnimationDamage(m_projectileDamage, m_animDuration, m_projectileEventCount));
}

void HeroProjectile::DespawnProjectile() {
    if (!m_projectile) return;
    if (const auto& view = m_heroProjectileOwner->heroView) std::erase(view->ownedProjectiles, this);
    // Copied before Init forgets them. Emptying m_projectile first also stops the call that comes
    // back through OnVfxImpactDespawned when the impact is returned here.
    const VFXHandle effects[] = {m_projectileVFX, m_impactVFX, std::exchange(m_projectile, nullptr)};
    Init();
    m_reachedTargetCallback = nullptr;
    for (const VFXHandle& effect : effects) {
        m_poolService->DespawnVFX(effect);
    }
    m_heroProjectileOwner = m_targetHero = nullptr;
}

}  // namespace kinfolds::presentation
