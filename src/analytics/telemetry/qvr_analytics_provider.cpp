/*
 * Delivers game events to the telemetry SDK, or holds them back until the session can take them.
 * The outer provider forwards its calls to the implementation, which checks each event for a
 * telemetry name, for started tracking and for a live session. Events that come too early wait in
 * one of two lists, one for ordinary events and one for signals, and two callbacks from the
 * session states empty these. All parts share one storage struct. Configure has to come before
 * TrackInstall or StartTracking, and Update has to be called regularly to move the session and
 * pending saves along.
 */
#include "analytics/telemetry/qvr_analytics_provider.h"

#include "analytics/telemetry/telemetry_payloads.h"
#include "platform/folders.h"
#include "platform/sdk/local_online_services.h"

namespace kinfolds::analytics {

// Hands out the table itself, not a copy, so a name put in by AddSupportedEvent counts for each
// provider in the process. SendEvent also uses the table as its filter: an id without an entry is
// dropped.
AnalyticsConfiguration::EventNameMap& QvrAnalyticsProviderImpl::GetEventsMap() {
    using enum AnalyticsEventID;
    // Built once, on the first call. The telemetry name need not resemble the id: SessionStart
    // goes out as "mobile.start".
    static AnalyticsConfiguration::EventNameMap s_eventNameMap = {
        {GameStart, "game.start"},
        {PlayerInfo, "player.info"},
        {PlayerStart, "player.start"},
        {SessionStart, "mobile.start"},
        {SessionStop, "mobile.stop"},
        {PlayerMode, "player.mode"},
        {ConsentPopup, "game.consentPopUp"},
        {ConsentPopupDisplay, "game.consentPopUpDisplay"},
        {AdStart, "game.ad.start"},
        {AdStop, "game.ad.stop"},
        {CrossPromotion, "game.mobile.crossPromotion"},
        {CustomerSupport, "game.mobile.customerSupport"},
        {HardwareSpecs, "hardwareSpecs.mobile"},
        {ContentDownload, "player.contentDownload"},
        {Marketing, "player.mobile.marketing"},
        {PlayerProgression, "player.progression"},
        {VerifiedIAP, "player.mobile.iap"},
        {VerifiedIAPSecondaryStore, "player.mobile.iap.secondaryStore"},
        {ContextStart, "context.start"},
        {ContextStop, "context.stop"},
        {Localisation, "game.localization"},
        {Achievement, "player.achievement"},
        {PlayerPosition, "player.position"},
        {NewsAction, "NewsItemInteraction"},
        {NewsImpression, "NewsItemImpression"},
    };
    return s_eventNameMap;
}

// The cache service keeps a reference to m_storage, which is therefore declared before it.
// Ordinary events and signals get a file each because their lists are emptied at different
// moments, and emptying a list empties its file too.
QvrAnalyticsProviderImpl::QvrAnalyticsProviderImpl(QvrAnalyticsConfig config)
    : m_cacheService(m_storage, config.DebugLogs),
      m_cacheServicePreInit(platform::Folders::PersistentData() / "precache.data"),
      m_cacheServiceSignalsPreInit(platform::Folders::PersistentData() / "precache_signals.data"),
      m_onInitializeCompletedCallback(std::move(config.OnInitCallback)) {
    m_log.Enable = config.DebugLogs;
    m_log.Info("QVR provider [implementation!] instance created.");
    // A null SDK is replaced here, so later code such as ChangeGameState can use the pointer
    // without a check.
    m_storage.Sdk = config.Sdk ? std::move(config.Sdk) : std::make_shared<online::LocalSdk>();
    m_storage.ApplicationID = std::move(config.AppKey);
    m_storage.ApplicationSKU = std::move(config.GameSku);
    m_storage.IsRoaming = config.IsRoaming;
    m_storage.OnlineRegion = config.Region;
    m_storage.CustomGameStartSdkPayloads = std::move(config.CustomGameStartData);
    m_storage.CustomPlayerStartSdkPayloads = std::move(config.CustomPlayerStartData);
    // Points into this same object, so a copied provider would refer to the cache of the first;
    // copying is deleted.
    m_storage.CacheService = &m_cacheService;
    m_storage.SetGameStartCustomAttributes = config.EnableDeprecatedGameStartAttributes;
}

// Fills in what the session states will read, which is why a session cannot be started before this
// has run.
void QvrAnalyticsProviderImpl::Configure(const std::string& playerID,
                                         std::shared_ptr<IAnalyticsGameDataBroker> broker) {
    m_log.Info("QVR configure called.");
    m_storage.PathToSaveCachedEvents = platform::Folders::TemporaryCache() / "qvr.cache";
    m_storage.OnCompletedInitialization = Bind(this, &QvrAnalyticsProviderImpl::OnCompletedInitialization);
    m_storage.OnCompletedDefinitionsUpdate = Bind(this, &QvrAnalyticsProviderImpl::OnCompletedDefinitionsUpdate);
    // The function is stored, not its result, so names added after Configure are seen when the
    // table is next asked for.
    m_storage.GetEventNamesToSave = &GetEventsMap;
    m_storage.PlayerID = playerID;
    m_storage.GameDataBroker = std::move(broker);
    // Reading replaces the list in memory. Configure therefore belongs before StartTracking, after
    // which SendEvent may already have put events there.
    m_cacheServicePreInit.ReadStoredEvents();
    m_cacheServiceSignalsPreInit.ReadStoredEvents();
    m_isConfigured = true;
}

// Leaves m_isTrackingStarted false, so new events are still dropped by SendEvent. Events read from
// an earlier run do go out once the session is up, since they skip that check.
void QvrAnalyticsProviderImpl::TrackInstall() {
    m_log.Info("QVR tracking install.");
    if (!m_isConfigured) return m_log.Error("Can't track installation before you call Configure() method!");
    StartSession();
}

void QvrAnalyticsProviderImpl::StartTracking() {
    m_log.Info("QVR start tracking called.");
    if (!m_isConfigured) return m_log.Error("Can't start tracking before you call Configure() method!");
    StartSession();
    m_isTrackingStarted = true;
}

void QvrAnalyticsProviderImpl::StartSession() {
    // The test matters because emplace would destroy a running machine and begin again. With it,
    // TrackInstall followed by StartTracking uses one session.
    if (!m_stateMachine) m_stateMachine.emplace(m_storage, m_log.Enable);
}

// The session moves first, so the cache service sees the shared storage as this step has left it.
void QvrAnalyticsProviderImpl::Update() {
    if (m_stateMachine) m_stateMachine->Update();
    m_cacheService.Update();
}

// Takes a copy, so that setting the type does not alter the caller's event. The type alone later
// decides both the waiting list and the SDK call.
void QvrAnalyticsProviderImpl::SendSignal(AnalyticsEvent event) {
    event.Type = EventType::Signal;
    SendEvent(event);
}

// The order of the tests decides an event's fate. Without a name or before StartTracking it is
// dropped for good; after that it is held back or sent. With a live session but no definitions
// yet, a signal waits while an ordinary event goes out at once.
void QvrAnalyticsProviderImpl::SendEvent(const AnalyticsEvent& event) {
    const auto warn = [&](const char* text) { m_log.Warn(Format(text, event.ID.Name())); };
    const bool isSignal = event.Type == EventType::Signal;
    if (!GetEventsMap().contains(event.ID)) {
        warn("The event {0} IS IGNORED BECAUSE IT'S NOT MAPPED IN PROVIDER.");
    } else if (!m_isTrackingStarted) {
        warn("The event {0} can't  been sent since StartTracking has not been called yet.");
    } else if (!m_storage.Initialized) {
        warn("The event {0} IS CACHED because the provider is not initialized.");
        (isSignal ? m_cacheServiceSignalsPreInit : m_cacheServicePreInit).AddEvent(event);
    } else if (isSignal && !m_storage.SignalsInitialized) {
        warn("The event {0} IS CACHED because the provider hasn't updated definitions yet.");
        m_cacheServiceSignalsPreInit.AddEvent(event);
    } else {
        SendInternal(event);
    }
}

// Does none of SendEvent's checks, as it also serves the events that were held back. The one thing
// it needs is the event client.
void QvrAnalyticsProviderImpl::SendInternal(const AnalyticsEvent& event) {
    online::EventClient* client = m_storage.EventClient;
    if (!client)
        return m_log.Warn("QVR Sending event when Facade is not ready should never happen! " + event.ID.Name());
    // An event from an older file may have lost its name.
    const std::string name = ValueOr(GetEventsMap(), event.ID, event.ID.Name());
    m_log.Info("QVR Sending event " + event.ID.Name() + " -> " + name);
    const bool isSignal = event.Type == EventType::Signal;
    // Only the chosen branch is evaluated, so the event is converted once, into the form its SDK
    // call takes.
    const online::ErrorCode result = isSignal ? client->sendSignal(name, ConstructSignalAttributes(event, name, m_log))
                                              : client->pushEvent(ConstructEvent(event, name, m_log));
    if (result == online::ErrorCode::None) {
        m_log.Info(Format(isSignal ? "Sending Signal: Signal (dynamic event) {0} sent OK: {1}"
                                   : "Sending Legacy Event: Legacy event {0} sent OK: {1}",
                          name, result));
    } else {
        m_log.Warn(Format(isSignal ? "Sending Signal: Failed to send signal {0} result {1}"
                                   : "Sending Legacy Event: Failed to push legacy event {0} result {1}",
                          name, result));
    }
}

void QvrAnalyticsProviderImpl::SetAttribute(const std::string& name, const AttributeValue& value) {
    if (!m_storage.EventClient) {
        return m_log.Warn("Setting QVR attribute: when Facade is not ready should never happen! " + name);
    }
    // A null answer means that the value had no type of its own for the SDK and was set as text.
    const char* type = SetTypedAttribute(*m_storage.EventClient, name, value);
    m_log.Info(Format("Setting QVR attribute: '{0}' ({1})", name, type ? type : "fallback to string"));
}

// The cache service finishes its part in a later Update, so this variant suits a game that keeps
// running.
void QvrAnalyticsProviderImpl::StoreUnsentEvents() {
    m_log.Info("Storing unsent events.");
    m_cacheService.SaveUnsentEventAsync();
    SaveHeldBack();
}

// No further Update can be counted on at this point, hence the call that finishes before it
// returns.
void QvrAnalyticsProviderImpl::StoreUnsentEventsEndOfGame() {
    m_log.Info("Storing unsent events OnQuit.");
    m_cacheService.SaveUnsentEventsOnGameQuit();
    SaveHeldBack();
}

void QvrAnalyticsProviderImpl::StoreUnsentEventsOnPause() {
    m_log.Info("Storing unsent events OnPause.");
    m_cacheService.SaveUnsentEventsOnPause();
    SaveHeldBack();
}

// Saving leaves both lists in memory, so their events can still be sent in this run. SendHeldBack
// then empties list and file together, which keeps the next run from sending them again.
void QvrAnalyticsProviderImpl::SaveHeldBack() const {
    m_cacheServicePreInit.SaveUnsentEvents();
    m_cacheServiceSignalsPreInit.SaveUnsentEvents();
}

void QvrAnalyticsProviderImpl::ChangeGameState(GameStateChangeType changeType) {
    m_log.Info(Format("QVR - changing game state to {0}", changeType));
    switch (changeType) {
        case GameStateChangeType::SentToBackground: m_storage.Sdk->changeState(online::PlatformState::Suspended); break;
        case GameStateChangeType::SentToForeground:
            m_storage.Sdk->changeState(online::PlatformState::Foreground);
            break;
    }
}

void QvrAnalyticsProviderImpl::OnCompletedInitialization() {
    m_log.Info("QVR is completely initialized!");
    // Goes before the callback, so older events precede those the callback may send. Signals stay
    // behind until their definitions have arrived.
    SendHeldBack(m_cacheServicePreInit);
    InvokeIfSet(m_onInitializeCompletedCallback);
}

void QvrAnalyticsProviderImpl::OnCompletedDefinitionsUpdate() {
    m_log.Info("QVR has updated signal definitions!");
    SendHeldBack(m_cacheServiceSignalsPreInit);
}

void QvrAnalyticsProviderImpl::SendHeldBack(CacheServiceBeforeInitialization& cache) {
    // A copy, since an error logged on the way is itself reported as an event.
    for (const AnalyticsEvent& event : std::vector(cache.Events())) {
        m_log.Warn(Format("Sending cached event on initialization : {0} -> {1}", event.ID.Name(),
                          AnalyticsUtility::PayloadToString(event.Payload)));
        // Not SendEvent, which could drop the event again, for example when only TrackInstall has
        // been called.
        SendInternal(event);
    }
    cache.ClearEvents();
}

// The two flags are read before the config is moved into the implementation.
QvrAnalyticsProvider::QvrAnalyticsProvider(QvrAnalyticsConfig config) : m_forceSendSignals(config.ForceSignals) {
    m_log.Enable = config.DebugLogs;
    m_log.Info("QVR provider instance created.");
    m_implementation = std::make_unique<QvrAnalyticsProviderImpl>(std::move(config));
}

void QvrAnalyticsProvider::Configure(const std::string& playerID, std::shared_ptr<IAnalyticsGameDataBroker> broker) {
    m_log.Info("QVR configure called.");
    m_implementation->Configure(playerID, std::move(broker));
}

void QvrAnalyticsProvider::TrackInstall() {
    m_log.Info("QVR tracking install.");
    m_implementation->TrackInstall();
}

void QvrAnalyticsProvider::StartTracking() {
    m_log.Info("QVR start tracking called.");
    m_implementation->StartTracking();
}

// With ForceSignals set, an ordinary event becomes a signal too, and so waits for the definitions
// like any other signal.
void QvrAnalyticsProvider::SendEvent(const AnalyticsEvent& event) {
    if (m_forceSendSignals || event.Type == EventType::Signal) return m_implementation->SendSignal(event);
    m_implementation->SendEvent(event);
}

void QvrAnalyticsProvider::StoreUnsentEvents() {
    m_log.Info("Storing unsent events.");
    m_implementation->StoreUnsentEvents();
}

void QvrAnalyticsProvider::StoreUnsentEventsEndOfGame() {
    m_log.Info("Storing unsent events OnQuit.");
    m_implementation->StoreUnsentEventsEndOfGame();
}

void QvrAnalyticsProvider::StoreUnsentEventsOnPause() {
    m_log.Info("Storing unsent events OnPause.");
    m_implementation->StoreUnsentEventsOnPause();
}

}  // namespace kinfolds::analytics
