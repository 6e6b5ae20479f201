/*
 * Passes each request on to the connected window and remembers the last clipboard text, link and
 * window size in statics. A connection function that is not set is skipped, and the statics then
 * serve as the only record.
 */
#include "platform/desktop.h"

#include <algorithm>

#include "base/console.h"
#include "base/owner.h"
#include "base/text.h"

namespace kinfolds::platform {
namespace {

Desktop::Connection s_connection;
std::string s_clipboard;
std::string s_lastLink;
std::pair<int, int> s_windowSize;

}  // namespace

void Desktop::Connect(Connection connection) {
    s_connection = std::move(connection);
}

void Desktop::SetClipboard(const std::string& text) {
    s_clipboard = text;
    InvokeIfSet(s_connection.setClipboard, text);
}

const std::string& Desktop::Clipboard() {
    return s_clipboard;
}

std::string Desktop::ReadClipboard() {
    return s_connection.readClipboard ? s_connection.readClipboard() : s_clipboard;
}

void Desktop::ResizeWindow(int width, int height) {
    s_windowSize = {width, height};
    InvokeIfSet(s_connection.resizeWindow, width, height);
}

std::pair<int, int> Desktop::RequestedWindowSize() {
    return s_windowSize;
}

Task<bool> Desktop::OpenLink(const std::string& url) {
    const std::string lower = ToLower(url);
    const bool isWeb = lower.starts_with("http://") || lower.starts_with("https://");
    // The bytes are compared as unsigned, since a signed byte of a UTF-8 character would be
    // negative and pass for a control character.
    if (!isWeb || std::ranges::any_of(url, [](unsigned char c) { return c < ' '; })) {
        Console::Warning("Only web addresses can be opened, not \"" + url + "\".");
        return FromResult(false);
    }
    // Set before the attempt, so a link that fails to open is kept too, while a refused address
    // leaves the previous one.
    s_lastLink = url;
    return s_connection.openLink ? s_connection.openLink(url) : FromResult(false);
}

const std::string& Desktop::LastOpenedLink() {
    return s_lastLink;
}

}  // namespace kinfolds::platform
