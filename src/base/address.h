#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kinfolds {

// A network address as the programs take it on their command lines: "HOST:PORT".
struct HostAndPort {
    // Nothing unless there is a host and the port is a number from `lowestPort` to 65535. A host in brackets, as
    // "[::1]:7700", may hold colons.
    static std::optional<HostAndPort> TryParse(std::string_view text, int lowestPort = 1);

    std::string host;
    int port = 0;
};

// For the programs' argument checks: an empty text when the argument can be used, else why not.
std::string ExplainAddressArgument(const std::string& text, int lowestPort = 1);
std::string ExplainFolderArgument(const std::string& text);

}  // namespace kinfolds
