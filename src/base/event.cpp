/*
 * Keeps an event's listeners in a list that is replaced on each change, so that a dispatch can go
 * on walking the old one. Additions and removals by id, owner or method go through Rebuild; before
 * the event lets go of a list, HandOver gives the dispatches walking it a share. Listeners dropped
 * meanwhile are marked as removed, which is how those dispatches come to skip them.
 */
#include "base/event.h"

#include <algorithm>
#include <atomic>

#include "base/console.h"

namespace kinfolds::detail {

void EventBase::End() {
    Clear();
    for (Walk* walk = m_walks; walk; walk = walk->m_outer) {
        // A walk that outlives the event must not write its outer walk back into it.
        walk->m_event = nullptr;
    }
    // Whatever a listener let go of meanwhile may have added one.
    std::destroy_at(&m_listeners);
}

ListenerId EventBase::Insert(const Owner* owner, MethodKey method, ErasedCall call, void* target,
                             std::shared_ptr<void> callback) {
    static std::atomic<ListenerId> s_lastId = 0;
    // Counting starts at 1, which leaves 0 free to mean no subscription.
    const ListenerId id = ++s_lastId;
    // Nothing is dropped by choice here, but Rebuild still clears out listeners whose owners have
    // ended.
    Rebuild([](const Listener&) { return false; },
            std::make_shared<Listener>(Listener{false, owner ? owner->Token() : LifetimeToken(), call, target, method,
                                                id, owner, std::move(callback)}));
    return id;
}

void EventBase::Remove(ListenerId id) {
    Rebuild([id](const Listener& listener) { return listener.id == id; });
}

void EventBase::RemoveAll(const Owner* owner) {
    Rebuild([owner](const Listener& listener) { return listener.owner == owner; });
}

void EventBase::RemoveMethod(const Owner* owner, MethodKey method) {
    if (!m_listeners) return;
    const auto latest = std::find_if(m_listeners->rbegin(), m_listeners->rend(), [&](const auto& listener) {
        return listener->owner == owner && listener->method == method && listener->token.IsAlive();
    });
    if (latest != m_listeners->rend()) Remove((*latest)->id);
}

void EventBase::Clear() {
    // The event is emptied first, since freeing a callback when this local share goes can run code
    // that uses the event.
    const auto listeners = std::exchange(m_listeners, nullptr);
    m_lone = nullptr;
    if (!listeners) return;
    HandOver(listeners);
    for (const auto& listener : *listeners) {
        listener->removed = true;
    }
}

int EventBase::Count() const {
    if (!m_listeners) return 0;
    return static_cast<int>(
        std::ranges::count_if(*m_listeners, [](const auto& each) { return each->token.IsAlive(); }));
}

void EventBase::Rebuild(const std::function<bool(const Listener&)>& drop, std::shared_ptr<Listener> added) {
    auto kept = std::make_shared<List>();
    // The old list outlives the swap, because freeing a callback can run code that uses this event.
    const auto previous = m_listeners;
    kept->reserve((previous ? previous->size() : 0) + (added ? 1 : 0));
    if (previous) {
        for (const auto& listener : *previous) {
            listener->removed = !listener->token.IsAlive() || drop(*listener);
            if (!listener->removed) kept->push_back(listener);
        }
    }
    if (added) kept->push_back(std::move(added));
    if (previous) HandOver(previous);
    SetList(std::move(kept));
}

void EventBase::SetList(std::shared_ptr<const List> list) {
    // A callable is left out, as it could remove itself and be freed while it runs.
    m_lone = list && list->size() == 1 && !list->front()->callback ? list->front().get() : nullptr;
    m_listeners = std::move(list);
}

void EventBase::HandOver(const std::shared_ptr<const List>& list) const {
    for (Walk* walk = m_walks; walk; walk = walk->m_outer) {
        if (walk->m_list == list.get() && !walk->m_kept) walk->m_kept = list;
    }
}

void EventBase::Dispatch(void (*call)(const Listener&, void*), void* context) const {
    if (!m_listeners) return;
    Walk walk(*this);
    for (const auto& listener : *walk.list()) {
        // Checked at each step, because an earlier call may have removed this listener or ended
        // its owner.
        if (IsLive(*listener)) Guarded([&] { call(*listener, context); });
    }
}

}  // namespace kinfolds::detail
