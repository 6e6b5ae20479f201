#pragma once

#include <memory>

#include "battle/fwd.h"

namespace kinfolds::loops {

class AFKLoopControllerClient;
class BattleCommander;
class BehaviorService;
class HeroAnimActionsPlayer;
class HeroBattleAnimationSystem;
class HeroBattleInstanceClient;
class HeroBlackboard;
class IMainLoopService;
class LoopClientControllerBase;
class MainLoopControllerClient;

using ClientHeroPtr = std::shared_ptr<HeroBattleInstanceClient>;

}  // namespace kinfolds::loops

namespace kinfolds::presentation {

class AbilityBehaviour;
class AbilityVisualsConfig;
class BattleVisualConfig;
class GameVisualsService;
class HeroBattleInstanceView;
class HeroLaser;
class HeroProjectile;
class HeroVisualsConfig;
class LaserData;
class LoopView;
class ProjectileData;
class ProjectileTrajectoryDataAsset;
class VFXView;

// The kinds of camera shake.
enum class ImpulseType { Generic = 0, Recoil = 1, Killcam = 2, Landing = 3 };

// The running loop and what is shown of it are two halves of one library and name each other's types freely.
using namespace loops;

}  // namespace kinfolds::presentation

namespace kinfolds::loops {
using namespace presentation;
}
