/*
 * Converts prices between content text, DTOs and amounts by sku, and does arithmetic on them.
 * Parsing, reading a DTO and addition all build their result through Add, which merges repeated
 * skus and drops zero amounts. Subtraction goes through Subtract, while multiplication writes its
 * entries directly and can therefore leave zeros.
 */
#include "state/rules/price.h"

#include <algorithm>

#include "base/numbers.h"
#include "base/text.h"
#include "content/currency/currency_table.h"
#include "dtos/shopsDTOs.pb.h"
#include "foundation/kernel/logging/log_channels.h"
#include "protocol/messages.h"

namespace kinfolds::state {

using foundation::LogChannels;

std::optional<Price> Price::PriceFromString(std::string_view text) {
    Price price;
    // Empty text is a valid price with no entries, which callers can tell apart from the nullopt
    // of a malformed one.
    if (text.empty()) return price;
    for (const std::string& entry : Split(text, ';')) {
        std::string sku;
        uint64_t amount = 0;
        if (!TryParseCurrency(entry, sku, amount)) {
            LogChannels::Currencies().LogErrorFormat("The price expression {0} is not valid", text);
            return std::nullopt;
        }
        // A repeated sku adds up: "sc:10;sc:5" becomes 15 sc.
        price.Add(sku, amount);
    }
    return price;
}

bool Price::TryParseCurrency(std::string_view entry, std::string& sku, uint64_t& amount) {
    const auto parts = Split(entry, ':');
    const auto parsed = parts.size() == 2 ? TryParse<uint64_t>(parts[1]) : std::nullopt;
    // Both outputs are written only after the whole entry has parsed, so a failure leaves the
    // caller's values untouched.
    if (!parsed) return false;
    sku = parts[0];
    amount = *parsed;
    return true;
}

Price Price::PriceFromDTO(const rpc::dtos::shops::PriceDTO& dto, const content::ICurrencyTable& currencyTable) {
    Price price;
    // A protobuf map has no fixed iteration order, and a Price remembers the order of insertion.
    // Sorting by id makes the result the same each time.
    for (const auto& [contentId, amount] : protocol::SortedByKey(dto.currency())) {
        if (const auto* currency = currencyTable.GetDefinition(contentId)) {
            price.Add(currency->Sku(), static_cast<uint64_t>(amount));
        } else {
            LogChannels::Currencies().LogErrorFormat("Invalid currency content Id {0}", contentId);
        }
    }
    return price;
}

rpc::dtos::shops::PriceDTO Price::DTOFromPrice(const Price& price, const content::ICurrencyTable& currencyTable) {
    rpc::dtos::shops::PriceDTO dto;
    for (const auto& [sku, amount] : price.currencies) {
        (*dto.mutable_currency())[currencyTable.GetIdFromSku(sku)] = static_cast<int64_t>(amount);
    }
    return dto;
}

void Price::Add(const std::string& sku, uint64_t amount) {
    if (amount != 0) currencies[sku] = SaturatingAdd(ValueOr(currencies, sku), amount);
}

// Taking 12 from a held 10 removes the entry, as does taking exactly 10. A sku that is not held is
// ignored, so no debt is recorded.
void Price::Subtract(const std::string& sku, uint64_t amount) {
    uint64_t* held = FindValue(currencies, sku);
    if (amount == 0 || !held) return;
    if (amount < *held) {
        *held -= amount;
    } else {
        currencies.erase(sku);
    }
}

// An entry of 0 in the other price still needs its sku here. Price("sc", 0) and Price() are
// therefore both empty but not equal.
bool Price::Contains(const Price& other) const {
    return std::ranges::all_of(other.currencies, [this](const auto& entry) {
        const uint64_t* held = FindValue(currencies, entry.first);
        return held && *held >= entry.second;
    });
}

bool Price::IsEmpty() const {
    return std::ranges::all_of(currencies, [](const auto& entry) { return entry.second == 0; });
}

bool Price::Equals(const Price& other) const {
    return Contains(other) && other.Contains(*this);
}

size_t Price::GetHashCode() const {
    size_t hash = 0;
    for (const auto& [sku, amount] : currencies) {
        // Summing makes the order of entries irrelevant, as Equals requires. The factor is odd, 1
        // for an amount of 0 and 21 for 10, so a zero entry still counts.
        hash += std::hash<std::string>()(sku) * (2 * amount + 1);
    }
    return hash;
}

std::string Price::ToString() const {
    std::vector<std::string> entries;
    for (const auto& [sku, amount] : currencies) {
        entries.push_back(Format("{0}:{1}", sku, amount));
    }
    return Join(entries, ";");
}

Price operator+(const Price& a, const Price& b) {
    Price sum;
    for (const Price* term : {&a, &b}) {
        for (const auto& [sku, amount] : term->currencies) {
            sum.Add(sku, amount);
        }
    }
    return sum;
}

Price operator-(const Price& a, const Price& b) {
    Price difference = a;
    for (const auto& [sku, amount] : b.currencies) {
        difference.Subtract(sku, amount);
    }
    return difference;
}

// The product is computed in float, and a negative one becomes 0. For example, 5 at 0.5 is 2.5 and
// rounds up to 3.
Price operator*(const Price& price, float multiplier) {
    Price product;
    for (const auto& [sku, amount] : price.currencies) {
        product.currencies[sku] =
            static_cast<uint64_t>(std::max(0, CeilToInt(static_cast<float>(amount) * multiplier)));
    }
    return product;
}

}  // namespace kinfolds::state
