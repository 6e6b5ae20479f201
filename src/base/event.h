#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/owner.h"

namespace kinfolds {

// Names one subscription; 0 names none.
using ListenerId = std::uint64_t;

namespace detail {

// The bookkeeping that does not depend on an event's arguments.
class EventBase {
public:
    EventBase() = default;
    // Listeners belong to one event: a copy starts without any.
    EventBase(const EventBase&) {}
    EventBase& operator=(const EventBase&) { return *this; }
    ~EventBase();

    void Remove(ListenerId id);
    void RemoveAll(const Owner* owner);
    void Clear();
    bool HasListeners() const { return Count() > 0; }
    int Count() const;

protected:
    using MethodKey = std::array<char, 2 * sizeof(void*)>;
    struct Listener {
        ListenerId id = 0;
        const Owner* owner = nullptr;
        LifetimeToken token;
        MethodKey method{};
        bool removed = false;
        std::shared_ptr<void> callback;
    };

    template <class Method>
    static MethodKey KeyOf(Method method) {
        MethodKey key{};
        static_assert(sizeof(method) <= sizeof(key));
        std::memcpy(key.data(), &method, sizeof(method));
        return key;
    }

    using List = std::vector<std::shared_ptr<Listener>>;

    // One dispatch under way: the list it walks, which the event hands over to it when it lets go of that list
    // meanwhile. Most dispatches end with the list they started with, so they take no share in it of their own.
    class Walk {
    public:
        explicit Walk(const EventBase& event)
            : m_event(&event), m_list(event.m_listeners.get()), m_outer(event.m_walks) {
            event.m_walks = this;
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        ~Walk() {
            if (m_event) m_event->m_walks = m_outer;
        }

        const List* list() const { return m_list; }

    private:
        friend class EventBase;

        // Null once the event has ended.
        const EventBase* m_event;
        const List* m_list;
        std::shared_ptr<const List> m_kept;
        Walk* m_outer;
    };

    ListenerId Insert(const Owner* owner, MethodKey method, std::shared_ptr<void> callback);
    void RemoveMethod(const Owner* owner, MethodKey method);
    // Calls each live listener, logging what it throws.
    void Dispatch(void (*call)(void* callback, void* context), void* context) const;
    bool HasList() const { return m_listeners != nullptr; }
    // Not removed, and its owner is still there.
    static bool IsLive(const Listener& listener) { return !listener.removed && listener.token.IsAlive(); }

private:
    void Rebuild(const std::function<bool(const Listener&)>& drop, std::shared_ptr<Listener> added = nullptr);
    // Gives the dispatches that walk `list`, the event's list until now, a share in it.
    void HandOver(const std::shared_ptr<const List>& list) const;

    // Replaced, never changed, so a dispatch walks a stable list without allocating.
    std::shared_ptr<const List> m_listeners;
    // The innermost dispatch under way, which leads to the ones it runs within.
    mutable Walk* m_walks = nullptr;
};

}  // namespace detail

// A list of listeners, called in the order they were added. Each is bound to an owner and ends with it. While the event
// fires, listeners may be added (first called next time) or removed (not called), and the event may be destroyed.
template <class... Args>
class Event : public detail::EventBase {
public:
    using Callback = std::function<void(Args...)>;

    // Add(this, &Shop::OnRefreshed) or Add(this, [this] { ... }).
    template <class O, class F>
    ListenerId Add(O* owner, F callback) {
        if constexpr (std::is_member_function_pointer_v<F>) {
            auto call = [owner, callback](Args... args) { (owner->*callback)(std::forward<Args>(args)...); };
            return Insert(owner, KeyOf(callback), std::make_shared<Callback>(call));
        } else {
            return Insert(owner, {}, std::make_shared<Callback>(std::move(callback)));
        }
    }

    // For a callback that is already bound or captures nothing that can end.
    ListenerId AddUnowned(Callback callback) {
        if (!callback) return 0;
        return Insert(nullptr, {}, std::make_shared<Callback>(std::move(callback)));
    }

    using EventBase::Remove;
    // Removes the latest subscription of this method, if there is one.
    template <class O, class Method>
    void Remove(O* owner, Method method) {
        RemoveMethod(owner, KeyOf(method));
    }

    // A listener's failure reaches the caller. Most events have a listener or two, so each is called straight from
    // here.
    void Invoke(Args... args) const {
        if (!HasList()) return;
        Walk walk(*this);
        for (const auto& listener : *walk.list()) {
            if (IsLive(*listener)) (*static_cast<const Callback*>(listener->callback.get()))(args...);
        }
    }
    // A listener's failure is logged and the others still run.
    void InvokeGuarded(Args... args) const {
        auto call = [&](void* callback) { (*static_cast<Callback*>(callback))(args...); };
        Dispatch([](void* callback, void* context) { (*static_cast<decltype(call)*>(context))(callback); }, &call);
    }
};

}  // namespace kinfolds
