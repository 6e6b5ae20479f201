#pragma once

#include "battle/snapshot/loop_raw_state.h"
#include "protocol/fwd.h"

namespace kinfolds::loops {

// Joins the server's two views of the main loop's allies, their battle status and their kinfold slot, into a loop
// state. A hero or a piece of gear that the content lacks is logged and left out.
battle::LoopRawState ParseMainLoopState(const rpc::dtos::mainLoop::MainLoopDTO& mainLoop,
                                        const rpc::dtos::kinfolds::KinfoldDTO& kinfold,
                                        const content::IKinfoldsContentCatalog& catalog);

}  // namespace kinfolds::loops
