/*
 * Ties the fields of the hero settings to their keys in the assets and adds the few rules that
 * plain data can't express. The keys are all optional, so the defaults in the header stand for
 * whatever an asset leaves out. Once the fields are read, OnLoaded brings the target range into
 * line with the attack range; the icon and preload functions only read the result.
 */
#include "presentation/config/hero_visuals_config.h"

#include "engine/render/material.h"

namespace kinfolds::presentation {

void BloodSettings::Describe(engine::Fields<BloodSettings>& fields) {
    // The text is the key in the asset and the pointer is the member it fills. A member can be
    // renamed freely, but a changed key no longer matches the assets already written.
    fields.Optional("m_groundDropsActive", &BloodSettings::groundDropsActive);
    fields.Optional("m_groundDropsVFX", &BloodSettings::groundDropsVFX);
    fields.Optional("m_dropsSpreadRadius", &BloodSettings::dropsSpreadRadius);
    fields.Optional("m_onHitSplashActive", &BloodSettings::onHitSplashActive);
    fields.Optional("m_onHitSplashVFX", &BloodSettings::onHitSplashVFX);
    fields.Optional("m_directionalBlood", &BloodSettings::directionalBlood);
}

// Lists the effects that are really set, so that the caller need not test them. With only the
// ground drops set, three references shrink to one; with none, the list is empty. The two active
// flags are not consulted, so an effect that is switched off is still listed.
std::vector<engine::AssetReference> BloodSettings::GetAssetsToPreload() const {
    std::vector assets{onHitSplashVFX, groundDropsVFX, directionalBlood};
    // Works on the copies in the local list, so the settings themselves stay as they are.
    std::erase_if(assets, [](const engine::AssetReference& asset) { return !asset.RuntimeKeyIsValid(); });
    return assets;
}

void HeroBattleSpeedConfig::Describe(engine::Fields<HeroBattleSpeedConfig>& fields) {
    // A pair of whole numbers, the ends of a range, unlike the single values that follow.
    fields.Optional("m_dashSpeed", &HeroBattleSpeedConfig::dashSpeed);
    fields.Optional("m_acceleration", &HeroBattleSpeedConfig::acceleration);
    fields.Optional("m_angularSpeed", &HeroBattleSpeedConfig::angularSpeed);
    fields.Optional("m_rotationSpeed", &HeroBattleSpeedConfig::rotationSpeed);
    fields.Optional("m_controlledFallSpeed", &HeroBattleSpeedConfig::controlledFallSpeed);
    fields.Optional("m_flyUpSpeed", &HeroBattleSpeedConfig::flyUpSpeed);
}

void HeroVisualsConfig::Describe(engine::Fields<HeroVisualsConfig>& fields) {
    fields.Optional("m_prefab", &HeroVisualsConfig::prefab);
    fields.Optional("m_uiIconSmall", &HeroVisualsConfig::uiIconSmall);
    fields.Optional("m_uiIconLarge", &HeroVisualsConfig::uiIconLarge);
    fields.Optional("m_uiIconAbility", &HeroVisualsConfig::uiIconAbility);
    fields.Optional("m_barFace", &HeroVisualsConfig::barFace);
    fields.Optional("m_heroScreenMaterial", &HeroVisualsConfig::heroScreenMaterial);
    fields.Optional("m_visualPrefabScaleUI", &HeroVisualsConfig::visualPrefabScaleUI);
    fields.Optional("m_visualPrefabPosOffsetUI", &HeroVisualsConfig::visualPrefabPosOffsetUI);
    fields.Optional("m_statusEffectVfxScale", &HeroVisualsConfig::statusEffectVfxScale);
    fields.Optional("m_bloodSettings", &HeroVisualsConfig::bloodSettings);
    // The field starts out with a default object, so a hero whose asset lacks this key moves at
    // the default speeds instead of having a null config.
    fields.Optional("m_battleSpeedConfig", &HeroVisualsConfig::battleSpeedConfig);
    fields.Optional("m_audio", &HeroVisualsConfig::audio);
    fields.Optional("m_canFly", &HeroVisualsConfig::canFly);
    fields.Optional("m_isRangeAttacker", &HeroVisualsConfig::isRangeAttacker);
    fields.Optional("m_battleScale", &HeroVisualsConfig::battleScale);
    fields.Optional("m_isBouncebackAllowed", &HeroVisualsConfig::isBouncebackAllowed);
    fields.Optional("m_targetRange", &HeroVisualsConfig::targetRange);
    fields.Optional("m_attackRange", &HeroVisualsConfig::attackRange);
    fields.Optional("m_attackAWeight", &HeroVisualsConfig::attackAWeight);
    fields.Optional("m_attackBWeight", &HeroVisualsConfig::attackBWeight);
    fields.Optional("m_jumpToPunchSpeed", &HeroVisualsConfig::jumpToPunchSpeed);
    // The key has a small "d" where the member has a capital one; the spelling in the asset is
    // what counts.
    fields.Optional("m_punchdownRange", &HeroVisualsConfig::punchDownRange);
    fields.Optional("m_punchdownCurve", &HeroVisualsConfig::punchdownCurve);
    fields.Optional("m_knockOutFallSpeed", &HeroVisualsConfig::knockOutFallSpeed);
    fields.Optional("m_knockOutFallingCurve", &HeroVisualsConfig::knockOutFallingCurve);
    fields.Optional("m_airInstaKillFallSpeed", &HeroVisualsConfig::airInstaKillFallSpeed);
    fields.Optional("m_airInstaKillFallCurve", &HeroVisualsConfig::airInstaKillFallCurve);
    // This key has no "m_" in front, unlike the others in this list.
    fields.Optional("heroBattleAnimations", &HeroVisualsConfig::heroBattleAnimations);
}

void HeroVisualsConfig::OnLoaded() {
    // Compares both ends of the target range with the upper end of the attack range. A target
    // range of {3, 6} with an attack range of {2, 5} becomes {5, 6}, so even the shortest sight
    // drawn covers the longest attack. This relies on y being the larger end, and it runs only on
    // loading: code that changes the attack range later has to keep the rule itself.
    targetRange = glm::max(targetRange, attackRange.y);
}

// Any size other than Ability and Large gets the small icon, including one added to the enum
// later. An icon that is not set is returned as it is, without falling back to another size as
// GetBarFace does.
const engine::AssetReference& HeroVisualsConfig::GetUIIcon(IconSize size) const {
    if (size == IconSize::Ability) return uiIconAbility;
    return size == IconSize::Large ? uiIconLarge : uiIconSmall;
}

}  // namespace kinfolds::presentation
