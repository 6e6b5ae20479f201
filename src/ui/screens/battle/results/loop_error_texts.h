#pragma once

#include "loops/secondary/secondary_loops_service.h"

namespace kinfolds::ui {

// What the player is told when something asked of a loop fails, localised. The loop's name is a localised text too.
std::string StartErrorText(loops::ISecondaryLoopsService::StartLoopError error, const std::string& loopName,
                           loops::SecondaryLoopState state);
std::string CollectErrorText(loops::ISecondaryLoopsService::CollectRewardError error, const std::string& loopName,
                             loops::SecondaryLoopState state);
std::string CancelErrorText(loops::ISecondaryLoopsService::CancelLoopError error, const std::string& loopName,
                            loops::SecondaryLoopState state);

}  // namespace kinfolds::ui
