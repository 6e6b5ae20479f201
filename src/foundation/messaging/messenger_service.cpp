/*
 * Delivers named messages to their listeners on the spot, inside Broadcast. Subscriptions are kept
 * per event name in the order they were added, each with a lifetime token: a broadcast skips a
 * listener that is gone, and the next AddListener for that name sweeps its entry out. Broadcast
 * walks a weak copy of the list, so listeners may add or remove subscriptions while it runs.
 */
#include "foundation/messaging/messenger_service.h"

#include <algorithm>
#include <utility>

#include "base/exceptions.h"
#include "base/format.h"
#include "foundation/kernel/type_name.h"

namespace kinfolds::foundation {

void MessageData::ThrowWrongType(const std::type_info& wanted) const {
    throw InvalidOperationException(
        Format("The message carries {0}, not {1}.", FullTypeName(m_value.type()), FullTypeName(wanted)));
}

void IMessengerService::SetListening(std::initializer_list<std::string_view> eventNames, IMessageListener* listener,
                                     bool& listening, bool listen) {
    // The exchange stores the wish and returns the old state. Without this guard a second request
    // to listen would subscribe the listener twice.
    if (std::exchange(listening, listen) == listen) return;
    for (const std::string_view eventName : eventNames) {
        if (listen) {
            AddListener(eventName, listener);
        } else {
            RemoveListener(eventName, listener);
        }
    }
}

void MessengerService::AddListener(std::string_view eventName, IMessageListener* listener) {
    auto& subscriptions = m_messageListeners[std::string(eventName)];
    std::erase_if(subscriptions, [](const auto& subscription) { return !subscription->token.IsAlive(); });
    subscriptions.push_back(std::make_shared<Subscription>(Subscription{listener, listener->Token()}));
}

void MessengerService::RemoveListener(std::string_view eventName, IMessageListener* listener) {
    const auto entry = m_messageListeners.find(eventName);
    if (entry == m_messageListeners.end()) return;
    auto& subscriptions = entry->second;
    const auto found = std::ranges::find_if(subscriptions, [&](const auto& subscription) {
        // A new listener can lie at the address of one that is gone; the token check keeps the
        // dead entry from being erased in its place.
        return subscription->listener == listener && subscription->token.IsAlive();
    });
    if (found != subscriptions.end()) subscriptions.erase(found);
}

void MessengerService::Broadcast(std::string_view eventName, const MessageData& data) {
    const auto entry = m_messageListeners.find(eventName);
    if (entry == m_messageListeners.end()) return;

    // Copied because the view may point into text that a listener changes or frees during the
    // calls.
    const std::string name(eventName);
    // A subscription added during this broadcast is not in the copy, so it first hears the next
    // one.
    const std::vector<std::weak_ptr<Subscription>> newestFirst(entry->second.rbegin(), entry->second.rend());
    for (const auto& candidate : newestFirst) {
        IMessageListener* listener = nullptr;
        if (const auto subscription = candidate.lock(); subscription && subscription->token.IsAlive())
            listener = subscription->listener;
        if (listener) listener->OnBroadcastMessage(name, data);
    }
}

void MessengerService::CleanUp() {
    m_messageListeners.clear();
}

}  // namespace kinfolds::foundation
