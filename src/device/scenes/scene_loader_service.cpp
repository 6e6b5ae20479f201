/*
 * Loads and unloads scenes and keeps a shared record of the status and handle of each. A record
 * goes from Unloaded through Loading and Loaded to Unloading, and is removed when the unload
 * completes; a failed load puts it back to Unloaded. Requests made in the wrong status are logged
 * and dropped without calling the caller's callback. Completion callbacks hold the record
 * themselves, so it outlives its place in the list.
 */
#include "device/scenes/scene_loader_service.h"

#include "base/collections.h"
#include "engine/scene/engine.h"
#include "foundation/kernel/logging/qs_logger.h"

namespace kinfolds::device {

SceneLoaderService::SceneLoaderService(foundation::QsLogger& logger,
                                       std::shared_ptr<IAssetRefsService> assetRefsService)
    : m_logChannel(logger.CreateChannel(LogChannelTag)),
      m_assetRefsService(NotNull(std::move(assetRefsService), "assetRefsService")) {}

void SceneLoaderService::LoadSceneAsync(const AddressReference& reference, IAssetRefs::SceneCallback onLoaded,
                                        engine::LoadSceneMode loadMode, bool allowSceneActivation) {
    // Set by UnloadAllScenes, so that no new scene appears while the others are going.
    if (m_unloadingAll) {
        return m_logChannel.LogInformationFormat("Not loading scene {0}: every scene is being unloaded.", reference);
    }
    // A record left Unloaded by a failed load is found here and used again. A new one stores both
    // the address and a copy of the reference, so callers must pass the same object later to
    // unload the scene or ask for its status.
    Record record = Find(reference);
    if (!record)
        record = m_loadSceneData.emplace_back(std::make_shared<LoadSceneData>(LoadSceneData{&reference, reference}));
    if (record->status != SceneStatus::Unloaded) {
        return m_logChannel.LogErrorFormat(
            "Attempting to load scene with reference {0} however it is not in Unloaded status. Status: {1}.", reference,
            record->status);
    }
    const auto handle = m_assetRefsService->LoadSceneAsync(reference, loadMode, allowSceneActivation, 100);
    // The record stays Unloaded in this case, so the caller may try again.
    if (!handle)
        return m_logChannel.LogErrorFormat(
            "Attempting to load scene with reference {0} however operation handle is null. Aborting.", reference);

    // Handle and status are set before the callback is registered: the callback reads the handle
    // from the record, and setting Loading afterwards could overwrite the final status if the load
    // had already completed.
    record->handle = *handle;
    record->status = SceneStatus::Loading;
    // It needs nothing of the service, which a restart may have dropped by then.
    handle->OnCompleted([record, log = &m_logChannel, onLoaded = std::move(onLoaded)] {
        const engine::SceneHandle load = record->handle;
        if (!load.Succeeded())
            log->LogErrorFormat("Load operation completed unsuccessfully. Status: {0}. Exception: {1}", load.Status(),
                                load.FailureMessage());
        // Going back to Unloaded after a failure lets the next LoadSceneAsync pass the status
        // check.
        record->status = load.Succeeded() ? SceneStatus::Loaded : SceneStatus::Unloaded;
        // Runs after a failed load too, so onLoaded has to check the scene it is given.
        InvokeIfSet(onLoaded, load.Result());
    });
}

void SceneLoaderService::UnloadSceneAsync(const AddressReference& reference, Action onUnloaded, bool deactivateFirst) {
    const Record record = Find(reference);
    if (!record) {
        return m_logChannel.LogErrorFormat(
            "Attempting to load scene with reference {0}, however no load operation was found for it. Make sure you "
            "load scenes before unloading them.",
            reference);
    }
    // Switches the scene's objects off at once, without waiting for the unload to complete.
    if (deactivateFirst) Deactivate(*record);
    Unload(record, std::move(onUnloaded));
}

// A scene that was never requested and one whose unload has completed look the same here: neither
// has a record, and both give Unloaded.
ISceneLoaderService::SceneStatus SceneLoaderService::GetSceneStatus(const AddressReference& reference) const {
    const Record record = Find(reference);
    return record ? record->status : SceneStatus::Unloaded;
}

void SceneLoaderService::UnloadAllScenes() {
    m_unloadingAll = true;
    // Loops over a copy, since a completed unload removes its record from m_loadSceneData and
    // would upset a loop over the list itself.
    for (const Record& record : std::vector(m_loadSceneData)) {
        Unload(record, {});
    }
}

void SceneLoaderService::Dispose() {
    // Quitting ends every scene, and leaves no frame in which to unload them.
    if (engine::Engine::Exists() && engine::Engine::Get().IsQuitting()) m_loadSceneData.clear();
    // Records left at this point are reported one by one but not unloaded. The exchange below
    // empties the list, so a second Dispose returns here.
    if (m_loadSceneData.empty()) return;
    m_logChannel.LogErrorFormat(
        "Disposing SceneLoaderService, however there are {0} scene loading operations that have not been unloaded.",
        m_loadSceneData.size());
    for (const Record& record : std::exchange(m_loadSceneData, {})) {
        m_logChannel.LogErrorFormat("No unloaded operation of Scene: {0}", record->reference);
    }
}

// Address and text must both match. Two reference objects with the same text therefore get
// separate records, and a scene loaded through one is not found through the other.
SceneLoaderService::Record SceneLoaderService::Find(const AddressReference& reference) const {
    // The text is compared too, since a new object can have the address of one that has gone.
    const auto found = std::ranges::find_if(m_loadSceneData, [&](const Record& record) {
        return record->identity == &reference && record->reference == reference;
    });
    return found == m_loadSceneData.end() ? nullptr : *found;
}

void SceneLoaderService::Deactivate(const LoadSceneData& record) const {
    if (record.status != SceneStatus::Loaded) {
        return m_logChannel.LogErrorFormat(
            "Attempting to deactivate scene with reference {0} however it is not in Loaded status. Status: {1}.",
            record.reference, record.status);
    }
    const engine::Ref<engine::Scene> scene = record.handle.Result();
    // The scene reference can be null even in Loaded status, so it is tested here and again when
    // the message picks a name.
    if (!scene || scene->RootObjects().empty()) {
        return m_logChannel.LogErrorFormat(
            "Attempting to deactivate scene \"{0}\" but no root objects have been found.",
            scene ? scene->Name() : record.reference.Reference);
    }
    for (const auto& root : scene->RootObjects()) {
        if (root) root->SetActive(false);
    }
}

void SceneLoaderService::Unload(const Record& record, Action onUnloaded) {
    if (record->status != SceneStatus::Loaded) {
        return m_logChannel.LogErrorFormat(
            "Attempting to unload scene with reference {0} however it is not in Loaded status. Status: {1}.",
            record->reference, record->status);
    }
    // Set before the request goes out, so a second unload of the same scene is refused by the
    // check above.
    record->status = SceneStatus::Unloading;
    const engine::SceneHandle unload = m_assetRefsService->UnloadSceneAsync(record->handle, true);
    unload.OnCompleted(Bind(this, [this, record, unload] {
        if (!unload.Succeeded())
            m_logChannel.LogErrorFormat("Unload operation completed unsuccessfully. Status: {0}. Exception: {1}",
                                        unload.Status(), unload.FailureMessage());
        // Runs after a failed unload as well, so the reference does not stay stuck in Unloading
        // and can be loaded again with a new record.
        Forget(record);
    }));
    // Registered on the unload handle whatever its outcome, so onUnloaded alone is no proof of
    // success.
    if (onUnloaded) unload.OnCompleted(std::move(onUnloaded));
}

// Once the record is off the list, Find gives null for its reference and a later load starts
// afresh.
void SceneLoaderService::Forget(const Record& record) {
    if (!RemoveFirst(m_loadSceneData, record))
        m_logChannel.LogError("Unload operation completed, however no Load Scene Data object was found.");
}

}  // namespace kinfolds::device
