/*
 * Runs the login, the game actions and the time sync over the shared ServiceManager and turns
 * their outcomes into broadcast events. StartAsync hooks the facade to the manager, loads settings
 * and credentials, then starts UpdateFSM, whose turns call AdvanceLogin and TryRefusedServer.
 * Answers come back through the nested callback classes, which hold a plain reference to the
 * facade and a lifetime token to check before using it. m_status carries the login from step to
 * step, while m_serverAway, m_handshakeFailed and m_refused keep a repeated failure from being
 * told again. Settings must be loaded before credentials, since the account is looked up by the
 * auth URL.
 */
#include "network/facade/network_service_quastel.h"

#include "analytics/analytics_service.h"
#include "analytics/reporters/game_analytics_reporter.h"
#include "base/console.h"
#include "base/frame_time.h"
#include "base/text.h"
#include "base/waits.h"
#include "device/prefs/player_prefs.h"
#include "foundation/kernel/logging/log_channels.h"
#include "network/constants.h"
#include "network/network_events.h"
#include "network/services/auth_service.h"
#include "network/services/content_service.h"
#include "network/services/customizer_service.h"
#include "network/services/game_service.h"
#include "network/settings/settings_locator.h"

namespace kinfolds::network {
namespace {

namespace MessengerEvents = foundation::MessengerEvents;
using EventStatus = NetworkServiceEventData::Status;

const foundation::LogChannel& Log() {
    return foundation::LogChannels::Network();
}

qs::AccountCredentials MakeCredentials(const std::string& id, const std::string& secret) {
    qs::AccountCredentials credentials;
    credentials.set_id(id);
    credentials.set_secret(secret);
    return credentials;
}

// Each entry becomes key:value and a bar stands between entries, so a=1 and b=2 give a:1|b:2. An
// empty map gives an empty text.
std::string ErrorInfoText(const ResponseStatus& status) {
    std::vector<std::string> entries;
    for (const auto& [key, value] : status.ErrorInfo)
        entries.push_back(key + ":" + value);
    return Join(entries, "|");
}

// A refusal that trying again cannot mend: the facade tells it, once.
bool IsRefusal(const ResponseStatus& status) {
    return status.StatusCode == StatusCode::AccessUnauthorized || status.StatusCode == StatusCode::UntrustedCertificate;
}

std::string Describe(const ServiceManager::EventData& data) {
    const ResponseStatus& status = data.ServiceResponseStatus;
    return Format("Reason: {0}\nResponseStatus:{1}\nErrorInfo: {2}\nErrorDetail: {3}\nStackTrace: {4}",
                  data.EventReason, status.StatusCode, ErrorInfoText(status), status.ErrorDetail, status.StackTrace);
}

void BroadcastServiceEvent(EventStatus status, const std::string& serviceId) {
    BroadcastNetworkEvent(MessengerEvents::NetworkServiceEvent, NetworkServiceEventData{status, serviceId});
}

// Sends the report when an analytics service is registered and has a reporter. A service that is
// not registered is logged as an error, while a missing reporter is passed over in silence.
void ReportFirstLogin(const std::string& userId) {
    const auto& locator = foundation::ServiceLocator::Instance();
    if (!locator.IsRegistered<analytics::IAnalyticsService>()) {
        foundation::QsLogger::Instance().LogError("Analytics Service is null in PopupConsent_Loading.");
    } else if (auto* reporter = locator.Get<analytics::IAnalyticsService>()->reporter()) {
        reporter->SendGameFirstGameLogin(userId);
    }
}

}  // namespace

// Moves the login on from the answers to CreateAccount and Login. The reference does not keep the
// facade alive, so each answer checks m_lifetime first and is dropped once the facade is gone.
class NetworkServiceQuastel::AuthServiceCallback : public QsAuthService::Callback {
public:
    explicit AuthServiceCallback(NetworkServiceQuastel& facade) : m_gameManager(facade), m_lifetime(facade.Token()) {}

    void OnCreateAccount(const RequestHandle&, const qs::AccountCredentials* response,
                         const ResponseStatus& status) override {
        if (!m_lifetime.IsAlive()) return;
        if (!response) {
            // An unavailable server gets the same step again after a wait: TryAgainLater leads
            // back to NoAccount, from which AdvanceLogin calls CreateAccount anew. After other
            // failures this callback leaves m_status as it is.
            if (status.StatusCode == StatusCode::ServiceUnavailable)
                m_gameManager.TryAgainLater(GameFlowStatus::NoAccount);
            return ReportFailure("CreateAccount", status);
        }
        m_gameManager.OnServerAnswered();
        Log().LogInformation("[GAME] OnCreateAccount: created the account " + response->id());
        // The facade takes the account before the success is broadcast, so that a listener finds
        // it in place. AdvanceLogin has to come after this call, since it sends the Login from the
        // AccountCreated status set here.
        m_gameManager.OnCreateAccount(*response);
        BroadcastActionSuccess("CreateAccount", protocol::Pack(*response));
        m_gameManager.AdvanceLogin();
    }

    void OnLogin(const RequestHandle&, const qs::AccountCredentials& request, const qs::LoginResponse* response,
                 const ResponseStatus& status) override {
        if (!m_lifetime.IsAlive()) return;
        if (!response) {
            if (status.StatusCode == StatusCode::ServiceUnavailable)
                m_gameManager.TryAgainLater(GameFlowStatus::AccountCreated);
            ReportFailure("Login", status);
            if (status.StatusCode == StatusCode::AccessUnauthorized) m_gameManager.OnAccountUnknown();
            return;
        }
        m_gameManager.OnServerAnswered();
        Log().LogInformation("[GAME] OnLogin: logged in");
        m_gameManager.OnLogin(request.id());
        BroadcastActionSuccess("Login", protocol::Pack(*response));
        m_gameManager.AdvanceLogin();
    }

private:
    // A server that does not know the account or is not trusted is told once, by the refusal, in a line of its own; so
    // is a secure handshake that fails, in the game's words rather than the TLS library's at every try.
    void ReportFailure(const std::string& actionName, const ResponseStatus& status) {
        if (status.IsHandshakeFailure()) {
            m_gameManager.OnHandshakeFailed();
        } else if (!IsRefusal(status)) {
            Log().LogErrorFormat("[GAME] On{0} ERROR:\nStatusCode: {1}\nErrorDetail: {2}", actionName,
                                 status.StatusCode, status.ErrorDetail);
        }
        BroadcastActionError(actionName, status);
    }

    NetworkServiceQuastel& m_gameManager;
    LifetimeToken m_lifetime;
};

// Pairs each answer of the game service with the callbacks that Send left for its handle. The
// records live here and not in the facade, so an answer can still reach its caller when the facade
// is gone, unless Stop dropped the records before.
class NetworkServiceQuastel::GameServiceCallback : public QsGameService::Callback {
public:
    struct GuidToCallback {
        ReplyCallback<pb::Any> callbackOK;
        ErrorCallback callbackKO;
    };

    explicit GameServiceCallback(NetworkServiceQuastel& facade) : m_facade(facade), m_lifetime(facade.Token()) {}

    void AddActionCallback(const RequestHandle& guid, GuidToCallback callbacks) {
        m_actionCallbacks[guid] = std::move(callbacks);
    }
    void DropActionCallbacks() { m_actionCallbacks.clear(); }

    // When a success callback throws, the record stays, for the InternalError with which the game service comes back.
    void OnExecuteAction(const RequestHandle& handle, const qs::ActionRequest& request,
                         const qs::ActionResponse* response, const ResponseStatus& status) override {
        if (response && m_lifetime.IsAlive()) m_facade.OnServerAnswered();
        if (!m_actionCallbacks.contains(handle)) return;
        // A copy, because a callback may call Stop, which clears the map while that callback is
        // still running. The erase at the end goes by key and then simply finds nothing.
        const GuidToCallback callbacks = m_actionCallbacks.at(handle);
        if (response) {
            InvokeIfSet(callbacks.callbackOK, response->response());
            BroadcastActionSuccess(request.name(), response->response());
        } else {
            if (m_lifetime.IsAlive()) m_facade.NoteFailure(request.name(), status);
            InvokeIfSet(callbacks.callbackKO, status);
            BroadcastActionError(request.name(), status);
        }
        m_actionCallbacks.erase(handle);
    }

    void OnTimeSync(const RequestHandle& handle, const pb::Timestamp&, const pb::Timestamp* response,
                    const ResponseStatus& status) override {
        if (!OnExplicitTimeSyncResponse.HasListeners())
            Log().LogWarning("Game service TimeSync has been triggered but no delegate is assigned.");
        OnExplicitTimeSyncResponse.Invoke(handle, response, status);
    }

    Event<const RequestHandle&, const pb::Timestamp*, const ResponseStatus&> OnExplicitTimeSyncResponse;

private:
    NetworkServiceQuastel& m_facade;
    LifetimeToken m_lifetime;
    std::map<RequestHandle, GuidToCallback> m_actionCallbacks;
};

// Turns what the manager reports into events and into calls of the facade. Plain events need no
// facade and are broadcast without a look at m_lifetime; the branches that use the facade check it
// first.
class NetworkServiceQuastel::ServiceManagerCallback : public ServiceManager::Callback {
public:
    explicit ServiceManagerCallback(NetworkServiceQuastel& facade) : m_facade(facade), m_lifetime(facade.Token()) {}

    void OnLoggedIn() override { BroadcastServiceEvent(EventStatus::LoggedIn, ""); }
    void OnServiceStarted(const std::string& serviceId) override {
        BroadcastServiceEvent(EventStatus::ServiceStarted, serviceId);
    }
    void OnServiceStopped(const std::string& serviceId) override {
        BroadcastServiceEvent(EventStatus::ServiceStopped, serviceId);
    }
    void OnServiceDown(const std::string& serviceId) override {
        BroadcastServiceEvent(EventStatus::ServiceDown, serviceId);
    }
    // The game closes, unless it is the login that the server refuses: a reload would only meet that again.
    void OnForceClose(const std::string& serviceId, const ServiceManager::EventData& data) override {
        // Both conditions must hold: repeated login failures with another status code still close
        // the game, and so does AccessUnauthorized when it comes with another event reason.
        const bool accountRefused = data.EventReason == ServiceManager::EventData::Reason::LOGIN_FAILED_REPETEADLY &&
                                    data.ServiceResponseStatus.StatusCode == StatusCode::AccessUnauthorized;
        if (!accountRefused) return BroadcastServiceEvent(EventStatus::ForceAppClose, serviceId);
        if (m_lifetime.IsAlive()) m_facade.OnAccountUnknown();
    }

    // Once the server is refused, its failures are what the player was told already, and what a try meets.
    void OnAuthFailed(const std::string& serviceId, const ServiceManager::EventData& data) override {
        if (IsRefusal(data.ServiceResponseStatus) || (m_lifetime.IsAlive() && m_facade.IsRefused())) return;
        Log().LogError("[GAME] Received event AUTH_FAILED from service " + serviceId +
                       "\nIgnoring the event, the auth will be attempted again automatically.\n" + Describe(data));
    }

    void OnCertificateFailed(const std::string& serviceId) override {
        if (m_lifetime.IsAlive() && m_facade.IsRefused()) return;
        if (m_lifetime.IsAlive()) m_facade.OnServerNotTrusted(serviceId);
    }

    void OnForceUpdate(const std::string& serviceId, const ServiceManager::EventData& data) override {
        Log().LogError("[GAME] Received event FORCE_UPDATE from service " + serviceId + "</color>\n" + Describe(data) +
                       "<color=#FFFFFF>");
        BroadcastServiceEvent(EventStatus::ForceAppUpdate, serviceId);
    }

    void OnServiceUnreachable(const std::string&) override {
        if (m_lifetime.IsAlive()) m_facade.OnServerAway();
    }

private:
    NetworkServiceQuastel& m_facade;
    LifetimeToken m_lifetime;
};

// Its answers only say whether the server takes the account now; a new account that it makes is kept like any other.
class NetworkServiceQuastel::RefusalCallback : public QsAuthService::Callback {
public:
    explicit RefusalCallback(NetworkServiceQuastel& facade) : m_facade(facade), m_lifetime(facade.Token()) {}

    void OnCreateAccount(const RequestHandle&, const qs::AccountCredentials* response, const ResponseStatus&) override {
        if (!m_lifetime.IsAlive()) return;
        // Kept before OnRefusedTry announces the acceptance. The call also sets m_status to
        // AccountCreated, so the next turn of AdvanceLogin logs in with the new account through
        // m_authCallback.
        if (response) m_facade.OnCreateAccount(*response);
        m_facade.OnRefusedTry(response != nullptr);
    }

    void OnLogin(const RequestHandle&, const qs::AccountCredentials&, const qs::LoginResponse* response,
                 const ResponseStatus&) override {
        // A successful Login here leaves m_status alone and so does not carry the game's own login
        // further; what comes of it is the ServerAcceptsAgain event.
        if (m_lifetime.IsAlive()) m_facade.OnRefusedTry(response != nullptr);
    }

private:
    NetworkServiceQuastel& m_facade;
    LifetimeToken m_lifetime;
};

// The thread pool flag is set before StartAsync, which picks the settings locator by it. The
// service is returned even when InitAsync reports failure: that is logged and m_initialised stays
// false, so a returned pointer does not prove a running service.
Task<std::shared_ptr<NetworkServiceQuastel>> NetworkServiceQuastel::CreateAsync(
    std::string gameVersion, Environment networkEnvironment, std::shared_ptr<device::IQsPlayerPrefs> localPlayerPrefs,
    bool runOnThreadPool) {
    auto service = std::make_shared<NetworkServiceQuastel>(std::move(gameVersion), std::move(networkEnvironment),
                                                           std::move(localPlayerPrefs));
    service->m_runOnThreadPool = runOnThreadPool;
    co_await service->StartAsync();
    co_return service;
}

// Works without player prefs, so OnLogin neither caches the user ID nor reports a first login. The
// given credentials take precedence over stored ones at each start, Reset included.
Task<std::shared_ptr<NetworkServiceQuastel>> NetworkServiceQuastel::CreateAsync(std::string gameVersion,
                                                                                Environment networkEnvironment,
                                                                                std::string id, std::string secret,
                                                                                bool runOnThreadPool) {
    auto service =
        std::make_shared<NetworkServiceQuastel>(std::move(gameVersion), std::move(networkEnvironment), nullptr);
    service->m_runOnThreadPool = runOnThreadPool;
    service->m_givenCredentials = MakeCredentials(id, secret);
    co_await service->StartAsync();
    co_return service;
}

NetworkServiceQuastel::NetworkServiceQuastel(std::string gameVersion, Environment networkEnvironment,
                                             std::shared_ptr<device::IQsPlayerPrefs> localPlayerPrefs)
    : m_gameVersion(std::move(gameVersion)),
      m_networkEnvironment(std::move(networkEnvironment)),
      m_localPlayerPrefs(std::move(localPlayerPrefs)),
      m_authCallback(std::make_shared<AuthServiceCallback>(*this)),
      m_gameServiceCallback(std::make_shared<GameServiceCallback>(*this)) {
    m_gameServiceCallback->OnExplicitTimeSyncResponse.Add(this, &NetworkServiceQuastel::OnExplicitTimeSync);
}

Task<> NetworkServiceQuastel::StartAsync() {
    m_initialised = false;
    m_status = GameFlowStatus::Init;
    m_cancellationTokenSource = {};
    // The token is kept in a local variable, because Reset puts a new source in the member while
    // an earlier start may still be waiting. That earlier start finds its own token cancelled and
    // leaves after its await, instead of going on beside the new one.
    const CancellationToken stopped = m_cancellationTokenSource.Token();
    ConnectToManager(ServiceManager::GetInstance());

    if (m_runOnThreadPool) {
        m_serviceLocator = std::make_shared<ServiceLocatorMock>();
    } else {
        m_serviceLocator = co_await NetworkSettingsLocator::CreateAsync(m_gameVersion, false);
    }
    if (stopped.IsCancellationRequested()) co_return;
    const bool isReady = co_await ServiceManager::GetInstance().InitAsync(m_gameVersion, m_networkEnvironment,
                                                                          m_serviceLocator, m_servicesCallback);
    if (stopped.IsCancellationRequested()) co_return;
    if (!isReady) co_return Log().LogError("Init was NOT OK.");

    ReportMissingServices();
    // Needs the locator set above, from which authUrl reads the address for the lookup. It also
    // has to precede UpdateFSM, whose first turns choose between Login and CreateAccount by
    // m_accountCredentials: loaded later, a player with a stored account could be given a new one.
    LoadCredentials();
    ServiceManager::GetInstance().Start();
    UpdateFSM(stopped).Forget();
    m_initialised = true;
}

void NetworkServiceQuastel::ConnectToManager(ServiceManager& manager) {
    // Made anew for each start. A non-null m_servicesCallback also marks the facade as connected,
    // which is what Stop goes by.
    m_servicesCallback = std::make_shared<ServiceManagerCallback>(*this);
    manager.RegisterService<QsAuthService>(Constants::ServiceIdAuth);
    manager.RegisterService<QsGameService>(Constants::ServiceIdGame);
    manager.RegisterService<QsContentService>(Constants::ServiceIdContent);
    manager.RegisterService<QsCustomizerService>(Constants::ServiceIdCrm);
    manager.TimeSyncTolerance = TimesyncToleranceMilliseconds / 1000;
    manager.TimeSync.Add(this, &NetworkServiceQuastel::OnTimeSyncWarning);
    manager.NewServiceInstance.Add(this, &NetworkServiceQuastel::OnNewServiceInstance);
}

// Points the matching member at the newest instance, so other methods should read the member at
// each use rather than keep a copy of the pointer. Until the manager announces an instance the
// member may be null, which is why its users test it.
void NetworkServiceQuastel::OnNewServiceInstance(const std::string& serviceId) {
    Log().LogInformation("A new Network Service instance was created: " + serviceId);
    const ServiceManager& manager = ServiceManager::GetInstance();
    if (serviceId == Constants::ServiceIdAuth) {
        m_authService = manager.GetService<QsAuthService>(serviceId);
    } else if (serviceId == Constants::ServiceIdGame) {
        m_gameService = manager.GetService<QsGameService>(serviceId);
        if (m_gameService) {
            // This belongs to the instance and has to be set on each new one, as does the listener
            // that counts the start of a session as an answer from the server.
            m_gameService->TimeSyncFrequency = TimesyncFrequencyMilliseconds;
            m_gameService->GameSessionStarted.Add(this, [this](int) { OnServerAnswered(); });
        }
    } else if (serviceId == Constants::ServiceIdContent) {
        m_contentService = manager.GetService<QsContentService>(serviceId);
    } else if (serviceId == Constants::ServiceIdCrm) {
        m_customizerService = manager.GetService<QsCustomizerService>(serviceId);
    } else {
        Log().LogError("A new Networking Service was instanced, however no handler was found for service: " +
                       serviceId);
    }
}

void NetworkServiceQuastel::ReportMissingServices() const {
    for (const std::string id :
         {Constants::ServiceIdAuth, Constants::ServiceIdGame, Constants::ServiceIdContent, Constants::ServiceIdCrm}) {
        if (!ServiceManager::GetInstance().GetService(id)) Log().LogError("Could not get service: " + id);
    }
}

void NetworkServiceQuastel::LoadCredentials() {
    m_accountCredentials = m_givenCredentials;
    if (m_accountCredentials || m_runOnThreadPool) return;
    const auto [id, secret] = AuthCredentialsUtils::LoadCredentialsFromPrefs(authUrl());
    Log().LogInformationFormat("Stored account for {0}: '{1}'", authUrl(), id);
    // Half an account counts as none: an ID with an empty secret leaves m_accountCredentials
    // unset, and AdvanceLogin then asks the server for a new account unless the auth service is
    // logged in already.
    if (!id.value_or("").empty() && !secret.value_or("").empty()) m_accountCredentials = MakeCredentials(*id, *secret);
}

void NetworkServiceQuastel::Stop() {
    // By a second Stop the manager may be serving a successor.
    const auto callback = std::exchange(m_servicesCallback, nullptr);
    if (!callback) return;
    ServiceManager& manager = ServiceManager::GetInstance();
    manager.Stop();
    manager.StopAllServices(true, true);
    // Cancels the token that UpdateFSM hands to NextFrame and that StartAsync checks after its
    // awaits, so a start still in progress goes no further.
    m_cancellationTokenSource.Cancel();
    // Callers whose actions are still unanswered get neither their success nor their error
    // callback after this.
    m_gameServiceCallback->DropActionCallbacks();
    manager.TimeSync.RemoveAll(this);
    manager.NewServiceInstance.RemoveAll(this);
    // Comes last, so that the callback is still registered while the services stop and can pass on
    // what the manager reports.
    manager.RemoveCallback(callback);
}

// The start is not awaited, so it may still be running, or fail, after Reset returns. Stop has to
// come first, or ConnectToManager would add its listeners to the manager a second time.
void NetworkServiceQuastel::Reset() {
    Stop();
    StartAsync().Forget();
}

Task<> NetworkServiceQuastel::UpdateFSM(CancellationToken token) {
    while (true) {
        // An exception that got out of a turn would end this coroutine and stall the login, hence
        // the guard around both calls. TryRefusedServer comes second, so it is left out of a turn
        // in which AdvanceLogin throws.
        Guarded([this] {
            AdvanceLogin();
            TryRefusedServer();
        });
        co_await NextFrame(token);
    }
}

// Each call of the login goes out as soon as the one before is answered, rather than at the next turns of the state
// machine and of the dispatch loop: a first start waits for all of them in a row, each behind a frame of the loading.
void NetworkServiceQuastel::AdvanceLogin() {
    using enum GameFlowStatus;
    if (!m_authService) return;
    switch (m_status) {
        case Init:
            m_authService->Start();
            // A service that is logged in already skips both calls; otherwise a known account
            // leads to Login and none to CreateAccount. The call below acts on the choice in the
            // same turn: with a stored account, Init becomes AccountCreated, then Processing with
            // the Login sent.
            m_status = m_authService->IsLoggedIn() ? LoggedIn : m_accountCredentials ? AccountCreated : NoAccount;
            if (m_status != Init) AdvanceLogin();
            break;
        case NoAccount:
            if (!m_authService->IsRunning()) break;
            // Set before the request goes out, so that the next turn does not send a second one
            // and a status that a callback sets during the call is not overwritten. Login below
            // keeps the same order.
            m_status = Processing;
            m_authService->CreateAccount(m_authCallback);
            m_authService->DispatchRequest();
            break;
        case AccountCreated:
            m_status = Processing;
            m_authService->Login(*m_accountCredentials, m_authCallback);
            m_authService->DispatchRequest();
            break;
        case LoggedIn:
            m_status = AwaitingGameService;
            if (!m_gameService) break;
            // Its first packing turn, at its start, asks for the session.
            m_gameService->Start();
            AdvanceLogin();
            m_gameService->DispatchRequest();
            break;
        case AwaitingGameService:
            if (m_gameService && m_gameService->IsRunning()) m_status = Processing;
            break;
        case WaitingForServer:
            // This turn just puts the status back; the request itself goes out at the next one.
            if (Time::RealtimeSinceStartup() >= m_tryAgainAt) m_status = m_statusAfterWait;
            break;
        case Processing: break;
    }
}

void NetworkServiceQuastel::TryAgainLater(GameFlowStatus next) {
    m_statusAfterWait = next;
    m_tryAgainAt = Time::RealtimeSinceStartup() + SecondsBetweenLoginTries;
    m_status = GameFlowStatus::WaitingForServer;
}

// Said once for each time the server goes away; the message closes itself at the next reply.
void NetworkServiceQuastel::OnServerAway() {
    // The flag pairs the events: three reports of an unreachable service give one ConnectionLost,
    // and the first answer after them gives one ServerBack.
    if (std::exchange(m_serverAway, true)) return;
    Log().LogWarning("The server cannot be reached; what was on its way is sent again once it is back.");
    BroadcastNetworkEvent(MessengerEvents::ConnectionLost);
}

// Whatever the answer, the message that the server is away goes, also when no action comes back with it.
void NetworkServiceQuastel::OnServerAnswered() {
    m_handshakeFailed = false;
    if (std::exchange(m_serverAway, false)) BroadcastServiceEvent(EventStatus::ServerBack, "");
}

// Said once until the server answers; the player meets it as a server that cannot be reached.
void NetworkServiceQuastel::OnHandshakeFailed() {
    if (std::exchange(m_handshakeFailed, true)) return;
    Log().LogWarning(Format(
        "The server at {0} does not complete a secure connection: it speaks no TLS, or another protocol.", authUrl()));
}

// The account stays kept for this address: the server that knows it may come back there, as when it was started on
// another folder by mistake.
void NetworkServiceQuastel::OnAccountUnknown() {
    const std::string id = m_accountCredentials ? m_accountCredentials->id() : "";
    Refuse(EventStatus::AccountUnknown, Constants::ServiceIdAuth,
           Format("The server at {0} does not know the account '{1}', which stays kept for it.", authUrl(), id));
}

void NetworkServiceQuastel::OnServerNotTrusted(const std::string& serviceId) {
    Refuse(EventStatus::ServerNotTrusted, serviceId,
           Format("The server at {0} shows a certificate that is not trusted.", authUrl()));
}

// Each try meets the refusal again; it is told once.
void NetworkServiceQuastel::Refuse(EventStatus why, const std::string& serviceId, const std::string& reason) {
    // The first refusal wins: its reason is the one logged and broadcast, and a later one of
    // another kind changes nothing. The flag also lets TryRefusedServer begin, with its first try
    // SecondsBetweenRefusedTries from now.
    if (std::exchange(m_refused, true)) return;
    Log().LogWarning(reason);
    m_refusedTryAt = Time::RealtimeSinceStartup() + SecondsBetweenRefusedTries;
    BroadcastServiceEvent(why, serviceId);
}

// The same call as a login, on a connection made anew after a failure, so that it meets the server as it is now.
void NetworkServiceQuastel::TryRefusedServer() {
    // Nothing is sent without a refusal, after the account was accepted again, while a try is
    // unanswered, or without an auth service. Because m_refusedTrying holds until OnRefusedTry,
    // tries do not overlap, however slowly the server answers.
    if (!m_refused || m_acceptedAgain || m_refusedTrying || !m_authService) return;
    if (Time::RealtimeSinceStartup() < m_refusedTryAt) return;
    m_refusedTrying = true;
    const auto callback = std::make_shared<RefusalCallback>(*this);
    if (m_accountCredentials) {
        m_authService->Login(*m_accountCredentials, callback);
    } else {
        m_authService->CreateAccount(callback);
    }
}

// The wait counts from the answer and not from the sending: with a wait of 10 seconds, an answer
// at second 4 puts the next try at second 14. Acceptance is announced once, and m_acceptedAgain
// then ends the tries.
void NetworkServiceQuastel::OnRefusedTry(bool accepted) {
    m_refusedTrying = false;
    m_refusedTryAt = Time::RealtimeSinceStartup() + SecondsBetweenRefusedTries;
    if (!accepted || std::exchange(m_acceptedAgain, true)) return;
    Log().LogInformationFormat("The server at {0} takes the account again.", authUrl());
    BroadcastServiceEvent(EventStatus::ServerAcceptsAgain, Constants::ServiceIdAuth);
}

// Failures that say the server never had the action: it could not be sent, or the server was not one to send it to.
void NetworkServiceQuastel::NoteFailure(const std::string& actionName, const ResponseStatus& status) {
    using enum StatusCode;
    const StatusCode code = status.StatusCode;
    const bool neverReached = code == ServiceDown || code == UntrustedCertificate || code == AccessUnauthorized;
    // Each kind once, since only the kinds are told.
    if (neverReached && !Contains(m_notTaken, actionName)) m_notTaken.push_back(actionName);
}

// Puts the actions noted by NoteFailure before those the game service still holds. The noted names
// differ from one another, but the others are appended without a comparison, so a name can appear
// twice.
std::vector<std::string> NetworkServiceQuastel::UnansweredActions() const {
    std::vector<std::string> names = m_notTaken;
    if (m_gameService) std::ranges::copy(m_gameService->UnansweredActionNames(), std::back_inserter(names));
    return names;
}

void NetworkServiceQuastel::OnCreateAccount(const qs::AccountCredentials& credentials) {
    m_status = GameFlowStatus::AccountCreated;
    m_accountCredentials = credentials;
    // An account that cannot be stored still serves until the game is closed.
    if (Guarded(
            [&] { AuthCredentialsUtils::SaveCredentialsToPrefs(authUrl(), credentials.id(), credentials.secret()); })) {
        Log().LogInformationFormat("Saved the account for {0}: '{1}'", authUrl(), credentials.id());
    }
}

void NetworkServiceQuastel::OnLogin(const std::string& userId) {
    m_status = GameFlowStatus::LoggedIn;
    if (userId.empty()) Log().LogWarning("OnLogin: User ID is null or empty after logging in.");
    if (!m_localPlayerPrefs) return;
    m_localPlayerPrefs->SetString(CachedUserIdKey, userId);
    if (m_localPlayerPrefs->HasKey(FirstLoginKey)) return;
    // Marked before the report is sent, so that a report that throws is not repeated at the next
    // login.
    m_localPlayerPrefs->SetInt(FirstLoginKey, 1);
    ReportFirstLogin(userId);
}

bool NetworkServiceQuastel::IsLogged() const {
    return m_authService && m_authService->IsLoggedIn();
}

bool NetworkServiceQuastel::HasGameSessionStarted() const {
    return m_gameService && m_gameService->IsSessionStarted();
}

std::string NetworkServiceQuastel::GetUUID() const {
    return IsLogged() ? m_authService->Credentials()->id() : "";
}

// The ID in the prefs comes first, so it can be had before the login and even without an auth
// service. Failing that, the ID comes from the credentials of the auth service and, unless empty,
// is stored for the next call.
std::string NetworkServiceQuastel::GetCachedUUID() {
    if (m_localPlayerPrefs && m_localPlayerPrefs->HasKey(CachedUserIdKey))
        return m_localPlayerPrefs->GetString(CachedUserIdKey);
    const std::string id = m_authService && m_authService->Credentials() ? m_authService->Credentials()->id() : "";
    if (m_localPlayerPrefs && !id.empty()) m_localPlayerPrefs->SetString(CachedUserIdKey, id);
    return id;
}

// The pointer leads into the settings held by m_serviceLocator and is good for no longer than they
// are; since StartAsync replaces the locator, use it at once. Null means that no settings are
// loaded or that they do not list the service.
const ServiceSettings* NetworkServiceQuastel::SettingsOf(const std::string& serviceId) const {
    if (!m_serviceLocator || !m_serviceLocator->Settings()) return nullptr;
    const Service* service = FindValue(m_serviceLocator->Settings()->Services, serviceId);
    return service ? &service->Settings : nullptr;
}

// Besides naming the server in messages, this is the key under which an account is saved and
// looked up, so each address has its own account.
std::string NetworkServiceQuastel::authUrl() const {
    const ServiceSettings* auth = SettingsOf(Constants::ServiceIdAuth);
    return auth ? ValueOr(auth->Protocols, auth->ActiveProtocol).Url : "";
}

int NetworkServiceQuastel::gameActionsPackFrequency() const {
    return m_gameService ? m_gameService->PackActionsFrequency : -1;
}

void NetworkServiceQuastel::SetGameActionsPackFrequency(int milliseconds) {
    if (m_gameService) m_gameService->PackActionsFrequency = milliseconds;
}

int NetworkServiceQuastel::gameActionsPackFrequencySetting() const {
    const ServiceSettings* game = SettingsOf(Constants::ServiceIdGame);
    return game ? game->PackActionsFrequency : -1;
}

int NetworkServiceQuastel::dispatchFrequencySetting() const {
    return m_serviceLocator && m_serviceLocator->Settings() ? m_serviceLocator->Settings()->Global.DispatchFrequency
                                                            : -1;
}

void NetworkServiceQuastel::Send(GameAction action) {
    if (action.messageId.empty()) throw ArgumentNullException("messageId");
    if (!m_gameService || !m_gameService->IsAvailable()) {
        // Here callbackKO runs inside Send, before it returns, so a caller must be ready for the
        // error at once.
        NoteFailure(std::string(action.messageId), ResponseStatus::ServiceDown());
        InvokeIfSet(action.callbackKO, ResponseStatus::ServiceDown());
        return BroadcastActionError(action.messageId, ResponseStatus::ServiceDown());
    }
    qs::ActionRequest request;
    request.set_name(std::string(action.messageId));
    request.mutable_args()->PackFrom(action.request);
    const RequestHandle handle = m_gameService->ExecuteAction(std::move(request), m_gameServiceCallback);
    // ExecuteAction makes the handle, so the callbacks can be filed only after it. The answer has
    // to arrive later than this line, since OnExecuteAction ignores a handle without a record.
    m_gameServiceCallback->AddActionCallback(handle, {std::move(action.callbackOK), std::move(action.callbackKO)});
}

void NetworkServiceQuastel::FlushGameActions() {
    if (m_gameService) m_gameService->FlushGameActions();
}

// Counts what the game service holds; actions in m_notTaken are listed by UnansweredActions but do
// not matter here.
bool NetworkServiceQuastel::HasGameActionsUnanswered() const {
    return m_gameService && m_gameService->HasActionsUnanswered();
}

// Reading empties the list, so a second call gives just the samples measured since the first.
std::vector<TimeSpan> NetworkServiceQuastel::GetGameServiceRttSamples() {
    if (!m_gameService) return {};
    std::vector<TimeSpan> samples = m_gameService->GetRtts();
    m_gameService->ClearRtts();
    return samples;
}

void NetworkServiceQuastel::RequestExplicitTimeSync() {
    Log().LogInformation("Requesting explicit time sync");
    if (m_gameService) m_gameService->TimeSync(m_gameServiceCallback);
}

void NetworkServiceQuastel::OnExplicitTimeSync(const RequestHandle& requestHandle, const pb::Timestamp* response,
                                               const ResponseStatus& status) {
    // A failed sync also withdraws an earlier success, so ServerTimeUTC goes back to the device
    // clock until a later sync succeeds.
    m_isTimeSynced = response != nullptr;
    if (response) {
        OnServerAnswered();
        m_serverSyncTimeStamp = protocol::ToDateTime(*response);
        m_elapsedSecondsOnSync = static_cast<float>(Time::RealtimeSinceStartup());
        return;
    }
    if (status.IsError()) {
        Log().LogErrorFormat("Error in server TimeSync.ResponseStatus:{0}ErrorInfo: {1}ErrorDetail: {2}StackTrace: {3}",
                             status.StatusCode, ErrorInfoText(status), status.ErrorDetail, status.StackTrace);
    } else {
        Log().LogWarningFormat(
            "Server TimeSync did not succeed, but no error was received.ResponseStatus:{0}RequestHandle: {1}",
            status.StatusCode, requestHandle);
    }
    BroadcastNetworkEvent(MessengerEvents::ExplicitTimeSyncFailed);
}

// Adds the time passed since the sync to the server's stamp: a stamp of 12:00:00 received at
// second 50 gives 12:00:30 at second 80. The seconds count from startup, so a changed device clock
// does not shift the result.
DateTime NetworkServiceQuastel::ServerTimeUTC() const {
    if (!m_isTimeSynced) return DateTime::UtcNow();
    return m_serverSyncTimeStamp.AddSeconds(static_cast<float>(Time::RealtimeSinceStartup()) - m_elapsedSecondsOnSync);
}

void NetworkServiceQuastel::OnTimeSyncWarning(ServiceManager::TimeSyncStatus status, std::int64_t seconds) {
    if (status == ServiceManager::TimeSyncStatus::OK) return;
    Log().LogWarningFormat("Time Sync Warning: There is a time discrepancy of {0} seconds with server. Status: {1}",
                           seconds, status);
    if (!BroadcastNetworkEvent(MessengerEvents::TimeSyncDiscrepancy, seconds)) {
        Log().LogError("Attempting to trigger a TimeSync discrepancy error but messenger service is null.");
    }
}

}  // namespace kinfolds::network
