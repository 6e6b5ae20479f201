/*
 * Finds the settings document of an environment and hands it to the caller and to an optional
 * callback. LocateServicesAsync keeps the result and leaves the search to the virtual Locate,
 * which takes a document from the cache or the built-in resources, or fills one in by code. An
 * overriding server address is held in file-wide state that all NetworkSettingsLocator objects
 * share. It is laid over a document after loading, so documents handed out earlier keep their old
 * addresses.
 */
#include "network/settings/settings_locator.h"

#include "base/address.h"
#include "base/numbers.h"
#include "base/resources.h"
#include "base/text.h"
#include "base/waits.h"
#include "network/constants.h"
#include "platform/device_info.h"

namespace kinfolds::network {
namespace {

using device::CacheManager;

std::optional<ServerAddress> s_serverAddress;
// Empty when there is nothing to wait for; Locate takes it out before calling it, so it runs at
// most once.
std::function<void()> s_awaitServerAddress;

const foundation::LogChannel& Log() {
    return NetworkLogger::Channel();
}

void LogRetrieving(const Environment& environment) {
    Log().LogInformationFormat("Retrieving service configurations for '{0}' environment (type {1})", environment.Id,
                               environment.Type);
}

LocatedSettings LogIfLoaded(LocatedSettings settings) {
    if (settings) Log().LogInformation("Network Settings loaded OK!");
    return settings;
}

// Each protocol of a service gets the same host and port, while Encrypted stays as the document
// has it. Without TLS the document's own certificate is also left in place.
void MoveServicesTo(const ServerAddress& address, EnvironmentSettings& settings) {
    for (auto service = settings.Services.begin(); service != settings.Services.end(); ++service) {
        for (auto& [protocol, server] : service.value().Settings.Protocols) {
            server.Url = address.host;
            server.Port = address.port;
            server.Ssl = address.tls;
        }
    }
    if (address.tls) settings.Global.ServerCertificate = address.trustedCertificates;
}

}  // namespace

Task<LocatedSettings> IServiceLocator::LocateServicesAsync(std::optional<Environment> environment, Callback callback) {
    if (environment) {
        m_settings = co_await Locate(*environment);
    } else {
        Log().LogWarning("No service configurations were provided!");
        m_settings.reset();
    }
    // The copy fixes this task's result: the callback may start another lookup, which could
    // replace m_settings before the return.
    const LocatedSettings settings = m_settings;
    InvokeIfSet(callback, settings);
    co_return settings;
}

Task<std::shared_ptr<ServiceLocatorCacheDriver>> ServiceLocatorCacheDriver::CreateAsync(
    device::CacheSettings cacheSettings) {
    auto driver = std::make_shared<ServiceLocatorCacheDriver>();
    driver->RootFolder = NetworkSettingsCachePath;
    co_await driver->InitAsync(cacheSettings);
    co_return driver;
}

// Enabled and offline reads the cache, disabled clears the area, and enabled but online does
// neither. Whenever that yields no settings, the built-in document is used. A cached text that
// does not parse throws instead of falling back.
Task<LocatedSettings> ServiceLocatorCacheDriver::GetEnvironmentSettingsAsync(Environment environment) {
    LogRetrieving(environment);
    LocatedSettings settings;
    if (IsEnabled() && IsOffline()) {
        if (const auto text = co_await CacheManager::GetDataAsync(GetRelativeCacheFilepath(environment.SettingsFile))) {
            Log().LogInformation("Loading settings from cache");
            settings = EnvironmentSettings::Parse(*text);
        }
    } else {
        if (!IsEnabled()) InvalidateAll();
        Log().LogInformation("Skipping remote call to service locator");
    }
    if (!settings) {
        Log().LogInformation("Loading settings from resources");
        settings = GetFromResources(environment);
    }
    co_return LogIfLoaded(std::move(settings));
}

LocatedSettings ServiceLocatorCacheDriver::GetFromResources(const Environment& environment) {
    const std::string path = GetFilepathResources(environment.SettingsFile);
    if (const auto text = Resources::Load(path)) return EnvironmentSettings::Parse(*text);
    Log().LogWarning("Unable to load " + path + " from Resources");
    return std::nullopt;
}

// Resources are named without an extension, so "Live.json" becomes the resources path followed by
// "/Live". A folder in fileName is dropped as well.
std::string ServiceLocatorCacheDriver::GetFilepathResources(const std::string& fileName) {
    return Format("{0}/{1}", NetworkSettingsResourcesPath, Path(fileName).stem().string());
}

// Waits only between tries, so three failed tries cost two waits, and then the result is nothing.
Task<LocatedSettings> ServiceLocatorCacheDriver::GetFromServiceLocatorAsync(Environment environment) {
    Log().LogInformationFormat("Retrieving service configurations for '{0}' environment ({1}) at {2}", environment.Id,
                               environment.Type, environment.ServiceLocatorUrl());
    for (int attempt = 0; attempt < ServiceLocatorMaxRetries; ++attempt) {
        if (attempt > 0) co_await DelayRealtime(ServiceLocatorRetryDelay);
        const platform::HttpResponse response =
            co_await m_httpClient.SendAsync({.url = environment.ServiceLocatorUrl()});
        if (!response.IsSuccess()) continue;
        // Parsing comes before the cache write, so a reply that throws here never replaces the
        // cached copy.
        const LocatedSettings settings = EnvironmentSettings::Parse(response.body);
        if (IsEnabled())
            co_await CacheManager::UpdateDataAsync(GetRelativeCacheFilepath(environment.SettingsFile), response.body);
        co_return settings;
    }
    co_return std::nullopt;
}

// The result has tls off and no certificates; a caller that wants TLS sets both afterwards.
std::optional<ServerAddress> ServerAddress::TryParse(std::string_view text) {
    const auto address = HostAndPort::TryParse(text);
    if (!address) return std::nullopt;
    return ServerAddress{address->host, address->port};
}

// Drops a pending wait too, so that a later lookup cannot run it and replace the address given
// here.
void NetworkSettingsLocator::OverrideServerAddress(std::optional<ServerAddress> address) {
    s_awaitServerAddress = nullptr;
    s_serverAddress = std::move(address);
}

// Forgets the earlier address at once, so a lookup cannot use that of a previous server if the
// wait sets none.
void NetworkSettingsLocator::AwaitServerAddress(std::function<void()> wait) {
    s_serverAddress.reset();
    s_awaitServerAddress = std::move(wait);
}

Task<std::shared_ptr<NetworkSettingsLocator>> NetworkSettingsLocator::CreateAsync(std::string gameVersion,
                                                                                  bool useCache) {
    auto locator = Create();
    co_await locator->InitAsync(std::move(gameVersion), useCache);
    co_return locator;
}

Task<std::shared_ptr<NetworkSettingsLocator>> NetworkSettingsLocator::CreateAsync(bool useCache) {
    return CreateAsync(platform::ApplicationInfo::Version(), useCache);
}

// The cache manager is set up before the driver that reads through it. IsOffline is fixed to true,
// so useCache alone decides between reading the cached copy and clearing the area. Without this
// call there is no driver, and Locate goes straight to the resources.
Task<> NetworkSettingsLocator::InitAsync(std::string gameVersion, bool useCache) {
    co_await CacheManager::GetInstance().InitAsync(std::move(gameVersion), CacheManager::DEFAULT_CACHE_FOLDER);
    m_cacheDriver = co_await ServiceLocatorCacheDriver::CreateAsync({.IsEnabled = useCache, .IsOffline = true});
}

// Uses neither the cache nor an overriding address; the latter is applied in Locate.
LocatedSettings NetworkSettingsLocator::GetEnvironmentSettings(const Environment& environment) {
    LogRetrieving(environment);
    return LogIfLoaded(ServiceLocatorCacheDriver::GetFromResources(environment));
}

Task<LocatedSettings> NetworkSettingsLocator::Locate(Environment environment) {
    // The function is moved out before it runs, because it calls OverrideServerAddress, which
    // clears s_awaitServerAddress and would otherwise destroy the function during its own call. If
    // it throws, it is already gone, and the next lookup goes on without it.
    if (s_awaitServerAddress) std::exchange(s_awaitServerAddress, nullptr)();
    LocatedSettings settings;
    if (m_cacheDriver) {
        settings = co_await m_cacheDriver->GetEnvironmentSettingsAsync(environment);
    } else {
        settings = GetEnvironmentSettings(environment);
    }
    if (settings && s_serverAddress) MoveServicesTo(*s_serverAddress, *settings);
    co_return settings;
}

// The two Docker ids ignore the label, so all services share one host there. Production has no
// environment part, while "Staging" with "auth" gives a host that starts with "auth.staging".
std::string ServiceLocatorMock::GetEnvUrl(const std::string& envId, const std::string& serviceLabel) {
    if (envId == "DockerLocal") return "127.0.0.1";
    if (envId == "DockerRemote") return "192.168.1.100";
    if (envId == "Production") return serviceLabel + ".kinfolds.example";
    return serviceLabel + "." + ToLower(envId) + ".kinfolds.example";
}

// REST and RPC get the same host and port, with RPC active; `encrypted` matters only to REST login
// bodies.
Service ServiceLocatorMock::MakeService(const std::string& host, bool encrypted) const {
    const ProtocolSettings server{.Url = host, .Port = 443, .Ssl = true, .Encrypted = encrypted};
    return {.Settings = {.ErrorPolicy = ErrorPolicy::CoreOnlineService,
                         .MaxRetries = DefaultRequestMaxRetries,
                         .RetryDelay = DefaultRequestRetryDelayMs,
                         .Timeout = DefaultRequestTimeoutSeconds,
                         .ActiveProtocol = NetworkProtocol::Rpc,
                         .Protocols = {{NetworkProtocol::Rest, server}, {NetworkProtocol::Rpc, server}},
                         .RttsBufferSize = DefaultRttBufferSize,
                         .Cache = DefaultCacheSettings},
            .Enabled = true};
}

// Never gives nothing: if the built-in document is missing, an empty one is filled in, without key
// or certificate. The environment is a copy, so changing its SettingsFile does not reach the
// caller.
Task<LocatedSettings> ServiceLocatorMock::Locate(Environment environment) {
    environment.SettingsFile = "ServiceLocatorMock";
    EnvironmentSettings settings =
        ServiceLocatorCacheDriver::GetFromResources(environment).value_or(EnvironmentSettings());
    settings.Environment = environment.Id;
    settings.Global.DispatchFrequency = 2000;
    settings.Global.AuthFailedMinInterval = 5000;
    // Replaces whatever services the built-in document lists.
    settings.Services = {{Constants::ServiceIdAuth, MakeService(GetEnvUrl(environment.Id, "auth"), true)},
                         {Constants::ServiceIdGame, MakeService(GetEnvUrl(environment.Id, "actions"), false)},
                         {Constants::ServiceIdContent, MakeService(GetEnvUrl(environment.Id, "content"), false)}};
    co_return settings;
}

}  // namespace kinfolds::network
