#pragma once

#include "kinfold/kinfold_context.h"

#include <set>

namespace kinfolds::kinfold {

class KinfoldServiceTracking;

// The kinfold service's work on hero slots. A change is shown at once, in the record and in the running main loop, and
// is undone when the server refuses it. Only the player's own slots can be changed; a swap moves anyone's.
class HeroSlots {
public:
    HeroSlots(KinfoldContext& context, KinfoldServiceTracking& tracking) : m_context(context), m_tracking(tracking) {}

    // By slot key, in the order of the members.
    OrderedMap<int, SlotPtr> All() const;
    int GetSlotForHeroInstanceId(const std::string& heroInstanceId) const;
    int GetKinfoldSlotByBattlePosition(int battlePosition) const;
    int GetFirstEmptySlot() const;
    // The same, leaving out these keys.
    int GetFirstEmptySlotBut(const std::set<int>& taken) const;
    DateTime GetLastHeroChangeTimestamp(int kinfoldSlot) const;
    TimeSpan GetHeroChangeRemainingCooldown(int kinfoldSlot) const;

    void SetHero(int battlePosition, const std::string& heroInstanceId);
    void RemoveHero(int battlePosition);
    void SwapBattlePositions(int position1, int position2);
    void ChangeHeroGear(int kinfoldSlot, const foundation::HeroInstance& hero);
    void ChangeHeroLevel(int kinfoldSlot, int newLevel);
    void ChangeHeroRank(int kinfoldSlot, int newRank);
    void ResetCooldowns();

private:
    void AddHero(int battlePosition, const std::string& heroInstanceId);
    // Into the first slot free but for those that the server has said other members hold.
    void PlaceHero(int battlePosition, const std::string& heroInstanceId, std::set<int> takenByOthers);
    // Whether one of the player's own slots holds this hero.
    bool PlayerHolds(const std::string& heroInstanceId) const;
    // Null where the player may swap the heroes of these positions.
    const char* ReasonNotToSwap(int position1, int position2) const;
    void ChangeHero(int kinfoldSlot, const std::string& heroInstanceId);

    // The local halves. Each answers false, with an error line, when it changed nothing.
    bool AddHeroInternal(int kinfoldSlot, int battlePosition, const std::string& heroInstanceId);
    bool ChangeHeroInternal(int kinfoldSlot, const std::string& heroInstanceId);
    bool RemoveHeroInternal(int kinfoldSlot);
    void SwapBattlePositionsInternal(int position1, int position2);

    SlotPtr OwnSlot(const char* operation, int kinfoldSlot) const;
    std::shared_ptr<foundation::HeroInstance> CopyOfOwnedHero(const std::string& heroInstanceId) const;
    void AnnounceChange(const std::function<void(IKinfoldLoopsMediator&)>& tellLoop) const;

    KinfoldContext& m_context;
    KinfoldServiceTracking& m_tracking;
};

}  // namespace kinfolds::kinfold
