#pragma once

#include <array>
#include <map>

#include "foundation/state_machine/fsm.h"
#include "loops/hero/hero_blackboard.h"

namespace kinfolds::loops {

// What the state machine and the heroes of one loop share.
struct BattleCommanderBlackboard {
    void Reset() { isRegrouping = false; }

    bool isRegrouping = false;
};

// Drives one shown battle. Each frame it works out what no hero can know alone, runs the state machine and updates the
// heroes. It also owns the loop's time freeze and the spotlight moment, in which one hero's ability plays alone on a
// darkened screen. It lives as long as its controller.
class BattleCommander : public virtual Owner {
public:
    // Enters the machine's first state.
    BattleCommander(std::shared_ptr<foundation::FSM> fsm, LoopClientControllerBase& loopController);

    void Update(float scaledDeltaTime);
    void ProcessHeroStates();

    void FreezeTime();
    // In a spotlight moment the hero joins those that keep playing; otherwise this only freezes.
    void FreezeTimeExcluding(HeroBattleInstanceClient& unaffectedHero, bool isSpotlightMoment);
    void UnfreezeAllHeroes();
    void ResetBattleTimeScale();

    bool DoesLoopSupportSpotlightMoment() const;
    void ActivateSpotlightMoment(HeroBattleInstanceClient& hero, bool freezeHighlightedHero);
    void DeactivateSpotlightMoment(HeroBattleInstanceClient& hero);
    const std::vector<ClientHeroPtr>& heroesInSpotlight() const { return m_heroInSpotlight; }
    bool IsInSpotlight(const HeroBattleInstanceClient& hero) const;

    // Allies take the places 0 to 4 and enemies 5 to 9. A hero without a battle slot has none: -1.
    static int GetHeroIndex(const battle::HeroBattleInstance& hero);
    bool HasHeroTargetFlyingStateBeenProcessed(const battle::HeroBattleInstance& hero) const;

    const BattleVisualConfig& battleVisualConfig() const { return *m_battleVisualConfig; }

    const std::shared_ptr<foundation::FSM> fsm;
    LoopClientControllerBase& loopController;
    BattleCommanderBlackboard blackboard;

private:
    static constexpr int m_maxNumHeroes = 10;

    struct Immunities {
        bool wasImmuneToDamage = false;
        bool wasImmuneToStun = false;
    };

    static void ProcessPunchDownState(HeroBattleInstanceClient& hero);
    void ProcessFlyingStates();
    void SettleChainOf(HeroBattleInstanceClient& first);
    bool TryTakePlace(const HeroBattleInstanceClient& hero);

    std::shared_ptr<BattleVisualConfig> m_battleVisualConfig;
    std::vector<ClientHeroPtr> m_heroInSpotlight;
    std::map<std::weak_ptr<battle::HeroBattleInstance>, Immunities, std::owner_less<>> m_immunitiesBeforeSpotlight;
    std::array<bool, m_maxNumHeroes> m_processedHeroTargetFlyingStates{};
    std::array<HeroBattleInstanceClient*, m_maxNumHeroes> m_locallyProcessedHeroes{};
    // The heroes of the frame under way. It keeps those alive that leave the loop during their own update.
    battle::HeroList m_heroesToUpdate;
};

}  // namespace kinfolds::loops
