#pragma once

#include "content_delivery/cache/message_cache_driver.h"
#include "velmora/quastel/protobuf/contentService.pb.h"
#include "velmora/quastel/protobuf/customizer.pb.h"

// Both drivers only read, write and delete. Whether the cache is used at all is their updater's decision.
namespace kinfolds::content_delivery {

// The outcome of the last content sync: the patches or the full content, and the version that they bring. The documents
// belong together, so one that is damaged empties the area.
class ContentUpdaterCacheDriver : public MessageCacheDriver {
public:
    static constexpr char CachePath[] = "Quastel/com.velmora.quastel.contentmanager";
    static constexpr char SyncDataFile[] = "sync";
    static constexpr char DeltasFile[] = "deltas";
    static constexpr char ContentFile[] = "content";

    ContentUpdaterCacheDriver() : MessageCacheDriver(CachePath, *qs::DeltaResponse::descriptor()) {}
    static auto CreateAsync(std::optional<device::CacheSettings> settings) {
        return Create<ContentUpdaterCacheDriver>(settings);
    }

    auto GetSyncDataAsync() { return Read<qs::ContentSyncRequest>(SyncDataFile); }
    auto GetDeltasAsync() { return Read<qs::DeltaResponse>(DeltasFile); }
    auto GetContentAsync() { return Read<qs::ContentResponse>(ContentFile); }
    Task<> SaveSyncDataAsync(const qs::ContentSyncRequest& syncData) { return Write(SyncDataFile, syncData); }
    Task<> SaveDeltasAsync(const qs::DeltaResponse& deltas) { return Write(DeltasFile, deltas); }
    Task<> SaveContentAsync(const qs::ContentResponse& content) { return Write(ContentFile, content); }
    // The sync data stays.
    void InvalidateAllContentUpdates();

private:
    void OnDamaged(const std::string& key, const std::string& filter, const std::string& reason) override;
};

// The player's last catalogue, its fingerprint, and each campaign and experiment by id. A damaged document takes the
// fingerprint with it, so that the next check fetches everything again.
class CustomizerUpdaterCacheDriver : public MessageCacheDriver {
public:
    static constexpr char CachePath[] = "Quastel/com.velmora.quastel.contentmanager.customizer";
    static constexpr char CatalogFile[] = "catalog";
    static constexpr char CatalogMetadataFile[] = "catalogMetadata";
    static constexpr char CampaignFile[] = "campaign";
    static constexpr char ExperimentFile[] = "experiment";

    CustomizerUpdaterCacheDriver() : MessageCacheDriver(CachePath, *qs::CustomizerResponse::descriptor()) {}
    static auto CreateAsync(std::optional<device::CacheSettings> settings) {
        return Create<CustomizerUpdaterCacheDriver>(settings);
    }

    auto GetCatalogAsync() { return Read<qs::CustomizerResponse>(CatalogFile); }
    auto GetCatalogMetadataAsync() { return Read<qs::CachedMetadata>(CatalogMetadataFile); }
    // An id that holds a path separator names no document.
    auto GetCampaignAsync(const std::string& id) { return Read<qs::PlayerCampaign>(CampaignFile, id); }
    auto GetExperimentAsync(const std::string& id) { return Read<qs::PlayerExperiment>(ExperimentFile, id); }
    Task<> SaveCatalogAsync(const qs::CustomizerResponse& catalog) { return Write(CatalogFile, catalog); }
    Task<> SaveCatalogMetadataAsync(const qs::CachedMetadata& metadata) { return Write(CatalogMetadataFile, metadata); }
    Task<> SaveCampaignAsync(const qs::PlayerCampaign& campaign) {
        return Write(CampaignFile, campaign, campaign.id());
    }
    Task<> SaveExperimentAsync(const qs::PlayerExperiment& experiment) {
        return Write(ExperimentFile, experiment, experiment.campaign().id());
    }
    void InvalidateCampaign(const std::string& id) { Delete(CampaignFile, id); }
    void InvalidateExperiment(const std::string& id) { Delete(ExperimentFile, id); }
    void InvalidateCatalogMetadata() { Delete(CatalogMetadataFile); }
    void InvalidateCatalogAndMetadata();

private:
    void OnDamaged(const std::string& key, const std::string& filter, const std::string& reason) override;
};

}  // namespace kinfolds::content_delivery
