#pragma once

#include "protocol/fwd.h"
#include "state/ports/game_ports.h"

// What the kinfold asks of the loops and the interface, which are built on top of it.
namespace kinfolds::kinfold {

// Implemented by LoopsMediator. It is told battle positions (1 to 5), never slot keys.
class IKinfoldLoopsMediator {
public:
    virtual ~IKinfoldLoopsMediator() = default;

    virtual void NotifyHeroChanged(const std::string& newHeroInstanceId, int battlePosition) = 0;
    virtual void NotifyHeroRemoved(int battlePosition) = 0;
    virtual void NotifyHeroBattlePositionsSwapped(int position1, int position2) = 0;
};

// Implemented by the main-loop service.
class IKinfoldMainLoop {
public:
    struct Standing {
        int regionIndex = 0;
        int waveCount = 0;
        // The player's own hero on the lowest battle position; null when none fights.
        std::shared_ptr<foundation::HeroInstance> playerHero;
    };

    virtual ~IKinfoldMainLoop() = default;

    // Turns the two messages into a loop state and sets the running main loop to it.
    virtual void SetMainLoopFromServer(const rpc::dtos::mainLoop::MainLoopDTO& mainLoop,
                                       const rpc::dtos::kinfolds::KinfoldDTO& kinfold) = 0;
    // Nothing while no main loop runs.
    virtual std::optional<Standing> GetStanding() const = 0;
};

class IKinfoldUI : public state::ITextNotifier {
public:
    virtual void OpenWelcomeToKinfoldScreen() = 0;
    // False until the player has been shown what a kinfold is: news of it would mean nothing before then.
    virtual bool IsKinfoldIntroduced() const = 0;
};

}  // namespace kinfolds::kinfold
