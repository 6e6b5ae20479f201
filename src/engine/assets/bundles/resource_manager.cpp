/*
 * Finds bundle locations by key, passes requests for them to the installed provider and follows a
 * group of requests to its end. A BundleDownload requests each bundle in its constructor; its
 * coroutine then waits for all of them, releases those that succeeded, sets the status and raises
 * Completed. The manager is one shared engine system and does no fetching itself.
 */
#include "engine/assets/bundles/resource_manager.h"

#include "base/collections.h"
#include "base/waits.h"
#include "engine/scene/engine.h"

namespace kinfolds::engine {
namespace {

std::exception_ptr DependencyFailure(const std::exception_ptr& cause) {
    try {
        // An exception can only be nested while it is being handled, hence the rethrow. `cause`
        // must not be null.
        std::rethrow_exception(cause);
    } catch (...) {
        try {
            std::throw_with_nested(Exception("A dependency failed to load."));
        } catch (...) {
            return std::current_exception();
        }
    }
}

void AppendNew(Locations& locations, const Locations& more) {
    for (const LocationPtr& location : more) {
        if (!Contains(locations, location)) locations.push_back(location);
    }
}

}  // namespace

void ProvideHandle::Complete(std::shared_ptr<IAssetBundleResource> resource, std::exception_ptr failure) {
    // The flag is set before listeners run, so a second call, even from a listener, changes
    // nothing and the first result stays.
    if (std::exchange(m_isDone, true)) return;
    m_resource = std::move(resource);
    m_failure = std::move(failure);
    Completed.InvokeGuarded();
}

BundleDownload::BundleDownload(const Locations& locations) {
    for (const LocationPtr& bundle : ResourceManager::DependenciesOf(locations))
        m_requests.push_back(ResourceManager::Get().Provide(bundle));
    Run().Forget();
}

DownloadStatus BundleDownload::GetDownloadStatus() const {
    DownloadStatus sum{.isDone = m_status != OperationStatus::None};
    for (const auto& request : m_requests) {
        const DownloadStatus status = request->downloadStatus ? request->downloadStatus() : DownloadStatus();
        sum.totalBytes += status.totalBytes;
        sum.downloadedBytes += status.downloadedBytes;
    }
    return sum;
}

Task<> BundleDownload::Run() {
    // Even when every request is complete at once, this leaves the creator time to subscribe to
    // Completed.
    co_await NextFrame();
    co_await WaitUntil([this] { return std::ranges::all_of(m_requests, &ProvideHandle::IsDone); });
    // Failed requests are not released. The failure kept is the first in request order, which need
    // not be the first in time.
    for (const auto& request : m_requests) {
        if (!request->Failure()) {
            ResourceManager::Get().Release(*request);
        } else if (!m_failure) {
            m_failure = DependencyFailure(request->Failure());
        }
    }
    m_status = m_failure ? OperationStatus::Failed : OperationStatus::Succeeded;
    // A listener may destroy this.
    auto release = Bind(this, [this] { m_isReleased = true; });
    Completed.InvokeGuarded();
    // IsValid stays true while the listeners run and turns false only here.
    release();
}

ResourceManager& ResourceManager::Get() {
    return Engine::System<ResourceManager>();
}

Locations ResourceManager::Locate(const std::vector<std::string>& keys, MergeMode mode) const {
    Locations found;
    for (const std::string& key : keys) {
        const Locations ofKey = ValueOr(m_catalogue, key);
        // The first key is told by its position and fills the list; later keys only narrow it.
        // With a = {1, 2} and b = {2, 3}, the keys a, b give {1, 2} for UseFirst, {1, 2, 3} for
        // Union and {2} for Intersection. UseFirst passes over keys that find nothing.
        if (mode == MergeMode::Intersection && &key != &keys.front()) {
            std::erase_if(found, [&](const LocationPtr& location) { return !Contains(ofKey, location); });
        } else if (mode != MergeMode::UseFirst || found.empty()) {
            AppendNew(found, ofKey);
        }
    }
    return found;
}

Locations ResourceManager::DependenciesOf(const Locations& locations) {
    Locations bundles;
    for (const LocationPtr& location : locations)
        AppendNew(bundles, location->dependencies);
    return bundles;
}

std::shared_ptr<ProvideHandle> ResourceManager::Provide(LocationPtr bundle) const {
    const auto request = std::make_shared<ProvideHandle>(std::move(bundle));
    // The provider may complete the request before this returns, so callers should look at IsDone
    // before they wait for Completed.
    Provider().Provide(request);
    return request;
}

void ResourceManager::Release(const ProvideHandle& request) const {
    Provider().Release(request.location, request.Resource());
}

IResourceProvider& ResourceManager::Provider() const {
    if (resourceProviders.empty()) throw InvalidOperationException("No bundle provider is installed.");
    // The list holds plain pointers, so whoever adds a provider must keep it alive while it is
    // listed.
    return *resourceProviders.back();
}

}  // namespace kinfolds::engine
