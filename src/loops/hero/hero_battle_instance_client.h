#pragma once

#include <array>
#include <memory>

#include "battle/heroes/hero_battle_instance.h"
#include "engine/scene/math.h"
#include "foundation/services/service_locator.h"
#include "loops/hero/hero_battle_systems.h"
#include "loops/hero/hero_blackboard.h"
#include "presentation/effects/vfx_owner.h"

namespace kinfolds::engine {
class AnimatorController;
class BehaviorTree;
}  // namespace kinfolds::engine

namespace kinfolds::foundation {
class IMessengerService;
}

namespace kinfolds::loops {

// A hero of a loop that is shown: the battle model's hero with what makes it real-time and visible. Its behaviour tree
// decides what it does, and the events of the animations that the tree starts deal its hits.
//
// Projectiles, routines and blackboards may keep a hero after it has left its loop. It then has no view, and its
// Update does nothing.
class HeroBattleInstanceClient : public battle::HeroBattleInstance, public IVFXOwner {
public:
    HeroBattleInstanceClient(std::shared_ptr<battle::HeroInstance> heroModel,
                             const content::IKinfoldsContentCatalog& catalog, BattleCommander& battleCommander,
                             battle::HeroType heroType, const battle::StatsData& heroStats, float hpPercentage,
                             float abilityPercentage, const std::shared_ptr<battle::LoopModel>& loopModel,
                             std::shared_ptr<battle::IHealthProcessor> loopDamageProcessor,
                             std::shared_ptr<battle::Ability> ability, std::shared_ptr<const battle::Passive> passive);
    ~HeroBattleInstanceClient() override;

    // Binds the view, after the view's own Initialize, and starts a fresh behaviour tree.
    void Initialize(HeroBattleInstanceView& view);
    // For a view that goes back to its pool: aborts whatever the hero is doing and forgets the view.
    void ReleaseView();
    // Leaves the hero where a scene has put it: its tree stops, and nothing walks it back to its place.
    void StopBehaviour();
    bool isInitialized() const { return static_cast<bool>(heroView); }
    // One frame, in this hero's own time.
    void Update(float scaledDeltaTime);

    ClientHeroPtr SharedThis();
    // These three throw InvalidOperationException once the loop is gone.
    BattleCommander& battleCommander() const;
    battle::ILoopTargetingSystem& targetingSystem() const;
    const BattleVisualConfig& battleVisualConfig() const;
    bool HasBattleCommander() const { return m_commanderToken.IsAlive(); }

    // The loop's scale, or 1 for a hero that is excluded from it.
    float timeScale() const;
    float GetScaledDeltaTime() const;
    void SetHeroAffectedByLoopTimeScale(bool affected) { affectedByLoopTimeScale = affected; }
    void ResetHeroTimeScale() { affectedByLoopTimeScale = true; }
    // In seconds of real time.
    void ResetHeroTimeScaleDelayed(float delay);

    // For a hero without an ability these answer false and 0.
    bool CanAbilityBePerformed() const;
    float GetCurrentAbilityCooldownAsPercentage() const override;
    void SetAbilityCooldownByPercentage(float percentage);
    // The player's tap. It does not test the cooldown.
    void ManualActivateAbility();
    // Counts the seconds since the last ability, and queues the ability once it may be cast.
    void UpdateAbilityQueue(float scaledDeltaTime);
    // Null for a hero without an ability.
    std::shared_ptr<AbilityVisualsConfig> GetAbilityVisualsConfig() const;
    // Takes the hero out of the battle darkening, if it is in it.
    void LeaveDarkening();

    // Only records the push; the behaviour tree plays it.
    void Push(int distance, int rotationOffset, bool isRotationOffsetDirectionRandom, battle::TilePtr sourceTile,
              bool isMandatoryPush);
    void FinishPush() { isBeingAffectedByPush = false; }
    // The flinch of a sleeping hero, from that many seconds into its clip.
    void StunStagger(float initialOffset);
    // The reactions to a hit that did damage.
    void CheckForStagger(const battle::HeroBattleInstance& enemyThatHitMe, bool isLastHitFromAttackAnim);
    void CheckMoveBackOnStagger(const HeroBattleInstanceClient& enemyThatHitMeClient);
    void CheckBouncebackOnHit(const battle::HeroBattleInstance& enemyThatHitMe);

    bool IsFlyingAllowed() const;
    bool IsCurrentlyAbleToFly() const { return IsFlyingAllowed() && !blackboard.isBeingTargetedByPunchDownUser; }
    TargetFlyingState GetTargetFlyingState() const { return blackboard.targetFlyingState; }
    void SetTargetFlyingState(TargetFlyingState state) { blackboard.targetFlyingState = state; }

    void SetPreparationPointAsPOI();
    void SetPOI(battle::TilePtr tile) { blackboard.pointOfInterest = std::move(tile); }
    // Takes the tile and remembers it, in the tree's "spawnPoint", as the one to regroup on. It does not move the view.
    void SetSpawnTile(const battle::TilePtr& tile);
    ClientHeroPtr GetCurrentTarget() const;

    // Empty without a view.
    engine::Ref<engine::Transform> GetHeroTransform() const;
    engine::Ref<engine::Transform> GetHeroLifeBarAnchor() const;
    engine::Ref<engine::Transform> GetHeroMiddleAnchor() const;
    // Turns at once towards the point, taken at the hero's own height.
    void FaceTowards(engine::Vector3 point) const;

    void IncrementHP(float amount) override;
    void DecrementHp(const battle::DamageOutputData& damage) override;
    void ProcessHeroDeath(const battle::DamageOutputData& damage) override;
    void OnStatusEffectAdded(const battle::StatusEffectPtr& effect) override;
    void OnStatusEffectRemoved(const battle::StatusEffectPtr& effect) override;

    engine::Ref<LoopView> GetLoopView() const override;
    void RemoveFromOwnedList(VFXView& effect) override;
    void AddToOwnedList(VFXView& effect) override;
    bool IsOwnerVisible() const override;
    engine::Ref<engine::Transform> GetOwnerTransform() const override { return GetHeroTransform(); }
    float GetTimeScale() const override { return timeScale(); }

    engine::Ref<HeroBattleInstanceView> heroView;
    engine::Ref<engine::BehaviorTree> behaviorTree;
    HeroBattleNavigationSystem navigationSystem;
    HeroBattleAttacksSystem attacksSystem{*this};
    // Made by Initialize.
    std::unique_ptr<HeroBattleAnimationSystem> animationSystem;
    std::unique_ptr<HeroAnimActionsPlayer> animActionsPlayer;
    HeroBlackboard blackboard;
    // Never null.
    std::shared_ptr<HeroVisualsConfig> heroConfig;

    Event<> onHeroStateChanged;
    Event<> onInstaKillProduced;
    Event<HeroProjectile&> onHeroProjectileGenerated;

    // The tree performs the ability at its next chance.
    bool abilityPendantToPerform = false;
    float secondsSinceLastAbilityWasPerformed = 0;
    bool affectedByLoopTimeScale = false;
    // In world units a second.
    float dashSpeed = 0;
    // In tiles.
    int attackRange = 0;
    int targetRange = 0;

    bool isBeingAffectedByPush = false;
    int pushDistance = 0;
    int pushRotationOffset = 0;
    bool pushIsRotationOffsetDirectionRandom = false;
    battle::TilePtr pushSourceTile;
    bool pushIsMandatory = false;

private:
    float AbilityCooldown() const;
    float DrawStartingAbilityTimer(float abilityPercentage) const;
    void DrawSpeedAndRanges();
    void WriteAnimatorParameters();
    void UpdateStatusEffects();
    void BroadcastHpChange(float increment, bool critical);

    BattleCommander* m_battleCommander;
    LifetimeToken m_commanderToken;
    foundation::ServiceWrapper<GameVisualsService> m_gameVisualsService;
    foundation::ServiceWrapper<BehaviorService> m_behaviorService;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messengerService;
    // Where the animator of this controller keeps each parameter that the hero writes every frame.
    std::shared_ptr<const engine::AnimatorController> m_parameterPlacesOf;
    std::array<int, 19> m_parameterPlaces{};
};

// Null for no hero and for one of a battle without frames.
inline ClientHeroPtr AsClient(const battle::HeroPtr& hero) {
    return std::dynamic_pointer_cast<HeroBattleInstanceClient>(hero);
}

// The centre of a tile in the world.
inline engine::Vector3 PositionOf(const battle::NavigationTile& tile) {
    return {tile.position.x, tile.position.y, tile.position.z};
}

}  // namespace kinfolds::loops
