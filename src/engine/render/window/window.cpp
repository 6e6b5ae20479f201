#include "engine/render/window/window.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/exceptions.h"
#include "engine/input/input.h"
#include "engine/render/camera/frame.h"
#include "engine/render/display.h"
#include "engine/render/gl/gl.h"
#include "engine/render/gl/render_target.h"
#include "engine/scene/engine.h"
#include "platform/desktop.h"
#include "platform/link_opener.h"

namespace kinfolds::engine {
namespace {

constexpr int Samples = 4;
// Leaves room for the title bar and a task bar.
constexpr float LargestShareOfDesktop = 0.92f;

bool s_exists = false;

std::optional<Key> ToKey(SDL_Keycode code, Uint16 modifiers) {
    if (code == SDLK_a && (modifiers & KMOD_CTRL) != 0) return Key::SelectAll;
    switch (code) {
        case SDLK_AC_BACK:
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_KP_ENTER:
        case SDLK_RETURN: return Key::Return;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_TAB: return Key::Tab;
        case SDLK_SPACE: return Key::Space;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        case SDLK_c: return Key::C;
        case SDLK_p: return Key::P;
        case SDLK_u: return Key::U;
        default: return std::nullopt;
    }
}

// A Wayland display is found through the session's runtime folder, unless it is named by a whole path. Without either,
// the Wayland library prints that the folder is invalid before SDL goes on to its next driver.
bool CanReachWayland() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (display && display[0] == '/') return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code unknown;
    return runtime && runtime[0] == '/' && std::filesystem::is_directory(runtime, unknown);
}

// Every driver that SDL would try, in its order, but Wayland's.
std::string DriversButWayland() {
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view driver = SDL_GetVideoDriver(i);
        if (driver == "wayland") continue;
        if (!drivers.empty()) drivers += ",";
        drivers += driver;
    }
    return drivers;
}

void StartVideo(Window::Kind kind) {
    // Drivers named by the player are left as they are.
    const bool driversNamed = SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr;
    if (kind == Window::Kind::Offscreen) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    } else if (!driversNamed && !CanReachWayland()) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, DriversButWayland().c_str());
    }
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // Without a display SDL falls back on its offscreen driver, and the game would run unseen.
    const bool unseen = started && std::string_view(SDL_GetCurrentVideoDriver()) == "offscreen" && !driversNamed &&
                        kind == Window::Kind::Shown;
    if (unseen) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!started || unseen) throw Exception("There is no display to open a window on");
}

glm::ivec2 InitialSize() {
    SDL_Rect desktop{};
    if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) return Display::DefaultSize;
    const int height =
        std::min(Display::DefaultSize.y, static_cast<int>(static_cast<float>(desktop.h) * LargestShareOfDesktop));
    return {height * Display::DefaultSize.x / Display::DefaultSize.y, height};
}

bool DrawsInSoftware() {
    const std::string renderer = gl::DriverText(GL_RENDERER);
    return renderer.starts_with("llvmpipe") || renderer.starts_with("softpipe");
}

}  // namespace

Window::Window(const std::string& title, Kind kind) : m_kind(kind) {
    StartVideo(kind);
    // Antialiasing is nearly free on a graphics card and too slow without one.
    if (kind == Kind::Shown) Open(title, Samples);
    if (!m_context || DrawsInSoftware()) Open(title, 0);
    if (!m_context) {
        const std::string reason = SDL_GetError();
        Close();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw Exception("Cannot open a window with OpenGL ES 3.0: " + reason);
    }
    s_exists = true;
    gl::ContextCreated();
    if (kind == Kind::Shown) {
        SDL_SetWindowMinimumSize(m_window, Display::DefaultSize.x / 2, Display::DefaultSize.y / 2);
        SDL_ShowWindow(m_window);
        SDL_GL_SetSwapInterval(1);
        SDL_Window* window = m_window;
        // SDL's own way of opening an address reports success before it knows whether any program started, so the
        // player could be told of a browser that never came.
        platform::Desktop::Connect({[](const std::string& text) { SDL_SetClipboardText(text.c_str()); },
                                    platform::OpenWithDesktopOpener,
                                    [] {
                                        char* text = SDL_GetClipboardText();
                                        std::string copied = text ? text : "";
                                        SDL_free(text);
                                        return copied;
                                    },
                                    [window](int width, int height) { SDL_SetWindowSize(window, width, height); }});
        UpdateDisplaySize();
    }
}

Window::~Window() {
    if (m_kind == Kind::Shown) platform::Desktop::Connect({});
    gl::ReleaseDrawingSurfaces();
    gl::ContextDestroyed();
    s_exists = false;
    Close();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::RequireContext() {
    struct OffscreenWindow {
        Window window{"", Kind::Offscreen};
    };
    if (!s_exists) Engine::System<OffscreenWindow>();
}

void Window::Open(const std::string& title, int samples) {
    Close();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    for (const SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE}) {
        SDL_GL_SetAttribute(channel, 8);
    }
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    const glm::ivec2 size = m_kind == Kind::Shown ? InitialSize() : Display::Size();
    m_window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (m_window) m_context = SDL_GL_CreateContext(m_window);
}

void Window::Close() {
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
    m_context = nullptr;
    m_window = nullptr;
}

void Window::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        Handle(event);
    }
}

void Window::Handle(const SDL_Event& event) {
    switch (event.type) {
        // SDL also reports SIGTERM and SIGINT this way.
        case SDL_QUIT: m_closeRequested = true; break;
        case SDL_WINDOWEVENT:
            m_minimised = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) != 0;
            UpdateDisplaySize();
            break;
        case SDL_MOUSEMOTION: Input::InjectPointerMove(ToPixels(event.motion.x, event.motion.y)); break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT)
                Input::InjectPointerDown(ToPixels(event.button.x, event.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT)
                Input::InjectPointerUp(ToPixels(event.button.x, event.button.y));
            break;
        case SDL_MOUSEWHEEL: Input::InjectWheel(event.wheel.preciseY); break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: HandleFinger(event); break;
        case SDL_TEXTINPUT: Input::InjectText(event.text.text); break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_PAUSE) {
                if (!event.key.repeat) m_pausedByKey = !m_pausedByKey;
                break;
            }
            // Holding Escape must not back out of one screen after another.
            if (const auto key = ToKey(event.key.keysym.sym, event.key.keysym.mod);
                key && !(event.key.repeat && key == Key::Escape)) {
                Input::InjectKey(*key);
            }
            break;
        default: break;
    }
}

// The first finger already arrives as the mouse.
void Window::HandleFinger(const SDL_Event& event) {
    const SDL_Finger* second = SDL_GetTouchFinger(event.tfinger.touchId, 1);
    const glm::vec2 position = second ? glm::vec2(second->x, 1 - second->y) : glm::vec2(0);
    Input::InjectSecondTouch(position * glm::vec2(Display::Size()), second != nullptr);
}

void Window::UpdateDisplaySize() {
    if (m_kind != Kind::Shown) return;
    glm::ivec2 size{0};
    SDL_GL_GetDrawableSize(m_window, &size.x, &size.y);
    Display::SetSize(size);
}

glm::vec2 Window::ToPixels(int x, int y) const {
    glm::ivec2 points{1};
    SDL_GetWindowSize(m_window, &points.x, &points.y);
    return glm::vec2(x, points.y - y) / glm::vec2(points) * glm::vec2(Display::Size());
}

void Window::DrawFrame() {
    glViewport(0, 0, Display::Size().x, Display::Size().y);
    DrawCameras();
    gl::ReleaseDrawingSurfaces();
    // Swapping an offscreen surface does not wait for the drawing, which would then pile up.
    if (m_kind == Kind::Offscreen) glFinish();
    SDL_GL_SwapWindow(m_window);
}

}  // namespace kinfolds::engine

#ifndef __has_feature
#define __has_feature(feature) 0
#endif

#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
// The graphics driver keeps memory for the life of the process. Once unloaded it would show as leaks without names,
// so under the leak checker libraries stay loaded, and what the driver and the desktop bus still lose is ignored.
extern "C" int dlclose(void*) {
    return 0;
}

extern "C" const char* __lsan_default_suppressions() {
    return "leak:_dri.so\nleak:libEGL_mesa\nleak:libGLX_mesa\nleak:libdbus-1\n";
}

// A program that answers with one line must not have the checker's tally of those suppressions added to it.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif
