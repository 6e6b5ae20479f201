/*
 * Spreads a hero's change to the places that hold a copy of it. Level, rank and gear changes go to
 * the snapshots of the secondary loops whatever the hero is doing, and to the kinfold and the
 * running main loop only when the hero has a seat in the kinfold. Changes of line-up go to the
 * main loop alone. Gear changes arrive as messenger events, the others as direct calls. Every
 * service is locked for the length of a call, and one that has gone is passed over.
 */
#include "loops/main_loop/loops_mediator.h"

#include "foundation/messaging/message_data.h"
#include "kinfold/kinfold_service.h"
#include "loops/main_loop/main_loop_controller_client.h"
#include "loops/main_loop/main_loop_service.h"
#include "loops/secondary/modules/secondary_loop_snapshots_module.h"
#include "loops/secondary/secondary_loops_service.h"
#include "state/heroes/heroes_service.h"

namespace kinfolds::loops {

namespace Events = foundation::MessengerEvents;

void LoopsMediator::InjectDependencies(const std::shared_ptr<kinfold::IKinfoldService>& kinfold,
                                       const std::shared_ptr<state::IHeroesService>& heroes,
                                       const std::shared_ptr<IMainLoopService>& mainLoop,
                                       const std::shared_ptr<ISecondaryLoopsService>& secondaryLoops,
                                       const std::shared_ptr<foundation::IMessengerService>& messenger) {
    kinfoldService = kinfold;
    heroesService = heroes;
    mainLoopService = mainLoop;
    secondaryLoopsService = secondaryLoops;
    messengerService = messenger;
    // These are the three events that OnBroadcastMessage tells apart; an event added here needs a
    // branch there as well, or it is ignored.
    for (const char* event : {Events::GearItemEquipped, Events::GearItemUnequipped, Events::GearItemLevelUp}) {
        messenger->AddListener(event, this);
    }
}

std::shared_ptr<MainLoopControllerClient> LoopsMediator::mainLoopController() const {
    const auto service = mainLoopService.lock();
    return service ? service->GetMainLoopController() : nullptr;
}

void LoopsMediator::NotifyHeroChanged(const std::string& newHeroInstanceId, int battlePosition) {
    if (const auto controller = mainLoopController()) controller->ChangeHero(newHeroInstanceId, battlePosition);
}

void LoopsMediator::NotifyHeroRemoved(int battlePosition) {
    if (const auto controller = mainLoopController()) controller->RemoveHero(battlePosition);
}

void LoopsMediator::NotifyHeroBattlePositionsSwapped(int position1, int position2) {
    if (const auto controller = mainLoopController()) controller->SwapBattlePositions(position1, position2);
}

void LoopsMediator::NotifyHeroNewLevel(const std::string& heroInstanceId, int newLevel) {
    // Done before the seat is looked up, because a hero outside the kinfold can still be fighting
    // in a secondary loop.
    if (const auto loops = secondaryLoopsService.lock())
        loops->snapshotsModule().HeroLevelChanged(heroInstanceId, newLevel);
    const auto seat = FindSeat(heroInstanceId);
    if (!seat) return;
    // The kinfold is addressed by slot key and the battle by battle position. The two numbers are
    // not interchangeable, which is why a seat carries both.
    seat->kinfold->ChangeHeroLevel(seat->slotKey, newLevel);
    if (const auto controller = mainLoopController()) controller->ChangeHeroLevel(newLevel, seat->battlePosition);
}

void LoopsMediator::NotifyHeroNewRank(const std::string& heroInstanceId, int newRank) {
    // As with levels, the snapshots come before the early return, so that heroes without a seat
    // are covered too.
    if (const auto loops = secondaryLoopsService.lock())
        loops->snapshotsModule().HeroRankChanged(heroInstanceId, newRank);
    const auto seat = FindSeat(heroInstanceId);
    if (!seat) return;
    seat->kinfold->ChangeHeroRank(seat->slotKey, newRank);
    if (const auto controller = mainLoopController()) controller->ChangeHeroRank(newRank, seat->battlePosition);
}

void LoopsMediator::NotifyHeroNewGear(const foundation::HeroInstance& hero) {
    if (const auto loops = secondaryLoopsService.lock()) loops->snapshotsModule().HeroGearChanged(hero.instanceId);
    ChangeGearInKinfold(hero);
}

void LoopsMediator::NotifyGearLevelUp(const std::shared_ptr<foundation::GearInstance>& gear) {
    const auto heroes = heroesService.lock();
    // The message names only the gear, so its wearer has to be found. Gear that nobody wears
    // changes no hero, and the call ends here.
    const auto owner = heroes ? heroes->FindOwner(gear) : nullptr;
    if (!owner) return;
    ChangeGearInKinfold(*owner);
    if (const auto loops = secondaryLoopsService.lock()) loops->snapshotsModule().HeroGearChanged(owner->instanceId);
}

// Shared by equipping, unequipping and levelling gear. It passes the whole hero on, so the
// receivers read the gear as it is now and need not know which piece changed.
void LoopsMediator::ChangeGearInKinfold(const foundation::HeroInstance& hero) const {
    const auto seat = FindSeat(hero.instanceId);
    if (!seat) return;
    seat->kinfold->ChangeHeroGear(seat->slotKey, hero);
    if (const auto controller = mainLoopController()) controller->ChangeHeroGear(hero, seat->battlePosition);
}

std::optional<LoopsMediator::Seat> LoopsMediator::FindSeat(const std::string& heroInstanceId) const {
    const auto kinfold = kinfoldService.lock();
    // A missing kinfold service and a hero without a slot both end up as -1, so callers have a
    // single case to handle.
    const int slotKey = kinfold ? kinfold->GetSlotForHeroInstanceId(heroInstanceId) : -1;
    if (slotKey == -1) return std::nullopt;
    // A slot without a battle position gets position 0. The main loop is still called with it, and
    // does nothing if it has no player hero there. The seat also holds the kinfold service, which
    // keeps it alive while the caller uses it.
    return Seat{kinfold, slotKey, kinfold->FindBattlePosition(slotKey).value_or(0)};
}

bool LoopsMediator::IsHeroAssignedToAnyLoop(const std::string& heroInstanceId) const {
    const auto mainLoop = mainLoopService.lock();
    const auto secondaryLoops = secondaryLoopsService.lock();
    // A service that is absent counts as not holding the hero.
    return (mainLoop && mainLoop->IsHeroAssignedToMainLoop(heroInstanceId)) ||
           (secondaryLoops && secondaryLoops->IsHeroInASecondaryLoop(heroInstanceId));
}

void LoopsMediator::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) {
    if (eventName == Events::GearItemLevelUp) {
        NotifyGearLevelUp(data.As<foundation::GearMessageData>().gearInstance);
    } else if (eventName == Events::GearItemEquipped || eventName == Events::GearItemUnequipped) {
        // The event can come without a hero, in which case there is nobody to update.
        if (const auto& hero = data.As<foundation::GearMessageData>().heroInstance) NotifyHeroNewGear(*hero);
    }
}

std::optional<std::string> LoopsMediator::GetMainLoopPlayerHeroInstanceId(std::string_view /*actionDebugId*/,
                                                                          int battlePosition) const {
    const auto controller = mainLoopController();
    // The result is empty when no main loop runs and when the position has no hero.
    const auto hero = controller ? ValueOr(controller->GetLoopModel()->GetPlayerHeroes(), battlePosition) : nullptr;
    return hero ? std::optional(hero->model()->instanceId) : std::nullopt;
}

}  // namespace kinfolds::loops
