#pragma once

#include <cstddef>
#include <utility>

namespace kinfolds {

// A value that its copies share, each copy a hold of its own, the last of which lets it go. The holds are counted
// without atomics, for what one thread alone makes, copies and lets go many times over, where a share in a shared_ptr
// would cost two atomic operations each time.
template <class T>
class ThreadHeld {
public:
    ThreadHeld() = default;
    // Holds a value made from `args`.
    template <class... Args>
    explicit ThreadHeld(std::in_place_t, Args&&... args) : m_held(new Held{T{std::forward<Args>(args)...}, 1}) {}
    ThreadHeld(const ThreadHeld& other) noexcept : m_held(other.m_held) {
        if (m_held) ++m_held->holds;
    }
    ThreadHeld(ThreadHeld&& other) noexcept : m_held(std::exchange(other.m_held, nullptr)) {}
    ThreadHeld& operator=(ThreadHeld other) noexcept {
        std::swap(m_held, other.m_held);
        return *this;
    }
    ~ThreadHeld() {
        if (m_held && --m_held->holds == 0) delete m_held;
    }

    T* get() const { return m_held ? &m_held->value : nullptr; }
    T* operator->() const { return &m_held->value; }
    T& operator*() const { return m_held->value; }
    explicit operator bool() const { return m_held != nullptr; }
    // How many hold it.
    std::size_t holds() const { return m_held ? m_held->holds : 0; }

private:
    struct Held {
        T value;
        std::size_t holds;
    };
    Held* m_held = nullptr;
};

}  // namespace kinfolds
