#pragma once

#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace kinfolds::engine {

// The keys the game listens to. Escape is also the device's back key.
// SelectAll is Ctrl+A, the one chord that the game reads.
enum class Key { Escape, Return, Backspace, Delete, Tab, Space, Left, Right, Up, Down, Home, End, C, P, U, SelectAll };

// What the player is doing in this frame. The window and scripted play both queue changes with the Inject
// operations; they show from the next frame on. A frame takes at most one press or release, so a click
// shorter than a frame is still seen as a press and then a release, each at its own position.
// Positions are in pixels of the display, from its bottom left corner.
class Input {
public:
    static glm::vec2 PointerPosition();
    static bool PointerHeld();
    static bool PointerPressed();
    static bool PointerReleased();
    // Notches turned in this frame; positive is away from the player.
    static float Wheel();
    // Also true for each repeat of a key that is kept down.
    static bool KeyPressed(Key key);
    // UTF-8 text typed in this frame.
    static const std::string& TypedText();
    // The pointer while it is held, or the two fingers of a pinch.
    static std::vector<glm::vec2> Touches();

    static void InjectPointerMove(glm::vec2 position);
    static void InjectPointerDown(glm::vec2 position);
    static void InjectPointerUp(glm::vec2 position);
    static void InjectSecondTouch(glm::vec2 position, bool held);
    static void InjectWheel(float notches);
    static void InjectKey(Key key);
    static void InjectText(std::string text);

    // Makes the queued changes current. Runs at the start of every frame.
    static void BeginFrame();
    static bool HasQueuedChanges();
    static void Reset();
};

}  // namespace kinfolds::engine
