/*
 * Brings the player's campaigns and experiments up to date in two exchanges with the customizer
 * service and loads them for a later apply. A SLIM request carries the fingerprint of the held
 * catalogue; if that has changed, a DETAILED request names the entries still held, and its reply
 * brings the ones to store. The callback starts a coroutine for each wanted reply, while
 * CheckOnline polls m_isPerformingSync, which the handlers clear when they are done. With the
 * cache disabled, two maps in memory hold the entries instead. InitAsync has to finish before a
 * check or a load, as both use m_cacheDriver unconditionally.
 */
#include "base/waits.h"
#include "content/framework/log_channels.h"
#include "content_delivery/customizer/customizer_updater.h"
#include "network/core/service_manager.h"
#include "network/services/customizer_service.h"
#include "network/services/game_service.h"
#include "platform/crypto.h"
#include "protocol/enum_names.h"

namespace kinfolds::content_delivery {
namespace {

using Entries = pb::RepeatedPtrField<qs::Cacheable>;

foundation::LogChannel& Log() {
    return content::LogChannels::Customizer();
}

// Both lists are in ascending order of id. A held entry that is still listed is named in the request; any other is
// dropped.
void MergeWalk(const Entries& held, const Entries& listed, qs::CachedRequest& request,
               const std::function<void(const std::string&)>& drop) {
    // For example, with a, b, d held and b, c, d listed, a is dropped, b and d are named, and c is
    // passed over because nothing is held for it. `old` only moves forwards, so lists out of order
    // could drop entries that are still listed.
    auto old = held.begin();
    for (const qs::Cacheable& entry : listed) {
        for (; old != held.end() && old->header().id() < entry.header().id(); ++old)
            drop(old->header().id());
        // The header that is sent is the held one, not the listed one. Stepping past it here keeps
        // the loops from dropping it.
        if (old != held.end() && old->header().id() == entry.header().id()) *request.add_requests() = (old++)->header();
    }
    // What is left has an id above the last listed one. An empty list thus drops all that is held.
    for (; old != held.end(); ++old)
        drop(old->header().id());
}

}  // namespace

// Owns copies of everything in a reply, because the coroutine that handles it can outlive the
// references and pointers that the callback receives.
struct CustomizerUpdater::Reply {
    qs::CustomizerRequest request;
    qs::CustomizerResponse response;
    qs::CachedMetadata metadata;
    network::ResponseStatus status;
};

class CustomizerUpdater::CustomizerServiceCallback : public network::QsCustomizerService::Callback {
public:
    // The token is taken when the request is made, so renewing m_requests later cuts off this
    // callback but not those made afterwards.
    explicit CustomizerServiceCallback(CustomizerUpdater& manager)
        : m_manager(manager), m_wanted(manager.m_requests.Token()) {}

    void OnCustomizer(const network::RequestHandle&, const qs::CustomizerRequest& request,
                      const qs::CustomizerResponse* response, const qs::CachedMetadata* responseMetadata,
                      const network::ResponseStatus& status) override {
        // This comes before any use of m_manager. A late reply to a request that was given up must
        // not end the watch of a newer one.
        if (!m_wanted.IsAlive()) return;
        m_manager.m_serviceWatch.End();
        // Missing metadata becomes an empty message, so the handlers need no null check.
        Reply reply{request, {}, responseMetadata ? *responseMetadata : qs::CachedMetadata(), status};
        if (response && !status.IsError()) {
            reply.response = *response;
            Log().LogInformationFormat("OnCustomizer ({0}): Received {1} campaigns and {2} experiments",
                                       protocol::EnumName(request.customizationformat()), response->campaigns_size(),
                                       response->experiments_size());
        }
        m_manager.OnCustomizerResponseAsync(std::move(reply)).Forget();
    }

private:
    CustomizerUpdater& m_manager;
    LifetimeToken m_wanted;
};

CustomizerUpdater::CustomizerUpdater(std::shared_ptr<content::IContentCatalog> contentCatalog,
                                     std::shared_ptr<ITargetingHandler> targetingHandler)
    : m_contentCatalog(std::move(contentCatalog)), m_targetingHandler(std::move(targetingHandler)) {
    if (!m_contentCatalog)
        Log().LogError(
            "ContentCatalog is null! Please provide a valid reference so that CustomizerUpdater can work properly");
    // The subscription covers services that are registered later; the two direct calls below pick
    // up those that are there already.
    network::ServiceManager::GetInstance().NewServiceInstance.Add(this, &CustomizerUpdater::OnNewServiceInstance);
    OnNewServiceInstance(Constants::ServiceIdCustomizer);
    OnNewServiceInstance(Constants::ServiceIdGame);
    if (m_networkCustomizerService) {
        ApplyCrmUpdatesMaxDelay = m_networkCustomizerService->ApplyCrmUpdatesMaxDelay;
    } else {
        Log().LogError(
            "QsCustomizerService is null! Please register it in NM's ServiceManager so that CustomizerUpdater can work "
            "properly");
    }
    if (!m_networkGameService)
        Log().LogError(
            "QsGameService is null! Please register it in NM's ServiceManager so that CustomizerUpdater can work "
            "properly");
}

void CustomizerUpdater::OnNewServiceInstance(const std::string& serviceId) {
    const auto& manager = network::ServiceManager::GetInstance();
    if (serviceId == Constants::ServiceIdCustomizer) {
        m_networkCustomizerService = manager.GetService<network::QsCustomizerService>(serviceId);
        // Without a service the earlier settings stay as they are.
        if (m_networkCustomizerService) m_cacheSettings = m_networkCustomizerService->CacheSettings;
    } else if (serviceId == Constants::ServiceIdGame) {
        m_networkGameService = manager.GetService<network::QsGameService>(serviceId);
    }
}

Task<> CustomizerUpdater::InitAsync() {
    // Later calls return here and keep the driver that was made first.
    if (m_cacheDriver) co_return;
    Log().LogInformationFormat("Initializing Customizer CacheDriver: {0}",
                               m_cacheSettings ? m_cacheSettings->ToString() : "");
    co_await device::CacheManager::GetInstance().InitAsync();
    m_cacheDriver = co_await CustomizerUpdaterCacheDriver::CreateAsync(m_cacheSettings);
}

bool CustomizerUpdater::CatalogHasCustos() const {
    return m_cachedCatalog && (m_cachedCatalog->campaigns_size() > 0 || m_cachedCatalog->experiments_size() > 0);
}

Task<> CustomizerUpdater::ReadCachedCatalog() {
    m_cachedCatalogMetadata = co_await m_cacheDriver->GetCatalogMetadataAsync();
    m_cachedCatalog = co_await m_cacheDriver->GetCatalogAsync();
    // A fingerprint without its catalogue would let the check end as up to date with nothing to
    // read back. Held metadata therefore implies a held catalogue, which MergeWith relies on.
    if (!m_cachedCatalog) m_cachedCatalogMetadata.reset();
}

Task<> CustomizerUpdater::ReadBackEntries() {
    // A copy, so that the entries and ids in the loops stay valid across the awaits even if
    // m_cachedCatalog is replaced meanwhile.
    const qs::CustomizerResponse catalog = m_cachedCatalog.value_or(qs::CustomizerResponse());
    for (const qs::Cacheable& entry : catalog.campaigns()) {
        const std::string& id = entry.header().id();
        // The catalogue only lists headers; the entry itself comes from the map or from the cache.
        // One that is in neither is left out without an error.
        if (!m_cacheDriver->IsEnabled()) {
            if (m_receivedCampaigns.contains(id)) m_campaigns.push_back(m_receivedCampaigns[id]);
        } else if (const auto campaign = co_await m_cacheDriver->GetCampaignAsync(id)) {
            m_campaigns.push_back(*campaign);
        }
    }
    for (const qs::Cacheable& entry : catalog.experiments()) {
        const std::string& id = entry.header().id();
        if (!m_cacheDriver->IsEnabled()) {
            if (m_receivedExperiments.contains(id)) m_experiments.push_back(m_receivedExperiments[id]);
        } else if (const auto experiment = co_await m_cacheDriver->GetExperimentAsync(id)) {
            m_experiments.push_back(*experiment);
        }
    }
}

Task<> CustomizerUpdater::LoadCachedUpdatesAsync() {
    co_await ReadCachedCatalog();
    m_campaigns.clear();
    m_experiments.clear();
    // The lists are cleared before this test, so an empty or missing catalogue leaves no entries
    // from an earlier load.
    if (!CatalogHasCustos()) co_return;
    co_await ReadBackEntries();
    m_customizationsAvailable = true;
    m_mustApplyUpdates = true;
}

Task<> CustomizerUpdater::CheckForUpdatesAsync(bool loadCache, bool invokeEvent) {
    if (m_isPerformingSync) co_return Log().LogInformation("Sync already in progress, please wait.");
    // Reset before the offline test, so that a check that returns there reports nothing available.
    m_customizationsAvailable = false;
    const bool isOffline = m_cacheDriver->IsEnabled() && m_cacheDriver->IsOffline();
    if (isOffline && !loadCache) co_return;
    m_isPerformingSync = true;
    const Task<> check = isOffline ? CheckOffline(invokeEvent) : CheckOnline(invokeEvent);
    // CheckOnline sets the flag again after its exchange, so it is the end of the whole check that
    // finally clears it.
    check.OnCompleted(Bind(this, [this] { m_isPerformingSync = false; }));
    co_await check;
}

Task<> CustomizerUpdater::CheckOffline(bool invokeEvent) {
    co_await LoadCachedUpdatesAsync();
    if (invokeEvent && m_customizationsAvailable) UpdateAvailable.Invoke();
}

Task<> CustomizerUpdater::CheckOnline(bool invokeEvent) {
    m_isSyncError = false;
    if (m_cacheDriver->IsEnabled()) co_await ReadCachedCatalog();
    // The held catalogue gives the starting answer, and the replies correct it. An up-to-date
    // catalogue leaves it alone, a full fetch replaces it, and a fetch of changes can only turn it
    // to true. If two campaigns were held and one was withdrawn, it stays true, and the shorter
    // list is still offered for applying.
    m_customizationsAvailable = CatalogHasCustos();
    RequestCatalog();
    // The flag stays set from the first request to the end of the second. While a reply is being
    // stored the watch is ended, so IsRequestLost is false and the loop just waits on. Without a
    // service, Send has cleared the flag already and the loop is skipped.
    while (m_isPerformingSync) {
        co_await Delay(kPollPeriod);
        if (!m_serviceWatch.IsRequestLost(m_networkCustomizerService.get())) continue;
        m_serviceWatch.End();
        // Cuts off the callback of the lost request, so that a reply that still turns up cannot
        // disturb a later check.
        m_requests.RenewLifetime();
        FailCheck();
    }
    // Taken back while the entries are read, because a second check starting now would refill the
    // same lists.
    m_isPerformingSync = true;
    m_campaigns.clear();
    m_experiments.clear();
    if (m_isSyncError || !m_customizationsAvailable) co_return;
    co_await ReadBackEntries();
    m_mustApplyUpdates = true;
    if (invokeEvent) UpdateAvailable.Invoke();
}

void CustomizerUpdater::RequestCatalog() {
    const auto& held = m_cachedCatalogMetadata;
    Log().LogInformation(
        "Requesting customizations catalog" +
        (held ? Format(": Crc={0}, Digest={1}", held->crc(), platform::ToBase64(held->digest())) : ""));
    qs::CustomizerRequest request;
    request.set_customizationformat(qs::CustomizerRequest::SLIM);
    Send(request, held);
}

void CustomizerUpdater::RequestCustomizer(const std::optional<qs::CachedRequest>& fromCache) {
    Log().LogInformation("Requesting customizations data");
    qs::CustomizerRequest request;
    request.set_customizationformat(qs::CustomizerRequest::DETAILED);
    // mutable_fromcache marks the field as present even when the list is empty. The reply handler
    // tests that presence to tell a fetch of changes from a full one.
    if (fromCache) *request.mutable_fromcache() = *fromCache;
    Send(request, std::nullopt);
}

void CustomizerUpdater::Send(const qs::CustomizerRequest& request, const std::optional<qs::CachedMetadata>& metadata) {
    if (!m_networkCustomizerService) return FailCheck();
    // The watch begins before the call, because the reply ends it; begun afterwards, it could
    // outlast a reply that came at once.
    m_serviceWatch.Begin(m_networkCustomizerService);
    m_networkCustomizerService->Customizer(request, metadata, std::make_shared<CustomizerServiceCallback>(*this));
}

void CustomizerUpdater::FailCheck() {
    m_isPerformingSync = false;
    m_isSyncError = true;
}

Task<> CustomizerUpdater::OnCustomizerResponseAsync(Reply reply) {
    try {
        if (reply.status.IsError()) {
            Log().LogWarningFormat("Customizer Error: {0}", reply.status.StatusCode);
            FailCheck();
        } else if (!reply.status.IsOk()) {
            // A status that is neither an error nor OK ends the check without a failure, and
            // m_customizationsAvailable keeps its value.
            m_isPerformingSync = false;
        } else if (reply.request.customizationformat() == qs::CustomizerRequest::SLIM) {
            co_await OnCatalog(reply.response, reply.metadata);
        } else {
            co_await OnEntries(reply.response, reply.request.has_fromcache());
        }
    } catch (const std::exception& failure) {
        Log().LogWarningFormat("Customizer Error: {0}", failure.what());
        // The reply has already ended the watch, so without this an exception, say from a cache
        // write, would leave CheckOnline polling for ever.
        FailCheck();
    }
}

// No fingerprint is held from here until the entries are stored. However the exchange breaks off, even by the end of
// the process, the next check therefore fetches everything.
Task<> CustomizerUpdater::OnCatalog(qs::CustomizerResponse catalog, qs::CachedMetadata metadata) {
    std::optional<qs::CachedRequest> fromCache;
    if (const auto& held = m_cachedCatalogMetadata) {
        // Both parts must match; a difference in either one leads to a new fetch.
        if (held->crc() == metadata.crc() && held->digest() == metadata.digest()) {
            Log().LogInformation("Customizer Catalog is up-to-date. Nothing to do.");
            m_isPerformingSync = false;
            co_return;
        }
        Log().LogInformationFormat("Customizer Catalog is out-of-date: Crc={0}, Digest={1}", metadata.crc(),
                                   platform::ToBase64(metadata.digest()));
    }
    m_cacheDriver->InvalidateCatalogMetadata();
    // This has to run while the old catalogue is still in place, since it compares the two. With
    // no fingerprint held, fromCache stays empty and the second request asks for everything.
    if (m_cachedCatalogMetadata) fromCache = MergeWith(catalog);
    m_cachedCatalogMetadata.reset();
    m_incomingMetadata = metadata;
    if (m_cacheDriver->IsEnabled()) co_await m_cacheDriver->SaveCatalogAsync(catalog);
    m_cachedCatalog = catalog;
    RequestCustomizer(fromCache);
}

// Builds the list of entries that need not be sent in full, and removes withdrawn ones from both
// the memory and the cache. Call it only while m_cachedCatalog has a value.
qs::CachedRequest CustomizerUpdater::MergeWith(const qs::CustomizerResponse& catalog) {
    qs::CachedRequest request;
    MergeWalk(m_cachedCatalog->campaigns(), catalog.campaigns(), request, [this](const std::string& id) {
        m_receivedCampaigns.erase(id);
        m_cacheDriver->InvalidateCampaign(id);
    });
    MergeWalk(m_cachedCatalog->experiments(), catalog.experiments(), request, [this](const std::string& id) {
        m_receivedExperiments.erase(id);
        m_cacheDriver->InvalidateExperiment(id);
    });
    return request;
}

Task<> CustomizerUpdater::OnEntries(qs::CustomizerResponse entries, bool onlyChanges) {
    // In a fetch of changes, each entry that unpacks is news. In a full fetch the count of entries
    // decides further down.
    const auto noteChange = [&](const std::string& what) {
        if (!onlyChanges) return;
        Log().LogInformation(what + " has changed");
        m_customizationsAvailable = true;
    };
    for (const qs::Cacheable& entry : entries.campaigns()) {
        qs::PlayerCampaign campaign;
        // An entry of another type, or one that cannot be parsed, is skipped; the rest are still
        // stored.
        if (!entry.data().UnpackTo(&campaign)) continue;
        noteChange("Campaign " + campaign.id());
        if (m_cacheDriver->IsEnabled()) {
            co_await m_cacheDriver->SaveCampaignAsync(campaign);
        } else {
            // ReadBackEntries looks this up by the id in the catalogue's header, so the two ids
            // have to agree.
            m_receivedCampaigns[campaign.id()] = campaign;
        }
    }
    for (const qs::Cacheable& entry : entries.experiments()) {
        qs::PlayerExperiment experiment;
        if (!entry.data().UnpackTo(&experiment)) continue;
        noteChange("Experiment " + experiment.campaign().id());
        if (m_cacheDriver->IsEnabled()) {
            co_await m_cacheDriver->SaveExperimentAsync(experiment);
        } else {
            // An experiment has its id in the campaign that it contains.
            m_receivedExperiments[experiment.campaign().id()] = experiment;
        }
    }
    if (!onlyChanges) m_customizationsAvailable = entries.campaigns_size() > 0 || entries.experiments_size() > 0;
    // The fingerprint follows the entries, because it lets later checks skip fetching them.
    if (m_cacheDriver->IsEnabled()) co_await m_cacheDriver->SaveCatalogMetadataAsync(m_incomingMetadata);
    m_cachedCatalogMetadata = m_incomingMetadata;
    // Cleared last: CheckOnline takes it as the sign that the entries can be read back.
    m_isPerformingSync = false;
}

// Without a service the event is dropped, not kept for later.
void CustomizerUpdater::SendInstallationEvent(const std::string& customerId) const {
    if (m_networkCustomizerService) m_networkCustomizerService->SendInstallationEvent(customerId);
}

void CustomizerUpdater::SendPurchaseEvent(const std::string& customerId) const {
    if (m_networkCustomizerService) m_networkCustomizerService->SendPurchaseEvent(customerId);
}

}  // namespace kinfolds::content_delivery
