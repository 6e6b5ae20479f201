#pragma once

#include "foundation/values/value_references.h"
#include "loops/hero/hero_anim_event.h"
#include "presentation/config/currency_visuals_config.h"

namespace kinfolds::engine {
class Material;
}

namespace kinfolds::presentation {

// What a hero sheds when it is hit.
class BloodSettings : public engine::Asset {
public:
    static void Describe(engine::Fields<BloodSettings>& fields);

    std::vector<engine::AssetReference> GetAssetsToPreload() const;

    bool groundDropsActive = true;
    engine::AssetReference groundDropsVFX;
    // Half the side of the square around the hero in which drops land.
    float dropsSpreadRadius = 0.5f;
    bool onHitSplashActive = true;
    engine::AssetReference onHitSplashVFX;
    // For instant kills.
    engine::AssetReference directionalBlood;
};

// How fast a hero moves, in world units and degrees a second.
class HeroBattleSpeedConfig : public engine::Asset {
public:
    static void Describe(engine::Fields<HeroBattleSpeedConfig>& fields);

    // The range from which each hero draws its own.
    glm::ivec2 dashSpeed{12, 12};
    float acceleration = 80;
    float angularSpeed = 360;
    // The share of a turn towards a target that is made in a second.
    float rotationSpeed = 6;
    float controlledFallSpeed = 12;
    float flyUpSpeed = 12;
};

// How one kind of hero looks and moves. In the asset each field's name starts with "m_".
class HeroVisualsConfig : public engine::Asset, public ICurrencyVisualsConfig {
public:
    // Heroes above this battle scale never stagger.
    static constexpr float ScaleThresholdForColossal = 1.5f;
    static constexpr float LaserAttackInterval = 0.1f;

    static void Describe(engine::Fields<HeroVisualsConfig>& fields);
    // Raises the target range, so that no hero can attack further than it can see.
    void OnLoaded() override;

    const engine::AssetReference& GetPrefab() const { return prefab; }
    const engine::AssetReference& GetUIIcon(IconSize size) const override;
    // The head alone, for the face on the hero's life bar in battle, where a portrait down to the shoulders would be
    // too small to tell; the small portrait where the hero has none.
    const engine::AssetReference& GetBarFace() const { return barFace.Address().empty() ? uiIconSmall : barFace; }
    engine::Color GetUIColor() const override { return engine::Color::White(); }

    engine::AssetReference prefab;
    engine::AssetReference uiIconSmall;
    engine::AssetReference uiIconLarge;
    engine::AssetReference uiIconAbility;
    engine::AssetReference barFace;
    std::shared_ptr<engine::Material> heroScreenMaterial;
    float visualPrefabScaleUI = 1;
    engine::Vector3 visualPrefabPosOffsetUI{0};
    foundation::FloatReference statusEffectVfxScale{1};
    // Null for a hero that does not bleed.
    std::shared_ptr<BloodSettings> bloodSettings;
    std::shared_ptr<HeroBattleSpeedConfig> battleSpeedConfig = std::make_shared<HeroBattleSpeedConfig>();
    engine::AssetReference audio;

    bool canFly = false;
    bool isRangeAttacker = false;
    float battleScale = 1;
    bool isBouncebackAllowed = true;
    // In tiles: the ranges from which each hero draws its own.
    glm::ivec2 targetRange{5, 5};
    glm::ivec2 attackRange{5, 5};
    float attackAWeight = 0.7f;
    float attackBWeight = 0.3f;

    float jumpToPunchSpeed = 6;
    int punchDownRange = 5;
    engine::AnimationCurve punchdownCurve = engine::AnimationCurve::Linear();
    float knockOutFallSpeed = 10;
    engine::AnimationCurve knockOutFallingCurve = engine::AnimationCurve::Linear();
    float airInstaKillFallSpeed = 10;
    engine::AnimationCurve airInstaKillFallCurve = engine::AnimationCurve::Linear();

    HeroBattleAnimations heroBattleAnimations;
};

}  // namespace kinfolds::presentation
