#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <typeindex>
#include <vector>

#include "base/event.h"

namespace kinfolds::engine {

class World;

// The points of a frame at which systems and services can run, in order. Those that share a name with a component hook
// follow that hook; tasks and routines resume between the Update hooks and the Update phase.
enum class Phase { Input, FixedUpdate, Update, Animation, LateUpdate, Layout, Draw, EndOfFrame };

// The frame loop and the owner of everything in the scenes. One exists at a time. It has no window and never waits:
// whoever owns it calls RunFrame, and the frame's length is what the Clock says has passed.
class Engine {
public:
    Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    // Destroys every object, then the systems, and drops all waiting tasks.
    ~Engine();

    static Engine& Get();
    static bool Exists();

    void RunFrame();
    Event<>& On(Phase phase) { return m_phases[static_cast<size_t>(phase)]; }

    // The engine's one T, made on first use and destroyed with the engine. State that would otherwise be static lives
    // in such a system, so that every engine, and so every test, starts clean.
    // Each type of system is given a number of its own on first use, so that finding one is a look at one place.
    template <class T>
    static T& System() {
        static const std::size_t slot = NewSystemSlot();
        if (void* existing = Get().FindSystem(slot)) return *static_cast<T*>(existing);
        const auto system = std::make_shared<T>();
        Get().AddSystem(slot, system);
        return *system;
    }

    // Tells every component on an active object, then the listeners. Repeating the current state does nothing.
    void SetPaused(bool paused);
    bool IsPaused() const { return m_paused; }

    // Asks for the end; the quit notices go out when the current or next frame is over.
    void RequestQuit() { m_quitRequested = true; }
    // Sends the quit notices now, once.
    void Quit();
    // True from just before the first quit notice.
    bool IsQuitting() const { return m_quitting; }

    // While something loads, a frame mostly waits for files or a server, and little on screen changes. The window's
    // loop then runs frames back to back and draws only some of them. Each hold keeps the engine loading while it
    // lives; holds may outlive the engine.
    class LoadingHold {
    public:
        LoadingHold();
        LoadingHold(const LoadingHold&) = delete;
        LoadingHold& operator=(const LoadingHold&) = delete;
        ~LoadingHold();

    private:
        int m_engine;
    };
    bool IsLoading() const { return m_loadingHolds > 0; }

    Event<bool> pauseChanged;
    Event<> quitting;
    // What the window's loop aims for.
    int targetFrameRate = 60;

private:
    static std::size_t NewSystemSlot();
    void* FindSystem(std::size_t slot) const { return slot < m_systemsBySlot.size() ? m_systemsBySlot[slot] : nullptr; }
    void AddSystem(std::size_t slot, std::shared_ptr<void> system);
    void RunFixedSteps();

    std::array<Event<>, static_cast<size_t>(Phase::EndOfFrame) + 1> m_phases;
    std::unique_ptr<World> m_world;
    // In the order made, which is the reverse of the order destroyed, each with its slot.
    std::vector<std::pair<std::size_t, std::shared_ptr<void>>> m_systems;
    std::vector<void*> m_systemsBySlot;
    double m_fixedTime = 0;
    int m_serial;
    int m_loadingHolds = 0;
    bool m_paused = false;
    bool m_quitRequested = false;
    bool m_quitting = false;
};

}  // namespace kinfolds::engine
