#pragma once

#include "server/game/action_context.h"

namespace kinfolds::server {

// Gives an empty database a dozen made-up players in public, private and full kinfolds, so that there is something to
// find.
void SettleTownsfolk(ActionContext& context);

// A player with the content's starting resources and a kinfold of their own. Townsfolk apply to it and invite them.
records::Player& CreatePlayer(ActionContext& context);

// Takes a player back to the start, keeping id and name.
void ResetPlayer(ActionContext& context, records::Player& player);

}  // namespace kinfolds::server
