#pragma once

#include <map>
#include <optional>
#include <string>

#include "base/collections.h"
#include "device/cache/cache_metadata.h"

namespace kinfolds::network {

enum class NetworkProtocol { Rest, Rpc };
enum class ErrorPolicy { Default, CoreOnlineService, CoreOfflineService, OptionalService };

// Where a service is for one protocol.
struct ProtocolSettings {
    bool operator==(const ProtocolSettings&) const = default;

    // The host name, without scheme or port.
    std::string Url;
    int Port = 0;
    bool Ssl = false;
    // Whether the REST login body is enciphered.
    bool Encrypted = false;
};

// Periods and delays are in milliseconds, the time-out in seconds.
struct ServiceSettings {
    std::string ToString() const;

    network::ErrorPolicy ErrorPolicy = network::ErrorPolicy::Default;
    int MaxRetries = 0;
    int RetryDelay = 0;
    double Timeout = 0;
    int PackActionsFrequency = 0;
    // 0 or less: no periodic time sync.
    int TimeSyncFrequency = 0;
    // In minutes.
    int ApplyCrmUpdatesMaxDelay = 0;
    NetworkProtocol ActiveProtocol = NetworkProtocol::Rest;
    std::map<NetworkProtocol, ProtocolSettings> Protocols;
    int RttsBufferSize = 0;
    std::optional<device::CacheSettings> Cache;
};

struct Service {
    ServiceSettings Settings;
    bool Enabled = false;
};

struct GlobalSettings {
    int DispatchFrequency = 0;
    // An authentication failure this soon after a login closes the game.
    int AuthFailedMinInterval = 0;
    std::string ServerEncryptionKey;
    // PEM text of the authority to trust; empty for the system's.
    std::string ServerCertificate;
};

// The settings document of one environment: the whole network set-up.
struct EnvironmentSettings {
    // Nothing for the JSON literal null or a blank text. Throws FormatException for what is not a valid document.
    static std::optional<EnvironmentSettings> Parse(std::string_view json);

    // Never holds the encryption key.
    std::string ToString() const;

    std::string Environment;
    GlobalSettings Global;
    // By service id, in the document's order.
    OrderedMap<std::string, Service> Services;
};

}  // namespace kinfolds::network
