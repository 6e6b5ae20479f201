/*
 * Compares the local content version with the content service and fetches what is needed to catch
 * up. SyncAsync runs one pass at a time: SyncFrom sends the version and polls m_isPerformingSync,
 * while reply handlers either clear that flag or send a follow-up request and leave it set.
 * m_requestedVersion carries the target from a request to its reply, where it becomes
 * m_heldVersion once the data is stored. A pass that fails from a cached version is repeated once
 * from the shipped one. The customizer is checked after the content, and the result is then
 * applied or announced.
 */
#include "base/text.h"
#include "base/waits.h"
#include "content/framework/log_channels.h"
#include "content_delivery/customizer/customizer_updater.h"
#include "content_delivery/updater/content_updater.h"
#include "network/services/content_service.h"
#include "network/services/delivery_mock_data.h"
#include "protocol/enum_names.h"
#include "protocol/messages.h"

namespace kinfolds::content_delivery {
namespace {

using network::RequestHandle;
using network::ResponseStatus;
using DeltaSync = ContentUpdater::DeltaSync;
namespace TestValues = network::TestValues;

foundation::LogChannel& Log() {
    return content::LogChannels::Updater();
}

// The handlers are coroutines and may still be running after the callback has returned, so they
// get a copy of the message instead of the pointer.
template <class T>
std::optional<T> CopyOf(const T* message) {
    return message ? std::optional(*message) : std::nullopt;
}

std::string StatusName(const qs::ContentSyncResponse& response) {
    return ToUpper(protocol::EnumName(response.status()));
}

std::string VersionText(bool isPresent, const DeltaSync& version) {
    return isPresent ? Format("{0} ({1})", version.delta(), version.crc()) : "N/A";
}

// With last revision 12 and no active one this gives " (Last=12. No active revisions)"; without a
// last revision it gives nothing, even if an active one is present.
std::string RevisionsText(const qs::ContentSyncResponse& response) {
    if (!response.has_last()) return {};
    if (!response.has_lastactive()) return Format(" (Last={0}. No active revisions)", response.last().delta());
    return Format(" (LastActive={0}, Last={1})", response.lastactive().delta(), response.last().delta());
}

qs::ContentSyncRequest SyncData(const qs::GamePublicVersion& gameVersion, const DeltaSync& version) {
    qs::ContentSyncRequest data;
    *data.mutable_gameversion() = gameVersion;
    data.set_revision(version.delta());
    data.set_crc(version.crc());
    return data;
}

}  // namespace

// Logs each reply and hands it to the updater, unless that has ended or has given the request up.
class ContentUpdater::ContentServiceCallback : public network::QsContentService::Callback {
public:
    // Taken at the time of the request: renewing m_requests afterwards makes Accept refuse this
    // callback's replies.
    explicit ContentServiceCallback(ContentUpdater& manager)
        : m_manager(manager), m_wanted(manager.m_requests.Token()) {}

    void OnSync(const RequestHandle&, const qs::ContentSyncRequest& request, const qs::ContentSyncResponse* response,
                const ResponseStatus& status) override {
        // Comes first in the handlers that use m_manager, since the token also tells whether that
        // reference may still be used.
        if (!Accept()) return;
        if (status.IsError() || !response) {
            Log().LogWarningFormat("Sync Error: {0}", status.StatusCode);
        } else {
            Log().LogInformation("Sync: " + StatusName(*response) + RevisionsText(*response));
        }
        m_manager.HandleAnswer(m_manager.OnSyncResponseAsync(request, CopyOf(response), status)).Forget();
    }

    void OnGetDeltas(const RequestHandle&, const qs::DeltaRequest& request, const qs::DeltaResponse* response,
                     const ResponseStatus& status) override {
        if (!Accept()) return;
        if (status.IsError()) {
            Log().LogWarningFormat("GetDeltas Error: {0}", status.StatusCode);
        } else {
            // A reply without a message is not an error here; it is logged as no deltas, and the
            // handler then keeps the patches it has.
            const int count = response ? response->patches_size() : 0;
            Log().LogInformation("GetDeltas: " + (!response    ? "Did not find any deltas"
                                                  : count == 1 ? "Received 1 patch"
                                                               : Format("Received {0} patches", count)));
        }
        m_manager.HandleAnswer(m_manager.OnDeltasResponseAsync(request, CopyOf(response), status)).Forget();
    }

    void OnGetAllContent(const RequestHandle&, const qs::ContentVersionRequest& request,
                         const qs::ContentResponse* response, const ResponseStatus& status) override {
        if (!Accept()) return;
        if (status.IsError()) {
            Log().LogWarningFormat("GetAllContent Error: {0}", status.StatusCode);
        } else {
            const int count = response ? response->content_size() : 0;
            Log().LogInformation("GetAllContent: " + (!response    ? "No files"
                                                      : count == 1 ? "Received 1 file"
                                                                   : Format("Received {0} files", count)));
        }
        m_manager.HandleAnswer(m_manager.OnGetAllContentResponseAsync(request, CopyOf(response), status)).Forget();
    }

    void OnGetContentRevisions(const RequestHandle&, const qs::GamePublicVersion&,
                               const qs::ContentRevisionsResponse* response, const ResponseStatus& status) override {
        // Only logs. It leaves the watch and the updater alone, so it needs no Accept.
        Log().LogInformation("OnGetContentRevisions: " +
                             (status.IsError()
                                  ? Format("ERROR: {0}", status.StatusCode)
                                  : Format("Received {0} revisions", response ? response->revisions_size() : 0)));
    }

private:
    bool Accept() {
        // The watch ends only for a wanted reply. A stale one would otherwise end the watch of the
        // request that replaced it.
        if (m_wanted.IsAlive()) m_manager.m_serviceWatch.End();
        return m_wanted.IsAlive();
    }

    ContentUpdater& m_manager;
    LifetimeToken m_wanted;
};

Task<> ContentUpdater::SyncAsync() {
    if (m_isPassRunning) co_return Log().LogInformation("Sync already in progress, please wait");
    // Thrown before the flags are set, so that a later call is not turned away as already running.
    if (!m_cacheDriver || !m_customizerUpdater)
        throw InvalidOperationException("The content updater must be loaded before it syncs.");
    // m_isPassRunning covers the whole pass and keeps a second one out. m_isPerformingSync covers
    // one exchange with the service and can be cleared and set again within a pass.
    m_isPassRunning = m_isPerformingSync = true;
    m_isSyncError = false;
    const Task<> pass = m_cacheDriver->IsEnabled() && m_cacheDriver->IsOffline() ? SyncOffline() : SyncOnline();
    pass.OnCompleted(Bind(this, [this] {
        m_isPassRunning = m_isPerformingSync = false;
        // During the pass this named the version last asked for, which may not have arrived. Now
        // it falls back to what is really there: the held version if there is an update, else the
        // base version.
        m_requestedVersion = IsUpdateAvailable() ? m_heldVersion : m_baseVersion;
    }));
    co_await pass;

    // News from either the content or the customizer is enough to go on, but a failed pass stops
    // here even if an update is held.
    if (m_isSyncError || !(IsUpdateAvailable() || IsCustomizerUpdateAvailable())) co_return;
    if (AutoApplyUpdates) {
        co_await ApplyAsync();
    } else {
        RaiseUpdateAvailable();
    }
}

Task<> ContentUpdater::SyncOnline() {
    std::optional<qs::ContentSyncRequest> cached;
    if (m_cacheDriver->IsEnabled()) {
        cached = co_await m_cacheDriver->GetSyncDataAsync();
    } else {
        // With the cache disabled, what an earlier run may have left in it is cleared.
        m_cacheDriver->InvalidateAll();
    }
    m_isUsingCachedData = cached.has_value();
    if (cached) Log().LogInformation("Loading Sync data from cache");
    // Without a cached version the pass starts from the content that was shipped.
    co_await SyncFrom(cached.value_or(ShippedVersion()));

    // The cached version may itself be the cause of the failure, so it is discarded and the pass
    // starts over. Since m_isUsingCachedData is then false, a second failure stands.
    if (m_isSyncError && m_isUsingCachedData) {
        Log().LogInformation(
            "CheckForUpdates with cached data produced an error. The cache will be invalidated and will sync again "
            "using base content");
        // SyncFrom does not clear the error, so without this a successful second try would still
        // count as failed.
        m_isSyncError = false;
        m_isUsingCachedData = false;
        m_cacheDriver->InvalidateAll();
        co_await SyncFrom(ShippedVersion());
    }
    // The customizer is left out after a failed content sync. It raises no event of its own,
    // because SyncAsync announces both kinds of update together.
    if (!m_isSyncError) co_await m_customizerUpdater->CheckForUpdatesAsync(true, false);
}

Task<> ContentUpdater::SyncOffline() {
    if (!ApplyCacheOnLoading) co_await LoadCachedUpdatesAsync();
    // The customizer follows the same switch: when ApplyCacheOnLoading is set, neither cache is
    // loaded here for an offline pass.
    co_await m_customizerUpdater->CheckForUpdatesAsync(!ApplyCacheOnLoading, false);
}

Task<> ContentUpdater::SyncFrom(qs::ContentSyncRequest version) {
    // Set again for the second try, as the first one has cleared it.
    m_isPerformingSync = true;
    CheckForUpdates(version.gameversion(), version.crc(), version.revision());
    // One round can span two requests, such as a sync and then its deltas, because the flag stays
    // set between them. A reply is noticed at the next look, up to kPollPeriod later.
    while (m_isPerformingSync) {
        co_await Delay(kPollPeriod);
        if (!m_serviceWatch.IsRequestLost(m_networkContentService.get())) continue;
        m_serviceWatch.End();
        // Cuts off the lost request's callback, so that a late reply cannot change the state of a
        // later pass.
        m_requests.RenewLifetime();
        FailSync();
    }
}

qs::ContentSyncRequest ContentUpdater::ShippedVersion() const {
    // Without a service the game version is empty; BeginRequest then fails the pass before that is
    // sent.
    return SyncData(m_networkContentService ? m_networkContentService->GamePublicVersion : qs::GamePublicVersion(),
                    m_baseVersion);
}

// Every request to the service in this code goes through here. Null means that there is no service
// and the pass has already been failed, so callers simply send nothing.
std::shared_ptr<ContentUpdater::ContentServiceCallback> ContentUpdater::BeginRequest() {
    if (!m_networkContentService) {
        FailSync();
        return nullptr;
    }
    m_serviceWatch.Begin(m_networkContentService);
    return std::make_shared<ContentServiceCallback>(*this);
}

void ContentUpdater::CheckForUpdates(const qs::GamePublicVersion& gameVersion, const std::string& fromCrc,
                                     int fromRevision) {
    Log().LogInformationFormat("Checking for content updates: GameVersion={0}.{1}, Revision={2}, Crc={3}",
                               gameVersion.major(), gameVersion.minor(), fromRevision, fromCrc);
    m_requestedVersion.set_delta(fromRevision);
    m_requestedVersion.set_crc(fromCrc);
    if (const auto callback = BeginRequest())
        m_networkContentService->Sync(SyncData(gameVersion, m_requestedVersion), callback);
}

void ContentUpdater::RequestDeltas(int fromRevision, const DeltaSync& toVersion) {
    Log().LogInformationFormat("Requesting deltas from Revision {0} to Revision {1} ({2})", fromRevision,
                               toVersion.delta(), toVersion.crc());
    // Noted before sending, since the reply handler takes the version of the received patches from
    // here and not from the reply.
    m_requestedVersion = toVersion;
    qs::DeltaRequest request;
    *request.mutable_gameversion() = ShippedVersion().gameversion();
    request.set_fromrevision(fromRevision);
    request.set_torevision(toVersion.delta());
    if (const auto callback = BeginRequest()) m_networkContentService->GetDeltas(request, callback);
}

void ContentUpdater::RequestAllContent(const DeltaSync& toVersion) {
    Log().LogInformationFormat("Requesting content version {0} ({1})", toVersion.delta(), toVersion.crc());
    m_requestedVersion = toVersion;
    qs::ContentVersionRequest request;
    *request.mutable_gameversion() = ShippedVersion().gameversion();
    // Only the target revision is sent, with no starting point, because the reply replaces the
    // content instead of adding to it.
    request.set_revision(toVersion.delta());
    if (const auto callback = BeginRequest()) m_networkContentService->GetAllContent(request, callback);
}

// An answer that cannot be handled ends the pass as a failed one would.
Task<> ContentUpdater::HandleAnswer(Task<> handling) {
    try {
        co_await handling;
    } catch (const std::exception& failure) {
        Log().LogWarningFormat("The content service's answer cannot be used: {0}", failure.what());
        // Accept has already ended the watch, so if the flag stayed set, SyncFrom would never see
        // the request as lost and would wait for ever.
        FailSync();
    }
}

// Turns the service's answer into the next step. Branches that request deltas return with
// m_isPerformingSync still set, so that SyncFrom goes on waiting; the others clear it. The
// parameters are taken by value because the coroutine may suspend.
Task<> ContentUpdater::OnSyncResponseAsync(qs::ContentSyncRequest request,
                                           std::optional<qs::ContentSyncResponse> response,
                                           ResponseStatus responseStatus) {
    if (responseStatus.IsError() || !response) co_return FailSync();
    switch (DecideAndLog(request, *response)) {
        case SyncActionType::NONE:
            // The cached version is current, so its content is loaded now. A pass from the shipped
            // version has nothing to load.
            if (m_isUsingCachedData) co_await LoadCachedUpdatesAsync();
            break;
        case SyncActionType::UPDATE_TO_LAST:
            protocol::Require(response->has_last(), "last");
            RequestDeltas(request.revision(), response->last());
            // The warning goes out while the deltas are still on their way; it does not stop the
            // update.
            co_return RaiseWarning(SyncWarningType::UNSTABLE_CONTENT);
        case SyncActionType::UPDATE_TO_LAST_ACTIVE:
            protocol::Require(response->has_lastactive(), "lastActive");
            co_return RequestDeltas(request.revision(), response->lastactive());
        case SyncActionType::REVERT_TO_LAST_ACTIVE:
            protocol::Require(response->has_lastactive(), "lastActive");
            co_return RevertTo(response->lastactive());
        case SyncActionType::OVERRIDE_CONTENT:
        case SyncActionType::REPORT_WARNING:
            // FailSync is not used, because it would warn with ERROR. From a cached version there
            // is no warning at all yet, as SyncOnline tries again from the shipped one; only that
            // second answer is reported, by its status.
            m_isSyncError = true;
            m_isPerformingSync = false;
            if (!m_isUsingCachedData) RaiseWarning(GetSyncWarningType(response->status()));
            co_return;
    }
    m_isPerformingSync = false;
}

SyncActionType ContentUpdater::DecideAndLog(const qs::ContentSyncRequest& request,
                                            const qs::ContentSyncResponse& response) {
    // The choice itself belongs to the sync handler; this only adds the log line with both sides'
    // versions.
    const SyncActionType action = m_contentSyncHandler->GetSyncAction(request.revision(), response);
    const std::string local = Format("Local Content{0}: {1} ({2})", m_isUsingCachedData ? " (cached)" : "",
                                     request.revision(), request.crc());
    const std::string server = "Server Content: LastDelta " + VersionText(response.has_last(), response.last()) +
                               " - LastActiveDelta " + VersionText(response.has_lastactive(), response.lastactive());
    const char* line =
        action == SyncActionType::OVERRIDE_CONTENT
            ? "SyncStatus: {0}. SyncAction: {1} (not supported, will be treated as REPORT_WARNING). {2}. {3}"
            : "SyncStatus: {0}. SyncAction: {1}. {2}. {3}";
    Log().LogInformationFormat(line, StatusName(response), action, local, server);
    return action;
}

// A revert starts again from the base revision, not from the cached one. With base 10, a last
// active revision of 12 requests the deltas from 10 to 12, 10 needs no request, and 8 cannot be
// reached and only raises a warning.
void ContentUpdater::RevertTo(const DeltaSync& lastActive) {
    if (BaseRevision() < lastActive.delta()) {
        Log().LogInformationFormat("Reverting content to last active revision ({0})", lastActive.delta());
        // Returns with m_isPerformingSync still set; the deltas' reply ends the exchange.
        return RequestDeltas(BaseRevision(), lastActive);
    }
    if (lastActive.delta() < BaseRevision()) {
        Log().LogWarningFormat("Can't revert to last active revision ({0}), since base revision is higher ({1})",
                               lastActive.delta(), BaseRevision());
        RaiseWarning(SyncWarningType::OTHER);
    } else {
        Log().LogInformationFormat("Reverting content to last active revision, which matches base revision ({0})",
                                   lastActive.delta());
    }
    // The cached version is not the one to return to. If it stayed, the next online pass would
    // start from it again.
    if (m_isUsingCachedData) m_cacheDriver->InvalidateAll();
    m_isPerformingSync = false;
}

// Here and below the version is written last: it vouches for the document beside it.
Task<> ContentUpdater::OnDeltasResponseAsync(qs::DeltaRequest request, std::optional<qs::DeltaResponse> response,
                                             ResponseStatus responseStatus) {
    if (responseStatus.IsError()) co_return FailSync();
    // A reply that is neither an error nor usable ends the exchange without a failure and leaves
    // the patches and the held version as they were.
    if (responseStatus.IsOk() && response) {
        // Copied before the awaits, since a request made while the cache is being written would
        // overwrite m_requestedVersion.
        const DeltaSync version = m_requestedVersion;
        if (UsesCache()) {
            // Clearing first means that an interrupted save leaves no version behind, and the next
            // pass starts from the shipped content.
            m_cacheDriver->InvalidateAll();
            co_await m_cacheDriver->SaveDeltasAsync(*response);
            co_await m_cacheDriver->SaveSyncDataAsync(SyncData(request.gameversion(), version));
        }
        m_patches = response->patches();
        m_heldVersion = version;
    }
    m_isPerformingSync = false;
}

Task<> ContentUpdater::OnGetAllContentResponseAsync(qs::ContentVersionRequest request,
                                                    std::optional<qs::ContentResponse> response,
                                                    ResponseStatus responseStatus) {
    if (responseStatus.IsError()) co_return FailSync();
    if (responseStatus.IsOk() && response) {
        const DeltaSync version = m_requestedVersion;
        if (UsesCache()) {
            m_cacheDriver->InvalidateAll();
            co_await m_cacheDriver->SaveContentAsync(*response);
            co_await m_cacheDriver->SaveSyncDataAsync(SyncData(request.gameversion(), version));
        }
        // The content and its version change together, after the cache has been written; if a
        // write throws, both keep their old values.
        m_content = response->content();
        m_heldVersion = version;
    }
    m_isPerformingSync = false;
}

// The flags are set before the warning goes out, so a listener that looks at them sees the
// exchange as ended and failed.
void ContentUpdater::FailSync() {
    m_isSyncError = true;
    m_isPerformingSync = false;
    RaiseWarning(SyncWarningType::ERROR);
}

void ContentUpdater::RaiseWarning(SyncWarningType warning) {
    // Listeners of the event hear of the warning before m_callback does.
    SyncWarning.Invoke(warning);
    m_callback->OnSyncWarning(warning);
}

// Sends a single sync request outside a pass: nothing polls for a lost reply and m_isPassRunning
// stays untouched. The reply still goes through the normal handlers, so it can request deltas and
// replace m_patches. The minor version keeps its default of 0.
void ContentUpdater::TestSync(int major, const char* crc, int revision) {
    qs::GamePublicVersion gameVersion;
    gameVersion.set_major(major);
    CheckForUpdates(gameVersion, crc, revision);
}

// The base case; the next four each change one of its three values.
void ContentUpdater::TestSyncOk() {
    TestSync(TestValues::GameVersionMajor, TestValues::LastCrc, TestValues::LastActiveDelta);
}

void ContentUpdater::TestSyncUpdate() {
    TestSync(TestValues::GameVersionMajor, TestValues::LastCrc, TestValues::OldDelta);
}

void ContentUpdater::TestSyncWrongGameVersion() {
    TestSync(TestValues::WrongGameVersionMajor, TestValues::LastCrc, TestValues::LastActiveDelta);
}

void ContentUpdater::TestSyncWrongRevision() {
    TestSync(TestValues::GameVersionMajor, TestValues::LastCrc, TestValues::WrongDelta);
}

void ContentUpdater::TestSyncWrongCrc() {
    TestSync(TestValues::GameVersionMajor, TestValues::WrongCrc, TestValues::LastActiveDelta);
}

// Differs from the base case in two values, the checksum and the revision.
void ContentUpdater::TestSyncInvalid() {
    TestSync(TestValues::GameVersionMajor, TestValues::WrongCrc, TestValues::LastDelta);
}

}  // namespace kinfolds::content_delivery
