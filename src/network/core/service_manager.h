#pragma once

#include "network/core/abstract_service.h"
#include "network/transport/rest_message_converter.h"

namespace kinfolds::network {

class IServiceLocator;
class QsAuthService;

// The one owner of the network services. It makes them from an environment's settings document, runs the loop that
// starts their queued requests, logs in again when one loses its authentication, and passes their events on to the
// game's callback. It outlives a restart of the application. Main thread only.
class ServiceManager : public virtual Owner {
public:
    using ServiceKind = std::function<std::shared_ptr<AbstractService>()>;

    enum class TimeSyncStatus { OK, OUT_OF_SYNC, UNKNOWN };

    struct EventData {
        enum class Reason { SERVICE_ERROR, AUTH_SERVICE_NULL, LOGIN_FAILED_REPETEADLY, INVALID_SERVICE_SETTINGS };

        Reason EventReason = Reason::SERVICE_ERROR;
        ResponseStatus ServiceResponseStatus;
    };

    class Callback {
    public:
        virtual ~Callback() = default;
        virtual void OnLoggedIn() {}
        virtual void OnAuthFailed(const std::string& serviceId, const EventData& data) {}
        virtual void OnCertificateFailed(const std::string& serviceId) {}
        virtual void OnServiceStarted(const std::string& serviceId) {}
        virtual void OnServiceStopped(const std::string& serviceId) {}
        virtual void OnServiceDown(const std::string& serviceId) {}
        virtual void OnForceClose(const std::string& serviceId, const EventData& data) {}
        virtual void OnForceUpdate(const std::string& serviceId, const EventData& data) {}
        // A core service found the server away and waits for it; the next call that it answers ends the wait.
        virtual void OnServiceUnreachable(const std::string& serviceId) {}
    };

    // The server-time check: seconds, attempts, milliseconds between them.
    static constexpr int RequestTimeout = 6;
    static constexpr int RequestMaxRetries = 2;
    static constexpr int RequestRetryDelay = 2000;
    static constexpr char ServerTimeHeader[] = "Server-Time";

    static ServiceManager& GetInstance();
    // Closes every connection at once, for the end of the program.
    static void DestroyInstance();

    // False, and the first stays, for an id that is already registered.
    bool RegisterService(const std::string& serviceId, ServiceKind kind);
    template <class TService>
    bool RegisterService(const std::string& serviceId) {
        return RegisterService(serviceId, [] { return std::make_shared<TService>(); });
    }
    void UnRegisterService(const std::string& serviceId) { m_registeredServices.erase(serviceId); }
    ServiceKind GetServiceType(const std::string& serviceId) const { return ValueOr(m_registeredServices, serviceId); }
    // The living service, or null.
    template <class TService = AbstractService>
    std::shared_ptr<TService> GetService(const std::string& serviceId) const {
        return std::dynamic_pointer_cast<TService>(ValueOr(m_services, serviceId));
    }

    // Makes the services anew, paused. False when there is no settings document.
    Task<bool> InitAsync(std::string gameVersion, Environment environment,
                         std::shared_ptr<IServiceLocator> serviceLocator, std::shared_ptr<Callback> callback,
                         RestMessageConverter::TypeRegistry fileDescriptors = {},
                         RestMessageConverter::MessageParsers messageParsers = {});
    // Blocks until InitAsync has ended, so it is for where no frame loop is running.
    void Init(std::string gameVersion, Environment environment, std::shared_ptr<IServiceLocator> serviceLocator,
              std::shared_ptr<Callback> callback, RestMessageConverter::TypeRegistry fileDescriptors = {},
              RestMessageConverter::MessageParsers messageParsers = {});
    // Leaves the dispatch loop stopped.
    Task<bool> ChangeEnvironmentAsync(Environment environment);
    bool IsInitialized() const { return m_initialized; }
    // Nothing happens when it is not the callback in place.
    void RemoveCallback(const std::shared_ptr<Callback>& callback);
    void SetGameVersion(const std::string& gameVersion);

    // The dispatch loop.
    void Start();
    void Stop();

    void StartAllServices();
    // Puts every service Down.
    void StopAllServices(bool clearPendingRequests, bool interruptOngoingRequests);
    Task<> DeInitializeAllServices(bool clearPendingRequests, bool interruptOngoingRequests);

    std::string AuthServiceUrl() const;
    // The outcomes of logging in again. One that found the server away is tried again at the next dispatch turn.
    void OnLogin();
    void OnLoginFailed(const ResponseStatus& status);

    // Compares the device's clock with that of ServerTimeUrl and raises TimeSync.
    Task<> ServerTimeAsync();

    // These apply a document that was located later to the services that wait for one.
    void AwaitUpdate(std::shared_ptr<AbstractService> service) {
        m_servicesAwaitingUpdate.push_back(std::move(service));
    }
    Task<> OnLocateServices_Update(EnvironmentSettings newEnvironmentSettings);
    Task<> OnLocateServices_UpdateAll(EnvironmentSettings newEnvironmentSettings);
    static bool ServiceConfigHasChanged(const AbstractService& service, const ServiceSettings& serviceSettings);

    // Seconds.
    std::int64_t TimeSyncTolerance = 60;
    bool TimeSyncOnInit = false;
    std::string ServerTimeUrl = "https://time.kinfolds.example";
    // Milliseconds.
    int DispatchFrequency = 0;
    double AuthFailedMinInterval = 0;

    // With the difference between the clocks in seconds.
    Event<TimeSyncStatus, std::int64_t> TimeSync;
    Event<const std::string&> NewServiceInstance;

private:
    class AuthServiceCallback;
    using Services = std::vector<std::shared_ptr<AbstractService>>;

    static void InitRestMessageConverter(const RestMessageConverter::TypeRegistry& fileDescriptors,
                                         const RestMessageConverter::MessageParsers& messageParsers);
    Task<bool> SetEnvironmentAsync(Environment environment);
    Task<> InitializeServicesAsync();
    void CreateService(const std::string& serviceId, const ServiceSettings& settings);
    void Subscribe(AbstractService& service);
    Task<> DispatchLoop(CancellationToken token);
    // A copy, because whatever is done to a service may reach the game's listeners and change the table.
    Services LivingServices() const;
    std::shared_ptr<Callback> EventsCallback() const;

    void HandleEventAuthFailed(const std::string& serviceId, const ResponseStatus& status);
    void HandleEventAwaitLogin(const std::string& serviceId);
    void HandleEventLoggedIn();
    std::optional<EventData::Reason> ReasonNotToLogIn() const;
    void LogInAgain();
    void StartServicesAwaitingLogin();
    void OnTimeSyncWarning(std::int64_t delaySeconds) { TimeSync.Invoke(TimeSyncStatus::OUT_OF_SYNC, delaySeconds); }
    Task<std::int64_t> FetchServerTime();

    bool m_initialized = false;
    bool m_running = false;
    Environment m_environment;
    std::string m_gameVersion;
    std::shared_ptr<IServiceLocator> m_serviceLocator;
    std::string m_serverCertificate;
    OrderedMap<std::string, Service> m_serviceSettings;
    std::map<std::string, ServiceKind> m_registeredServices;
    OrderedMap<std::string, std::shared_ptr<AbstractService>> m_services;
    std::shared_ptr<Callback> m_eventsCallback;
    std::shared_ptr<QsAuthService> m_authService;
    bool m_resolvingAuthFailed = false;
    bool m_loginAgainDue = false;
    Services m_servicesAwaitingLogin;
    Services m_servicesAwaitingUpdate;
    std::string m_failedAuthServiceId;
    std::optional<DateTime> m_timeSinceLastSuccessfulLogin;
    CancellationSource m_dispatchLoopCancellationTokenSource;
};

}  // namespace kinfolds::network
