#include "presentation/config/game_visuals_service.h"

#include "content/catalog/consumer_content_catalog.h"
#include "content/definitions/extended_definitions.h"
#include "content/tables/gear.h"
#include "content/tables/hero.h"
#include "loops/controllers/victory_cutscenes.h"
#include "presentation/abilities/ability_visuals_config.h"
#include "presentation/config/status_effect_visuals.h"
#include "state/content/content_service.h"

namespace kinfolds::presentation {

namespace {

template <class T>
void Load(std::shared_ptr<T>& database, const char* name) {
    database = engine::Assets::Load<T>(Format("Assets/Settings/Visuals/{0}.asset", name));
}

}  // namespace

GameVisualsService::Databases GameVisualsService::Databases::LoadShipped() {
    Databases databases;
    Load(databases.global, "GlobalVisualsDatabase");
    Load(databases.currency, "CurrencyVisualsDatabase");
    Load(databases.loop, "LoopVisualsDatabase");
    Load(databases.abilities, "AbilitiesVisualsDatabase");
    Load(databases.statusEffects, "StatusEffectsVisualsDatabase");
    Load(databases.rarity, "RarityVisualsDatabase");
    Load(databases.roles, "RolesVisualsCollection");
    Load(databases.victoryCutscenes, "VictoryCutsceneDatabase");
    Load(databases.missions, "MissionsVisualsDatabase");
    Load(databases.icons, "IconsVisualsCollection");
    Load(databases.environments, "EnvironmentVisualsDatabase");
    return databases;
}

GameVisualsService::GameVisualsService(std::shared_ptr<state::IContentService> contentService, Databases databases)
    : m_contentService(std::move(contentService)), m_databases(std::move(databases)) {}

std::shared_ptr<ICurrencyVisualsConfig> GameVisualsService::GetCurrencyVisualsConfig(
    const std::string& contentSku) const {
    return m_contentService ? m_databases.currency->GetVisualsConfig(contentSku, *m_contentService->catalog())
                            : nullptr;
}

std::shared_ptr<HeroVisualsConfig> GameVisualsService::GetHeroVisualsConfig(const std::string& heroSku) const {
    const auto heroes = GetHeroVisualsCollection();
    return heroes && m_contentService ? heroes->GetConcreteVisualsConfig(heroSku, *m_contentService->catalog())
                                      : nullptr;
}

const engine::AssetReference& GameVisualsService::GetShopFrameForCurrency(int currencyId, int contentId) const {
    const auto& catalog = *NotNull(m_contentService, "contentService")->catalog();
    if (currencyId == content::CurrencyTypeDefinition::GearId) {
        const auto* gear = catalog.GearTable()->GetDefinition(contentId);
        return GetGearRarityCollection()->GetPrefab(gear ? gear->Rarity() : "").shopFrame;
    }
    const auto* hero =
        currencyId == content::CurrencyTypeDefinition::HeroId ? catalog.HeroTable()->GetDefinition(contentId) : nullptr;
    return GetHeroRarityCollection()->GetPrefab(hero ? hero->InitialRankSku() : "").shopFrame;
}

std::shared_ptr<AbilityVisualsConfig> GameVisualsService::GetAbilityVisualsConfig(const std::string& abilitySku) const {
    return m_databases.abilities->GetAbilityVisualsConfig(abilitySku);
}

std::shared_ptr<StatusEffectVisualsConfig> GameVisualsService::GetStatusEffectVisualsConfig(
    const battle::StatusEffect& statusEffect) const {
    return m_databases.statusEffects->GetStatusEffectVisualsConfig(statusEffect);
}

std::vector<engine::AssetReference> GameVisualsService::GetAllStatusEffectsAssetReferences() const {
    return m_databases.statusEffects->GetAllStatusEffectsAssetReferences();
}

}  // namespace kinfolds::presentation
