/*
 * Maps each battle status to the way it shows on a hero, through configs that are assets.
 * StatusEffectsVisualsDatabase looks up the config for a status, and that config then adds or
 * removes the visuals on the hero it is handed. Applying and removing are const, so a config can
 * serve many heroes at once and anything spawned has to be found again through the hero and the
 * status. Most kinds differ only in the status class name they pass to the generic base.
 */
#pragma once

#include "content/references/content_dictionaries.h"
#include "engine/assets/assets.h"
#include "presentation/hero/hero_battle_instance_view.h"

namespace kinfolds::presentation {

// How one kind of status effect shows on a hero. It holds no state: what it spawns is kept by the hero's view.
class StatusEffectVisualsConfig : public engine::Asset {
public:
    // Appends the effects that it may spawn.
    virtual void FillVfxAssetReferencesNeeded(std::vector<engine::AssetReference>& /*references*/) const {}
    // Every call is paired with a later RemoveVisuals for the same status. The removing side gets
    // no heroVisualsConfig, so an effect can't be filed under anything that only this call knows.
    virtual void ApplyVisuals(HeroBattleInstanceClient& hero, const battle::StatusEffect& statusEffect,
                              const HeroVisualsConfig& heroVisualsConfig) const = 0;
    virtual void RemoveVisuals(HeroBattleInstanceClient& hero, const battle::StatusEffect& statusEffect) const = 0;
};

// An effect at one of the hero's pivots, once or for as long as the status lasts. Statuses of one class from one
// source share a lasting effect.
class GenericStatusEffectVisualsConfig : public StatusEffectVisualsConfig {
public:
    using VFXPerHeroSku = content::SkuSerializableDictionary<engine::AssetReference>;

    static void Describe(engine::Fields<GenericStatusEffectVisualsConfig>& fields);

    void FillVfxAssetReferencesNeeded(std::vector<engine::AssetReference>& references) const override;
    void ApplyVisuals(HeroBattleInstanceClient& hero, const battle::StatusEffect& statusEffect,
                      const HeroVisualsConfig& heroVisualsConfig) const override;
    void RemoveVisuals(HeroBattleInstanceClient& hero, const battle::StatusEffect& statusEffect) const override;
    // Takes the status but no hero, so the key tells effects apart only within one hero's view.
    // Two heroes with the same status may well have equal keys.
    std::string GenerateKeyForVfx(const battle::StatusEffect& statusEffect) const;

protected:
    // The pointer is kept and the text is not copied, so it must outlive the config. The
    // subclasses pass string literals, which last as long as the program.
    explicit GenericStatusEffectVisualsConfig(const char* statusClass) : m_statusClass(statusClass) {}

private:
    const char* m_statusClass;
    // True keeps the effect for as long as the status lasts; false shows it once.
    bool m_loopParticle = true;
    PivotPosition m_vfxPosition = PivotPosition::Bottom;
    engine::AssetReference m_vfxToSpawn;
    // By the sku of the hero that caused the status.
    VFXPerHeroSku m_overrideVfxPerHeroSku{std::vector{31}};
};

class BounceBackStatusEffectVisualsConfig : public GenericStatusEffectVisualsConfig {
public:
    BounceBackStatusEffectVisualsConfig() : GenericStatusEffectVisualsConfig("BounceBackStatusEffect") {}
};

// The config's name and the status class differ here: it stands for IncreaseStatStatusEffect, so a
// search for the status name finds only the constructor.
class BuffStatusEffectVisualsConfig : public GenericStatusEffectVisualsConfig {
public:
    BuffStatusEffectVisualsConfig() : GenericStatusEffectVisualsConfig("IncreaseStatStatusEffect") {}
};

class ShieldStatusEffectVisualsConfig : public GenericStatusEffectVisualsConfig {
public:
    ShieldStatusEffectVisualsConfig() : GenericStatusEffectVisualsConfig("ShieldStatusEffect") {}
};

class SilenceStatusEffectVisualsConfig : public GenericStatusEffectVisualsConfig {
public:
    SilenceStatusEffectVisualsConfig() : GenericStatusEffectVisualsConfig("SilenceStatusEffect") {}
};

class SleepStatusEffectVisualsConfig : public GenericStatusEffectVisualsConfig {
public:
    SleepStatusEffectVisualsConfig() : GenericStatusEffectVisualsConfig("SleepStatusEffect") {}
};

class DamageOverTimeStatusEffectVisualsConfig : public GenericStatusEffectVisualsConfig {
public:
    DamageOverTimeStatusEffectVisualsConfig() : GenericStatusEffectVisualsConfig("DamageOverTimeStatusEffect") {}
};

// The counterpart of BuffStatusEffectVisualsConfig, for stats that go down.
class DecreaseStatStatusEffectVisualsConfig : public GenericStatusEffectVisualsConfig {
public:
    DecreaseStatStatusEffectVisualsConfig() : GenericStatusEffectVisualsConfig("DecreaseStatStatusEffect") {}
};

class RecoveryStatusEffectVisualsConfig : public GenericStatusEffectVisualsConfig {
public:
    RecoveryStatusEffectVisualsConfig() : GenericStatusEffectVisualsConfig("RecoveryStatusEffect") {}
};

class TauntStatusEffectVisualsConfig : public GenericStatusEffectVisualsConfig {
public:
    TauntStatusEffectVisualsConfig() : GenericStatusEffectVisualsConfig("TauntStatusEffect") {}
};

// Invisibility has no mark.
class InvisibleStatusEffectVisualsConfig : public StatusEffectVisualsConfig {
public:
    // Both overrides are empty on purpose, as the base declares them pure. The list of effects
    // needed is inherited and appends nothing.
    void ApplyVisuals(HeroBattleInstanceClient&, const battle::StatusEffect&, const HeroVisualsConfig&) const override {
    }
    void RemoveVisuals(HeroBattleInstanceClient&, const battle::StatusEffect&) const override {}
};

class StatusEffectsVisualsDatabase : public engine::Asset {
public:
    using StatusEffectsVisualsConfigBySkus =
        content::SkuSerializableDictionary<std::shared_ptr<StatusEffectVisualsConfig>>;

    static void Describe(engine::Fields<StatusEffectsVisualsDatabase>& fields);

    // Null for a status that shows nothing.
    std::shared_ptr<StatusEffectVisualsConfig> GetStatusEffectVisualsConfig(
        const battle::StatusEffect& statusEffect) const;
    // Takes no hero or status, so the list isn't narrowed to those in a given fight.
    std::vector<engine::AssetReference> GetAllStatusEffectsAssetReferences() const;

private:
    // Shared pointers let several skus point at one config.
    StatusEffectsVisualsConfigBySkus m_statusEffectsConfigPerSku{std::vector{106}};
};

}  // namespace kinfolds::presentation
