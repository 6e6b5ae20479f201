#pragma once

#include <functional>
#include <string>

namespace kinfolds::platform {

// What the game asks of the desktop around it. Until a window connects the real things, the clipboard is only a string
// and links go nowhere, so a scripted run touches nothing outside itself.
class Desktop {
public:
    struct Connection {
        std::function<void(const std::string& text)> setClipboard;
        std::function<void(const std::string& url)> openLink;
    };
    static void Connect(Connection connection);

    static void SetClipboard(const std::string& text);
    // What the game copied last.
    static const std::string& Clipboard();

    // Only http and https addresses are opened, since some come from downloaded documents. False for any other.
    static bool OpenLink(const std::string& url);
    static const std::string& LastOpenedLink();
};

}  // namespace kinfolds::platform
