#pragma once

#include <functional>
#include <string>
#include <utility>

#include "base/task.h"

namespace kinfolds::platform {

// What the game asks of the desktop around it. Until a window connects the real things, the clipboard is only a string
// and links go nowhere, so a scripted run touches nothing outside itself.
class Desktop {
public:
    struct Connection {
        std::function<void(const std::string& text)> setClipboard;
        // Ends with false when the desktop could not open it.
        std::function<Task<bool>(const std::string& url)> openLink;
        // Empty when the system clipboard holds no text.
        std::function<std::string()> readClipboard;
        // In pixels, leaving the window as full-screen or windowed as it is.
        std::function<void(int width, int height)> resizeWindow;
    };
    static void Connect(Connection connection);

    static void SetClipboard(const std::string& text);
    // What the game copied last.
    static const std::string& Clipboard();
    // The text on the system clipboard; without a window, what the game copied last.
    static std::string ReadClipboard();

    static void ResizeWindow(int width, int height);
    // The size asked for last, or (0, 0).
    static std::pair<int, int> RequestedWindowSize();

    // Only http and https addresses are opened, since some come from downloaded documents. Ends with false for any
    // other, and for one that the desktop could not open, which it may find out only after a while; without a window
    // nothing is opened, and it is remembered all the same. The task ends on the calling thread.
    static Task<bool> OpenLink(const std::string& url);
    static const std::string& LastOpenedLink();
};

}  // namespace kinfolds::platform
