/*
 * Shows short text toasts, either spaced out in time or at once and stacked. Both ways put a
 * configuration in one queue, take the front entry, and fill and place a pooled toast before
 * showing it. A toast hides on its timer or on a request to hide, and the end of that animation
 * returns it to the pool and looks at the queue again. The manager hands out callbacks that hold
 * its own address, so it must not be moved.
 */
#include "ui/framework/panels/notifications.h"

#include "engine/assets/fields.h"
#include "engine/ui/text/text.h"
#include "foundation/routines/coroutine_manager.h"
#include "ui/animation/show_hide_animator.h"

namespace kinfolds::ui {

using namespace engine;
using foundation::CoroutineManager;

void TextNotification::Describe(Fields<TextNotification>& fields) {
    fields.Required("m_textContent", &TextNotification::m_textContent);
    fields.Optional("m_animator", &TextNotification::m_animator);
    fields.Operation("OnClick", &TextNotification::OnClick);
}

void TextNotification::Init(const std::string& text, float durationSecs) {
    m_textContent->SetText(text);
    m_durationSecs = durationSecs;
}

void TextNotification::Show() {
    // Without an animator nothing is shown and no timer is started.
    if (!animator()) return;
    // A toast that was tapped away must not take its old deadline into its next use.
    m_pendingHide.Stop();
    m_animator->ForceShow(false);
    // The time runs from the start of the show animation, so the toast is fully visible for
    // somewhat less than its duration.
    m_pendingHide = CoroutineManager::DelayedCall(this, [this] { Hide(); }, m_durationSecs, true);
}

void TextNotification::Hide() {
    using State = ShowHideAnimator::State;
    // The timer and CloseCurrentNotification can both get here. Whichever is second finds the
    // toast already hiding or hidden, and must not start the animation again.
    if (animator() && (m_animator->state() == State::Showing || m_animator->state() == State::Visible))
        m_animator->Hide();
}

Ref<ShowHideAnimator> TextNotification::animator() {
    // Looked up on first use, so a toast whose field was left empty still works when the component
    // sits on the same object.
    if (!m_animator) m_animator = GetComponent<ShowHideAnimator>();
    return m_animator;
}

NotificationsManager::NotificationsManager(Ref<Transform> container, Ref<TextNotification> textNotificationTemplate,
                                           float delayBetweenNotificationsSecs, float notificationVerticalOffset)
    : m_delayBetweenNotificationsSecs(delayBetweenNotificationsSecs),
      m_notificationsContainer(std::move(container)),
      m_textNotificationTemplate(std::move(textNotificationTemplate)),
      m_notificationsPool([this] { return CreateItem(); }),
      m_notificationVerticalOffset(notificationVerticalOffset) {}

void NotificationsManager::EnqueueNotification(Configuration configuration) {
    m_queuedNotifications.push_back(std::move(configuration));
    CheckAndLaunchNextNotification();
}

void NotificationsManager::EnqueueNotificationWithoutDelay(Configuration configuration) {
    m_queuedNotifications.push_back(std::move(configuration));
    // Shows the front of the queue, which is the new entry only if none was waiting.
    ShowNotificationWithoutDelay();
}

void NotificationsManager::CloseCurrentNotification() {
    // Reaches the toast that was shown last; older ones in a stack run out on their own timers.
    if (m_textNotificationInstance) m_textNotificationInstance->Hide();
}

Ref<TextNotification> NotificationsManager::CreateItem() {
    const Ref<TextNotification> toast = Instantiate(m_textNotificationTemplate, m_notificationsContainer.get());
    // Done once for each toast created, not for each showing, since pooled toasts keep the
    // listener. The capture tells the manager which toast has finished.
    toast->animator()->OnHidePostAnimation.Add(this,
                                               [this, toast](ShowHideAnimator&) { OnHideAnimationFinished(toast); });
    return toast;
}

TextNotification& NotificationsManager::InitNotification(float drop) {
    // The queue must not be empty here. One caller has just added an entry, and the other has
    // checked.
    const Configuration next = std::move(m_queuedNotifications.front());
    m_queuedNotifications.pop_front();
    m_textNotificationInstance = m_notificationsPool.Get();
    m_textNotificationInstance->Init(next.text, next.notificationDurationSecs);
    Place(*m_textNotificationInstance, next.top, drop);
    return *m_textNotificationInstance;
}

void NotificationsManager::Place(TextNotification& toast, std::optional<float> top, float drop) {
    const Ref<RectTransform> rect = toast.GetComponent<RectTransform>();
    if (!rect) return;
    // Counted from the template's place each time, since a pooled toast still stands where it was shown last.
    Vector2 place = m_textNotificationTemplate->GetComponent<RectTransform>()->AnchoredPosition();
    // A given top is measured downwards, hence the minus. With top 100 and drop 40, y becomes -100
    // - 40 = -140; without a top, the template's own y is lowered by 40.
    if (top) place.y = -*top;
    toast.animator()->ForgetOriginalValues();
    rect->SetAnchoredPosition(place - Vector2(0, drop));
}

void NotificationsManager::CheckAndLaunchNextNotification() {
    if (m_queuedNotifications.empty()) return;
    const double elapsed = (DateTime::Now() - m_lastNotificationTimestamp).TotalSeconds();
    // A clock that was set back must not hold the toasts up for as long.
    if (elapsed > m_delayBetweenNotificationsSecs || elapsed < 0) return ShowNotificationWithDelay();
    // Waits out only the rest of the gap: with a delay of 2 seconds and 0.5 gone, the next look
    // comes in 1.5. Several checks may be pending at once, which does no harm because each one
    // tests the queue and the clock afresh.
    CheckAgainIn(m_delayBetweenNotificationsSecs - static_cast<float>(elapsed));
}

void NotificationsManager::CheckAgainIn(float seconds) {
    // A delay of nothing would run inside this call, with no time having passed.
    constexpr float kNextFrame = 0.001f;
    CoroutineManager::DelayedCall(
        this, [this] { CheckAndLaunchNextNotification(); }, std::max(seconds, kNextFrame), true);
}

void NotificationsManager::ShowNotificationWithDelay() {
    InitNotification(0).Show();
    // Only spaced toasts set this time, so those shown at once do not push the next spaced one
    // back.
    m_lastNotificationTimestamp = DateTime::Now();
    // Keeps the chain going while entries wait; it ends at the check that finds the queue empty.
    CheckAgainIn(m_delayBetweenNotificationsSecs);
}

void NotificationsManager::ShowNotificationWithoutDelay() {
    // With an offset of 50 the first toast drops by 50 and the second by 100, so they do not cover
    // each other. An offset of 0 turns stacking off and leaves the count alone.
    const float drop =
        m_notificationVerticalOffset == 0 ? 0 : m_notificationVerticalOffset * ++m_numNotificationsInGroup;
    InitNotification(drop).Show();
}

void NotificationsManager::OnHideAnimationFinished(const Ref<TextNotification>& toast) {
    // Spaced toasts also end here without having been counted, so the test keeps the count from
    // falling below zero.
    if (m_numNotificationsInGroup > 0) --m_numNotificationsInGroup;
    // Returned before the queue is checked, so the next entry can use this same toast.
    m_notificationsPool.Return(toast);
    CheckAndLaunchNextNotification();
}

}  // namespace kinfolds::ui
