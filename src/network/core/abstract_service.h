#pragma once

#include "base/event.h"
#include "network/core/service_driver.h"

namespace kinfolds::network {

struct DeviceTools {
    // No check is made, so every error counts towards a service's limit.
    static bool NetworkIsDown() { return false; }
};

// The base of every network service: its status, its settings, its count of errors and the policy by which it reacts
// to a failed request. The service manager hears of all this through the events. Main thread only.
class AbstractService : public virtual Owner, public std::enable_shared_from_this<AbstractService> {
public:
    enum class ServiceStatus { Uninitialized, Paused, Running, Down };

    // The service goes Down at the error after this many, counted over its whole life.
    static constexpr int MaxErrorsForServiceDown = 4;

    virtual bool UsesAuth() const { return false; }
    virtual std::string GetServiceId() const = 0;
    // Starts at most one queued request.
    virtual void DispatchRequest();
    virtual void CancelRequest(const RequestHandle& requestHandle);
    AbstractServiceDriver* GetDriver() const { return m_driver.get(); }

    // False, and nothing is made, when the protocol has no address.
    bool Init(std::string gameVersion, network::Environment environment, const ServiceSettings& settings,
              const std::string& serverCertificate);
    bool Init(network::ErrorPolicy errorPolicy, NetworkProtocol protocol);
    // Lets the calls under way end, then reconnects. The only way back from Down.
    Task<bool> InitWithNewSettings(ServiceSettings settings);
    Task<> DeInitialize(bool clearPendingRequests, bool interruptOngoingRequests);

    bool Start();
    // True when the service was running.
    bool Stop(bool clearPendingRequests, bool interruptOngoingRequests, bool isError, bool serviceIsDown);
    // Starts a paused service.
    bool CanExecuteRequests();
    void ApplyErrorPolicy(const ResponseStatus& responseStatus);
    void OnLoggedIn() { LoggedIn.Invoke(); }

    void SetGameVersion(std::string gameVersion);
    std::vector<TimeSpan> GetRtts() const;
    void ClearRtts();

    ServiceStatus Status() const { return m_status; }
    int ErrorCount() const { return m_errorCount; }
    bool IsInitialized() const { return m_status != ServiceStatus::Uninitialized; }
    bool IsRunning() const { return m_status == ServiceStatus::Running; }
    bool IsDown() const { return m_status == ServiceStatus::Down; }
    bool IsAvailable() const { return IsInitialized() && !IsDown(); }
    bool IsCoreService() const;

    std::map<NetworkProtocol, ProtocolSettings> SupportedProtocols;
    std::string GameVersion;
    network::Environment Environment;
    network::ErrorPolicy ErrorPolicy = network::ErrorPolicy::Default;
    NetworkProtocol Protocol = NetworkProtocol::Rest;
    std::optional<device::CacheSettings> CacheSettings;
    network::ErrorPolicy DefaultErrorPolicy = network::ErrorPolicy::Default;
    NetworkProtocol DefaultNetworkProtocol = NetworkProtocol::Rest;
    int RequestMaxRetries = 0;
    int RequestRetryDelayMs = 0;
    double RequestTimeoutSeconds = 0;
    int RttsBufferSize = 0;
    std::string ServerCertificate;

    // Each carries the service's own id.
    Event<const std::string&, const ResponseStatus&> AuthFailed, ForceClose, ForceUpdate;
    Event<const std::string&> AwaitLogin, CertificateFailed, ServiceStarted, ServiceStopped, ServiceDown, UpdateService,
        UpdateAllServices;
    // A core service found the server away; it tries again by itself.
    Event<const std::string&> Unreachable;
    Event<> LoggedIn;

protected:
    // Makes the driver, through CreateDriver.
    virtual void InitializeInternal() = 0;
    virtual void ApplySettings(const ServiceSettings& settings, const std::string& serverCertificate);
    virtual void StartInternal() {}
    virtual void StopInternal() {}
    virtual void ClearPendingRequests();
    virtual void InterruptOngoingRequests();

    template <class TDriver>
    TDriver* CreateDriver() {
        auto driver = std::make_unique<TDriver>();
        TDriver* created = driver.get();
        m_driver = std::move(driver);
        InitializeDriver();
        return created;
    }

    // Queues a call whose outcome is a CallResult. `report` gets the handle and the outcome after the error policy has
    // seen a failure, or ServiceDown at once when the service cannot take requests.
    template <class Call, class Report>
    RequestHandle Submit(Call call, Report report, bool executeInBackground = false) {
        const auto afterPolicy = [this, report](const RequestHandle& handle, const auto& result) {
            if (!result.status.IsOk()) ApplyErrorPolicy(result.status);
            report(handle, result);
        };
        const ServiceRequest request(std::move(call), afterPolicy, executeInBackground);
        if (CanExecuteRequests()) {
            m_driver->EnqueueRequest(request);
        } else {
            decltype(call(CancellationToken()).Result()) refusal;
            refusal.status = ResponseStatus::ServiceDown();
            report(request.RequestHandle, refusal);
        }
        return request.RequestHandle;
    }

private:
    void InitializeDriver();

    ServiceStatus m_status = ServiceStatus::Uninitialized;
    int m_errorCount = 0;
    std::unique_ptr<AbstractServiceDriver> m_driver;
};

}  // namespace kinfolds::network
