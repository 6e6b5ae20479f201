#pragma once

#include <vector>

#include "base/waits.h"

namespace kinfolds::engine {

class Component;
class RoutineRun;

// A coroutine that a component hosts and can stop (Component::StartRoutine). Unlike a Task it does nothing until it is
// started or awaited by another routine. It can co_await a Wait, a Routine, a RoutineHandle, a Task or an asset handle.
// A routine that is a method of an Owner also stops when that owner ends. A failure ends only the routine, and is
// logged.
class [[nodiscard]] Routine {
public:
    struct promise_type;

    Routine() = default;
    Routine(Routine&& other) noexcept : m_coroutine(std::exchange(other.m_coroutine, nullptr)) {}
    Routine& operator=(Routine other) noexcept {
        std::swap(m_coroutine, other.m_coroutine);
        return *this;
    }
    ~Routine();

    explicit operator bool() const { return static_cast<bool>(m_coroutine); }

private:
    friend class RoutineRun;
    using Handle = std::coroutine_handle<promise_type>;
    struct NestedAwaiter;
    struct WaitAwaiter;
    template <class Awaitable>
    struct PolledAwaiter;

    Handle m_coroutine;
};

// One started routine, with the routines nested in it.
class RoutineRun {
public:
    RoutineRun(Routine routine, const Component* host);

    bool IsRunning() const { return !m_stopped; }
    const Component* Host() const { return m_host; }
    // From inside its own step, the routine runs on to its next wait and ends there.
    void Stop();
    void Step();
    void StepIfDue(WaitPhase phase);

private:
    friend class Routine;
    bool OwnersAreAlive() const;
    void Enter(const Routine& routine);

    Routine m_root;
    const Component* m_host;
    std::vector<Routine::Handle> m_stack;
    Wait* m_wait = nullptr;
    bool m_stepping = false;
    bool m_stopped = false;
};

// Names a started routine. It may outlive the routine, and may be empty.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(std::nullptr_t) {}
    explicit RoutineHandle(const std::shared_ptr<RoutineRun>& run) : m_run(run) {}

    bool IsRunning() const;
    void Stop() const;

    bool await_ready() const { return !IsRunning(); }
    void await_resume() const {}

private:
    std::weak_ptr<RoutineRun> m_run;
};

struct Routine::NestedAwaiter {
    bool await_ready() const { return !nested; }
    void await_suspend(Handle) const { run->Enter(nested); }
    void await_resume() const;

    RoutineRun* run;
    Routine nested;
};

struct Routine::WaitAwaiter {
    bool await_ready() const { return wait.await_ready(); }
    void await_suspend(Handle) { run->m_wait = &wait; }
    void await_resume() const { wait.await_resume(); }

    RoutineRun* run;
    Wait wait;
};

template <class Awaitable>
struct Routine::PolledAwaiter {
    bool await_ready() const { return awaitable.await_ready(); }
    void await_suspend(Handle) {
        wait.isOver = [this] { return await_ready(); };
        run->m_wait = &wait;
    }
    auto await_resume() const { return awaitable.await_resume(); }

    RoutineRun* run;
    Awaitable awaitable;
    Wait wait;
};

struct Routine::promise_type : kinfolds::detail::BoundPromise {
    using BoundPromise::BoundPromise;

    Routine get_return_object() {
        Routine routine;
        routine.m_coroutine = Handle::from_promise(*this);
        return routine;
    }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    std::suspend_always final_suspend() const noexcept { return {}; }
    void return_void() const {}
    void unhandled_exception() { failure = std::current_exception(); }

    NestedAwaiter await_transform(Routine nested) const { return {run, std::move(nested)}; }
    WaitAwaiter await_transform(Wait wait) const { return {run, std::move(wait)}; }
    template <class Awaitable>
    PolledAwaiter<Awaitable> await_transform(Awaitable awaitable) const {
        return {run, std::move(awaitable), {}};
    }

    RoutineRun* run = nullptr;
    std::exception_ptr failure;
};

// The engine's list of started routines, stepped in the order they were started.
class RoutineRunner {
public:
    RoutineHandle Start(Routine routine, const Component* host);
    void StopAll(const Component* host);
    void Step(WaitPhase phase);

private:
    std::vector<std::shared_ptr<RoutineRun>> m_runs;
};

}  // namespace kinfolds::engine
