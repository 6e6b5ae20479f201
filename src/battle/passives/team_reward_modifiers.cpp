#include "battle/passives/team_reward_modifiers.h"

#include "battle/heroes/hero_battle_instance.h"
#include "battle/passives/passive_effects.h"
#include "battle/passives/passive_factory.h"
#include "content/catalog/kinfolds_content_catalog.h"
#include "content/tables/hero.h"

namespace kinfolds::battle {
namespace {

// The two sides of a loop, counted as the loop model counts them for a passive's condition.
class Sides {
public:
    struct Hero {
        int contentId;
        HeroTags tags;
        bool isAlly;
    };

    Sides(const content::IKinfoldsContentCatalog& catalog, const std::vector<TeamRewardModifiers::Member>& members)
        : m_heroTable(*catalog.GetTable<content::IHeroTable>()) {
        for (const auto& member : members) {
            m_heroes.push_back(
                {member.heroContentId, HeroBattleInstance::TagsOf(catalog, member.heroContentId), member.isAlly});
        }
    }

    int GetHeroCount(std::string_view heroSku, bool alliedHeroes) const {
        const int contentId = m_heroTable.GetIdFromSku(heroSku);
        return static_cast<int>(std::ranges::count_if(
            m_heroes, [&](const Hero& hero) { return hero.isAlly == alliedHeroes && hero.contentId == contentId; }));
    }

    bool HasTagCount(TagKey tag, bool alliedHeroes, int amount) const {
        int count = 0;
        if (count >= amount) return true;
        for (const Hero& hero : m_heroes) {
            if (hero.isAlly == alliedHeroes && hero.tags.Holds(tag) && ++count >= amount) return true;
        }
        return false;
    }

private:
    const content::IHeroTable& m_heroTable;
    std::vector<Hero> m_heroes;
};

}  // namespace

TeamRewardModifiers::TeamRewardModifiers(const content::IKinfoldsContentCatalog& catalog,
                                         std::shared_ptr<PassiveFactory> passives)
    : m_catalog(catalog), m_passives(std::move(passives)) {}

std::vector<std::shared_ptr<const RewardModifier>> TeamRewardModifiers::AtTheEnd(const std::vector<Member>& allies,
                                                                                 const std::vector<Member>& foes) {
    auto modifiers = OfOneMap(allies);
    // Without a foe the enemies' map is never recalculated, and holds nothing.
    if (foes.empty()) return modifiers;
    std::vector<Member> everyone = allies;
    everyone.insert(everyone.end(), foes.begin(), foes.end());
    for (auto& modifier : OfOneMap(everyone)) {
        modifiers.push_back(std::move(modifier));
    }
    return modifiers;
}

// As a recalculation enables passives: in loop order, one owner for each passive that does not stack, and of each
// passive the effects whose conditions hold. Only an ally's reward effect adds its modifier.
std::vector<std::shared_ptr<const RewardModifier>> TeamRewardModifiers::OfOneMap(const std::vector<Member>& heroes) {
    const Sides sides(m_catalog, heroes);
    std::vector<int> enabled;
    std::vector<std::shared_ptr<const RewardModifier>> modifiers;
    for (const Member& hero : heroes) {
        const std::shared_ptr<const Passive> passive = m_passives->GeneratePassive(hero.heroContentId, hero.rank);
        if (passive->effects().empty()) continue;
        if (!passive->stackable && Contains(enabled, passive->id)) continue;
        enabled.push_back(passive->id);
        for (const auto& effect : passive->effects()) {
            const auto* rewards = dynamic_cast<const ModifyRewardsEffect*>(effect.get());
            if (rewards && hero.isAlly && effect->condition.HoldsIn(sides))
                modifiers.push_back(rewards->rewardModifier());
        }
    }
    return modifiers;
}

}  // namespace kinfolds::battle
