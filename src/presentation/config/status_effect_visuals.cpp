/*
 * Shows and removes the visual effects of status effects on heroes, and lists the assets they
 * need. The database finds the config for a status effect by sku, and the config spawns its effect
 * through the pool service. Looping effects are recorded in the hero view's dictionary until
 * RemoveVisuals stops them; one-shot effects are not tracked.
 */
#include "presentation/config/status_effect_visuals.h"

#include "base/format.h"
#include "battle/status_effects/status_effect.h"
#include "engine/assets/fields.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "presentation/config/hero_visuals_config.h"
#include "presentation/effects/pool_service.h"

namespace kinfolds::presentation {

void GenericStatusEffectVisualsConfig::Describe(engine::Fields<GenericStatusEffectVisualsConfig>& fields) {
    fields.Optional("m_loopParticle", &GenericStatusEffectVisualsConfig::m_loopParticle);
    fields.Optional("m_vfxPosition", &GenericStatusEffectVisualsConfig::m_vfxPosition);
    fields.Optional("m_vfxToSpawn", &GenericStatusEffectVisualsConfig::m_vfxToSpawn);
    fields.Optional("m_overrideVfxPerHeroSku", &GenericStatusEffectVisualsConfig::m_overrideVfxPerHeroSku);
}

void GenericStatusEffectVisualsConfig::FillVfxAssetReferencesNeeded(
    std::vector<engine::AssetReference>& references) const {
    // The main effect may be unset when only overrides are configured, so it is added only if
    // valid.
    if (m_vfxToSpawn.RuntimeKeyIsValid()) references.push_back(m_vfxToSpawn);
    for (const auto& [sku, effect] : m_overrideVfxPerHeroSku) {
        references.push_back(effect);
    }
}

// ApplyVisuals and RemoveVisuals must build the same key. A class printed as "Stun" from the
// source "knight" gives "Stun_knight".
std::string GenericStatusEffectVisualsConfig::GenerateKeyForVfx(const battle::StatusEffect& statusEffect) const {
    return Format("{0}_{1}", m_statusClass, statusEffect.sourceData.sku);
}

void GenericStatusEffectVisualsConfig::ApplyVisuals(HeroBattleInstanceClient& hero,
                                                    const battle::StatusEffect& statusEffect,
                                                    const HeroVisualsConfig& heroVisualsConfig) const {
    if (!hero.heroView) return;
    auto& lasting = hero.heroView->statusEffectsVFXDictionary;
    const std::string key = GenerateKeyForVfx(statusEffect);
    // A loop already running for the same class and source is not spawned twice.
    if (m_loopParticle && lasting.contains(key)) return;

    // The override is chosen by the source of the effect, not by the hero who bears it.
    const engine::AssetReference address = ValueOr(m_overrideVfxPerHeroSku, statusEffect.sourceData.sku, m_vfxToSpawn);
    engine::Transform& pivot = hero.heroView->GetPivot(m_vfxPosition);
    const foundation::ServiceWrapper<IPoolService> pool;
    // A loop is attached to the pivot and moves with it, while a one-shot gets no parent, only the
    // pivot's current position.
    const VFXHandle effect = m_loopParticle ? pool->SpawnVFX(address, &pivot, engine::Vector3(0), &hero)
                                            : pool->SpawnVFX(address, nullptr, pivot.Position(), &hero);
    // Nothing is recorded after a failed spawn, so a later call can try again.
    if (!effect) return;
    if (m_loopParticle) lasting[key] = effect;
    effect->GetTransform().SetLocalScale(engine::Vector3(heroVisualsConfig.statusEffectVfxScale.GetValue()));
}

void GenericStatusEffectVisualsConfig::RemoveVisuals(HeroBattleInstanceClient& hero,
                                                     const battle::StatusEffect& statusEffect) const {
    if (!m_loopParticle || !hero.heroView) return;
    // Takes the entry out and hands over its effect in one step; an unknown key gives an empty
    // result.
    const auto entry = hero.heroView->statusEffectsVFXDictionary.extract(GenerateKeyForVfx(statusEffect));
    if (entry) foundation::ServiceWrapper<IPoolService>()->StopVFX(entry.mapped());
}

void StatusEffectsVisualsDatabase::Describe(engine::Fields<StatusEffectsVisualsDatabase>& fields) {
    fields.Optional("m_statusEffectsConfigPerSku", &StatusEffectsVisualsDatabase::m_statusEffectsConfigPerSku);
}

std::shared_ptr<StatusEffectVisualsConfig> StatusEffectsVisualsDatabase::GetStatusEffectVisualsConfig(
    const battle::StatusEffect& statusEffect) const {
    // Null when the sku has no config.
    return ValueOr(m_statusEffectsConfigPerSku, std::string(statusEffect.GetSku()));
}

std::vector<engine::AssetReference> StatusEffectsVisualsDatabase::GetAllStatusEffectsAssetReferences() const {
    // Configs append to one shared list, so an asset used by several appears several times.
    std::vector<engine::AssetReference> references;
    for (const auto& [sku, config] : m_statusEffectsConfigPerSku) {
        config->FillVfxAssetReferencesNeeded(references);
    }
    return references;
}

}  // namespace kinfolds::presentation
