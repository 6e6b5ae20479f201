/*
 * Describes each call to the game server in two forms, RPC and REST, and leaves the exchange to
 * CallAsync. REST replies are converted into the same protobuf messages that the RPC form yields,
 * so the game service handles one shape of result. Starting a session and syncing time use the
 * login's bearer authorization. Packets use the session's, which is put together from the auth
 * service's credentials and the token that QsGameService stored, so a session has to be started
 * first.
 */
#include "network/services/game_service_driver.h"

#include "base/numbers.h"
#include "network/constants.h"
#include "network/core/service_manager.h"
#include "network/services/auth_service.h"
#include "network/services/game_service.h"
#include "network/transport/status_mapping.h"
#include "protocol/messages.h"

namespace kinfolds::network {
namespace {

using platform::HttpRequest;
using platform::HttpResponse;

constexpr char kEndpointStartSession[] = "/test/game/startSession";
constexpr char kEndpointExecute[] = "/test/game/execute";
constexpr char kEndpointExecuteTx[] = "/test/game/executeTransaction";
constexpr char kEndpointTimeSync[] = "/test/game/timeSync";

std::shared_ptr<QsAuthService> AuthService() {
    return ServiceManager::GetInstance().GetService<QsAuthService>(Constants::ServiceIdAuth);
}

// Empty until there is a session.
std::string SessionAuthorization() {
    const auto auth = AuthService();
    const auto game = ServiceManager::GetInstance().GetService<QsGameService>(Constants::ServiceIdGame);
    // Either service may be absent, and the credentials or the token may not be there yet. The
    // callers do not stop on an empty result: they send it as the header's value.
    if (!auth || !game || !auth->Credentials() || !game->SessionToken) return {};
    return Format("{0} {1} {2}", Constants::HeaderAuthorizationSession, auth->Credentials()->id(), game->SessionToken);
}

Headers::value_type ContentRevisionHeader() {
    return {Constants::HeaderContentRevision, ToText(QsGameServiceDriver::ContentRevision)};
}

Headers CallHeaders(const std::string& authHeader) {
    return {{Constants::HeaderAuthorization, authHeader}, ContentRevisionHeader()};
}

Headers CallMetadataWithAccept(const std::string& authHeader) {
    Headers metadata = CallHeaders(authHeader);
    // Accept goes in front of the other headers. It is added to the RPC metadata of execute and
    // timeSync; their REST forms use CallHeaders alone.
    metadata.emplace(metadata.begin(), Constants::HeaderAccept, Constants::HeaderContentMsgpack);
    return metadata;
}

// Headers are appended after those the request already has, and a header of the same name is not
// replaced.
HttpRequest WithHeaders(HttpRequest request, const Headers& headers) {
    request.headers.insert(request.headers.end(), headers.begin(), headers.end());
    return request;
}

}  // namespace

// The service is found by its position: it is the first one in the proto file that defines
// PacketRequest, so the order of services in that file matters.
QsGameServiceDriver::QsGameServiceDriver()
    : AbstractServiceDriver(qs::PacketRequest::descriptor()->file()->service(0)) {}

Task<CallResult<qs::SessionResponse>> QsGameServiceDriver::StartSessionAsync(CancellationToken token) {
    // This method is no coroutine and may return before the call ends, so its lambdas hold copies
    // and not references to locals. The bearer value is read when the headers are built, and
    // without an auth service no authorization header is added.
    const auto authorization = [auth = AuthService()] {
        return auth ? Headers{{Constants::HeaderAuthorization, auth->BearerAuthorization()}} : Headers{};
    };
    const auto restRequest = [this, authorization] {
        return WithHeaders({.url = EndpointUri(kEndpointStartSession), .headers = {ContentRevisionHeader()}},
                           authorization());
    };
    const auto readSession = [](const HttpResponse& response, pb::Message& reply) {
        try {
            protocol::ParseJsonInto(response.body, reply);
        } catch (const FormatException&) {
            // The parser's own message quotes the text, token included, and would reach the log.
            throw FormatException("The reply does not hold a session.");
        }
    };
    return CallAsync<qs::SessionResponse>({.rpcMethod = "startSession",
                                           .rpcRequest = pb::Empty::default_instance,
                                           .rpcMetadata = authorization,
                                           .restRequest = restRequest,
                                           .readRestReply = readSession},
                                          token);
}

Task<CallResult<qs::PacketResponse>> QsGameServiceDriver::ExecuteActionsAsync(qs::PacketRequest packet,
                                                                              CancellationToken token) {
    // Read once, so the whole call carries the authorization of the session that was current when
    // it began.
    const std::string authHeader = SessionAuthorization();
    // The lambdas below refer to locals and to the packet. That holds because the coroutine's
    // frame, which owns both, lives until the call has been awaited.
    std::optional<qs::PacketResponse> partialReply;
    const CallForms forms{
        .rpcMethod = "execute",
        .rpcRequest = [&]() -> auto& { return packet; },
        .rpcMetadata = [&] { return CallMetadataWithAccept(authHeader); },
        .onRpcResult =
            [&](const RpcResult& result) {
                qs::PacketResponse reply;
                // A failed RPC can still carry the answers of the actions that ran, as a
                // PacketResponse among the status details in the trailers.
                if (FindDetail(GetGrpcStatusDetails(result.trailers), reply)) partialReply = std::move(reply);
            },
        .restRequest =
            [&] {
                return WithHeaders(RestMessageConverter::Convert("POST", EndpointUri(kEndpointExecute), packet, false),
                                   CallHeaders(authHeader));
            },
        .readRestReply =
            [&](const HttpResponse& response, pb::Message& reply) {
                qs::PacketResponse parsed = RestMessageConverter::ParsePacketResponse(response.body);
                // In the REST form the id comes from the packet that was sent, not from the
                // reply's text.
                parsed.set_packetid(packet.packetid());
                reply.CopyFrom(parsed);
            },
    };
    auto result = co_await CallAsync<qs::PacketResponse>(forms, token);
    // The failed status stays beside the partial reply. OnSendPacket needs both: the entries for
    // the actions that were answered and the status for the one that failed.
    if (!result.response) result.response = std::move(partialReply);
    co_return result;
}

// Unlike ExecuteActionsAsync, this recovers no partial reply from a failed call, and its REST
// reply is read as JSON with unknown fields ignored.
Task<CallResult<qs::PacketResponse>> QsGameServiceDriver::ExecuteTransactionAsync(qs::PacketRequest packet,
                                                                                  CancellationToken token) {
    const std::string authHeader = SessionAuthorization();
    const CallForms forms{
        .rpcMethod = "executeTransaction",
        .rpcRequest = [&]() -> auto& { return packet; },
        .rpcMetadata = [&] { return CallHeaders(authHeader); },
        .restRequest =
            [&] {
                return WithHeaders(
                    RestMessageConverter::Convert("POST", EndpointUri(kEndpointExecuteTx), packet, false),
                    CallHeaders(authHeader));
            },
        .readRestReply =
            [](const HttpResponse& response, pb::Message& reply) {
                protocol::ParseJsonInto(response.body, reply, protocol::JsonUnknownFields::Ignore);
            },
    };
    co_return co_await CallAsync<qs::PacketResponse>(forms, token);
}

Task<QsGameServiceDriver::TimeSyncResult> QsGameServiceDriver::TimeSyncAsync(CancellationToken token) {
    const auto auth = AuthService();
    const std::string authHeader = auth && auth->IsLoggedIn() ? auth->BearerAuthorization() : "";
    // Only a starting value: either form takes the time again as it builds its request, so that
    // waiting before that point is not counted as clock offset.
    DateTime clientTime = DateTime::UtcNow();
    pb::Timestamp request;
    TimeSpan roundTripTime;
    const CallForms forms{
        .rpcMethod = "timeSync",
        .rpcRequest = [&]() -> auto& { return request = protocol::ToTimestamp(clientTime = DateTime::UtcNow()); },
        .rpcMetadata = [&] { return CallMetadataWithAccept(authHeader); },
        .restRequest =
            [&] {
                clientTime = DateTime::UtcNow();
                // The REST form exchanges plain Unix milliseconds as text in both directions, and
                // a reply that is not a number is refused.
                const std::string body = ToText(clientTime.ToUnixMilliseconds());
                return WithHeaders(RestMessageConverter::Convert("POST", EndpointUri(kEndpointTimeSync), body, false),
                                   CallHeaders(authHeader));
            },
        .readRestReply =
            [](const HttpResponse& response, pb::Message& reply) {
                const auto milliseconds = TryParse<std::int64_t>(RestMessageConverter::ReadText(response));
                if (!milliseconds) throw FormatException("The reply does not hold a time.");
                reply.CopyFrom(protocol::ToTimestamp(DateTime::FromUnixMilliseconds(*milliseconds)));
            },
        .onRoundTrip = [&](TimeSpan rtt) { roundTripTime = rtt; },
    };
    auto result = co_await CallAsync<pb::Timestamp>(forms, token);
    try {
        // The converted value is thrown away; the call only tests that the timestamp is a valid
        // date. Otherwise the same conversion in OnTimeSync would throw, whereas here it becomes a
        // failed status.
        if (result.response) protocol::ToDateTime(*result.response);
    } catch (const ArgumentOutOfRangeException& notADate) {
        result = {std::nullopt, StatusOfFailure(notADate)};
    }
    // The server is taken to have read its clock halfway through the exchange. A request built at
    // 12:00:00.000 with a round trip of 400 ms is reported as 12:00:00.200. If no round trip was
    // measured, the time stays as it was taken.
    co_return {std::move(result), protocol::ToTimestamp(clientTime.AddTicks(roundTripTime.Ticks() / 2)), roundTripTime};
}

}  // namespace kinfolds::network
