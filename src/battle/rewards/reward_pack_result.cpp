/*
 * Keeps a bag of rewards as a list of skus and amounts, in the order in which each sku was first
 * added, and merges, scales and prints it. A table shared by the process gives each sku a number,
 * and the first NumberedEntries entries keep theirs in m_ids, index for index with m_currencies. A
 * numbered add therefore compares numbers first and reads names only when that finds nothing,
 * while an add by name always compares text.
 */
#include "battle/rewards/reward_pack_result.h"

#include "base/format.h"
#include "base/numbers.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <unordered_map>

namespace kinfolds::battle {
namespace {

auto Find(auto& currencies, std::string_view sku) {
    return std::ranges::find_if(currencies, [&](const auto& entry) { return entry.first == sku; });
}

// Without truncation the product is rounded by the current rounding mode, by default to nearest
// with ties to even: 5 by 0.5 is 2.5 and gives 2, while 7 by 0.5 is 3.5 and gives 4.
std::uint32_t Scale(std::uint32_t amount, float factor, bool truncate) {
    const float product = static_cast<float>(amount) * factor;
    return ToInt<std::uint32_t>(truncate ? product : std::nearbyint(product));
}

// Being transparent, together with std::equal_to<>, it lets the table be searched by a string_view
// without building a string.
struct SkuHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view sku) const { return std::hash<std::string_view>{}(sku); }
};

}  // namespace

const RewardPackResult RewardPackResult::Empty;

// One table for the process, so it is guarded. A reward asks for its number when it is made, not each time it is given.
RewardPackResult::SkuId RewardPackResult::IdOfSku(std::string_view sku) {
    static std::mutex mutex;
    static std::unordered_map<std::string, SkuId, SkuHash, std::equal_to<>> ids;
    // Held from the search to the insertion, so that two threads cannot give one number to two
    // skus.
    std::scoped_lock lock(mutex);
    if (auto known = ids.find(sku); known != ids.end()) return known->second;
    const auto id = static_cast<SkuId>(ids.size() + 1);
    ids.emplace(sku, id);
    return id;
}

bool RewardPackResult::Contains(std::string_view sku) const {
    return Find(m_currencies, sku) != m_currencies.end();
}

// An absent sku and one held with an amount of 0 both give 0; Contains tells them apart.
std::uint32_t RewardPackResult::GetAmount(std::string_view sku) const {
    auto entry = Find(m_currencies, sku);
    return entry == m_currencies.end() ? 0 : entry->second;
}

void RewardPackResult::Add(std::string_view sku, std::uint32_t amount) {
    if (auto entry = Find(m_currencies, sku); entry != m_currencies.end()) {
        entry->second += amount;
    } else {
        m_currencies.emplace_back(sku, amount);
    }
}

// Expects that no numbered entry holds `id` already, as AddLearningSlot has checked; otherwise the
// sku would be appended a second time.
std::size_t RewardPackResult::AddNumbered(SkuId id, std::string_view sku, std::uint32_t amount) {
    // An entry added by name learns its number here, so the next add finds it by number.
    for (std::size_t index = 0; index < m_currencies.size(); ++index) {
        auto& [entrySku, entryAmount] = m_currencies[index];
        // An entry with another number is another sku, so its name need not be compared.
        if ((index >= NumberedEntries || m_ids[index] == NoSkuId) && entrySku == sku) {
            if (index < NumberedEntries) m_ids[index] = id;
            entryAmount += amount;
            return index;
        }
    }
    m_currencies.emplace_back(sku, amount);
    if (m_currencies.size() <= NumberedEntries) m_ids[m_currencies.size() - 1] = id;
    return m_currencies.size() - 1;
}

std::uint8_t RewardPackResult::AddLearningSlot(SkuId id, std::string_view sku, std::uint32_t amount) {
    const std::size_t numbered = std::min(m_currencies.size(), NumberedEntries);
    std::size_t index = 0;
    for (; index < numbered; ++index) {
        if (m_ids[index] == id) break;
    }
    if (index < numbered) {
        m_currencies[index].second += amount;
    } else {
        index = AddNumbered(id, sku, amount);
    }
    // An entry past the numbered ones has no slot to remember, so 0 stands in for it.
    return index < NumberedEntries ? static_cast<std::uint8_t>(index) : 0;
}

RewardPackResult& RewardPackResult::Add(const RewardPackResult& other) {
    for (std::size_t index = 0; index < other.m_currencies.size(); ++index) {
        const auto& [sku, amount] = other.m_currencies[index];
        if (const SkuId id = index < NumberedEntries ? other.m_ids[index] : NoSkuId; id != NoSkuId) {
            Add(id, sku, amount);
        } else {
            Add(sku, amount);
        }
    }
    return *this;
}

RewardPackResult& RewardPackResult::Multiply(std::uint32_t factor) {
    for (auto& [sku, amount] : m_currencies) {
        // A factor of 0 keeps the entries, with amounts of 0.
        amount *= factor;
    }
    return *this;
}

RewardPackResult& RewardPackResult::Multiply(float factor, bool truncate) {
    // A negative factor or NaN leaves the amounts as they were.
    if (factor >= 0) {
        for (auto& [sku, amount] : m_currencies) {
            amount = Scale(amount, factor, truncate);
        }
    }
    return *this;
}

RewardPackResult& RewardPackResult::Multiply(float factor, bool truncate, const std::vector<std::string>& allowedSkus) {
    if (factor > 0) {
        for (auto& [sku, amount] : m_currencies) {
            if (std::ranges::find(allowedSkus, sku) != allowedSkus.end()) {
                amount = Scale(amount, factor, truncate);
            }
        }
    }
    return *this;
}

std::string RewardPackResult::ToString() const {
    std::string text;
    for (const auto& [sku, amount] : m_currencies) {
        text += Format("{0}{1}:{2}", text.empty() ? "" : ",", sku, amount);
    }
    return text;
}

}  // namespace kinfolds::battle
