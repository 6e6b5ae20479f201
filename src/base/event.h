#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "base/owner.h"

namespace kinfolds {

// Names one subscription; 0 names none.
using ListenerId = std::uint64_t;

namespace detail {

// The bookkeeping that does not depend on an event's arguments.
class EventBase {
public:
    EventBase() {}
    // Listeners belong to one event: a copy starts without any.
    EventBase(const EventBase&) {}
    EventBase& operator=(const EventBase&) { return *this; }
    // Most events end as they began, without listeners or a dispatch under way, as those of every hero of a replay do:
    // then there is nothing to let go, and the end is a test in line.
    ~EventBase() {
        if (m_listeners || m_walks) [[unlikely]]
            End();
    }

    void Remove(ListenerId id);
    void RemoveAll(const Owner* owner);
    void Clear();
    bool HasListeners() const { return Count() > 0; }
    int Count() const;

protected:
    using MethodKey = std::array<char, 2 * sizeof(void*)>;
    // A call of a listener, of the type that the event of its arguments gives it.
    using ErasedCall = void (*)();
    // What a dispatch reads of every listener comes first.
    struct Listener {
        bool removed = false;
        LifetimeToken token;
        // Called with the listener itself: on the owner with `method`, or on the callable in `callback`.
        ErasedCall call = nullptr;
        void* target = nullptr;
        MethodKey method{};
        ListenerId id = 0;
        const Owner* owner = nullptr;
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

    // `target` is the owner for a method, and the callable that `callback` keeps for anything else.
    ListenerId Insert(const Owner* owner, MethodKey method, ErasedCall call, void* target,
                      std::shared_ptr<void> callback);
    void RemoveMethod(const Owner* owner, MethodKey method);
    // Calls each live listener, logging what it throws.
    void Dispatch(void (*call)(const Listener& listener, void* context), void* context) const;
    bool HasList() const { return m_listeners != nullptr; }
    // The one listener of a list that holds only a method, or null. Its call reads nothing of the listener once the
    // method runs, and nothing of the list or of the event is read after it, so its dispatch needs no walk that the
    // call's changes to the event, or its end, would have to be told about.
    const Listener* LoneMethod() const { return m_lone; }
    // Not removed, and its owner is still there.
    static bool IsLive(const Listener& listener) { return !listener.removed && listener.token.IsAlive(); }

private:
    // Drops the listeners, tells the dispatches under way that the event has ended, and lets go of the list.
    void End();
    void Rebuild(const std::function<bool(const Listener&)>& drop, std::shared_ptr<Listener> added = nullptr);
    // Gives the dispatches that walk `list`, the event's list until now, a share in it.
    void HandOver(const std::shared_ptr<const List>& list) const;
    // Makes `list` the event's list, and finds its lone method.
    void SetList(std::shared_ptr<const List> list);

    // Replaced, never changed, so a dispatch walks a stable list without allocating. Let go of in End alone, since an
    // event that ends without listeners, as most do, holds none.
    union {
        std::shared_ptr<const List> m_listeners{};
    };
    // The innermost dispatch under way, which leads to the ones it runs within.
    mutable Walk* m_walks = nullptr;
    // LoneMethod's answer for the list, found whenever the list is replaced rather than at every dispatch: the list
    // keeps the listener.
    const Listener* m_lone = nullptr;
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
            return Insert(owner, KeyOf(callback), Erase(&CallMethod<O, F>), TargetOf(owner), nullptr);
        } else {
            return InsertCallable(owner, std::move(callback));
        }
    }

    // For a callback that is already bound or captures nothing that can end.
    ListenerId AddUnowned(Callback callback) {
        if (!callback) return 0;
        return InsertCallable(nullptr, std::move(callback));
    }

    using EventBase::Remove;
    // Removes the latest subscription of this method, if there is one.
    template <class O, class Method>
    void Remove(O* owner, Method method) {
        RemoveMethod(owner, KeyOf(method));
    }

    // A listener's failure reaches the caller. Most events have a listener or two, so each is called straight from
    // here, and a method straight on its owner.
    void Invoke(Args... args) const {
        if (const Listener* lone = LoneMethod()) {
            // A listener of the event's own list has not been removed: removal takes it out of the list.
            if (!lone->token.IsAlive()) return;
            const Call call = CallOf(*lone);
            call(*lone, args...);
            return;
        }
        if (HasList()) InvokeEach(args...);
    }
    // A listener's failure is logged and the others still run.
    void InvokeGuarded(Args... args) const {
        auto call = [&](const Listener& listener) { CallOf(listener)(listener, args...); };
        Dispatch([](const Listener& listener, void* context) { (*static_cast<decltype(call)*>(context))(listener); },
                 &call);
    }

private:
    using Call = void (*)(const Listener& listener, Args... args);

    // Invoke over a list that the calls may change: kept apart, so that a lone method's call sets up nothing for it.
    [[gnu::noinline]] void InvokeEach(Args... args) const {
        Walk walk(*this);
        for (const auto& listener : *walk.list()) {
            if (!IsLive(*listener)) continue;
            const Call call = CallOf(*listener);
            call(*listener, args...);
        }
    }

    static ErasedCall Erase(Call call) { return reinterpret_cast<ErasedCall>(call); }
    static Call CallOf(const Listener& listener) { return reinterpret_cast<Call>(listener.call); }
    template <class O>
    static void* TargetOf(O* owner) {
        return const_cast<void*>(static_cast<const void*>(owner));
    }

    template <class F>
    ListenerId InsertCallable(const Owner* owner, F callback) {
        auto kept = std::make_shared<F>(std::move(callback));
        void* target = kept.get();
        return Insert(owner, {}, Erase(&CallCallable<F>), target, std::move(kept));
    }

    template <class O, class Method>
    static void CallMethod(const Listener& listener, Args... args) {
        Method method;
        std::memcpy(&method, listener.method.data(), sizeof(method));
        (static_cast<O*>(listener.target)->*method)(std::forward<Args>(args)...);
    }
    template <class F>
    static void CallCallable(const Listener& listener, Args... args) {
        std::invoke(*static_cast<F*>(listener.target), std::forward<Args>(args)...);
    }
};

}  // namespace kinfolds
