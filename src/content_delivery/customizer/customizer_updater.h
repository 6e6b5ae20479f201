#pragma once

#include "content_delivery/cache/cache_drivers.h"
#include "content_delivery/patches/patch_writers.h"
#include "content_delivery/service_watch.h"
#include "velmora/quastel/protobuf/gameService.pb.h"

namespace kinfolds::network {
class QsCustomizerService;
class QsGameService;
}  // namespace kinfolds::network

namespace kinfolds::content_delivery {

class ITargetingHandler {
public:
    virtual ~ITargetingHandler() = default;
    virtual bool UserMeetsCriteria(const qs::JsonMessage& targeting) = 0;
};

// Every player takes part in every experiment.
class TargetingHandler : public ITargetingHandler {
public:
    bool UserMeetsCriteria(const qs::JsonMessage&) override { return true; }
};

// Keeps the player's campaigns and experiments in step with the customizer service, and lays those that are in schedule
// over the content once the game server has agreed. While they are applied it watches their schedules and reports a
// change; applying again is up to its listeners. Main thread only.
class CustomizerUpdater : public virtual Owner {
public:
    using Campaigns = std::vector<qs::PlayerCampaign>;
    using Groups = pb::RepeatedPtrField<qs::Group>;

    static constexpr int s_executeActionMaxRetries = 3;
    // Real seconds after which an apply or unapply counts as failed.
    static constexpr double kActionTimeout = 30;

    CustomizerUpdater(std::shared_ptr<content::IContentCatalog> contentCatalog,
                      std::shared_ptr<ITargetingHandler> targetingHandler);

    Task<> InitAsync();
    Task<> LoadCachedUpdatesAsync();
    // `loadCache` matters only offline.
    Task<> CheckForUpdatesAsync(bool loadCache, bool invokeEvent);

    // Both are true when it is done or there was nothing to do.
    Task<bool> ApplyAsync();
    Task<bool> UnApplyAsync();

    // Experiments win over campaigns, and later entries over earlier ones.
    AttributeText GetAttributeByDefinitionId(std::string_view tableName, int definitionId,
                                             std::string_view attName) const;
    AttributeText GetAttributeByDefinitionSku(std::string_view tableName, std::string_view definitionSku,
                                              std::string_view attName) const;
    void AddSetAttributeByDefinitionIdDelegate(const Owner* owner, SetAttributeByDefinitionIdDelegate writer);
    void RemoveSetAttributeByDefinitionIdDelegate(const Owner* owner);
    void AddSetAttributeByDefinitionSkuDelegate(const Owner* owner, SetAttributeByDefinitionSkuDelegate writer);
    void RemoveSetAttributeByDefinitionSkuDelegate(const Owner* owner);

    // The group that the player was given before, or else a new draw, which is remembered. Null when there is none.
    const qs::Group* AssignGroup(const std::string& campaignId, const qs::JsonMessage& targeting,
                                 const qs::GroupDefinition& groupDefinitions);
    static std::string GetCampaignGroupPrefsKey(const std::string& campaignId) {
        return "CRM_Campaign_" + campaignId + "_Group";
    }
    static const qs::Group* GetAssignedGroup(const std::string& code, const Groups& groups);
    // `draw` is from 0 to 1. The answer is -1 when nothing can be drawn.
    static int GetRandomWeightedIndex(const std::vector<int>& weights, int totalWeight, float draw);

    // The framework's test actions and events; their outcome is only logged.
    void ApplyReward(const std::string& sku);
    void GetSettingsMainLoop();
    void SendInstallationEvent(const std::string& customerId) const;
    void SendPurchaseEvent(const std::string& customerId) const;
    void ResetExecuteActionErrorCount() { m_executeActionErrorCount = 0; }

    bool CatalogHasCustos() const;
    bool CustomizationsAvailable() const { return m_customizationsAvailable; }
    bool MustApplyUpdates() const { return m_mustApplyUpdates; }
    bool IsApplied() const { return m_isApplied; }
    bool IsApplyingUpdates() const { return m_isApplyingUpdates; }
    bool IsPerformingSync() const { return m_isPerformingSync; }
    bool IsSyncError() const { return m_isSyncError; }
    const Campaigns& AppliedCampaigns() const { return m_appliedCampaigns; }
    const Campaigns& AppliedExperiments() const { return m_appliedExperiments; }

    // Real milliseconds between two looks at the schedules.
    int CustomizerUpdateFrequency = 30000;
    // The minutes that the server lets a client lag behind a schedule; 0 gives no warnings.
    int ApplyCrmUpdatesMaxDelay = 0;

    Event<> UpdateAvailable;
    Event<> ImminentServerUpdateWarning;
    Event<const pb::Any&> MustApplyCustomDetails;
    Event<const pb::Any&> MustUnApplyCustomDetails;
    // The campaign's id and the group's code.
    Event<const std::string&, const std::string&> ExperimentGroupAssigned;

private:
    class CustomizerServiceCallback;
    class GameServiceCallback;
    struct Reply;

    // The catalogue: customizer_catalog.cpp.
    void OnNewServiceInstance(const std::string& serviceId);
    Task<> ReadCachedCatalog();
    Task<> ReadBackEntries();
    Task<> CheckOffline(bool invokeEvent);
    Task<> CheckOnline(bool invokeEvent);
    void RequestCatalog();
    void RequestCustomizer(const std::optional<qs::CachedRequest>& fromCache);
    void Send(const qs::CustomizerRequest& request, const std::optional<qs::CachedMetadata>& metadata);
    Task<> OnCustomizerResponseAsync(Reply reply);
    Task<> OnCatalog(qs::CustomizerResponse catalog, qs::CachedMetadata metadata);
    qs::CachedRequest MergeWith(const qs::CustomizerResponse& catalog);
    Task<> OnEntries(qs::CustomizerResponse entries, bool onlyChanges);
    void FailCheck();

    // What is in force: customizer_apply.cpp.
    qs::ApplyCustomizerRequest ChooseEntries();
    std::optional<std::string> PlaceInGroup(qs::PlayerExperiment& experiment, bool isInSchedule);
    // False when the server did not agree.
    Task<bool> Negotiate(std::string_view actionName, const pb::Message& request);
    void Execute(std::string_view actionName, const pb::Message& request);
    void Execute(const qs::ActionRequest& request);
    void OnExecuteAction(const qs::ActionRequest& request, const qs::ActionResponse* response,
                         const network::ResponseStatus& status);
    void HandOver(std::string_view actionName, const qs::ActionResponse* response,
                  const network::ResponseStatus& status);
    void OnExecuteApply(const network::ResponseStatus& status);
    void OnExecuteUnApply(const network::ResponseStatus& status);
    void ApplyCustomization(const qs::PlayerCustomization& customization);
    void UnApplyCustomization(const qs::PlayerCustomization& customization);
    Task<> RefreshCustomizerLoopAsync(CancellationToken token);
    void RefreshCustomizer();

    bool m_isApplyError = false;
    int m_executeActionErrorCount = 0;
    bool m_customizationsAvailable = false;
    bool m_mustApplyUpdates = false;
    bool m_isApplied = false;
    bool m_isApplyingUpdates = false;
    bool m_isPerformingSync = false;
    bool m_isSyncError = false;
    std::shared_ptr<content::IContentCatalog> m_contentCatalog;
    std::optional<qs::CustomizerResponse> m_cachedCatalog;
    std::optional<qs::CachedMetadata> m_cachedCatalogMetadata;
    // The fingerprint of a catalogue whose entries are on their way.
    qs::CachedMetadata m_incomingMetadata;
    Campaigns m_campaigns;
    std::vector<qs::PlayerExperiment> m_experiments;
    // These stand in for the cache when it is disabled.
    std::map<std::string, qs::PlayerCampaign> m_receivedCampaigns;
    std::map<std::string, qs::PlayerExperiment> m_receivedExperiments;
    Campaigns m_campaignsToApply;
    Campaigns m_experimentsToApply;
    Campaigns m_appliedCampaigns;
    Campaigns m_appliedExperiments;
    std::optional<device::CacheSettings> m_cacheSettings;
    std::shared_ptr<network::QsCustomizerService> m_networkCustomizerService;
    std::shared_ptr<network::QsGameService> m_networkGameService;
    std::shared_ptr<CustomizerUpdaterCacheDriver> m_cacheDriver;
    std::shared_ptr<ITargetingHandler> m_targetingHandler;
    CancellationSource m_internalLoopCancellationTokenSource;
    PatchWriters m_writers;
    ServiceWatch m_serviceWatch;
    // Renewed to drop the answer to a request that was given up.
    Owner m_requests;
    network::RequestHandle m_negotiation;
};

}  // namespace kinfolds::content_delivery
