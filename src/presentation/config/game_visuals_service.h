/*
 * Puts the visual databases behind one service, so that callers need not know which of them holds
 * a piece of art. A Databases set is made first, by LoadShipped for the game's own, and moved into
 * the service, whose getters then reach through it. Those getters do not check the databases for
 * null, so a set must hold each one that will be asked. Returned references point into the service
 * or its databases; copy the shared pointer to keep something longer than the service.
 */
#pragma once

#include "foundation/services/service_locator.h"
#include "presentation/config/battle_visuals.h"
#include "presentation/config/currency_visuals.h"
#include "presentation/config/interface_visuals.h"

namespace kinfolds::loops {
// Declared in its own namespace, since the same line inside presentation would name a different
// class.
class SecondaryLoopVictoryCutsceneDatabase;
}

namespace kinfolds::presentation {

// Only pointers to these classes appear here. The functions that call into them are defined in the
// source file, which includes their headers, and can't be made inline without adding those
// includes here.
class AbilitiesVisualsDatabase;
class StatusEffectsVisualsDatabase;
class StatusEffectVisualsConfig;

// Where the game asks for the art of a piece of content. It only reads its databases, whose headers say what an
// unknown sku gives.
class GameVisualsService : public virtual foundation::IService {
public:
    // A copy shares the same databases. One that is made by hand starts with all pointers null and
    // may be filled in part, if the getters for the rest are left alone.
    struct Databases {
        // The game's own, from Assets/Settings/Visuals.
        static Databases LoadShipped();
        // Starts parsing their documents on workers, for a LoadShipped to come.
        static void ReadAheadShipped();

        // The fields follow the order of the shipped names. A new database needs a field here, a
        // name in that list and a Load call with the matching position.
        std::shared_ptr<GlobalVisualsDatabase> global;
        std::shared_ptr<CurrencyVisualsDatabase> currency;
        std::shared_ptr<LoopVisualsDatabase> loop;
        std::shared_ptr<AbilitiesVisualsDatabase> abilities;
        std::shared_ptr<StatusEffectsVisualsDatabase> statusEffects;
        std::shared_ptr<RarityVisualsDatabase> rarity;
        std::shared_ptr<RolesVisualsCollection> roles;
        std::shared_ptr<SecondaryLoopVictoryCutsceneDatabase> victoryCutscenes;
        std::shared_ptr<MissionsVisualsDatabase> missions;
        std::shared_ptr<IconsVisualsCollection> icons;
        std::shared_ptr<EnvironmentVisualsDatabase> environments;
    };

    GameVisualsService(std::shared_ptr<state::IContentService> contentService, Databases databases);
    // Lets go of the content service only. Getters that read just the databases still answer,
    // while GetShopFrameForCurrency must no longer be called.
    void Dispose() override { m_contentService = nullptr; }

    const std::shared_ptr<GlobalVisualsDatabase>& globalVisualsDatabase() const { return m_databases.global; }
    // This getter and the ones like it below are shortcuts through the global database, which must
    // be set.
    const engine::AssetReference& GetProjectileBehaviour() const {
        return m_databases.global->GetProjectileBehaviour();
    }
    const engine::AssetReference& GetLaserBehaviour() const { return m_databases.global->GetLaserBehaviour(); }
    const engine::AssetReference& GetClickerVfx() const { return m_databases.global->GetClickerVfx(); }
    const engine::AssetReference& GetLoopView() const { return m_databases.global->GetLoopView(); }
    const engine::Ref<engine::SceneObject>& CHEAT_GetFlyingNumber() const {
        return m_databases.global->CHEAT_GetFlyingNumber();
    }

    // Null for a sku that is no currency, and after Dispose.
    std::shared_ptr<ICurrencyVisualsConfig> GetCurrencyVisualsConfig(const std::string& contentSku) const;
    // Null when the currency database has no hero collection or holds one of another class under
    // that key. It comes by value, as the cast makes a new pointer and there is no stored one to
    // refer to.
    std::shared_ptr<HeroVisualsCollection> GetHeroVisualsCollection() const {
        return m_databases.currency->heroVisualsCollection();
    }
    std::shared_ptr<GearVisualsCollection> GetGearVisualsCollection() const {
        return m_databases.currency->gearVisualsCollection();
    }
    // The entry of the hero collection; null without that collection, and after Dispose.
    std::shared_ptr<HeroVisualsConfig> GetHeroVisualsConfig(const std::string& heroSku) const;

    // Refers to the pointer inside the rarity database, which may itself be null if the asset left
    // it so.
    const std::shared_ptr<HeroRarityCollection>& GetHeroRarityCollection() const {
        return m_databases.rarity->heroRarityCollection;
    }
    const std::shared_ptr<GearRarityCollection>& GetGearRarityCollection() const {
        return m_databases.rarity->gearRarityCollection;
    }
    // `currencyId` is the id of the currency type, heroes or gear.
    const engine::AssetReference& GetShopFrameForCurrency(int currencyId, int contentId) const;
    const std::shared_ptr<RolesVisualsCollection>& GetRolesCollection() const { return m_databases.roles; }
    const std::shared_ptr<IconsVisualsCollection>& GetIconsCollection() const { return m_databases.icons; }
    const std::shared_ptr<MissionsVisualsDatabase>& GetMissionsVisualsDatabase() const { return m_databases.missions; }

    // The reference is to a pointer stored in the database, so holding a config beyond the service
    // takes a copy of the pointer.
    const std::shared_ptr<EnvironmentVisualsConfig>& GetEnvironmentBySku(const std::string& envSku) const {
        return m_databases.environments->GetEnvironmentBySku(envSku);
    }
    // Despite the name, the loop is found by its number, not by a sku text.
    std::shared_ptr<SecondaryLoopUIVisualConfig> GetUIAssetsFromSecondaryLoopSku(int loopId) const {
        return m_databases.loop->GetUIAssetsFromSecondaryLoopSku(loopId);
    }
    // Goes through two levels, so both the loop database and its collection of campaigns must be
    // there.
    const engine::AssetReference& GetBossPortraitByCampaignSku(const std::string& campaignSku) const {
        return m_databases.loop->campaignsVisualsCollection->GetBossPortrait(campaignSku);
    }
    const std::shared_ptr<CampaignAFKVisualConfig>& GetCampaignAFKVisualConfig() const {
        return m_databases.loop->campaignAFKVisualConfig;
    }
    const std::shared_ptr<SecondaryLoopVictoryCutsceneDatabase>& GetVictoryCutsceneDatabase() const {
        return m_databases.victoryCutscenes;
    }

    std::shared_ptr<AbilityVisualsConfig> GetAbilityVisualsConfig(const std::string& abilitySku) const;
    // Takes the effect itself rather than a sku, and leaves the choice of its look to the
    // database.
    std::shared_ptr<StatusEffectVisualsConfig> GetStatusEffectVisualsConfig(
        const battle::StatusEffect& statusEffect) const;
    std::vector<engine::AssetReference> GetAllStatusEffectsAssetReferences() const;

private:
    // Null after Dispose, or from the start if none was given; the functions that need the catalog
    // test for that.
    std::shared_ptr<state::IContentService> m_contentService;
    Databases m_databases;
};

}  // namespace kinfolds::presentation
