#pragma once

#include "engine/assets/assets.h"
#include "engine/scene/animation_curve.h"
#include "engine/scene/color.h"

namespace kinfolds::presentation {

// The one settings asset that tunes how battles look and feel. Times are in seconds and chances in percent.
class BattleVisualConfig : public engine::Asset {
public:
    static void Describe(engine::Fields<BattleVisualConfig>& fields);

    // Where flying heroes fight.
    float upperLayerHeight = 3.5f;

    float delayBattleCameraActivation = 1;
    float secondsBetweenHeroSpotlight = 1;
    float timeBetweenEnemySpawn = 0.2f;
    float timeBetweenEnemyLiftAttack = 0.1f;
    float timeBeforeAllyLiftAttack = 0.1f;
    float timeBetweenAllyLiftAttack = 0;
    // The share of its landing that the last lander must have played.
    float lastAnimReachedPercentage = 0.75f;
    float enemiesCampaignXAxisSpawnOffset = 5;

    engine::Color healthbarPlayer{0, 1, 0, 1};
    engine::Color healthbarAllies{0, 0, 1, 1};
    engine::Color healthbarEnemies{1, 0, 0, 1};

    // The shader by which a model's outline material is found.
    std::string outlineShader;
    engine::Color outlineAlliesColor{1, 0, 0, 1};
    float outlineAlliesWidth = 0.218f;
    engine::Color outlineEnemiesColor{0, 0, 0, 1};
    float outlineEnemiesWidth = 0.218f;

    float propOfGettingStaggerFromHit = 25;
    float propOfGettingStaggerFromLastHit = 75;
    float propOfMovebackOnLastHitStagger = 100;
    float movebackDuration = 0.8f;
    float movebackCooldownSeconds = 5;
    engine::AnimationCurve movebackOnLastHitStaggerCurve;

    engine::AnimationCurve pushMovementAnimationCurve;
    // For each tile.
    float pushTimeByDistance = 0;

    bool blinkOnAlly = true;
    bool blinkOnEnemy = true;
    float blinkFadeDuration = 0.1f;
    float blinkHoldDuration = 0.1f;
    engine::Color blinkColor{1, 1, 1, 1};

    // From x up to but not including y.
    glm::ivec2 delaySecondsToDespawn{0, 10};
    float dissolveSpeed = 0.6f;

    float bouncebackDistance = 0.2f;
    // Of the way out; the way back takes as long.
    float bouncebackDuration = 0.1f;
    engine::AnimationCurve bouncebackEaseAnimationCurve;

    float levitationDistance = 0.3f;
    float levitationSpeed = 1;
    engine::AnimationCurve levitationCurve;

    // The slow motion stretches that many seconds of the loop over its duration.
    float killcamSlowMotionDuration = 1.5f;
    float killcamSlowMotionClipSeconds = 0.8f;
    float killcamHeavyHeroShakeDelay = 2;
    float killcamLightHeroShakeDelay = 1.05f;
    float killcamHeavyHeroZoomInDuration = 0.75f;
    engine::Vector3 killcamShakeVelocity{4, 4, 4};
};

}  // namespace kinfolds::presentation
