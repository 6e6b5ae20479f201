/*
 * Picks a victory scene at random together with a hero who can lead it, and describes the stored
 * fields of the scene database and of the hero slots. The choice tries scenes in random order,
 * matches each one's allowed skus against the current heroes, and stops at the first that suits
 * somebody.
 */
#include "loops/controllers/victory_cutscenes.h"

#include "base/random.h"
#include "base/text.h"
#include "battle/heroes/hero_battle_instance.h"

namespace kinfolds::loops {
namespace {

using Database = SecondaryLoopVictoryCutsceneDatabase;

// The count must be above zero, and both callers make sure of that by testing for an empty list
// first. The result serves directly as an index, so it has to stay below the count.
int RandomIndex(std::size_t count) {
    return Random::Shared().Range(0, static_cast<int>(count));
}

// Compares without regard to case. A scene with no allowed skus suits nobody. A hero is added once
// for each matching entry, so a sku listed twice doubles that hero's chance to lead.
battle::HeroList HeroesSuitedBy(const Database::VictoryCutsceneSettings& cutscene, const battle::HeroList& heroes) {
    battle::HeroList suited;
    for (const std::string& sku : cutscene.heroesAllowed) {
        for (const battle::HeroPtr& hero : heroes) {
            if (EqualsIgnoreCase(sku, hero->model()->sku)) suited.push_back(hero);
        }
    }
    return suited;
}

}  // namespace

void Database::VictoryCutsceneSettings::Describe(engine::Fields<VictoryCutsceneSettings>& fields) {
    // The quoted names are the keys of the stored data, so they have to stay as they are even if
    // the members are renamed.
    fields.Required("m_prefab", &VictoryCutsceneSettings::prefab);
    fields.Optional("m_heroAnimationToPlay", &VictoryCutsceneSettings::heroAnimationToPlay);
    fields.Optional("m_heroesAllowed", &VictoryCutsceneSettings::heroesAllowed);
}

void Database::Describe(engine::Fields<Database>& fields) {
    fields.Optional("m_victoryCutsceneSettings", &Database::victoryCutsceneSettings);
}

const Database::VictoryCutsceneSettings* Database::GetRandomVictoryCutscene(const battle::HeroList& currentHeroes,
                                                                            battle::HeroPtr& mainHero) const {
    // Cleared first, so that a caller's earlier hero does not survive when no scene fits.
    mainHero = nullptr;
    std::vector<const VictoryCutsceneSettings*> candidates;
    for (const VictoryCutsceneSettings& cutscene : victoryCutsceneSettings) {
        // Points into the database's own vector, as does the result. Changing that vector makes a
        // returned pointer invalid.
        candidates.push_back(&cutscene);
    }
    // Each pass either returns or drops one candidate, so three scenes take at most three passes.
    // Drawing again among the rest gives all suitable scenes the same chance.
    while (!candidates.empty()) {
        const auto picked = candidates.begin() + RandomIndex(candidates.size());
        const battle::HeroList suited = HeroesSuitedBy(**picked, currentHeroes);
        if (!suited.empty()) {
            mainHero = suited[RandomIndex(suited.size())];
            return *picked;
        }
        // Erasing makes the iterator invalid, so the next pass draws a new one.
        candidates.erase(picked);
    }
    return nullptr;
}

void SecondaryLoopVictorySlots::Describe(engine::Fields<SecondaryLoopVictorySlots>& fields) {
    fields.Required("m_victoryMainHeroSlot", &SecondaryLoopVictorySlots::victoryMainHeroSlot);
    fields.Required("m_victoryHeroSlot", &SecondaryLoopVictorySlots::victoryHeroSlot);
}

}  // namespace kinfolds::loops
