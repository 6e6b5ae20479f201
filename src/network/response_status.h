#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kinfolds::network {

enum class StatusCode {
    Ok,
    Aborted,
    AccessForbidden,
    AccessUnauthorized,
    ApiVersionMismatch,
    ApiVersionClientAhead,
    ApiVersionServerAhead,
    BadRequest,
    InternalError,
    NotFound,
    OutOfSync,
    RequestCancelled,
    ServiceDown,
    ServiceInternalError,
    ServiceUnavailable,
    SessionNotValid,
    Timeout,
    TooManyRequests,
    Unimplemented,
    UntrustedCertificate,
    WrongPacketId,
};

// How a network request ended. A failed request never throws at its caller; it ends with one of
// these. status/status_mapping.h builds them from HTTP and gRPC outcomes.
struct ResponseStatus {
    ResponseStatus() = default;
    ResponseStatus(network::StatusCode code, std::string errorDetail = {}, std::string stackTrace = {})
        : StatusCode(code), ErrorDetail(std::move(errorDetail)), StackTrace(std::move(stackTrace)) {}

    static ResponseStatus Ok() { return {}; }
    static ResponseStatus ServiceDown();

    bool IsOk() const { return StatusCode == network::StatusCode::Ok; }
    // NotFound is neither Ok nor an error.
    bool IsError() const { return !IsOk() && StatusCode != network::StatusCode::NotFound; }
    bool IsRetryable() const;
    // Unavailable, with the TLS library's account of a failed secure handshake in the detail: the peer speaks no TLS,
    // or another protocol. The detail then holds the library's words, which come again at every try.
    bool IsHandshakeFailure() const;

    // A key keeps the first value that it was given.
    void AddErrorInfo(std::string key, std::string value);
    std::optional<std::string> FindErrorInfo(std::string_view key) const;

    std::string ToString() const;

    network::StatusCode StatusCode = network::StatusCode::Ok;
    std::string ErrorDetail;
    std::string StackTrace;
    std::vector<std::pair<std::string, std::string>> ErrorInfo;
};

inline std::string format_as(const ResponseStatus& status) {
    return status.ToString();
}

}  // namespace kinfolds::network
