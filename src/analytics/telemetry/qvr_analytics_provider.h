#pragma once

#include "analytics/telemetry/event_caches.h"
#include "analytics/telemetry/session_states.h"

namespace kinfolds::analytics {

struct QvrAnalyticsConfig {
    // A GUID as text.
    std::string AppKey;
    std::string GameSku;
    AccessRegion Region = AccessRegion::Worldwide;
    Payload CustomGameStartData;
    // Runs each time a session has become usable.
    Action OnInitCallback;
    bool DebugLogs = false;
    bool ForceSignals = false;
    // Logs in as a local guest user, not silently.
    bool IsRoaming = false;
    Payload CustomPlayerStartData;
    // Adds the built-in entries to the game-start data.
    bool EnableDeprecatedGameStartAttributes = false;
    // The local stand-in, unless one is given.
    std::shared_ptr<online::Sdk> Sdk;
};

// What a telemetry provider offers beyond any provider. The three ids are empty before the first session.
class QvrAnalyticsProviderBase : public IAnalyticsProvider, public ICacheSupportV2, public IGameStateChangeSupport {
public:
    virtual std::string GetAnalyticsID() const = 0;
    virtual std::string GetSessionID() const = 0;
    virtual std::string GetSessionTicket() const = 0;
    virtual void AddSupportedEvent(AnalyticsId eventID, const std::string& name) = 0;
    virtual void SendSignal(AnalyticsEvent event) = 0;
};

// Sends the events that have a telemetry name, once tracking has started. While there is no session it holds them
// back, and signals also until the SDK has their definitions. Names are shared by the whole process.
class QvrAnalyticsProviderImpl : public QvrAnalyticsProviderBase, public virtual Owner {
public:
    explicit QvrAnalyticsProviderImpl(QvrAnalyticsConfig config);
    QvrAnalyticsProviderImpl(const QvrAnalyticsProviderImpl&) = delete;

    static AnalyticsConfiguration::EventNameMap& GetEventsMap();

    std::string GetAnalyticsID() const override { return m_storage.UserID; }
    std::string GetSessionID() const override { return m_storage.SessionId; }
    std::string GetSessionTicket() const override { return m_storage.SessionTicket; }
    void AddSupportedEvent(AnalyticsId eventID, const std::string& name) override { GetEventsMap()[eventID] = name; }
    void SendSignal(AnalyticsEvent event) override;

    // Reads back what earlier runs held back.
    void Configure(const std::string& playerID, std::shared_ptr<IAnalyticsGameDataBroker> broker) override;
    // Starts the session without letting events through.
    void TrackInstall() override;
    void StartTracking() override;
    // Telemetry does not depend on consent.
    void UpdatePrivacy(bool) override {}
    bool IsInitialized() const override { return m_storage.Initialized; }
    bool IsSignalsInitialized() const { return m_storage.SignalsInitialized; }
    bool IsTrackingEnabled() const override { return m_isTrackingStarted; }
    void Update() override;
    void SendEvent(const AnalyticsEvent& event) override;
    void SetAttribute(const std::string& name, const AttributeValue& value) override;

    void StoreUnsentEvents() override;
    void StoreUnsentEventsEndOfGame() override;
    void StoreUnsentEventsOnPause() override;
    void ChangeGameState(GameStateChangeType changeType) override;

private:
    void StartSession();
    void SendInternal(const AnalyticsEvent& event);
    void SendHeldBack(CacheServiceBeforeInitialization& cache);
    void SaveHeldBack() const;
    void OnCompletedInitialization();
    void OnCompletedDefinitionsUpdate();

    Logger m_log{"Velmora.Miravel.AnalyticsCore.QVR.QvrAnalyticsProviderImpl"};
    InternalDataStorage m_storage;
    CacheService m_cacheService;
    CacheServiceBeforeInitialization m_cacheServicePreInit;
    CacheServiceBeforeInitialization m_cacheServiceSignalsPreInit;
    std::optional<StateMachine> m_stateMachine;
    bool m_isConfigured = false;
    bool m_isTrackingStarted = false;
    Action m_onInitializeCompletedCallback;
};

// Sends nothing, and with debug logs says what it was asked.
class QvrAnalyticsProviderDummy : public QvrAnalyticsProviderBase {
public:
    explicit QvrAnalyticsProviderDummy(const QvrAnalyticsConfig& config) { m_log.Enable = config.DebugLogs; }

    std::string GetAnalyticsID() const override { return {}; }
    std::string GetSessionID() const override { return {}; }
    std::string GetSessionTicket() const override { return {}; }
    void AddSupportedEvent(AnalyticsId, const std::string&) override {}
    void SendSignal(AnalyticsEvent event) override { m_log.Info(Format("Send signal called {0}", event)); }
    void Configure(const std::string& playerID, std::shared_ptr<IAnalyticsGameDataBroker>) override {
        m_log.Info("Configure called " + playerID);
    }
    void TrackInstall() override { m_log.Info("Track install called"); }
    void StartTracking() override { m_log.Info("Start tracking called"); }
    void UpdatePrivacy(bool) override {}
    bool IsInitialized() const override { return false; }
    bool IsTrackingEnabled() const override { return false; }
    void Update() override {}
    void SendEvent(const AnalyticsEvent& event) override { m_log.Info(Format("Send event called {0}", event)); }
    void SetAttribute(const std::string& name, const AttributeValue&) override {
        m_log.Info("Set attribute called " + name);
    }
    void StoreUnsentEvents() override {}
    void StoreUnsentEventsEndOfGame() override {}
    void StoreUnsentEventsOnPause() override {}
    void ChangeGameState(GameStateChangeType) override {}

private:
    Logger m_log{"Velmora.Miravel.AnalyticsCore.QVR.QvrAnalyticsProviderDummy"};
};

// The telemetry provider as the analytics manager sees it.
class QvrAnalyticsProvider : public AnalyticsProviderBase, public ICacheSupportV2, public IGameStateChangeSupport {
public:
    explicit QvrAnalyticsProvider(QvrAnalyticsConfig config);

    void Configure(const std::string& playerID, std::shared_ptr<IAnalyticsGameDataBroker> broker) override;
    void TrackInstall() override;
    void StartTracking() override;
    void SendEvent(const AnalyticsEvent& event) override;
    bool IsInitialized() const override { return m_implementation->IsInitialized(); }
    bool IsTrackingEnabled() const override { return m_implementation->IsTrackingEnabled(); }
    std::string GetAnalyticsID() const override { return m_implementation->GetAnalyticsID(); }
    void UpdatePrivacy(bool userOptedInToAnalytics) override {
        m_implementation->UpdatePrivacy(userOptedInToAnalytics);
    }
    void SetAttribute(const std::string& name, const AttributeValue& value) override {
        m_implementation->SetAttribute(name, value);
    }
    void Update() override { m_implementation->Update(); }

    void StoreUnsentEvents() override;
    void StoreUnsentEventsEndOfGame() override;
    void StoreUnsentEventsOnPause() override;
    void ChangeGameState(GameStateChangeType changeType) override { m_implementation->ChangeGameState(changeType); }

    std::string GetSessionID() const { return m_implementation->GetSessionID(); }
    std::string GetSessionTicket() const { return m_implementation->GetSessionTicket(); }
    void AddSupportedEvent(AnalyticsId eventID, const std::string& name) {
        m_implementation->AddSupportedEvent(eventID, name);
    }

private:
    Logger m_log{"Velmora.Miravel.AnalyticsCore.QVR.QvrAnalyticsProvider"};
    bool m_forceSendSignals;
    std::unique_ptr<QvrAnalyticsProviderBase> m_implementation;
};

}  // namespace kinfolds::analytics
