/*
 * Plays the victory scene of a won loop: it picks a cutscene that suits the living allies, clears
 * the battlefield, stands the team on the environment's slots and starts a timeline spawned from
 * the pool. The public Play with a loop id only schedules this; PlayLater stores the id and
 * PlayVictoryCutscene does the work. One cutscene instance is held at a time, and it is given back
 * before the next one spawns or when a loop view is destroyed. While the timeline runs,
 * CutsceneCast lets it set the heroes' animations by state name.
 */
#include "presentation/cutscenes/cutscene_service.h"

#include "base/text.h"
#include "battle/loops/loop_model.h"
#include "engine/animation/animator.h"
#include "engine/animation/timeline.h"
#include "engine/assets/fields.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/messaging/messenger_events.h"
#include "foundation/routines/coroutine_manager.h"
#include "loops/control/loop_client_controller_base.h"
#include "loops/controllers/victory_cutscenes.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "loops/secondary/secondary_loops_service.h"
#include "presentation/effects/pool_service.h"
#include "presentation/hero/hero_battle_instance_view.h"
#include "presentation/loop/loop_view.h"

namespace kinfolds::presentation {

using engine::Ref;
namespace Events = foundation::MessengerEvents;

namespace {

constexpr char kSignalTrack[] = "Signal Track";

// Whatever a hero still has running (a whirlwind, a shield, a charge) would stand in the shot.
void DespawnEffectsOf(HeroBattleInstanceView& view, IPoolService& pool) {
    // Walks a copy, because despawning an effect may take it off the hero's own list during the
    // loop.
    for (const Ref<VFXView>& effect : std::vector(view.ownedVFX)) {
        pool.DespawnVFX(effect);
    }
}

// Status effects are cleared even for a hero without a view; the rest needs the view. Behaviour
// and navigation stop before the hero is moved, or they could pull it off the slot again.
void Stage(HeroBattleInstanceClient& hero, const engine::Transform& slot, IPoolService& pool) {
    hero.ClearStatusEffects();
    if (!hero.heroView) return;
    // The tree would walk it back to its spot, the agent on, or hold it at its flying height.
    hero.StopBehaviour();
    hero.heroView->DisableNavigation();
    hero.GetHeroTransform()->SetPosition(slot.Position());
    hero.GetHeroTransform()->SetRotation(slot.Rotation());
    hero.heroView->ShowLifeBar(false);
    DespawnEffectsOf(*hero.heroView, pool);
}

// The main hero has a slot of its own and the others fill the array in team order. With four
// allies, the second of them the main hero, the first, third and fourth get slots 0, 1 and 2. An
// ally beyond the last slot is not staged and stays where it stands.
void StageTeam(const battle::HeroList& allies, const battle::HeroPtr& mainHero, const SecondaryLoopVictorySlots& slots,
               IPoolService& pool) {
    int next = 0;
    for (const battle::HeroPtr& ally : allies) {
        if (ally == mainHero) {
            Stage(*AsClient(ally), *slots.victoryMainHeroSlot, pool);
        } else if (HasIndex(slots.victoryHeroSlot, next)) {
            Stage(*AsClient(ally), *slots.victoryHeroSlot[next++], pool);
        }
    }
}

// The shot is the winners' alone: the fallen of both sides, and what lies on the ground, leave it.
void ClearTheField(LoopView& loopView, const battle::HeroList& everyone, const battle::HeroList& staged) {
    for (const battle::HeroPtr& hero : everyone) {
        const ClientHeroPtr client = AsClient(hero);
        // Heroes are compared by pointer, so the staged list must hold the same objects as the
        // loop's list of everyone. A hero without a view has nothing to hide.
        if (client->heroView && std::ranges::find(staged, hero) == staged.end())
            client->heroView->SetHideFlag(HeroBattleInstanceView::HideFlag::Cutscene, true);
    }
    loopView.loopVfxController().ClearAllVfx();
}

// Always answers false, so that a caller can log the reason and give up in one return statement.
bool Refuse(const char* reason) {
    foundation::LogChannels::Default().LogWarning(reason);
    return false;
}

}  // namespace

void CutsceneCast::Describe(engine::Fields<CutsceneCast>& fields) {
    // Timelines call the operation by this text, so a change here has to be made in the assets
    // too.
    fields.Operation("PlayHeroAnimation", &CutsceneCast::PlayHeroAnimation);
}

void CutsceneCast::PlayHeroAnimation(std::string state) {
    for (const Ref<HeroBattleInstanceView>& view : engine::FindObjectsOfType<HeroBattleInstanceView>()) {
        const ClientHeroPtr& hero = view->GetInstanceClient();
        // The view is checked as well as the hero, since a view may have no hero attached.
        if (!hero || !hero->IsAlly() || hero->isDead || !view->isVisible()) continue;
        // The battle no longer steers the animator, which may have been left in slow motion.
        view->animator->speed = 1;
        view->animator->Play(state);
    }
}

CutsceneService::CutsceneService(std::shared_ptr<SecondaryLoopVictoryCutsceneDatabase> victoryCutsceneDatabase,
                                 std::shared_ptr<ISecondaryLoopsService> secondaryLoopsService,
                                 std::shared_ptr<IPoolService> poolService,
                                 std::shared_ptr<foundation::IMessengerService> messengerService)
    : m_victoryCutsceneDatabase(std::move(victoryCutsceneDatabase)),
      m_secondaryLoopsService(std::move(secondaryLoopsService)),
      m_poolService(std::move(poolService)),
      m_messengerService(std::move(messengerService)) {
    // The messenger is given this object itself, so Dispose has to run before the service goes
    // away.
    m_messengerService->AddListener(Events::SecondaryLoopViewDestroyed, this);
}

void CutsceneService::Dispose() {
    // Drops the listener, and a cutscene that is about to start.
    EndLifetime();
}

void CutsceneService::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData&) {
    // The message data is not read: the end of any secondary loop's view unloads the cutscene,
    // whichever loop it was played for.
    if (eventName == Events::SecondaryLoopViewDestroyed) UnloadCurrentCutscene();
}

// An unknown loop id gives an empty list, which the callers take as nothing to play. The dead are
// erased from a local copy, so the loop's model keeps them.
battle::HeroList CutsceneService::LivingAllies(int loopContentId) const {
    const auto controller = m_secondaryLoopsService->GetLoopById(loopContentId);
    battle::HeroList allies = controller ? controller->GetLoopModel()->GetAlliedHeroes() : battle::HeroList();
    std::erase_if(allies, [](const battle::HeroPtr& ally) { return ally->isDead; });
    return allies;
}

bool CutsceneService::CanCutsceneBePlayed(int loopContentId) const {
    const battle::HeroList allies = LivingAllies(loopContentId);
    battle::HeroPtr mainHero;
    // The pick only proves that a fitting cutscene exists and is then dropped. PlayVictoryCutscene
    // picks anew, so it may choose another one, with another main hero.
    return !allies.empty() && m_victoryCutsceneDatabase->GetRandomVictoryCutscene(allies, mainHero);
}

// True means only that the scene was scheduled. If it is refused later, the caller isn't told and
// the reason is found in the log.
bool CutsceneService::Play(CutsceneType type, int loopContentId, bool) {
    foundation::CoroutineManager::StartExternalCoroutine(PlayLater(loopContentId, type, 0));
    return true;
}

engine::Routine CutsceneService::PlayLater(int loopContentId, CutsceneType type, float delay) {
    co_await WaitForSeconds(delay);
    // Stored after the wait and right before its use. If loops 3 and 7 are both scheduled, each
    // sets its own id just before it plays, so neither overwrites the other's while waiting.
    m_loopContentId = loopContentId;
    Play(type);
}

bool CutsceneService::Play(CutsceneType type) {
    return type == CutsceneType::Victory && PlayVictoryCutscene();
}

bool CutsceneService::PlayVictoryCutscene() {
    const battle::HeroList allies = LivingAllies(m_loopContentId);
    // This refusal and the next come before any hero is moved or hidden, so they leave the field
    // as it was.
    if (allies.empty()) return Refuse("No allies alive were found for playing cutscene");
    battle::HeroPtr mainHero;
    // Also fills mainHero, which is why it must run before mainHero is used to find the loop view.
    // Without a cutscene mainHero isn't touched and the view stays null.
    const auto* cutscene = m_victoryCutsceneDatabase->GetRandomVictoryCutscene(allies, mainHero);
    const Ref<LoopView> loopView = cutscene ? AsClient(mainHero)->GetLoopView() : nullptr;
    if (!loopView || !loopView->environment) return Refuse("No valid cutscene was found for the current group");

    const LoopEnvironment& environment = *loopView->environment;
    ClearTheField(*loopView, loopView->loopController()->sharedLoopModel()->allHeroes(), allies);
    StageTeam(allies, mainHero, *environment.secondaryLoopVictorySlots, *m_poolService);
    // One that was left in place would keep its camera for good.
    UnloadCurrentCutscene();
    m_cutsceneInstance =
        m_poolService->SpawnVFX(cutscene->prefab, nullptr, environment.GetTransform().LocalPosition(), nullptr);
    if (!m_cutsceneInstance) return Refuse("The victory cutscene's timeline could not be spawned");
    StartTimeline();
    return true;
}

// Needs a spawned instance with a TimelinePlayer on it. The signal receiver lives outside the
// prefab, so it is bound on each start, and before Play, so that no early signal is lost.
void CutsceneService::StartTimeline() {
    engine::TimelinePlayer& player = *m_cutsceneInstance->GetComponent<engine::TimelinePlayer>();
    for (const auto& track : player.timeline->OutputTracks()) {
        if (EqualsIgnoreCase(track->name, kSignalTrack)) player.SetBinding(*track, m_signalReceiver);
    }
    // An instance from the pool may still stand where its last run ended.
    player.SetTime(0);
    player.Play();
}

void CutsceneService::UnloadCurrentCutscene() {
    // The handle is emptied before the effect goes back, so a second call can't return the same
    // instance twice.
    if (m_poolService) m_poolService->DespawnVFX(std::exchange(m_cutsceneInstance, nullptr));
}

}  // namespace kinfolds::presentation
