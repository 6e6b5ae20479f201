/*
 * Declares the battle types by name alone, so that headers can refer to one another's classes
 * through pointers and references without including their definitions. Several foundation types
 * are brought into the battle namespace under their own names. The aliases at the end settle how
 * heroes, status effects and tiles are passed about: through shared pointers, so copying a list
 * shares the objects and duplicates none. Code that creates or looks inside one of these types
 * must include the header that defines it.
 */
#pragma once

#include <memory>
#include <vector>

namespace kinfolds::content {
// Whatever in this library is given a catalogue keeps pointers to its tables and rows, so the
// catalogue must outlive it.
class IKinfoldsContentCatalog;
}  // namespace kinfolds::content

namespace kinfolds::foundation {
struct Float2;
struct Float3;
class GearInstance;
class HeroInstance;
struct Int2;
class RandomMD5;
struct Range;
struct StatsData;
}  // namespace kinfolds::foundation

namespace kinfolds::battle {

using foundation::Float2;
using foundation::Float3;
using foundation::GearInstance;
using foundation::HeroInstance;
using foundation::Int2;
using foundation::RandomMD5;
using foundation::Range;
using foundation::StatsData;

// The side of a hero; all but `Enemy` are allies.
enum class HeroType { Player = 1, Friend = 2, Enemy = 3 };

class Ability;
class AbilityFactory;
class BaseStatsCalculator;
struct BattleStatusData;
class CampaignLoopEnemiesGenerator;
class CampaignLoopManagedContent;
class CampaignLoopModel;
class CampaignLoopStageRewardProvider;
class ContentStatsCalculator;
class EnemyWave;
class GearStatsCalculator;
// Must be owned by a shared pointer, since its own methods call `shared_from_this`, which throws
// for a hero without such an owner.
class HeroBattleInstance;
class HeroBattleInstanceStandalone;
class IHealthProcessor;
class ILoopHealthProcessor;
class ILoopRewardProvider;
class ILoopTargetingSystem;
class LoopAlliesGenerator;
class LoopControllerBase;
struct LoopHeroRawBattleData;
struct LoopMemberRawData;
class LoopModel;
struct LoopRawState;
struct LoopVisualRestoreData;
class MainLoopEnemiesGenerator;
class MainLoopModel;
class MainLoopRegionController;
class MainLoopRewardsProvider;
class NavigationGraph;
class NavigationTile;
class Passive;
class PassiveFactory;
class RegionStatsCalculator;
class RegularLoopEnemiesGenerator;
class RegularLoopManagedContent;
class RegularLoopModel;
class RegularLoopRewardProvider;
class RegularStatsCalculator;
class RewardPack;
class RewardPackResult;
class SecondaryLoopModel;
class StatusEffect;
class StatusEffectFactory;
class TutorialStatsCalculator;

using HeroPtr = std::shared_ptr<HeroBattleInstance>;
using HeroList = std::vector<HeroPtr>;
using StatusEffectPtr = std::shared_ptr<StatusEffect>;
using TilePtr = std::shared_ptr<NavigationTile>;
using TileList = std::vector<TilePtr>;

}  // namespace kinfolds::battle
