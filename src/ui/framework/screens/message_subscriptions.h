#pragma once

#include "foundation/messaging/messenger_service.h"

namespace kinfolds::ui {

// The events that a screen hears for a while, such as from focus to focus. Asking twice does not subscribe twice.
class MessageSubscriptions {
public:
    MessageSubscriptions(foundation::IMessageListener* listener, std::vector<std::string> events)
        : m_listener(listener), m_events(std::move(events)) {}

    void Listen() {
        if (std::exchange(m_listening, true)) return;
        for (const std::string& event : m_events) {
            m_messenger->AddListener(event, m_listener);
        }
    }

    void Stop() {
        if (!std::exchange(m_listening, false)) return;
        for (const std::string& event : m_events) {
            m_messenger->RemoveListener(event, m_listener);
        }
    }

private:
    foundation::IMessageListener* m_listener;
    std::vector<std::string> m_events;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messenger;
    bool m_listening = false;
};

}  // namespace kinfolds::ui
