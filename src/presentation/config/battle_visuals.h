/*
 * Keeps the art of a battle in assets: one set of effects and behaviours shared by all fights, and
 * a database that finds the place of a fight by its sku. The getters that return a reference point
 * into the asset itself, so a caller that outlives the asset has to copy what it wants to keep.
 * Environment configs are handed around as shared pointers, so a change made to one, such as a new
 * grid, is seen by everyone who holds it.
 */
#pragma once

#include <map>

#include "content/references/content_dictionaries.h"
#include "device/assets/address_reference.h"
#include "engine/assets/assets.h"
#include "loops/fwd.h"

namespace kinfolds::presentation {

// A forward declaration is enough, as the config below only holds and moves a shared pointer to
// it. Code that looks inside the grid needs the full type.
class GridData;

// What every battle uses, whoever fights in it.
class GlobalVisualsDatabase : public engine::Asset {
public:
    static void Describe(engine::Fields<GlobalVisualsDatabase>& fields);

    const engine::AssetReference& GetLoopView() const { return m_loopView; }
    const engine::AssetReference& GetClickerVfx() const { return m_clickerVfx; }
    const engine::AssetReference& GetSpotlightMomentVfx() const { return m_spotlightMoment; }
    const engine::AssetReference& GetProjectileBehaviour() const { return m_projectileBehaviour; }
    const engine::AssetReference& GetLaserBehaviour() const { return m_laserBehaviour; }
    const engine::Ref<engine::SceneObject>& CHEAT_GetFlyingNumber() const { return m_cheatFlyingNumber; }
    const std::shared_ptr<BattleVisualConfig>& GetBattleVisualConfig() const { return m_battleVisualConfig; }
    const std::vector<engine::AssetReference>& GetBloodDecalsVfx() const { return m_bloodDecalsVfx; }
    // The effects to make pools for.
    std::vector<engine::AssetReference> GetAllAssetReferences() const;

private:
    engine::AssetReference m_loopView;
    engine::AssetReference m_clickerVfx;
    engine::AssetReference m_spotlightMoment;
    engine::AssetReference m_projectileBehaviour;
    engine::AssetReference m_laserBehaviour;
    engine::Ref<engine::SceneObject> m_cheatFlyingNumber;
    std::shared_ptr<BattleVisualConfig> m_battleVisualConfig;
    std::vector<engine::AssetReference> m_bloodDecalsVfx;
};

// One place to fight in. Its `name`, its `scene` and its sku are the same text.
class EnvironmentVisualsConfig : public engine::Asset {
public:
    static void Describe(engine::Fields<EnvironmentVisualsConfig>& fields);

    // The mapped pointers are raw and own nothing, so callers must not delete them.
    static const std::map<std::string, const device::AddressReference*>& SceneAddressMapping();
    // Null for a scene that the mapping lacks.
    const device::AddressReference* GetAddressReference() const;
    // Swaps the whole grid. The former one lives on for as long as someone else still shares it.
    void SetGridData(std::shared_ptr<GridData> data) { gridData = std::move(data); }

    std::string scene;
    engine::AssetReference sceneReference;
    std::shared_ptr<GridData> gridData;
};

class EnvironmentVisualsDatabase : public engine::Asset {
public:
    using ConfigPtr = std::shared_ptr<EnvironmentVisualsConfig>;

    static void Describe(engine::Fields<EnvironmentVisualsDatabase>& fields);
    void OnLoaded() override;

    // The default, after a warning, for a sku without an entry.
    const ConfigPtr& GetEnvironmentBySku(const std::string& envSku) const;
    const ConfigPtr& GetDefaultEnvironmentConfig() const { return m_defaultEnvironment; }
    // The vector is the caller's own, but its pointers lead to the shared configs, not to copies
    // of them.
    std::vector<ConfigPtr> GetAllEnvVisualsConfig() const;

    content::SkuSerializableDictionary<ConfigPtr> environmentBySku;

private:
    // A member, so that a lookup that returns a reference has something lasting to refer to when a
    // sku has no entry.
    ConfigPtr m_defaultEnvironment;
};

}  // namespace kinfolds::presentation
