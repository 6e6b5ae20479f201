/*
 * Works out a frame of battle in a fixed order: stale punch-down marks and flying layers first,
 * then the state machine, then the heroes. Layers come from following each hero's current target
 * into a chain and settling that chain from its end, with a table of ten places ensuring that a
 * place is handled once a frame. The spotlight functions share a list of heroes that keep playing
 * and a record of the immunities they had before. Time runs again only when a deactivation leaves
 * that list empty.
 */
#include "loops/control/battle_commander.h"

#include "foundation/constants.h"
#include "loops/control/hero_placement.h"
#include "loops/idle/afk_loop_controller.h"
#include "presentation/config/game_visuals_service.h"
#include "presentation/config/hero_visuals_config.h"
#include "presentation/effects/pool_service.h"
#include "presentation/hero/hero_battle_instance_view.h"
#include "presentation/loop/loop_view.h"

namespace kinfolds::loops {

using battle::HeroPtr;
using battle::ImmunityMode;
using enum TargetFlyingState;

namespace {

TargetFlyingState CurrentLayerOf(const HeroBattleInstanceClient& hero) {
    return hero.blackboard.isFlying ? AIR : GROUND;
}

// Such a hero goes to the air even when the rest of its chain stays on the ground.
bool LiftsItself(const HeroBattleInstanceClient& hero) {
    return hero.heroConfig->isRangeAttacker && hero.IsCurrentlyAbleToFly() && !hero.isSleep();
}

// Where a chain of heroes that are after one another fights. `endTarget` is null at an open end.
TargetFlyingState ChooseLayer(const HeroBattleInstanceClient& first, const HeroBattleInstanceClient& last,
                              const HeroBattleInstanceClient* endTarget) {
    // Regrouping of the chain's first hero outweighs everything about its end.
    if (first.blackboard.isRegrouping) return GROUND;
    // A sleeping hero at an open end stays up if it is already flying but does not take off.
    if (!endTarget) return (!last.isSleep() || last.blackboard.isFlying) && last.IsCurrentlyAbleToFly() ? AIR : GROUND;
    // The end target is grounded, so the chain goes down to it. SettleChainOf still lifts ranged
    // members afterwards.
    if (!endTarget->IsCurrentlyAbleToFly()) return GROUND;
    // The end target can fly but could not join the chain. If it belongs to this same chain its
    // state is still NONE, which counts as not GROUND: two flyers that target each other both go
    // to the air.
    return endTarget->GetTargetFlyingState() != GROUND || last.heroConfig->isRangeAttacker ? AIR : GROUND;
}

void SpawnSpotlightEffect(HeroBattleInstanceClient& hero) {
    if (!hero.heroView) return;
    const foundation::ServiceWrapper<GameVisualsService> visuals;
    const foundation::ServiceWrapper<IPoolService> pools;
    pools->SpawnVFX(visuals->globalVisualsDatabase()->GetSpotlightMomentVfx(),
                    &hero.heroView->GetPivot(PivotPosition::Middle), engine::Vector3(0), &hero);
}

}  // namespace

BattleCommander::BattleCommander(std::shared_ptr<foundation::FSM> fsm, LoopClientControllerBase& loopController)
    : fsm(std::move(fsm)),
      loopController(loopController),
      m_battleVisualConfig(loopController.loopView()->battleVisualConfig()) {
    // Needs `this->`, because the bare name is the constructor's parameter, which has been moved
    // from and is empty.
    this->fsm->OnEnter();
}

void BattleCommander::Update(float scaledDeltaTime) {
    // Runs first, so that the machine and the heroes see this frame's layers and marks.
    ProcessHeroStates();
    fsm->OnUpdate(scaledDeltaTime);

    // A copy, since a hero's update may add heroes to the model's list or remove them while the
    // loop runs.
    m_heroesToUpdate = loopController.sharedLoopModel()->allHeroes();
    // A hero's update can end the battle, and the controller with it.
    for (std::size_t i = 0; i < m_heroesToUpdate.size() && loopController.loopView(); ++i) {
        HeroBattleInstanceClient& hero = ClientOf(*m_heroesToUpdate[i]);
        // Each hero uses its own time step instead of the parameter, so one that is exempt from
        // the loop's time scale can move on during a freeze.
        hero.Update(hero.GetScaledDeltaTime());
    }
    m_heroesToUpdate.clear();
}

void BattleCommander::ProcessHeroStates() {
    for (const HeroPtr& hero : loopController.sharedLoopModel()->allHeroes()) {
        ProcessPunchDownState(ClientOf(*hero));
    }
    ProcessFlyingStates();
}

void BattleCommander::ProcessPunchDownState(HeroBattleInstanceClient& hero) {
    if (hero.isDead || !hero.blackboard.isBeingTargetedByPunchDownUser) return;
    const ClientHeroPtr user = hero.blackboard.punchDownUserTargetedBy.lock();
    // The mark holds only while its user is alive, initialized and still targeting this very hero.
    // Only the flag is cleared; the pointer to the user stays.
    if (!user || user->isDead || !user->isInitialized() || user->GetCurrentTarget().get() != &hero) {
        hero.blackboard.isBeingTargetedByPunchDownUser = false;
    }
}

void BattleCommander::ProcessFlyingStates() {
    const battle::HeroList& heroes = loopController.sharedLoopModel()->allHeroes();
    for (const HeroPtr& each : heroes) {
        HeroBattleInstanceClient& hero = ClientOf(*each);
        // NONE means not settled yet, and ChooseLayer relies on it to recognize a circle. A hero
        // without a place cannot join a chain, so its present layer is final at once.
        hero.SetTargetFlyingState(GetHeroIndex(hero) < 0 ? CurrentLayerOf(hero) : NONE);
    }
    m_processedHeroTargetFlyingStates.fill(false);

    for (const HeroPtr& each : heroes) {
        HeroBattleInstanceClient& hero = ClientOf(*each);
        // Skips a hero that an earlier hero's chain has already settled.
        if (!TryTakePlace(hero)) continue;
        if (hero.IsCurrentlyAbleToFly() && !hero.isSleep()) {
            SettleChainOf(hero);
        } else {
            // A hero that sleeps or cannot fly starts no chain and keeps its present layer.
            hero.SetTargetFlyingState(CurrentLayerOf(hero));
        }
    }
}

// Every member of a chain has taken a place of its own, so the chain fits its array.
void BattleCommander::SettleChainOf(HeroBattleInstanceClient& first) {
    std::size_t length = 0;
    m_locallyProcessedHeroes[length++] = &first;
    ClientHeroPtr target = first.GetCurrentTarget();
    // The order of the tests matters. A target that cannot fly must not take its place here, or
    // the pass over all heroes would skip it and leave it at NONE. Taking places also ends the
    // walk when targets form a circle.
    while (target && target->IsCurrentlyAbleToFly() && TryTakePlace(*target)) {
        m_locallyProcessedHeroes[length++] = target.get();
        target = target->GetCurrentTarget();
    }

    TargetFlyingState layer = ChooseLayer(first, *m_locallyProcessedHeroes[length - 1], target.get());
    // Goes from the end back to the first hero, so a lift carries over to those who come after the
    // lifted one. With a grounded end target, a melee hero behind a ranged one follows it into the
    // air; a melee hero in front of it stays on the ground.
    while (length > 0) {
        HeroBattleInstanceClient& member = *m_locallyProcessedHeroes[--length];
        if (LiftsItself(member)) layer = AIR;
        member.SetTargetFlyingState(layer);
    }
}

bool BattleCommander::TryTakePlace(const HeroBattleInstanceClient& hero) {
    const int place = GetHeroIndex(hero);
    // The exchange marks the place and returns its old value, so only the first call for a place
    // in a pass succeeds.
    return place >= 0 && !std::exchange(m_processedHeroTargetFlyingStates[place], true);
}

int BattleCommander::GetHeroIndex(const battle::HeroBattleInstance& hero) {
    if (hero.battleSlot < 1 || hero.battleSlot > kBattleSlotCount) return -1;
    // Ally slot 1 gives 0 and enemy slot 3 gives 3 - 1 + 5 = 7.
    return hero.battleSlot - 1 + (hero.IsAlly() ? 0 : kBattleSlotCount);
}

bool BattleCommander::HasHeroTargetFlyingStateBeenProcessed(const battle::HeroBattleInstance& hero) const {
    const int place = GetHeroIndex(hero);
    // Speaks of the latest pass, as the table is cleared only when the next one begins.
    return place >= 0 && m_processedHeroTargetFlyingStates[place];
}

void BattleCommander::FreezeTime() {
    loopController.loopTimeManager().SetLoopTimeScale(0);
}

void BattleCommander::FreezeTimeExcluding(HeroBattleInstanceClient& unaffectedHero, bool isSpotlightMoment) {
    FreezeTime();
    if (!isSpotlightMoment) return;
    if (!IsInSpotlight(unaffectedHero)) m_heroInSpotlight.push_back(unaffectedHero.SharedThis());
    // Goes through the whole list, not just the new hero, because UnfreezeAllHeroes may have put
    // the earlier ones back under the loop's scale.
    for (const ClientHeroPtr& hero : m_heroInSpotlight) {
        hero->SetHeroAffectedByLoopTimeScale(false);
    }
}

// Changes neither the loop's time scale nor the spotlight list.
void BattleCommander::UnfreezeAllHeroes() {
    for (const HeroPtr& hero : loopController.sharedLoopModel()->allHeroes()) {
        ClientOf(*hero).SetHeroAffectedByLoopTimeScale(true);
    }
}

void BattleCommander::ResetBattleTimeScale() {
    loopController.loopTimeManager().ResetLoopTimeScale(true);
}

bool BattleCommander::DoesLoopSupportSpotlightMoment() const {
    return dynamic_cast<const AFKLoopControllerClient*>(&loopController) == nullptr;
}

bool BattleCommander::IsInSpotlight(const HeroBattleInstanceClient& hero) const {
    return std::ranges::find(m_heroInSpotlight, &hero, &ClientHeroPtr::get) != m_heroInSpotlight.end();
}

void BattleCommander::ActivateSpotlightMoment(HeroBattleInstanceClient& hero, bool freezeHighlightedHero) {
    if (!DoesLoopSupportSpotlightMoment()) return;
    // A hero that is already in its moment keeps the first record; the second would hold the moment's own immunity.
    m_immunitiesBeforeSpotlight.try_emplace(hero.weak_from_this(), hero.HasImmunityFlag(ImmunityMode::Damage),
                                            hero.HasImmunityFlag(ImmunityMode::Stun));
    // Only damage immunity is switched on here. The stun flag is recorded too, so that
    // DeactivateSpotlightMoment can undo a change made to it during the moment.
    hero.SetImmunityFlag(ImmunityMode::Damage, true);

    SpawnSpotlightEffect(hero);
    if (const auto& view = loopController.loopView()) view->loopDarkerController()->BattleDarkerOn(hero);
    // The flag is turned round: a highlighted hero that shall freeze does not enter the spotlight
    // list and stops with the others.
    FreezeTimeExcluding(hero, !freezeHighlightedHero);
}

void BattleCommander::DeactivateSpotlightMoment(HeroBattleInstanceClient& hero) {
    if (!DoesLoopSupportSpotlightMoment()) return;
    // Keeps the hero alive to the end of the function, since the erase below may drop the last
    // other pointer to it.
    const ClientHeroPtr released = hero.SharedThis();
    // Extract takes the record out as it reads it. A hero without a record keeps its immunities as
    // they are.
    if (const auto record = m_immunitiesBeforeSpotlight.extract(hero.weak_from_this())) {
        hero.SetImmunityFlag(ImmunityMode::Damage, record.mapped().wasImmuneToDamage);
        hero.SetImmunityFlag(ImmunityMode::Stun, record.mapped().wasImmuneToStun);
    }
    hero.LeaveDarkening();
    std::erase(m_heroInSpotlight, released);

    if (m_heroInSpotlight.empty()) {
        ResetBattleTimeScale();
        return;
    }
    // Others are still in their moment, so the loop stays frozen and this hero comes back under
    // its time scale.
    hero.SetHeroAffectedByLoopTimeScale(true);
    if (hero.heroView) hero.heroView->SetModelLayer(foundation::Constants::Game::Layers::Hero());
}

}  // namespace kinfolds::loops
