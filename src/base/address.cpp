/*
 * Splits and checks HOST:PORT texts, and turns a refusal into a message for the command line,
 * where an empty text means accepted.
 */
#include "base/address.h"

#include <algorithm>

#include "base/format.h"

namespace kinfolds {

std::optional<HostAndPort> HostAndPort::TryParse(std::string_view text, int lowestPort) {
    // The last colon parts host from port, so "[::1]:7700" gives "[::1]" and "7700".
    const size_t colon = text.rfind(':');
    if (colon == 0 || colon == std::string_view::npos) return std::nullopt;
    const std::string_view host = text.substr(0, colon);
    const std::string_view digits = text.substr(colon + 1);
    // A sign, a space or a long run of digits would read as some other port.
    if (digits.empty() || digits.size() > 5 ||
        !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // Five digits make at most 99999, so stoi cannot overflow here; "00080" reads as 80.
    const int port = std::stoi(std::string(digits));
    if (port < lowestPort || port > 65535) return std::nullopt;
    const bool bracketed = host.starts_with('[');
    // "::1:7700" is refused here, as its host "::1" has colons but no brackets.
    if (bracketed != host.ends_with(']') || (!bracketed && host.find(':') != std::string_view::npos) || host == "[]")
        return std::nullopt;
    return HostAndPort{std::string(host), port};
}

std::string ExplainAddressArgument(const std::string& text, int lowestPort) {
    if (HostAndPort::TryParse(text, lowestPort)) return {};
    return Format("\"{0}\" is not an address: write it as HOST:PORT, with a port from {1} to 65535", text, lowestPort);
}

std::string ExplainFolderArgument(const std::string& text) {
    return text.empty() ? "an empty text names no folder" : "";
}

}  // namespace kinfolds
