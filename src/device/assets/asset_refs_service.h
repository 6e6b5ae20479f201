#pragma once

#include <optional>
#include <type_traits>

#include "device/assets/address_reference.h"
#include "engine/assets/assets.h"
#include "engine/scene/scene.h"
#include "foundation/services/service_locator.h"

namespace kinfolds::foundation {
class LogChannel;
class QsLogger;
}  // namespace kinfolds::foundation

namespace kinfolds::device {

class AssetDeliveryPlayerPrefs;
class IQsPlayerPrefs;
struct AssetDeliverySettings;

// The log channel of the whole asset side.
class AssetRefsLogger {
public:
    static constexpr const char* LOG_CHANNEL_NAME = "QsAssetRefs";

    static foundation::LogChannel& Channel();
    static void SetChannel(foundation::LogChannel& channel) { s_channel = &channel; }

private:
    static inline foundation::LogChannel* s_channel = nullptr;
};

// The one way to load assets and scenes, by address or by a reference set in an asset. A load that
// cannot start logs an error and gives no handle; one that fails later logs an error and does not
// call back. Callbacks come in a later frame, so Bind them. Main thread only.
//
// T is SceneObject or a component for a template, and otherwise the asset's class:
//     assets->LoadAssetAsync<Sprite>(m_icon, Bind(this, [this](std::shared_ptr<Sprite> icon) { ... }));
class IAssetRefs {
public:
    template <class T>
    using Callback = std::function<void(engine::AssetPtr<T>)>;
    using SceneCallback = std::function<void(engine::Ref<engine::Scene>)>;
    using SceneHandle = std::optional<engine::SceneHandle>;
    // Its result lists every address.
    using InitializationHandle = engine::OperationHandle<std::shared_ptr<const std::vector<std::string>>>;

    virtual ~IAssetRefs() = default;

    virtual InitializationHandle InitializeAsync(std::shared_ptr<AssetDeliverySettings> settings = nullptr,
                                                 std::shared_ptr<IQsPlayerPrefs> playerPrefs = nullptr) = 0;

    template <class T>
    std::optional<engine::AssetHandle<T>> LoadAssetAsync(const AddressReference& address, Callback<T> callback = {}) {
        if (!CanLoad(address)) return std::nullopt;
        const auto handle = engine::Assets::LoadAsync<T>(address.Reference);
        if (callback) WhenLoaded(handle, address.Reference, [handle, callback] { callback(handle.Result()); });
        return Checked(handle, "Invalid operation, aborting asset loading for \"{0}\"", address.Reference);
    }

    // A reference that was loaded before gives no new handle, and calls back inside the call if that load is over.
    template <class T>
    std::optional<engine::AssetHandle<T>> LoadAssetAsync(const engine::AssetReference& reference,
                                                         Callback<T> callback = {}) {
        std::optional<engine::AssetHandle<T>> handle;
        if (!reference.IsValid()) {
            if (!CanLoad(reference)) return std::nullopt;
            handle =
                Checked(reference.LoadAssetAsync<T>(),
                        "OperationHandle is null or invalid, aborting asset loading for \"{0}\"", reference.Address());
            if (!handle) return std::nullopt;
        }
        const auto operation = reference.Operation();
        WhenLoaded(operation, reference.Address(), [operation, callback] {
            if (callback) callback(engine::Assets::Convert<T>(operation.Result()));
        });
        return handle;
    }

    // The variants that the address and the labels select, with one callback for each.
    template <class T>
    std::optional<engine::OperationHandle<std::vector<engine::AssetPtr<T>>>> LoadAssetsAsync(
        const AddressReference& address, const std::vector<AddressLabel>& labels, Callback<T> callback,
        engine::MergeMode mergeMode) {
        const std::vector<std::string> keys = VariantKeys(address, labels);
        if (keys.empty()) return std::nullopt;
        const auto handle = engine::Assets::LoadAllAsync<T>(keys, mergeMode);
        if (callback) {
            WhenVariantsLoaded(handle, keys, [handle, callback] {
                std::ranges::for_each(handle.Result(), callback);
                return !handle.Result().empty();
            });
        }
        return Checked(handle, "Invalid operation, aborting asset loading for variant \"{0}\" with Labels: \"{1}\"",
                       address.Reference, LabelsText(keys));
    }

    // The identifier is an AddressReference or an engine::AssetReference.
    template <class Identifier>
    SceneHandle LoadSceneAsync(const Identifier& scene, engine::LoadSceneMode mode, bool activateOnLoad = true,
                               int priority = 100) {
        return LoadScene(scene.ToString(), mode, activateOnLoad, priority, {});
    }
    // This form leaves the scene inactive; the callback activates it when it sees fit.
    template <class Identifier, std::invocable<engine::Ref<engine::Scene>> OnLoaded>
    SceneHandle LoadSceneAsync(const Identifier& scene, engine::LoadSceneMode mode, OnLoaded callback,
                               int priority = 100) {
        return LoadScene(scene.ToString(), mode, false, priority, std::move(callback));
    }

    virtual engine::SceneHandle UnloadSceneAsync(const engine::AnyOperationHandle& sceneLoad,
                                                 bool autoReleaseHandle = true) = 0;

    void Release(const engine::AnyOperationHandle& handle) { handle.Release(); }
    // Gives up the caller's hold on a loaded object. The engine keeps the asset itself for later loads.
    template <class T>
    void Release(std::shared_ptr<T>& asset) {
        asset = nullptr;
    }
    template <class T>
    void Release(engine::Ref<T>& asset) {
        asset = nullptr;
    }

    // The first load since the last `ForgetLoadFailures` that failed, as its address and what went wrong; nothing when
    // every one has succeeded. A start-up that waits for its assets reads it, since a failed load never arrives.
    static const std::optional<std::string>& FirstLoadFailure() { return s_firstLoadFailure; }
    static void ForgetLoadFailures() { s_firstLoadFailure.reset(); }
    // A failed load as `FirstLoadFailure` gives it: its address and what went wrong.
    static std::string DescribeLoadFailure(const engine::AnyOperationHandle& handle, const std::string& address);

protected:
    // Notes a failed load for `FirstLoadFailure`.
    static void NoteLoadFailure(const engine::AnyOperationHandle& handle, const std::string& address);

    virtual SceneHandle LoadScene(const std::string& address, engine::LoadSceneMode mode, bool activateOnLoad,
                                  int priority, SceneCallback callback) = 0;

private:
    static bool CanLoad(const AddressReference& address);
    static bool CanLoad(const engine::AssetReference& reference);
    static void WhenLoaded(const engine::AnyOperationHandle& handle, const std::string& address, Action onSuccess);
    // The address, then the labels; nothing when there is no address.
    static std::vector<std::string> VariantKeys(const AddressReference& address,
                                                const std::vector<AddressLabel>& labels);
    static std::string LabelsText(const std::vector<std::string>& keys);
    // `deliver` answers whether there was any asset.
    static void WhenVariantsLoaded(const engine::AnyOperationHandle& handle, const std::vector<std::string>& keys,
                                   std::function<bool()> deliver);
    static void LogError(const char* format, const std::string& first, const std::string& second = {});

    template <class Handle>
    static std::optional<Handle> Checked(const Handle& handle, const char* error, const std::string& address,
                                         const std::string& labels = {}) {
        if (handle.IsValid()) return handle;
        LogError(error, address, labels);
        return std::nullopt;
    }

    static inline std::optional<std::string> s_firstLoadFailure;
};

class IAssetRefsService : public virtual IAssetRefs, public virtual foundation::IService {};

// Loads through the engine's asset system, whether or not it has been initialised.
class QsAssetRefs : public virtual IAssetRefs, public virtual Owner {
public:
    static constexpr const char* LOG_CHANNEL_NAME = "QsAssetRefs";

    QsAssetRefs(foundation::QsLogger& logger, bool enableLogs);

    InitializationHandle InitializeAsync(std::shared_ptr<AssetDeliverySettings> settings = nullptr,
                                         std::shared_ptr<IQsPlayerPrefs> playerPrefs = nullptr) override;
    engine::SceneHandle UnloadSceneAsync(const engine::AnyOperationHandle& sceneLoad,
                                         bool autoReleaseHandle = true) override;
    engine::SceneHandle UnloadSceneAsync(const engine::Ref<engine::Scene>& scene, bool autoReleaseHandle = true);

    // Null before the initialisation.
    std::shared_ptr<AssetDeliveryPlayerPrefs> PlayerPrefs() const;
    // False, with an error, before the initialisation has succeeded.
    bool ValidateAddress(const std::string& address) const;
    void Dispose();

protected:
    SceneHandle LoadScene(const std::string& address, engine::LoadSceneMode mode, bool activateOnLoad, int priority,
                          SceneCallback callback) override;

private:
    void OnInitialized(bool succeeded);
    void LogInformation(std::string_view message) const;

    bool m_logsEnabled;
    InitializationHandle m_initOperationHandler;
    bool m_initialized = false;
    foundation::LogChannel& m_logChannel;
};

// The loader as the game registers it, without information lines.
class QsAssetRefsService : public QsAssetRefs, public IAssetRefsService {
public:
    explicit QsAssetRefsService(foundation::QsLogger& logger) : QsAssetRefs(logger, false) {}

    void Dispose() override { QsAssetRefs::Dispose(); }
};

}  // namespace kinfolds::device
