#pragma once

#include "battle/heroes/hero_tags.h"
#include "battle/loops/loop_reward_provider.h"

#include <memory>
#include <string_view>
#include <vector>

namespace kinfolds::content {
class IKinfoldsContentCatalog;
}

namespace kinfolds::battle {

class PassiveFactory;

// The reward modifiers that a team's passives keep on the reward provider of a battle when it ends, worked out from
// the team and its foes without fighting it, for whoever pays a battle that it did not run. It takes the passives,
// their conditions and the rule of one owner for each passive that does not stack from the loop itself, so that the pay
// scales as the battle showed it.
//
// A loop keeps its passives enabled through two maps, one recalculated whenever an ally comes or goes and one whenever
// an enemy does, and each enables the passive of every hero in the loop: an effect stands enabled through both. At the
// end of a battle the allies' map was last recalculated as the last ally came, before any foe, and the enemies' map as
// the last foe came, with every ally and every foe of the battle in the loop; a battle without foes never recalculated
// the enemies' map.
class TeamRewardModifiers {
public:
    // A hero of the loop as a passive's condition sees it.
    struct Member {
        int heroContentId = 0;
        int rank = 0;
        bool isAlly = true;
    };

    TeamRewardModifiers(const content::IKinfoldsContentCatalog& catalog, std::shared_ptr<PassiveFactory> passives);

    // The allies in the order that they came into the loop (that of their battle positions) and the foes in the order
    // that they came. Modifiers in the order that the two maps add them, the allies' map first.
    std::vector<std::shared_ptr<const RewardModifier>> AtTheEnd(const std::vector<Member>& allies,
                                                                const std::vector<Member>& foes);

    // What one map holds, recalculated with these heroes in the loop, in loop order.
    std::vector<std::shared_ptr<const RewardModifier>> OfOneMap(const std::vector<Member>& heroes);

private:
    const content::IKinfoldsContentCatalog& m_catalog;
    std::shared_ptr<PassiveFactory> m_passives;
};

}  // namespace kinfolds::battle
