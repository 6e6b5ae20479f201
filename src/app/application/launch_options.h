#pragma once

#include <optional>
#include <string>

#include "base/event.h"
#include "engine/scene/engine.h"

namespace kinfolds::app {

// How this run differs from what the settings say. It lasts over restarts.
struct LaunchOptions {
    static LaunchOptions& Current() { return engine::Engine::System<LaunchOptions>(); }

    // Something that the player must hear of before playing: records found damaged or missing as the game started.
    struct Notice {
        // Text ids. The text may have "{0}", which is `file`.
        std::string titleTid;
        std::string textTid;
        std::string file;
    };

    std::optional<bool> tutorial;
    // The screen that the next start opens in place of its usual first one, until one start has opened it.
    std::optional<std::string> screen;
    // Shown, and then forgotten, by the next start-up.
    std::optional<Notice> notice;
    // What and where the content is that the last start-up could not use. Every start meets it again, so the player
    // may only quit, and the program says it as it ends.
    std::optional<std::string> unusableContent;
    // Raised in each start-up when the developer tools may add themselves.
    Event<> installCheats;
};

}  // namespace kinfolds::app
