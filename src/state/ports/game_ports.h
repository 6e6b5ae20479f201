#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/date_time.h"

namespace kinfolds::foundation {
class HeroInstance;
}

// The little that the player's state asks of the loops, the kinfold and the interface, which are built on top of it.
namespace kinfolds::state {

// Implemented by LoopsMediator: carries a hero's changes to the running loops.
class ILoopsMediator {
public:
    virtual ~ILoopsMediator() = default;

    virtual void NotifyHeroNewLevel(const std::string& heroInstanceId, int newLevel) = 0;
    virtual void NotifyHeroNewRank(const std::string& heroInstanceId, int newRank) = 0;
    // Whether the main loop or a secondary loop holds the hero.
    virtual bool IsHeroAssignedToAnyLoop(const std::string& heroInstanceId) const = 0;
};

// Implemented by the main-loop service.
class IMainLoopAllies {
public:
    virtual ~IMainLoopAllies() = default;

    // Null when nobody stands there or no main loop runs.
    virtual std::shared_ptr<foundation::HeroInstance> FindAllyHero(int battlePosition) const = 0;
};

// Implemented by the kinfold service.
class IKinfoldSlots {
public:
    virtual ~IKinfoldSlots() = default;

    // None when no member holds the slot.
    virtual std::optional<int> FindBattlePosition(int slotIndex) const = 0;
    // The heroes of all members' slots.
    virtual std::vector<std::shared_ptr<foundation::HeroInstance>> GetSlotHeroes() const = 0;
};

// Implemented by PersistenceDataSecondaryLoops: where a campaign stands and when it last paid its idle rewards.
class ICampaignIdleRecord {
public:
    virtual ~ICampaignIdleRecord() = default;

    // The other three are only called for a campaign that has an entry.
    virtual bool HasCampaignLoopData(int campaignContentId) const = 0;
    virtual int GetCurrentLoopStage(int campaignContentId) const = 0;
    virtual DateTime GetLastTimeAFKRewardCollect(int campaignContentId) const = 0;
    virtual void SetLastTimeAFKRewardCollect(int campaignContentId, DateTime dateTime) = 0;
};

// Implemented by the UI service.
class ITextNotifier {
public:
    virtual ~ITextNotifier() = default;

    virtual void ShowTextNotification(const std::string& text) = 0;
};

}  // namespace kinfolds::state
