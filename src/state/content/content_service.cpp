/*
 * Hands out the content catalogue and answers questions about heroes from it. The static price and
 * level formulas build HeroRules anew on each call over the catalogue of the registered content
 * service, while heroTable and the random pick read the catalogue given to the constructor.
 */
#include "state/content/content_service.h"

#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/hero.h"
#include "state/rules/hero_rules.h"

namespace kinfolds::state {
namespace {

// Needs a registered IContentService, because the static callers have no instance to take a
// catalogue from.
HeroRules RegisteredRules() {
    return HeroRules(*foundation::ServiceWrapper<IContentService>()->catalog());
}

}  // namespace

ContentService::ContentService(std::shared_ptr<content::IConsumerContentCatalog> catalog,
                               std::shared_ptr<content::IContentUpdater> updater)
    : m_catalog(std::move(catalog)), m_updater(std::move(updater)) {}

HeroContentService::HeroContentService(std::shared_ptr<content::IConsumerContentCatalog> catalog)
    : m_catalog(std::move(catalog)) {}

int HeroContentService::GetMaxLevelPerRank(int rank) {
    return RegisteredRules().GetMaxLevelPerRank(rank);
}

int HeroContentService::GetXpPriceToLevelUp(int nextLevel) {
    return RegisteredRules().GetXpPriceToLevelUp(nextLevel);
}

int HeroContentService::GetScPriceToLevelUp(int nextLevel) {
    return RegisteredRules().GetScPriceToLevelUp(nextLevel);
}

int HeroContentService::GetSpecialXpPriceToLevelUp(int nextLevel) {
    return RegisteredRules().GetSpecialXpPriceToLevelUp(nextLevel);
}

const content::IHeroTable* HeroContentService::heroTable() const {
    return m_catalog->HeroTable();
}

int HeroContentService::GetRandomHeroId() {
    const auto& ids = heroTable()->GetDefinitionIds();
    // The test for an empty table also keeps Range from being called with nothing to choose from.
    return ids.empty() ? -1 : ids[m_random.Range(0, Count(ids))];
}

}  // namespace kinfolds::state
