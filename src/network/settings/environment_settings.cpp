/*
 * Turns an environment's settings document into structs, and writes those as text. Parse reads the
 * Global object and then the entries of Services, handing the Settings of each to
 * ReadServiceSettings. Absent objects read as empty ones, while a blank or null document gives no
 * settings at all.
 */
#include "network/settings/environment_settings.h"

#include "base/json_members.h"

namespace kinfolds::network {
namespace {

// An absent member reads as an empty object.
const Json& ObjectMember(const Json& object, std::string_view name) {
    // Static because the result is a reference, which must stay valid after the return.
    static const Json s_empty = Json::object();
    const Json* member = FindMember(object, name);
    // A member of another type, such as an array, is an error and does not pass for an empty
    // object.
    if (member && !member->is_object()) throw FormatException(Format("'{0}' must be an object", name));
    return member ? *member : s_empty;
}

ServiceSettings ReadServiceSettings(const Json& json) {
    ServiceSettings settings{
        .ErrorPolicy = ReadMember<ErrorPolicy>(json, "ErrorPolicy"),
        .MaxRetries = ReadMember<int>(json, "MaxRetries"),
        .RetryDelay = ReadMember<int>(json, "RetryDelay"),
        .Timeout = ReadMember<double>(json, "Timeout"),
        .PackActionsFrequency = ReadMember<int>(json, "PackActionsFrequency"),
        .TimeSyncFrequency = ReadMember<int>(json, "TimeSyncFrequency"),
        .ApplyCrmUpdatesMaxDelay = ReadMember<int>(json, "ApplyCrmUpdatesMaxDelay"),
        .ActiveProtocol = ReadMember<NetworkProtocol>(json, "ActiveProtocol"),
        .RttsBufferSize = ReadMember<int>(json, "RttsBufferSize"),
    };
    for (const auto& [name, address] : ObjectMember(json, "Protocols").items()) {
        // The keys are the names of protocols. If two keys read as the same protocol, the later
        // address replaces the earlier.
        settings.Protocols[ReadEnum<NetworkProtocol>(name)] = {
            ReadMember<std::string>(address, "Url"), ReadMember<int>(address, "Port"), ReadMember<bool>(address, "Ssl"),
            ReadMember<bool>(address, "Encrypted")};
    }
    // Not read through ObjectMember, because an absent Cache has to stay unset instead of turning
    // into settings read from an empty object.
    if (const Json* cache = FindMember(json, "Cache")) {
        settings.Cache = device::CacheSettings{ReadMember<bool>(*cache, "enabled"), ReadMember<bool>(*cache, "offline"),
                                               ReadMember<bool>(*cache, "gameVersionSensitive"),
                                               ReadMember<bool>(*cache, "invalidate")};
    }
    return settings;
}

}  // namespace

std::string ServiceSettings::ToString() const {
    std::string protocols = Protocols.empty() ? "NO PROTOCOLS" : "";
    for (const auto& [protocol, address] : Protocols) {
        protocols += Format("\n- {0} {1}:{2} - SSL: {3} - Encrypted: {4}", protocol, address.Url, address.Port,
                            address.Ssl, address.Encrypted);
    }
    return Format(
        "Policy: {0} - Protocol: {1} - MaxRetries: {2} - RetryDelay: {3} - Timeout: {4}\nProtocols: {5}\nCache: {6}",
        ErrorPolicy, ActiveProtocol, MaxRetries, RetryDelay, Timeout, protocols, Cache);
}

std::optional<EnvironmentSettings> EnvironmentSettings::Parse(std::string_view json) {
    // Blank text does not go to the parser and ends up as null. "{}" is different: it gives
    // settings without services.
    const Json document = IsBlank(json) ? Json() : ParseJson(json);
    if (document.is_null()) return std::nullopt;

    const Json& global = ObjectMember(document, "Global");
    // Filled by position. The first two values of Global are both int, so swapping them would
    // still compile.
    EnvironmentSettings settings{
        ReadMember<std::string>(document, "Environment"),
        {ReadMember<int>(global, "DispatchFrequency"), ReadMember<int>(global, "AuthFailedMinInterval"),
         ReadMember<std::string>(global, "ServerEncryptionKey"), ReadMember<std::string>(global, "ServerCertificate")}};
    for (const auto& [id, service] : ObjectMember(document, "Services").items()) {
        // A service without Settings still gets its entry, with settings read from an empty
        // object.
        settings.Services[id] = {ReadServiceSettings(ObjectMember(service, "Settings")),
                                 ReadMember<bool>(service, "Enabled")};
    }
    return settings;
}

// Leaves out Global's encryption key and certificate, so they do not reach the place where the
// text is written.
std::string EnvironmentSettings::ToString() const {
    std::string services = Services.empty() ? "NO SERVICES" : "";
    for (const auto& [id, service] : Services)
        services += Format("{0} - Enabled: {1} - Settings: {2}\n", id, service.Enabled, service.Settings);
    return Format("{0}\nDispatchFrequency: {1} ms - AuthFailedMinInterval: {2} ms\nServices: {3}", Environment,
                  Global.DispatchFrequency, Global.AuthFailedMinInterval, services);
}

}  // namespace kinfolds::network
