#include "device/delivery/download_dependencies_handle.h"

#include "base/clock.h"
#include "base/collections.h"
#include "device/delivery/qs_asset_bundle_provider.h"
#include "platform/reachability.h"

namespace kinfolds::device {
namespace {

float Now() {
    return static_cast<float>(Clock::Current().Realtime());
}

}  // namespace

AssetBundles_AssetDeliveryHandle::AssetBundles_AssetDeliveryHandle(
    std::shared_ptr<AssetBundleManager> assetBundleManager, const IDownloadDependenciesParameters& parameters)
    : m_assetBundleManager(std::move(assetBundleManager)) {
    for (const auto& bundle : engine::ResourceManager::DependenciesOf(parameters.RequestResourceLocations())) {
        if (!Contains(AssetBundleNames, bundle->primaryKey)) AssetBundleNames.push_back(bundle->primaryKey);
    }
}

std::uint64_t AssetBundles_AssetDeliveryHandle::Raise(std::uint64_t& answer,
                                                      std::uint64_t AssetBundleHandle::* figure) const {
    std::uint64_t sum = 0;
    for (const std::string& name : AssetBundleNames) {
        if (const AssetBundleHandle* handle = m_assetBundleManager->GetHandle(name)) sum += handle->*figure;
    }
    return answer = std::max(answer, sum);
}

class DownloadDependenciesHandle::ItemUpdater : public IItemUpdater {
public:
    explicit ItemUpdater(DownloadDependenciesHandle& handle) : m_handle(handle), m_token(handle.Token()) {}

    void Update(float seconds) override {
        if (m_token.IsAlive()) m_handle.Update(seconds);
    }
    bool IsDone() const override { return !m_token.IsAlive() || m_handle.IsDone(); }
    void Cancel() override {}

private:
    DownloadDependenciesHandle& m_handle;
    LifetimeToken m_token;
};

DownloadDependenciesHandle::DownloadDependenciesHandle(const std::string& key)
    : DownloadDependenciesHandle(std::vector{key}, engine::MergeMode::UseFirst) {}

DownloadDependenciesHandle::DownloadDependenciesHandle(std::vector<std::string> keys, engine::MergeMode mergeMode)
    : m_parameters(std::make_shared<KeyListDownloadDependenciesParameters>(std::move(keys), mergeMode)) {}

DownloadDependenciesHandle::DownloadDependenciesHandle(engine::Locations locations, engine::MergeMode mergeMode)
    : m_parameters(
          std::make_shared<ResourceLocationListDownloadDependenciesParameters>(std::move(locations), mergeMode)) {}

bool DownloadDependenciesHandle::IsAManagedError(AssetDeliveryError error) {
    using enum AssetDeliveryError;
    return error == PermissionToUseMobileDataRequired || error == PermissionToUseMobileDataDenied ||
           error == NoInternetConnection;
}

float DownloadDependenciesHandle::DownloadedPercent() const {
    const std::uint64_t percent = m_totalBytes == 0 ? 0 : m_downloadedBytes * 100 / m_totalBytes;
    return static_cast<float>(percent);
}

float DownloadDependenciesHandle::Duration() const {
    return Now() - m_startAt;
}

float DownloadDependenciesHandle::AttemptDuration() const {
    return Now() - m_attemptStartAt;
}

void DownloadDependenciesHandle::SetState(EState state) {
    if (m_state == EState::Running) m_downloadSpeed = 0;
    m_state = state;
    if (state == EState::WaitingForRetry) m_waitForRetryAt = Now();
}

void DownloadDependenciesHandle::Request() {
    if (m_state == EState::Running) return;
    QsAssetBundleProvider& provider = QsAssetBundleProvider::Instance();
    m_assetDeliveryHandle = provider.GetAssetDeliveryHandle(*m_parameters);
    m_currentAttempt = 0;
    m_startAt = Now();
    provider.Updater().AddItem(std::make_shared<ItemUpdater>(*this));
    StartAttempt();
}

void DownloadDependenciesHandle::StartAttempt() {
    m_attemptStartAt = Now();
    m_operationHandle = m_parameters->Request();
    m_operationHandle->Completed.Add(this, &DownloadDependenciesHandle::OnAttemptCompleted);
    m_latestDownloadedBytes = m_downloadedBytes;
    m_latestDownloadedAt = Now();
    m_downloadSpeed = 0;
    SetState(EState::Running);
}

void DownloadDependenciesHandle::Update(float) {
    if (IsValid() && m_assetDeliveryHandle) {
        m_downloadedBytes = m_assetDeliveryHandle->GetDownloadedBytes(*m_operationHandle);
        m_totalBytes = m_assetDeliveryHandle->GetTotalBytes(*m_operationHandle);
    }
    const bool needsNetwork = !IsValid() || m_operationHandle->GetDownloadStatus().totalBytes > 0;
    if (needsNetwork && (m_state == EState::Running || m_state == EState::WaitingForRetry)) UpdateErrors();

    if (m_state == EState::Running) return SampleSpeed();
    if (m_state != EState::WaitingForRetry || Now() - m_waitForRetryAt < Settings.TimeBetweenAttempts || !CanRetry())
        return;
    Retry();
    if (!Settings.IsAutomaticInfiniteRetriesEnabled) ++m_currentAttempt;
}

void DownloadDependenciesHandle::UpdateErrors() {
    const AssetDeliveryError condition = platform::Reachability::IsReachable()
                                             ? QsAssetBundleProvider::Instance().ErrorManager->ManageAutomaticErrors()
                                             : AssetDeliveryError::NoInternetConnection;
    if (condition != AssetDeliveryError::None && m_error == AssetDeliveryError::None) {
        ProcessError(condition);
    } else if (condition == AssetDeliveryError::None && IsAManagedError(m_error)) {
        Retry();
    }
}

void DownloadDependenciesHandle::ProcessError(AssetDeliveryError error) {
    m_error = error;
    OnError.Invoke(*this);
    SetState(CanRetry() ? EState::WaitingForRetry : EState::Done);
}

void DownloadDependenciesHandle::OnAttemptCompleted() {
    const AssetDeliveryError error = AssetDeliveryErrorManager::GetErrorFromOperationHandle(*m_operationHandle);
    if (m_operationHandle->Status() == engine::OperationStatus::Failed) return ProcessError(error);
    m_error = error;
    OnSuccess.Invoke(*this);
    SetState(EState::Done);
}

void DownloadDependenciesHandle::Retry() {
    m_error = AssetDeliveryError::None;
    OnResume.Invoke(*this);
    StartAttempt();
}

void DownloadDependenciesHandle::SampleSpeed() {
    const float elapsed = Now() - std::exchange(m_latestDownloadedAt, Now());
    // A new attempt counts from nothing again.
    const std::uint64_t gained =
        m_downloadedBytes - std::min(m_downloadedBytes, std::exchange(m_latestDownloadedBytes, m_downloadedBytes));
    m_downloadSpeed = elapsed > 0 ? static_cast<float>(gained) / elapsed : 0;
}

}  // namespace kinfolds::device
