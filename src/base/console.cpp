#include "base/console.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <mutex>
#include <vector>

#include "base/exceptions.h"

namespace kinfolds {
namespace {

struct ConsoleState {
    std::recursive_mutex mutex;
    std::vector<ConsoleListener*> listeners;
    LogType echoLevel = LogType::Warning;
};

// Never destroyed: destructors of other statics may still log.
ConsoleState& State() {
    static auto* s_state = new ConsoleState;
    return *s_state;
}

bool IsStyleTag(std::string_view tag) {
    if (tag.starts_with('/')) tag.remove_prefix(1);
    return tag == "b" || tag == "i" || tag == "color" || tag.starts_with("color=");
}

}  // namespace

void Console::Write(LogType type, std::string_view line) {
    static constexpr std::array kLabels = {"info", "warning", "error", "exception"};
    ConsoleState& state = State();
    const std::scoped_lock lock(state.mutex);
    if (type >= state.echoLevel)
        std::fprintf(stderr, "%s: %s\n", kLabels.at(static_cast<size_t>(type)), StripTags(line).c_str());
    for (ConsoleListener* listener : std::vector(state.listeners)) {
        if (std::ranges::count(state.listeners, listener) > 0) listener->m_callback(type, line);
    }
}

void Console::Failure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const OperationCanceledException&) {
        return;
    } catch (...) {
        Write(LogType::Exception, MessageOf(failure));
    }
}

void Console::SetEchoLevel(LogType level) {
    const std::scoped_lock lock(State().mutex);
    State().echoLevel = level;
}

std::string Console::StripTags(std::string_view line) {
    std::string plain;
    for (size_t i = 0; i < line.size(); ++i) {
        const size_t close = line[i] == '<' ? line.find('>', i) : std::string_view::npos;
        if (close != std::string_view::npos && IsStyleTag(line.substr(i + 1, close - i - 1))) {
            i = close;
        } else {
            plain += line[i];
        }
    }
    return plain;
}

ConsoleListener::ConsoleListener(std::function<void(LogType, std::string_view)> callback)
    : m_callback(std::move(callback)) {
    const std::scoped_lock lock(State().mutex);
    State().listeners.push_back(this);
}

ConsoleListener::~ConsoleListener() {
    const std::scoped_lock lock(State().mutex);
    std::erase(State().listeners, this);
}

std::string MessageOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "Unknown failure";
    }
}

}  // namespace kinfolds
