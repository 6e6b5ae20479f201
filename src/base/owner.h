#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace kinfolds {

// Tells whether an owner is still there. A token made without an owner never ends.
class LifetimeToken {
public:
    LifetimeToken() = default;
    explicit LifetimeToken(std::shared_ptr<const bool> alive) : m_alive(std::move(alive)) {}

    bool IsAlive() const { return !m_alive || *m_alive; }

private:
    std::shared_ptr<const bool> m_alive;
};

// Something that callbacks, listeners, tasks and routines can be bound to; they are dropped when it ends. Derive from
// it with `public virtual Owner`, or keep one as a member to end a group of callbacks early. A copy is a new owner.
class Owner {
public:
    Owner() = default;
    Owner(const Owner&) {}
    Owner& operator=(const Owner&) { return *this; }
    virtual ~Owner() { *m_alive = false; }

    LifetimeToken Token() const { return LifetimeToken(m_alive); }

    // Drops everything bound so far and everything bound later.
    void EndLifetime() { *m_alive = false; }

    // Drops everything bound so far; what is bound afterwards lives on.
    void RenewLifetime() {
        *m_alive = false;
        m_alive = std::make_shared<bool>(true);
    }

private:
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Wraps a lambda, or a method of `owner`, so that it does nothing (and answers a default value) once `owner` has ended.
template <class O, class F>
auto Bind(O* owner, F callback) {
    if constexpr (std::is_member_function_pointer_v<F>) {
        return Bind(owner, std::bind_front(callback, owner));
    } else {
        return [token = static_cast<const Owner*>(owner)->Token(), callback = std::move(callback)]<class... Args>(
                   Args&&... args) mutable -> std::invoke_result_t<F&, Args...> {
            if (token.IsAlive()) return callback(std::forward<Args>(args)...);
            return std::invoke_result_t<F&, Args...>();
        };
    }
}

// Calls a callback that may be empty.
template <class... Params, class... Args>
void InvokeIfSet(const std::function<void(Params...)>& callback, Args&&... args) {
    if (callback) callback(std::forward<Args>(args)...);
}

using Action = std::function<void()>;

}  // namespace kinfolds
