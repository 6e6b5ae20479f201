#include "engine/input/input.h"

#include <deque>
#include <functional>
#include <optional>

namespace kinfolds::engine {
namespace {

struct Change {
    std::function<void()> apply;
    // Changes whose order matters get a frame each.
    bool endsFrame = false;
};

struct State {
    std::deque<Change> queue;
    glm::vec2 position{0};
    std::optional<glm::vec2> secondTouch;
    bool held = false;
    bool wasHeld = false;
    float wheel = 0;
    std::optional<Key> key;
    std::string text;
};

State s_state;

void InjectButton(glm::vec2 position, bool held) {
    s_state.queue.push_back({[=] {
                                 s_state.position = position;
                                 s_state.held = held;
                             },
                             true});
}

}  // namespace

glm::vec2 Input::PointerPosition() {
    return s_state.position;
}
bool Input::PointerHeld() {
    return s_state.held;
}
bool Input::PointerPressed() {
    return s_state.held && !s_state.wasHeld;
}
bool Input::PointerReleased() {
    return !s_state.held && s_state.wasHeld;
}
float Input::Wheel() {
    return s_state.wheel;
}
bool Input::KeyPressed(Key key) {
    return s_state.key == key;
}
const std::string& Input::TypedText() {
    return s_state.text;
}

std::vector<glm::vec2> Input::Touches() {
    std::vector<glm::vec2> touches;
    if (s_state.held) touches.push_back(s_state.position);
    if (s_state.secondTouch) touches.push_back(*s_state.secondTouch);
    return touches;
}

void Input::InjectPointerMove(glm::vec2 position) {
    s_state.queue.push_back({[=] { s_state.position = position; }});
}

void Input::InjectPointerDown(glm::vec2 position) {
    InjectButton(position, true);
}
void Input::InjectPointerUp(glm::vec2 position) {
    InjectButton(position, false);
}

void Input::InjectSecondTouch(glm::vec2 position, bool held) {
    s_state.queue.push_back({[=] { s_state.secondTouch = held ? std::optional(position) : std::nullopt; }});
}

void Input::InjectWheel(float notches) {
    s_state.queue.push_back({[=] { s_state.wheel += notches; }});
}

void Input::InjectKey(Key key) {
    s_state.queue.push_back({[=] { s_state.key = key; }, true});
}

void Input::InjectText(std::string text) {
    s_state.queue.push_back({[text = std::move(text)] { s_state.text += text; }, true});
}

void Input::BeginFrame() {
    s_state.wasHeld = s_state.held;
    s_state.wheel = 0;
    s_state.key.reset();
    s_state.text.clear();
    while (!s_state.queue.empty()) {
        const Change change = std::move(s_state.queue.front());
        s_state.queue.pop_front();
        change.apply();
        if (change.endsFrame) break;
    }
}

bool Input::HasQueuedChanges() {
    return !s_state.queue.empty();
}
void Input::Reset() {
    s_state = {};
}

}  // namespace kinfolds::engine
