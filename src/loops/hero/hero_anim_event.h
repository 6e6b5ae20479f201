#pragma once

#include <span>

#include "engine/assets/assets.h"
#include "loops/fwd.h"

namespace kinfolds::loops {

enum class AnimEventType {
    Damage = 1,
    ParticleSystem = 2,
    AudioClip = 3,
    Projectile = 4,
    Spell = 5,
    PunchDown = 6,
    Laser = 7,
    InstaKill = 8,
    CameraShake = 9
};

struct HeroAnimationInfo;

// Something that happens at one point of a hero's clip.
struct HeroAnimEvent {
    static void Describe(engine::Fields<HeroAnimEvent>& fields);

    void ExecuteAction(HeroBattleInstanceClient& hero, const HeroAnimationInfo& currentAnimInfo) const;
    // The length of the clip on the navigation layer, by which hits are scaled; 1 without one.
    static float GetCurrentAnimDuration(const HeroBattleInstanceClient& hero);

    // Only the fractional part counts, so 1 fires at the start.
    float normalizedTime = 0;
    AnimEventType type = AnimEventType::Damage;

    // A particle effect, on the bone of that name or else in the loop view.
    engine::AssetReference addressable;
    std::string boneName;
    engine::Vector3 position{0};
    engine::Quaternion rotation;
    engine::Vector3 localScale{1};

    std::string audioClipId;

    float speed = 0;
    std::shared_ptr<ProjectileTrajectoryDataAsset> projectileTrajectory;
    std::shared_ptr<ProjectileData> projectileData;
    std::shared_ptr<LaserData> laserData;
    // How long a laser, or an effect with a controlled duration, lasts.
    double clipDuration = -1;

    ImpulseType cameraShakeImpulseType{};
    engine::Vector3 cameraShakeAmount{0};
};

// The events of one animator state, in the order in which they fire when several are due.
struct HeroAnimationInfo {
    static void Describe(engine::Fields<HeroAnimationInfo>& fields);

    static bool IsEventOfAnyType(AnimEventType type, std::span<const AnimEventType> types);
    int GetNumberOfEvents() const { return static_cast<int>(animEvents.size()); }
    int GetNumberOfEventsOfTypes(std::span<const AnimEventType> types) const;
    // The last Damage or PunchDown event; null, after a warning, when there is none.
    const HeroAnimEvent* GetLastDamageEvent() const;

    std::string originalClipName;
    std::vector<HeroAnimEvent> animEvents;
};

// All the animation events of one hero.
struct HeroBattleAnimations {
    static void Describe(engine::Fields<HeroBattleAnimations>& fields);

    // Null for a state without events.
    const HeroAnimationInfo* GetAnimationInfoFromStateHash(int stateHash) const;

    std::vector<HeroAnimationInfo> animations;
};

}  // namespace kinfolds::loops
