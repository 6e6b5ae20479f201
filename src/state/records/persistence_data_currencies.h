#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/collections.h"
#include "base/json_fwd.h"
#include "foundation/persistence/persistence_service.h"

namespace kinfolds::state {

// What the player holds of one currency.
class PersistenceDataCurrency {
public:
    explicit PersistenceDataCurrency(int contentId) : contentId(contentId) {}
    virtual ~PersistenceDataCurrency() = default;

    virtual Json ToJson() const = 0;
    virtual void FromJson(const Json& token) = 0;
    virtual uint64_t GetAmount() const = 0;

    bool dirty = false;
    const int contentId;
};

class PersistenceDataCurrencyFungible : public PersistenceDataCurrency {
public:
    explicit PersistenceDataCurrencyFungible(int contentId, uint64_t amount = 0)
        : PersistenceDataCurrency(contentId), amount(amount) {}

    void Add(uint64_t value);
    // Stops at 0.
    void Subtract(uint64_t value);
    void Reset();

    Json ToJson() const override;
    void FromJson(const Json& token) override;
    uint64_t GetAmount() const override { return amount; }

    uint64_t amount;
};

// The instance ids of the owned items of a unique currency, oldest first.
class PersistenceDataCurrencyUnique : public PersistenceDataCurrency {
public:
    explicit PersistenceDataCurrencyUnique(int contentId, std::vector<std::string> ids = {})
        : PersistenceDataCurrency(contentId), m_ids(std::move(ids)) {}

    void AddId(const std::string& id);
    void RemoveId(const std::string& id);
    bool HasId(const std::string& id) const;
    const std::vector<std::string>& GetIds() const { return m_ids; }

    Json ToJson() const override;
    void FromJson(const Json& token) override;
    uint64_t GetAmount() const override { return m_ids.size(); }

private:
    std::vector<std::string> m_ids;
};

// The record "currencies": the stored state of the wallet, which is its only writer. Empty entries are not written.
class PersistenceDataCurrencies : public foundation::IPersistenceData {
public:
    struct JsonKey {
        static constexpr const char* FungibleCurrencies = "fungible";
        static constexpr const char* UniqueCurrencies = "unique";
        // Older files hold the fungible amounts here.
        static constexpr const char* LegacyFungibleCurrencies = "plain";
    };

    static std::string GenerateUniqueId();

    std::string id() const override { return "currencies"; }
    int version() const override { return 1; }
    bool dirty() const override;
    void SetDirty(bool value) override;
    void Reset() override;
    void ReadFromText(const std::string& text) override;
    std::string ToText() const override;
    void UpgradeByVersion() override {}

    // Refuses a null entry, and a second one for a currency.
    void AddPersistenceData(std::shared_ptr<PersistenceDataCurrency> entry);
    std::shared_ptr<PersistenceDataCurrency> GetPersistenceData(int contentId) const;
    std::vector<std::shared_ptr<PersistenceDataCurrency>> GetAllPersistenceDatas() const;

private:
    template <class Entry>
    void ReadEntries(const Json& document, const char* key);

    OrderedMap<int, std::shared_ptr<PersistenceDataCurrency>> m_persistenceDataByContentId;
};

}  // namespace kinfolds::state
