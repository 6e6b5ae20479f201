#pragma once

#include "device/delivery/web_request_queue.h"
#include "engine/assets/bundles/resource_manager.h"

namespace kinfolds::device {

class IQsAssetBundleResource {
public:
    virtual ~IQsAssetBundleResource() = default;

    virtual void Start(const std::shared_ptr<engine::ProvideHandle>& provideHandle) = 0;
    virtual bool IsDone() const = 0;
    // Ends a download that is under way, with this as its error text.
    virtual void Abort(const std::string& message) = 0;
    virtual void Unload() = 0;
    virtual void Update(float unscaledDeltaTime) = 0;
    virtual std::shared_ptr<engine::ProvideHandle> GetProvideHandle() const = 0;
    virtual std::int64_t GetDownloadedBytes() const = 0;
};

// Loads one bundle for one request, from a file, the cache or the web. It gives up a download that stalls, retries as
// far as the bundle's options allow, and completes the request with itself or with an error.
class AssetBundleResource : public IQsAssetBundleResource,
                            public engine::IAssetBundleResource,
                            public virtual Owner,
                            public std::enable_shared_from_this<AssetBundleResource> {
public:
    enum class LoadType { None, Local, Web };

    void Start(const std::shared_ptr<engine::ProvideHandle>& provideHandle) override;
    bool IsDone() const override { return m_Completed; }
    void Abort(const std::string& message) override;
    void Unload() override;
    // Stalls are timed by the frame, so the delivery tick has nothing to add.
    void Update(float) override {}
    std::shared_ptr<engine::ProvideHandle> GetProvideHandle() const override { return m_ProvideHandle.lock(); }
    std::int64_t GetDownloadedBytes() const override {
        return m_RequestOperation ? m_RequestOperation->DownloadedBytes() : 0;
    }

    std::shared_ptr<engine::AssetBundle> GetAssetBundle() override { return m_AssetBundle; }
    float PercentComplete() const;
    engine::DownloadStatus GetDownloadStatus() const;
    // Starts loading all the bundle's assets, once, when its options ask for that.
    std::optional<engine::AnyOperationHandle> GetAssetPreloadRequest();
    static std::shared_ptr<engine::AssetBundle> GetAssetBundleLoaded(const std::string& name) {
        return engine::AssetBundle::Find(name);
    }

private:
    static constexpr int k_WaitForWebRequestMainThreadSleep = 1;
    // A long frame alone does not make a stall.
    static constexpr int kMinStalledFrames = 5;

    LoadType GetLoadInfo();
    void BeginOperation();
    std::shared_ptr<platform::WebRequest> CreateWebRequest();
    void WatchWebRequest();
    void CheckForStall();
    bool HasTimedOut() const;
    void OnWebRequestCompleted();
    void OnWebRequestFailed(std::string error, bool isWorthRetrying);
    Task<> LoadLocalFile();
    void Complete(std::exception_ptr failure = nullptr);
    void FailWithInvalidPath();
    bool WaitForCompletionHandler();

    std::shared_ptr<engine::AssetBundle> m_AssetBundle;
    // Null while the request waits in the queue.
    std::shared_ptr<platform::WebRequest> m_RequestOperation;
    WebRequestQueue::Operation m_WebRequestQueueOperation;
    // Weak, because the completed request holds this.
    std::weak_ptr<engine::ProvideHandle> m_ProvideHandle;
    engine::LocationPtr m_location;
    std::optional<engine::BundleRequestOptions> m_Options;
    int m_Retries = 0;
    bool m_IsLoadingFromCache = false;
    std::int64_t m_BytesToDownload = 0;
    bool m_Completed = false;
    std::string m_TransformedInternalId;
    engine::AnyOperationHandle m_PreloadRequest;
    std::int64_t m_LastDownloadedByteCount = 0;
    float m_TimeoutTimer = 0;
    int m_TimeoutOverFrames = 0;
    std::optional<std::string> m_AbortErrorMessage;
    Owner m_stallCheck;
};

}  // namespace kinfolds::device
