/*
 * Queues requests, runs them and carries their calls over gRPC or HTTP. DispatchRequest takes one
 * request from the queue, records it with its cancellation and task, and RunRequest removes the
 * record before it reports. CallWithRetries repeats Attempt with growing waits, and Attempt picks
 * the transport that Initialize prepared and turns exceptions into statuses. DeInitialize drops
 * the transport only after the ongoing calls have ended, so Initialize can then set up a new one
 * on the same driver.
 */
#include "network/core/service_driver.h"

#include "base/format.h"
#include "base/numbers.h"
#include "base/waits.h"
#include "network/constants.h"
#include "network/transport/status_mapping.h"
#include "protocol/enum_names.h"
#include "velmora/quastel/protobuf/common.pb.h"

namespace kinfolds::network {
namespace {

constexpr int kExponentialBackoffFactor = 2;

// The servers know no desktop build.
qs::ClientBuild::ClientBuildType GetClientBuildType() {
    return qs::ClientBuild::ANDROID;
}

}  // namespace

void AbstractServiceDriver::Initialize(DriverSettings settings) {
    m_settings = std::move(settings);
    // Round trips measured under the former settings say nothing about the new connection.
    m_rtts.clear();
    // Only the client for the chosen protocol is made. The attempt methods check theirs with
    // NotNull, so a missing one ends as a failed status and not as a null access.
    if (m_settings.protocol == NetworkProtocol::Rpc) {
        m_rpcChannel = std::make_unique<RpcChannel>(m_settings.settings, m_settings.certificate);
    } else if (m_settings.protocol == NetworkProtocol::Rest) {
        m_httpClient = CreateHttpClient(m_settings.settings.Ssl, m_settings.requestTimeoutSeconds);
    }
    InitializeInternal();
}

void AbstractServiceDriver::InitializeInternal() {
    // The version is an option written on the service in its proto definition. Without a
    // descriptor the stored version is left as it is.
    if (m_descriptor) m_serviceVersion = m_descriptor->options().GetExtension(qs::version);
}

Task<> AbstractServiceDriver::DeInitialize(bool clearPendingRequests, bool interruptOngoingRequests) {
    if (clearPendingRequests) ClearPendingRequests();
    // Calls under way still use the channel or the HTTP client, so both must outlive this wait;
    // Cleanup frees them.
    co_await (interruptOngoingRequests ? InterruptOngoingRequestsAsync() : AwaitOngoingRequestsAsync());
    Cleanup();
}

void AbstractServiceDriver::Cleanup() {
    m_httpClient.reset();
    m_rpcChannel.reset();
    m_rtts.clear();
}

void AbstractServiceDriver::EnqueueRequest(ServiceRequest request, bool insertFront) {
    // At the front it becomes the next request to be dispatched, ahead of those already waiting.
    m_pendingRequests.insert(insertFront ? m_pendingRequests.begin() : m_pendingRequests.end(), std::move(request));
}

void AbstractServiceDriver::DispatchRequest() {
    // CancelRequest only marks a queued request; it is dropped here, without a report, once it
    // reaches the front.
    while (!m_pendingRequests.empty() && m_pendingRequests.front().IsCancelled)
        m_pendingRequests.pop_front();
    if (m_pendingRequests.empty()) return;
    ServiceRequest request = std::move(m_pendingRequests.front());
    m_pendingRequests.pop_front();

    // Recorded before it starts, because a call can end, and its callbacks can come back here, before its first wait.
    const auto service = m_service.lock();
    const RequestHandle handle = request.RequestHandle;
    // The token is taken at once and no reference to the record is kept, because other dispatches
    // or finished calls can move or erase the entries.
    const CancellationToken token = m_dispatchedRequests.emplace_back(CancellableRequest{handle}).cancellation.Token();
    const Task<> task = DispatchRequestInternal(std::move(request), token);
    // Searched for again, since a call that ended during its first turn has already erased its
    // record; its task then needs no keeping.
    const auto record = std::ranges::find(m_dispatchedRequests, handle, &CancellableRequest::handle);
    if (record != m_dispatchedRequests.end()) record->task = task;
}

Task<> AbstractServiceDriver::DispatchRequestInternal(ServiceRequest request, CancellationToken token) {
    return RunRequest(std::move(request), std::move(token));
}

Task<> AbstractServiceDriver::RunRequest(ServiceRequest request, CancellationToken token) {
    // The call does not report by itself: it hands back an action that holds the outcome, so the
    // record can be cleared first.
    const Action report = co_await request.Rpc(token);
    // Must come before the report. A callback that waits for the ongoing requests would otherwise
    // wait for the very task it runs in.
    FinalizeRequest(request.RequestHandle);
    // Holds the service while the report runs. The report made by Submit uses a bare pointer to
    // the service, and a callback may let go of its last other owner.
    const auto service = m_service.lock();
    // A cancelled request stays silent unless it asked to be told.
    if (!token.IsCancellationRequested() || request.ReportsWhenCancelled) report();
}

void AbstractServiceDriver::FinalizeRequest(const RequestHandle& requestHandle) {
    std::erase_if(m_dispatchedRequests,
                  [&](const CancellableRequest& record) { return record.handle == requestHandle; });
}

// A queued request is marked and a running one is signalled; its record stays until the call
// really ends. A handle that is found in neither list does nothing.
void AbstractServiceDriver::CancelRequest(const RequestHandle& requestHandle) {
    const auto pending = std::ranges::find(m_pendingRequests, requestHandle, &ServiceRequest::RequestHandle);
    if (pending != m_pendingRequests.end()) pending->IsCancelled = true;
    const auto dispatched = std::ranges::find(m_dispatchedRequests, requestHandle, &CancellableRequest::handle);
    if (dispatched != m_dispatchedRequests.end()) dispatched->cancellation.Cancel();
}

void AbstractServiceDriver::ClearPendingRequests() {
    m_pendingRequests.clear();
    // Waiting background requests have left the queue but still have a record, so that is erased
    // too. The list is emptied before the loop starts. No request cleared here is reported.
    for (const BackgroundRequest& background : std::exchange(m_backgroundRequests, {}))
        FinalizeRequest(background.Request.RequestHandle);
}

// Returns a copy without the waiting background requests, so callers can loop over it even if a
// cancelled call ends at once and erases its own record.
std::vector<AbstractServiceDriver::CancellableRequest> AbstractServiceDriver::OngoingRequests() const {
    std::vector<CancellableRequest> ongoing = m_dispatchedRequests;
    for (const BackgroundRequest& waiting : m_backgroundRequests) {
        std::erase_if(ongoing,
                      [&](const CancellableRequest& record) { return record.handle == waiting.Request.RequestHandle; });
    }
    return ongoing;
}

Task<> AbstractServiceDriver::InterruptOngoingRequestsAsync() {
    for (const CancellableRequest& record : OngoingRequests())
        record.cancellation.Cancel();
    return AwaitOngoingRequestsAsync();
}

// Waits only for the calls under way at this moment; requests dispatched later are not included.
Task<> AbstractServiceDriver::AwaitOngoingRequestsAsync() {
    std::vector<Task<>> tasks;
    for (const CancellableRequest& record : OngoingRequests()) {
        if (!record.task.IsCompleted()) tasks.push_back(record.task);
    }
    return WhenAll(std::move(tasks));
}

// Tries once and then up to requestMaxRetries times more. With 3 retries and a delay of 500 ms
// there are at most four attempts, with waits of 500, 1000 and 2000 ms between them. `forms` is
// taken by value so that it lives in this coroutine while Attempt uses it by pointer; `reply` must
// outlive the whole call.
Task<ResponseStatus> AbstractServiceDriver::CallWithRetries(CallForms forms, pb::Message* reply,
                                                            CancellationToken token) {
    int retryDelay = m_settings.requestRetryDelayMs;
    bool hasServerRetryDelay = false;
    for (int numRetries = 0;; ++numRetries) {
        const ResponseStatus status = co_await Attempt(&forms, reply, token);
        if (token.IsCancellationRequested() || !status.IsRetryable()) co_return status;

        const auto retryAfter = status.FindErrorInfo(Constants::MetadataRetryAfter);
        // Only the first delay named by the server counts; it replaces the configured one and is
        // doubled from there. A value of 3 gives waits of 3000, then 6000 ms, whatever later
        // replies ask for.
        if (retryAfter && !std::exchange(hasServerRetryDelay, true)) {
            const int seconds = TryParse<int>(*retryAfter).value_or(-1);
            // A value that is negative or not a number ends the retries with the status at hand.
            if (seconds < 0) co_return status;
            // Seconds to milliseconds; a huge value stops at the limit of int and does not wrap
            // round to a negative delay.
            retryDelay = SaturatingMultiply(seconds, 1000);
        }
        if (!co_await BackOff(&retryDelay, token) || numRetries >= m_settings.requestMaxRetries) co_return status;
    }
}

// False when the wait was cancelled, which ends the retries. The delay is doubled only after the
// wait, so the new value is for the next one.
Task<bool> AbstractServiceDriver::BackOff(int* retryDelayMs, CancellationToken token) {
    try {
        co_await DelayRealtime(*retryDelayMs, token);
    } catch (const OperationCanceledException&) {
        co_return false;
    }
    *retryDelayMs = SaturatingMultiply(*retryDelayMs, kExponentialBackoffFactor);
    co_return true;
}

Task<ResponseStatus> AbstractServiceDriver::Attempt(const CallForms* forms, pb::Message* reply,
                                                    CancellationToken token) {
    try {
        // A request cancelled before the attempt, as during an earlier step, sends nothing.
        token.ThrowIfCancellationRequested();
        // Awaited inside the try on purpose: returning the task itself would let its exceptions
        // pass by the catch below.
        if (m_settings.protocol == NetworkProtocol::Rpc) co_return co_await AttemptRpc(forms, reply, token);
        // A call that has no REST form falls through to the unsupported protocol status, even
        // though the driver itself speaks REST.
        if (m_settings.protocol == NetworkProtocol::Rest && forms->restRequest)
            co_return co_await AttemptRest(forms, reply, token);
        co_return UnsupportedProtocol();
    } catch (const std::exception& failure) {
        co_return StatusOfFailure(failure);
    }
}

Task<ResponseStatus> AbstractServiceDriver::AttemptRpc(const CallForms* forms, pb::Message* reply,
                                                       CancellationToken token) {
    Headers metadata = CreateCommonMetaHeader();
    if (forms->rpcMetadata) std::ranges::move(forms->rpcMetadata(), std::back_inserter(metadata));
    // gRPC addresses a method as a slash, the full service name, a slash and the method name.
    const std::string path = "/" + m_descriptor->full_name() + "/" + forms->rpcMethod;
    const DateTime sentTime = DateTime::UtcNow();
    const RpcResult result =
        co_await NotNull(m_rpcChannel.get(), "RpcChannel")
            ->CallAsync(path, forms->rpcRequest(), metadata, m_settings.requestTimeoutSeconds, token);
    const ResponseStatus status = FromRpcException(result);
    if (status.IsOk()) {
        // Here only a successful call is measured, while AttemptRest measures failed ones too.
        RecordRoundTrip(*forms, sentTime);
        // Attempt turns this exception into InternalError. The round trip is already recorded by
        // then, but onRpcResult is not called.
        if (!reply->ParseFromString(result.reply)) throw FormatException("The reply is not a " + reply->GetTypeName());
    }
    // Runs for failed results too, before the status goes back to the retry loop.
    InvokeIfSet(forms->onRpcResult, result);
    co_return status;
}

Task<ResponseStatus> AbstractServiceDriver::AttemptRest(const CallForms* forms, pb::Message* reply,
                                                        CancellationToken token) {
    // Built anew for each attempt, because sending moves the request away.
    platform::HttpRequest request = forms->restRequest();
    AddCommonHttpHeaders(request);
    const DateTime sentTime = DateTime::UtcNow();
    const RestResponseWrapper restResp =
        co_await SendRestRequestAsync(*NotNull(m_httpClient.get(), "HttpClient"), std::move(request), token);
    RecordRoundTrip(*forms, sentTime);
    if (restResp.ResponseStatus.IsOk()) forms->readRestReply(*restResp.Response, *reply);
    co_return restResp.ResponseStatus;
}

Task<RestResponseWrapper> AbstractServiceDriver::SendRestRequestAsync(platform::HttpClient& httpClient,
                                                                      platform::HttpRequest httpRequest,
                                                                      CancellationToken token) {
    using platform::HttpFailure;
    platform::HttpResponse response = co_await httpClient.SendAsync(std::move(httpRequest), token);
    RestResponseWrapper wrapper;
    if (response.failure == HttpFailure::Timeout || response.failure == HttpFailure::Cancelled) {
        wrapper.ResponseStatus = {StatusCode::InternalError, response.failureMessage};
    } else if (response.failure != HttpFailure::None || !response.HasReply()) {
        wrapper.ResponseStatus = FromHttpException(response);
    } else {
        wrapper.ResponseStatus = FromHttpResponse(response);
    }
    // Comes last, since the statuses above are read from the response before it is moved. An error
    // reply is kept as well as a good one.
    if (response.HasReply()) wrapper.Response = std::move(response);
    co_return wrapper;
}

// The difference matters to the error policy: ReactionTo ignores RequestCancelled, but
// InternalError stops the service or closes the game.
ResponseStatus AbstractServiceDriver::StatusOfFailure(const std::exception& failure) {
    const bool isCancellation = dynamic_cast<const OperationCanceledException*>(&failure) != nullptr;
    return {isCancellation ? StatusCode::RequestCancelled : StatusCode::InternalError, failure.what()};
}

ResponseStatus AbstractServiceDriver::UnsupportedProtocol() const {
    return {StatusCode::InternalError, Format(Constants::ErrorMessageUnsupportedProtocol, m_settings.protocol)};
}

// Nothing is put between port and resource, so `resource` must bring its own leading slash.
std::string AbstractServiceDriver::GetUri(bool useSsl, const std::string& hostname, int port,
                                          const std::string& resource) {
    return Format("{0}://{1}:{2}{3}", useSsl ? "https" : "http", hostname, port, resource);
}

std::string AbstractServiceDriver::GetUri(bool useSsl, const std::string& hostname, int port,
                                          const std::string& resource, const std::string& urlParam) {
    // Encoded so that special characters in the parameter do not change the structure of the
    // address.
    return GetUri(useSsl, hostname, port, resource) + "/" + platform::PercentEncode(urlParam);
}

std::string AbstractServiceDriver::EndpointUri(const std::string& resource) const {
    return GetUri(m_settings.settings.Ssl, m_settings.settings.Url, m_settings.settings.Port, resource);
}

Headers AbstractServiceDriver::CreateCommonMetaHeader() const {
    return {{Constants::HeaderGameVersion, m_gameVersion},
            {Constants::HeaderServiceVersion, m_serviceVersion},
            {Constants::HeaderClientBuild, protocol::EnumName(GetClientBuildType())}};
}

void AbstractServiceDriver::AddCommonHttpHeaders(platform::HttpRequest& httpRequest) const {
    const Headers common = CreateCommonMetaHeader();
    // Goes in front of the headers the request already has; nothing is replaced, so a name present
    // in both appears twice.
    httpRequest.headers.insert(httpRequest.headers.begin(), common.begin(), common.end());
}

std::unique_ptr<platform::HttpClient> AbstractServiceDriver::CreateHttpClient(bool useSsl,
                                                                              double requestTimeoutSeconds) const {
    // The HTTP client gets the certificate from the settings only for SSL in a Local environment,
    // whereas the RPC channel is given it in every environment.
    const bool trustsOwnCertificate = useSsl && m_settings.environment.Type == Environment::EType::Local;
    return std::make_unique<platform::HttpClient>(
        platform::HttpClient::Options{requestTimeoutSeconds, trustsOwnCertificate ? m_settings.certificate : ""});
}

// Both attempt methods call this before they decode the reply, so the time spent on parsing is not
// counted.
void AbstractServiceDriver::RecordRoundTrip(const CallForms& forms, DateTime sentTime) {
    const TimeSpan rtt = DateTime::UtcNow() - sentTime;
    RegisterRtt(rtt);
    InvokeIfSet(forms.onRoundTrip, rtt);
}

void AbstractServiceDriver::RegisterRtt(TimeSpan rtt) {
    m_rtts.push_back(rtt);
    // Keeps the newest values. With a size of 3 the fourth value pushes out the first; with a size
    // of 0 each value is removed as soon as it is added.
    if (Count(m_rtts) > m_settings.rttsBufferSize) m_rtts.pop_front();
}

}  // namespace kinfolds::network
