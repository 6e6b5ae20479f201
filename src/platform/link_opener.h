#pragma once

#include <string>

#include "base/task.h"

namespace kinfolds::platform {

// Hands a web address to the desktop's own opener, the program xdg-open found on PATH, and tells whether it opened.
// The opener answers by its exit status, once it has found a browser and started it or found none; one that is still
// running after a few seconds is waiting for a browser that it started, and counts as opened. False at once when no
// opener is installed or it cannot be started. The task ends on the calling thread.
Task<bool> OpenWithDesktopOpener(const std::string& url);

}  // namespace kinfolds::platform
