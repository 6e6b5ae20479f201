/*
 * Keeps the player's balances and unique items behind an abstract interface, so that callers such
 * as TransactionsService depend on ICurrencyService and not on the class that stores the data.
 * Callers name a currency by sku or by content id, and pass a source, a location and a transaction
 * id with a change so that its report can explain it. The order inside a change matters: the
 * tracker asks the wallet for the balance when it reports, so the stored amount has to be updated
 * first. The wallet owns the tracker, which holds a plain pointer back to it.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/fwd.h"
#include "foundation/services/service_locator.h"
#include "state/rules/currencies_collection.h"
#include "state/rules/price.h"
#include "state/state_fwd.h"
#include "state/wallet/currency_service_tracker.h"

namespace kinfolds::state {

// The player's wallet. A currency is an amount, or a set of unique items such as heroes and gear.
// Every change broadcasts "CurrencyChanged" and is reported to analytics. The server is not told:
// callers decide whether to apply a change at once or when it is confirmed. Bad ids and amounts are
// logged and change nothing.
class ICurrencyService : public virtual foundation::IService {
public:
    using Source = CurrencyServiceTracker::Source;
    using Location = CurrencyServiceTracker::Location;
    using InstancePtr = std::shared_ptr<foundation::NonFungibleCurrencyInstance>;
    // The unique items that an operation created or removed.
    using Instances = std::vector<InstancePtr>;

    virtual const content::ICurrencyTable* currencyTable() const = 0;
    // Replaces all fungible balances with the server's, silently, and saves.
    virtual void ProcessBootstrapResponse(const OrderedMap<int, int>& fungibles) = 0;

    // A currency that was never held is not enough, even for 0.
    virtual bool HasEnough(const std::string& sku, uint64_t amount) const = 0;
    virtual bool HasEnough(int contentId, uint64_t amount) const = 0;
    virtual bool HasEnough(const Price& price) const = 0;
    virtual uint64_t GetAmount(const std::string& sku) const = 0;
    // The tracker sends this as the balance after a change, cut to 2147483647 for a unique
    // currency and to the int64_t limit for a fungible one, so a greater amount is exact only
    // here.
    virtual uint64_t GetAmount(int contentId) const = 0;
    virtual bool IsValid(int contentId) const = 0;
    // The live ids of a unique currency; null for any other.
    virtual const std::vector<std::string>* GetIds(int contentId) = 0;
    // One for each player action, passed to all of its changes.
    virtual std::string GenerateTransactionId() const = 0;

    virtual Instances Add(const std::string& sku, uint64_t amount, Source source, Location location,
                          const std::string& transactionId) = 0;
    // The tracker takes one instance id for each report and fixes its amount at 1, so adding 3
    // items of a unique currency takes three reports, which share the transaction id. A fungible
    // amount of 3 fits in one report with no instance id, and has no instances to return.
    virtual Instances Add(int contentId, uint64_t amount, Source source, Location location,
                          const std::string& transactionId) = 0;
    virtual Instances Add(const battle::RewardPackResult& rewards, Source source, Location location,
                          const std::string& transactionId) = 0;
    // Returns what was really obtained, ready for the progress recorder.
    virtual CurrenciesCollection Add(const CurrenciesCollection& currencies, Source source, Location location,
                                     const std::string& transactionId) = 0;
    virtual InstancePtr AddUniqueWithId(int contentId, std::string instanceId, Source source, Location location,
                                        const std::string& transactionId) = 0;
    virtual InstancePtr AddUnique(int contentId, Source source, Location location,
                                  const std::string& transactionId) = 0;

    // Balances stop at 0.
    virtual Instances Subtract(const std::string& sku, uint32_t amount, Source source, Location location,
                               const std::string& transactionId) = 0;
    // The amount is 32 bits wide here while Add takes 64, so a caller must keep a single call to
    // 4294967295 at most: a uint64_t of 4294967296 would be narrowed to 0.
    virtual Instances Subtract(int contentId, uint32_t amount, Source source, Location location,
                               const std::string& transactionId) = 0;
    virtual Instances Subtract(const battle::RewardPackResult& rewards, Source source, Location location,
                               const std::string& transactionId) = 0;
    // Returns nothing, so a shortfall does not show: with 30 held, a price of 50 leaves 0 and the
    // caller is not told. Whoever sells something for a price has to ask HasEnough first, as
    // TransactionsService::Begin does.
    virtual void Subtract(const Price& price, Source source, Location location, const std::string& transactionId) = 0;
    virtual void RemoveUnique(const std::string& sku, std::string instanceId, Source source, Location location,
                              const std::string& transactionId) = 0;
    virtual void RemoveUnique(int contentId, std::string instanceId, Source source, Location location,
                              const std::string& transactionId) = 0;

    virtual void SendCheatAddCurrenciesRequest(const AmountsByContentId& currencyAmountByContentId,
                                               std::function<void()> onResponseReceived) = 0;
    virtual void SendCheatAddHeroRequest(
        const AmountsByContentId& currencyAmountByContentId,
        std::function<void(const rpc::cheats::AddCurrenciesCheatResponse&)> onResponseReceived) = 0;
    // Calls back once for each currency subtracted.
    virtual void SendCheatSubtractCurrenciesRequest(const AmountsByContentId& currencyAmountByContentId,
                                                    std::function<void()> onResponseReceived) = 0;
};

// The unique_ptr to the tracker rules out copying the wallet. This matters because the tracker
// reads balances through a plain pointer to the wallet it was built with, and would go on asking
// that one.
class CurrencyService : public ICurrencyService {
public:
    // A missing dependency is logged and leaves a wallet that holds nothing and knows no currency.
    CurrencyService(std::shared_ptr<foundation::IPersistenceService> persistenceService,
                    std::shared_ptr<PersistenceDataCurrencies> persistenceDataCurrencies,
                    std::shared_ptr<foundation::IMessengerService> messengerService,
                    std::shared_ptr<network::INetworkService> networkService,
                    std::shared_ptr<IContentService> contentService,
                    std::shared_ptr<analytics::IAnalyticsService> analyticsService);

    void Dispose() override { EndLifetime(); }

    const content::ICurrencyTable* currencyTable() const override;
    void ProcessBootstrapResponse(const OrderedMap<int, int>& fungibles) override;
    bool HasEnough(const std::string& sku, uint64_t amount) const override;
    bool HasEnough(int contentId, uint64_t amount) const override;
    bool HasEnough(const Price& price) const override;
    uint64_t GetAmount(const std::string& sku) const override;
    uint64_t GetAmount(int contentId) const override;
    bool IsValid(int contentId) const override;
    const std::vector<std::string>* GetIds(int contentId) override;
    std::string GenerateTransactionId() const override;
    Instances Add(const std::string& sku, uint64_t amount, Source source, Location location,
                  const std::string& transactionId) override;
    Instances Add(int contentId, uint64_t amount, Source source, Location location,
                  const std::string& transactionId) override;
    Instances Add(const battle::RewardPackResult& rewards, Source source, Location location,
                  const std::string& transactionId) override;
    CurrenciesCollection Add(const CurrenciesCollection& currencies, Source source, Location location,
                             const std::string& transactionId) override;
    InstancePtr AddUniqueWithId(int contentId, std::string instanceId, Source source, Location location,
                                const std::string& transactionId) override;
    InstancePtr AddUnique(int contentId, Source source, Location location, const std::string& transactionId) override;
    Instances Subtract(const std::string& sku, uint32_t amount, Source source, Location location,
                       const std::string& transactionId) override;
    Instances Subtract(int contentId, uint32_t amount, Source source, Location location,
                       const std::string& transactionId) override;
    Instances Subtract(const battle::RewardPackResult& rewards, Source source, Location location,
                       const std::string& transactionId) override;
    void Subtract(const Price& price, Source source, Location location, const std::string& transactionId) override;
    void RemoveUnique(const std::string& sku, std::string instanceId, Source source, Location location,
                      const std::string& transactionId) override;
    void RemoveUnique(int contentId, std::string instanceId, Source source, Location location,
                      const std::string& transactionId) override;
    void SendCheatAddCurrenciesRequest(const AmountsByContentId& currencyAmountByContentId,
                                       std::function<void()> onResponseReceived) override;
    void SendCheatAddHeroRequest(
        const AmountsByContentId& currencyAmountByContentId,
        std::function<void(const rpc::cheats::AddCurrenciesCheatResponse&)> onResponseReceived) override;
    void SendCheatSubtractCurrenciesRequest(const AmountsByContentId& currencyAmountByContentId,
                                            std::function<void()> onResponseReceived) override;

private:
    // Turns a sku into the content id, the key that the helpers below and the tracker work with.
    int IdOf(const std::string& sku) const;
    // Logs an id that has no row.
    const content::ICurrencyDefinition* FindDefinition(int contentId) const;
    // Entry cannot be deduced from the argument, so a call has to name the record type in angle
    // brackets. Not being const, the method is out of reach of HasEnough and GetAmount, and that
    // keeps a rule: a question must not create the entry, because a currency that was never held
    // is not enough even for 0.
    template <class Entry>
    std::shared_ptr<Entry> GetOrCreateEntry(int contentId);
    // Hands the item back, which the public RemoveUnique does not, so its caller can list what was
    // removed. NonFungibleCurrencyFactory::DestroyInstance returns nothing, so an instance has to
    // be fetched with GetInstance before it is destroyed.
    InstancePtr TakeUnique(int contentId, const std::string& instanceId, Source source, Location location,
                           const std::string& transactionId);
    // The callback has the shape that SendCheatAddHeroRequest receives. A callback without
    // parameters, as in SendCheatAddCurrenciesRequest, has to be wrapped in a function that drops
    // the response.
    void SendCheatAddRequest(const AmountsByContentId& amounts,
                             std::function<void(const rpc::cheats::AddCurrenciesCheatResponse&)> onSuccess);

    std::shared_ptr<PersistenceDataCurrencies> m_persistenceDataCurrencies;
    std::unique_ptr<CurrencyServiceTracker> m_currencyServiceTracker;
    std::shared_ptr<foundation::IMessengerService> m_messengerService;
    std::shared_ptr<network::INetworkService> m_networkService;
    std::shared_ptr<foundation::IPersistenceService> m_persistenceService;
    // Borrowed, and null until it is set. Null is the state of a wallet that knows no currency, so
    // a lookup has to allow for it.
    const content::ICurrencyTable* m_currencyTable = nullptr;
};

}  // namespace kinfolds::state
