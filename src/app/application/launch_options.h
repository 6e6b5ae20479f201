#pragma once

#include <optional>

#include "base/event.h"
#include "engine/scene/engine.h"

namespace kinfolds::app {

// How this run differs from what the settings say. It lasts over restarts.
struct LaunchOptions {
    static LaunchOptions& Current() { return engine::Engine::System<LaunchOptions>(); }

    std::optional<bool> tutorial;
    // Raised in each start-up when the developer tools may add themselves.
    Event<> installCheats;
};

}  // namespace kinfolds::app
