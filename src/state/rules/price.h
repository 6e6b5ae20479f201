#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/collections.h"
#include "content/fwd.h"
#include "protocol/fwd.h"

namespace kinfolds::state {

// The currencies that rules name.
struct CurrencySkus {
    static constexpr const char* Soft = "sc";
    static constexpr const char* Hard = "hc";
    static constexpr const char* Xp = "xp";
    static constexpr const char* SpecialXp = "specialXp";
    static constexpr const char* GearSpecialXp = "gearSpecialXp";
    static constexpr const char* PlayerXp = "playerXp";
};

// A cost: amounts by currency sku, in the order they were added. Content writes it as "sc:10;hc:2".
class Price {
public:
    using Amounts = OrderedMap<std::string, uint64_t>;

    Price() = default;
    explicit Price(Amounts amounts) : currencies(std::move(amounts)) {}
    // Keeps the entry even when the amount is 0.
    Price(const std::string& sku, uint64_t amount) { currencies[sku] = amount; }

    // No price at all, with an error line, when any entry is malformed.
    static std::optional<Price> PriceFromString(std::string_view text);
    static bool TryParseCurrency(std::string_view entry, std::string& sku, uint64_t& amount);
    // An entry whose currency has no row is logged and left out.
    static Price PriceFromDTO(const rpc::dtos::shops::PriceDTO& dto, const content::ICurrencyTable& currencyTable);
    static rpc::dtos::shops::PriceDTO DTOFromPrice(const Price& price, const content::ICurrencyTable& currencyTable);

    // Neither leaves an entry of 0 behind; subtracting stops at 0.
    void Add(const std::string& sku, uint64_t amount);
    void Subtract(const std::string& sku, uint64_t amount);

    bool Contains(const Price& other) const;
    bool IsEmpty() const;
    bool IsMultiCurrency() const { return currencies.size() > 1; }
    // The order of the entries plays no part in equality or in the hash.
    bool Equals(const Price& other) const;
    size_t GetHashCode() const;
    std::string ToString() const;

    friend bool operator==(const Price& a, const Price& b) { return a.Equals(b); }
    friend Price operator+(const Price& a, const Price& b);
    friend Price operator-(const Price& a, const Price& b);
    // Rounds each amount up, within 0 and the largest 32-bit integer.
    friend Price operator*(const Price& price, float multiplier);

    Amounts currencies;
};

}  // namespace kinfolds::state
