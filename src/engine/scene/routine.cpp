/*
 * Runs each routine as a stack of coroutines with the innermost on top. RoutineRun resumes the top
 * until something sets a wait, the stack empties, an owner dies or it is stopped. RoutineRunner
 * owns the runs and steps those whose wait belongs to the current phase, while a RoutineHandle
 * does not keep its run alive.
 */
#include "engine/scene/routine.h"

#include <algorithm>

#include "base/console.h"

namespace kinfolds::engine {

Routine::~Routine() {
    if (m_coroutine) m_coroutine.destroy();
}

void Routine::NestedAwaiter::await_resume() const {
    // A nested failure is thrown again inside the routine that awaited it, which may catch it.
    if (nested && nested.m_coroutine.promise().failure) std::rethrow_exception(nested.m_coroutine.promise().failure);
}

RoutineRun::RoutineRun(Routine routine, const Component* host) : m_root(std::move(routine)), m_host(host) {
    Enter(m_root);
}

void RoutineRun::Enter(const Routine& routine) {
    routine.m_coroutine.promise().run = this;
    m_stack.push_back(routine.m_coroutine);
}

bool RoutineRun::OwnersAreAlive() const {
    return std::ranges::all_of(m_stack, [](Routine::Handle coroutine) { return coroutine.promise().owner.IsAlive(); });
}

void RoutineRun::Stop() {
    m_stopped = true;
    // A coroutine that is executing must not be destroyed, so only the flag is set, and Step calls
    // Stop again once control is back.
    if (m_stepping) return;
    m_stack.clear();
    m_wait = nullptr;
    m_root = {};
}

void RoutineRun::Step() {
    m_stepping = true;
    m_wait = nullptr;
    while (!m_stopped && !m_wait && !m_stack.empty() && OwnersAreAlive()) {
        const Routine::Handle current = m_stack.back();
        current.resume();
        // A finished routine is popped and its caller goes on within the same step, without
        // waiting for another phase.
        if (!current.done()) continue;
        m_stack.pop_back();
        // Only the outermost failure is reported here; inner ones travel up through await_resume.
        if (m_stack.empty() && current.promise().failure) Console::Failure(current.promise().failure);
    }
    m_stepping = false;
    // A run that goes on therefore has a wait between steps, which StepIfDue relies on when it
    // reads the phase.
    if (m_stopped || !m_wait) Stop();
}

void RoutineRun::StepIfDue(WaitPhase phase) {
    if (m_stopped || m_stepping || m_wait->phase != phase) return;
    // The condition is the routine's own code, and may stop it.
    m_stepping = true;
    // A dead owner counts as due, so that Step, which then resumes nothing, stops the run.
    const bool due = !OwnersAreAlive() || m_wait->Poll();
    m_stepping = false;
    if (due || m_stopped) Step();
}

bool RoutineHandle::IsRunning() const {
    const auto run = m_run.lock();
    return run && run->IsRunning();
}

void RoutineHandle::Stop() const {
    if (const auto run = m_run.lock()) run->Stop();
}

RoutineHandle RoutineRunner::Start(Routine routine, const Component* host) {
    if (!routine) return {};
    const auto run = std::make_shared<RoutineRun>(std::move(routine), host);
    m_runs.push_back(run);
    // The first part runs before Start returns; the run is already listed, so StopAll can reach it
    // meanwhile.
    run->Step();
    return RoutineHandle(run);
}

void RoutineRunner::StopAll(const Component* host) {
    for (size_t i = 0, count = m_runs.size(); i < count; ++i) {
        if (m_runs[i]->Host() == host) m_runs[i]->Stop();
    }
}

void RoutineRunner::Step(WaitPhase phase) {
    // Resumed code may start routines and grow the list, so the loop goes by index up to the old
    // count. New runs wait for a later pass, and finished ones are erased only afterwards.
    for (size_t i = 0, count = m_runs.size(); i < count; ++i) {
        m_runs[i]->StepIfDue(phase);
    }
    std::erase_if(m_runs, [](const auto& run) { return !run->IsRunning(); });
}

}  // namespace kinfolds::engine
