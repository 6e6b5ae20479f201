#pragma once

#include <memory>

#include "base/event.h"
#include "base/exceptions.h"

namespace kinfolds {

// Tells a waiting operation that it is no longer wanted. A token made without a source is never cancelled.
class CancellationToken {
public:
    bool IsCancellationRequested() const { return m_state && m_state->cancelled; }

    void ThrowIfCancellationRequested() const {
        if (IsCancellationRequested()) throw OperationCanceledException();
    }

    // The callback runs inside Cancel, or at once when that has already happened.
    ListenerId Register(Action callback) const {
        if (!IsCancellationRequested()) return m_state ? m_state->listeners.AddUnowned(std::move(callback)) : 0;
        callback();
        return 0;
    }

    void Unregister(ListenerId id) const {
        if (m_state) m_state->listeners.Remove(id);
    }

private:
    friend class CancellationSource;
    struct State {
        bool cancelled = false;
        Event<> listeners;
    };
    std::shared_ptr<State> m_state;
};

// Hands out tokens and cancels them. Copies share one state; assign a new source to start afresh. Main thread only.
class CancellationSource {
public:
    CancellationSource() { m_token.m_state = std::make_shared<CancellationToken::State>(); }

    CancellationToken Token() const { return m_token; }
    bool IsCancellationRequested() const { return m_token.IsCancellationRequested(); }

    void Cancel() const {
        const auto state = m_token.m_state;
        if (std::exchange(state->cancelled, true)) return;
        state->listeners.InvokeGuarded();
        state->listeners.Clear();
    }

private:
    CancellationToken m_token;
};

}  // namespace kinfolds
