#pragma once

namespace kinfolds::engine {

class Window;

// Runs the engine's frames in the window, at its target frame rate, until it quits. Closing the window, SIGTERM and
// SIGINT ask it to quit; while the window is minimised it is paused and no frames run.
void RunMainLoop(Window& window);

}  // namespace kinfolds::engine
