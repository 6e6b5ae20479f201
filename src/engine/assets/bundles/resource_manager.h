#pragma once

#include "base/event.h"
#include "engine/assets/assets.h"
#include "engine/assets/bundles/asset_bundle.h"

// Where bundles are, and the requests for them. Fetching one is left to a provider that the game installs.
namespace kinfolds::engine {

struct BundleRequestOptions {
    // What is left to download: nothing for a cached version.
    std::int64_t ComputeSize(bool isRemote) const {
        return isRemote && !BundleCache::IsVersionCached(bundleName, hash) ? bundleSize : 0;
    }

    std::string bundleName;
    // Without one the bundle is not cached.
    std::string hash;
    std::uint32_t crc = 0;
    std::int64_t bundleSize = 0;
    // Seconds without progress; 0 waits for ever.
    int timeout = 0;
    int retryCount = 0;
    bool loadsAllAssets = false;
    bool useCrcForCachedBundle = true;
    bool useWebRequestForLocalBundles = false;
    bool clearOtherCachedVersionsWhenLoaded = false;
};

// A bundle, which has options, or an asset, which depends on bundles.
struct ResourceLocation {
    bool IsRemote() const { return internalId.find("://") != std::string::npos; }

    std::string primaryKey;
    // A path or a URL.
    std::string internalId;
    std::optional<BundleRequestOptions> options;
    std::vector<std::shared_ptr<const ResourceLocation>> dependencies;
};
using LocationPtr = std::shared_ptr<const ResourceLocation>;
using Locations = std::vector<LocationPtr>;

class RemoteProviderException : public Exception {
public:
    explicit RemoteProviderException(const std::string& message, std::optional<std::string> error = {})
        : Exception(message), webError(std::move(error)) {}

    // The error text of the web request, when there was one.
    std::optional<std::string> webError;
};

class IAssetBundleResource {
public:
    virtual ~IAssetBundleResource() = default;
    virtual std::shared_ptr<AssetBundle> GetAssetBundle() = 0;
};

// One request for a bundle. Its provider sets the three callbacks and completes it, once.
class ProvideHandle {
public:
    explicit ProvideHandle(LocationPtr requested) : location(std::move(requested)) {}

    // It has succeeded when there is no failure.
    void Complete(std::shared_ptr<IAssetBundleResource> resource, std::exception_ptr failure = nullptr);
    bool IsDone() const { return m_isDone; }
    const std::shared_ptr<IAssetBundleResource>& Resource() const { return m_resource; }
    const std::exception_ptr& Failure() const { return m_failure; }

    const LocationPtr location;
    std::function<float()> percentComplete;
    std::function<DownloadStatus()> downloadStatus;
    // Blocks, and answers whether the request is complete.
    std::function<bool()> waitForCompletion;
    Event<> Completed;

private:
    bool m_isDone = false;
    std::shared_ptr<IAssetBundleResource> m_resource;
    std::exception_ptr m_failure;
};

class IResourceProvider {
public:
    virtual ~IResourceProvider() = default;
    virtual void Provide(const std::shared_ptr<ProvideHandle>& provideHandle) = 0;
    virtual void Release(const LocationPtr& location, const std::shared_ptr<IAssetBundleResource>& asset) = 0;
};

// The download of all the bundles that some locations depend on. It ends in a later frame, when all of them have, and
// then releases them, which leaves them in the cache and makes it invalid.
class BundleDownload : public virtual Owner {
public:
    explicit BundleDownload(const Locations& locations);

    bool IsValid() const { return !m_isReleased; }
    OperationStatus Status() const { return m_status; }
    // The first bundle's failure, nested in one of its own.
    const std::exception_ptr& Failure() const { return m_failure; }
    DownloadStatus GetDownloadStatus() const;

    Event<> Completed;

private:
    Task<> Run();

    std::vector<std::shared_ptr<ProvideHandle>> m_requests;
    OperationStatus m_status = OperationStatus::None;
    std::exception_ptr m_failure;
    bool m_isReleased = false;
};

class ResourceManager {
public:
    static ResourceManager& Get();

    // The game ships loose files, so the catalogue holds only what is added here.
    void AddLocation(const std::string& key, LocationPtr location) { m_catalogue[key].push_back(std::move(location)); }
    Locations Locate(const std::vector<std::string>& keys, MergeMode mode) const;
    // The bundles that the locations depend on, each once, in order of first appearance.
    static Locations DependenciesOf(const Locations& locations);

    // Both go to the provider that was added last, and throw when there is none.
    std::shared_ptr<ProvideHandle> Provide(LocationPtr bundle) const;
    void Release(const ProvideHandle& request) const;

    std::vector<IResourceProvider*> resourceProviders;

private:
    IResourceProvider& Provider() const;

    std::map<std::string, Locations> m_catalogue;
};

}  // namespace kinfolds::engine
