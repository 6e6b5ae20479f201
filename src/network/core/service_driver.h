#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "base/date_time.h"
#include "base/random.h"
#include "base/waits.h"
#include "network/response_status.h"
#include "network/settings/environment.h"
#include "network/settings/environment_settings.h"
#include "network/transport/rpc_channel.h"

namespace google::protobuf {
class ServiceDescriptor;
}

namespace kinfolds::network {

// Names a request towards whoever made it.
using RequestHandle = std::string;

// One call in a driver's queue.
struct ServiceRequest {
    // `call` makes the attempts and gives a Task<T>; `report` then gets the handle and that T.
    template <class Call, class Report>
    ServiceRequest(Call call, Report report, bool isBackgroundRequest = false)
        : IsBackgroundRequest(isBackgroundRequest) {
        Rpc = [call, report, handle = RequestHandle](CancellationToken token) {
            return ThenReport(call(std::move(token)), report, handle);
        };
    }

    network::RequestHandle RequestHandle = NewGuid();
    bool IsBackgroundRequest = false;
    bool IsCancelled = false;
    // A cancelled call tells nobody, unless this is set.
    bool ReportsWhenCancelled = false;
    // Makes the call, and answers with the step that reports its outcome.
    std::function<Task<Action>(CancellationToken)> Rpc;

private:
    template <class T, class Report>
    static Task<Action> ThenReport(Task<T> call, Report report, network::RequestHandle handle) {
        T outcome = co_await call;
        co_return [report, handle, outcome = std::move(outcome)] { report(handle, outcome); };
    }
};

// The outcome of a call that answers with one message.
template <class TResponse>
struct CallResult {
    const TResponse* Response() const { return response ? &*response : nullptr; }

    std::optional<TResponse> response;
    ResponseStatus status;
};

struct RestResponseWrapper {
    // Nothing when the exchange failed before a reply arrived.
    std::optional<platform::HttpResponse> Response;
    network::ResponseStatus ResponseStatus;
};

struct DriverSettings {
    network::Environment environment;
    NetworkProtocol protocol = NetworkProtocol::Rest;
    ProtocolSettings settings;
    int requestMaxRetries = 0;
    int requestRetryDelayMs = 0;
    double requestTimeoutSeconds = 0;
    std::string certificate;
    int rttsBufferSize = 0;
};

// The request queue and the transport of one service. It starts one queued request each time it is asked to, keeps
// the started ones so that they can be cancelled or awaited, and gives the concrete drivers their one retry loop.
// Everything runs on the main thread.
class AbstractServiceDriver : public virtual Owner {
public:
    void Initialize(DriverSettings settings);
    // Ends when the started calls have, and then releases the transport.
    Task<> DeInitialize(bool clearPendingRequests, bool interruptOngoingRequests);

    void EnqueueRequest(ServiceRequest request, bool insertFront = false);
    bool HasPendingRequests() const { return !m_pendingRequests.empty(); }
    void DispatchRequest();
    void CancelRequest(const RequestHandle& requestHandle);
    // Nobody is told about the requests that this drops.
    void ClearPendingRequests();
    Task<> InterruptOngoingRequestsAsync();
    Task<> AwaitOngoingRequestsAsync();

    void SetGameVersion(std::string gameVersion) { m_gameVersion = std::move(gameVersion); }
    // The latest round trips, oldest first.
    std::vector<TimeSpan> GetRtts() const { return {m_rtts.begin(), m_rtts.end()}; }
    void ClearRtts() { m_rtts.clear(); }

    // The owner is kept alive while a result is reported, because a callback may drop it.
    void SetOwningService(std::weak_ptr<void> service) { m_service = std::move(service); }

    static std::string GetUri(bool useSsl, const std::string& hostname, int port, const std::string& resource);
    static std::string GetUri(bool useSsl, const std::string& hostname, int port, const std::string& resource,
                              const std::string& urlParam);
    // One HTTP exchange. Its failure is the wrapper's status; a time-out and a cancellation are InternalError.
    static Task<RestResponseWrapper> SendRestRequestAsync(platform::HttpClient& httpClient,
                                                          platform::HttpRequest httpRequest, CancellationToken token);

protected:
    struct BackgroundRequest {
        ServiceRequest Request;
        CancellationToken Token;
    };

    // A call in its two forms. Each part runs anew at every attempt, and what it throws fails that attempt. Without
    // `restRequest` the call has no REST form.
    struct CallForms {
        std::string rpcMethod;
        std::function<const pb::Message&()> rpcRequest;
        // The entries after the common three.
        std::function<Headers()> rpcMetadata;
        // Sees every gRPC outcome, for what its trailers carry.
        std::function<void(const RpcResult&)> onRpcResult;
        // The common headers are added to it.
        std::function<platform::HttpRequest()> restRequest;
        std::function<void(const platform::HttpResponse&, pb::Message& reply)> readRestReply;
        std::function<void(TimeSpan)> onRoundTrip;
    };

    // `service` gives the gRPC path and the "Service-Version" of the calls.
    explicit AbstractServiceDriver(const pb::ServiceDescriptor* service = nullptr) : m_descriptor(service) {}

    virtual void InitializeInternal();
    virtual Task<> DispatchRequestInternal(ServiceRequest request, CancellationToken token);

    // Makes the call, finalises it and reports.
    Task<> RunRequest(ServiceRequest request, CancellationToken token);

    // Attempts the call until it succeeds, fails for good, runs out of retries or is cancelled. Every retryable failure
    // is followed by a wait, the last one too; the wait doubles, and the server's first "Retry-After" replaces it.
    template <class TResponse>
    Task<CallResult<TResponse>> CallAsync(CallForms forms, CancellationToken token) {
        TResponse reply;
        ResponseStatus status = co_await CallWithRetries(std::move(forms), &reply, std::move(token));
        co_return {status.IsOk() ? std::optional(std::move(reply)) : std::nullopt, std::move(status)};
    }

    // Stands in for a call: gives what `makeReply` makes, a frame later.
    template <class TResponse>
    Task<CallResult<TResponse>> AnswerFromMock(std::function<std::optional<TResponse>()> makeReply) {
        if (m_settings.protocol != NetworkProtocol::Rest && m_settings.protocol != NetworkProtocol::Rpc)
            co_return {std::nullopt, UnsupportedProtocol()};
        const DateTime sentTime = DateTime::UtcNow();
        co_await Delay(1);
        try {
            auto reply = makeReply();
            RegisterRtt(DateTime::UtcNow() - sentTime);
            co_return {std::move(reply)};
        } catch (const std::exception& failure) {
            co_return {std::nullopt, StatusOfFailure(failure)};
        }
    }

    // Waits that long in real time and doubles the delay. False when the wait was cancelled.
    Task<bool> BackOff(int* retryDelayMs, CancellationToken token);
    // The status of an attempt that threw.
    static ResponseStatus StatusOfFailure(const std::exception& failure);
    ResponseStatus UnsupportedProtocol() const;

    std::string EndpointUri(const std::string& resource) const;
    Headers CreateCommonMetaHeader() const;
    void AddCommonHttpHeaders(platform::HttpRequest& httpRequest) const;
    std::unique_ptr<platform::HttpClient> CreateHttpClient(bool useSsl, double requestTimeoutSeconds) const;
    void RegisterRtt(TimeSpan rtt);

    DriverSettings m_settings;
    std::unique_ptr<RpcChannel> m_rpcChannel;
    std::unique_ptr<platform::HttpClient> m_httpClient;
    std::deque<BackgroundRequest> m_backgroundRequests;

private:
    struct CancellableRequest {
        RequestHandle handle;
        CancellationSource cancellation;
        Task<> task;
    };

    Task<ResponseStatus> CallWithRetries(CallForms forms, pb::Message* reply, CancellationToken token);
    Task<ResponseStatus> Attempt(const CallForms* forms, pb::Message* reply, CancellationToken token);
    Task<ResponseStatus> AttemptRpc(const CallForms* forms, pb::Message* reply, CancellationToken token);
    Task<ResponseStatus> AttemptRest(const CallForms* forms, pb::Message* reply, CancellationToken token);
    void RecordRoundTrip(const CallForms& forms, DateTime sentTime);
    void FinalizeRequest(const RequestHandle& requestHandle);
    std::vector<CancellableRequest> OngoingRequests() const;
    void Cleanup();

    const pb::ServiceDescriptor* m_descriptor;
    std::weak_ptr<void> m_service;
    std::string m_gameVersion;
    std::string m_serviceVersion;
    std::deque<ServiceRequest> m_pendingRequests;
    std::vector<CancellableRequest> m_dispatchedRequests;
    std::deque<TimeSpan> m_rtts;
};

}  // namespace kinfolds::network
