/*
 * Runs one hero in a client battle, from the draws at its creation to its reactions to hits,
 * pushes and death. Initialize ties it to a view and a behaviour tree, and ReleaseView undoes
 * that. Each Update writes the blackboard to the animator, then goes through status effects, the
 * ability timer, the tree, the clip's events and the view. The blackboard is the shared state:
 * tasks, hits and clip events change it and the animator follows. The view and the commander can
 * both be gone while the hero object still exists, so many methods check for them first.
 */
#include "loops/hero/hero_battle_instance_client.h"

#include "base/frame_time.h"
#include "base/random.h"
#include "battle/abilities/ability.h"
#include "battle/loops/loop_model.h"
#include "battle/loops/loop_targeting_system.h"
#include "battle/status_effects/status_effect.h"
#include "engine/animation/animator.h"
#include "engine/animation/tween.h"
#include "engine/behaviour/behavior_tree.h"
#include "foundation/constants.h"
#include "foundation/kernel/float3_extensions.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/kernel/random_md5.h"
#include "foundation/messaging/message_data.h"
#include "foundation/messaging/messenger_events.h"
#include "foundation/messaging/messenger_service.h"
#include "foundation/routines/coroutine_manager.h"
#include "loops/control/battle_commander.h"
#include "loops/control/loop_client_controller_base.h"
#include "loops/hero/hero_anim_actions_player.h"
#include "loops/hero/hero_animation_system.h"
#include "loops/ports/tutorial_progress.h"
#include "loops/tasks/behavior_service.h"
#include "presentation/abilities/ability_visuals_config.h"
#include "presentation/config/battle_visual_config.h"
#include "presentation/config/game_visuals_service.h"
#include "presentation/config/hero_visuals_config.h"
#include "presentation/effects/vfx_view.h"
#include "presentation/hero/hero_battle_instance_view.h"
#include "presentation/loop/loop_view.h"

namespace kinfolds::loops {

using engine::Ref;
using engine::Transform;
using engine::Vector3;
using foundation::ServiceLocator;
namespace Parameters = foundation::Constants::Animator::Hero::Parameters;
namespace SharedVariables = foundation::Constants::AI::SharedVariables;

namespace {

// The chance is a percentage, not a fraction. The roll starts at 1, so a chance of 0 never
// succeeds, and 25 succeeds on rolls of 1 to 25.
bool RollPercent(float chance) {
    return chance >= static_cast<float>(Random::Shared().Range(1, 101));
}

// Where no tutorial service is registered, the sequence counts as completed.
bool IsInitialSequenceCompleted() {
    const ServiceLocator& locator = ServiceLocator::Instance();
    return !locator.IsRegistered<ITutorialProgress>() || locator.Get<ITutorialProgress>()->IsInitialSequenceCompleted();
}

}  // namespace

HeroBattleInstanceClient::HeroBattleInstanceClient(
    std::shared_ptr<battle::HeroInstance> heroModel, const content::IKinfoldsContentCatalog& catalog,
    BattleCommander& battleCommander, battle::HeroType heroType, const battle::StatsData& heroStats, float hpPercentage,
    float abilityPercentage, const std::shared_ptr<battle::LoopModel>& loopModel,
    std::shared_ptr<battle::IHealthProcessor> loopDamageProcessor, std::shared_ptr<battle::Ability> ability,
    std::shared_ptr<const battle::Passive> passive)
    : HeroBattleInstance(std::move(heroModel), catalog, heroType, heroStats, loopModel, std::move(loopDamageProcessor),
                         std::move(ability), hpPercentage, std::move(passive)),
      navigationSystem(this, loopModel),
      m_battleCommander(&battleCommander),
      m_commanderToken(battleCommander.Token()) {
    // The config has to be set first, because DrawSpeedAndRanges reads its ranges from it.
    heroConfig = NotNull(m_gameVisualsService->GetHeroVisualsConfig(model()->sku), "heroConfig");
    secondsSinceLastAbilityWasPerformed = DrawStartingAbilityTimer(abilityPercentage);
    DrawSpeedAndRanges();
}

// Defined here, where the headers of the animation system and the actions player are included, so
// that their complete types are known when they are deleted.
HeroBattleInstanceClient::~HeroBattleInstanceClient() = default;

// Enemies start at different points so that a wave does not strike all at once, except while the tutorial is teaching.
float HeroBattleInstanceClient::DrawStartingAbilityTimer(float abilityPercentage) const {
    // The timer counts up towards the cooldown, so a share of it is time already served: 0.5 of a
    // 12-second cooldown leaves 6 seconds to wait.
    if (IsAlly()) return AbilityCooldown() * abilityPercentage;
    // With a cooldown of 10 the timer starts between 0 and 5, which leaves an enemy 5 to 10
    // seconds before its first ability. The number is drawn even when the tutorial then replaces
    // it with 0.
    const float timer = Random::Shared().Range(0.0f, AbilityCooldown() / 2);
    return IsInitialSequenceCompleted() ? timer : 0;
}

void HeroBattleInstanceClient::DrawSpeedAndRanges() {
    using foundation::RandomMD5Extensions;
    // The three draws share one generator, so moving or adding one changes the values of those
    // after it. They are made once, in the constructor, and heroes with the same config can still
    // differ in speed and reach.
    foundation::RandomMD5 random(DateTime::Now().Millisecond());
    const engine::Vector2 speeds = heroConfig->battleSpeedConfig->dashSpeed;
    dashSpeed = static_cast<float>(RandomMD5Extensions::NextDouble(random, {speeds.x, speeds.y}, 3));
    attackRange = RandomMD5Extensions::NextInt(random, {heroConfig->attackRange.x, heroConfig->attackRange.y});
    targetRange = RandomMD5Extensions::NextInt(random, {heroConfig->targetRange.x, heroConfig->targetRange.y});
}

void HeroBattleInstanceClient::Initialize(HeroBattleInstanceView& view) {
    heroView = view;
    animationSystem = std::make_unique<HeroBattleAnimationSystem>(view.animator);
    // A hero without an ability, or whose ability has no visuals config, leaves this animator
    // parameter untouched.
    if (const auto config = GetAbilityVisualsConfig()) {
        view.animator->SetInteger(Parameters::AbilityAnimationModeId, static_cast<int>(config->animationMode));
    }
    affectedByLoopTimeScale = true;

    behaviorTree = view.behaviorTree;
    // The view goes into the tree before the tree is enabled, so that the first task to run
    // already finds it.
    behaviorTree->SetVariableValue(SharedVariables::HeroView, heroView);
    behaviorTree->restartWhenComplete = true;
    m_behaviorService->EnableBehavior(*behaviorTree);
    animActionsPlayer = std::make_unique<HeroAnimActionsPlayer>(*this);
}

void HeroBattleInstanceClient::ReleaseView() {
    // The tree is stopped while the view is still there, because its tasks reach the view through
    // a shared variable.
    StopBehaviour();
    heroView = nullptr;
}

void HeroBattleInstanceClient::StopBehaviour() {
    // The reference is cleared afterwards, so a second call does nothing and Update skips the
    // tree.
    if (behaviorTree) m_behaviorService->DisableBehavior(*behaviorTree);
    behaviorTree = nullptr;
}

void HeroBattleInstanceClient::Update(float scaledDeltaTime) {
    if (!isInitialized()) return;
    // Any of these steps can take the hero out of its loop, and its view away.
    const ClientHeroPtr self = SharedThis();
    // The animator is written first and so shows the blackboard as it stood at the start of this
    // update. What the steps below change reaches it on the next one.
    WriteAnimatorParameters();
    UpdateStatusEffects();
    // Standby holds back the ability timer too, while status effects and the tree go on.
    if (!blackboard.standby) UpdateAbilityQueue(scaledDeltaTime);
    // Tested only now, because a status effect ticked above may already have led to the tree being
    // stopped.
    if (behaviorTree) {
        behaviorTree->timeScale = timeScale();
        m_behaviorService->UpdateBehavior(*behaviorTree);
    }
    // The view is tested again before each use: a clip event fired by the player can take it away
    // before ManualUpdate.
    if (heroView) animActionsPlayer->Update();
    if (heroView) heroView->ManualUpdate(scaledDeltaTime);
}

namespace {

// The parameters that a hero writes to its animator every frame, in the order of the values that it writes.
constexpr std::array kWrittenParameters = {Parameters::VelocityId,
                                           Parameters::DeadId,
                                           Parameters::DeadByInstaKillId,
                                           Parameters::AttackId,
                                           Parameters::AttackingAnimId,
                                           Parameters::PunchdownId,
                                           Parameters::FallingId,
                                           Parameters::FlightDownId,
                                           Parameters::FlightUpId,
                                           Parameters::IsGroundedId,
                                           Parameters::SleepId,
                                           Parameters::StunStaggerId,
                                           Parameters::StunStaggerMotionTimeId,
                                           Parameters::StaggerId,
                                           Parameters::PerformAbilityId,
                                           Parameters::AbilityAnimationSequenceStepId,
                                           Parameters::AbilityCustomAnimationId,
                                           Parameters::RegroupId,
                                           Parameters::LandingId};

// Flags go through the same float call as the numbers, as 1 or 0.
float AsParameter(bool value) {
    return value ? 1 : 0;
}

}  // namespace

// The animator's places for the parameters are looked up once for each controller, not by id every frame.
void HeroBattleInstanceClient::WriteAnimatorParameters() {
    // Guards only the number of places. That each value sits at the index of its parameter has to
    // be kept by hand.
    static_assert(std::tuple_size_v<decltype(m_parameterPlaces)> == kWrittenParameters.size());
    engine::Animator& animator = *heroView->animator;
    animator.speed = timeScale();
    // A change of controller makes the stored indices meaningless, so they are all looked up
    // again.
    if (m_parameterPlacesOf != animator.Controller()) {
        m_parameterPlacesOf = animator.Controller();
        for (std::size_t i = 0; i < kWrittenParameters.size(); ++i) {
            m_parameterPlaces[i] = animator.ParameterIndex(kWrittenParameters[i]);
        }
    }
    // Keep this in step with kWrittenParameters. One value too many does not compile, but one too
    // few does: the values after the gap move up to the wrong parameters and the last place is
    // filled with 0.
    const std::array<float, kWrittenParameters.size()> values = {blackboard.velocity,
                                                                 AsParameter(blackboard.isDead()),
                                                                 AsParameter(blackboard.isDeadByInstaKill),
                                                                 blackboard.attackId,
                                                                 AsParameter(blackboard.isAttacking),
                                                                 blackboard.punchdownSequenceId,
                                                                 AsParameter(blackboard.isFalling),
                                                                 AsParameter(blackboard.flightDown),
                                                                 AsParameter(blackboard.flightUp),
                                                                 AsParameter(blackboard.isGrounded),
                                                                 AsParameter(isSleep()),
                                                                 AsParameter(blackboard.isStunStagger),
                                                                 blackboard.stunStaggerElapsedTime,
                                                                 AsParameter(blackboard.isStagger),
                                                                 AsParameter(blackboard.isPerformingAbility),
                                                                 static_cast<float>(blackboard.abilitySequenceStep),
                                                                 AsParameter(blackboard.abilityCustomAnimation),
                                                                 AsParameter(blackboard.isRegroupAnimation),
                                                                 AsParameter(blackboard.isLanding)};
    for (std::size_t i = 0; i < values.size(); ++i) {
        animator.SetFloatAt(m_parameterPlaces[i], values[i]);
    }
}

// By index, because a tick can kill the hero and empty the list. The effect after a removed one waits a frame.
void HeroBattleInstanceClient::UpdateStatusEffects() {
    for (std::size_t i = 0; i < statusEffects().size(); ++i) {
        // Held by its own pointer and not by a reference into the list, which may change while the
        // effect ticks.
        const battle::StatusEffectPtr effect = statusEffects()[i];
        const double now = loopModel()->currentTimeStamp;
        // Expiry is tested before the tick, so an effect that is due for both at time 10 is
        // removed without a last tick.
        if (now >= effect->expiryTimeStamp()) {
            RemoveStatusEffect(effect);
        } else if (now >= effect->nextTickTimeStamp) {
            effect->OnTick(*this);
            // Counted from the time the tick was due, not from now, so late frames do not add up
            // to a drift: with an interval of 1, a tick due at 5 and run at 5.3 is followed by one
            // at 6. After a long frame the missed ticks are made up one per update.
            effect->nextTickTimeStamp += effect->interval;
        }
    }
}

void HeroBattleInstanceClient::UpdateAbilityQueue(float scaledDeltaTime) {
    // The timer stands still while a request is pending or the hero is dead or not allowed to
    // attack. It is held, not reset, and goes on from the same value.
    if (abilityPendantToPerform || !battle::AbilityConstants::EnableFeature || !ability || isDead ||
        !blackboard.isAttackAllowed)
        return;
    secondsSinceLastAbilityWasPerformed += scaledDeltaTime;
    const bool isAutomatic = !IsAlly() || loopModel()->autoAbilities;
    // Automatic heroes also wait until they are attacking. For an ally without auto abilities this
    // stays false, and the request comes from ManualActivateAbility.
    abilityPendantToPerform = isAutomatic && CanAbilityBePerformed() && blackboard.isAttacking;
}

// Works only once a shared pointer owns the hero, so it must not be called from the constructor.
ClientHeroPtr HeroBattleInstanceClient::SharedThis() {
    return std::static_pointer_cast<HeroBattleInstanceClient>(shared_from_this());
}

BattleCommander& HeroBattleInstanceClient::battleCommander() const {
    // Throws instead of following a pointer to a commander that is gone. targetingSystem and
    // battleVisualConfig come through here, so they throw as well; code that may run after the
    // loop has ended should ask HasBattleCommander first.
    if (!HasBattleCommander()) throw InvalidOperationException("The hero's loop is gone.");
    return *m_battleCommander;
}

battle::ILoopTargetingSystem& HeroBattleInstanceClient::targetingSystem() const {
    return *battleCommander().loopController.targetingSystem();
}

const BattleVisualConfig& HeroBattleInstanceClient::battleVisualConfig() const {
    return battleCommander().battleVisualConfig();
}

// A hero that is detached from the loop's time scale, or has outlived its commander, runs at
// normal speed.
float HeroBattleInstanceClient::timeScale() const {
    return affectedByLoopTimeScale && HasBattleCommander()
               ? m_battleCommander->loopController.loopTimeManager().loopTimeScale
               : 1;
}

float HeroBattleInstanceClient::GetScaledDeltaTime() const {
    return Time::DeltaTime() * timeScale();
}

void HeroBattleInstanceClient::ResetHeroTimeScaleDelayed(float delay) {
    foundation::CoroutineManager::DelayedCall(this, [this] { ResetHeroTimeScale(); }, delay, true);
}

float HeroBattleInstanceClient::AbilityCooldown() const {
    return ability ? ability->GetCooldown(*this) : 0;
}

bool HeroBattleInstanceClient::CanAbilityBePerformed() const {
    // The ability is tested first because without one the cooldown is 0, and the comparison with
    // the timer would pass.
    return ability && secondsSinceLastAbilityWasPerformed >= AbilityCooldown() && !isSleep() && !isSilenced();
}

float HeroBattleInstanceClient::GetCurrentAbilityCooldownAsPercentage() const {
    if (!ability) return 0;
    const float cooldown = AbilityCooldown();
    // Despite the name this is the share already charged: 3 seconds into a cooldown of 12 gives
    // 0.25, and 1 means ready. A cooldown of 0 counts as ready and avoids dividing by it.
    return cooldown > 0 ? engine::Clamp01(secondsSinceLastAbilityWasPerformed / cooldown) : 1;
}

void HeroBattleInstanceClient::SetAbilityCooldownByPercentage(float percentage) {
    // The reverse of the getter above, but without its clamp: 0.5 of a 12-second cooldown sets the
    // timer to 6.
    secondsSinceLastAbilityWasPerformed = AbilityCooldown() * percentage;
}

// Makes the request without looking at cooldown, sleep or silence; asking CanAbilityBePerformed
// beforehand is up to the caller. The ability itself is performed later, when the clip reaches its
// Spell event.
void HeroBattleInstanceClient::ManualActivateAbility() {
    abilityPendantToPerform = true;
    ++loopModel()->abilityTapCount;
    m_messengerService->Broadcast(foundation::MessengerEvents::ManualAbilityActivation);
}

std::shared_ptr<AbilityVisualsConfig> HeroBattleInstanceClient::GetAbilityVisualsConfig() const {
    return ability ? m_gameVisualsService->GetAbilityVisualsConfig(ability->sku) : nullptr;
}

void HeroBattleInstanceClient::LeaveDarkening() {
    const Ref<LoopView> loopView = GetLoopView();
    if (loopView && loopView->loopDarkerController()) loopView->loopDarkerController()->BattleDarkerOff(*this);
}

// Only records the push and raises the flag; the hero is not moved here. A second push before the
// first is dealt with replaces all its values.
void HeroBattleInstanceClient::Push(int distance, int rotationOffset, bool isRotationOffsetDirectionRandom,
                                    battle::TilePtr sourceTile, bool isMandatoryPush) {
    pushDistance = distance;
    pushRotationOffset = rotationOffset;
    pushIsRotationOffsetDirectionRandom = isRotationOffsetDirectionRandom;
    pushSourceTile = std::move(sourceTile);
    pushIsMandatory = isMandatoryPush;
    isBeingAffectedByPush = true;
    // Without an attack target the hero no longer matches the enemy that hits it in
    // CheckForStagger, so it is not staggered while pushed unless it takes a target again.
    SetAttackTargetBattleId(InvalidHeroBattleId);
}

void HeroBattleInstanceClient::StunStagger(float initialOffset) {
    // Has an effect only on a sleeping hero. The offset is where the motion starts, since the
    // elapsed time is written to the animator as the motion's time.
    if (!isSleep()) return;
    blackboard.isStunStaggerTrigger = true;
    blackboard.stunStaggerElapsedTime = initialOffset;
}

// Only a hit from the very enemy that it is striking at can break a hero's attack.
void HeroBattleInstanceClient::CheckForStagger(const HeroBattleInstance& enemyThatHitMe, bool isLastHitFromAttackAnim) {
    // Heroes above the size threshold never stagger here, whatever the chances are.
    const bool isColossal = heroConfig->battleScale > HeroVisualsConfig::ScaleThresholdForColossal;
    if (!heroView || isDead || isSleep() || isColossal || HasImmunityFlag(battle::ImmunityMode::Damage)) return;
    if (GetAttackTargetBattleId() != enemyThatHitMe.battleId || !blackboard.isAttacking) return;

    const BattleVisualConfig& config = battleVisualConfig();
    // The roll comes after the fixed conditions, so a random number is used up only when a stagger
    // is really possible.
    if (!RollPercent(isLastHitFromAttackAnim ? config.propOfGettingStaggerFromLastHit
                                             : config.propOfGettingStaggerFromHit))
        return;
    blackboard.isStagger = true;
    // An enemy that is not a client hero has no view to move away from; the stagger then happens
    // without the step back.
    const auto* enemy = dynamic_cast<const HeroBattleInstanceClient*>(&enemyThatHitMe);
    if (isLastHitFromAttackAnim && enemy) CheckMoveBackOnStagger(*enemy);
}

void HeroBattleInstanceClient::CheckMoveBackOnStagger(const HeroBattleInstanceClient& enemyThatHitMeClient) {
    // Only heroes that can fly are moved back, and not while they are falling. Both views are
    // needed, as positions come from them.
    if (!heroConfig->canFly || blackboard.isFalling || !heroView || !enemyThatHitMeClient.heroView ||
        !navigationSystem.tile())
        return;
    const BattleVisualConfig& config = battleVisualConfig();
    const auto now = static_cast<float>(Time::GameTime());
    // The field holds the moment of the last move back, not a length of time. With a cooldown of 5
    // and a move at 20, the next is refused up to and including 25.
    if (config.movebackCooldownSeconds >= now - blackboard.timeSinceLastStaggerMoveBack) return;

    const battle::Float3 enemyPosition =
        foundation::Float3Extensions::ToFloat3(enemyThatHitMeClient.GetHeroTransform()->Position());
    const battle::TilePtr neighbour =
        navigationSystem.graph.GetFurthestNeighbour(*navigationSystem.tile(), enemyPosition, 1);
    // A blocked tile or a failed roll leaves before the time is stored, so only a move that takes
    // place starts the cooldown.
    if (!neighbour || neighbour->obstacle || !RollPercent(config.propOfMovebackOnLastHitStagger)) return;

    blackboard.timeSinceLastStaggerMoveBack = now;
    // The hero belongs to the new tile at once, while its figure still slides there over
    // movebackDuration.
    navigationSystem.SetTile(neighbour);
    // The height is left to the tasks: the hero may begin to fall or land before the move is over.
    Transform& transform = *GetHeroTransform();
    // The height is read again at every step of the slide, so a fall that begins halfway is not
    // overwritten.
    const auto slide = [&transform](Vector3 point) {
        transform.SetPosition({point.x, transform.Position().y, point.z});
    };
    engine::Tweens::Value(transform, transform.Position(), PositionOf(*neighbour), config.movebackDuration, slide)
        .SetEase(config.movebackOnLastHitStaggerCurve)
        .Play();
}

void HeroBattleInstanceClient::CheckBouncebackOnHit(const HeroBattleInstance& enemyThatHitMe) {
    // Looser than the stagger test: the hero must have the attacker as its target but need not be
    // attacking at that moment.
    if (heroView && !isDead && GetCurrentTarget().get() == &enemyThatHitMe) heroView->heroBounceback->Execute();
}

bool HeroBattleInstanceClient::IsFlyingAllowed() const {
    return heroConfig->canFly;
}

void HeroBattleInstanceClient::SetPreparationPointAsPOI() {
    const auto model = loopModel();
    // Each side has its own preparation points, and the slot picks the one that belongs to this
    // hero.
    SetPOI(IsAlly() ? model->GetAllyTilePreparationPoint(battleSlot) : model->GetEnemyTilePreparationPoint(battleSlot));
}

void HeroBattleInstanceClient::SetSpawnTile(const battle::TilePtr& tile) {
    // A null tile leaves the present one in place.
    if (!tile) return;
    navigationSystem.SetTile(tile);
    // The tree is given the tile's index, not the tile itself, and only if Initialize has already
    // attached a tree.
    if (behaviorTree) behaviorTree->SetVariableValue(SharedVariables::SpawnPoint, tile->index);
}

ClientHeroPtr HeroBattleInstanceClient::GetCurrentTarget() const {
    // The commander is checked first because targetingSystem throws without one. Here a lost loop
    // simply means no target.
    return HasBattleCommander() ? AsClient(targetingSystem().GetCurrentTarget(*this)) : nullptr;
}

Ref<Transform> HeroBattleInstanceClient::GetHeroTransform() const {
    // Null without a view, as with the two anchors below, so callers must test it or know that the
    // view is there.
    return heroView ? &heroView->GetTransform() : nullptr;
}

Ref<Transform> HeroBattleInstanceClient::GetHeroLifeBarAnchor() const {
    return heroView ? heroView->lifeBarAnchor : nullptr;
}

Ref<Transform> HeroBattleInstanceClient::GetHeroMiddleAnchor() const {
    return heroView ? &heroView->GetPivot(PivotPosition::Middle) : nullptr;
}

void HeroBattleInstanceClient::FaceTowards(Vector3 point) const {
    if (const Ref<Transform> transform = GetHeroTransform())
        transform->LookAt({point.x, transform->Position().y, point.z});
}

void HeroBattleInstanceClient::IncrementHP(float amount) {
    // The base changes the hit points before the broadcast, so listeners that read the hero see
    // the new value. The amount sent is the one asked for.
    HeroBattleInstance::IncrementHP(amount);
    BroadcastHpChange(amount, false);
}

void HeroBattleInstanceClient::DecrementHp(const battle::DamageOutputData& damage) {
    // The damage can be fatal and take the hero out of its loop, so this pointer keeps it alive
    // until the broadcast. The view is tested after the base call for the same reason.
    const ClientHeroPtr self = SharedThis();
    HeroBattleInstance::DecrementHp(damage);
    if (heroView) heroView->OnHeroDamaged(damage);
    // Sent as a change, so a hit of 30 goes out as -30.
    BroadcastHpChange(-damage.amount, damage.isCriticalHit);
}

void HeroBattleInstanceClient::BroadcastHpChange(float increment, bool critical) {
    m_messengerService->Broadcast(foundation::MessengerEvents::HeroHpChanged,
                                  foundation::HeroHpChange{SharedThis(), increment, critical});
}

void HeroBattleInstanceClient::ProcessHeroDeath(const battle::DamageOutputData& damage) {
    const ClientHeroPtr self = SharedThis();
    HeroBattleInstance::ProcessHeroDeath(damage);
    // A push still waiting to be carried out is dropped when the hero dies.
    isBeingAffectedByPush = false;
    // A damage type other than these two only logs a warning and leaves causeOfDeath as it was.
    if (damage.damageType == battle::DamageType::Kinetic) {
        blackboard.causeOfDeath = HeroBlackboard::CauseOfDeath::NormalHit;
    } else if (damage.damageType == battle::DamageType::InstaKill) {
        blackboard.causeOfDeath = HeroBlackboard::CauseOfDeath::InstaKill;
    } else {
        foundation::LogChannels::Battle().LogWarningFormat(
            "Could don't find a cause of death with a damage type of {0}", damage.damageType);
    }
}

void HeroBattleInstanceClient::OnStatusEffectAdded(const battle::StatusEffectPtr& effect) {
    // Without a view the effect still works on the hero; it is just not shown.
    if (heroView) heroView->OnAddStatusEffect(effect);
}

void HeroBattleInstanceClient::OnStatusEffectRemoved(const battle::StatusEffectPtr& effect) {
    if (heroView) heroView->OnRemoveStatusEffect(effect);
}

Ref<LoopView> HeroBattleInstanceClient::GetLoopView() const {
    return HasBattleCommander() ? m_battleCommander->loopController.loopView() : nullptr;
}

void HeroBattleInstanceClient::RemoveFromOwnedList(VFXView& effect) {
    // Takes the effect off the view's list but does not despawn it. Nothing happens if it is not
    // listed.
    if (heroView) std::erase(heroView->ownedVFX, &effect);
}

void HeroBattleInstanceClient::AddToOwnedList(VFXView& effect) {
    // Removing it first keeps the effect in the list once, however often it is added.
    RemoveFromOwnedList(effect);
    if (heroView) heroView->ownedVFX.emplace_back(effect);
}

bool HeroBattleInstanceClient::IsOwnerVisible() const {
    // A hero without a view counts as not visible.
    return heroView && heroView->isVisible();
}

}  // namespace kinfolds::loops
