#include "battle/rewards/reward_pack_result.h"

#include "base/format.h"
#include "base/numbers.h"

#include <algorithm>
#include <cmath>

namespace kinfolds::battle {
namespace {

auto Find(auto& currencies, std::string_view sku) {
    return std::ranges::find_if(currencies, [&](const auto& entry) { return entry.first == sku; });
}

std::uint32_t Scale(std::uint32_t amount, float factor, bool truncate) {
    const float product = static_cast<float>(amount) * factor;
    return ToInt<std::uint32_t>(truncate ? product : std::nearbyint(product));
}

}  // namespace

const RewardPackResult RewardPackResult::Empty;

bool RewardPackResult::Contains(std::string_view sku) const {
    return Find(m_currencies, sku) != m_currencies.end();
}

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

RewardPackResult& RewardPackResult::Add(const RewardPackResult& other) {
    for (const auto& [sku, amount] : other.m_currencies) {
        Add(sku, amount);
    }
    return *this;
}

RewardPackResult& RewardPackResult::Multiply(std::uint32_t factor) {
    for (auto& [sku, amount] : m_currencies) {
        amount *= factor;
    }
    return *this;
}

RewardPackResult& RewardPackResult::Multiply(float factor, bool truncate) {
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
