/*
 * Moves a service between its states and turns a failed status into a reaction. Settings are
 * stored here first and reach the driver only when InitializeDriver runs. A failure that comes
 * through Submit goes to ApplyErrorPolicy, where ReactionTo picks the reaction; that either raises
 * an event for a listener to act on or calls Stop on this service. Stop also keeps the count of
 * errors that finally puts the service Down. Until a driver exists, the calls that merely pass
 * through to it do nothing.
 */
#include "network/core/abstract_service.h"

#include "network/constants.h"

namespace kinfolds::network {
namespace {

// What ApplyErrorPolicy does about a status. Only Stop and Pause change this service directly; the
// others, apart from Nothing, just raise an event.
enum class Reaction {
    Nothing,
    AuthFailed,
    UpdateAll,
    UpdateThis,
    ForceUpdate,
    ForceClose,
    Stop,
    Pause,
    Certificate,
    Unreachable
};

// The Default policy never gets here, since ApplyErrorPolicy returns before. CoreOfflineService
// has no flag of its own: it sides with the core services on version codes, but with the optional
// ones on failures. NotFound, for example, closes the game for a core online service and stops
// either other kind.
Reaction ReactionTo(StatusCode code, ErrorPolicy policy) {
    using enum StatusCode;
    const bool isOnline = policy == ErrorPolicy::CoreOnlineService;
    const bool isOptional = policy == ErrorPolicy::OptionalService;
    switch (code) {
        case AccessForbidden:
        case AccessUnauthorized: return Reaction::AuthFailed;
        case ApiVersionMismatch:
        case ApiVersionClientAhead: return isOptional ? Reaction::UpdateThis : Reaction::UpdateAll;
        case ApiVersionServerAhead: return isOptional ? Reaction::Stop : Reaction::ForceUpdate;
        case InternalError:
        case NotFound:
        case OutOfSync:
        case ServiceInternalError:
        case Unimplemented:
        case WrongPacketId: return isOnline ? Reaction::ForceClose : Reaction::Stop;
        // A server that is away, as while it restarts, keeps what it acknowledged: the game waits for it to come back
        // rather than closing, and the service sends again what it was sending.
        case ServiceUnavailable: return isOnline ? Reaction::Unreachable : Reaction::Pause;
        case SessionNotValid: return Reaction::ForceClose;
        // For services that are not core online this is neither logged nor counted as an error,
        // because Nothing returns before Stop is reached.
        case Timeout:
        case TooManyRequests: return isOnline ? Reaction::ForceClose : Reaction::Nothing;
        case UntrustedCertificate: return Reaction::Certificate;
        // RequestCancelled lands here, so a cancelled call never counts against the service.
        default: return Reaction::Nothing;
    }
}

std::string Describe(Reaction reaction, ErrorPolicy policy) {
    switch (reaction) {
        case Reaction::ForceUpdate:
            return policy == ErrorPolicy::CoreOnlineService ? "FORCE UPDATE the game" : "FORCE UPDATE the service";
        case Reaction::ForceClose: return "FORCE CLOSE the game";
        case Reaction::Stop: return "STOP the service";
        case Reaction::Pause: return "PAUSE the service until the next login";
        case Reaction::Unreachable: return "WAIT for the server and try again";
        // Only UpdateAll and UpdateThis arrive here: AuthFailed and Nothing are not logged, and
        // LogReaction leaves out the description for Certificate.
        default: return "UPDATE the service";
    }
}

void LogReaction(Reaction reaction, ErrorPolicy policy, const std::string& serviceId, const ResponseStatus& status) {
    const char* kind = policy == ErrorPolicy::CoreOnlineService    ? "CORE ONLINE"
                       : policy == ErrorPolicy::CoreOfflineService ? "CORE OFFLINE"
                                                                   : "OPTIONAL";
    std::string line = Format("Received {0} status from {1} service {2}.", status.StatusCode, kind, serviceId);
    // A failed handshake is told by the game in its own words, once, rather than in the TLS library's at every try.
    if (reaction != Reaction::Certificate) line += Format(" The policy indicates to {0}", Describe(reaction, policy));
    if (reaction != Reaction::Certificate && !status.IsHandshakeFailure()) line += "\n" + status.ErrorDetail;
    using foundation::ELogLevel;
    // A certificate that is not trusted is told by the game as it tells the player.
    const bool toldElsewhere = status.StatusCode == StatusCode::SessionNotValid || reaction == Reaction::Certificate;
    NetworkLogger::Channel().Log(toldElsewhere ? ELogLevel::Information : ELogLevel::Warning, line);
}

}  // namespace

void AbstractService::DispatchRequest() {
    if (m_driver) m_driver->DispatchRequest();
}

void AbstractService::CancelRequest(const RequestHandle& requestHandle) {
    if (m_driver) m_driver->CancelRequest(requestHandle);
}

bool AbstractService::Init(std::string gameVersion, network::Environment environment, const ServiceSettings& settings,
                           const std::string& serverCertificate) {
    GameVersion = std::move(gameVersion);
    Environment = std::move(environment);
    // Has to come before the other Init, which reads the default policy, the default protocol and
    // the supported protocols that are stored here.
    ApplySettings(settings, serverCertificate);
    return Init(DefaultErrorPolicy, DefaultNetworkProtocol);
}

bool AbstractService::Init(network::ErrorPolicy errorPolicy, NetworkProtocol protocol) {
    // Checked before anything is assigned, so a refusal leaves policy, protocol and status as they
    // were. It also guards InitializeDriver, whose lookup of the protocol throws when there is no
    // entry.
    if (!SupportedProtocols.contains(protocol)) {
        NetworkLogger::Channel().LogWarningFormat("Protocol {0} is not supported", protocol);
        return false;
    }
    ErrorPolicy = errorPolicy;
    Protocol = protocol;
    InitializeInternal();
    m_status = ServiceStatus::Paused;
    return true;
}

Task<bool> AbstractService::InitWithNewSettings(ServiceSettings settings) {
    // Start accepts only Paused, so this is also what brings a service back from Down.
    m_status = ServiceStatus::Paused;
    ApplySettings(settings, ServerCertificate);
    if (!SupportedProtocols.contains(DefaultNetworkProtocol)) co_return false;
    if (m_driver) {
        // The same driver is kept, and with it the requests still queued. Calls under way go on
        // with the driver's own copy of the old settings; the new ones are handed over only after
        // those calls have ended.
        co_await m_driver->DeInitialize(false, false);
        InitializeDriver();
    } else {
        InitializeInternal();
    }
    co_return true;
}

void AbstractService::InitializeDriver() {
    // A weak pointer, because the service owns the driver and a shared one would keep both alive
    // for ever. The service must already be held by a shared_ptr here, or the driver gets an empty
    // pointer.
    m_driver->SetOwningService(weak_from_this());
    m_driver->SetGameVersion(GameVersion);
    m_driver->Initialize({Environment, Protocol, SupportedProtocols.at(Protocol), RequestMaxRetries,
                          RequestRetryDelayMs, RequestTimeoutSeconds, ServerCertificate, RttsBufferSize});
}

void AbstractService::ApplySettings(const ServiceSettings& settings, const std::string& serverCertificate) {
    // Both the default and the current value are set. The Init that takes a policy and a protocol
    // can later change the current pair and leave the defaults alone.
    ErrorPolicy = DefaultErrorPolicy = settings.ErrorPolicy;
    Protocol = DefaultNetworkProtocol = settings.ActiveProtocol;
    RequestMaxRetries = settings.MaxRetries;
    RequestRetryDelayMs = settings.RetryDelay;
    RequestTimeoutSeconds = settings.Timeout;
    RttsBufferSize = settings.RttsBufferSize;
    CacheSettings = settings.Cache;
    ServerCertificate = serverCertificate;
    SupportedProtocols = settings.Protocols;
}

Task<> AbstractService::DeInitialize(bool clearPendingRequests, bool interruptOngoingRequests) {
    if (IsRunning()) {
        StopInternal();
        m_status = ServiceStatus::Paused;
        ServiceStopped.Invoke(GetServiceId());
    }
    // The service is already paused while the driver finishes; the returned task ends when the
    // driver is done.
    return m_driver ? m_driver->DeInitialize(clearPendingRequests, interruptOngoingRequests) : CompletedTask();
}

bool AbstractService::Start() {
    // A service that is already Running gets false too, so false does not mean that it is stopped.
    if (m_status != ServiceStatus::Paused) {
        NetworkLogger::Channel().LogInformationFormat("Service {0} couldn't start because it's {1}", GetServiceId(),
                                                      m_status);
        return false;
    }
    // Running comes first, because the loops that StartInternal begins make their first turn at once.
    m_status = ServiceStatus::Running;
    StartInternal();
    ServiceStarted.Invoke(GetServiceId());
    return true;
}

// An error counts even when the service is already paused, so several calls that fail together
// each add one. A service that is already Down returns early: nothing more is counted and
// ServiceDown is not raised twice.
bool AbstractService::Stop(bool clearPendingRequests, bool interruptOngoingRequests, bool isError, bool serviceIsDown) {
    const bool wasRunning = IsRunning();
    if (wasRunning) {
        StopInternal();
        m_status = ServiceStatus::Paused;
        if (clearPendingRequests) ClearPendingRequests();
        if (interruptOngoingRequests) InterruptOngoingRequests();
        // When the caller declares the service down, listeners hear only ServiceDown. When the
        // error limit takes a running service down, they hear ServiceStopped first and then
        // ServiceDown.
        if (!serviceIsDown) ServiceStopped.Invoke(GetServiceId());
    }
    if (IsDown()) return wasRunning;
    if (isError && !DeviceTools::NetworkIsDown()) ++m_errorCount;
    // With a limit of 4, errors one to four leave the service paused; the fifth makes 5 > 4 and
    // takes it Down.
    if (serviceIsDown || m_errorCount > MaxErrorsForServiceDown) {
        m_status = ServiceStatus::Down;
        ServiceDown.Invoke(GetServiceId());
    }
    return wasRunning;
}

bool AbstractService::CanExecuteRequests() {
    if (!IsAvailable()) return false;
    // Available but not running can only mean Paused, so Start does not refuse here.
    if (!IsRunning()) Start();
    return true;
}

void AbstractService::ApplyErrorPolicy(const ResponseStatus& responseStatus) {
    const std::string id = GetServiceId();
    if (ErrorPolicy == network::ErrorPolicy::Default) {
        NetworkLogger::Channel().LogWarningFormat(
            "Received {0} status from service {1} with DEFAULT policy. The policy indicates to DO NOTHING\n{2}",
            responseStatus.StatusCode, id, responseStatus.ErrorDetail);
        return;
    }
    const Reaction reaction = ReactionTo(responseStatus.StatusCode, ErrorPolicy);
    // Pause ends in waiting for a login, which means nothing to a service without authentication;
    // such a service ignores the status.
    if (reaction == Reaction::Nothing || (reaction == Reaction::Pause && !UsesAuth())) return;
    if (reaction != Reaction::AuthFailed) LogReaction(reaction, ErrorPolicy, id, responseStatus);
    switch (reaction) {
        case Reaction::AuthFailed: return AuthFailed.Invoke(id, responseStatus);
        case Reaction::UpdateAll: return UpdateAllServices.Invoke(id);
        case Reaction::UpdateThis: return UpdateService.Invoke(id);
        case Reaction::ForceUpdate: return ForceUpdate.Invoke(id, responseStatus);
        case Reaction::ForceClose: return ForceClose.Invoke(id, responseStatus);
        case Reaction::Certificate: return CertificateFailed.Invoke(id);
        case Reaction::Unreachable: return Unreachable.Invoke(id);
        // Drops the queue, cancels the calls under way and counts an error. Pause below differs in
        // keeping the queue, so those requests can still be sent later.
        case Reaction::Stop: Stop(true, true, true, false); return;
        case Reaction::Pause: Stop(false, true, true, false); return AwaitLogin.Invoke(id);
        case Reaction::Nothing: return;
    }
}

bool AbstractService::IsCoreService() const {
    return ErrorPolicy == network::ErrorPolicy::CoreOnlineService ||
           ErrorPolicy == network::ErrorPolicy::CoreOfflineService;
}

void AbstractService::SetGameVersion(std::string gameVersion) {
    // Kept here as well, so that a driver made later gets it from InitializeDriver.
    GameVersion = std::move(gameVersion);
    if (m_driver) m_driver->SetGameVersion(GameVersion);
}

std::vector<TimeSpan> AbstractService::GetRtts() const {
    return m_driver ? m_driver->GetRtts() : std::vector<TimeSpan>();
}

void AbstractService::ClearRtts() {
    if (m_driver) m_driver->ClearRtts();
}

void AbstractService::ClearPendingRequests() {
    if (m_driver) m_driver->ClearPendingRequests();
}

void AbstractService::InterruptOngoingRequests() {
    // The cancel signals are given before the task is returned; only the wait for the calls to end
    // is dropped.
    if (m_driver) m_driver->InterruptOngoingRequestsAsync().Forget();
}

}  // namespace kinfolds::network
