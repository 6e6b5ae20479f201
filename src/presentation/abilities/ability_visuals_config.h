#pragma once

#include "battle/heroes/hero_battle_instance.h"
#include "content/references/content_dictionaries.h"
#include "engine/assets/assets.h"

#include "loops/fwd.h"

namespace kinfolds::engine {
class ExternalBehaviorTree;
}

namespace kinfolds::presentation {

// Which ability states of the animator play: the one clip, the looping second step, or the steps that the performance
// sets.
enum class AbilityAnimationMode { Normal = 0, Loop = 1, Sequence = 2 };

// The settings of one ability's performance.
class AbilityVisualsConfig : public engine::Asset {
public:
    static void Describe(engine::Fields<AbilityVisualsConfig>& fields);

    // A new performance, chosen by the sku alone (ability_table.cpp).
    static std::shared_ptr<AbilityBehaviour> GetAbilityBehaviour(std::string_view sku);
    // Appends the effects that the performance spawns, so that their pools can be made before the battle.
    virtual void FillVfxAssetReferencesNeeded(std::vector<engine::AssetReference>& references) const = 0;

    AbilityAnimationMode animationMode = AbilityAnimationMode::Normal;
    // Held while the performance runs.
    battle::ImmunityMode immunityMode = battle::ImmunityMode::None;
    // Null for the default ability tree.
    std::shared_ptr<engine::ExternalBehaviorTree> abilityBehaviourTree;
};

class GenericAbilityVisualsConfig : public AbilityVisualsConfig {
public:
    static void Describe(engine::Fields<GenericAbilityVisualsConfig>& fields);

    void FillVfxAssetReferencesNeeded(std::vector<engine::AssetReference>&) const override {}

    // The generic performance turns the hero whatever this says.
    bool lookAtTarget = false;
};

// Configurations keyed by the skus of the hero ability table.
class AbilityVisualsConfigBySkus : public content::SkuSerializableDictionary<std::shared_ptr<AbilityVisualsConfig>> {
public:
    AbilityVisualsConfigBySkus();
};

// The settings of every ability, by sku.
class AbilitiesVisualsDatabase : public engine::Asset {
public:
    static void Describe(engine::Fields<AbilitiesVisualsDatabase>& fields);

    // The default, after a warning, for a sku without an entry.
    std::shared_ptr<AbilityVisualsConfig> GetAbilityVisualsConfig(const std::string& abilitySku) const;
    // Null for a sku without an entry.
    std::shared_ptr<AbilityVisualsConfig> FindAbilityVisualsConfig(const std::string& abilitySku) const;

private:
    std::shared_ptr<AbilityVisualsConfig> m_defaultAbilityConfig;
    AbilityVisualsConfigBySkus m_abilityConfigPerSku;
};

class IngredientEffectVisualsConfig : public engine::Asset {
public:
    static void Describe(engine::Fields<IngredientEffectVisualsConfig>& fields);

    engine::AssetReference particlePrefab;
};

}  // namespace kinfolds::presentation
