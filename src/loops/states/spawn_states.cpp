/*
 * Brings waves of heroes onto the field in two phases. The preparing methods give each usable hero
 * a tile, park it out of sight and collect it as a lander with its final position; Land or
 * MoveToFinalPosition then consumes that list, so preparation has to come first. Enemy spawning
 * finishes by sending ResumeBattle and the allies' entrance by sending PerformedEntrance, which
 * tells the state machine to go on. The endless fight reuses the same phases from its update,
 * started by a flag on the idle controller, and sends no event.
 */
#include "loops/states/spawn_states.h"

#include "base/random.h"
#include "foundation/constants.h"
#include "foundation/messaging/messenger_service.h"
#include "loops/control/hero_placement.h"
#include "loops/hero/hero_animation_system.h"
#include "loops/idle/afk_loop_controller.h"
#include "loops/states/loop_actions.h"
#include "presentation/config/battle_visual_config.h"
#include "presentation/hero/hero_battle_instance_view.h"
#include "presentation/loop/loop_view.h"

namespace kinfolds::loops {

using battle::HeroList;
using battle::HeroPtr;
using engine::Routine;

namespace {

// High above and far behind the battle.
constexpr float kOutOfSight = 100;

bool IsIdleLoop(const LoopClientControllerBase& controller) {
    return dynamic_cast<const AFKLoopControllerClient*>(&controller) != nullptr;
}

}  // namespace

HeroList LoopSpawnHeroesStateBase::SetHeroesToProcess(const HeroList& heroes) {
    HeroList living;
    std::ranges::copy_if(heroes, std::back_inserter(living), [](const HeroPtr& hero) { return !hero->isDead; });
    const int count = static_cast<int>(living.size());
    // A Fisher-Yates shuffle: each index swaps with a random one from itself upwards. With three
    // heroes the first draw is from 0 to 2, the second from 1 to 2, and the last can only be 2. It
    // relies on Range leaving out its upper bound.
    for (int i = 0; i < count; ++i) {
        std::swap(living[i], living[Random::Shared().Range(i, count)]);
    }
    return living;
}

void LoopSpawnHeroesStateBase::SetHeroStartAndEndPositions(const HeroPtr& hero, const battle::TilePtr& tile,
                                                           Landers& landers) {
    HeroBattleInstanceClient& client = ClientOf(*hero);
    // A hero that is skipped here never becomes a lander, so nobody waits for it, and SpawnEnemies
    // can use the view of its landers without a check of its own.
    if (!tile || !client.heroView) return;
    client.SetSpawnTile(tile);
    client.GetHeroTransform()->SetPosition({tile->position.x, kOutOfSight, kOutOfSight});
    FaceOpponents(client);
    client.heroView->ShowLifeBar(false);
    landers.push_back({hero, PositionOf(*tile)});
}

LoopSpawnHeroesStateBase::Landers LoopSpawnHeroesStateBase::PrepareOnSpawnTiles(const HeroList& heroes) {
    Landers landers;
    for (const HeroPtr& hero : SetHeroesToProcess(heroes)) {
        // Landers are added in shuffled order, and Land follows that order, so the order of
        // arrival is random too.
        SetHeroStartAndEndPositions(hero, FindSpawnTile(*hero), landers);
    }
    return landers;
}

void LoopSpawnHeroesStateBase::MoveToFinalPosition(const Lander& lander) const {
    // A routine may have waited since the lander was prepared, and the hero can have left the loop
    // in the meantime.
    if (!IsStillInLoop(lander.hero)) return;
    ClientOf(*lander.hero).GetHeroTransform()->SetPosition(lander.finalPosition);
    FaceOpponents(ClientOf(*lander.hero));
}

// Takes the list by value, so it lives in the coroutine's frame for as long as the routine is
// suspended.
Routine LoopSpawnHeroesStateBase::Land(Landers landers) {
    for (const Lander& lander : landers) {
        if (!IsStillInLoop(lander.hero)) continue;
        ClientOf(*lander.hero).blackboard.isLanding = true;
        // Lets the frame run with the flag set before the hero is moved, so that it does not
        // appear on its place before its landing begins.
        co_await WaitForEndOfFrame();
        MoveToFinalPosition(lander);
        // Comparing addresses works because the loop variable refers to the element in the vector
        // itself. All but the last are followed by a fixed pause; only the last is watched until
        // it has landed.
        if (&lander != &landers.back()) {
            co_await WaitForSeconds(Config().timeBetweenEnemySpawn);
            continue;
        }
        for (bool landed = false; !landed;) {
            landed = HasLanded(lander.hero);
            co_await NextFrame();
        }
    }
    // Flags are cleared for skipped landers as well, while the life bar returns only for those who
    // are alive and still have a view.
    for (const Lander& lander : landers) {
        HeroBattleInstanceClient& hero = ClientOf(*lander.hero);
        hero.blackboard.isLanding = false;
        if (hero.heroView && !hero.isDead) hero.heroView->ShowLifeBar(true);
    }
}

// A hero that is gone or dead counts as landed; otherwise Land would wait for an animation that
// may never get that far.
bool LoopSpawnHeroesStateBase::HasLanded(const HeroPtr& hero) const {
    return !IsStillInLoop(hero) || hero->isDead ||
           ClientOf(*hero).animationSystem->HasAnimReachedPercentage(
               foundation::Constants::Animator::Hero::States::ReplaceableLandingId, Config().lastAnimReachedPercentage);
}

void LoopSpawnEnemiesState::OnEnter() {
    const bool isCampaign = m_loopController.isCampaignLoop();
    // Outside the idle loop the first wave is put in place without landing. Both arguments are
    // worked out before the routine spawns the wave.
    StartRoutine(SpawnEnemies(IsIdleLoop(m_loopController) || Model().currentWaveCount > 1, isCampaign));
    ChangeBattleCamera(m_loopController, isCampaign ? BattleCameraTypes::Prebattle : BattleCameraTypes::Regroup);
    if (isCampaign) return;
    foundation::ServiceWrapper<foundation::IMessengerService>()->Broadcast(
        foundation::MessengerEvents::SecondaryLoopWaveStarted);
}

void LoopSpawnEnemiesState::OnExit() {
    if (!m_loopController.isCampaignLoop()) return;
    // Hides the enemies and puts them on their tiles within one call, so no frame passes while
    // they are out of sight.
    for (const Lander& lander : PrepareOnSpawnTiles(Model().GetEnemiesHeroes())) {
        MoveToFinalPosition(lander);
    }
}

Routine LoopSpawnEnemiesState::SpawnEnemies(bool withLanding, bool onBattleSpots) {
    m_loopController.SpawnNextWaveOfEnemies(m_loopController.GenerateNewWaveData());
    Landers landers = PrepareOnSpawnTiles(Model().GetEnemiesHeroes());
    if (onBattleSpots) {
        // Replaces only the final position. The spawn tile set during preparation stays assigned
        // while the enemy stands on its battle slot.
        const auto spots = m_loopController.loopView()->enemiesBattleSlotGrid();
        for (Lander& lander : landers) {
            lander.finalPosition = spots->GetSlot(lander.hero->battleSlot).Position();
        }
    }

    if (withLanding) {
        co_await Land(std::move(landers));
    } else {
        for (const Lander& lander : landers) {
            MoveToFinalPosition(lander);
            // Land shows the life bars itself, so this is needed only without a landing. On the
            // battle spots they stay hidden.
            if (!onBattleSpots) ClientOf(*lander.hero).heroView->ShowLifeBar(true);
        }
    }
    SendEvent(LoopEvents::ResumeBattle);
}

void LoopAlliedHeroesLandingState::OnEnter() {
    ChangeBattleCamera(m_loopController, BattleCameraTypes::Regroup);
    StartRoutine(LandAllies());
}

Routine LoopAlliedHeroesLandingState::LandAllies() {
    // On later waves the allies are already on the field, so the event goes out at once and the
    // state machine is not left waiting.
    if (Model().currentWaveCount <= 1) {
        Landers landers = PrepareOnSpawnTiles(Model().GetAlliedHeroes());
        co_await WaitForSeconds(Config().timeBetweenEnemySpawn);
        co_await Land(std::move(landers));
    }
    SendEvent(LoopEvents::PerformedEntrance);
}

void LoopAllHeroesLandingState::OnEnter() {
    ChangeBattleCamera(m_loopController, BattleCameraTypes::Regroup);
    const bool withLanding =
        IsIdleLoop(m_loopController) || m_loopController.isCampaignLoop() || Model().currentWaveCount > 1;
    // The two routines run side by side and each sends its own event when done, so which event
    // comes first depends on which side finishes first.
    StartRoutine(m_loopAlliedHeroesLandingState.LandAllies());
    StartRoutine(m_loopSpawnEnemiesState.SpawnEnemies(withLanding, false));
}

LoopEndlessFightingState::LoopEndlessFightingState(std::string name, foundation::FSM& owner,
                                                   AFKLoopControllerClient& controller)
    : LoopSpawnHeroesStateBase(std::move(name), owner, controller), m_aFKLoopController(controller) {}

void LoopEndlessFightingState::OnUpdate(float /*dt*/) {
    // Reads and clears the request in one step, so one request starts one routine. Requests made
    // between two updates merge into one.
    if (std::exchange(m_aFKLoopController.hasEnemySpawnAfterOtherDied, false)) StartRoutine(SpawnReplacements());
}

Routine LoopEndlessFightingState::SpawnReplacements() {
    const HeroList enemies =
        SetHeroesToProcess(m_loopController.SpawnNextWaveOfEnemies(m_loopController.GenerateNewWaveData()));
    Landers landers;
    for (const HeroPtr& enemy : enemies) {
        // Draws 0 or 1, so about half of the replacements arrive at the allies' spawn points.
        const bool behindTheAllies = Random().Range(0, 2) == 1;
        SetHeroStartAndEndPositions(
            enemy, behindTheAllies ? Model().GetAllyTileSpawnPoint(enemy->battleSlot) : FindSpawnTile(*enemy), landers);
        enemy->SetImmunityFlag(battle::ImmunityMode::Camera, true);
    }

    co_await Land(std::move(landers));
    // Walks the enemies and not the landers, so that one without a tile also loses its temporary
    // immunity and may attack.
    for (const HeroPtr& enemy : enemies) {
        ClientOf(*enemy).blackboard.isAttackAllowed = true;
        enemy->SetImmunityFlag(battle::ImmunityMode::Camera, false);
    }
}

}  // namespace kinfolds::loops
