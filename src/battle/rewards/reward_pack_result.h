#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kinfolds::battle {

// A bag of currency amounts, in the order each sku was first added. Sums and whole-number
// products wrap at 2^32, as they do on the server.
class RewardPackResult {
public:
    // Sku and amount. A bag holds a handful of skus and one is made for every kill, so a list beats a hash map.
    using Currencies = std::vector<std::pair<std::string, std::uint32_t>>;

    static const RewardPackResult Empty;

    const Currencies& currencies() const { return m_currencies; }
    // An entry may hold 0.
    bool Contains(std::string_view sku) const;
    // 0 for a sku without an entry.
    std::uint32_t GetAmount(std::string_view sku) const;

    void Add(std::string_view sku, std::uint32_t amount);
    RewardPackResult& Add(const RewardPackResult& other);

    RewardPackResult& Multiply(std::uint32_t factor);
    // Truncates, or rounds halves to even; saturates. A negative factor or NaN changes nothing.
    RewardPackResult& Multiply(float factor, bool truncate);
    // The same for the listed skus only. Here a factor of 0 changes nothing either.
    RewardPackResult& Multiply(float factor, bool truncate, const std::vector<std::string>& allowedSkus);

    void Clear() { m_currencies.clear(); }
    void Reserve(std::size_t skus) { m_currencies.reserve(skus); }

    // As in "gold:10,gems:2".
    std::string ToString() const;

    friend bool operator==(const RewardPackResult&, const RewardPackResult&) = default;

private:
    Currencies m_currencies;
};

}  // namespace kinfolds::battle
