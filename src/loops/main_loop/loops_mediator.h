#pragma once

#include "foundation/messaging/messenger_service.h"
#include "kinfold/kinfold_ports.h"
#include "loops/fwd.h"
#include "state/state_fwd.h"

namespace kinfolds::kinfold {
class IKinfoldService;
}

namespace kinfolds::loops {

class ISecondaryLoopsService;

// Carries a change that the player makes to a hero outside a battle to the kinfold's record, the main loop and the
// snapshots of the secondary loops. The services that call it own it, so it holds them weakly and skips those absent.
class LoopsMediator : public state::ILoopsMediator,
                      public kinfold::IKinfoldLoopsMediator,
                      public foundation::IMessageListener {
public:
    void InjectDependencies(const std::shared_ptr<kinfold::IKinfoldService>& kinfold,
                            const std::shared_ptr<state::IHeroesService>& heroes,
                            const std::shared_ptr<IMainLoopService>& mainLoop,
                            const std::shared_ptr<ISecondaryLoopsService>& secondaryLoops,
                            const std::shared_ptr<foundation::IMessengerService>& messenger);

    // Null while no main loop runs.
    std::shared_ptr<MainLoopControllerClient> mainLoopController() const;

    void NotifyHeroChanged(const std::string& newHeroInstanceId, int battlePosition) override;
    void NotifyHeroRemoved(int battlePosition) override;
    void NotifyHeroBattlePositionsSwapped(int position1, int position2) override;
    void NotifyHeroNewLevel(const std::string& heroInstanceId, int newLevel) override;
    void NotifyHeroNewRank(const std::string& heroInstanceId, int newRank) override;
    void NotifyHeroNewGear(const foundation::HeroInstance& hero);
    void NotifyGearLevelUp(const std::shared_ptr<foundation::GearInstance>& gear);
    bool IsHeroAssignedToAnyLoop(const std::string& heroInstanceId) const override;
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

    std::optional<std::string> GetMainLoopPlayerHeroInstanceId(std::string_view actionDebugId,
                                                               int battlePosition) const;

    std::weak_ptr<kinfold::IKinfoldService> kinfoldService;
    std::weak_ptr<state::IHeroesService> heroesService;
    std::weak_ptr<IMainLoopService> mainLoopService;
    std::weak_ptr<ISecondaryLoopsService> secondaryLoopsService;
    std::weak_ptr<foundation::IMessengerService> messengerService;

private:
    struct Seat {
        std::shared_ptr<kinfold::IKinfoldService> kinfold;
        int slotKey;
        int battlePosition;
    };

    std::optional<Seat> FindSeat(const std::string& heroInstanceId) const;
    void ChangeGearInKinfold(const foundation::HeroInstance& hero) const;
};

}  // namespace kinfolds::loops
