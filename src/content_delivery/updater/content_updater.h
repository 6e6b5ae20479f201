#pragma once

#include "content_delivery/cache/cache_drivers.h"
#include "content_delivery/patches/patch_writers.h"
#include "content_delivery/service_watch.h"
#include "content_delivery/updater/content_sync_handler.h"

namespace kinfolds::network {
class QsContentService;
class QsGameService;
}  // namespace kinfolds::network

namespace kinfolds::content_delivery {

class CustomizerUpdater;
class ITargetingHandler;

// Lays the server's revisions over the shipped content. It fetches patches, keeps them in a cache for the next start,
// tells the writers of them and answers attribute reads from them. It owns the customizer updater, whose changes win.
// A row keeps a value once it has been read, so what is fetched during play takes full effect at the next start.
// Main thread only, except for Load and Sync.
class ContentUpdater : public content::IContentUpdater, public virtual Owner {
public:
    using DeltaSync = qs::ContentSyncResponse::DeltaSync;

    // Each handler is called after the event of the same name.
    class Callback {
    public:
        virtual ~Callback() = default;
        virtual void OnSyncWarning(SyncWarningType warningType) {}
        virtual void OnContentUpdateAvailable() {}
        virtual void OnCustomizerImminentServerUpdateWarning() {}
        virtual void OnCustomizerMustApplyCustomDetails(const pb::Any& details) {}
        virtual void OnCustomizerMustUnApplyCustomDetails(const pb::Any& details) {}
        virtual void OnExperimentGroupAssigned(const std::string& campaignId, const std::string& groupName) {}
    };

    static const DeltaSync& DefaultVersion() { return DeltaSync::default_instance(); }

    ContentUpdater(std::shared_ptr<content::IContentCatalog> contentCatalog,
                   std::shared_ptr<IContentSyncHandler> contentSyncHandler,
                   std::shared_ptr<ITargetingHandler> targetingHandler, std::shared_ptr<Callback> callback,
                   foundation::LogChannel* logger, bool applyCacheOnLoading, bool autoApplyUpdates);
    ~ContentUpdater() override;

    Task<> LoadAsync() override;
    Task<> LoadCachedUpdatesAsync();
    void Unload() override;
    // Asks the content service, then the customizer, and applies or announces whatever is held afterwards.
    Task<> SyncAsync() override;
    // These two block a thread until the frame loop has done the work, so they throw on the main thread.
    void Load();
    void Sync();

    Task<> ApplyAsync();
    // The patches are kept, so a later apply writes them again.
    Task<> UnApplyAsync();
    Task<> UpdateAsync();

    AttributeText GetAttributeByDefinitionId(std::string_view tableName, int definitionId,
                                             std::string_view attName) override;
    AttributeText GetAttributeByDefinitionSku(std::string_view tableName, std::string_view definitionSku,
                                              std::string_view attName) override;
    void AddSetAttributeByDefinitionIdDelegate(const Owner* owner, SetAttributeByDefinitionIdDelegate writer) override;
    void RemoveSetAttributeByDefinitionIdDelegate(const Owner* owner) override;
    void AddSetAttributeByDefinitionSkuDelegate(const Owner* owner,
                                                SetAttributeByDefinitionSkuDelegate writer) override;
    void RemoveSetAttributeByDefinitionSkuDelegate(const Owner* owner) override;

    bool IsLoaded() const { return m_isLoaded; }
    bool IsApplied() const { return m_isApplied; }
    bool IsPerformingSync() const { return m_isPerformingSync; }
    bool IsSyncError() const { return m_isSyncError; }
    bool PatchAvailable() const { return m_patches.has_value(); }
    bool ContentOverrideAvailable() const { return m_content.has_value(); }
    bool IsUpdateAvailable() const { return PatchAvailable() || ContentOverrideAvailable(); }
    bool IsCustomizerUpdateAvailable() const;
    int BaseRevision() const { return m_baseVersion.delta(); }
    int CurrentRevision() const { return m_currentVersion.delta(); }

    // Each sends one request and returns; the answer is handled as in a sync.
    void CheckForUpdates(const qs::GamePublicVersion& gameVersion, const std::string& fromCrc, int fromRevision);
    void RequestDeltas(int fromRevision, const DeltaSync& toVersion);
    void RequestAllContent(const DeltaSync& toVersion);

    // For developers: the framework's test actions, and syncs that lead the mock server to each of its answers.
    void ApplyReward(const std::string& sku);
    void GetSettingsMainLoop();
    void TestSyncOk();
    void TestSyncUpdate();
    void TestSyncWrongGameVersion();
    void TestSyncWrongRevision();
    void TestSyncWrongCrc();
    void TestSyncInvalid();

    bool ApplyCacheOnLoading;
    bool AutoApplyUpdates;

    Event<> CustomizerImminentServerUpdateWarning;
    Event<const pb::Any&> CustomizerMustApplyCustomDetails;
    Event<const pb::Any&> CustomizerMustUnApplyCustomDetails;
    // The campaign's id and the group's name.
    Event<const std::string&, const std::string&> ExperimentGroupAssigned;

private:
    class ContentServiceCallback;

    void OnNewServiceInstance(const std::string& serviceId);
    Task<> RunLoad();
    Task<> CreateCustomizerUpdater();
    void RelayCustomizerEvents();
    void ReadBaseVersion();
    void SetCurrentVersion(const DeltaSync& version);
    void WritePatches(PatchWriters::Pass pass) const;
    void LogCurrentVersion() const;
    void BlockOnFrameLoop(Task<> (ContentUpdater::*operation)());
    void RaiseUpdateAvailable();

    // The exchange with the content service: content_sync.cpp.
    Task<> SyncOnline();
    Task<> SyncOffline();
    Task<> SyncFrom(qs::ContentSyncRequest version);
    qs::ContentSyncRequest ShippedVersion() const;
    // Null, after failing the sync, when no content service is known.
    std::shared_ptr<ContentServiceCallback> BeginRequest();
    void TestSync(int major, const char* crc, int revision);
    Task<> HandleAnswer(Task<> handling);
    Task<> OnSyncResponseAsync(qs::ContentSyncRequest request, std::optional<qs::ContentSyncResponse> response,
                               network::ResponseStatus responseStatus);
    SyncActionType DecideAndLog(const qs::ContentSyncRequest& request, const qs::ContentSyncResponse& response);
    void RevertTo(const DeltaSync& lastActive);
    Task<> OnDeltasResponseAsync(qs::DeltaRequest request, std::optional<qs::DeltaResponse> response,
                                 network::ResponseStatus responseStatus);
    Task<> OnGetAllContentResponseAsync(qs::ContentVersionRequest request, std::optional<qs::ContentResponse> response,
                                        network::ResponseStatus responseStatus);
    bool UsesCache() const { return m_cacheDriver && m_cacheSettings && m_cacheSettings->IsEnabled; }
    void FailSync();
    void RaiseWarning(SyncWarningType warning);

    PatchWriters m_writers;
    std::shared_ptr<content::IContentCatalog> m_contentCatalog;
    std::shared_ptr<network::QsContentService> m_networkContentService;
    std::shared_ptr<network::QsGameService> m_networkGameService;
    std::shared_ptr<IContentSyncHandler> m_contentSyncHandler;
    std::shared_ptr<ITargetingHandler> m_targetingHandler;
    std::shared_ptr<Callback> m_callback;
    std::optional<PatchList> m_patches;
    // Held, never applied.
    std::optional<pb::RepeatedPtrField<qs::ContentFile>> m_content;
    bool m_isLoading = false;
    bool m_isLoaded = false;
    bool m_isApplied = false;
    bool m_isPerformingSync = false;
    // A pass goes on after the content service has answered. A second one would share its flags and its requested
    // version, and could store patches under another revision's number.
    bool m_isPassRunning = false;
    bool m_isUsingCachedData = false;
    bool m_isSyncError = false;
    DeltaSync m_baseVersion = DefaultVersion();
    DeltaSync m_requestedVersion = DefaultVersion();
    DeltaSync m_currentVersion = DefaultVersion();
    // The version that the patches or the content in memory bring.
    DeltaSync m_heldVersion;
    std::optional<device::CacheSettings> m_cacheSettings;
    std::shared_ptr<ContentUpdaterCacheDriver> m_cacheDriver;
    std::unique_ptr<CustomizerUpdater> m_customizerUpdater;
    ServiceWatch m_serviceWatch;
    // Renewed to drop the answer to a request that was given up.
    Owner m_requests;
};

}  // namespace kinfolds::content_delivery
