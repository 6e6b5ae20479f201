/*
 * Passes a fixed set of types from the tutorial override, feature, privacy and survey headers to
 * engine::RegisterTypes. Nothing here runs by itself at load time, so the registration takes
 * effect only once RegisterStateTypes is called.
 */
#include "state/register_types.h"

#include "state/features/feature_service.h"
#include "state/privacy/privacy_service.h"
#include "state/survey/in_game_survey_service.h"
#include "state/tutorial_override/network_service_tutorial.h"
#include "state/tutorial_override/server_action_mocks.h"

namespace kinfolds::state {

void RegisterStateTypes() {
    engine::RegisterTypes<NetworkServiceTutorialSettings, Heroes_LevelUp, SecondaryLoops_CollectRewards, Shops_GetAll,
                          Shops_PurchaseAllItems, Shops_PurchaseNormalItem, Shops_PurchaseRandomItem, Shops_Refresh,
                          Tutorial_StepCompleted>();
    engine::RegisterTypes<FeatureServiceSettings, PrivacyServiceSettings, InGameSurveyServiceSettings>();
}

}  // namespace kinfolds::state
