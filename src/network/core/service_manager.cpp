/*
 * Builds the set of network services from an environment's settings document, drives their request
 * queues from one timed loop, and recovers them together when authentication is lost. Registration
 * stores only factories; the services themselves are made once a document has been located, and
 * they are replaced as a whole when the environment changes. Their events come back here, where
 * most are forwarded to the game's callback, while the authentication ones stop services, start a
 * login and collect whoever waits for it. The waiting lists and the resolving flag are shared
 * between these handlers and the dispatch loop, so the order in which they are changed matters.
 */
#include "network/core/service_manager.h"

#include "base/console.h"
#include "base/dispatcher.h"
#include "base/numbers.h"
#include "base/waits.h"
#include "google/rpc/error_details.pb.h"
#include "google/rpc/status.pb.h"
#include "network/constants.h"
#include "network/services/auth_service.h"
#include "network/services/game_service.h"
#include "network/settings/settings_locator.h"
#include "network/transport/crypto_tools.h"
#include "velmora/quastel/protobuf/RestMessages.pb.h"
#include "velmora/quastel/protobuf/common.pb.h"
#include "velmora/quastel/protobuf/testActions.pb.h"

namespace kinfolds::network {
namespace {

using Reason = ServiceManager::EventData::Reason;

// Not destroyed at exit, when the libraries under its connections may be gone.
ServiceManager* s_instance = nullptr;

const foundation::LogChannel& Log() {
    return NetworkLogger::Channel();
}

}  // namespace

// Carries the outcome of a repeated login back to the manager. The login is asynchronous and holds
// this object through a shared pointer, so it may answer after the manager has gone; the lifetime
// token is therefore tested before the reference is used.
class ServiceManager::AuthServiceCallback : public QsAuthService::Callback {
public:
    explicit AuthServiceCallback(ServiceManager& manager) : m_manager(manager), m_managerLifetime(manager.Token()) {}

    void OnLogin(const RequestHandle&, const qs::AccountCredentials&, const qs::LoginResponse*,
                 const ResponseStatus& status) override {
        if (!m_managerLifetime.IsAlive()) return;
        if (status.IsOk()) {
            Log().LogInformation("[SERVICE_MANAGER] OnLogin: logged in again");
            m_manager.OnLogin();
        } else {
            Log().LogWarning("[SERVICE_MANAGER] OnLogin: " + status.ToString());
            m_manager.OnLoginFailed(status);
        }
    }

private:
    ServiceManager& m_manager;
    LifetimeToken m_managerLifetime;
};

ServiceManager& ServiceManager::GetInstance() {
    if (!s_instance) s_instance = new ServiceManager;
    return *s_instance;
}

void ServiceManager::DestroyInstance() {
    // The pointer is nulled before the destructor runs, a second call deletes null and does
    // nothing, and a later GetInstance makes a new manager.
    delete std::exchange(s_instance, nullptr);
}

// Only the factory is kept. It is called in CreateService, so an id registered after
// initialisation gets no service until the services are next made anew.
bool ServiceManager::RegisterService(const std::string& serviceId, ServiceKind kind) {
    const bool isNew = m_registeredServices.emplace(serviceId, std::move(kind)).second;
    if (!isNew) Log().LogWarning("Service " + serviceId + " is already registered");
    return isNew;
}

Task<bool> ServiceManager::InitAsync(std::string gameVersion, Environment environment,
                                     std::shared_ptr<IServiceLocator> serviceLocator,
                                     std::shared_ptr<Callback> callback,
                                     RestMessageConverter::TypeRegistry fileDescriptors,
                                     RestMessageConverter::MessageParsers messageParsers) {
    // Stays false across every await below, and also when one of them throws, so IsInitialized is
    // true only after a complete run.
    m_initialized = false;
    m_serviceLocator = NotNull(std::move(serviceLocator), "serviceLocator");
    m_gameVersion = std::move(gameVersion);
    m_eventsCallback = std::move(callback);
    InitRestMessageConverter(fileDescriptors, messageParsers);
    // The outcome of the time check is only raised as an event; an unreachable time server delays
    // the initialisation but does not fail it.
    if (TimeSyncOnInit) co_await ServerTimeAsync();
    co_return m_initialized = co_await SetEnvironmentAsync(std::move(environment));
}

void ServiceManager::Init(std::string gameVersion, Environment environment,
                          std::shared_ptr<IServiceLocator> serviceLocator, std::shared_ptr<Callback> callback,
                          RestMessageConverter::TypeRegistry fileDescriptors,
                          RestMessageConverter::MessageParsers messageParsers) {
    BlockOn(InitAsync(std::move(gameVersion), std::move(environment), std::move(serviceLocator), std::move(callback),
                      std::move(fileDescriptors), std::move(messageParsers)));
}

void ServiceManager::InitRestMessageConverter(const RestMessageConverter::TypeRegistry& fileDescriptors,
                                              const RestMessageConverter::MessageParsers& messageParsers) {
    RestMessageConverter::TypeRegistry registry = {
        google::rpc::Status::descriptor()->file(), google::rpc::ErrorInfo::descriptor()->file(),
        qs::Platform::descriptor()->file(),        qs::Echo::descriptor()->file(),
        qs::PacketRequest::descriptor()->file(),   qs::LoginResponse::descriptor()->file(),
        qs::RestRequest::descriptor()->file()};
    registry.insert(registry.end(), fileDescriptors.begin(), fileDescriptors.end());
    RestMessageConverter::MessageParsers parsers = {
        {Constants::GameActionGenerateCreatures, &qs::GenerateCreaturesResponse::default_instance()},
        {Constants::GameActionEcho, &qs::Echo::default_instance()}};
    parsers.insert(messageParsers.begin(), messageParsers.end());
    RestMessageConverter::Initialize(std::move(registry), std::move(parsers));
}

Task<bool> ServiceManager::ChangeEnvironmentAsync(Environment environment) {
    Log().LogInformationFormat(
        "Changing current environmet to '{0}' environment ({1}). All services will be temporarily stopped",
        environment.Id, environment.Type);
    // Cancels the loop before the services are replaced. Nothing here starts it again, so the
    // caller has to call Start afterwards.
    Stop();
    m_initialized = false;
    co_return m_initialized = co_await SetEnvironmentAsync(std::move(environment));
}

Task<bool> ServiceManager::SetEnvironmentAsync(Environment environment) {
    const auto located = co_await NotNull(m_serviceLocator, "serviceLocator")->LocateServicesAsync(environment);
    // Without a document, default settings and an empty environment take the place of the old
    // ones, and the function returns before the existing services are touched.
    const EnvironmentSettings document = located.value_or(EnvironmentSettings());
    m_environment = located ? environment : Environment();
    DispatchFrequency = document.Global.DispatchFrequency;
    AuthFailedMinInterval = document.Global.AuthFailedMinInterval;
    m_serverCertificate = document.Global.ServerCertificate;
    m_serviceSettings = document.Services;
    if (!located) {
        Log().LogError("ServiceManager initialization failed: could not load configurations from ServiceLocator");
        co_return false;
    }
    // The key is set before any service is made from this document.
    CryptoTools::Initialize(document.Global.ServerEncryptionKey);
    co_await InitializeServicesAsync();
    co_return true;
}

Task<> ServiceManager::InitializeServicesAsync() {
    co_await DeInitializeAllServices(true, true);
    m_services.clear();
    // State that belongs to the previous services must not reach the new ones. A resolving flag
    // left set would make HandleEventAuthFailed ignore their first failure, and an old login time
    // could make ReasonNotToLogIn refuse a login.
    m_authService = nullptr;
    m_resolvingAuthFailed = false;
    m_loginAgainDue = false;
    m_servicesAwaitingLogin.clear();
    m_servicesAwaitingUpdate.clear();
    m_failedAuthServiceId.clear();
    m_timeSinceLastSuccessfulLogin.reset();
    // Iterates over a copy, because CreateService raises NewServiceInstance and a listener may
    // cause m_serviceSettings to be replaced.
    for (const auto& [id, entry] : OrderedMap<std::string, Service>(m_serviceSettings)) {
        if (entry.Enabled && m_registeredServices.contains(id)) CreateService(id, entry.Settings);
    }
}

// The id must be registered, since at() throws otherwise. A service whose Init fails is dropped
// and never enters the table.
void ServiceManager::CreateService(const std::string& serviceId, const ServiceSettings& settings) {
    const auto service = m_registeredServices.at(serviceId)();
    if (!service->Init(m_gameVersion, m_environment, settings, m_serverCertificate)) {
        Log().LogWarning("Failed to initialize Service " + serviceId);
        return;
    }
    // The service is in the table and subscribed to before it is announced, so a listener of
    // NewServiceInstance can already find it with GetService.
    m_services[serviceId] = service;
    Subscribe(*service);
    NewServiceInstance.Invoke(serviceId);
    if (serviceId == Constants::ServiceIdAuth) m_authService = GetService<QsAuthService>(serviceId);
    if (serviceId != Constants::ServiceIdGame) return;
    if (const auto game = GetService<QsGameService>(serviceId))
        game->TimeSyncWarning.Add(this, &ServiceManager::OnTimeSyncWarning);
}

// The handlers look the callback up at each event instead of capturing it, so a callback that was
// removed or replaced gets nothing more.
void ServiceManager::Subscribe(AbstractService& service) {
    using Id = const std::string&;
    service.ServiceStarted.Add(this, [this](Id id) { EventsCallback()->OnServiceStarted(id); });
    service.ServiceStopped.Add(this, [this](Id id) { EventsCallback()->OnServiceStopped(id); });
    service.ServiceDown.Add(this, [this](Id id) { EventsCallback()->OnServiceDown(id); });
    service.CertificateFailed.Add(this, [this](Id id) { EventsCallback()->OnCertificateFailed(id); });
    service.ForceClose.Add(this, [this](Id id, const ResponseStatus& status) {
        EventsCallback()->OnForceClose(id, {Reason::SERVICE_ERROR, status});
    });
    service.Unreachable.Add(this, [this](Id id) { EventsCallback()->OnServiceUnreachable(id); });
    service.ForceUpdate.Add(this, [this](Id id, const ResponseStatus& status) {
        EventsCallback()->OnForceUpdate(id, {Reason::SERVICE_ERROR, status});
    });
    service.AuthFailed.Add(this, &ServiceManager::HandleEventAuthFailed);
    service.AwaitLogin.Add(this, &ServiceManager::HandleEventAwaitLogin);
    service.LoggedIn.Add(this, &ServiceManager::HandleEventLoggedIn);
}

std::shared_ptr<ServiceManager::Callback> ServiceManager::EventsCallback() const {
    // An empty Callback stands in for a missing one, so callers need no null check. The returned
    // pointer also keeps the callback alive if it removes itself while being called.
    return m_eventsCallback ? m_eventsCallback : std::make_shared<Callback>();
}

void ServiceManager::RemoveCallback(const std::shared_ptr<Callback>& callback) {
    if (m_eventsCallback == callback) m_eventsCallback = nullptr;
}

ServiceManager::Services ServiceManager::LivingServices() const {
    Services services;
    for (const auto& [id, service] : m_services)
        services.push_back(service);
    return services;
}

void ServiceManager::SetGameVersion(const std::string& gameVersion) {
    // The stored copy is for services made later; the loop updates those that exist now.
    m_gameVersion = gameVersion;
    for (const auto& service : LivingServices())
        service->SetGameVersion(gameVersion);
}

void ServiceManager::Start() {
    // A second Start while the loop runs returns here, so there are never two loops started by
    // repeated calls.
    if (std::exchange(m_running, true)) return;
    // Each loop gets a new source, because the previous one may have been cancelled by Stop.
    m_dispatchLoopCancellationTokenSource = {};
    DispatchLoop(m_dispatchLoopCancellationTokenSource.Token()).Forget();
}

// Ends only the dispatching. The services keep their own state and their queues.
void ServiceManager::Stop() {
    m_dispatchLoopCancellationTokenSource.Cancel();
    m_running = false;
}

Task<> ServiceManager::DispatchLoop(CancellationToken token) {
    while (true) {
        // The flag is cleared before the login is tried, so a failure that sets it again is kept
        // for the next turn.
        if (std::exchange(m_loginAgainDue, false)) Guarded([this] { LogInAgain(); });
        for (const auto& service : LivingServices()) {
            if (service->IsRunning()) Guarded([&] { service->DispatchRequest(); });
        }
        // The interval is read anew each turn, so a changed DispatchFrequency applies from the
        // next wait. At 100 ms a running service is asked to dispatch at most about ten times a
        // second. This wait is also where the token cancelled by Stop is seen.
        co_await DelayRealtime(DispatchFrequency, token);
    }
}

void ServiceManager::StartAllServices() {
    for (const auto& service : LivingServices())
        service->Start();
}

void ServiceManager::StopAllServices(bool clearPendingRequests, bool interruptOngoingRequests) {
    for (const auto& service : LivingServices())
        service->Stop(clearPendingRequests, interruptOngoingRequests, false, true);
}

Task<> ServiceManager::DeInitializeAllServices(bool clearPendingRequests, bool interruptOngoingRequests) {
    const Services services = LivingServices();
    std::vector<Task<>> tasks;
    for (const auto& service : services)
        tasks.push_back(service->DeInitialize(clearPendingRequests, interruptOngoingRequests));
    // The table is emptied before the wait, so nobody can fetch a service that is shutting down.
    // The local copy keeps the services alive until all of them have ended.
    m_services.clear();
    co_await WhenAll(std::move(tasks));
}

std::string ServiceManager::AuthServiceUrl() const {
    return m_authService ? m_authService->ServerUrl() : "";
}

void ServiceManager::HandleEventAuthFailed(const std::string& serviceId, const ResponseStatus& status) {
    EventsCallback()->OnAuthFailed(serviceId, {Reason::SERVICE_ERROR, status});
    // The check comes after the callback, which may have removed the services. When several
    // services fail for the same lost login, the first starts the recovery and the others are only
    // reported.
    if (!GetService(serviceId) || m_resolvingAuthFailed) return;

    Log().LogInformation("[SERVICE_MANAGER] AUTH_FAILED on " + serviceId +
                         ": All services needing auth will be stopped until renewing the token");
    m_failedAuthServiceId = serviceId;
    m_resolvingAuthFailed = true;
    for (const auto& service : LivingServices()) {
        // Services that were not running are left out of the waiting list, so a successful login
        // does not start something that was stopped for another reason.
        if (!service->IsRunning() || !service->UsesAuth()) continue;
        service->Stop(false, false, false, false);
        m_servicesAwaitingLogin.push_back(service);
    }

    // When no login is allowed, the resolving flag stays set and the stopped services keep
    // waiting; further failures are only reported until a login succeeds or the services are made
    // anew.
    if (const auto reason = ReasonNotToLogIn()) {
        Log().LogInformation("Unable to authenticate. The policy indicates to FORCE CLOSE the game");
        EventsCallback()->OnForceClose(serviceId, {*reason});
    } else {
        LogInAgain();
    }
}

void ServiceManager::LogInAgain() {
    // Both are tested again because the dispatch loop calls this on a later turn, when the service
    // or its credentials may be gone.
    if (m_authService && m_authService->Credentials())
        m_authService->Login(*m_authService->Credentials(), std::make_shared<AuthServiceCallback>(*this));
}

// Keeps a session that is rejected right after a login from causing an endless series of logins.
// With AuthFailedMinInterval at 60000, a failure 20 seconds after the last login gives
// LOGIN_FAILED_REPETEADLY, while one after 90 seconds may log in. With no login recorded the
// interval is not applied, and missing credentials give the same reason as a recent login.
std::optional<Reason> ServiceManager::ReasonNotToLogIn() const {
    if (!m_authService) return Reason::AUTH_SERVICE_NULL;
    const bool loggedInRecently =
        m_timeSinceLastSuccessfulLogin &&
        (DateTime::UtcNow() - *m_timeSinceLastSuccessfulLogin).TotalMilliseconds() < AuthFailedMinInterval;
    if (loggedInRecently || !m_authService->Credentials()) return Reason::LOGIN_FAILED_REPETEADLY;
    return std::nullopt;
}

void ServiceManager::HandleEventAwaitLogin(const std::string& serviceId) {
    if (const auto service = GetService(serviceId)) m_servicesAwaitingLogin.push_back(service);
}

void ServiceManager::HandleEventLoggedIn() {
    m_timeSinceLastSuccessfulLogin = DateTime::UtcNow();
    // During a recovery the waiting services are left to OnLogin, which also ends the recovery.
    if (!m_resolvingAuthFailed) StartServicesAwaitingLogin();
    EventsCallback()->OnLoggedIn();
}

void ServiceManager::OnLogin() {
    m_timeSinceLastSuccessfulLogin = DateTime::UtcNow();
    StartServicesAwaitingLogin();
    // Cleared only after the services have started, so an authentication failure raised from
    // within their Start does not begin another recovery.
    m_resolvingAuthFailed = false;
}

void ServiceManager::OnLoginFailed(const ResponseStatus& status) {
    // The server being away says nothing of the account, which logs in once it is back.
    if (status.StatusCode == StatusCode::ServiceUnavailable) {
        // The resolving flag and the waiting list are left as they are, and the dispatch loop
        // makes the next attempt; while that loop is stopped, no attempt follows.
        m_loginAgainDue = true;
        return;
    }
    // Passes a copy of the id, because the callback may lead to InitializeServicesAsync, which
    // clears the member.
    EventsCallback()->OnForceClose(std::string(m_failedAuthServiceId), {Reason::LOGIN_FAILED_REPETEADLY, status});
}

void ServiceManager::StartServicesAwaitingLogin() {
    // The list is emptied before anything starts, so a service that asks to await login from
    // within Start joins the next list and does not alter the one being walked.
    for (const auto& service : std::exchange(m_servicesAwaitingLogin, {}))
        service->Start();
}

// Unix seconds, or 0 when they cannot be had.
Task<std::int64_t> ServiceManager::FetchServerTime() {
    platform::HttpClient client({.timeoutSeconds = RequestTimeout});
    platform::HttpResponse response;
    // The first attempt goes out at once and only a repeat waits. With 2 attempts, a 6 second
    // time-out and a 2000 ms pause, a silent server costs about 14 seconds.
    for (int attempt = 0; attempt < RequestMaxRetries && !response.IsSuccess(); ++attempt) {
        if (attempt > 0) co_await DelayRealtime(RequestRetryDelay);
        response = co_await client.SendAsync({.url = ServerTimeUrl});
    }
    if (!response.IsSuccess()) {
        Log().LogWarningFormat("[TimeSync] Unable to retrieve server time\nStatus: {0} - Reason: {1}",
                               response.HasReply() ? response.statusCode : 503,
                               response.HasReply() ? response.reason : "Ostrel's response was null");
        co_return 0;
    }
    // A missing header and an unreadable number both end as 0; they differ only in the warning.
    const auto value = platform::FindHeader(response.headers, ServerTimeHeader);
    const auto seconds = TryParse<std::int64_t>(value.value_or(""));
    if (!value) {
        Log().LogWarning("[TimeSync] Unable to retrieve server time: Server-Time key not present in headers");
    } else if (!seconds) {
        Log().LogWarning("[TimeSync] Unable to retrieve server time: Failed to parse Server-Time header value of " +
                         *value + " as long");
    }
    co_return seconds.value_or(0);
}

Task<> ServiceManager::ServerTimeAsync() {
    const std::int64_t serverSeconds = co_await FetchServerTime();
    // Covers the 0 that stands for a failed fetch as well as negative values, neither of which can
    // be compared with the clock.
    if (serverSeconds < 1) co_return TimeSync.Invoke(TimeSyncStatus::UNKNOWN, 0);

    const DateTime now = DateTime::UtcNow();
    // The sign is dropped, so a fast clock and a slow one count alike. A device at 1000 against a
    // server at 1090 gives 90, which exceeds a tolerance of 60; a difference of exactly 60 is
    // still OK.
    const std::int64_t delay = std::abs(now.ToUnixSeconds() - serverSeconds);
    const std::string times = Format("[TimeSync] ServerTime: {0} - Client Time: {1} - Delay: {2}",
                                     DateTime::FromUnixSeconds(serverSeconds).ToLocalTime(), now.ToLocalTime(), delay);
    if (delay > TimeSyncTolerance) {
        Log().LogWarningFormat("{0} (exceeds tolerance of {1} seconds)", times, TimeSyncTolerance);
        TimeSync.Invoke(TimeSyncStatus::OUT_OF_SYNC, delay);
    } else {
        Log().LogInformation(times + " seconds");
        TimeSync.Invoke(TimeSyncStatus::OK, delay);
    }
}

bool ServiceManager::ServiceConfigHasChanged(const AbstractService& service, const ServiceSettings& serviceSettings) {
    // Protocol settings are compared only for the protocol in use, so a change to another
    // protocol's settings does not count.
    return serviceSettings.ActiveProtocol != service.Protocol || serviceSettings.ErrorPolicy != service.ErrorPolicy ||
           ValueOr(serviceSettings.Protocols, service.Protocol) !=
               ValueOr(service.SupportedProtocols, service.Protocol);
}

Task<> ServiceManager::OnLocateServices_Update(EnvironmentSettings newEnvironmentSettings) {
    // The list is emptied even if no entry matches. The local copy owns the service, which keeps
    // the reference below valid across the await.
    const Services waiting = std::exchange(m_servicesAwaitingUpdate, {});
    if (waiting.empty()) co_return;
    AbstractService& service = *waiting.front();
    const Service* entry = FindValue(newEnvironmentSettings.Services, service.GetServiceId());
    if (!entry) co_return;
    // Unchanged settings are treated like unusable ones: InitWithNewSettings is not called and the
    // service is stopped.
    if (entry->Enabled && ServiceConfigHasChanged(service, entry->Settings) &&
        co_await service.InitWithNewSettings(entry->Settings)) {
        service.Start();
    } else {
        Log().LogInformation("Configuration for service " + service.GetServiceId() +
                             " is not valid. The service will be DOWN until game restart");
        service.Stop(true, true, true, true);
    }
}

// The first waiting service that has an entry in the document decides for all: if it accepts
// changed settings, every waiting service is started, otherwise the game is told to close.
// Services without an entry are passed over, and if none has one, nothing is started or reported.
Task<> ServiceManager::OnLocateServices_UpdateAll(EnvironmentSettings newEnvironmentSettings) {
    m_serviceSettings = newEnvironmentSettings.Services;
    const Services waiting = std::exchange(m_servicesAwaitingUpdate, {});
    for (const auto& service : waiting) {
        const Service* entry = FindValue(newEnvironmentSettings.Services, service->GetServiceId());
        if (!entry) continue;
        if (ServiceConfigHasChanged(*service, entry->Settings) &&
            co_await service->InitWithNewSettings(entry->Settings)) {
            for (const auto& other : waiting)
                other->Start();
        } else {
            Log().LogInformation("Configuration for service " + service->GetServiceId() +
                                 " is not valid. The policy indicates to FORCE CLOSE the game");
            EventsCallback()->OnForceClose(service->GetServiceId(), {Reason::INVALID_SERVICE_SETTINGS});
        }
        co_return;
    }
}

}  // namespace kinfolds::network
