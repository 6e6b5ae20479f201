#pragma once

#include "device/delivery/asset_bundle_resource.h"
#include "device/delivery/download_dependencies_handle.h"

namespace kinfolds::device {

class AbstractInitializeOperation;

class IAssetDeliveryProvider : public engine::IResourceProvider, public IItemUpdater {
public:
    virtual void Destroy() = 0;
    virtual std::shared_ptr<IAssetDeliveryHandle> GetAssetDeliveryHandle(
        const IDownloadDependenciesParameters& parameters) = 0;
    virtual bool IsAutomaticErrorManagementEnabled() const = 0;
};

class AbstractAssetDeliveryProvider : public IAssetDeliveryProvider {
public:
    AbstractAssetDeliveryProvider(std::shared_ptr<AssetDeliveryErrorManager> errorManager,
                                  std::shared_ptr<device::AssetBundleManager> assetBundleManager)
        : ErrorManager(std::move(errorManager)), AssetBundleManager(std::move(assetBundleManager)) {}

    void Destroy() override {}
    void Update(float) override {}
    bool IsDone() const override { return false; }
    void Cancel() override {}

protected:
    std::shared_ptr<AssetDeliveryErrorManager> ErrorManager;
    std::shared_ptr<device::AssetBundleManager> AssetBundleManager;
};

// Starts a bundle resource for each request, and on every tick aborts the unfinished ones when downloads may not go on.
class AssetDeliveryProvider : public AbstractAssetDeliveryProvider {
public:
    AssetDeliveryProvider(std::shared_ptr<AssetDeliveryErrorManager> errorManager,
                          std::shared_ptr<device::AssetBundleManager> assetBundleManager);

    void Provide(const std::shared_ptr<engine::ProvideHandle>& provideHandle) override;
    void Release(const engine::LocationPtr& location,
                 const std::shared_ptr<engine::IAssetBundleResource>& asset) override;
    std::shared_ptr<IAssetDeliveryHandle> GetAssetDeliveryHandle(
        const IDownloadDependenciesParameters& parameters) override;
    bool IsAutomaticErrorManagementEnabled() const override { return true; }
    void Update(float seconds) override;
    void Cancel() override;

private:
    std::vector<std::shared_ptr<IQsAssetBundleResource>> Resources;
    // Aborted by Cancel, and kept until they have told their requests so.
    std::vector<std::shared_ptr<IQsAssetBundleResource>> m_cancelled;
};

class IAssetDeliveryFactory {
public:
    virtual ~IAssetDeliveryFactory() = default;
    virtual std::shared_ptr<AbstractInitializeOperation> BuildInitializeOperation() = 0;
    // The provider is added to the updater.
    virtual std::shared_ptr<IAssetDeliveryProvider> BuildAssetDeliveryProvider(
        std::shared_ptr<AssetDeliveryErrorManager> errorManager, AssetDeliveryUpdater& updater,
        std::shared_ptr<AssetBundleManager> assetBundleManager) = 0;
};

class AssetDeliveryFactory : public IAssetDeliveryFactory, public std::enable_shared_from_this<AssetDeliveryFactory> {
public:
    std::shared_ptr<AbstractInitializeOperation> BuildInitializeOperation() override;
    std::shared_ptr<IAssetDeliveryProvider> BuildAssetDeliveryProvider(
        std::shared_ptr<AssetDeliveryErrorManager> errorManager, AssetDeliveryUpdater& updater,
        std::shared_ptr<AssetBundleManager> assetBundleManager) override;
};

// The engine's provider of bundles, which passes the work to the delivery provider that a factory builds. It lives as
// long as the engine, through restarts of the application.
class QsAssetBundleProvider : public engine::IResourceProvider {
public:
    static QsAssetBundleProvider& Instance();

    QsAssetBundleProvider();

    // What is null is replaced by defaults.
    void Initialize(const std::shared_ptr<AssetDeliverySettings>& settings,
                    std::shared_ptr<IQsPlayerPrefs> playerPrefs);
    void SetFactory(IAssetDeliveryFactory& factory);
    AssetDeliveryUpdater& Updater();
    void AddProviderToUpdater();
    // Aborts every download.
    void Destroy();

    // These three throw before SetFactory.
    std::shared_ptr<IAssetDeliveryHandle> GetAssetDeliveryHandle(
        const IDownloadDependenciesParameters& parameters) const;
    void Provide(const std::shared_ptr<engine::ProvideHandle>& provideHandle) override;
    void Release(const engine::LocationPtr& location,
                 const std::shared_ptr<engine::IAssetBundleResource>& asset) override;

    AssetDeliverySettings Settings;
    std::shared_ptr<AssetDeliveryPlayerPrefs> PlayerPrefs;
    const std::shared_ptr<AssetDeliveryErrorManager> ErrorManager = std::make_shared<AssetDeliveryErrorManager>();
    std::shared_ptr<IAssetDeliveryProvider> Provider;
    const std::shared_ptr<device::AssetBundleManager> AssetBundleManager =
        std::make_shared<device::AssetBundleManager>();
    Event<> OnInitialize;

private:
    std::unique_ptr<AssetDeliveryUpdater> m_updater;
};

// Installs the provider in the engine, in the next frame or when it is waited for.
class AbstractInitializeOperation : public std::enable_shared_from_this<AbstractInitializeOperation> {
public:
    explicit AbstractInitializeOperation(std::shared_ptr<IAssetDeliveryFactory> factory)
        : Factory(std::move(factory)) {}
    virtual ~AbstractInitializeOperation() = default;

    engine::OperationHandle<bool> Start(engine::ResourceManager& resourceManager, bool logWarnings);

protected:
    virtual void ExtendedExecute() = 0;
    void CompleteOverride(const std::optional<std::string>& warning);

private:
    std::shared_ptr<IAssetDeliveryFactory> Factory;
    bool m_logWarnings = true;
    bool m_isDone = false;
};

class InitializeOperation : public AbstractInitializeOperation {
public:
    explicit InitializeOperation(std::shared_ptr<IAssetDeliveryFactory> factory);

private:
    void ExtendedExecute() override { CompleteOverride(std::nullopt); }
};

// The step that the initialisation of the assets runs for bundle delivery.
struct QsInitializableObject {
    // The data text, as JSON.
    struct InitializationData {
        bool m_logWarnings = true;
    };

    static engine::OperationHandle<bool> InitializeAsync(engine::ResourceManager& resourceManager,
                                                         const std::string& id, const std::string& data);
};

}  // namespace kinfolds::device
