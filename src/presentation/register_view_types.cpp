/*
 * Registers the presentation layer's types with the engine in one call, grouped by subject. It
 * keeps no state of its own; the includes above supply the types named in the lists.
 */
#include "presentation/register_view_types.h"

#include "engine/assets/fields.h"
#include "presentation/abilities/performances/performances.h"
#include "presentation/audio/audio_service.h"
#include "presentation/audio/play_audio.h"
#include "presentation/camera/battle_camera_selector.h"
#include "presentation/camera/camera_handlers.h"
#include "presentation/camera/group_framing.h"
#include "presentation/camera/kill_cams.h"
#include "presentation/config/game_visuals_service.h"
#include "presentation/config/quality_settings_service.h"
#include "presentation/config/status_effect_visuals.h"
#include "presentation/cutscenes/cutscene_service.h"
#include "presentation/effects/effect_parts.h"
#include "presentation/effects/hero_laser.h"
#include "presentation/effects/hero_projectile.h"
#include "presentation/loop/grid_visuals.h"
#include "presentation/loop/loop_view.h"

namespace kinfolds::presentation {

using engine::RegisterTypes;

void RegisterViewTypes() {
    // Performance configs have their own registration function, so a new one belongs there and not
    // in the lists below.
    RegisterPerformanceConfigs();
    // LoopViewDarkerController is an engine component and is listed here. LoopViewVfxController is
    // a plain effect owner constructed from a LoopView, so it is not.
    RegisterTypes<LoopView, LoopViewDebugAddon, LoopViewDarkerController, LoopEnvironment, GridData, GridVisuals, Tile,
                  DebugTileObstacle, HeroBattleSlotView, AlliesBattleSlotGrid, CutsceneCast>();
    // Laser and projectile data types are listed beside the classes that go with them; a new data
    // type needs its own entry, as the lists name concrete types one by one.
    RegisterTypes<VFXView, VFXRotator, VFXLifetimeByQuality, VFX_EnemiesPortal, VFX_Shuriken, BattleFlyingNumbers,
                  HeroLaser, LaserData, HeroProjectile, ProjectileData, ProjectileTrajectoryDataAsset>();
    // Camera selection, handlers, extensions, kill cams and framing parts share one call. The
    // split into several calls follows subject.
    RegisterTypes<BattleCameraSelector, CheckForCameraBlending, StaticCameraHandler, RegroupCameraHandler,
                  AllHeroesDedicatedAngleCameraHandler, ClampCameraExtension, LockCameraExtension,
                  IgnoreLandingCameraExtension, DynamicCameraTargetGroup, FrameDampingHandler, DynamicCameraDistance,
                  RectanglePositioning, KillCamHeavyHeroes, KillCamLightHeroes, FramingBand, HoldHeroesInFrame>();
    RegisterTypes<AudioServiceSettings, PlayAudio, PlayAudioAnimator, GameQualityDatabase, GameQualitySettings,
                  QualitySettingsEnabler>();

    RegisterTypes<GlobalVisualsDatabase, EnvironmentVisualsDatabase, EnvironmentVisualsConfig>();
    // Collections and the configs of the same subject are separate types, so both are named.
    RegisterTypes<CurrencyVisualsDatabase, HeroVisualsCollection, GearVisualsCollection, HeroShardsVisualsCollection,
                  PlainCurrencyVisualsCollection, GearVisualsConfig, HeroShardsVisualsConfig,
                  PlainCurrencyVisualsConfig>();
    RegisterTypes<RarityVisualsDatabase, HeroRarityCollection, GearRarityCollection, RolesVisualsCollection,
                  IconsVisualsCollection, PrefabVisualsCollection, ShopPillFramesVisualsDatabase,
                  MissionsVisualsDatabase, LoopVisualsDatabase, CampaignsVisualsCollection, CampaignAFKVisualConfig,
                  SecondaryLoopUIVisualConfig>();
    // Status effect visuals have one config type per kind of effect beside their database. A new
    // kind needs its own entry here, since naming the database does not name its configs.
    RegisterTypes<StatusEffectsVisualsDatabase, BounceBackStatusEffectVisualsConfig, BuffStatusEffectVisualsConfig,
                  ShieldStatusEffectVisualsConfig, SilenceStatusEffectVisualsConfig, SleepStatusEffectVisualsConfig,
                  DamageOverTimeStatusEffectVisualsConfig, DecreaseStatStatusEffectVisualsConfig,
                  RecoveryStatusEffectVisualsConfig, TauntStatusEffectVisualsConfig,
                  InvisibleStatusEffectVisualsConfig>();
}

}  // namespace kinfolds::presentation
