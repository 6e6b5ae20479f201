/*
 * Lays downloaded patches and customizations over the game's content tables and can take them off
 * again. Loading prepares the cache driver and the customizer updater, reads the base version and,
 * if so configured, loads and applies what the cache holds. ApplyAsync and UnApplyAsync move
 * between the base and the requested version, with m_isApplied recording which side is in force;
 * attribute reads return overlaid values only while it is set. Registered writers carry the
 * patches into the tables and are shared with the customizer updater. The blocking calls run the
 * same coroutines on the main dispatcher while another thread waits.
 */
#include "content_delivery/updater/content_updater.h"

#include <future>

#include "base/dispatcher.h"
#include "content/framework/content_catalog.h"
#include "content/framework/log_channels.h"
#include "content/framework/metadata.h"
#include "content_delivery/customizer/customizer_updater.h"
#include "network/core/service_manager.h"
#include "network/services/content_service.h"
#include "network/services/game_service.h"

namespace kinfolds::content_delivery {
namespace {

constexpr int kMetadataRow = 1;

// Asks for the channel on each call instead of keeping a reference, so a channel set later through
// SetUpdater can take effect.
foundation::LogChannel& Log() {
    return content::LogChannels::Updater();
}

}  // namespace

// The sync handler is required, while a null callback is replaced by a plain Callback so that
// later calls through m_callback need no check.
ContentUpdater::ContentUpdater(std::shared_ptr<content::IContentCatalog> contentCatalog,
                               std::shared_ptr<IContentSyncHandler> contentSyncHandler,
                               std::shared_ptr<ITargetingHandler> targetingHandler, std::shared_ptr<Callback> callback,
                               foundation::LogChannel* logger, bool applyCacheOnLoading, bool autoApplyUpdates)
    : ApplyCacheOnLoading(applyCacheOnLoading),
      AutoApplyUpdates(autoApplyUpdates),
      m_contentCatalog(std::move(contentCatalog)),
      m_contentSyncHandler(NotNull(std::move(contentSyncHandler), "contentSyncHandler")),
      m_targetingHandler(std::move(targetingHandler)),
      m_callback(callback ? std::move(callback) : std::make_shared<Callback>()) {
    // Picks up services that are registered already; the subscription below covers those that come
    // later. A missing service is logged and does not stop construction.
    OnNewServiceInstance(Constants::ServiceIdContent);
    OnNewServiceInstance(Constants::ServiceIdGame);
    if (!m_networkContentService)
        Log().LogError(
            "QsContentService is null! Please register it in NM's ServiceManager so that ContentUpdater can work "
            "properly");
    if (!m_networkGameService)
        Log().LogError(
            "QsGameService is null! Please register it in NM's ServiceManager so that ContentUpdater can work "
            "properly");
    network::ServiceManager::GetInstance().NewServiceInstance.Add(this, &ContentUpdater::OnNewServiceInstance);
    if (logger) content::LogChannels::SetUpdater(*logger);
}

ContentUpdater::~ContentUpdater() = default;

// Runs from the constructor and again for each announced service. Cache settings are read when
// RunLoad creates the cache driver, so settings that arrive after that do not change the existing
// driver.
void ContentUpdater::OnNewServiceInstance(const std::string& serviceId) {
    const auto& manager = network::ServiceManager::GetInstance();
    if (serviceId == Constants::ServiceIdContent) {
        m_networkContentService = manager.GetService<network::QsContentService>(serviceId);
        if (m_networkContentService) m_cacheSettings = m_networkContentService->CacheSettings;
    } else if (serviceId == Constants::ServiceIdGame) {
        m_networkGameService = manager.GetService<network::QsGameService>(serviceId);
    }
}

// A call made during a running load returns at once and does not wait for that load, so its
// completion does not mean that content is ready.
Task<> ContentUpdater::LoadAsync() {
    if (m_isLoaded) co_return;
    if (m_isLoading) co_return Log().LogInformation("Loading already in progress, please wait");
    m_isLoading = true;
    const Task<> load = RunLoad();
    // Clearing the flag on completion, not after the co_await, also covers a load that fails;
    // otherwise each later call would be turned away as already in progress.
    load.OnCompleted(Bind(this, [this] { m_isLoading = false; }));
    co_await load;
}

Task<> ContentUpdater::RunLoad() {
    // The driver and the customizer updater are built once and kept, so a repeated load skips
    // these steps.
    if (!m_cacheDriver) {
        Log().LogInformationFormat("Initializing Content CacheDriver: {0}",
                                   m_cacheSettings ? m_cacheSettings->ToString() : "");
        co_await device::CacheManager::GetInstance().InitAsync();
        m_cacheDriver = co_await ContentUpdaterCacheDriver::CreateAsync(m_cacheSettings);
    }
    if (!m_customizerUpdater) co_await CreateCustomizerUpdater();
    // Must come before the cached updates are loaded: it sets m_requestedVersion to the base,
    // which would overwrite the cached version if done afterwards.
    ReadBaseVersion();
    if (!ApplyCacheOnLoading || !m_cacheDriver->IsEnabled()) {
        m_isLoaded = true;
        co_return;
    }
    Log().LogInformation("Option 'ApplyCacheOnLoading' is enabled");
    Log().LogInformation("Loading and applying cached deltas...");
    co_await LoadCachedUpdatesAsync();
    co_await ApplyAsync();
    Log().LogInformation("Loading and applying cached customizations...");
    co_await m_customizerUpdater->LoadCachedUpdatesAsync();
    // If the customizer reports false, the updater stays unloaded and LoadAsync can be called
    // again.
    m_isLoaded = co_await m_customizerUpdater->ApplyAsync();
}

Task<> ContentUpdater::CreateCustomizerUpdater() {
    m_customizerUpdater = std::make_unique<CustomizerUpdater>(m_contentCatalog, m_targetingHandler);
    // Handlers are attached before InitAsync, so events raised during initialisation are relayed
    // too.
    RelayCustomizerEvents();
    // Hands over the writers registered before the customizer updater existed; later ones are
    // forwarded by the Add methods.
    for (const auto& [owner, writer] : m_writers.m_setAttByDefinitionIdDelegate)
        m_customizerUpdater->AddSetAttributeByDefinitionIdDelegate(owner, writer);
    for (const auto& [owner, writer] : m_writers.m_setAttByDefinitionSkuDelegate)
        m_customizerUpdater->AddSetAttributeByDefinitionSkuDelegate(owner, writer);
    return m_customizerUpdater->InitAsync();
}

// Each event goes first to this class's own subscribers and then to the callback object.
void ContentUpdater::RelayCustomizerEvents() {
    CustomizerUpdater& customizer = *m_customizerUpdater;
    customizer.UpdateAvailable.Add(this, [this] {
        Log().LogInformation("Customizer Update Available");
        RaiseUpdateAvailable();
    });
    customizer.ImminentServerUpdateWarning.Add(this, [this] {
        CustomizerImminentServerUpdateWarning.Invoke();
        m_callback->OnCustomizerImminentServerUpdateWarning();
    });
    customizer.MustApplyCustomDetails.Add(this, [this](const pb::Any& details) {
        CustomizerMustApplyCustomDetails.Invoke(details);
        m_callback->OnCustomizerMustApplyCustomDetails(details);
    });
    customizer.MustUnApplyCustomDetails.Add(this, [this](const pb::Any& details) {
        CustomizerMustUnApplyCustomDetails.Invoke(details);
        m_callback->OnCustomizerMustUnApplyCustomDetails(details);
    });
    customizer.ExperimentGroupAssigned.Add(this, [this](const std::string& campaignId, const std::string& groupName) {
        ExperimentGroupAssigned.Invoke(campaignId, groupName);
        m_callback->OnExperimentGroupAssigned(campaignId, groupName);
    });
}

void ContentUpdater::RaiseUpdateAvailable() {
    ContentUpdateAvailable.Invoke();
    m_callback->OnContentUpdateAvailable();
}

// Records the version that UnApplyAsync returns to. Without a catalog or a metadata row the
// version fields stay as they were.
void ContentUpdater::ReadBaseVersion() {
    if (!m_contentCatalog) return;
    const content::IMetadataTable* table = m_contentCatalog->MetadataTable();
    const content::IMetadataDefinition* metadata = table ? table->GetDefinition(kMetadataRow) : nullptr;
    if (!metadata)
        return Log().LogWarning(
            "Metadata table not found! Using default content version (Delta=0, Crc=\"\") as BaseVersion");
    m_baseVersion.set_delta(metadata->Revision());
    m_baseVersion.set_crc(metadata->Crc());
    SetCurrentVersion(m_baseVersion);
    m_requestedVersion = m_baseVersion;
}

// SetContentRevision is static, so the pointer serves only to tell whether a game service is
// present.
void ContentUpdater::SetCurrentVersion(const DeltaSync& version) {
    m_currentVersion = version;
    if (m_networkGameService) network::QsGameService::SetContentRevision(version.delta());
}

Task<> ContentUpdater::LoadCachedUpdatesAsync() {
    // The sync data is written last, so whatever stands there without it is from a sync that was cut off.
    const auto syncData = co_await m_cacheDriver->GetSyncDataAsync();
    if (!syncData) co_return;
    // Deltas take precedence; full content is read only when the cache has no deltas.
    if (const auto deltas = co_await m_cacheDriver->GetDeltasAsync()) {
        Log().LogInformation("Loading deltas from cache");
        m_patches = deltas->patches();
    } else if (const auto content = co_await m_cacheDriver->GetContentAsync()) {
        Log().LogInformation("Loading content from cache");
        m_content = content->content();
    } else {
        co_return;
    }
    // Reached only when something was loaded, so with an empty cache the requested version stays
    // at the base. With base 10 and cached revision 14, the request becomes 14 and ApplyAsync then
    // makes it current.
    m_heldVersion.set_delta(syncData->revision());
    m_heldVersion.set_crc(syncData->crc());
    m_requestedVersion = m_heldVersion;
}

// Patches are written before the customizations, which matches the read order in
// GetAttributeByDefinitionSku, where a customized value wins over a patched one.
Task<> ContentUpdater::ApplyAsync() {
    if (m_isApplied) co_return;
    if (PatchAvailable()) {
        Log().LogInformation("Applying patches...");
        WritePatches(PatchWriters::Pass::Apply);
    }
    // With no customizations the content counts as applied at once. If the customizer reports
    // false, the flag stays clear and the current version is not moved.
    m_isApplied = !IsCustomizerUpdateAvailable() || co_await m_customizerUpdater->ApplyAsync();
    if (m_isApplied) SetCurrentVersion(m_requestedVersion);
    LogCurrentVersion();
}

// Does nothing unless content is applied. Patches are reverted first, then customizations.
Task<> ContentUpdater::UnApplyAsync() {
    if (!m_isApplied) co_return;
    if (PatchAvailable()) {
        Log().LogInformation("Reverting patches...");
        WritePatches(PatchWriters::Pass::Revert);
    }
    // What the server has withdrawn is no longer available, but may still be applied.
    const bool isCustomized =
        IsCustomizerUpdateAvailable() || (m_customizerUpdater && m_customizerUpdater->IsApplied());
    // Without customizations this is false straight away. Otherwise the content stays marked as
    // applied, at its current version, until the customizer reports that it has reverted.
    m_isApplied = isCustomized && !co_await m_customizerUpdater->UnApplyAsync();
    if (!m_isApplied) SetCurrentVersion(m_baseVersion);
    LogCurrentVersion();
}

// Reverting first is needed because ApplyAsync returns early while m_isApplied is set, and new
// patches would then not be written.
Task<> ContentUpdater::UpdateAsync() {
    co_await UnApplyAsync();
    co_await ApplyAsync();
}

// Dereferences m_patches, so callers check PatchAvailable first. The pass decides whether the
// writers apply or revert.
void ContentUpdater::WritePatches(PatchWriters::Pass pass) const {
    m_writers.WriteBySku(m_contentCatalog.get(), *m_patches, pass);
    m_writers.WriteById(m_contentCatalog.get(), *m_patches, pass);
}

void ContentUpdater::LogCurrentVersion() const {
    const char* customizer = !IsCustomizerUpdateAvailable() ? "No Updates" : m_isApplied ? "True" : "False";
    Log().LogInformationFormat("Current version is {0} ({1}). Customizer Applied: {2}", m_currentVersion.delta(),
                               m_currentVersion.crc(), customizer);
}

// Reverting has to start before the resets, since it needs both the patches and the writers. The
// cache driver and customizer updater are kept for the next load.
void ContentUpdater::Unload() {
    UnApplyAsync().Forget();
    m_patches.reset();
    m_content.reset();
    m_isLoaded = false;
    m_writers = {};
}

void ContentUpdater::Load() {
    BlockOnFrameLoop(&ContentUpdater::LoadAsync);
}

void ContentUpdater::Sync() {
    BlockOnFrameLoop(&ContentUpdater::SyncAsync);
}

// Lets another thread wait for work that runs on the main dispatcher. On the main thread the wait
// would block the very loop that has to finish the work, hence the exception.
void ContentUpdater::BlockOnFrameLoop(Task<> (ContentUpdater::*operation)()) {
    if (Dispatcher::IsMainThread())
        throw InvalidOperationException("Blocking the main thread would stop the content updater too.");
    auto ended = std::make_shared<std::promise<void>>();
    std::future<void> outcome = ended->get_future();
    // If the work is dropped, so is the promise, which ends the wait with a failure.
    Dispatcher::Main()->Post(Bind(this, [this, operation, ended = std::move(ended)] {
        const Task<> task = (this->*operation)();
        // Passes a failure on to the waiting thread, where outcome.get() rethrows it.
        task.OnCompleted([task, ended] { task.Failure() ? ended->set_exception(task.Failure()) : ended->set_value(); });
    }));
    outcome.get();
}

// False until the first load has created the customizer updater.
bool ContentUpdater::IsCustomizerUpdateAvailable() const {
    return m_customizerUpdater && m_customizerUpdater->CustomizationsAvailable();
}

AttributeText ContentUpdater::GetAttributeByDefinitionId(std::string_view tableName, int definitionId,
                                                         std::string_view attName) {
    // Every attribute's first read comes here, and mostly nothing is laid over the tables.
    if (!m_isApplied || (!PatchAvailable() && !(m_customizerUpdater && m_customizerUpdater->IsApplied())))
        return std::nullopt;
    // Overlaid values are looked up by SKU, so the id is translated first; an id without a SKU
    // yields nullopt.
    const auto sku = FindSku(m_contentCatalog.get(), tableName, definitionId);
    return sku ? GetAttributeByDefinitionSku(tableName, *sku, attName) : std::nullopt;
}

// Asks the customizer first, then the patches. If a patch sets a cell to 5 and a customization
// sets it to 7, the result is 7; nullopt means that neither covers the cell.
AttributeText ContentUpdater::GetAttributeByDefinitionSku(std::string_view tableName, std::string_view definitionSku,
                                                          std::string_view attName) {
    if (!m_isApplied) return std::nullopt;
    if (m_customizerUpdater) {
        if (auto customized = m_customizerUpdater->GetAttributeByDefinitionSku(tableName, definitionSku, attName))
            return customized;
    }
    const qs::ContentValue* cell = m_patches ? FindCell(*m_patches, tableName, definitionSku, attName) : nullptr;
    return cell ? GetContentValue(*cell) : std::nullopt;
}

// The writer is kept here for patches and also given to the customizer updater if there is one.
// Adding it replays nothing from m_patches, so it receives them at the next apply or revert.
void ContentUpdater::AddSetAttributeByDefinitionIdDelegate(const Owner* owner,
                                                           SetAttributeByDefinitionIdDelegate writer) {
    m_writers.m_setAttByDefinitionIdDelegate.emplace_back(owner, writer);
    if (m_customizerUpdater) m_customizerUpdater->AddSetAttributeByDefinitionIdDelegate(owner, std::move(writer));
}

// Removes from both places, since the customizer updater was given its own registration.
void ContentUpdater::RemoveSetAttributeByDefinitionIdDelegate(const Owner* owner) {
    PatchWriters::Remove(m_writers.m_setAttByDefinitionIdDelegate, owner);
    if (m_customizerUpdater) m_customizerUpdater->RemoveSetAttributeByDefinitionIdDelegate(owner);
}

// Works like the id variant, but for writers that address a row by SKU.
void ContentUpdater::AddSetAttributeByDefinitionSkuDelegate(const Owner* owner,
                                                            SetAttributeByDefinitionSkuDelegate writer) {
    m_writers.m_setAttByDefinitionSkuDelegate.emplace_back(owner, writer);
    if (m_customizerUpdater) m_customizerUpdater->AddSetAttributeByDefinitionSkuDelegate(owner, std::move(writer));
}

void ContentUpdater::RemoveSetAttributeByDefinitionSkuDelegate(const Owner* owner) {
    PatchWriters::Remove(m_writers.m_setAttByDefinitionSkuDelegate, owner);
    if (m_customizerUpdater) m_customizerUpdater->RemoveSetAttributeByDefinitionSkuDelegate(owner);
}

// Needs the customizer updater, which the first load creates; NotNull rejects an earlier call.
void ContentUpdater::ApplyReward(const std::string& sku) {
    NotNull(m_customizerUpdater.get(), "customizerUpdater")->ApplyReward(sku);
}

void ContentUpdater::GetSettingsMainLoop() {
    NotNull(m_customizerUpdater.get(), "customizerUpdater")->GetSettingsMainLoop();
}

}  // namespace kinfolds::content_delivery
