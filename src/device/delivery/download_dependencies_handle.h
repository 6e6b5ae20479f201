#pragma once

#include "device/delivery/asset_delivery_errors.h"
#include "device/delivery/asset_delivery_updater.h"

namespace kinfolds::device {

// What to download ahead of use.
class IDownloadDependenciesParameters {
public:
    virtual ~IDownloadDependenciesParameters() = default;
    virtual std::shared_ptr<engine::BundleDownload> Request() const = 0;
    virtual engine::Locations RequestResourceLocations() const = 0;
};

class AbstractDownloadDependenciesParameters : public IDownloadDependenciesParameters {
public:
    explicit AbstractDownloadDependenciesParameters(engine::MergeMode mergeMode) : MergeMode(mergeMode) {}

    std::shared_ptr<engine::BundleDownload> Request() const override {
        return std::make_shared<engine::BundleDownload>(RequestResourceLocations());
    }

    engine::MergeMode MergeMode;
};

class KeyListDownloadDependenciesParameters : public AbstractDownloadDependenciesParameters {
public:
    KeyListDownloadDependenciesParameters(std::vector<std::string> keys, engine::MergeMode mergeMode)
        : AbstractDownloadDependenciesParameters(mergeMode), List(std::move(keys)) {}

    engine::Locations RequestResourceLocations() const override {
        return engine::ResourceManager::Get().Locate(List, MergeMode);
    }

    std::vector<std::string> List;
};

class ResourceLocationListDownloadDependenciesParameters : public AbstractDownloadDependenciesParameters {
public:
    ResourceLocationListDownloadDependenciesParameters(engine::Locations locations, engine::MergeMode mergeMode)
        : AbstractDownloadDependenciesParameters(mergeMode), List(std::move(locations)) {}

    engine::Locations RequestResourceLocations() const override { return List; }

    engine::Locations List;
};

struct AssetBundleHandle {
    std::string Name;
    std::string AssetPackName;
    std::uint64_t DownloadedBytes = 0;
    std::uint64_t TotalBytes = 0;
};

// The progress of each bundle, for a delivery that counts by bundle.
class AssetBundleManager {
public:
    void AddHandle(const std::string& name) { Handles.try_emplace(name, AssetBundleHandle{name}); }
    // Null for an unknown name.
    AssetBundleHandle* GetHandle(const std::string& name) {
        return Handles.contains(name) ? &Handles.at(name) : nullptr;
    }

    std::map<std::string, AssetBundleHandle> Handles;
};

// Measures a download.
class IAssetDeliveryHandle {
public:
    virtual ~IAssetDeliveryHandle() = default;
    virtual std::uint64_t GetDownloadedBytes(const engine::BundleDownload& handle) = 0;
    virtual std::uint64_t GetTotalBytes(const engine::BundleDownload& handle) = 0;
};

// Asks the download itself.
class AsyncOperationHandle_AssetDeliveryHandle : public IAssetDeliveryHandle {
public:
    std::uint64_t GetDownloadedBytes(const engine::BundleDownload& handle) override {
        return handle.IsValid() ? handle.GetDownloadStatus().downloadedBytes : 0;
    }
    std::uint64_t GetTotalBytes(const engine::BundleDownload& handle) override {
        return handle.IsValid() ? handle.GetDownloadStatus().totalBytes : 0;
    }
};

// Adds up the bundle manager's figures. Its answers never go down.
class AssetBundles_AssetDeliveryHandle : public IAssetDeliveryHandle {
public:
    AssetBundles_AssetDeliveryHandle(std::shared_ptr<AssetBundleManager> assetBundleManager,
                                     const IDownloadDependenciesParameters& parameters);

    std::uint64_t GetDownloadedBytes(const engine::BundleDownload&) override {
        return Raise(m_downloadedBytes, &AssetBundleHandle::DownloadedBytes);
    }
    std::uint64_t GetTotalBytes(const engine::BundleDownload&) override {
        return Raise(m_totalBytes, &AssetBundleHandle::TotalBytes);
    }

    std::vector<std::string> AssetBundleNames;

private:
    std::uint64_t Raise(std::uint64_t& answer, std::uint64_t AssetBundleHandle::* figure) const;

    std::shared_ptr<AssetBundleManager> m_assetBundleManager;
    std::uint64_t m_downloadedBytes = 0;
    std::uint64_t m_totalBytes = 0;
};

// Downloads every bundle that some addresses depend on, and keeps at it: it tries again after a pause, and at once when
// a lost network or a missing consent no longer stands in the way. Failures are reported, never thrown. Times are real
// seconds.
class DownloadDependenciesHandle : public virtual Owner {
public:
    enum class EState { WaitingForRequest, Running, WaitingForRetry, Done };

    // Shared by all handles.
    static inline DownloadDependenciesSettings Settings;

    explicit DownloadDependenciesHandle(std::shared_ptr<IDownloadDependenciesParameters> parameters)
        : m_parameters(std::move(parameters)) {}
    explicit DownloadDependenciesHandle(const std::string& key);
    DownloadDependenciesHandle(std::vector<std::string> keys, engine::MergeMode mergeMode);
    DownloadDependenciesHandle(engine::Locations locations, engine::MergeMode mergeMode);

    // Does nothing while it is running.
    void Request();
    void Update(float seconds);
    void Retry();
    bool CanRetry() const {
        return Settings.IsAutomaticInfiniteRetriesEnabled || m_currentAttempt < Settings.AutomaticRetriesCount;
    }
    // The errors that end by themselves.
    static bool IsAManagedError(AssetDeliveryError error);

    EState State() const { return m_state; }
    bool IsValid() const { return m_operationHandle && m_operationHandle->IsValid(); }
    bool IsDone() const { return m_state == EState::Done; }
    AssetDeliveryError Error() const { return m_error; }
    int CurrentAttempt() const { return m_currentAttempt; }
    std::uint64_t DownloadedBytes() const { return m_downloadedBytes; }
    std::uint64_t TotalBytes() const { return m_totalBytes; }
    // A whole number.
    float DownloadedPercent() const;
    // Bytes in a second.
    float DownloadSpeed() const { return m_downloadSpeed; }
    float Duration() const;
    float AttemptDuration() const;

    Event<DownloadDependenciesHandle&> OnSuccess, OnError, OnResume;

private:
    class ItemUpdater;

    void SetState(EState state);
    void StartAttempt();
    void OnAttemptCompleted();
    void UpdateErrors();
    void ProcessError(AssetDeliveryError error);
    void SampleSpeed();

    std::shared_ptr<IDownloadDependenciesParameters> m_parameters;
    std::shared_ptr<engine::BundleDownload> m_operationHandle;
    std::shared_ptr<IAssetDeliveryHandle> m_assetDeliveryHandle;
    float m_startAt = 0;
    float m_attemptStartAt = 0;
    int m_currentAttempt = 0;
    EState m_state = EState::WaitingForRequest;
    float m_waitForRetryAt = 0;
    std::uint64_t m_downloadedBytes = 0;
    std::uint64_t m_totalBytes = 0;
    float m_downloadSpeed = 0;
    std::uint64_t m_latestDownloadedBytes = 0;
    float m_latestDownloadedAt = 0;
    AssetDeliveryError m_error = AssetDeliveryError::None;
};

}  // namespace kinfolds::device
