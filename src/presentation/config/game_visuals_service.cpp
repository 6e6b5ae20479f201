/*
 * Loads the visual databases from fixed addresses and answers questions about art by passing them
 * on, adding the content catalog where a database needs it. LoadShipped either returns a full set
 * or throws, and ReadAheadShipped can be called before it to start on the same documents.
 * Currency, hero and shop frame lookups depend on the content service; the ability and status
 * effect ones read their databases alone and go on working after Dispose.
 */
#include "presentation/config/game_visuals_service.h"

#include "base/unusable_files.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/definitions/extended_definitions.h"
#include "content/tables/gear.h"
#include "content/tables/hero.h"
#include "engine/assets/document_prefetch.h"
#include "loops/controllers/victory_cutscenes.h"
#include "presentation/abilities/ability_visuals_config.h"
#include "presentation/config/status_effect_visuals.h"
#include "state/content/content_service.h"

namespace kinfolds::presentation {

namespace {

// The order is part of the contract: LoadShipped picks names by position, so kShipped[4] has to
// stay the status effects. Put a new name at the end, or renumber the calls that follow it.
constexpr std::array kShipped = {
    "GlobalVisualsDatabase",        "CurrencyVisualsDatabase", "LoopVisualsDatabase",        "AbilitiesVisualsDatabase",
    "StatusEffectsVisualsDatabase", "RarityVisualsDatabase",   "RolesVisualsCollection",     "VictoryCutsceneDatabase",
    "MissionsVisualsDatabase",      "IconsVisualsCollection",  "EnvironmentVisualsDatabase",
};

// "RarityVisualsDatabase" becomes "Assets/Settings/Visuals/RarityVisualsDatabase.asset". Loading
// and reading ahead both build addresses here, so that they agree on them.
std::string AddressOf(const char* name) {
    return Format("Assets/Settings/Visuals/{0}.asset", name);
}

// Loads every database, telling each that fails, so that one start names them all; then throws the first failure.
class Loader {
public:
    // T comes from the pointer passed in, so the field decides which class is loaded, while the
    // name is not tied to it by the compiler. A database that fails leaves its pointer null.
    template <class T>
    void Load(std::shared_ptr<T>& database, const char* name) {
        try {
            database = engine::Assets::Load<T>(AddressOf(name));
        } catch (const engine::AssetException& failure) {
            UnusableFiles::Tell(failure.what());
            // Keeps the first failure only. If the second and the fifth database fail, both are
            // told and the second is thrown. Exceptions of other kinds are not caught and end the
            // loading at once.
            if (!m_first) m_first = std::current_exception();
        }
    }

    // Does nothing when every load went well. Rethrowing the stored pointer keeps the exception's
    // own type and message.
    void ThrowIfFailed() const {
        if (m_first) std::rethrow_exception(m_first);
    }

private:
    std::exception_ptr m_first;
};

}  // namespace

GameVisualsService::Databases GameVisualsService::Databases::LoadShipped() {
    Databases databases;
    Loader loader;
    loader.Load(databases.global, kShipped[0]);
    loader.Load(databases.currency, kShipped[1]);
    loader.Load(databases.loop, kShipped[2]);
    loader.Load(databases.abilities, kShipped[3]);
    loader.Load(databases.statusEffects, kShipped[4]);
    loader.Load(databases.rarity, kShipped[5]);
    loader.Load(databases.roles, kShipped[6]);
    loader.Load(databases.victoryCutscenes, kShipped[7]);
    loader.Load(databases.missions, kShipped[8]);
    loader.Load(databases.icons, kShipped[9]);
    loader.Load(databases.environments, kShipped[10]);
    // Has to stand after the last Load and before the return: earlier it would miss failures, and
    // without it a set with null databases would reach getters that do not check for them.
    loader.ThrowIfFailed();
    return databases;
}

void GameVisualsService::Databases::ReadAheadShipped() {
    std::vector<std::string> addresses;
    for (const char* name : kShipped) {
        addresses.push_back(AddressOf(name));
    }
    // Settings, clips and models that a database names are read with it; templates only when they are used.
    engine::PrefetchDocuments(addresses, {".asset", ".clip", ".model"});
}

// Takes the set as it is and loads nothing. A null content service is accepted and acts like a
// disposed one.
GameVisualsService::GameVisualsService(std::shared_ptr<state::IContentService> contentService, Databases databases)
    : m_contentService(std::move(contentService)), m_databases(std::move(databases)) {}

std::shared_ptr<ICurrencyVisualsConfig> GameVisualsService::GetCurrencyVisualsConfig(
    const std::string& contentSku) const {
    return m_contentService ? m_databases.currency->GetVisualsConfig(contentSku, *m_contentService->catalog())
                            : nullptr;
}

// Asks the hero collection directly, without looking for a currency definition first. An unknown
// hero sku therefore gets the mock and a warning, where GetCurrencyVisualsConfig would give null.
std::shared_ptr<HeroVisualsConfig> GameVisualsService::GetHeroVisualsConfig(const std::string& heroSku) const {
    const auto heroes = GetHeroVisualsCollection();
    return heroes && m_contentService ? heroes->GetConcreteVisualsConfig(heroSku, *m_contentService->catalog())
                                      : nullptr;
}

const engine::AssetReference& GameVisualsService::GetShopFrameForCurrency(int currencyId, int contentId) const {
    // The function returns a reference, so it has no null to give when the content service is
    // gone, as the lookups above do.
    const auto& catalog = *NotNull(m_contentService, "contentService")->catalog();
    if (currencyId == content::CurrencyTypeDefinition::GearId) {
        const auto* gear = catalog.GearTable()->GetDefinition(contentId);
        // Gear takes its frame from the rarity of its definition; an id that the table lacks is
        // looked up as the empty rarity.
        return GetGearRarityCollection()->GetPrefab(gear ? gear->Rarity() : "").shopFrame;
    }
    // Heroes go by the rank they start with. The hero table is read only for the hero type, as
    // `contentId` means nothing in it otherwise; another currency type ends up with the empty
    // rank, like an unknown hero.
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
