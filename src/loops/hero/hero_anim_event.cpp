/*
 * Carries out the events placed along a hero's clips: hits, shots, particles, sounds, abilities
 * and camera shakes. ExecuteAction picks a handler by the event's type and hands the damaging ones
 * the whole event list of the clip, because attack damage is shared out over its hits. Handlers
 * read the hero's target, stats and place at the moment the event fires, so a hit or shot with no
 * target does nothing. Shots and particles come from the pool service, and a handler gives up when
 * it returns no object. HeroBattleAnimations is the way in, from an animator state's hash to its
 * event list.
 */
#include "loops/hero/hero_anim_event.h"

#include "battle/abilities/ability.h"
#include "battle/damage/health_processor.h"
#include "battle/loops/loop_model.h"
#include "engine/animation/animator.h"
#include "engine/assets/fields.h"
#include "engine/audio/sound_id.h"
#include "foundation/constants.h"
#include "foundation/extensions/scene_extensions.h"
#include "foundation/kernel/logging/log_channels.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "presentation/audio/audio_service.h"
#include "presentation/camera/camera_kinfolds_service.h"
#include "presentation/config/game_visuals_service.h"
#include "presentation/config/hero_visuals_config.h"
#include "presentation/effects/hero_laser.h"
#include "presentation/effects/hero_projectile.h"
#include "presentation/effects/pool_service.h"
#include "presentation/effects/vfx_view.h"
#include "presentation/hero/hero_battle_instance_view.h"
#include "presentation/loop/loop_view.h"

namespace kinfolds::loops {

using engine::Ref;
using engine::Transform;
using foundation::LogChannels;
using Hero = HeroBattleInstanceClient;

namespace {

// The event types that count as hits when a clip's damage is shared. Direct hits, projectiles and
// lasers all count with this one list, so a clip that mixes them uses the same divisor for each. A
// new damaging type belongs here too, or its hits would be left out of the count.
constexpr AnimEventType kHitTypes[] = {AnimEventType::Damage, AnimEventType::Projectile, AnimEventType::Laser,
                                       AnimEventType::PunchDown};

template <class Service>
using Locate = foundation::ServiceWrapper<Service>;

// The attack stat is damage a second, so a hit is worth its share of the clip's length.
void ProcessDamageEvent(const HeroAnimEvent& event, Hero& attacker, const HeroAnimationInfo& animation) {
    // Null when the hero has no target or its loop is gone. The hit is then lost, not kept for the
    // next target.
    const ClientHeroPtr defender = attacker.GetCurrentTarget();
    if (!defender) return;
    battle::DamageInputData input(attacker.stats.attack, true, battle::DamageSource::NormalHit,
                                  battle::DamageType::Kinetic);
    // The clip's length and its hit count go in together: a 1.5-second clip with three hits passes
    // 1.5 and 3, whichever of the three this one is.
    input.SetSourceData(attacker.AsSource())
        .SetDamageMultiplier(attacker.damageSourceDoneMultipliers[battle::DamageSource::NormalHit])
        .SetAttackAnimationDamage(attacker.stats.attack, HeroAnimEvent::GetCurrentAnimDuration(attacker),
                                  animation.GetNumberOfEventsOfTypes(kHitTypes));
    // A hit that takes nothing off the defender sets off neither a stagger nor a bounceback.
    if (!(defender->loopHealthProcessor->ProcessDamage(input, *defender).amount > 0)) return;
    // Whether this is the last hit is decided by address, not by comparing contents, so two
    // identical events in one clip are still told apart. The last hit has its own stagger chance
    // and can also move the defender back.
    defender->CheckForStagger(attacker, &event == animation.GetLastDamageEvent());
    defender->CheckBouncebackOnHit(attacker);
}

// Brings a flying target down and then hits it. If the target is on the ground, or the hero stands
// on no tile, the event does nothing at all, not even damage.
void ProcessPunchDownEvent(const HeroAnimEvent& event, Hero& hero, const HeroAnimationInfo& animation) {
    const ClientHeroPtr target = hero.GetCurrentTarget();
    if (!target || !hero.navigationSystem.tile() || !target->blackboard.isFlying) return;
    HeroBattleNavigationSystem& navigation = target->navigationSystem;
    if (navigation.tile()) {
        // The tile is chosen as seen from the hero, so the victim comes down away from it. If
        // there is no such tile or it holds an obstacle, the victim keeps its own tile and falls
        // there.
        const battle::TilePtr away =
            navigation.graph.GetFurthestNeighbour(*navigation.tile(), hero.navigationSystem.tile()->position, 1);
        if (away && !away->obstacle) navigation.SetTile(away);
    }
    // The victim's state changes before the damage is dealt. CheckForStagger then finds it no
    // longer attacking and returns, so the blow that knocks it down does not stagger it as well.
    HeroBlackboard& victim = target->blackboard;
    victim.punchDownUserTargetedBy = hero.SharedThis();
    victim.velocity = 0;
    victim.isAttacking = false;
    victim.isFalling = true;
    victim.isBeingTargetedByPunchDownUser = true;
    ProcessDamageEvent(event, hero, animation);
}

// The ability takes effect at this point of the clip, not when the clip starts. The request and
// the darkening are ended even if the hero has no ability, so neither can be left hanging.
void ProcessSpellEvent(Hero& hero) {
    const auto model = hero.loopModel();
    if (hero.ability) hero.ability->Perform(hero, model->GetAlliedHeroes(), model->GetEnemiesHeroes());
    // UpdateAbilityQueue does not advance the timer while a request is pending, so charging can go
    // on only after this.
    hero.abilityPendantToPerform = false;
    hero.LeaveDarkening();
}

void ProcessParticleEvent(const HeroAnimEvent& event, Hero& hero) {
    if (!event.addressable.RuntimeKeyIsValid()) {
        foundation::QsLogger::Instance().LogError(
            "Could not instantiate particle addressable because it was set to null");
        return;
    }
    const Transform& transform = *hero.GetHeroTransform();
    const bool onBone = !event.boneName.empty();
    Transform* parent =
        onBone ? foundation::FindRecursive(transform, event.boneName).get() : &hero.GetLoopView()->GetTransform();
    // On a bone the offset is passed as it stands. Otherwise it is scaled by the hero's battle
    // size and turned into a world point: an offset of 2 up at a battleScale of 1.5 becomes 3 up
    // before the hero's transform is applied.
    const engine::Vector3 position =
        onBone ? event.position : transform.TransformPoint(event.position * hero.heroConfig->battleScale);
    const Ref<VFXView> effect = Locate<IPoolService>()->SpawnVFX(event.addressable, parent, position, &hero);
    if (!effect) return;
    effect->SetControlledDuration(static_cast<float>(event.clipDuration));
    // Rotation and scale are local, so they are relative to the effect's parent and not to the
    // world.
    effect->GetTransform().SetLocalRotation(event.rotation);
    effect->GetTransform().SetLocalScale(event.localScale);
}

void ProcessAudioEvent(const HeroAnimEvent& event, Hero& hero) {
    const Locate<AudioService> audio;
    // A sound that comes while the loop is in the background or a UI is blocking is dropped, not
    // delayed.
    if (hero.GetLoopView()->IsRunInBackground() || audio->IsAnyUIBlocking()) return;
    audio->PlaySFX(event.audioClipId, hero.GetHeroTransform()->Position());
}

// The shared object of a projectile or laser; empty while its pool is not ready.
Ref<VFXView> SpawnShot(const engine::AssetReference& asset, const HeroAnimEvent& event, Hero& hero) {
    // The offset is in the hero's own space, so the shot starts from the same point of the body
    // whichever way the hero faces. Unlike a particle's offset it is not multiplied by
    // battleScale.
    const engine::Vector3 position = hero.GetHeroTransform()->TransformPoint(event.position);
    const Ref<VFXView> effect =
        Locate<IPoolService>()->SpawnVFX(asset, &hero.GetLoopView()->GetTransform(), position, &hero);
    if (!effect) return nullptr;
    // The world position is set again after the spawn, and the rotation goes back to the default.
    // The event's own rotation plays no part in a shot.
    effect->GetTransform().SetPosition(position);
    effect->GetTransform().SetRotation({});
    return effect;
}

void ProcessProjectileEvent(const HeroAnimEvent& event, Hero& hero, const HeroAnimationInfo& animation) {
    const ClientHeroPtr target = hero.GetCurrentTarget();
    if (!target) return LogChannels::Battle().LogInformation("Cannot damage null victim with projectile");
    const Ref<VFXView> effect = SpawnShot(Locate<GameVisualsService>()->GetProjectileBehaviour(), event, hero);
    if (!effect) return;
    // The projectile asset from the visuals service has to carry a HeroProjectile component.
    HeroProjectile& projectile = *effect->GetComponent<HeroProjectile>();
    // The attack stat, clip length and hit count are handed over at launch. An event without a
    // trajectory asset gets a default-made ProjectileTrajectoryData. All of this must be in place
    // before LaunchProjectile.
    projectile.SetUp(
        *effect, Locate<IPoolService>().service(), hero.SharedThis(), target, event.projectileData, hero.stats.attack,
        HeroAnimEvent::GetCurrentAnimDuration(hero), animation.GetNumberOfEventsOfTypes(kHitTypes), event.speed,
        event.projectileTrajectory ? event.projectileTrajectory->trajectoryData : ProjectileTrajectoryData());
    projectile.LaunchProjectile();
}

void ProcessLaserEvent(const HeroAnimEvent& event, Hero& hero, const HeroAnimationInfo& animation) {
    // The attack may have been broken off while its clip still plays; no beam is started then.
    if (!hero.blackboard.isAttacking) return;
    const ClientHeroPtr target = hero.GetCurrentTarget();
    if (!target) return LogChannels::Battle().LogInformation("Cannot damage null victim with laser");
    const Ref<VFXView> effect = SpawnShot(Locate<GameVisualsService>()->GetLaserBehaviour(), event, hero);
    if (!effect) return;
    const auto duration = static_cast<float>(event.clipDuration);
    // The beam's own duration and the clip's length are separate figures: a 2-second beam in a
    // 3-second clip passes both, with the attack interval and the hit count. Shoot comes last,
    // once owner, origin, destination and damage are set.
    effect->GetComponent<HeroLaser>()
        ->Setup(*effect, Locate<IPoolService>().service(), event.laserData)
        .UpdateHeroRotationHorizontal(true)
        .SetOwner(hero.SharedThis())
        .SetOrigin(hero.heroView->GetPivot(PivotPosition::Laser))
        .SetDestination(target)
        .SetDuration(duration)
        .SetDespawnWhenNotAttacking(true)
        .SetSpeed(event.speed)
        .SetDamageFromBasicAttack(hero.stats.attack, HeroVisualsConfig::LaserAttackInterval, duration,
                                  HeroAnimEvent::GetCurrentAnimDuration(hero),
                                  animation.GetNumberOfEventsOfTypes(kHitTypes))
        .Shoot();
}

void ProcessCameraShakeEvent(const HeroAnimEvent& event, Hero& hero) {
    Locate<ICameraKinfoldsService>()->ShakeCamera(*hero.GetLoopView(),
                                                  hero.GetHeroTransform()->TransformPoint(event.position),
                                                  event.cameraShakeAmount, event.cameraShakeImpulseType);
}

}  // namespace

void HeroAnimEvent::Describe(engine::Fields<HeroAnimEvent>& fields) {
    fields.Optional("normalizedTime", &HeroAnimEvent::normalizedTime);
    fields.Optional("type", &HeroAnimEvent::type);
    fields.Optional("addressable", &HeroAnimEvent::addressable);
    fields.Optional("boneName", &HeroAnimEvent::boneName);
    fields.Optional("position", &HeroAnimEvent::position);
    fields.Optional("rotation", &HeroAnimEvent::rotation);
    fields.Optional("localScale", &HeroAnimEvent::localScale);
    engine::DescribeSoundId(fields, "audioClipId", &HeroAnimEvent::audioClipId);
    fields.Optional("speed", &HeroAnimEvent::speed);
    fields.Optional("projectileTrajectory", &HeroAnimEvent::projectileTrajectory);
    fields.Optional("projectileData", &HeroAnimEvent::projectileData);
    fields.Optional("laserData", &HeroAnimEvent::laserData);
    fields.Optional("clipDuration", &HeroAnimEvent::clipDuration);
    fields.Optional("cameraShakeImpulseType", &HeroAnimEvent::cameraShakeImpulseType);
    fields.Optional("cameraShakeAmount", &HeroAnimEvent::cameraShakeAmount);
}

// Call it on an element of currentAnimInfo.animEvents and not on a copy, since the test for the
// last hit compares addresses. A type outside the enum matches no case and does nothing.
void HeroAnimEvent::ExecuteAction(Hero& hero, const HeroAnimationInfo& currentAnimInfo) const {
    switch (type) {
        case AnimEventType::Damage: return ProcessDamageEvent(*this, hero, currentAnimInfo);
        case AnimEventType::ParticleSystem: return ProcessParticleEvent(*this, hero);
        case AnimEventType::AudioClip: return ProcessAudioEvent(*this, hero);
        case AnimEventType::Projectile: return ProcessProjectileEvent(*this, hero, currentAnimInfo);
        case AnimEventType::Spell: return ProcessSpellEvent(hero);
        case AnimEventType::PunchDown: return ProcessPunchDownEvent(*this, hero, currentAnimInfo);
        case AnimEventType::Laser: return ProcessLaserEvent(*this, hero, currentAnimInfo);
        case AnimEventType::InstaKill: return hero.onInstaKillProduced.Invoke();
        case AnimEventType::CameraShake: return ProcessCameraShakeEvent(*this, hero);
    }
}

// Needs the hero's view. The clip is the one playing at the time of the call, so the answer can
// change from one call to the next.
float HeroAnimEvent::GetCurrentAnimDuration(const Hero& hero) {
    const auto* clip =
        hero.heroView->animator->GetCurrentStateInfo(foundation::Constants::Animator::Hero::Layers::Navigation).clip;
    return clip ? clip->length : 1;
}

void HeroAnimationInfo::Describe(engine::Fields<HeroAnimationInfo>& fields) {
    // Required because GetAnimationInfoFromStateHash finds an entry by this name.
    fields.Required("originalClipName", &HeroAnimationInfo::originalClipName);
    fields.Optional("animEvents", &HeroAnimationInfo::animEvents);
}

bool HeroAnimationInfo::IsEventOfAnyType(AnimEventType type, std::span<const AnimEventType> types) {
    return std::ranges::find(types, type) != types.end();
}

// Counts events, not types: a list of Damage, AudioClip, Projectile, Damage gives 3 for the hit
// types.
int HeroAnimationInfo::GetNumberOfEventsOfTypes(std::span<const AnimEventType> types) const {
    return static_cast<int>(std::ranges::count_if(
        animEvents, [&](const HeroAnimEvent& event) { return IsEventOfAnyType(event.type, types); }));
}

const HeroAnimEvent* HeroAnimationInfo::GetLastDamageEvent() const {
    // The last one is the last in the list; normalizedTime is not looked at. Projectile and Laser
    // events are passed over though they count as hits. The pointer leads into animEvents and is
    // good only while that vector is unchanged.
    for (auto event = animEvents.rbegin(); event != animEvents.rend(); ++event) {
        if (event->type == AnimEventType::Damage || event->type == AnimEventType::PunchDown) return &*event;
    }
    LogChannels::Battle().LogWarningFormat("This animation {0} does not contain any damage event", originalClipName);
    return nullptr;
}

void HeroBattleAnimations::Describe(engine::Fields<HeroBattleAnimations>& fields) {
    fields.Optional("animations", &HeroBattleAnimations::animations);
}

const HeroAnimationInfo* HeroBattleAnimations::GetAnimationInfoFromStateHash(int stateHash) const {
    // The hash is first turned back into a state name, which must equal the entry's
    // originalClipName exactly. An unknown hash and a known state without an entry both give null,
    // and of two entries with the same name the first is used.
    const auto& names = foundation::Constants::Animator::Hero::States::animStatesNameFromHash();
    const auto name = names.find(stateHash);
    if (name == names.end()) return nullptr;
    const auto found = std::ranges::find(animations, name->second, &HeroAnimationInfo::originalClipName);
    return found == animations.end() ? nullptr : &*found;
}

}  // namespace kinfolds::loops
