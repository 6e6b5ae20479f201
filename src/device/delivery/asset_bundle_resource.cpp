/*
 * Loads one asset bundle for a provide request, either from a local file or through a queued web
 * request, which may read a cached copy. Start binds the request's callbacks and enters
 * BeginOperation; each web retry enters it again. Web results arrive in OnWebRequestCompleted,
 * local ones in LoadLocalFile, and both paths end in Complete, which hands over this object or an
 * exception. While a web request runs, CheckForStall can abort it.
 */
#include "device/delivery/asset_bundle_resource.h"

#include "base/console.h"
#include "base/dispatcher.h"
#include "base/format.h"
#include "base/frame_time.h"
#include "device/assets/asset_refs_service.h"
#include "device/delivery/asset_delivery_errors.h"
#include "engine/scene/engine.h"
#include "foundation/kernel/logging/qs_logger.h"

namespace kinfolds::device {
namespace {

using engine::BundleCache;

constexpr std::string_view kUrlCharacters = "-._~:/?#[]@!$&'()*+,;=%";

std::string FileUrl(const Path& path) {
    return "file:///" + std::filesystem::absolute(path).relative_path().string();
}

}  // namespace

void AssetBundleResource::Start(const std::shared_ptr<engine::ProvideHandle>& provideHandle) {
    m_Retries = 0;
    m_AssetBundle = nullptr;
    m_ProvideHandle = provideHandle;
    m_location = provideHandle->location;
    m_Options = m_location->options;
    m_BytesToDownload = m_Options ? m_Options->ComputeSize(m_location->IsRemote()) : 0;
    provideHandle->percentComplete = Bind(this, &AssetBundleResource::PercentComplete);
    provideHandle->downloadStatus = Bind(this, &AssetBundleResource::GetDownloadStatus);
    provideHandle->waitForCompletion = Bind(this, &AssetBundleResource::WaitForCompletionHandler);
    // The callbacks are bound first, because an attempt without options completes the request
    // before this returns.
    BeginOperation();
}

AssetBundleResource::LoadType AssetBundleResource::GetLoadInfo() {
    // Also sets the path that the later steps and the error messages use; without options it is
    // empty.
    m_TransformedInternalId = m_Options ? m_location->internalId : "";
    if (!m_Options) return LoadType::None;
    if (m_location->IsRemote()) return LoadType::Web;
    if (!m_Options->useWebRequestForLocalBundles) return LoadType::Local;
    m_TransformedInternalId = FileUrl(m_TransformedInternalId);
    return LoadType::Web;
}

void AssetBundleResource::BeginOperation() {
    // Dropped so that progress during a retry does not come from the failed request.
    m_RequestOperation = nullptr;
    switch (GetLoadInfo()) {
        case LoadType::None: return FailWithInvalidPath();
        case LoadType::Local: return LoadLocalFile().Forget();
        case LoadType::Web: break;
    }
    m_WebRequestQueueOperation = WebRequestQueue::QueueRequest(CreateWebRequest());
    // Watching starts when the queue operation is done, so time spent in the queue does not count
    // towards the timeout.
    if (m_WebRequestQueueOperation->IsDone()) return WatchWebRequest();
    m_WebRequestQueueOperation->OnComplete = Bind(this, &AssetBundleResource::WatchWebRequest);
}

std::shared_ptr<platform::WebRequest> AssetBundleResource::CreateWebRequest() {
    m_IsLoadingFromCache =
        !m_Options->hash.empty() && BundleCache::IsVersionCached(m_Options->bundleName, m_Options->hash);
    const std::string url = m_IsLoadingFromCache ? FileUrl(BundleCache::FileOf(m_Options->bundleName, m_Options->hash))
                                                 : m_TransformedInternalId;
    return std::make_shared<platform::WebRequest>(
        url.starts_with("file:") ? url : platform::PercentEncode(url, kUrlCharacters));
}

void AssetBundleResource::WatchWebRequest() {
    m_RequestOperation = m_WebRequestQueueOperation->m_WebRequest;
    m_LastDownloadedByteCount = 0;
    m_TimeoutTimer = 0;
    m_TimeoutOverFrames = 0;
    m_AbortErrorMessage.reset();
    if (m_Options->timeout > 0)
        engine::Engine::Get().On(engine::Phase::Update).Add(&m_stallCheck, [this] { CheckForStall(); });
    m_RequestOperation->Completed.Add(this, &AssetBundleResource::OnWebRequestCompleted);
}

void AssetBundleResource::CheckForStall() {
    // Stores the new count and compares the former one with it, so the timeout measures time
    // without new bytes, not the whole download.
    if (std::exchange(m_LastDownloadedByteCount, GetDownloadedBytes()) != GetDownloadedBytes()) {
        m_TimeoutTimer = 0;
        m_TimeoutOverFrames = 0;
        return;
    }
    m_TimeoutTimer += Time::UnscaledDeltaTime();
    if (HasTimedOut()) m_RequestOperation->Abort();
    ++m_TimeoutOverFrames;
}

bool AssetBundleResource::HasTimedOut() const {
    // Time alone is not enough, since one very long frame could use it up; a number of frames
    // without new bytes must pass as well.
    return m_TimeoutTimer >= static_cast<float>(m_Options->timeout) && m_TimeoutOverFrames > kMinStalledFrames;
}

void AssetBundleResource::OnWebRequestCompleted() {
    m_stallCheck.RenewLifetime();
    const auto request = m_RequestOperation;
    if (!request->Error().empty()) return OnWebRequestFailed(request->Error(), request->IsWorthRetrying());

    const bool checksCrc = !m_IsLoadingFromCache || m_Options->useCrcForCachedBundle;
    m_AssetBundle = engine::AssetBundle::Load(m_Options->bundleName, request->Data(), checksCrc ? m_Options->crc : 0);
    if (!m_AssetBundle)
        return OnWebRequestFailed(AssetDeliveryErrorManager::ErrorToMessage(AssetDeliveryError::DataProcessingError),
                                  true);
    if (!m_Options->hash.empty()) {
        // Stored after it loaded as a bundle, so data that failed to load is not cached.
        if (!m_IsLoadingFromCache) BundleCache::Store(m_Options->bundleName, m_Options->hash, request->Data());
        if (m_Options->clearOtherCachedVersionsWhenLoaded)
            BundleCache::ClearOtherCachedVersions(m_Options->bundleName, m_Options->hash);
    }
    Complete();
}

void AssetBundleResource::OnWebRequestFailed(std::string error, bool isWorthRetrying) {
    // A message from Abort outranks a timeout and rules out another try of a download. A timeout
    // is retried even if the request itself reports that it is not worth it.
    if (m_AbortErrorMessage) {
        error = *m_AbortErrorMessage;
    } else if (HasTimedOut()) {
        error = AssetDeliveryErrorManager::ErrorToMessage(AssetDeliveryError::RequestTimeout);
        isWorthRetrying = true;
    }
    // A failed copy from the cache is dropped and fetched again, once; a later failure of it is final.
    if (m_IsLoadingFromCache) BundleCache::ClearCachedVersion(m_Options->bundleName, m_Options->hash);
    // This retry ignores retryCount but uses up one of it. With a retryCount of 3, a plain
    // download is tried up to four times; after a failed cached copy, up to three downloads
    // follow.
    if (m_IsLoadingFromCache && m_Retries == 0) {
        Console::Info(
            Format("Web request failed to load from cache. The cached AssetBundle will be cleared from the cache and "
                   "re-downloaded. Retrying...\n{0}",
                   error));
    } else if (!m_IsLoadingFromCache && !m_AbortErrorMessage && m_Retries < m_Options->retryCount && isWorthRetrying) {
        Console::Info(
            Format("Web request failed, retrying ({0}/{1})...\n{2}", m_Retries, m_Options->retryCount, error));
    } else {
        return Complete(std::make_exception_ptr(
            engine::RemoteProviderException("Unable to load asset bundle from : " + m_TransformedInternalId, error)));
    }
    ++m_Retries;
    BeginOperation();
}

Task<> AssetBundleResource::LoadLocalFile() {
    // The path is copied into the lambda, so the worker does not touch this object. A file that
    // cannot be read and one that does not load as a bundle fail alike.
    const auto bytes = co_await RunOnWorker([path = m_TransformedInternalId] { return TryReadFile(path); });
    if (bytes) m_AssetBundle = engine::AssetBundle::Load(m_Options->bundleName, *bytes, m_Options->crc);
    m_AssetBundle ? Complete() : FailWithInvalidPath();
}

void AssetBundleResource::FailWithInvalidPath() {
    Complete(std::make_exception_ptr(engine::RemoteProviderException(
        Format("Invalid path in AssetBundleProvider: '{0}'.", m_TransformedInternalId))));
}

void AssetBundleResource::Complete(std::exception_ptr failure) {
    // The flag is set even if the provide handle is gone, so that WaitForCompletionHandler can
    // end.
    m_Completed = true;
    const auto self = shared_from_this();
    if (const auto request = GetProvideHandle()) request->Complete(failure ? nullptr : self, failure);
}

float AssetBundleResource::PercentComplete() const {
    if (m_RequestOperation) return m_RequestOperation->Progress();
    // Without a web request, as for a local file, progress jumps from 0 to 1.
    return m_AssetBundle ? 1 : 0;
}

engine::DownloadStatus AssetBundleResource::GetDownloadStatus() const {
    if (!m_Options) return {};
    const bool counts = m_BytesToDownload > 0 && m_RequestOperation && m_RequestOperation->Error().empty();
    return {m_BytesToDownload, counts ? GetDownloadedBytes() : 0, PercentComplete() >= 1};
}

void AssetBundleResource::Abort(const std::string& message) {
    if (!m_RequestOperation || m_RequestOperation->IsDone()) return;
    // Set before the request is aborted, so OnWebRequestFailed finds it even if the request
    // completes inside that call.
    m_AbortErrorMessage = message;
    Console::Info("operation.Abort");
    m_RequestOperation->Abort();
}

void AssetBundleResource::Unload() {
    AssetRefsLogger::Channel().LogInformation("Unload");
    // The member is cleared first, so a second Unload finds no bundle.
    if (m_AssetBundle) std::exchange(m_AssetBundle, nullptr)->Unload();
}

std::optional<engine::AnyOperationHandle> AssetBundleResource::GetAssetPreloadRequest() {
    // A loaded bundle implies that m_Options is set. A preload still running is handed out again,
    // while a finished one gives nothing.
    if (!m_AssetBundle || !m_Options->loadsAllAssets || m_PreloadRequest.Status() != engine::OperationStatus::None)
        return std::nullopt;
    if (!m_PreloadRequest.IsValid())
        m_PreloadRequest =
            engine::Assets::LoadAllAsync<engine::Asset>(m_AssetBundle->Addresses(), engine::MergeMode::Union);
    return m_PreloadRequest;
}

bool AssetBundleResource::WaitForCompletionHandler() {
    const auto self = shared_from_this();
    // A queued request is made active first, so that the wait below does not block on one still in
    // the queue. The method returns true after a failed load too; the failure travels through the
    // provide handle.
    if (m_WebRequestQueueOperation)
        WebRequestQueue::WaitForRequestToBeActive(m_WebRequestQueueOperation, k_WaitForWebRequestMainThreadSleep);
    WebRequestQueue::BlockUntil([&] { return self->m_Completed; }, k_WaitForWebRequestMainThreadSleep);
    return true;
}

}  // namespace kinfolds::device
