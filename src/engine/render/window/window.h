#pragma once

#include <glm/vec2.hpp>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace kinfolds::engine {

// The one window of the program and its OpenGL ES context, which is current for as long as the window lives.
// A shown window keeps Display at its own size and passes what the player does on to Input.
class Window {
public:
    // An offscreen window needs no display; it only provides a context for taking pictures.
    enum class Kind { Shown, Offscreen };

    // Throws, saying what is missing, when there is no display or no OpenGL ES 3.0.
    Window(const std::string& title, Kind kind);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    // Makes sure that there is a context, by opening an offscreen window that lasts as long as the engine if need be.
    static void RequireContext();

    void PumpEvents();
    // The window was closed, or the process was asked to end.
    bool CloseRequested() const { return m_closeRequested; }
    // A desktop is never sent to the background, so minimising stands for it, and so does the Pause key, which
    // developers press to try what the game does while it is away.
    bool IsInBackground() const { return m_minimised || m_pausedByKey; }

    // Draws every camera and shows the result; returns when the frame has been handed over.
    void DrawFrame();

private:
    void Open(const std::string& title, int samples);
    void Close();
    void Handle(const SDL_Event& event);
    void HandleFinger(const SDL_Event& event);
    void UpdateDisplaySize();
    glm::vec2 ToPixels(int x, int y) const;

    Kind m_kind;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_closeRequested = false;
    bool m_minimised = false;
    bool m_pausedByKey = false;
};

}  // namespace kinfolds::engine
