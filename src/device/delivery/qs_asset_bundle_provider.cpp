/*
 * Connects the engine's asset bundle requests to a replaceable delivery provider. InitializeAsync
 * builds a factory and an operation; when that operation runs, it registers QsAssetBundleProvider
 * with the resource manager and lets SetFactory build the provider behind it. From then on Provide
 * and Release are forwarded, each request becomes a resource, and updater ticks drive or abort
 * those resources. Initialize supplies settings, player prefs and the tick interval, and has to
 * run before SetFactory for the error manager to receive the prefs.
 */
#include "device/delivery/qs_asset_bundle_provider.h"

#include "base/console.h"
#include "base/json.h"
#include "device/assets/asset_refs_service.h"
#include "device/prefs/qs_player_prefs.h"
#include "engine/scene/engine.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "foundation/kernel/type_name.h"

namespace kinfolds::device {
namespace {

void Log(const std::string& line) {
    AssetRefsLogger::Channel().LogInformation(line);
}

}  // namespace

AssetDeliveryProvider::AssetDeliveryProvider(std::shared_ptr<AssetDeliveryErrorManager> errorManager,
                                             std::shared_ptr<device::AssetBundleManager> assetBundleManager)
    : AbstractAssetDeliveryProvider(std::move(errorManager), std::move(assetBundleManager)) {
    Log("Instantiating CustomEngine.AssetDeliveryProvider ...");
}

void AssetDeliveryProvider::Provide(const std::shared_ptr<engine::ProvideHandle>& provideHandle) {
    const auto resource = std::make_shared<AssetBundleResource>();
    // Listed before Start, so that Update and Cancel can reach the resource from its first moment.
    Resources.push_back(resource);
    resource->Start(provideHandle);
}

void AssetDeliveryProvider::Release(const engine::LocationPtr& location,
                                    const std::shared_ptr<engine::IAssetBundleResource>& asset) {
    // The location is checked before the asset because the warning for a null asset reads its
    // internalId.
    if (!location) throw ArgumentNullException("location");
    if (!asset)
        return Console::Warning(Format(
            "Releasing null asset bundle from location {0}.  This is an indication that the bundle failed to load.",
            location->internalId));
    // A resource that is not an IQsAssetBundleResource is passed over without a message.
    if (const auto resource = std::dynamic_pointer_cast<IQsAssetBundleResource>(asset)) resource->Unload();
}

std::shared_ptr<IAssetDeliveryHandle> AssetDeliveryProvider::GetAssetDeliveryHandle(
    const IDownloadDependenciesParameters&) {
    return std::make_shared<AsyncOperationHandle_AssetDeliveryHandle>();
}

// The error manager is asked once per tick, and its one answer decides for the whole list: either
// each unfinished resource advances or each is aborted with the same message. Finished resources
// are dropped first, so one that ends during this tick stays listed until the next.
void AssetDeliveryProvider::Update(float seconds) {
    const AssetDeliveryError error = ErrorManager->ManageAutomaticErrors();
    const auto isDone = [](const auto& resource) { return resource->IsDone(); };
    std::erase_if(m_cancelled, isDone);
    std::erase_if(Resources, isDone);
    for (auto resource = Resources.rbegin(); resource != Resources.rend(); ++resource) {
        if (error == AssetDeliveryError::None) {
            (*resource)->Update(seconds);
        } else {
            (*resource)->Abort(AssetDeliveryErrorManager::ErrorToMessage(error));
        }
    }
}

// Empties Resources from the back. Finished resources are simply dropped, since continue still
// runs pop_back; the others are aborted and move to m_cancelled, which keeps them alive until an
// Update finds them done. Update never advances or aborts them again.
void AssetDeliveryProvider::Cancel() {
    for (; !Resources.empty(); Resources.pop_back()) {
        if (Resources.back()->IsDone()) continue;
        Resources.back()->Abort(AssetDeliveryErrorManager::ErrorToMessage(AssetDeliveryError::RequestAborted));
        m_cancelled.push_back(Resources.back());
    }
}

std::shared_ptr<AbstractInitializeOperation> AssetDeliveryFactory::BuildInitializeOperation() {
    // The operation shares ownership of the factory, because it runs later, when InitializeAsync
    // has already let go of its own pointer.
    return std::make_shared<InitializeOperation>(shared_from_this());
}

std::shared_ptr<IAssetDeliveryProvider> AssetDeliveryFactory::BuildAssetDeliveryProvider(
    std::shared_ptr<AssetDeliveryErrorManager> errorManager, AssetDeliveryUpdater& updater,
    std::shared_ptr<AssetBundleManager> assetBundleManager) {
    const auto provider =
        std::make_shared<AssetDeliveryProvider>(std::move(errorManager), std::move(assetBundleManager));
    updater.AddItem(provider);
    return provider;
}

QsAssetBundleProvider& QsAssetBundleProvider::Instance() {
    return engine::Engine::System<QsAssetBundleProvider>();
}

QsAssetBundleProvider::QsAssetBundleProvider() {
    Log("Instantiating QsAssetBundleProvider ...");
}

void QsAssetBundleProvider::Initialize(const std::shared_ptr<AssetDeliverySettings>& settings,
                                       std::shared_ptr<IQsPlayerPrefs> playerPrefs) {
    Log("Initializing QsAssetBundleProvider ...");
    Settings = settings ? *settings : AssetDeliverySettings();
    // This is a static member, so the download settings apply to all handles and not to one
    // provider.
    DownloadDependenciesHandle::Settings = Settings.DownloadDependenciesSettings;
    if (!playerPrefs) playerPrefs = std::make_shared<QsPlayerPrefs_Dummy>("AssetRefs");
    PlayerPrefs = std::make_shared<AssetDeliveryPlayerPrefs>(std::move(playerPrefs));
    Updater().Setup(Settings.UpdateTicksInSeconds);
    // Does nothing on a first start, when SetFactory has not yet built a provider. After Destroy
    // it attaches the provider that was kept to the new updater.
    AddProviderToUpdater();
    // Listeners are called last, when settings, prefs and updater are in place.
    OnInitialize.Invoke();
    Log("QsAssetBundleProvider initialized successfully.");
}

void QsAssetBundleProvider::SetFactory(IAssetDeliveryFactory& factory) {
    Log(Format("Configuring QsAssetBundleProvider to set factory {0}", foundation::FullTypeName(typeid(factory))));
    Provider = factory.BuildAssetDeliveryProvider(ErrorManager, Updater(), AssetBundleManager);
    // Needs the new provider, which decides whether errors are managed automatically.
    ErrorManager->Setup(Provider->IsAutomaticErrorManagementEnabled(), PlayerPrefs);
    AddProviderToUpdater();
}

// Creates the updater on first use, and again on the first call after Destroy.
AssetDeliveryUpdater& QsAssetBundleProvider::Updater() {
    if (!m_updater) m_updater = std::make_unique<AssetDeliveryUpdater>();
    return *m_updater;
}

void QsAssetBundleProvider::AddProviderToUpdater() {
    if (Provider) Updater().AddItem(Provider);
}

void QsAssetBundleProvider::Destroy() {
    // The member is already null while the old updater is being destroyed. Provider is not reset,
    // so a later Initialize can add it to a fresh updater.
    if (m_updater) std::exchange(m_updater, nullptr)->Destroy();
    if (Provider) Provider->Destroy();
}

std::shared_ptr<IAssetDeliveryHandle> QsAssetBundleProvider::GetAssetDeliveryHandle(
    const IDownloadDependenciesParameters& parameters) const {
    return NotNull(Provider, "Provider")->GetAssetDeliveryHandle(parameters);
}

void QsAssetBundleProvider::Provide(const std::shared_ptr<engine::ProvideHandle>& provideHandle) {
    NotNull(Provider, "Provider")->Provide(provideHandle);
}

void QsAssetBundleProvider::Release(const engine::LocationPtr& location,
                                    const std::shared_ptr<engine::IAssetBundleResource>& asset) {
    NotNull(Provider, "Provider")->Release(location, asset);
}

engine::OperationHandle<bool> AbstractInitializeOperation::Start(engine::ResourceManager& resourceManager,
                                                                 bool logWarnings) {
    m_logWarnings = logWarnings;
    // The callback holds a shared pointer to the operation, since the caller keeps none, but only
    // a reference to the resource manager, which must therefore outlive the pending operation.
    return engine::OperationHandle<bool>::Start(
        "Initialize bundle delivery", [self = shared_from_this(), &resourceManager] {
            resourceManager.resourceProviders.push_back(&QsAssetBundleProvider::Instance());
            QsAssetBundleProvider::Instance().SetFactory(*self->Factory);
            self->ExtendedExecute();
            // True only if ExtendedExecute has called CompleteOverride before returning.
            return self->m_isDone;
        });
}

// A warning does not prevent completion; it is logged only when one is given and logging is
// enabled.
void AbstractInitializeOperation::CompleteOverride(const std::optional<std::string>& warning) {
    if (warning && m_logWarnings)
        AssetRefsLogger::Channel().LogWarning(*warning + " Default internal id locations will be used instead.");
    Log("Quastel initialize operation completed");
    m_isDone = true;
}

InitializeOperation::InitializeOperation(std::shared_ptr<IAssetDeliveryFactory> factory)
    : AbstractInitializeOperation(std::move(factory)) {
    Log("Instantiating Default InitializeOperation");
}

engine::OperationHandle<bool> QsInitializableObject::InitializeAsync(engine::ResourceManager& resourceManager,
                                                                     const std::string& id, const std::string& data) {
    Log("Initializing QsInitializableObject " + id + " asynchronously...");
    InitializationData options;
    // Parsing is told not to throw, so empty or malformed text gives a value that is not an
    // object, and warnings stay on. The same holds for an object without the key; only
    // {"m_logWarnings": false} turns them off.
    if (const Json json = Json::parse(data, nullptr, false); json.is_object())
        options.m_logWarnings = json.value("m_logWarnings", true);
    return std::make_shared<AssetDeliveryFactory>()->BuildInitializeOperation()->Start(resourceManager,
                                                                                       options.m_logWarnings);
}

}  // namespace kinfolds::device
