#pragma once

#include "base/files.h"

namespace kinfolds::engine {

// Draws every enabled camera, from the lowest depth up, and then the overlays that have none.
void DrawCameras();

// Writes what the cameras see now as a PNG file of the display's size. Without a window it first opens an
// offscreen one, which stays for later pictures.
void SaveScreenshot(const Path& file);

}  // namespace kinfolds::engine
