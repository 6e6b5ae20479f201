/*
 * Makes the live loader known to the engine and nine trigger conditions known to the foundation.
 */
#include "loops/secondary/register_secondary_types.h"

#include "loops/conditions/game_conditions.h"
#include "loops/conditions/gear_conditions.h"
#include "loops/secondary/secondary_loop_live_loader.h"

namespace kinfolds::loops {

void RegisterSecondaryLoopTypes() {
    engine::RegisterTypes<SecondaryLoopLiveLoader>();
    // The conditions are template arguments, so adding one means naming it here and including its
    // header above.
    foundation::RegisterTriggerConditions<
        CampaignLoopStageCompletedCondition, CurrencyHasFungibleCondition, GearItemEquippedCondition,
        PlayerLevelCondition, RegularLoopCollectedCountCondition, SceneObjectActiveCondition,
        SecondaryLoopRankCondition, SecondaryLoopRewardsCollectedCondition, SecondaryLoopStateCondition>();
}

}  // namespace kinfolds::loops
