#include "network/response_status.h"

#include "base/format.h"
#include "base/text.h"

namespace kinfolds::network {

ResponseStatus ResponseStatus::ServiceDown() {
    return {StatusCode::ServiceDown, "Service is down: it was not initialized or it failed too many times"};
}

bool ResponseStatus::IsRetryable() const {
    using enum network::StatusCode;
    return StatusCode == RequestCancelled || StatusCode == ServiceInternalError || StatusCode == ServiceUnavailable ||
           StatusCode == Timeout || StatusCode == TooManyRequests;
}

bool ResponseStatus::IsHandshakeFailure() const {
    if (StatusCode != network::StatusCode::ServiceUnavailable) return false;
    const std::string words = ToLower(ErrorDetail);
    return ContainsText(words, "handshake failed") || ContainsText(words, "ssl_error");
}

void ResponseStatus::AddErrorInfo(std::string key, std::string value) {
    if (!FindErrorInfo(key)) ErrorInfo.emplace_back(std::move(key), std::move(value));
}

std::optional<std::string> ResponseStatus::FindErrorInfo(std::string_view key) const {
    for (const auto& [name, value] : ErrorInfo) {
        if (name == key) return value;
    }
    return std::nullopt;
}

std::string ResponseStatus::ToString() const {
    std::string info = ErrorInfo.empty() ? "" : "\nErrorInfo: ";
    for (const auto& [key, value] : ErrorInfo)
        info += Format("[{0}: {1}] ", key, value);
    return Format("{0} = {1} {2} {3}", StatusCode, ErrorDetail, info,
                  StackTrace.empty() ? "" : "\nStackTrace: " + StackTrace);
}

}  // namespace kinfolds::network
