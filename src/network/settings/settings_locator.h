#pragma once

#include <functional>

#include "device/cache/cache_manager.h"
#include "network/settings/environment.h"
#include "network/settings/environment_settings.h"
#include "platform/http_client.h"

namespace kinfolds::network {

using LocatedSettings = std::optional<EnvironmentSettings>;

// Where the service manager gets an environment's settings document.
class IServiceLocator : public virtual Owner {
public:
    using Callback = std::function<void(const LocatedSettings&)>;

    // What the last lookup found.
    const LocatedSettings& Settings() const { return m_settings; }

    // The callback gets the same value before the task ends. A text that is not a valid document fails the task and
    // leaves Settings as it was.
    Task<LocatedSettings> LocateServicesAsync(std::optional<Environment> environment, Callback callback = {});

private:
    virtual Task<LocatedSettings> Locate(Environment environment) = 0;

    LocatedSettings m_settings;
};

// The cache area of the settings documents, and the fetch from an environment's remote locator.
class ServiceLocatorCacheDriver : public device::AbstractCacheDriver {
public:
    static constexpr char NetworkSettingsCachePath[] = "Quastel/com.velmora.quastel.networkmanager";
    static constexpr char NetworkSettingsResourcesPath[] = "com.velmora.quastel.networkmanager";
    static constexpr int ServiceLocatorTimeout = 10;
    static constexpr int ServiceLocatorMaxRetries = 3;
    static constexpr int ServiceLocatorRetryDelay = 2000;

    static Task<std::shared_ptr<ServiceLocatorCacheDriver>> CreateAsync(device::CacheSettings cacheSettings);

    // The cached copy when the area is enabled and offline, else the built-in document. It never asks the remote
    // locator.
    Task<LocatedSettings> GetEnvironmentSettingsAsync(Environment environment);
    static LocatedSettings GetFromResources(const Environment& environment);
    static std::string GetFilepathResources(const std::string& fileName);
    Task<LocatedSettings> GetFromServiceLocatorAsync(Environment environment);

private:
    platform::HttpClient m_httpClient{{.timeoutSeconds = ServiceLocatorTimeout}};
};

struct ServerAddress {
    // From "HOST:PORT"; nothing for any other text.
    static std::optional<ServerAddress> TryParse(std::string_view text);

    std::string host;
    int port = 0;
    // Whether the server is spoken to over TLS.
    bool tls = false;
    // PEM text of the authorities whose certificates the server may show; empty trusts those that the library knows.
    std::string trustedCertificates;
};

// Finds the settings documents that ship with the game.
class NetworkSettingsLocator : public IServiceLocator {
public:
    // Until it is set to nothing, every service of every document is at this address, whatever the document says. The
    // local server's port is known only at run time.
    static void OverrideServerAddress(std::optional<ServerAddress> address);
    // For a server that is still starting: the first look for settings calls `wait`, which overrides the address (and
    // may throw, failing that look). Any override before then replaces the wait.
    static void AwaitServerAddress(std::function<void()> wait);

    static Task<std::shared_ptr<NetworkSettingsLocator>> CreateAsync(std::string gameVersion, bool useCache);
    static Task<std::shared_ptr<NetworkSettingsLocator>> CreateAsync(bool useCache);
    // Without a cache area.
    static std::shared_ptr<NetworkSettingsLocator> Create() { return std::make_shared<NetworkSettingsLocator>(); }

    Task<> InitAsync(std::string gameVersion, bool useCache);
    static LocatedSettings GetEnvironmentSettings(const Environment& environment);

private:
    Task<LocatedSettings> Locate(Environment environment) override;

    std::shared_ptr<ServiceLocatorCacheDriver> m_cacheDriver;
};

// Builds a document in code for any environment id. Its key and certificate are those of the built-in document
// "ServiceLocatorMock".
class ServiceLocatorMock : public IServiceLocator {
public:
    static constexpr int DefaultRequestMaxRetries = 2;
    static constexpr int DefaultRequestRetryDelayMs = 3000;
    static constexpr int DefaultRequestTimeoutSeconds = 2;
    static constexpr int DefaultRttBufferSize = 0;

    static std::string GetEnvUrl(const std::string& envId, const std::string& serviceLabel);

    device::CacheSettings DefaultCacheSettings;

private:
    Task<LocatedSettings> Locate(Environment environment) override;
    Service MakeService(const std::string& host, bool encrypted) const;
};

}  // namespace kinfolds::network
