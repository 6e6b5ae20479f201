/*
 * Drives each frame through a fixed order of hooks, resumed routines and tasks, and phase
 * listeners. A file-wide pointer to the running engine is how Get, the systems and the loading
 * holds reach it. Systems are kept twice: in the order made, which owns them, and by slot for
 * lookup. Pausing and quitting change their flag first and then tell components before listeners.
 */
#include "engine/scene/engine.h"

#include <atomic>

#include "base/console.h"
#include "base/dispatcher.h"
#include "base/frame_time.h"
#include "engine/input/input.h"
#include "engine/register_types.h"
#include "engine/render/display.h"
#include "engine/scene/world.h"

namespace kinfolds::engine {
namespace {
Engine* s_engine = nullptr;
int s_engines = 0;
}  // namespace

// Serials start at 1, which leaves 0 for a hold made while no engine runs.
Engine::Engine() : m_world(std::make_unique<World>()), m_serial(++s_engines) {
    s_engine = this;
    Time::Reset();
    Input::Reset();
    Display::SetSize(Display::DefaultSize);
    RegisterEngineTypes();
}

Engine::~Engine() {
    // Set directly, so a Quit called during teardown returns without sending notices.
    m_quitting = true;
    m_world->DestroyEverything();
    DropWaitingTasks();
    Dispatcher::Current()->DropPosted();
    // Objects are gone by now, so they could still use systems while ending. Each system leaves
    // both tables before it is destroyed at the end of the loop body, and the loop tests again
    // because that may have added another.
    while (!m_systems.empty()) {
        const auto last = std::move(m_systems.back());
        m_systems.pop_back();
        // A system that its neighbour's end asks for again is made anew, as it would be the first time.
        m_systemsBySlot[last.first] = nullptr;
    }
    for (Event<>& phase : m_phases) {
        phase.Clear();
    }
    m_world.reset();
    // Cleared last, since the destructors run above may still call Get.
    s_engine = nullptr;
}

Engine& Engine::Get() {
    if (!s_engine) throw InvalidOperationException("No engine is running.");
    return *s_engine;
}

bool Engine::Exists() {
    return s_engine != nullptr;
}

// A hold remembers its engine by number, since a later engine may take the same memory.
Engine::LoadingHold::LoadingHold() : m_engine(s_engine ? s_engine->m_serial : 0) {
    if (m_engine) ++s_engine->m_loadingHolds;
}

Engine::LoadingHold::~LoadingHold() {
    if (s_engine && s_engine->m_serial == m_engine) --s_engine->m_loadingHolds;
}

std::size_t Engine::NewSystemSlot() {
    // Slots are counted across all engines, because System keeps each type's slot in a static that
    // outlives any one engine.
    static std::atomic<std::size_t> s_slots = 0;
    return s_slots++;
}

void Engine::AddSystem(std::size_t slot, std::shared_ptr<void> system) {
    // Types first used under an earlier engine leave gaps here, which stay null until asked for.
    if (slot >= m_systemsBySlot.size()) m_systemsBySlot.resize(slot + 1);
    m_systemsBySlot[slot] = system.get();
    m_systems.emplace_back(slot, std::move(system));
}

void Engine::RunFrame() {
    Time::BeginFrame();
    Input::BeginFrame();
    Dispatcher::Current()->RunPosted();
    System<OperationQueue>().RunDue();
    m_world->StartDue();
    On(Phase::Input).InvokeGuarded();
    RunFixedSteps();

    m_world->RunHook(Component::kUpdate);
    m_world->Routines().Step(WaitPhase::Update);
    ResumeWaitingTasks(WaitPhase::Update);
    On(Phase::Update).InvokeGuarded();
    On(Phase::Animation).InvokeGuarded();

    m_world->RunHook(Component::kLateUpdate);
    On(Phase::LateUpdate).InvokeGuarded();
    On(Phase::Layout).InvokeGuarded();
    On(Phase::Draw).InvokeGuarded();

    m_world->Routines().Step(WaitPhase::EndOfFrame);
    ResumeWaitingTasks(WaitPhase::EndOfFrame);
    On(Phase::EndOfFrame).InvokeGuarded();
    m_world->EndFrame();
    // The request stays set, so later frames call Quit again, and it returns at once.
    if (m_quitRequested) Quit();
}

void Engine::RunFixedSteps() {
    // Catches up in whole steps and carries the rest over: with steps of 0.02 and a game time of
    // 0.05, two steps run and 0.01 waits for a later frame. A short frame may run none.
    while (m_fixedTime + Time::FixedDeltaTime() <= Time::GameTime()) {
        m_fixedTime += Time::FixedDeltaTime();
        m_world->RunHook(Component::kFixedUpdate);
        On(Phase::FixedUpdate).InvokeGuarded();
    }
}

void Engine::SetPaused(bool paused) {
    // The new state is stored before anyone is told, so a callback that sets the same state again
    // does not start a second round.
    if (std::exchange(m_paused, paused) == paused) return;
    for (const Ref<Component>& component : FindObjectsOfType<Component>()) {
        if (component) Guarded([&] { component->OnApplicationPause(paused); });
    }
    pauseChanged.InvokeGuarded(paused);
}

void Engine::Quit() {
    if (std::exchange(m_quitting, true)) return;
    for (const Ref<Component>& component : FindObjectsOfType<Component>()) {
        // A component destroyed by an earlier one's callback reads as empty here and is skipped.
        if (component) Guarded([&] { component->OnApplicationQuit(); });
    }
    quitting.InvokeGuarded();
}

}  // namespace kinfolds::engine
