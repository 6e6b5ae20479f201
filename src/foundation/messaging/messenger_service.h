#pragma once

#include <any>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "foundation/messaging/messenger_events.h"
#include "foundation/services/service_locator.h"

namespace kinfolds::foundation {

// The payload of a broadcast: nothing, or one value of any type. Types must match exactly (int is
// not int64_t), except that every kind of text travels as std::string.
class MessageData {
public:
    MessageData() = default;
    MessageData(std::nullptr_t) {}
    template <class T>
        requires(!std::is_same_v<T, MessageData>)
    MessageData(T value) {
        if constexpr (std::is_convertible_v<T, std::string_view>) {
            m_value = std::string(std::move(value));
        } else {
            m_value = std::move(value);
        }
    }

    bool HasValue() const { return m_value.has_value(); }

    // Null when the payload is absent or of another type.
    template <class T>
    const T* TryAs() const {
        return std::any_cast<T>(&m_value);
    }

    // Throws when the payload is absent or of another type.
    template <class T>
    const T& As() const {
        const T* value = TryAs<T>();
        if (!value) ThrowWrongType(typeid(T));
        return *value;
    }

    // Moves the payload out, for a sender that fills the same record again, and leaves the message empty. Throws
    // when the payload is absent or of another type.
    template <class T>
    T Take() {
        T* value = std::any_cast<T>(&m_value);
        if (!value) ThrowWrongType(typeid(T));
        T taken = std::move(*value);
        m_value.reset();
        return taken;
    }

private:
    [[noreturn]] void ThrowWrongType(const std::type_info& wanted) const;

    std::any m_value;
};

// Hears broadcasts. Its subscriptions end with it, so one that is gone is never called.
class IMessageListener : public virtual Owner {
public:
    virtual void OnBroadcastMessage(const std::string& eventName, const MessageData& data) = 0;
};

// The game's publish and subscribe bus. Listeners are called inside Broadcast, newest first; one
// added twice is called twice. A listener's failure reaches the broadcaster. Main thread only.
class IMessengerService : public virtual IService {
public:
    virtual void AddListener(std::string_view eventName, IMessageListener* listener) = 0;
    virtual void Broadcast(std::string_view eventName, const MessageData& data = {}) = 0;
    virtual void CleanUp() = 0;
    virtual void RemoveListener(std::string_view eventName, IMessageListener* listener) = 0;

    // Adds the listener to every event, or removes it, once: `listening` keeps which, so that asking again for the
    // same changes nothing.
    void SetListening(std::initializer_list<std::string_view> eventNames, IMessageListener* listener, bool& listening,
                      bool listen);
};

class MessengerService : public IMessengerService {
public:
    void AddListener(std::string_view eventName, IMessageListener* listener) override;
    void Broadcast(std::string_view eventName, const MessageData& data = {}) override;
    void CleanUp() override;
    void RemoveListener(std::string_view eventName, IMessageListener* listener) override;
    void Dispose() override { CleanUp(); }

private:
    struct Subscription {
        IMessageListener* listener;
        LifetimeToken token;
    };

    // Broadcasts under way hold the subscriptions weakly, so they skip those removed meanwhile.
    std::map<std::string, std::vector<std::shared_ptr<Subscription>>, std::less<>> m_messageListeners;
};

}  // namespace kinfolds::foundation
