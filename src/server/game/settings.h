/*
 * Fetches the default kinfold settings and the default main loop settings by fixed sku, from the
 * catalog of the context passed in, with a new lookup on each call.
 */
#pragma once

#include "content/tables/settings_kinfolds.h"
#include "content/tables/settings_main_loop.h"
#include "server/game/action_context.h"

namespace kinfolds::server {

inline const content::ISettingsKinfoldsDefinition& KinfoldSettings(const ActionContext& context) {
    return Known(context.catalog.SettingsKinfoldsTable()->GetDefinitionBySku("settings_kinfolds_default"), "setting");
}

inline const content::ISettingsMainLoopDefinition& MainLoopSettings(const ActionContext& context) {
    return Known(context.catalog.SettingsMainLoopTable()->GetDefinitionBySku("settings_ml_default"), "setting");
}

}  // namespace kinfolds::server
