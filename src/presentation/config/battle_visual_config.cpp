/*
 * Binds each tunable value of the battle settings asset to the name under which the asset's data
 * gives it, so that designers can change the look of battles without code.
 */
#include "presentation/config/battle_visual_config.h"

#include "engine/assets/fields.h"

namespace kinfolds::presentation {

// Every field is optional: a value that the data leaves out keeps the default from the class
// definition. The quoted names are the link to the data, so renaming one without the data makes
// the tuned value fall back to that default.
void BattleVisualConfig::Describe(engine::Fields<BattleVisualConfig>& fields) {
    fields.Optional("upperLayerHeight", &BattleVisualConfig::upperLayerHeight);
    fields.Optional("delayBattleCameraActivation", &BattleVisualConfig::delayBattleCameraActivation);
    fields.Optional("secondsBetweenHeroSpotlight", &BattleVisualConfig::secondsBetweenHeroSpotlight);
    fields.Optional("timeBetweenEnemySpawn", &BattleVisualConfig::timeBetweenEnemySpawn);
    fields.Optional("timeBetweenEnemyLiftAttack", &BattleVisualConfig::timeBetweenEnemyLiftAttack);
    fields.Optional("timeBeforeAllyLiftAttack", &BattleVisualConfig::timeBeforeAllyLiftAttack);
    fields.Optional("timeBetweenAllyLiftAttack", &BattleVisualConfig::timeBetweenAllyLiftAttack);
    // A fraction in spite of its name: 0.75 stands for three quarters. The propOf fields below
    // count in percent instead, where 25 is one chance in four.
    fields.Optional("lastAnimReachedPercentage", &BattleVisualConfig::lastAnimReachedPercentage);
    fields.Optional("enemiesCampaignXAxisSpawnOffset", &BattleVisualConfig::enemiesCampaignXAxisSpawnOffset);
    fields.Optional("healthbarPlayer", &BattleVisualConfig::healthbarPlayer);
    fields.Optional("healthbarAllies", &BattleVisualConfig::healthbarAllies);
    fields.Optional("healthbarEnemies", &BattleVisualConfig::healthbarEnemies);
    fields.Optional("outlineShader", &BattleVisualConfig::outlineShader);
    fields.Optional("outlineAlliesColor", &BattleVisualConfig::outlineAlliesColor);
    fields.Optional("outlineAlliesWidth", &BattleVisualConfig::outlineAlliesWidth);
    fields.Optional("outlineEnemiesColor", &BattleVisualConfig::outlineEnemiesColor);
    fields.Optional("outlineEnemiesWidth", &BattleVisualConfig::outlineEnemiesWidth);
    fields.Optional("propOfGettingStaggerFromHit", &BattleVisualConfig::propOfGettingStaggerFromHit);
    fields.Optional("propOfGettingStaggerFromLastHit", &BattleVisualConfig::propOfGettingStaggerFromLastHit);
    fields.Optional("propOfMovebackOnLastHitStagger", &BattleVisualConfig::propOfMovebackOnLastHitStagger);
    fields.Optional("movebackDuration", &BattleVisualConfig::movebackDuration);
    fields.Optional("movebackCooldownSeconds", &BattleVisualConfig::movebackCooldownSeconds);
    fields.Optional("movebackOnLastHitStaggerCurve", &BattleVisualConfig::movebackOnLastHitStaggerCurve);
    fields.Optional("pushMovementAnimationCurve", &BattleVisualConfig::pushMovementAnimationCurve);
    // Grows with the length of the push: at 0.1, a push over three tiles would take 0.3 seconds.
    // The default of 0 gives a push no time.
    fields.Optional("pushTimeByDistance", &BattleVisualConfig::pushTimeByDistance);
    fields.Optional("blinkOnAlly", &BattleVisualConfig::blinkOnAlly);
    fields.Optional("blinkOnEnemy", &BattleVisualConfig::blinkOnEnemy);
    fields.Optional("blinkFadeDuration", &BattleVisualConfig::blinkFadeDuration);
    fields.Optional("blinkHoldDuration", &BattleVisualConfig::blinkHoldDuration);
    fields.Optional("blinkColor", &BattleVisualConfig::blinkColor);
    // Whole seconds with the upper end left out, so the default of 0 and 10 gives 0 to 9.
    fields.Optional("delaySecondsToDespawn", &BattleVisualConfig::delaySecondsToDespawn);
    fields.Optional("dissolveSpeed", &BattleVisualConfig::dissolveSpeed);
    fields.Optional("bouncebackDistance", &BattleVisualConfig::bouncebackDistance);
    // Covers half of the movement: the default of 0.1 makes 0.2 seconds out and back.
    fields.Optional("bouncebackDuration", &BattleVisualConfig::bouncebackDuration);
    fields.Optional("bouncebackEaseAnimationCurve", &BattleVisualConfig::bouncebackEaseAnimationCurve);
    fields.Optional("levitationDistance", &BattleVisualConfig::levitationDistance);
    fields.Optional("levitationSpeed", &BattleVisualConfig::levitationSpeed);
    fields.Optional("levitationCurve", &BattleVisualConfig::levitationCurve);
    // Works together with the clip length below: 0.8 seconds of the loop stretched over 1.5 run at
    // roughly 0.53 of normal speed. KillCamHeavyHeroes also waits this long before it starts its
    // swing, so a change here moves the swing too.
    fields.Optional("killcamSlowMotionDuration", &BattleVisualConfig::killcamSlowMotionDuration);
    fields.Optional("killcamSlowMotionClipSeconds", &BattleVisualConfig::killcamSlowMotionClipSeconds);
    fields.Optional("killcamHeavyHeroShakeDelay", &BattleVisualConfig::killcamHeavyHeroShakeDelay);
    fields.Optional("killcamLightHeroShakeDelay", &BattleVisualConfig::killcamLightHeroShakeDelay);
    // KillCamLightHeroes reads this in its Awake as the length of its slow zoom, so it times that
    // camera as well, whatever the name suggests.
    fields.Optional("killcamHeavyHeroZoomInDuration", &BattleVisualConfig::killcamHeavyHeroZoomInDuration);
    fields.Optional("killcamShakeVelocity", &BattleVisualConfig::killcamShakeVelocity);
}

}  // namespace kinfolds::presentation
