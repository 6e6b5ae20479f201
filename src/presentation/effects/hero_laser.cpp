/*
 * Drives a pooled laser beam from a pivot on the shooter to a target hero. Setup resets the
 * object, the chained setters aim it and choose its damage, and Shoot spawns the head and the beam
 * and lets Update move them. The front end flies to the target first; then the impact effect
 * appears and damage is dealt at intervals. Once firing stops, the rear end follows until the two
 * meet and the beam vanishes. Every ending goes through DoDestroy, which returns all effects to
 * the pool and leaves the object idle.
 */
#include "presentation/effects/hero_laser.h"

#include "engine/assets/fields.h"
#include "engine/render/effects/lines.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "presentation/config/hero_visuals_config.h"
#include "presentation/effects/pool_service.h"
#include "presentation/effects/shots.h"
#include "presentation/hero/hero_battle_instance_view.h"

namespace kinfolds::presentation {

using engine::Vector3;

namespace {

// Shared by both ways of aiming, the stored height and the live pivot, so that they agree on the
// same part of the body.
constexpr PivotPosition TARGET_PIVOT = PivotPosition::Middle;

bool Meet(Vector3 a, Vector3 b) {
    // Compares squares, which saves a square root. The limit is therefore a squared distance as
    // well.
    return glm::dot(a - b, a - b) < HeroLaser::SQUARED_DISTANCE_TO_REACH_TARGET;
}

}  // namespace

void LaserData::Describe(engine::Fields<LaserData>& fields) {
    fields.Optional("laserAddressable", &LaserData::laserAddressable);
    fields.Optional("impactAddressable", &LaserData::impactAddressable);
    fields.Optional("laserHeadAddressable", &LaserData::laserHeadAddressable);
}

std::vector<engine::AssetReference> LaserData::GetAssetRefsList() const {
    // References that aren't set are left out, as each of the three is optional.
    return ValidReferences({laserAddressable, impactAddressable, laserHeadAddressable});
}

// Only forgets the handles and returns nothing to the pool, so DoDestroy has to copy them first. A
// null m_laser marks the object as idle.
void HeroLaser::Init() {
    m_isMoving = false;
    m_laser = m_laserVFX = m_laserHeadVFX = m_impactVFX = nullptr;
    m_lineRenderer = nullptr;
    m_elapsedTime = m_damageElapsedTime = 0;
}

// Has to come before the other setters, since it resets the damage and the offset that they store.
// Shoot relies on the pool and the data given here.
HeroLaser& HeroLaser::Setup(VFXView& laserObject, std::shared_ptr<IPoolService> poolService,
                            std::shared_ptr<LaserData> laserData) {
    Init();
    m_poolService = std::move(poolService);
    m_laserData = NotNull(std::move(laserData), "laserData");
    m_laser = laserObject;
    laserObject.despawnedByOwner = false;
    ResetLaserConfiguration();
    m_distanceToTargetOffset = m_damageAmount = 0;
    m_damageDuration = m_damageInterval = m_damageAnimationDuration = 1;
    m_damageEventCount = 1;
    m_damageMode = DamageMode::None;
    // Only some users set this, and the others share the pool with them.
    m_useTargetHeroStatusEffectVfxScale = false;
    return *this;
}

void HeroLaser::ResetLaserConfiguration() {
    // The object is reused, so flags and callbacks of the previous shot must not reach the next
    // one.
    m_laserOriginReachedTarget = m_continuousPivotPositionUpdate = m_reachedTarget = false;
    m_isFiringLaser = true;
    m_reachedTargetFirstTimeCallback = m_laserVanishedAfterStoppedFiringCallback = nullptr;
}

HeroLaser& HeroLaser::SetOrigin(engine::Transform& pivot) {
    m_laserPivot = pivot;
    // Both ends start at the pivot, so the beam has no length until it moves.
    m_currentLaserOrigin = m_currentLaserEndPosition = pivot.Position();
    return *this;
}

HeroLaser& HeroLaser::SetDestination(ClientHeroPtr target) {
    m_targetHero = std::move(target);
    UpdateHeroOffset();
    UpdateLastTargetPosition();
    return *this;
}

HeroLaser& HeroLaser::SetDistanceToTargetOffset(float fraction) {
    m_distanceToTargetOffset = fraction;
    // Aims again at the same target so that the stored position takes in the new fraction. Either
    // setter may therefore be called first.
    return SetDestination(m_targetHero);
}

HeroLaser& HeroLaser::SetDamageFromBasicAttack(float amount, float interval, float laserDuration,
                                               float animationDuration, int eventCount) {
    // Borrows the other setter for the shared values. That one also sets the mode to DoT, so the
    // mode must be set afterwards. The laserDuration given here becomes the damage duration and
    // doesn't limit how long the beam lives.
    SetDamageFromDoT(amount, interval, laserDuration);
    m_damageAnimationDuration = animationDuration;
    m_damageEventCount = eventCount;
    return Set(m_damageMode, DamageMode::BasicAttack);
}

HeroLaser& HeroLaser::SetDamageFromDoT(float amount, float interval, float duration) {
    m_damageAmount = amount;
    m_damageInterval = interval;
    m_damageDuration = duration;
    return Set(m_damageMode, DamageMode::DoT);
}

// The origin and the destination should be set by now, as the beam moves from the next update on.
HeroLaser& HeroLaser::Shoot() {
    SpawnLaserHead();
    SpawnLaser();
    return Set(m_isMoving, true);
}

VFXHandle HeroLaser::Spawn(const engine::AssetReference& address, engine::Transform* parent) {
    // An address that isn't set yields null, and the callers carry on without that effect.
    if (!address.RuntimeKeyIsValid()) return nullptr;
    const VFXHandle effect = m_poolService->SpawnVFX(address, parent, Vector3(0), m_heroLaserOwner.get());
    if (effect) effect->despawnedByOwner = false;
    return effect;
}

void HeroLaser::SpawnLaserHead() {
    m_laserHeadVFX = Spawn(m_laserData->laserHeadAddressable, &GetTransform());
    if (m_laserHeadVFX) m_laserHeadVFX->OnSpawned();
}

void HeroLaser::SpawnLaser() {
    m_laserVFX = Spawn(m_laserData->laserAddressable, &GetTransform());
    m_lineRenderer = m_laserVFX ? m_laserVFX->GetComponentInChildren<engine::LineRenderer>() : nullptr;
    // Folds the line into a point, so that a beam from the pool doesn't flash at its old length
    // before the first Move.
    if (m_lineRenderer) m_lineRenderer->SetPosition(1, m_lineRenderer->GetPosition(0));
}

void HeroLaser::SpawnImpactVFX() {
    // One impact effect serves the whole shot; LaserIsReachingTarget moves it along with the
    // target.
    if (m_impactVFX) return;
    m_impactVFX = Spawn(m_laserData->impactAddressable, nullptr);
    if (!m_impactVFX) return;
    // It would otherwise show at the world's origin for a frame.
    m_impactVFX->GetTransform().SetPosition(m_lastTargetPosition);
    if (m_useTargetHeroStatusEffectVfxScale && m_targetHero)
        m_impactVFX->GetTransform().SetLocalScale(Vector3(m_targetHero->heroConfig->statusEffectVfxScale.GetValue()));
}

void HeroLaser::UpdateHeroOffset() {
    if (!m_targetHero || !m_targetHero->heroView) return;
    const HeroBattleInstanceView& view = *m_targetHero->heroView;
    // Keeps only the pivot's height in the hero's own space. A pivot at (0.3, 1.2, 0.1) gives (0,
    // 1.2, 0), so a sway of the body at the moment of aiming doesn't shift the aim sideways.
    m_targetOffset = {0, view.GetTransform().InverseTransformPoint(view.GetPivot(TARGET_PIVOT).Position()).y, 0};
}

void HeroLaser::UpdateLastTargetPosition() {
    // A target without a view leaves the last position as it is, and the beam goes on to where the
    // hero was last seen.
    if (!m_targetHero || !m_targetHero->heroView) return;
    const Vector3 target = m_targetHero->GetHeroTransform()->Position();
    const auto shooter = m_heroLaserOwner ? m_heroLaserOwner->GetHeroTransform() : nullptr;
    const Vector3 way = shooter ? target - shooter->Position() : Vector3(0);
    // The fraction is measured along the way from shooter to target. With 0.1 and the target 10
    // units away the point lies 1 unit past it, and a negative fraction falls short. Without a
    // shooter the way is zero and the fraction adds nothing here.
    m_lastTargetPosition = target + m_targetOffset + m_distanceToTargetOffset * way;
}

void HeroLaser::UpdateTargetPosition() {
    // By default the height stored by SetDestination is used. In continuous mode the live pivot is
    // followed, along with every movement of the animation.
    if (!m_continuousPivotPositionUpdate) return UpdateLastTargetPosition();
    if (m_targetHero && m_targetHero->heroView)
        m_lastTargetPosition = m_targetHero->heroView->GetPivot(TARGET_PIVOT).Position();
}

void HeroLaser::Update() {
    if (!m_laser) return;
    // The pivot that it starts from may by now be another hero's.
    if (m_heroLaserOwner && !m_heroLaserOwner->heroView) return DoDestroy();
    // A moving beam runs on its shooter's time: at a time scale of 0.5, a frame of 0.02 seconds
    // counts as 0.01. Without a shooter, or before Shoot, it runs on plain time.
    const float deltaTime = Time::DeltaTime() * (m_isMoving && m_heroLaserOwner ? m_heroLaserOwner->timeScale() : 1);
    if (m_isMoving) Move(deltaTime);
    // Asked again, because Move may already have destroyed the laser.
    if (m_laser && ShouldDespawn(deltaTime)) DoDestroy();
}

void HeroLaser::Move(float deltaTime) {
    UpdateTargetPosition();
    const Vector3 goal =
        m_lastTargetPosition + (m_lastTargetPosition - m_currentLaserOrigin) * m_distanceToTargetOffset;
    MoveEnds(goal, deltaTime);
    // Its damage may have ended the fight, and the laser with it.
    if (!m_isMoving) return;

    if (m_laserHeadVFX) m_laserHeadVFX->GetTransform().SetPosition(m_currentLaserEndPosition);
    if (m_lineRenderer) m_lineRenderer->positions = {m_currentLaserOrigin, m_currentLaserEndPosition};
    if (m_updateHeroRotationHorizontal && m_targetHero && m_targetHero->heroView && m_heroLaserOwner &&
        m_heroLaserOwner->heroView)
        m_heroLaserOwner->FaceTowards(m_targetHero->GetHeroTransform()->Position());

    // The rear end is looked at only after the front has landed, and in a later frame, so the
    // callback for reaching the target comes before the one for vanishing.
    if (!m_reachedTarget) {
        if (Meet(goal, m_currentLaserEndPosition)) LaserReachedTarget();
    } else if (!m_laserOriginReachedTarget && Meet(m_currentLaserOrigin, m_currentLaserEndPosition)) {
        LaserOriginReachedTarget();
    }
}

void HeroLaser::MoveEnds(Vector3 goal, float deltaTime) {
    const float step = deltaTime * m_laserSpeed;
    // In flight the front covers speed times time, so 20 units a second and 0.05 seconds make 1
    // unit. After landing it stays on the goal, however fast the target moves.
    m_currentLaserEndPosition = m_reachedTarget ? goal : engine::MoveTowards(m_currentLaserEndPosition, goal, step);
    if (m_reachedTarget) LaserIsReachingTarget(deltaTime);

    if (!m_isFiringLaser) {
        // While firing, the rear end is held to the pivot. Afterwards it lets go and runs to the
        // goal at the same speed, then stays on the front.
        m_currentLaserOrigin = m_laserOriginReachedTarget ? m_currentLaserEndPosition
                                                          : engine::MoveTowards(m_currentLaserOrigin, goal, step);
    } else if (m_laserPivot) {
        m_currentLaserOrigin = m_laserPivot->Position();
    }
}

bool HeroLaser::ShouldDespawn(float deltaTime) {
    // A duration of zero or less means no limit, and the elapsed time isn't counted then.
    if (m_laserDuration > 0 && (m_elapsedTime += deltaTime) >= m_laserDuration) return true;
    if (m_targetHero && m_targetHero->isDead) return true;
    return m_despawnWhenNotAttacking && m_heroLaserOwner && !m_heroLaserOwner->blackboard.isAttacking;
}

void HeroLaser::LaserReachedTarget() {
    m_reachedTarget = true;
    m_poolService->DespawnVFX(std::exchange(m_laserHeadVFX, nullptr));
    SpawnImpactVFX();
    // Emptied before it is called, so it runs once and may itself set a new one. Without a target
    // it isn't called.
    if (m_targetHero) InvokeIfSet(std::exchange(m_reachedTargetFirstTimeCallback, nullptr), *this);
}

void HeroLaser::LaserIsReachingTarget(float deltaTime) {
    if (m_impactVFX) {
        m_impactVFX->GetTransform().SetPosition(m_lastTargetPosition);
        m_impactVFX->GetTransform().SetRotation(engine::LookRotation(m_currentLaserEndPosition - m_currentLaserOrigin));
    }
    if (!m_targetHero || !m_heroLaserOwner || m_damageMode == DamageMode::None) return;
    // The first damage comes one interval after landing, not on contact. With an interval of 0.5
    // and frames of 0.2 it falls on the third frame, at 0.6, and the count starts again from zero.
    if ((m_damageElapsedTime += deltaTime) < m_damageInterval) return;
    m_damageElapsedTime = 0;
    DealDamage();
}

void HeroLaser::DealDamage() {
    auto damage = ShotDamage(*m_heroLaserOwner, m_heroLaserOwner->stats.attack, battle::DamageSource::NormalHit);
    // Mode None has been turned away by the caller, so the other branch is the basic attack.
    if (m_damageMode == DamageMode::DoT) {
        damage.SetDoTDamage(m_damageAmount, m_damageDuration, m_damageInterval);
    } else {
        damage.SetLaserDamage(m_damageAmount, m_damageAnimationDuration, m_damageEventCount, m_damageDuration,
                              m_damageInterval);
    }
    // Comes last, since the hit may end the fight and reset this laser while the call is still
    // running.
    HitWithShot(m_heroLaserOwner, m_targetHero, damage);
}

void HeroLaser::LaserOriginReachedTarget() {
    // Set before the callback, so that the meeting of the two ends is reported once.
    m_laserOriginReachedTarget = true;
    const VFXHandle spawn = m_laser;
    InvokeIfSet(std::exchange(m_laserVanishedAfterStoppedFiringCallback, nullptr), *this);
    if (spawn) DoDestroy();
}

void HeroLaser::DoDestroy() {
    if (!m_laser) return;
    // Copied before Init clears the members. Init comes before the despawning, so a call that
    // leads back here finds no laser and returns. The laser's own object goes last, after the
    // effects that hang on it.
    const VFXHandle effects[] = {m_laserVFX, m_laserHeadVFX, m_impactVFX, m_laser};
    Init();
    ResetLaserConfiguration();
    for (const VFXHandle& effect : effects) {
        m_poolService->DespawnVFX(effect);
    }
    // Lets go of both heroes, so that an idle laser in the pool doesn't keep them alive.
    m_heroLaserOwner = m_targetHero = nullptr;
}

}  // namespace kinfolds::presentation
