/*
 * Turns the outcome of an HTTP or gRPC exchange into a ResponseStatus. Codes that may carry typed
 * details go to builders shared by both protocols, which fetch the details through a DetailReader:
 * over HTTP it parses the JSON body, over gRPC it searches the status details in the trailers. The
 * remaining error codes go through a plain table for their protocol and then BuildRetryStatus,
 * which may add a retry delay. The readers refer to data of the calling function, so they must not
 * outlive that call.
 */
#include "network/transport/status_mapping.h"

#include <grpcpp/support/status_code_enum.h>

#include "base/numbers.h"
#include "base/text.h"
#include "google/rpc/error_details.pb.h"
#include "google/rpc/status.pb.h"
#include "network/constants.h"
#include "protocol/enum_names.h"
#include "protocol/messages.h"
#include "velmora/quastel/protobuf/common.pb.h"

namespace kinfolds::network {
namespace {

using enum StatusCode;

// Reads a typed error detail, from a JSON body or from gRPC status details.
using DetailReader = std::function<bool(pb::Message&)>;

// Starts as a plain BadRequest with one piece of error info per refused field, and becomes
// WrongPacketId when one of those fields is the packet id. Without a readable detail the
// BadRequest carries no error info.
ResponseStatus FromBadRequest(const DetailReader& read, const std::string& errorDetail) {
    constexpr char kFieldNamePacketId[] = "packetId";
    ResponseStatus status(BadRequest, errorDetail);
    google::rpc::BadRequest errorData;
    if (!read(errorData)) return status;
    for (const auto& violation : errorData.field_violations())
        status.AddErrorInfo(violation.field(), violation.description());
    if (const auto description = status.FindErrorInfo(kFieldNamePacketId)) {
        // The new status starts empty and gets only the packetId entry back. Violations of
        // "packetId" and "name" together therefore give WrongPacketId with the first alone.
        status = {WrongPacketId, errorDetail};
        status.AddErrorInfo(kFieldNamePacketId, *description);
    }
    return status;
}

// An empty result means that the detail was not there, which lets the caller try another kind or
// fall back to a plain status.
std::optional<ResponseStatus> FromPreconditionFailure(const DetailReader& read, const std::string& errorDetail) {
    google::rpc::PreconditionFailure errorData;
    if (!read(errorData)) return std::nullopt;
    ResponseStatus status(BadRequest, errorDetail);
    for (const auto& violation : errorData.violations()) {
        // The violation's type is the key: type "TERMS", subject "user/5" and description "not
        // accepted" give "TERMS" with "user/5: not accepted".
        status.AddErrorInfo(violation.type(), violation.subject() + ": " + violation.description());
    }
    return status;
}

// Two to four numbers. As lists they compare part by part, a missing part being the lowest.
std::optional<std::vector<int>> ParseVersion(const std::string& text) {
    std::vector<int> parts;
    // A part that is not a number becomes -1, which the check below refuses: "1.x" gives {1, -1}
    // and so no version.
    for (const std::string& part : Split(text, '.'))
        parts.push_back(TryParse<int>(part).value_or(-1));
    // The size is tested first because min needs at least one element.
    if (parts.size() < 2 || parts.size() > 4 || std::ranges::min(parts) < 0) return std::nullopt;
    return parts;
}

// The requested version is the client's and the required one the server's. Both must parse, or the
// caller falls back to a plain status.
std::optional<ResponseStatus> FromUpgradeRequired(const DetailReader& read) {
    qs::UpgradeRequired errorData;
    if (!read(errorData)) return std::nullopt;
    const auto requested = ParseVersion(errorData.requestedversion());
    const auto required = ParseVersion(errorData.requiredversion());
    if (!requested || !required) return std::nullopt;
    // Numbers are compared, not text, so 1.10 is ahead of 1.9. Anything not greater counts as the
    // server being ahead: equal versions do, and so does a requested 1.2 against a required 1.2.0,
    // as the shorter list is the lower.
    ResponseStatus status = *requested > *required
                                ? ResponseStatus(ApiVersionClientAhead, "API version mismatch (client is ahead)")
                                : ResponseStatus(ApiVersionServerAhead, "API version mismatch (server is ahead)");
    status.AddErrorInfo(Constants::MetadataVersionServer, errorData.requiredversion());
    status.AddErrorInfo(Constants::MetadataVersionClient, errorData.requestedversion());
    return status;
}

// Only a readable ErrorInfo with the matching reason gives SessionNotValid; everything else is
// AccessUnauthorized. Spaces become underscores first, so "SESSION NOT VALID" is treated like
// "SESSION_NOT_VALID".
ResponseStatus FromUnauthenticated(const DetailReader& read, const std::string& errorDetail) {
    google::rpc::ErrorInfo errorData;
    const bool isSessionNotValid =
        read(errorData) && protocol::PascalCase(ReplaceAll(errorData.reason(), " ", "_")) == "SessionNotValid";
    return {isSessionNotValid ? SessionNotValid : AccessUnauthorized, errorDetail};
}

// The status is built first because it decides from its code whether a retry makes sense. An empty
// retryAfter means that no delay was given.
ResponseStatus BuildRetryStatus(StatusCode code, const std::string& errorDetail, const std::string& retryAfter) {
    ResponseStatus status(code, errorDetail);
    if (status.IsRetryable() && !retryAfter.empty()) status.AddErrorInfo(Constants::MetadataRetryAfter, retryAfter);
    return status;
}

// FromHttpStatus handles 400, 401, 412 and 426 before it comes here. A code that is not listed,
// such as 304 or 418, becomes InternalError.
StatusCode PlainHttpCode(int code) {
    switch (code) {
        case 403: return AccessForbidden;
        case 404: return NotFound;
        case 406:
        case 411:
        case 413:
        case 414:
        case 415:
        case 416: return BadRequest;
        case 407: return AccessUnauthorized;
        case 408:
        case 504: return Timeout;
        case 409:
        case 417: return OutOfSync;
        case 429: return TooManyRequests;
        case 499: return RequestCancelled;
        case 500:
        case 502:
        case 505: return ServiceInternalError;
        case 501: return Unimplemented;
        case 503: return ServiceUnavailable;
        default: return InternalError;
    }
}

// The library reports a refused certificate only in words: the TLS library's own, that the chain did not verify or
// does not name the address, passed on inside its detail. A failed handshake in general is not taken for one: a peer
// that speaks no encryption or another protocol fails it as well, and is simply unavailable.
bool IsCertificateFailure(const std::string& detail) {
    // This text must match whole and with its capitals, so it is compared before the detail is put
    // in lower case.
    if (detail == "Empty update") return true;
    const std::string words = ToLower(detail);
    // The same failure is worded with spaces or with underscores, depending on the TLS library.
    return ContainsText(words, "certificate verify failed") || ContainsText(words, "certificate_verify_failed") ||
           ContainsText(words, "is not in peer certificate");
}

// Takes the whole result because UNAVAILABLE needs the detail text to tell a refused certificate
// from a service that is down. FromRpcException handles INVALID_ARGUMENT, UNAUTHENTICATED and
// FAILED_PRECONDITION itself.
StatusCode PlainRpcCode(const RpcResult& result) {
    switch (result.code) {
        case grpc::CANCELLED: return RequestCancelled;
        case grpc::UNKNOWN:
        case grpc::INTERNAL:
        case grpc::DATA_LOSS: return ServiceInternalError;
        case grpc::DEADLINE_EXCEEDED: return Timeout;
        case grpc::NOT_FOUND: return NotFound;
        case grpc::ALREADY_EXISTS:
        case grpc::ABORTED: return OutOfSync;
        case grpc::PERMISSION_DENIED: return AccessForbidden;
        case grpc::RESOURCE_EXHAUSTED: return TooManyRequests;
        case grpc::OUT_OF_RANGE: return BadRequest;
        case grpc::UNIMPLEMENTED: return Unimplemented;
        case grpc::UNAVAILABLE: return IsCertificateFailure(result.detail) ? UntrustedCertificate : ServiceUnavailable;
        default: return InternalError;
    }
}

}  // namespace

// Does not look at response.failure, so an exchange that failed belongs in FromHttpException
// instead.
ResponseStatus FromHttpResponse(const platform::HttpResponse& response) {
    return FromHttpStatus(response.statusCode, response.reason, response.body, response.headers);
}

ResponseStatus FromHttpStatus(int code, const std::string& reason, const std::string& body, const Headers& headers) {
    if (code < 300) return ResponseStatus::Ok();
    const DetailReader read = [&](pb::Message& message) {
        try {
            // A parse that fails may leave the message partly filled; the builders ignore it once
            // the reader returns false.
            protocol::ParseJsonInto(body, message);
            // An empty body holds no detail, whatever the parser makes of it.
            return !body.empty();
        } catch (const FormatException&) {
            return false;
        }
    };
    switch (code) {
        case 400: return FromBadRequest(read, reason);
        case 401: return FromUnauthenticated(read, reason);
        case 412: return FromPreconditionFailure(read, reason).value_or(ResponseStatus(BadRequest, reason));
        case 426: return FromUpgradeRequired(read).value_or(ResponseStatus(BadRequest, reason));
        default:
            // The header's text is passed on as it came, without being read as a number.
            return BuildRetryStatus(PlainHttpCode(code), reason,
                                    platform::FindHeader(headers, Constants::MetadataRetryAfter).value_or(""));
    }
}

// The failure alone decides here, and the status code is not looked at. Kinds without a case, such
// as BodyRefused, become InternalError.
ResponseStatus FromHttpException(const platform::HttpResponse& response) {
    using platform::HttpFailure;
    switch (response.failure) {
        case HttpFailure::NameResolution:
        case HttpFailure::Connect: return {ServiceUnavailable, response.failureMessage};
        case HttpFailure::Cancelled:
        case HttpFailure::ConnectionClosed: return {RequestCancelled, response.failureMessage};
        case HttpFailure::Trust: return {UntrustedCertificate, response.failureMessage};
        case HttpFailure::Timeout: return {Timeout, response.failureMessage};
        default: return {InternalError, response.failureMessage};
    }
}

ResponseStatus FromRpcException(const RpcResult& result) {
    const std::vector<pb::Any> details = GetGrpcStatusDetails(result.trailers);
    // The reader holds a reference to the details rather than a copy, so they are kept in a local
    // for the whole call.
    const DetailReader read = std::bind_front(FindDetail, std::cref(details));
    switch (result.code) {
        case grpc::OK: return ResponseStatus::Ok();
        case grpc::INVALID_ARGUMENT: return FromBadRequest(read, result.detail);
        case grpc::UNAUTHENTICATED: return FromUnauthenticated(read, result.detail);
        case grpc::FAILED_PRECONDITION:
            // gRPC has one code for what HTTP splits into 412 and 426, so the detail that is
            // present decides. With neither, the status is a plain BadRequest.
            if (auto status = FromPreconditionFailure(read, result.detail)) return *status;
            return FromUpgradeRequired(read).value_or(ResponseStatus(BadRequest, result.detail));
        default:
            google::rpc::RetryInfo retry;
            const bool hasDelay = read(retry) && retry.has_retry_delay();
            // Only the whole seconds are passed on: a delay of 2.5 seconds becomes "2".
            return BuildRetryStatus(PlainRpcCode(result), result.detail,
                                    hasDelay ? std::to_string(retry.retry_delay().seconds()) : "");
    }
}

std::vector<pb::Any> GetGrpcStatusDetails(const Headers& trailers) {
    google::rpc::Status status;
    // A missing trailer reads as empty text, which protobuf parses as an empty Status, so it too
    // gives no details.
    if (!status.ParseFromString(platform::FindHeader(trailers, Constants::MetadataGrpcStatus).value_or(""))) return {};
    return {status.details().begin(), status.details().end()};
}

bool FindDetail(const std::vector<pb::Any>& details, pb::Message& message) {
    const auto found = std::ranges::find_if(
        details, [&](const pb::Any& detail) { return protocol::HasTypeUrlOf(detail, message.GetDescriptor()); });
    // If the first detail of the type does not unpack, the result is false and a later one of the
    // same type is not tried.
    return found != details.end() && found->UnpackTo(&message);
}

}  // namespace kinfolds::network
