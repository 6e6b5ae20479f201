/*
 * Holds the player's balances and changes them: a fungible currency is an amount in its stored
 * entry, a unique one a list of instance ids. The overloads of Add and Subtract for skus, prices,
 * reward packs and collections come down to work by content id, which looks up the definition,
 * changes the entry, broadcasts the change and then tracks it, in that order. A bootstrap reply
 * instead replaces the fungible amounts without a broadcast, and saves. Cheat requests change
 * nothing until the server answers, then go through the same Add and Subtract.
 */
#include "state/wallet/currency_service.h"

#include <algorithm>

#include "base/numbers.h"
#include "battle/rewards/reward_pack_result.h"
#include "cheats/cheats.pb.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/currency/currency_table.h"
#include "foundation/kernel/item_instances.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/messaging/message_data.h"
#include "foundation/messaging/messenger_service.h"
#include "network/network_service.h"
#include "state/content/content_service.h"
#include "state/records/persistence_data_currencies.h"
#include "state/wallet/non_fungible_currency_factory.h"

namespace kinfolds::state {
namespace {

using analytics::VirtualSign;
using foundation::CurrencyMessageData;
using foundation::LogChannels;
using InstancePtr = ICurrencyService::InstancePtr;
using Instances = ICurrencyService::Instances;
namespace Events = foundation::MessengerEvents;

// A missing instance becomes an empty list rather than a list with a null in it, so results can be
// appended and sent in messages without a check.
Instances ListOf(const InstancePtr& instance) {
    return instance ? Instances{instance} : Instances();
}

void Append(Instances& all, const Instances& more) {
    all.insert(all.end(), more.begin(), more.end());
}

void LogCheatError(const network::ResponseStatus& status) {
    LogChannels::ServerActions().LogErrorFormat("Cheat Currency error: {0}", status.ErrorDetail);
}

}  // namespace

// The store begins as an empty one so that the queries still have something to ask when a
// dependency is missing, instead of reading through null.
CurrencyService::CurrencyService(std::shared_ptr<foundation::IPersistenceService> persistenceService,
                                 std::shared_ptr<PersistenceDataCurrencies> persistenceDataCurrencies,
                                 std::shared_ptr<foundation::IMessengerService> messengerService,
                                 std::shared_ptr<network::INetworkService> networkService,
                                 std::shared_ptr<IContentService> contentService,
                                 std::shared_ptr<analytics::IAnalyticsService> analyticsService)
    : m_persistenceDataCurrencies(std::make_shared<PersistenceDataCurrencies>()) {
    const std::pair<bool, const char*> dependencies[] = {
        {!persistenceService, "Persistence Service"}, {!persistenceDataCurrencies, "Persistence Data for Currencies"},
        {!messengerService, "Messenger Service"},     {!networkService, "Network Service"},
        {!contentService, "Content Service"},         {!analyticsService, "Analytics Service"},
    };
    // The first missing dependency stops the setup before any argument is taken over, rather than
    // leaving some members set and some not. The checks of m_currencyTable and m_networkService in
    // the methods below cover an object left in that state.
    for (const auto& [isMissing, name] : dependencies) {
        if (!isMissing) continue;
        LogChannels::Currencies().LogErrorFormat("{0} is null, aborting CurrencyService initialization.", name);
        return;
    }
    m_persistenceService = std::move(persistenceService);
    m_persistenceDataCurrencies = std::move(persistenceDataCurrencies);
    m_messengerService = std::move(messengerService);
    m_networkService = std::move(networkService);
    // Has to come before contentService is moved into the tracker. The table is fetched once and
    // kept for the later lookups.
    m_currencyTable = contentService->catalog()->CurrencyTable();
    m_currencyServiceTracker =
        std::make_unique<CurrencyServiceTracker>(std::move(contentService), std::move(analyticsService), this);
}

const content::ICurrencyTable* CurrencyService::currencyTable() const {
    return m_currencyTable;
}

// An entry of the other kind dates from content in which the currency was declared differently; it reads as null.
template <class Entry>
std::shared_ptr<Entry> CurrencyService::GetOrCreateEntry(int contentId) {
    // An entry already stored is not replaced, even one of the wrong kind: that fails the cast
    // below, is logged and comes back as null, so callers must test the result before they use it.
    if (!m_persistenceDataCurrencies->GetPersistenceData(contentId)) {
        m_persistenceDataCurrencies->AddPersistenceData(std::make_shared<Entry>(contentId));
    }
    auto entry = std::dynamic_pointer_cast<Entry>(m_persistenceDataCurrencies->GetPersistenceData(contentId));
    if (!entry)
        LogChannels::Currencies().LogErrorFormat(
            "The stored entry of currency {0} is of another kind than the content says.", contentId);
    return entry;
}

// Takes the server's amounts as the truth for fungible currencies; the ids of unique ones are left
// as they are. Without a content table it neither resets nor saves.
void CurrencyService::ProcessBootstrapResponse(const OrderedMap<int, int>& fungibles) {
    if (!m_currencyTable) return;
    // The amounts below are added, not assigned, so this has to come first: with 50 held and 30
    // reported the player must end at 30, not 80. A currency that the reply leaves out stays
    // reset.
    for (const auto& entry : m_persistenceDataCurrencies->GetAllPersistenceDatas()) {
        if (auto* fungible = dynamic_cast<PersistenceDataCurrencyFungible*>(entry.get())) fungible->Reset();
    }
    for (const auto& [contentId, amount] : fungibles) {
        const auto* currency = m_currencyTable->GetDefinition(contentId);
        if (!currency) {
            LogChannels::Currencies().LogErrorFormat(
                "Bootstrap: Received fungible currency with content ID {0}, but doesn't exist in local content! "
                "Ignoring it.",
                contentId);
        } else if (!currency->Fungible()) {
            LogChannels::Currencies().LogErrorFormat(
                "Bootstrap: Received fungible currency with content ID {0} (sku {1}), but it is not declared as "
                "fungible in local content! Ignoring it.",
                contentId, currency->Sku());
        } else if (const auto entry = GetOrCreateEntry<PersistenceDataCurrencyFungible>(contentId)) {
            entry->Add(static_cast<uint32_t>(amount));
        }
    }
    // One save covers the whole reply. Add and Subtract do not make this call themselves, and no
    // CurrencyChanged goes out from here, so a listener does not learn of these amounts by that
    // message.
    m_persistenceService->SaveAllPersistence();
}

bool CurrencyService::HasEnough(const std::string& sku, uint64_t amount) const {
    return HasEnough(IdOf(sku), amount);
}

bool CurrencyService::HasEnough(int contentId, uint64_t amount) const {
    const auto entry = m_persistenceDataCurrencies->GetPersistenceData(contentId);
    // A currency with no entry yet gives false even for an amount of 0.
    return entry && entry->GetAmount() >= amount;
}

bool CurrencyService::HasEnough(const Price& price) const {
    return std::ranges::all_of(price.currencies,
                               [this](const auto& entry) { return HasEnough(entry.first, entry.second); });
}

uint64_t CurrencyService::GetAmount(const std::string& sku) const {
    return GetAmount(IdOf(sku));
}

uint64_t CurrencyService::GetAmount(int contentId) const {
    const auto entry = m_persistenceDataCurrencies->GetPersistenceData(contentId);
    return entry ? entry->GetAmount() : 0;
}

bool CurrencyService::IsValid(int contentId) const {
    return m_currencyTable && m_currencyTable->GetDefinition(contentId);
}

// A currency not held yet gets an empty entry here, which is why this is not const, so null means
// that the id is unknown, fungible or stored as another kind, not that the player has none. The
// pointer leads into the entry itself: copy the list before removing ids while walking it.
const std::vector<std::string>* CurrencyService::GetIds(int contentId) {
    const auto* currency = FindDefinition(contentId);
    if (!currency) return nullptr;
    if (currency->Fungible()) {
        LogChannels::Currencies().LogWarningFormat(
            "Requesting IDs for currency with content Id {0}, but it is a fungible one", contentId);
        return nullptr;
    }
    const auto entry = GetOrCreateEntry<PersistenceDataCurrencyUnique>(contentId);
    return entry ? &entry->GetIds() : nullptr;
}

// The time in whole milliseconds, so two calls within one millisecond return the same id.
std::string CurrencyService::GenerateTransactionId() const {
    return std::to_string(DateTime::UtcNow().Ticks() / TimeSpan::TicksPerMillisecond);
}

Instances CurrencyService::Add(const std::string& sku, uint64_t amount, Source source, Location location,
                               const std::string& transactionId) {
    return Add(IdOf(sku), amount, source, location, transactionId);
}

Instances CurrencyService::Add(int contentId, uint64_t amount, Source source, Location location,
                               const std::string& transactionId) {
    // The amount is unsigned, so zero is the only value this can catch; it stops before a change
    // of nothing is broadcast or tracked.
    if (amount == 0) {
        LogChannels::Currencies().LogError("Attempting to add a non-positive amount of currency. Aborting");
        return {};
    }
    const auto* currency = FindDefinition(contentId);
    if (!currency) return {};
    Instances created;
    if (!currency->Fungible()) {
        // Every unit is added on its own, so an amount of 3 makes three ids, three CurrencyChanged
        // messages and three tracked operations.
        for (uint64_t unit = 0; unit < amount; ++unit) {
            Append(created, ListOf(AddUnique(contentId, source, location, transactionId)));
        }
    } else if (const auto entry = GetOrCreateEntry<PersistenceDataCurrencyFungible>(contentId)) {
        entry->Add(amount);
        // Sent after the entry has changed, so a listener that reads the balance sees the new one.
        // The message carries the change, not the balance, as a signed 64-bit number, and Saturate
        // caps an amount too large for that.
        m_messengerService->Broadcast(Events::CurrencyChanged,
                                      CurrencyMessageData{contentId, true, Saturate<int64_t>(amount), {}});
        m_currencyServiceTracker->TrackCommonCurrencyOperation(contentId, amount, VirtualSign::earned, source, location,
                                                               transactionId);
    }
    // Empty after a successful fungible add too, so an empty list does not by itself mean failure.
    return created;
}

Instances CurrencyService::Add(const battle::RewardPackResult& rewards, Source source, Location location,
                               const std::string& transactionId) {
    Instances created;
    for (const auto& [sku, amount] : rewards.currencies()) {
        Append(created, Add(sku, amount, source, location, transactionId));
    }
    return created;
}

CurrenciesCollection CurrencyService::Add(const CurrenciesCollection& currencies, Source source, Location location,
                                          const std::string& transactionId) {
    CurrenciesCollection obtained;
    for (const auto& [contentId, amount] : currencies.fungibles()) {
        // This Add returns instances only, which says nothing of a fungible amount, so the content
        // check decides whether it is listed as obtained.
        Add(contentId, amount, source, location, transactionId);
        if (IsValid(contentId)) obtained.AddFungible(contentId, amount);
    }
    for (const auto& [contentId, items] : currencies.nonFungibles()) {
        for (const auto& item : items) {
            const InstancePtr instance = AddUniqueWithId(contentId, item.uuid, source, location, transactionId);
            if (!instance) continue;
            // Substats matter only to gear; for another kind the cast gives null and they are
            // ignored. They are set before AddNonFungible so that it is handed the instance with
            // its final levels.
            auto* gear = dynamic_cast<foundation::GearInstance*>(instance.get());
            if (gear && item.substats) gear->subStatsLevel = *item.substats;
            obtained.AddNonFungible(*instance);
        }
    }
    return obtained;
}

InstancePtr CurrencyService::AddUniqueWithId(int contentId, std::string instanceId, Source source, Location location,
                                             const std::string& transactionId) {
    const auto* currency = FindDefinition(contentId);
    if (!currency) return nullptr;
    if (currency->Fungible()) {
        LogChannels::Currencies().LogErrorFormat("Attempting to add ID {0} to currency {1}, but it is fungible",
                                                 instanceId, contentId);
        return nullptr;
    }
    const auto entry = GetOrCreateEntry<PersistenceDataCurrencyUnique>(contentId);
    if (!entry) return nullptr;
    // An empty id does not cost the player the item: it is added under a new id and logged as an
    // error. The parameter is taken by value, so it can be replaced here.
    if (instanceId.empty()) {
        instanceId = PersistenceDataCurrencies::GenerateUniqueId();
        LogChannels::Currencies().LogErrorFormat(
            "Attempting to add unique currency with id: {0} and sku: {1}, however provided instance ID was null or "
            "empty. Generating a new one: {2}",
            contentId, currency->Sku(), instanceId);
    }
    entry->AddId(instanceId);
    const auto* type = currency->CurrencyTypeDef();
    InstancePtr instance = NonFungibleCurrencyFactory::CreateInstance(type->Id(), contentId, instanceId);
    m_messengerService->Broadcast(Events::CurrencyChanged, CurrencyMessageData{contentId, false, 1, ListOf(instance)});
    // Heroes get a second message, after CurrencyChanged, that carries the instance id.
    if (type->Id() == HeroCurrencyTypeId) m_messengerService->Broadcast(Events::HeroesCollectionUpdated, instanceId);
    m_currencyServiceTracker->TrackUniqueCurrencyOperation(contentId, instanceId, VirtualSign::earned, source, location,
                                                           transactionId);
    return instance;
}

InstancePtr CurrencyService::AddUnique(int contentId, Source source, Location location,
                                       const std::string& transactionId) {
    return AddUniqueWithId(contentId, PersistenceDataCurrencies::GenerateUniqueId(), source, location, transactionId);
}

Instances CurrencyService::Subtract(const std::string& sku, uint32_t amount, Source source, Location location,
                                    const std::string& transactionId) {
    return Subtract(IdOf(sku), amount, source, location, transactionId);
}

// Takes what there is and does not fail when the player holds too little, so ask HasEnough first
// where that matters. A fungible currency without an entry is left without one, and nothing is
// broadcast or tracked.
Instances CurrencyService::Subtract(int contentId, uint32_t amount, Source source, Location location,
                                    const std::string& transactionId) {
    const auto* currency = FindDefinition(contentId);
    if (!currency) return {};
    Instances removed;
    if (!currency->Fungible()) {
        const auto* held = GetIds(contentId);
        // A copy, because TakeUnique removes ids from the very list that held points to.
        std::vector<std::string> ids = held ? *held : std::vector<std::string>();
        // The ids at the front of the list go first; asking for 5 with 3 held removes all 3.
        ids.resize(std::min<size_t>(ids.size(), amount));
        for (const std::string& id : ids) {
            Append(removed, ListOf(TakeUnique(contentId, id, source, location, transactionId)));
        }
    } else if (const auto entry = std::dynamic_pointer_cast<PersistenceDataCurrencyFungible>(
                   m_persistenceDataCurrencies->GetPersistenceData(contentId))) {
        // Worked out before entry->Subtract changes the amount. With 30 held and 50 asked for, the
        // message reports -30, not -50.
        const auto taken = static_cast<int64_t>(std::min<uint64_t>(amount, entry->amount));
        entry->Subtract(amount);
        m_messengerService->Broadcast(Events::CurrencyChanged, CurrencyMessageData{contentId, true, -taken, {}});
        m_currencyServiceTracker->TrackCommonCurrencyOperation(contentId, amount, VirtualSign::spent, source, location,
                                                               transactionId);
    }
    return removed;
}

Instances CurrencyService::Subtract(const battle::RewardPackResult& rewards, Source source, Location location,
                                    const std::string& transactionId) {
    Instances removed;
    for (const auto& [sku, amount] : rewards.currencies()) {
        Append(removed, Subtract(sku, amount, source, location, transactionId));
    }
    return removed;
}

// Does not check that the price can be paid in full; HasEnough answers that beforehand. Each
// currency is subtracted and broadcast on its own.
void CurrencyService::Subtract(const Price& price, Source source, Location location, const std::string& transactionId) {
    // A copy, because a listener of the first change may replace whatever holds the price.
    const Price::Amounts amounts = price.currencies;
    for (const auto& [sku, amount] : amounts) {
        Subtract(sku, static_cast<uint32_t>(amount), source, location, transactionId);
    }
}

// The id comes by value: TakeUnique still uses it after taking it out of the entry, when a
// reference into the list that GetIds returns could no longer be relied on.
void CurrencyService::RemoveUnique(const std::string& sku, std::string instanceId, Source source, Location location,
                                   const std::string& transactionId) {
    TakeUnique(IdOf(sku), instanceId, source, location, transactionId);
}

void CurrencyService::RemoveUnique(int contentId, std::string instanceId, Source source, Location location,
                                   const std::string& transactionId) {
    TakeUnique(contentId, instanceId, source, location, transactionId);
}

InstancePtr CurrencyService::TakeUnique(int contentId, const std::string& instanceId, Source source, Location location,
                                        const std::string& transactionId) {
    const auto* currency = FindDefinition(contentId);
    if (!currency) return nullptr;
    if (currency->Fungible()) {
        LogChannels::Currencies().LogWarningFormat("Attempting to remove ID {0} for currency {1}, but it is fungible",
                                                   instanceId, contentId);
        return nullptr;
    }
    const auto entry = std::dynamic_pointer_cast<PersistenceDataCurrencyUnique>(
        m_persistenceDataCurrencies->GetPersistenceData(contentId));
    // Tested before anything is touched, so removing the same id twice only logs a warning the
    // second time.
    if (!entry || !entry->HasId(instanceId)) {
        LogChannels::Currencies().LogWarningFormat(
            "Attempting to remove ID {0} from currency {1}, but it doesn't belong to this currency", instanceId,
            contentId);
        return nullptr;
    }
    const int typeId = currency->CurrencyTypeDef()->Id();
    // Fetched before DestroyInstance is called for it; the pointer held here keeps it usable for
    // the message and the caller.
    InstancePtr instance = NonFungibleCurrencyFactory::GetInstance(typeId, instanceId);
    entry->RemoveId(instanceId);
    NonFungibleCurrencyFactory::DestroyInstance(typeId, instanceId);
    m_messengerService->Broadcast(Events::CurrencyChanged, CurrencyMessageData{contentId, false, -1, ListOf(instance)});
    m_currencyServiceTracker->TrackUniqueCurrencyOperation(contentId, instanceId, VirtualSign::spent, source, location,
                                                           transactionId);
    return instance;
}

void CurrencyService::SendCheatAddCurrenciesRequest(const AmountsByContentId& currencyAmountByContentId,
                                                    std::function<void()> onResponseReceived) {
    SendCheatAddRequest(currencyAmountByContentId,
                        Bind(this, [this, onResponseReceived](const rpc::cheats::AddCurrenciesCheatResponse& response) {
                            // What is added is what the reply says was given, not what was asked
                            // for. The callback comes last, so it can read the new balances.
                            Add(CurrenciesCollection::CreateFromCurrenciesPackDTO(response.givencurrencies()),
                                Source::Cheat, Location::Cheat, GenerateTransactionId());
                            InvokeIfSet(onResponseReceived);
                        }));
}

void CurrencyService::SendCheatAddHeroRequest(
    const AmountsByContentId& currencyAmountByContentId,
    std::function<void(const rpc::cheats::AddCurrenciesCheatResponse&)> onResponseReceived) {
    SendCheatAddRequest(currencyAmountByContentId,
                        Bind(this, [this, onResponseReceived](const rpc::cheats::AddCurrenciesCheatResponse& response) {
                            // A copy, since the reply is const and the callback still gets it
                            // whole, with the fungible part that is left out of the Add here.
                            auto uniqueItems = response.givencurrencies();
                            uniqueItems.clear_fungible();
                            Add(CurrenciesCollection::CreateFromCurrenciesPackDTO(uniqueItems), Source::Cheat,
                                Location::Cheat, GenerateTransactionId());
                            InvokeIfSet(onResponseReceived, response);
                        }));
}

void CurrencyService::SendCheatAddRequest(
    const AmountsByContentId& amounts, std::function<void(const rpc::cheats::AddCurrenciesCheatResponse&)> onSuccess) {
    // With no network service the call ends silently: neither onSuccess nor the error log runs.
    if (!m_networkService) return;
    m_networkService->SendGameAction(NetworkActionsCheatNames::Cheat::Currencies::Add, ToAddCurrenciesRequest(amounts),
                                     std::move(onSuccess), LogCheatError);
}

void CurrencyService::SendCheatSubtractCurrenciesRequest(const AmountsByContentId& currencyAmountByContentId,
                                                         std::function<void()> onResponseReceived) {
    if (!m_networkService) return;
    rpc::cheats::SubtractCurrenciesCheatRequest request;
    *request.mutable_currencies()->mutable_fungible() = ToAddCurrenciesRequest(currencyAmountByContentId).currencies();
    auto onReply = [this, onResponseReceived](const rpc::cheats::SubtractCurrenciesCheatResponse& response) {
        // Taken once, so that all currencies of one reply share a transaction id.
        const std::string transactionId = GenerateTransactionId();
        // Protobuf leaves the order of a map open; sorting makes the changes and their messages
        // come in the same order for the same reply.
        for (const auto& [contentId, amount] : protocol::SortedByKey(response.subtractedcurrencies().fungible())) {
            // The server may report either sign.
            const auto bits = static_cast<uint32_t>(amount);
            // Negated as unsigned, which is defined for every value: -5 gives bits 4294967291, and
            // 0 minus that wraps round to 5. Negating the smallest int directly would overflow.
            Subtract(contentId, amount < 0 ? 0 - bits : bits, Source::Cheat, Location::Cheat, transactionId);
            InvokeIfSet(onResponseReceived);
        }
    };
    m_networkService->SendGameAction(NetworkActionsCheatNames::Cheat::Currencies::Subtract, request,
                                     Bind(this, onReply), LogCheatError);
}

// Without a table the result is -1, and IsValid then refuses every id, so the sku overloads need
// no check of their own.
int CurrencyService::IdOf(const std::string& sku) const {
    return m_currencyTable ? m_currencyTable->GetIdFromSku(sku) : -1;
}

// Logs the failure itself, so callers only have to return. IsValid and GetAmount log nothing for
// the same id.
const content::ICurrencyDefinition* CurrencyService::FindDefinition(int contentId) const {
    if (IsValid(contentId)) return m_currencyTable->GetDefinition(contentId);
    LogChannels::Currencies().LogErrorFormat("Invalid currency content Id {0}", contentId);
    return nullptr;
}

}  // namespace kinfolds::state
