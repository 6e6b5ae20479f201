#pragma once

#include "battle/abilities/ability.h"
#include "engine/animation/animation_clip.h"
#include "engine/assets/fields.h"
#include "engine/scene/animation_curve.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "presentation/abilities/ability_behaviour.h"
#include "presentation/abilities/ability_visuals_config.h"
#include "presentation/hero/hero_battle_instance_view.h"

namespace kinfolds::presentation {

using ClipPtr = engine::AnimationClipPtr;
using VfxList = std::vector<engine::AssetReference>;

// Leaves out those that name no asset.
void AppendVfx(VfxList& references, VfxList more);

// The stagecraft that the heroes' performances share. Every effect has an owner and every sound is checked, so that a
// loop in the background is neither seen nor heard in the battle that is on screen.
class HeroPerformance : public AbilityBehaviour {
protected:
    using Routine = engine::Routine;
    using Vector3 = engine::Vector3;

    enum class Slot { Sequence1, Sequence2, Sequence3, Custom };

    // Alive and with a view.
    static bool IsStanding(const ClientHeroPtr& hero) { return hero && hero->heroView && !hero->isDead; }
    static bool AreAllDead(const battle::HeroList& heroes);
    // Null when there is no group, or the first is empty.
    static ClientHeroPtr FirstTarget(const std::vector<battle::HeroList>& groups);
    static Vector3 WhereIs(const ClientHeroPtr& hero) { return hero->GetHeroTransform()->Position(); }
    static engine::Transform& PivotOf(const ClientHeroPtr& hero, PivotPosition pivot) {
        return hero->heroView->GetPivot(pivot);
    }
    static Vector3 OnGround(Vector3 point) { return {point.x, 0, point.z}; }
    static void LogMissingEffect(std::string_view performer, std::string_view effectType);
    static void LogWrongConfig(const HeroBattleInstanceClient& hero);

    engine::Transform& HeroTransform() const { return *m_hero->GetHeroTransform(); }
    engine::Transform& Pivot(PivotPosition pivot) const { return PivotOf(m_hero, pivot); }
    HeroBlackboard& Blackboard() const { return m_hero->blackboard; }
    // The centre of its tile; where it stands when it has none.
    Vector3 HomePosition() const;
    float DeltaTime() const { return m_hero->GetScaledDeltaTime(); }
    Routine Pause(float heroSeconds) const { return C_WaitForScaledTime(heroSeconds, m_hero); }
    bool IsRegrouping() const;

    // A copy: the death of a wave's last enemy empties the model's own list.
    battle::HeroList Opponents() const;
    std::vector<battle::HeroList> GetTargetGroups() const;
    // The whole ability, on the targets of this moment.
    void PerformAbility() const;

    void SetStep(int step) const { Blackboard().abilitySequenceStep = step; }
    void ReplaceClip(Slot slot, ClipPtr clip) const;
    void StartSlowMotion(const engine::AnimationCurve& curve, float duration) const;
    // For a performance that is cut short.
    void ResetTimeScaleOfAlly() const;
    void LeaveDarkeningAndStop() const;
    void ShakeCamera(Vector3 position, Vector3 velocity, ImpulseType type = ImpulseType::Generic) const;
    void PlaySFX(const std::string& audioId, Vector3 position = Vector3(0)) const;

    // Owned by the hero, and local to the parent if there is one. Empty when there is no such effect.
    VFXHandle Spawn(const engine::AssetReference& effect, engine::Transform* parent, Vector3 position = Vector3(0),
                    engine::Quaternion rotation = engine::Euler(0, 0, 0)) const;
    // Both forget the effect. When the game ends in the middle of a performance the pool may be gone first, and the
    // effect then goes with the scene.
    void Stop(VFXHandle& effect) const {
        const VFXHandle stopped = std::exchange(effect, nullptr);
        if (IPoolService* pool = Pool()) pool->StopVFX(stopped);
    }
    void Despawn(VFXHandle& effect) const {
        const VFXHandle despawned = std::exchange(effect, nullptr);
        if (IPoolService* pool = Pool()) pool->DespawnVFX(despawned);
    }
    IPoolService* Pool() const {
        return foundation::ServiceLocator::Instance().IsRegistered<IPoolService>() ? m_poolService.service().get()
                                                                                   : nullptr;
    }

    ClientHeroPtr m_hero;
    foundation::ServiceWrapper<IPoolService> m_poolService;
};

// A performance with its own kind of settings. Given any other kind it logs an error and plays nothing.
template <class Config>
class PerformanceOf : public HeroPerformance {
public:
    Routine Execute(std::shared_ptr<AbilityVisualsConfig> configuration, ClientHeroPtr hero) final {
        m_hero = std::move(hero);
        m_config = std::dynamic_pointer_cast<Config>(configuration);
        if (!m_config) co_return LogWrongConfig(*m_hero);
        co_await RunSequence();
    }

protected:
    virtual Routine RunSequence() = 0;

    std::shared_ptr<const Config> m_config;
};

}  // namespace kinfolds::presentation
