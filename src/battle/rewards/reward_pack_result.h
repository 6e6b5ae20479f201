#pragma once

#include <algorithm>
#include <array>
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
    // A number that stands for one sku, the same everywhere in the process; never NoSkuId.
    using SkuId = std::uint32_t;
    static constexpr SkuId NoSkuId = 0;

    // Numbers a sku on its first ask. A reward that keeps its sku's number adds to a bag by comparing numbers,
    // where adding by name compares strings; every kill adds so.
    static SkuId IdOfSku(std::string_view sku);

    static const RewardPackResult Empty;

    const Currencies& currencies() const { return m_currencies; }
    // An entry may hold 0.
    bool Contains(std::string_view sku) const;
    // 0 for a sku without an entry.
    std::uint32_t GetAmount(std::string_view sku) const;

    void Add(std::string_view sku, std::uint32_t amount);
    // The same, for a sku whose number is `id` (from IdOfSku).
    void Add(SkuId id, std::string_view sku, std::uint32_t amount) {
        const std::size_t numbered = std::min(m_currencies.size(), NumberedEntries);
        for (std::size_t index = 0; index < numbered; ++index) {
            if (m_ids[index] == id) {
                m_currencies[index].second += amount;
                return;
            }
        }
        AddNumbered(id, sku, amount);
    }
    // The same, first trying the entry at `slot`, which a caller that adds the same sku over and over keeps for it:
    // the place that its entry had in this bag at the last add. A slot found wrong, or an entry of another bag, only
    // costs the look-up; the slot is then set to where the entry is now, if it is numbered.
    void Add(SkuId id, std::string_view sku, std::uint32_t amount, std::uint8_t& slot) {
        if (m_ids[slot] == id) [[likely]] {
            m_currencies[slot].second += amount;
        } else {
            slot = AddLearningSlot(id, sku, amount);
        }
    }
    RewardPackResult& Add(const RewardPackResult& other);

    RewardPackResult() = default;
    RewardPackResult(const RewardPackResult&) = default;
    RewardPackResult& operator=(const RewardPackResult&) = default;
    // A bag moved from is left empty, its entries' numbers with them, so that a number never outlives its entry.
    RewardPackResult(RewardPackResult&& other) noexcept
        : m_currencies(std::exchange(other.m_currencies, {})), m_ids(std::exchange(other.m_ids, {})) {}
    RewardPackResult& operator=(RewardPackResult&& other) noexcept {
        m_currencies = std::exchange(other.m_currencies, {});
        m_ids = std::exchange(other.m_ids, {});
        return *this;
    }

    RewardPackResult& Multiply(std::uint32_t factor);
    // Truncates, or rounds halves to even; saturates. A negative factor or NaN changes nothing.
    RewardPackResult& Multiply(float factor, bool truncate);
    // The same for the listed skus only. Here a factor of 0 changes nothing either.
    RewardPackResult& Multiply(float factor, bool truncate, const std::vector<std::string>& allowedSkus);

    void Clear() {
        m_currencies.clear();
        m_ids.fill(NoSkuId);
    }
    void Reserve(std::size_t skus) { m_currencies.reserve(skus); }

    // As in "gold:10,gems:2".
    std::string ToString() const;

    // Whether the skus' numbers are known yet does not count.
    friend bool operator==(const RewardPackResult& a, const RewardPackResult& b) {
        return a.m_currencies == b.m_currencies;
    }

private:
    // Only the first entries carry their numbers, kept in place so that the bag asks for no more memory than its
    // entries do. A loop's bag gets the skus that every kill gives first; later ones are found by name.
    static constexpr std::size_t NumberedEntries = 8;

    // Add for a number that no numbered entry has. Gives the place of the entry added to.
    std::size_t AddNumbered(SkuId id, std::string_view sku, std::uint32_t amount);
    // Add by number, giving the place of the sku's entry if it is numbered, and 0 if it is not.
    std::uint8_t AddLearningSlot(SkuId id, std::string_view sku, std::uint32_t amount);

    Currencies m_currencies;
    // The sku number of each of the first entries, NoSkuId until the entry is first added to by number, and for every
    // place past the last entry.
    std::array<SkuId, NumberedEntries> m_ids{};
};

}  // namespace kinfolds::battle
