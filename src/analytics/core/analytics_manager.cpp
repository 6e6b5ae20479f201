/*
 * Passes analytics calls on to a list of providers, in list order. Optional abilities, such as
 * caching or reacting to game state, are found by a dynamic_cast on each call, and providers
 * without them are skipped. Configure has to come before TrackInstall, which refuses to run
 * otherwise; sending events and setting attributes make no such check. The derived manager adds a
 * scene component that drives updates and storing, and can log each event before it is sent.
 */
#include "analytics/core/analytics_manager.h"

#include "analytics/core/analytics_frame_component.h"
#include "base/format.h"
#include "engine/scene/engine.h"
#include "foundation/kernel/logging/debug.h"

namespace kinfolds::analytics {
namespace {

const Logger& Log() {
    static const Logger s_logger("Velmora.Miravel.AnalyticsCore.AnalyticsManager");
    return s_logger;
}

}  // namespace

void AnalyticsManager::ChangeGameState(GameStateChangeType changeType) {
    Log().Info(Format("Updating the game state to: {0}", changeType));
    for (const auto& provider : m_providers) {
        if (auto* support = dynamic_cast<IGameStateChangeSupport*>(provider.get()))
            support->ChangeGameState(changeType);
    }
}

void AnalyticsManager::Configure(const std::string& playerID,
                                 std::shared_ptr<IAnalyticsGameDataBroker> gameDataBroker) {
    if (m_isConfigured) {
        Log().Error("The AnalyticsManager has already been initialized.");
        return;
    }
    for (const auto& provider : m_providers) {
        provider->Configure(playerID, gameDataBroker);
    }
    // Set only after the whole loop, so an exception leaves the manager unconfigured. If the
    // second of three providers throws, a repeated call configures the first one again.
    m_isConfigured = true;
}

void AnalyticsManager::TrackInstall() {
    if (!m_isConfigured) {
        Log().Error("Tracking install can't be done without calling Configure() first. Bailing out.");
        return;
    }
    // A repeated call gets no further than a warning: the providers are still told of the install
    // again.
    if (m_isInstallTracked) {
        Log().Warn("Tracking install has already been performed. Are you sure you are not doing it multiple times?");
    }
    for (const auto& provider : m_providers) {
        provider->TrackInstall();
    }
    m_isInstallTracked = true;
}

void AnalyticsManager::StartTracking() {
    for (const auto& provider : m_providers) {
        provider->StartTracking();
    }
}

void AnalyticsManager::SendEvent(const AnalyticsEvent& evt) {
    Log().Info(Format("Sending {0}: {1}", evt.Type, evt.ID.Name()));
    for (const auto& provider : m_providers) {
        provider->SendEvent(evt);
    }
}

void AnalyticsManager::SetAttribute(const std::string& name, const AttributeValue& value) {
    Log().Info("Setting attribute: " + name);
    for (const auto& provider : m_providers) {
        provider->SetAttribute(name, value);
    }
}

void AnalyticsManager::UpdatePrivacy(bool userOptedInToAnalytics) {
    Log().Info(Format("Privacy updated - user opted in: {0}", userOptedInToAnalytics));
    for (const auto& provider : m_providers) {
        provider->UpdatePrivacy(userOptedInToAnalytics);
    }
}

std::string AnalyticsManager::GetUserID() const {
    // Before Configure, or with no providers, the id is empty, and front() is not reached on an
    // empty list.
    return m_isConfigured && !m_providers.empty() ? m_providers.front()->GetAnalyticsID() : std::string();
}

void AnalyticsManager::Update() {
    for (const auto& provider : m_providers) {
        provider->Update();
    }
}

void AnalyticsManager::StoreUnsentEvents() {
    Log().Info("Instructing providers to store unsent events to the device memory.");
    for (const auto& provider : m_providers) {
        // The newer interface is tried first and the older one only in its absence, so a provider
        // that implements both stores its events once.
        if (auto* cache = dynamic_cast<ICacheSupportV2*>(provider.get())) {
            cache->StoreUnsentEvents();
        } else if (auto* olderCache = dynamic_cast<ICacheSupport*>(provider.get())) {
            olderCache->StoreUnsavedEvents();
        }
    }
}

void AnalyticsManager::StoreUnsentEventsOnQuit() {
    Log().Info("Instructing providers to store unsent events to the device memory - OnQuit");
    for (const auto& provider : m_providers) {
        // ICacheSupport has no call for the end of the game, so providers that offer only that
        // interface store nothing here.
        if (auto* cache = dynamic_cast<ICacheSupportV2*>(provider.get())) cache->StoreUnsentEventsEndOfGame();
    }
}

// Reaches only ICacheSupportV2 providers. The frame component does not use this on a pause; it
// calls StoreUnsentEvents, which covers the older interface too.
void AnalyticsManager::StoreUnsentEventsOnPause() {
    Log().Info("Instructing providers to store unsent events to the device memory - OnPause");
    for (const auto& provider : m_providers) {
        if (auto* cache = dynamic_cast<ICacheSupportV2*>(provider.get())) cache->StoreUnsentEventsOnPause();
    }
}

// Without a logger the shared analytics channel is used. Only a reference is kept, so a channel
// passed in must outlive the manager.
QsAnalyticsManager::QsAnalyticsManager(Providers providerList, std::vector<AnalyticsProviderID> providerIds,
                                       foundation::LogChannel* logger, bool isVerbose)
    : AnalyticsManager(std::move(providerList)),
      ProviderIds(std::move(providerIds)),
      Logger(logger ? *logger : AnalyticsUtility::Logger()),
      IsVerbose(isVerbose) {}

void QsAnalyticsManager::Configure(const std::string& playerID, std::shared_ptr<IAnalyticsGameDataBroker> broker) {
    // The base class makes the same check, but it would come too late: a second frame component
    // would have been added by then.
    if (isConfigured()) {
        AnalyticsUtility::Logger().LogError("The AnalyticsManager has already been initialized.");
        return;
    }
    m_frameComponent = foundation::QsSingletonHolder::AddMainComponent<AnalyticsFrameComponent>(this);
    // The component holds a weak pointer and so does not keep the manager alive. The manager must
    // be owned by a shared_ptr, or weak_from_this() is empty and no frame reaches it.
    m_frameComponent->Init(weak_from_this());
    AnalyticsManager::Configure(playerID, std::move(broker));
}

// Called with a component that is going away; one that is not this manager's own is ignored.
void QsAnalyticsManager::DestroySingleton(const engine::Ref<engine::Component>& component) {
    if (!m_frameComponent || component.get() != m_frameComponent.get()) return;
    // The holder hears of the quit before the component does.
    if (engine::Engine::Get().IsQuitting()) StoreUnsentEventsOnQuit();
    // Once the component has lost its manager, its own OnApplicationQuit does nothing, so events
    // are not stored a second time on quitting.
    LeaveFrameLoop();
}

void QsAnalyticsManager::LeaveFrameLoop() {
    // The member is emptied first, which makes a second call harmless. The component's pointer is
    // cleared only if it still leads to this manager, so one that was given another manager keeps
    // it.
    const auto component = std::exchange(m_frameComponent, {});
    if (component && component->Manager.lock().get() == this) component->Manager.reset();
}

void QsAnalyticsManager::SendEvent(const AnalyticsEvent& evt) {
    // Logged before the providers are called, so the event shows up in a verbose log even if a
    // provider throws.
    LogEvent(evt.Type, evt.ID, evt.Payload);
    AnalyticsManager::SendEvent(evt);
}

void QsAnalyticsManager::LogEvent(EventType eventType, AnalyticsId eventId, const OptionalPayload& payload) const {
    // Leaving early also spares the work of turning the payload into text.
    if (!IsVerbose) return;
    foundation::Debug::Log(
        Format("{0} {1} {2}", eventType, eventId.Name(),
               foundation::Debug::FormatTextInUserContext(AnalyticsUtility::PayloadToString(payload))));
}

}  // namespace kinfolds::analytics
