/*
 * Gathers the type registrations of live battles behind one entry point. View types go first, then
 * the components, settings and tasks of heroes, then the secondary loops' types, and last the few
 * types listed at the end of the entry point itself.
 */
#include "loops/register_types.h"

#include "loops/control/battle_area.h"
#include "loops/controllers/victory_cutscenes.h"
#include "loops/main_loop/loop_clicker.h"
#include "loops/main_loop/main_loop_live_loader.h"
#include "loops/secondary/register_secondary_types.h"
#include "loops/tasks/hero_task.h"
#include "presentation/abilities/ability_visuals_config.h"
#include "presentation/config/battle_visual_config.h"
#include "presentation/hero/life_bar.h"
#include "presentation/register_view_types.h"

namespace kinfolds::loops {

namespace {

void RegisterHeroTypes() {
    engine::RegisterTypes<LifeBar3D, GroundRingRenderer>();
    engine::RegisterTypes<HeroBattleInstanceView, HeroVisualsConfig, HeroBattleSpeedConfig, BloodSettings,
                          BattleVisualConfig, GenericAbilityVisualsConfig, AbilitiesVisualsDatabase,
                          IngredientEffectVisualsConfig>();
    // The tasks are listed by four functions of their own, so one added inside them needs no
    // change here.
    RegisterConditionalTasks();
    RegisterCombatTasks();
    RegisterReactionTasks();
    RegisterMovementTasks();
}

}  // namespace

void RegisterLoopsTypes() {
    RegisterViewTypes();
    RegisterHeroTypes();
    RegisterSecondaryLoopTypes();
    engine::RegisterTypes<MainLoopLiveLoader, LoopClickerComponent, BattleArea, SecondaryLoopVictoryCutsceneDatabase,
                          SecondaryLoopVictorySlots>();
}

}  // namespace kinfolds::loops
