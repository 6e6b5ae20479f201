#include "loops/register_types.h"

#include "loops/tasks/hero_task.h"
#include "presentation/abilities/ability_visuals_config.h"
#include "presentation/config/battle_visual_config.h"

namespace kinfolds::loops {

namespace {

void RegisterHeroTypes() {
    engine::RegisterTypes<HeroBattleInstanceView, HeroVisualsConfig, HeroBattleSpeedConfig, BloodSettings,
                          BattleVisualConfig, GenericAbilityVisualsConfig, AbilitiesVisualsDatabase,
                          IngredientEffectVisualsConfig>();
    RegisterConditionalTasks();
    RegisterCombatTasks();
    RegisterReactionTasks();
    RegisterMovementTasks();
}

}  // namespace

void RegisterLoopsTypes() {
    RegisterHeroTypes();
}

}  // namespace kinfolds::loops
