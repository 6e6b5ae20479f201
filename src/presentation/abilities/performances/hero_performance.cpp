/*
 * Gives the heroes' performances their access to targets, tiles, animation, camera, sound and
 * effects. The instance methods work through m_hero, which PerformanceOf::Execute sets before the
 * sequence runs; LeaveDarkeningAndStop also copes without it. Targets are asked of the loop model
 * at the moment of each call and nothing is cached, so two calls in one performance can give
 * different answers. Effects come from the pool service with the hero as their owner, while camera
 * shakes and sounds first need the hero's loop view.
 */
#include "presentation/abilities/performances/hero_performance.h"

#include "base/format.h"
#include "battle/loops/loop_model.h"
#include "foundation/constants.h"
#include "foundation/kernel/standalone_log.h"
#include "loops/control/battle_commander.h"
#include "loops/control/loop_client_controller_base.h"
#include "loops/hero/hero_animation_system.h"
#include "presentation/audio/audio_service.h"
#include "presentation/camera/camera_kinfolds_service.h"
#include "presentation/effects/shots.h"
#include "presentation/loop/loop_view.h"

namespace kinfolds::presentation {

using battle::HeroList;
using foundation::ServiceWrapper;
using foundation::StandaloneLog;

void AppendVfx(VfxList& references, VfxList more) {
    // Appends, so that what the caller has already gathered stays in the list.
    std::ranges::copy(ValidReferences(std::move(more)), std::back_inserter(references));
}

// An empty list counts as all dead, and so does a list whose living heroes have no view, because
// IsStanding asks for both.
bool HeroPerformance::AreAllDead(const HeroList& heroes) {
    return std::ranges::none_of(heroes, IsStanding, AsClient);
}

ClientHeroPtr HeroPerformance::FirstTarget(const std::vector<HeroList>& groups) {
    return groups.empty() || groups.front().empty() ? nullptr : AsClient(groups.front().front());
}

// The performer's name fills both {0} places: "Brute" gives "[AbilityBrute] Brute ability does not
// have...".
void HeroPerformance::LogMissingEffect(std::string_view performer, std::string_view effectType) {
    StandaloneLog::LogError(
        Format("[Ability{0}] {0} ability does not have an IngredientEffect of type {1}. Cancelling ability", performer,
               effectType));
}

void HeroPerformance::LogWrongConfig(const HeroBattleInstanceClient& hero) {
    StandaloneLog::LogError(
        Format("[Ability] The visuals of {0} are those of another ability. Cancelling ability", hero.ability->sku));
}

// Reads the tile anew at each call, so after SetTile it answers with the new place. A performance
// that needs its starting point must ask before it changes tile.
engine::Vector3 HeroPerformance::HomePosition() const {
    const battle::TilePtr& tile = m_hero->navigationSystem.tile();
    return tile ? PositionOf(*tile) : WhereIs(m_hero);
}

bool HeroPerformance::IsRegrouping() const {
    return m_hero->battleCommander().blackboard.isRegrouping;
}

HeroList HeroPerformance::Opponents() const {
    const auto model = m_hero->loopModel();
    return battle::IngredientTarget::GetListToCheck(*m_hero, model->GetAlliedHeroes(), model->GetEnemiesHeroes(),
                                                    false);
}

std::vector<HeroList> HeroPerformance::GetTargetGroups() const {
    const auto model = m_hero->loopModel();
    return m_hero->ability->GetTargetGroups(*m_hero, model->GetAlliedHeroes(), model->GetEnemiesHeroes());
}

// Hands the ability the full hero lists, not groups from an earlier GetTargetGroups, so heroes
// that have fallen or moved since then are judged as they are now.
void HeroPerformance::PerformAbility() const {
    const auto model = m_hero->loopModel();
    m_hero->ability->Perform(*m_hero, model->GetAlliedHeroes(), model->GetEnemiesHeroes());
}

void HeroPerformance::ReplaceClip(Slot slot, ClipPtr clip) const {
    using namespace foundation::Constants::Animator::Hero::States;
    // Indexed by Slot, so the names must keep the order of its enumerators: Slot::Custom is 3 and
    // picks the last. A slot without a name makes at() throw.
    constexpr std::array kNames{ReplaceableAbilitySequence1StateName, ReplaceableAbilitySequence2StateName,
                                ReplaceableAbilitySequence3StateName, ReplaceableAbilitySequenceCustomStateName};
    m_hero->animationSystem->ReplaceAnimationClip(kNames.at(static_cast<std::size_t>(slot)), std::move(clip));
}

// Changes the time scale of the whole loop, not of this hero alone.
void HeroPerformance::StartSlowMotion(const engine::AnimationCurve& curve, float duration) const {
    m_hero->battleCommander().loopController.loopTimeManager().SetLoopTimeScale(curve, duration);
}

void HeroPerformance::ResetTimeScaleOfAlly() const {
    // The commander is asked for only once it is known to exist, since a performance can be cut
    // short after it has gone.
    if (m_hero->IsAlly() && m_hero->HasBattleCommander()) m_hero->battleCommander().ResetBattleTimeScale();
}

void HeroPerformance::LeaveDarkeningAndStop() const {
    // There is no hero yet if the performance is stopped before Execute has run.
    if (!m_hero) return;
    m_hero->LeaveDarkening();
    Blackboard().isPerformingAbility = false;
}

void HeroPerformance::ShakeCamera(Vector3 position, Vector3 velocity, ImpulseType type) const {
    if (const engine::Ref<LoopView> view = m_hero->GetLoopView())
        ServiceWrapper<ICameraKinfoldsService>()->ShakeCamera(*view, position, velocity, type);
}

void HeroPerformance::PlaySFX(const std::string& audioId, Vector3 position) const {
    const engine::Ref<LoopView> view = m_hero->GetLoopView();
    const ServiceWrapper<AudioService> audio;
    // A sound that cannot play now is dropped, not put off.
    if (view && !view->IsRunInBackground() && !audio->IsAnyUIBlocking()) audio->PlaySFX(audioId, position);
}

VFXHandle HeroPerformance::Spawn(const engine::AssetReference& effect, engine::Transform* parent, Vector3 position,
                                 engine::Quaternion rotation) const {
    // The empty handle lets callers test whether there is an effect to move or turn.
    if (!effect.RuntimeKeyIsValid()) return nullptr;
    return m_poolService->SpawnVFX(effect, parent, position, rotation, m_hero.get());
}

}  // namespace kinfolds::presentation
