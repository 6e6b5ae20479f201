/*
 * Applies campaigns and experiments to the content once the server agrees, reverts them the same
 * way, and watches their schedules in between. ApplyAsync picks the entries and UnApplyAsync takes
 * the applied ones; both wait in Negotiate until the answer has come through OnExecuteAction and
 * HandOver to OnExecuteApply or OnExecuteUnApply, which change the content and the applied lists.
 * A successful apply starts the loop that runs RefreshCustomizer. When that reports a change, the
 * entries must be unapplied before they can be applied anew, because ApplyAsync returns at once
 * while m_isApplied is set.
 */
#include <google/protobuf/util/message_differencer.h>

#include "base/clock.h"
#include "base/json.h"
#include "base/random.h"
#include "base/waits.h"
#include "content/framework/log_channels.h"
#include "content_delivery/customizer/campaign_schedule.h"
#include "content_delivery/customizer/customizer_updater.h"
#include "engine/assets/player_prefs.h"
#include "network/services/game_service.h"
#include "protocol/actions.h"
#include "protocol/messages.h"
#include "velmora/quastel/protobuf/gameActions.pb.h"
#include "velmora/quastel/protobuf/testActions.pb.h"

namespace kinfolds::content_delivery {
namespace {

using network::ResponseStatus;
using network::StatusCode;
using Pass = PatchWriters::Pass;

constexpr std::string_view s_applyGameAction = FrameworkActionsNames::Customizer::Apply;
constexpr std::string_view s_unApplyGameAction = FrameworkActionsNames::Customizer::Unapply;

foundation::LogChannel& Log() {
    return content::LogChannels::Customizer();
}

// One field of a message in its JSON form.
std::string FieldText(const pb::Message& message, const char* field) {
    // Defaults are written as well, so that an empty list still shows up under its name.
    return Json::parse(protocol::ToJsonText(message, protocol::JsonDefaults::Write))[field].dump();
}

AttributeText LastValueIn(const CustomizerUpdater::Campaigns& applied, std::string_view tableName, std::string_view sku,
                          std::string_view attName) {
    AttributeText text;
    // There is no early return: the entries are in the order in which they were applied, so the
    // last one that sets the attribute is the one in effect.
    for (const qs::PlayerCampaign& campaign : applied) {
        if (const auto* cell = FindCell(campaign.customization().content(), tableName, sku, attName))
            text = GetContentValue(*cell);
    }
    return text;
}

// An applied experiment whose group was drawn carries that group's customization, which its entry does not.
bool IsAmong(const qs::PlayerCampaign& campaign, const CustomizerUpdater::Campaigns& applied, bool hasDrawnGroup) {
    pb::util::MessageDifferencer differencer;
    if (hasDrawnGroup)
        differencer.IgnoreField(
            qs::PlayerCampaign::descriptor()->FindFieldByNumber(qs::PlayerCampaign::kCustomizationFieldNumber));
    // Whole messages are compared rather than ids, so an entry whose contents have changed since
    // it was applied counts as not applied.
    return std::ranges::any_of(applied,
                               [&](const qs::PlayerCampaign& each) { return differencer.Compare(each, campaign); });
}

// An entry whose schedule and whose state no longer agree.
struct Drift {
    std::string description;
    // What the server is about to do on its own; null while it still waits for the client.
    const char* imminent;
};

}  // namespace

// Carries the server's answer back to the updater. A request can outlive the updater, so the token
// is asked before the reference is touched.
class CustomizerUpdater::GameServiceCallback : public network::QsGameService::Callback {
public:
    explicit GameServiceCallback(CustomizerUpdater& manager) : m_manager(manager), m_wanted(manager.Token()) {}

    void OnExecuteAction(const network::RequestHandle&, const qs::ActionRequest& request,
                         const qs::ActionResponse* response, const ResponseStatus& status) override {
        if (m_wanted.IsAlive()) m_manager.OnExecuteAction(request, response, status);
    }

private:
    CustomizerUpdater& m_manager;
    LifetimeToken m_wanted;
};

// True means that nothing is left to do, whether the entries were applied now, were applied before
// or did not need it. False means a failure or a negotiation that is still running.
Task<bool> CustomizerUpdater::ApplyAsync() {
    if (m_isApplied) co_return true;
    if (m_isApplyingUpdates) {
        Log().LogInformation("Update already in progress, please wait");
        co_return false;
    }
    if (!m_mustApplyUpdates) {
        Log().LogInformation("No customizations to apply");
        co_return true;
    }
    Log().LogInformation("Applying customizations...");
    // The request lives in this coroutine's frame, so the reference that Negotiate holds stays
    // valid across its waits.
    const qs::ApplyCustomizerRequest request = ChooseEntries();
    Log().LogInformationFormat("Campaigns to apply: {0}", FieldText(request, "campaigns"));
    Log().LogInformationFormat("Experiments to apply: {0}", FieldText(request, "experiments"));
    const bool agreed = co_await Negotiate(s_applyGameAction, request);
    if (!agreed) Log().LogWarning("Failed to apply customizations!");
    co_return agreed;
}

Task<bool> CustomizerUpdater::UnApplyAsync() {
    if (!m_isApplied) co_return true;
    if (m_isApplyingUpdates) {
        Log().LogInformation("Update already in progress, please wait");
        co_return false;
    }
    if (!CatalogHasCustos() && m_appliedCampaigns.empty() && m_appliedExperiments.empty()) {
        Log().LogInformation("No customizations to unapply");
        co_return true;
    }
    Log().LogInformation("Reverting customizations...");
    // The loop stops before the request goes out, so it raises no events about entries that are
    // being reverted. OnExecuteApply starts the next one.
    m_internalLoopCancellationTokenSource.Cancel();
    const bool agreed = co_await Negotiate(s_unApplyGameAction, pb::Empty());
    if (agreed) {
        // Without this the next ApplyAsync would find nothing to apply.
        m_mustApplyUpdates = true;
    } else {
        Log().LogWarning("Failed to unapply customizations!");
    }
    co_return agreed;
}

// Fills the two lists of candidates and a request that names them by id. The lists are kept until
// the server answers, and OnExecuteApply then applies exactly what the request named.
qs::ApplyCustomizerRequest CustomizerUpdater::ChooseEntries() {
    qs::ApplyCustomizerRequest request;
    m_campaignsToApply.clear();
    m_experimentsToApply.clear();
    // One instant serves for all entries, so none is judged by a later time than another.
    const DateTime now = DateTime::UtcNow();
    for (const qs::PlayerCampaign& campaign : m_campaigns) {
        if (!GetCampaignActivationData(campaign, now).IsInSchedule()) continue;
        m_campaignsToApply.push_back(campaign);
        request.add_campaigns(campaign.id());
    }
    for (qs::PlayerExperiment& experiment : m_experiments) {
        const auto code =
            PlaceInGroup(experiment, GetCampaignActivationData(experiment.campaign(), now).IsInSchedule());
        if (!code) continue;
        // The copy is taken after PlaceInGroup, which may have just written the drawn group's
        // customization into the entry.
        m_experimentsToApply.push_back(experiment.campaign());
        qs::AppliedExperiment& applied = *request.add_experiments();
        applied.set_id(experiment.campaign().id());
        applied.set_group(*code);
    }
    return request;
}

// The group's code, when the experiment is to be applied. A group is drawn even while it is out of schedule.
std::optional<std::string> CustomizerUpdater::PlaceInGroup(qs::PlayerExperiment& experiment, bool isInSchedule) {
    qs::PlayerCampaign& campaign = *experiment.mutable_campaign();
    // Without definitions the group comes ready assigned in the entry, and no targeting or drawing
    // takes place here.
    if (!experiment.has_groupdefinitions()) {
        if (!isInSchedule) return std::nullopt;
        engine::PlayerPrefs::SetString(GetCampaignGroupPrefsKey(campaign.id()), experiment.groupassignation());
        return experiment.groupassignation();
    }
    // The group points into the experiment's own definitions. Overwriting the campaign's
    // customization leaves those alone, so the pointer is still good for the code below.
    const qs::Group* group = AssignGroup(campaign.id(), campaign.targeting(), experiment.groupdefinitions());
    if (!group || !isInSchedule) return std::nullopt;
    *campaign.mutable_customization() = group->customization();
    return group->code();
}

// Returns the stored group if it still exists, and otherwise draws one and stores it. The result
// points into groupDefinitions and is null when the player gets no group.
const qs::Group* CustomizerUpdater::AssignGroup(const std::string& campaignId, const qs::JsonMessage& targeting,
                                                const qs::GroupDefinition& groupDefinitions) {
    if (!m_targetingHandler) {
        Log().LogWarning("Unable to assign a experiment group: TargetingHandler is null");
        return nullptr;
    }
    // Targeting comes before the stored group, so a player who no longer meets the criteria gets
    // none, even with a code on record.
    if (!m_targetingHandler->UserMeetsCriteria(targeting)) return nullptr;
    const std::string key = GetCampaignGroupPrefsKey(campaignId);
    if (engine::PlayerPrefs::HasKey(key)) {
        const std::string code = engine::PlayerPrefs::GetString(key);
        if (const qs::Group* group = GetAssignedGroup(code, groupDefinitions.groups())) return group;
        Log().LogWarning("Previously assigned group '" + code + "' doesn't exist. A new group will be assigned.");
    }
    std::vector<int> weights;
    // Unsigned, because an overflow then wraps instead of being undefined. A total that turns
    // negative as an int draws no group.
    std::uint32_t total = 0;
    for (const qs::Group& group : groupDefinitions.groups()) {
        weights.push_back(group.weight());
        total += static_cast<std::uint32_t>(group.weight());
    }
    const int index = GetRandomWeightedIndex(weights, static_cast<int>(total), Random::Shared().Value());
    if (index < 0) return nullptr;
    const qs::Group& drawn = groupDefinitions.groups(index);
    // The code is stored before the event goes out, so a handler that reads the preferences
    // already finds it.
    engine::PlayerPrefs::SetString(key, drawn.code());
    engine::PlayerPrefs::Save();
    ExperimentGroupAssigned.Invoke(campaignId, drawn.code());
    return &drawn;
}

const qs::Group* CustomizerUpdater::GetAssignedGroup(const std::string& code, const Groups& groups) {
    const auto found =
        std::find_if(groups.begin(), groups.end(), [&](const qs::Group& group) { return group.code() == code; });
    return found == groups.end() ? nullptr : &*found;
}

// Adds up each weight's share of the total until the sum reaches the draw. Weights 1, 0 and 3 with
// a draw of 0.5 give 0.25, a skip, then 1.0, so index 2. The result is -1 if the total is not
// positive or the sum stays below the draw.
int CustomizerUpdater::GetRandomWeightedIndex(const std::vector<int>& weights, int totalWeight, float draw) {
    if (totalWeight <= 0) return -1;
    float sum = 0;
    for (int index = 0; index < std::ssize(weights); ++index) {
        // Otherwise a draw of 0 would pick a leading group of weight 0.
        if (weights[index] <= 0) continue;
        sum += static_cast<float>(weights[index]) / static_cast<float>(totalWeight);
        if (sum >= draw) return index;
    }
    return -1;
}

// Sends the action and waits until m_isApplyingUpdates is cleared, which the two OnExecute
// handlers do. The result is whether the server agreed.
Task<bool> CustomizerUpdater::Negotiate(std::string_view actionName, const pb::Message& request) {
    // Set before Execute, which without a game service hands over the failure at once. Set
    // afterwards, the flag would stay up until the deadline.
    m_isApplyingUpdates = true;
    const double deadline = Clock::Current().Realtime() + kActionTimeout;
    const auto isLate = [deadline] { return Clock::Current().Realtime() >= deadline; };
    Execute(actionName, request);
    while (m_isApplyingUpdates) {
        // Wakes after each poll period, or at the deadline if that is sooner, and the loop then
        // looks at the flag again.
        co_await WaitUntil([isLate, poll = Delay(kPollPeriod)] { return isLate() || poll.isOver(); });
        // An answer that arrived during the wait counts, even if the deadline has passed too.
        if (!m_isApplyingUpdates || !isLate()) continue;
        if (m_networkGameService) m_networkGameService->CancelRequest(m_negotiation);
        // The timeout takes the same path as a real answer, and that clears the flag and ends the
        // loop. It bypasses OnExecuteAction, so it is not retried.
        HandOver(actionName, nullptr, {StatusCode::Timeout});
    }
    // The error is reset as it is read, so it cannot leak into the next negotiation.
    co_return !std::exchange(m_isApplyError, false);
}

void CustomizerUpdater::Execute(std::string_view actionName, const pb::Message& request) {
    qs::ActionRequest action;
    action.set_name(std::string(actionName));
    *action.mutable_args() = protocol::Pack(request);
    Execute(action);
}

void CustomizerUpdater::Execute(const qs::ActionRequest& request) {
    // Goes straight to HandOver, since the retries in OnExecuteAction would be pointless without a
    // service.
    if (!m_networkGameService) return HandOver(request.name(), nullptr, ResponseStatus::ServiceDown());
    const auto handle = m_networkGameService->ExecuteAction(request, std::make_shared<GameServiceCallback>(*this));
    // Only these two have a deadline. A retry comes through here as well, so the handle is that of
    // the latest attempt when Negotiate cancels it.
    if (request.name() == s_applyGameAction || request.name() == s_unApplyGameAction) m_negotiation = handle;
    m_networkGameService->FlushGameActions();
}

// Resends the request while the service is unavailable, and passes on any other outcome. The count
// is shared by all actions. With a limit of 3, the first three such answers in a row resend and
// the fourth is handed over.
void CustomizerUpdater::OnExecuteAction(const qs::ActionRequest& request, const qs::ActionResponse* response,
                                        const ResponseStatus& status) {
    Log().LogInformationFormat("OnExecuteAction {0}: {1}", request.name(), status.StatusCode);
    if (status.StatusCode != StatusCode::ServiceUnavailable) {
        m_executeActionErrorCount = 0;
    } else if (++m_executeActionErrorCount <= s_executeActionMaxRetries) {
        return Execute(request);
    }
    HandOver(request.name(), response, status);
}

// The end point of every action. The response is null after a timeout or without a service, so the
// branches that unpack it test it first, while apply and unapply need only the status.
void CustomizerUpdater::HandOver(std::string_view actionName, const qs::ActionResponse* response,
                                 const ResponseStatus& status) {
    if (actionName == s_applyGameAction) return OnExecuteApply(status);
    if (actionName == s_unApplyGameAction) return OnExecuteUnApply(status);
    const bool succeeded = status.IsOk() && response;
    if (actionName == FrameworkActionsNames::Reward::Apply.name) {
        if (!succeeded) return Log().LogWarningFormat("ApplyReward returned an error: {0}", status);
        Log().LogInformationFormat(
            "ApplyReward successful: {0}",
            FieldText(protocol::Unpack<qs::ApplyRewardResponse>(response->response()), "currencies"));
    } else if (actionName == FrameworkActionsNames::Settings::MainLoop.name) {
        if (!succeeded) return Log().LogWarningFormat("SettingsMainLoop returned an error: {0}", status);
        Log().LogInformationFormat(
            "SettingsMainLoop successful: {0}",
            protocol::ToJsonText(protocol::Unpack<qs::SettingsMainLoopResponse>(response->response())));
    }
}

// A refusal leaves the content, the applied lists and m_mustApplyUpdates as they were, so a later
// ApplyAsync tries again with a fresh choice.
void CustomizerUpdater::OnExecuteApply(const ResponseStatus& status) {
    m_isApplyingUpdates = false;
    m_isApplyError = !status.IsOk();
    if (m_isApplyError)
        return Log().LogWarningFormat("Customizations could not be applied. Server response was: {0}", status);
    // Campaigns go first, so where both set the same attribute the experiment's value is written
    // last. GetAttributeByDefinitionSku relies on the same precedence.
    for (const qs::PlayerCampaign& campaign : m_campaignsToApply) {
        ApplyCustomization(campaign.customization());
        m_appliedCampaigns.push_back(campaign);
    }
    for (const qs::PlayerCampaign& experiment : m_experimentsToApply) {
        ApplyCustomization(experiment.customization());
        m_appliedExperiments.push_back(experiment);
    }
    m_mustApplyUpdates = false;
    m_isApplied = true;
    Log().LogInformation("Customizations applied successfully");
    // UnApplyAsync cancels the old source, so each loop needs a new one. m_isApplied must already
    // be set here, or the loop would end at its first test.
    m_internalLoopCancellationTokenSource = CancellationSource();
    RefreshCustomizerLoopAsync(m_internalLoopCancellationTokenSource.Token()).Forget();
}

void CustomizerUpdater::OnExecuteUnApply(const ResponseStatus& status) {
    m_isApplyingUpdates = false;
    m_isApplyError = !status.IsOk();
    if (m_isApplyError)
        return Log().LogWarningFormat("Customizations could not be unapplied. Server response was: {0}", status);
    // The exchange empties the member before the first revert, so a callback that asks for a
    // campaign's attribute meanwhile no longer finds it.
    for (const qs::PlayerCampaign& campaign : std::exchange(m_appliedCampaigns, {}))
        UnApplyCustomization(campaign.customization());
    for (const qs::PlayerCampaign& experiment : std::exchange(m_appliedExperiments, {}))
        UnApplyCustomization(experiment.customization());
    m_isApplied = false;
    Log().LogInformation("Customizations unapplied successfully");
}

void CustomizerUpdater::ApplyCustomization(const qs::PlayerCustomization& customization) {
    if (!m_writers.m_setAttByDefinitionSkuDelegate.empty()) {
        m_writers.WriteBySku(m_contentCatalog.get(), customization.content(), Pass::Apply);
        if (customization.has_details()) MustApplyCustomDetails.InvokeGuarded(customization.details());
    }
    m_writers.WriteById(m_contentCatalog.get(), customization.content(), Pass::Apply);
}

// The details event comes last, after both kinds of writers have run.
void CustomizerUpdater::UnApplyCustomization(const qs::PlayerCustomization& customization) {
    m_writers.WriteBySku(m_contentCatalog.get(), customization.content(), Pass::Revert);
    m_writers.WriteById(m_contentCatalog.get(), customization.content(), Pass::Revert);
    if (customization.has_details()) MustUnApplyCustomDetails.InvokeGuarded(customization.details());
}

Task<> CustomizerUpdater::RefreshCustomizerLoopAsync(CancellationToken token) {
    // Puts off the first check, which would otherwise run inside OnExecuteApply.
    co_await NextFrame(token);
    while (m_isApplied) {
        // During a negotiation the applied lists are about to change, so the check waits for the
        // next round.
        if (!m_isApplyingUpdates) RefreshCustomizer();
        co_await DelayRealtime(CustomizerUpdateFrequency, token);
    }
}

// Collects the applied entries that have left their schedule and the others that have entered it,
// then raises one event at most. With a delay of 5 minutes, an interval that began 3 minutes ago
// leads to UpdateAvailable, and one that began 6 minutes ago to ImminentServerUpdateWarning.
void CustomizerUpdater::RefreshCustomizer() {
    const DateTime now = DateTime::UtcNow();
    // A delay of zero or less turns the warnings off.
    const bool warns = ApplyCrmUpdatesMaxDelay > 0;
    std::vector<Drift> drifts;
    const auto checkApplied = [&](const char* kind, const qs::PlayerCampaign& campaign) {
        const CampaignActivationData data = GetCampaignActivationData(campaign, now);
        if (data.IsInSchedule()) return;
        drifts.push_back({kind + campaign.id() + " has expired", data.IsDeactivationImminent(ApplyCrmUpdatesMaxDelay)
                                                                     ? " and deactivation in server is imminent"
                                                                     : nullptr});
    };
    const auto checkWaiting = [&](const char* kind, const qs::PlayerCampaign& campaign) {
        const CampaignActivationData data = GetCampaignActivationData(campaign, now);
        if (!data.IsInSchedule()) return;
        drifts.push_back(
            {kind + campaign.id() + " has become active",
             data.IsActivationImminent(ApplyCrmUpdatesMaxDelay) ? " and activation in server is imminent" : nullptr});
    };
    for (const auto& experiment : m_appliedExperiments)
        checkApplied("Applied Experiment ", experiment);
    for (const auto& campaign : m_appliedCampaigns)
        checkApplied("Applied Campaign ", campaign);
    for (const auto& experiment : m_experiments) {
        if (!IsAmong(experiment.campaign(), m_appliedExperiments, experiment.has_groupdefinitions()))
            checkWaiting("Experiment ", experiment.campaign());
    }
    for (const auto& campaign : m_campaigns) {
        if (!IsAmong(campaign, m_appliedCampaigns, false)) checkWaiting("Campaign ", campaign);
    }
    if (drifts.empty()) return;

    // Set before the events, so that a handler which unapplies and applies straight away finds
    // work to do.
    m_mustApplyUpdates = true;
    for (const Drift& drift : drifts) {
        // One imminent entry anywhere in the list replaces UpdateAvailable with the warning, so
        // the search goes on past those that are not.
        if (warns && drift.imminent) {
            Log().LogInformation(drift.description + drift.imminent);
            return ImminentServerUpdateWarning.Invoke();
        }
        Log().LogInformation(drift.description);
        // With warnings off, no later entry can change the event, so the first one is enough for
        // the log.
        if (!warns) break;
    }
    UpdateAvailable.Invoke();
}

// Applied values are looked up by SKU, so the id is translated through the catalogue first. An
// unknown id gives no value.
AttributeText CustomizerUpdater::GetAttributeByDefinitionId(std::string_view tableName, int definitionId,
                                                            std::string_view attName) const {
    const auto sku = FindSku(m_contentCatalog.get(), tableName, definitionId);
    return sku ? GetAttributeByDefinitionSku(tableName, *sku, attName) : std::nullopt;
}

AttributeText CustomizerUpdater::GetAttributeByDefinitionSku(std::string_view tableName, std::string_view definitionSku,
                                                             std::string_view attName) const {
    // Experiments win over campaigns, as they do when the content is written.
    const AttributeText text = LastValueIn(m_appliedExperiments, tableName, definitionSku, attName);
    return text ? text : LastValueIn(m_appliedCampaigns, tableName, definitionSku, attName);
}

// The writer is only stored: customizations that are already applied are not replayed to it. The
// owner is the key by which it is removed again.
void CustomizerUpdater::AddSetAttributeByDefinitionIdDelegate(const Owner* owner,
                                                              SetAttributeByDefinitionIdDelegate writer) {
    m_writers.m_setAttByDefinitionIdDelegate.emplace_back(owner, std::move(writer));
}

void CustomizerUpdater::RemoveSetAttributeByDefinitionIdDelegate(const Owner* owner) {
    PatchWriters::Remove(m_writers.m_setAttByDefinitionIdDelegate, owner);
}

void CustomizerUpdater::AddSetAttributeByDefinitionSkuDelegate(const Owner* owner,
                                                               SetAttributeByDefinitionSkuDelegate writer) {
    m_writers.m_setAttByDefinitionSkuDelegate.emplace_back(owner, std::move(writer));
}

void CustomizerUpdater::RemoveSetAttributeByDefinitionSkuDelegate(const Owner* owner) {
    PatchWriters::Remove(m_writers.m_setAttByDefinitionSkuDelegate, owner);
}

// Returns without waiting. The outcome reaches HandOver, which only logs it, and a negotiation
// that times out does not cancel this request.
void CustomizerUpdater::ApplyReward(const std::string& sku) {
    qs::ApplyRewardRequest request;
    request.set_sku(sku);
    Execute(FrameworkActionsNames::Reward::Apply, request);
}

void CustomizerUpdater::GetSettingsMainLoop() {
    // The action takes no arguments, so an empty message is packed in their place.
    Execute(FrameworkActionsNames::Settings::MainLoop, pb::Empty());
}

}  // namespace kinfolds::content_delivery
