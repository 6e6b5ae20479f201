#pragma once

#include "network/core/service_manager.h"
#include "network/network_events.h"
#include "network/network_service.h"
#include "velmora/quastel/protobuf/authService.pb.h"

namespace kinfolds::device {
class IQsPlayerPrefs;
}

namespace kinfolds::network {

class QsCustomizerService;
class QsGameService;

// The game's real network service. It sets the service manager up from the environment's settings, creates the
// device's account once, logs in, starts the game service and keeps the server's time; every result becomes a callback
// and a messenger event. An account creation or login that finds the server away is tried again until it is back;
// one that the server refuses is not. The player is told once when the server is found away, and once, for good, when
// it does not know the account or shows a certificate that is not trusted.
class NetworkServiceQuastel : public INetworkService {
public:
    enum class GameFlowStatus {
        Init,
        NoAccount,
        AccountCreated,
        LoggedIn,
        AwaitingGameService,
        Processing,
        WaitingForServer
    };

    static constexpr char CachedUserIdKey[] = "networkServiceUserId";
    static constexpr char FirstLoginKey[] = "firstGameLogin";
    static constexpr int TimesyncFrequencyMilliseconds = 300000;
    static constexpr int TimesyncToleranceMilliseconds = 900000;
    // Between tries of an account creation or login while the server is away, beyond the retries of each call.
    static constexpr double SecondsBetweenLoginTries = 2;
    // Between tries, once refused, of whether the server takes the account again.
    static constexpr double SecondsBetweenRefusedTries = 3;

    // Both answer the started service. With `runOnThreadPool` the settings are ServiceLocatorMock's and no stored
    // account is read.
    static Task<std::shared_ptr<NetworkServiceQuastel>> CreateAsync(
        std::string gameVersion, Environment networkEnvironment,
        std::shared_ptr<device::IQsPlayerPrefs> localPlayerPrefs, bool runOnThreadPool = false);
    // Logs in with the given account instead of the stored one.
    static Task<std::shared_ptr<NetworkServiceQuastel>> CreateAsync(std::string gameVersion,
                                                                    Environment networkEnvironment, std::string id,
                                                                    std::string secret, bool runOnThreadPool = false);

    NetworkServiceQuastel(std::string gameVersion, Environment networkEnvironment,
                          std::shared_ptr<device::IQsPlayerPrefs> localPlayerPrefs);

    int gameActionsPackFrequency() const override;
    void SetGameActionsPackFrequency(int milliseconds) override;
    int gameActionsPackFrequencySetting() const override;
    int dispatchFrequency() const override { return ServiceManager::GetInstance().DispatchFrequency; }
    void SetDispatchFrequency(int milliseconds) override {
        ServiceManager::GetInstance().DispatchFrequency = milliseconds;
    }
    int dispatchFrequencySetting() const override;

    bool IsInitialised() const override { return m_initialised; }
    bool IsLogged() const override;
    bool HasGameSessionStarted() const override;
    bool IsServerAway() const override { return m_serverAway; }
    bool IsRefused() const override { return m_refused; }
    std::vector<std::string> UnansweredActions() const override;
    bool HasGameActionsUnanswered() const override;
    std::string GetUUID() const override;
    std::string GetCachedUUID() override;

    Task<> StartAsync() override;
    // Actions that are still unanswered are dropped with their callbacks.
    void Stop() override;
    void Reset() override;
    void Dispose() override { Stop(); }

    std::shared_ptr<QsContentService> GetNetworkContentService() const override { return m_contentService; }
    void FlushGameActions() override;
    DateTime ServerTimeUTC() const override;
    DateTime ServerTimeLocal() const override { return ServerTimeUTC().ToLocalTime(); }
    std::vector<TimeSpan> GetGameServiceRttSamples() override;
    void RequestExplicitTimeSync() override;

    bool HasTimeBeenSynced() const { return m_isTimeSynced; }
    const std::optional<qs::AccountCredentials>& accountCredentials() const { return m_accountCredentials; }
    std::string authUrl() const;

protected:
    void Send(GameAction action) override;

private:
    class AuthServiceCallback;
    class GameServiceCallback;
    class ServiceManagerCallback;
    class RefusalCallback;

    void ConnectToManager(ServiceManager& manager);
    void ReportMissingServices() const;
    void LoadCredentials();
    const ServiceSettings* SettingsOf(const std::string& serviceId) const;
    void OnNewServiceInstance(const std::string& serviceId);
    void OnTimeSyncWarning(ServiceManager::TimeSyncStatus status, std::int64_t seconds);

    Task<> UpdateFSM(CancellationToken token);
    void AdvanceLogin();
    void OnCreateAccount(const qs::AccountCredentials& credentials);
    void OnLogin(const std::string& userId);
    // `next` is where the login state machine goes on from, once it has waited.
    void TryAgainLater(GameFlowStatus next);
    void OnServerAway();
    void OnServerAnswered();
    void OnHandshakeFailed();
    void OnAccountUnknown();
    void OnServerNotTrusted(const std::string& serviceId);
    // Told once: the server or the game must change before anything else can be said to it.
    void Refuse(NetworkServiceEventData::Status why, const std::string& serviceId, const std::string& reason);
    void NoteFailure(const std::string& actionName, const ResponseStatus& status);
    // Once refused, asks now and then whether the server takes the account again, which is said once.
    void TryRefusedServer();
    void OnRefusedTry(bool accepted);
    void OnExplicitTimeSync(const RequestHandle& requestHandle, const pb::Timestamp* response,
                            const ResponseStatus& status);

    bool m_runOnThreadPool = false;
    std::string m_gameVersion;
    Environment m_networkEnvironment;
    std::shared_ptr<device::IQsPlayerPrefs> m_localPlayerPrefs;
    std::shared_ptr<IServiceLocator> m_serviceLocator;
    std::shared_ptr<QsAuthService> m_authService;
    std::shared_ptr<QsGameService> m_gameService;
    std::shared_ptr<QsContentService> m_contentService;
    std::shared_ptr<QsCustomizerService> m_customizerService;
    std::shared_ptr<AuthServiceCallback> m_authCallback;
    std::shared_ptr<GameServiceCallback> m_gameServiceCallback;
    // Set from StartAsync until Stop.
    std::shared_ptr<ServiceManager::Callback> m_servicesCallback;
    std::optional<qs::AccountCredentials> m_givenCredentials;
    std::optional<qs::AccountCredentials> m_accountCredentials;
    bool m_initialised = false;
    GameFlowStatus m_status = GameFlowStatus::Init;
    GameFlowStatus m_statusAfterWait = GameFlowStatus::Init;
    double m_tryAgainAt = 0;
    bool m_serverAway = false;
    bool m_handshakeFailed = false;
    bool m_refused = false;
    // While refused: when the next try goes, and whether one is on its way.
    double m_refusedTryAt = 0;
    bool m_refusedTrying = false;
    bool m_acceptedAgain = false;
    // The actions that failed without reaching the server, each name once, in the order they first failed.
    std::vector<std::string> m_notTaken;
    CancellationSource m_cancellationTokenSource;
    DateTime m_serverSyncTimeStamp;
    float m_elapsedSecondsOnSync = 0;
    bool m_isTimeSynced = false;
};

}  // namespace kinfolds::network
