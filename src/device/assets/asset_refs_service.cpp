/*
 * Starts asset and scene loads and sees to it that watched failures are recorded and logged. The
 * templates in the header hand a started operation to WhenLoaded or WhenVariantsLoaded, which run
 * the caller's callback on success and note the failure otherwise. QsAssetRefs adds scene loading
 * and the start-up, whose operation handle it keeps because ValidateAddress searches the key list
 * in its result. The log channel and the first failure are static, so they are shared between
 * loader instances.
 */
#include "device/assets/asset_refs_service.h"

#include "base/collections.h"
#include "base/text.h"
#include "device/delivery/qs_asset_bundle_provider.h"
#include "engine/scene/engine.h"
#include "foundation/kernel/logging/qs_logger.h"

namespace kinfolds::device {

// The address is looked up while the node is read, so a wrong one is reported through the node
// that holds it, not at the first load.
void ReadValue(const engine::Node& node, AddressReference& value) {
    if (!engine::Assets::Exists(node.Text())) node.Fail("There is no asset at " + node.Text());
    value = AddressReference(node.Text());
}

// Unlike an address, a label is not looked up; the constructor refuses only empty text, by
// throwing.
void ReadValue(const engine::Node& node, AddressLabel& value) {
    value = AddressLabel(node.Text());
}

// Created on first use, so the static helpers can log before a QsAssetRefs exists. Its constructor
// later replaces the pointer with its own channel.
foundation::LogChannel& AssetRefsLogger::Channel() {
    if (!s_channel) s_channel = &foundation::QsLogger::Instance().CreateChannel(LOG_CHANNEL_NAME);
    return *s_channel;
}

bool IAssetRefs::CanLoad(const AddressReference& address) {
    if (address.Reference.empty())
        LogError("Forbidden identifier format: \"{0}\". Aborting operation.", address.Reference);
    return !address.Reference.empty();
}

bool IAssetRefs::CanLoad(const engine::AssetReference& reference) {
    if (!reference.RuntimeKeyIsValid())
        LogError("Invalid runtime key, aborting asset loading for \"{0}\"", reference.ToString());
    return reference.RuntimeKeyIsValid();
}

void IAssetRefs::WhenLoaded(const engine::AnyOperationHandle& handle, const std::string& address, Action onSuccess) {
    // The lambda keeps its own copies of the handle and the address, since it can run after the
    // caller's arguments are gone.
    handle.OnCompleted([handle, address, onSuccess = std::move(onSuccess)] {
        if (handle.Succeeded()) return onSuccess();
        NoteLoadFailure(handle, address);
        LogError("Load operation failed for asset \"{0}\". Status: {1}", address, EnumName(handle.Status()));
    });
}

std::vector<std::string> IAssetRefs::VariantKeys(const AddressReference& address,
                                                 const std::vector<AddressLabel>& labels) {
    if (address.Reference.empty()) {
        LogError("Forbidden identifier format \"{0}\". Aborting operation.", address.Reference);
        return {};
    }
    // Missing labels only cause a warning: the load goes on with the address as its single key.
    if (labels.empty()) AssetRefsLogger::Channel().LogWarning("Assembling keys for variants, but found no labels.");
    std::vector<std::string> keys{address.Reference};
    for (const AddressLabel& label : labels) {
        keys.push_back(label.Label);
    }
    return keys;
}

// Needs at least the address in `keys`, because it skips the first entry: {"Icon", "hd", "en"}
// gives "hd,en". LoadAssetsAsync returns early on an empty list, which keeps this true.
std::string IAssetRefs::LabelsText(const std::vector<std::string>& keys) {
    return Join({keys.begin() + 1, keys.end()}, ",");
}

// `deliver` both runs the callbacks and tells whether there were any. A load that succeeds with an
// empty result is logged but not noted, so FirstLoadFailure does not show it.
void IAssetRefs::WhenVariantsLoaded(const engine::AnyOperationHandle& handle, const std::vector<std::string>& keys,
                                    std::function<bool()> deliver) {
    handle.OnCompleted([handle, keys, deliver = std::move(deliver)] {
        if (!handle.Succeeded()) {
            NoteLoadFailure(handle, keys.front());
            LogError("Load operation failed for asset variant: \"{0}\" with Labels: \"{1}\"", keys.front(),
                     LabelsText(keys));
        } else if (!deliver()) {
            LogError("Variant operation succeeded but no objects were loaded. Identifier: \"{0}\" Labels: \"{1}\"",
                     keys.front(), LabelsText(keys));
        }
    });
}

void IAssetRefs::NoteLoadFailure(const engine::AnyOperationHandle& handle, const std::string& address) {
    if (!s_firstLoadFailure) s_firstLoadFailure = DescribeLoadFailure(handle, address);
}

// Avoids naming the address twice. For "Ui/Shop", the message "ui/shop:12: bad value" comes back
// unchanged, while "timed out" becomes "Ui/Shop: timed out". The colon is part of the comparison,
// so a message about "Ui/ShopItem" does not count as naming "Ui/Shop".
std::string IAssetRefs::DescribeLoadFailure(const engine::AnyOperationHandle& handle, const std::string& address) {
    const std::string problem = handle.FailureMessage();
    // A load that failed as it read its file mostly names that file, and the line, itself.
    if (ToLower(problem).starts_with(ToLower(address) + ":")) return problem;
    return address + ": " + (problem.empty() ? "it could not be loaded." : problem);
}

void IAssetRefs::LogError(const char* format, const std::string& first, const std::string& second) {
    AssetRefsLogger::Channel().LogErrorFormat(format, first, second);
}

QsAssetRefs::QsAssetRefs(foundation::QsLogger& logger, bool enableLogs)
    : m_logsEnabled(enableLogs), m_logChannel(logger.CreateQuastelChannel(LOG_CHANNEL_NAME)) {
    AssetRefsLogger::SetChannel(m_logChannel);
    LogInformation("QsAssetRefs Created");
}

IAssetRefs::InitializationHandle QsAssetRefs::InitializeAsync(std::shared_ptr<AssetDeliverySettings> settings,
                                                              std::shared_ptr<IQsPlayerPrefs> playerPrefs) {
    LogInformation("Initializing AssetRefs...");
    // The provider receives its settings and preferences before the asset system's own
    // initialisation is started.
    QsAssetBundleProvider::Instance().Initialize(settings, std::move(playerPrefs));
    const auto delivery = QsInitializableObject::InitializeAsync(engine::ResourceManager::Get(), "AssetDelivery", "");
    // The keys are read only after the delivery has completed. The result is a snapshot, so
    // ValidateAddress answers from the keys known at that moment.
    const auto handle = InitializationHandle::Start("Initialize assets", [delivery] {
        delivery.WaitForCompletion();
        return std::make_shared<const std::vector<std::string>>(engine::Assets::Keys());
    });
    // Stored before the completion is hooked up, because once OnInitialized sets the flag,
    // ValidateAddress reads the result through this member.
    m_initOperationHandler = handle;
    handle.OnCompleted(Bind(this, [this, handle] { OnInitialized(handle.Succeeded()); }));
    return handle;
}

std::shared_ptr<AssetDeliveryPlayerPrefs> QsAssetRefs::PlayerPrefs() const {
    return QsAssetBundleProvider::Instance().PlayerPrefs;
}

void QsAssetRefs::OnInitialized(bool succeeded) {
    m_initialized = succeeded;
    succeeded ? LogInformation("AssetRefs Initialized") : m_logChannel.LogError("AssetRefs Initialization failed.");
}

IAssetRefs::SceneHandle QsAssetRefs::LoadScene(const std::string& address, engine::LoadSceneMode mode,
                                               bool activateOnLoad, int priority, SceneCallback callback) {
    const engine::SceneHandle handle = engine::SceneManager::LoadSceneAsync(address, mode, activateOnLoad, priority);
    // Without a callback nothing is attached to the handle, and its outcome is left to the caller.
    if (!callback) return handle;
    handle.OnCompleted([handle, address, callback = std::move(callback)] {
        if (handle.Succeeded()) return callback(handle.Result());
        NoteLoadFailure(handle, address);
        AssetRefsLogger::Channel().LogErrorFormat("Load operation failed for scene \"{0}\". Status: {1}", address,
                                                  handle.Status());
    });
    return handle;
}

// The load must already have its scene, which is taken from the handle's result. The load handle
// is released once the unload completes, whatever `autoReleaseHandle` says, as that flag covers
// only the unload handle.
engine::SceneHandle QsAssetRefs::UnloadSceneAsync(const engine::AnyOperationHandle& sceneLoad, bool autoReleaseHandle) {
    const engine::SceneHandle unload = UnloadSceneAsync(engine::SceneHandle(sceneLoad).Result(), autoReleaseHandle);
    unload.OnCompleted([sceneLoad] { sceneLoad.Release(); });
    return unload;
}

engine::SceneHandle QsAssetRefs::UnloadSceneAsync(const engine::Ref<engine::Scene>& scene, bool autoReleaseHandle) {
    const engine::SceneHandle unload = engine::SceneManager::UnloadSceneAsync(scene);
    // With this flag the returned handle gives itself up on completion; without it, releasing the
    // handle falls to the caller.
    if (autoReleaseHandle) unload.OnCompleted([unload] { unload.Release(); });
    return unload;
}

bool QsAssetRefs::ValidateAddress(const std::string& address) const {
    if (!m_initialized) {
        m_logChannel.LogError("Attempting to validate address but AssetRefs is not initialized.");
        return false;
    }
    const auto keys = m_initOperationHandler.Result();
    return keys && Contains(*keys, address);
}

void QsAssetRefs::Dispose() {
    // The exchange makes a second call do nothing, and clears the flag before the handle is
    // released, so ValidateAddress no longer reaches for its result.
    if (!std::exchange(m_initialized, false)) return;
    // Dispose can run after the engine has gone, and the provider is then left alone.
    if (engine::Engine::Exists()) QsAssetBundleProvider::Instance().Destroy();
    if (!m_initOperationHandler.IsValid())
        m_logChannel.LogWarning("Attempting to release init operation handle but it is not valid.");
    m_initOperationHandler.Release();
}

// The switch silences information lines only; warnings and errors go straight to the channel.
void QsAssetRefs::LogInformation(std::string_view message) const {
    if (m_logsEnabled) m_logChannel.LogInformation(message);
}

}  // namespace kinfolds::device
