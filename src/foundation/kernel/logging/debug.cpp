/*
 * Forwards pause, console and line-drawing requests to callbacks that a tool may have connected,
 * and marks up names for messages.
 */
#include "foundation/kernel/logging/debug.h"

namespace kinfolds::foundation {

Debug::Tools& Debug::ConnectedTools() {
    // Built on the first call and shared by all callers, so a callback assigned through the
    // returned reference stays connected.
    static Tools tools;
    return tools;
}

void Debug::Break() {
    if (ConnectedTools().pause) ConnectedTools().pause();
}

void Debug::ClearDeveloperConsole() {
    if (ConnectedTools().clearConsole) ConnectedTools().clearConsole();
}

void Debug::DrawLine(glm::vec3 start, glm::vec3 end, glm::vec4 color, float duration, bool depthTest) {
    if (ConnectedTools().drawLine) ConnectedTools().drawLine(start, end, color, duration, depthTest);
}

void Debug::DrawRay(glm::vec3 start, glm::vec3 direction, glm::vec4 color, float duration, bool depthTest) {
    // The direction also sets the length: start (1,0,0) with direction (0,2,0) ends at (1,2,0).
    DrawLine(start, start + direction, color, duration, depthTest);
}

std::string Debug::FormatTextInCodeContext(std::string_view text) {
    return "<i>'" + std::string(text) + "'</i>";
}

std::string Debug::FormatTextInUserContext(std::string_view text) {
    return "<b>'" + std::string(text) + "'</b>";
}

}  // namespace kinfolds::foundation
