#pragma once

#include <deque>
#include <optional>
#include <string>

#include "base/date_time.h"
#include "foundation/pools/pool.h"

namespace kinfolds::engine {
class Text;
}

namespace kinfolds::ui {

class ShowHideAnimator;

// A toast: a short text that hides itself after a while, or when tapped.
class TextNotification : public foundation::ComponentPoolItem {
public:
    static void Describe(engine::Fields<TextNotification>& fields);

    virtual void Init(const std::string& text, float durationSecs);
    void Show();
    void Hide();
    void OnClick() { Hide(); }

    engine::Ref<ShowHideAnimator> animator();

protected:
    engine::Ref<engine::Text> m_textContent;

private:
    engine::Ref<ShowHideAnimator> m_animator;
    float m_durationSecs = 0;
    engine::RoutineHandle m_pendingHide;
};

// Shows toasts from a pool, one after another or stacked. Its timing does not follow the game's time scale.
class NotificationsManager : public Owner {
public:
    struct Configuration {
        std::string text;
        float notificationDurationSecs = 0;
        // Distance below the container's top edge at which the toast stands, in place of the template's.
        std::optional<float> top = std::nullopt;
    };

    NotificationsManager(engine::Ref<engine::Transform> container,
                         engine::Ref<TextNotification> textNotificationTemplate, float delayBetweenNotificationsSecs,
                         float notificationVerticalOffset);

    // Shows it when the delay since the last one has passed.
    void EnqueueNotification(Configuration configuration);
    // Shows the head of the queue at once, one offset below the stacked toasts on screen.
    void EnqueueNotificationWithoutDelay(Configuration configuration);
    void DequeueAllNotifications() { m_queuedNotifications.clear(); }
    void ResetNotificationGroup() { m_numNotificationsInGroup = 0; }
    // Hides the toast that was shown last.
    void CloseCurrentNotification();

private:
    engine::Ref<TextNotification> CreateItem();
    TextNotification& InitNotification(float drop);
    void Place(TextNotification& toast, std::optional<float> top, float drop);
    void CheckAndLaunchNextNotification();
    void CheckAgainIn(float seconds);
    void ShowNotificationWithDelay();
    void ShowNotificationWithoutDelay();
    void OnHideAnimationFinished(const engine::Ref<TextNotification>& toast);

    float m_delayBetweenNotificationsSecs;
    engine::Ref<engine::Transform> m_notificationsContainer;
    engine::Ref<TextNotification> m_textNotificationInstance;
    engine::Ref<TextNotification> m_textNotificationTemplate;
    std::deque<Configuration> m_queuedNotifications;
    foundation::Pool<TextNotification> m_notificationsPool;
    DateTime m_lastNotificationTimestamp = DateTime::MinValue();
    float m_notificationVerticalOffset;
    float m_numNotificationsInGroup = 0;
};

}  // namespace kinfolds::ui
