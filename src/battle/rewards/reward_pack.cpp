#include "battle/rewards/reward_pack.h"

#include "base/format.h"
#include "foundation/kernel/random_md5.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <typeinfo>

namespace kinfolds::battle {
namespace {

// How many faces of the die an item's chance covers. Its decimals do not count.
double DiceFaces(const RewardPackItem& item) {
    return std::trunc(double{*item.probability}) *
           (double{RewardPackItem::DiceRollScale} / RewardPackItem::DefaultProbability);
}

// A roll of the die, a whole number, falls below `faces` exactly where it falls below the least whole number of faces
// not below them; no roll falls below none, and every roll below all of the die.
int RollsGiving(double faces) {
    if (!(faces > 0)) return 0;
    return faces < RewardPackItem::DiceRollScale ? static_cast<int>(std::ceil(faces)) : RewardPackItem::DiceRollScale;
}

// The bound of the draw beyond a range's least amount; none, 0, for a range of one amount. A range too wide for the
// bound gives none either, as a draw with it would.
int SpanOf(const RewardPackItem::Range& range) {
    return range.min == range.max ? 0 : static_cast<int>(range.max - range.min + 1);
}

}  // namespace

std::string RewardPackItem::ToString(bool verbose) const {
    std::string text = ToStringInternal(verbose);
    if (range) {
        text += ":{" + Format("{0}:{1}", range->min, range->max) + "}";
    } else if (verbose || amount != DefaultAmount) {
        text += Format(":{0}", amount);
    }
    if (probability && (verbose || *probability != DefaultProbability)) {
        text += Format("({0})", *probability);
    }
    return text;
}

RewardPackResult RewardPackItem::Consolidate(RandomMD5& random) {
    if (range) {
        amount = DrawAmount(random, range->min, SpanOf(*range));
    }
    return {};
}

RewardPackResult RewardPackItem::ConsolidateAllPossibleRewards() {
    if (range) {
        amount = range->max;
    }
    return {};
}

RewardPackResult CurrencyReward::Consolidate(RandomMD5& random) {
    RewardPackResult result = RewardPackItem::Consolidate(random);
    result.Add(m_skuId, sku, amount);
    return result;
}

void CurrencyReward::ConsolidateInto(RandomMD5& random, RewardPackResult& into) {
    RewardPackItem::Consolidate(random);
    into.Add(m_skuId, sku, amount);
}

RewardPackResult CurrencyReward::ConsolidateAllPossibleRewards() {
    RewardPackResult result = RewardPackItem::ConsolidateAllPossibleRewards();
    result.Add(m_skuId, sku, amount);
    return result;
}

std::string CurrencyReward::ToStringInternal(bool /*verbose*/) const {
    return sku;
}

std::string DefinitionReward::ToStringInternal(bool /*verbose*/) const {
    return tableName + ":" + sku;
}

void RewardPack::AddItem(std::unique_ptr<RewardPackItem> item) {
    if (item) {
        rewards.push_back(std::move(item));
    }
}

std::string RewardPack::ToStringInternal(bool verbose) const {
    std::string text{"APS"[static_cast<int>(type())], '['};
    for (const auto& item : rewards) {
        if (item != rewards.front()) {
            text += ';';
        }
        text += item->ToString(verbose);
    }
    return text + ']';
}

RewardPackResult RewardPack::ConsolidateEveryItem() {
    RewardPackResult result = RewardPackItem::ConsolidateAllPossibleRewards();
    for (const auto& item : rewards) {
        result.Add(item->ConsolidateAllPossibleRewards());
    }
    result.Multiply(amount);
    return result;
}

RewardPackResult RewardPackA::Consolidate(RandomMD5& random) {
    RewardPackResult result;
    // Room for one sku an item, as most items give one.
    result.Reserve(rewards.size());
    ConsolidateInto(random, result);
    return result;
}

void RewardPackA::ConsolidateInto(RandomMD5& random, RewardPackResult& into) {
    RewardPackItem::Consolidate(random);
    for (std::uint32_t round = 0; round < amount; ++round) {
        for (const auto& item : rewards) {
            if (!item->probability || random.NextInt(DiceRollScale) < DiceFaces(*item)) {
                item->ConsolidateInto(random, into);
            }
        }
    }
}

RewardPackResult RewardPackA::ConsolidateAllPossibleRewards() {
    RewardPackResult result = ConsolidateEveryItem();
    // No rounds give no entries, where a picking pack gives entries of 0.
    return amount == 0 ? RewardPackResult::Empty : result;
}

RewardPackResult RewardPackProbabilistic::ConsolidateAllPossibleRewards() {
    return ConsolidateEveryItem();
}

RewardPackResult RewardPackProbabilistic::ConsolidatePack(RandomMD5& random) {
    RewardPackItem* item = Pick(random);
    return item ? item->Consolidate(random) : RewardPackResult{};
}

RewardPackItem* RewardPackProbabilistic::Pick(RandomMD5& random) {
    if (rewards.empty()) {
        return nullptr;
    }
    const bool withChances = rewards.front()->probability.has_value();
    if (std::ranges::any_of(rewards, [&](const auto& item) { return item->probability.has_value() != withChances; })) {
        throw RewardsParserException(
            Format("The pack P cannot mix items with probability and items without it! '{0}'", ToString()));
    }
    return withChances ? PickWithProbabilities(random) : PickWithoutProbabilities(random);
}

RewardPackItem* RewardPackProbabilistic::PickWithProbabilities(RandomMD5& random) {
    double sum = 0;
    for (const auto& item : rewards) {
        sum += *item->probability;
    }
    if (static_cast<float>(sum) > DefaultProbability) {
        throw RewardsParserException(Format("The sum of the probabilities is greater than 100 in '{0}'!", ToString()));
    }

    const int roll = random.NextInt(DiceRollScale);
    double faces = 0;
    for (const auto& item : rewards) {
        faces += DiceFaces(*item);
        // This gives the first item one face more than its chance, as on the server.
        if (faces >= roll) {
            return item.get();
        }
    }
    return nullptr;
}

RewardPackItem* RewardPackProbabilistic::PickWithoutProbabilities(RandomMD5& random) {
    const int index = random.NextInt(static_cast<int>(rewards.size()));
    return rewards[static_cast<std::size_t>(index)].get();
}

RewardPackResult RewardPackP::Consolidate(RandomMD5& random) {
    RewardPackResult result = RewardPackItem::Consolidate(random);
    for (std::uint32_t round = 0; round < amount; ++round) {
        result.Add(ConsolidatePack(random));
    }
    return result;
}

void RewardPackP::ConsolidateInto(RandomMD5& random, RewardPackResult& into) {
    RewardPackItem::Consolidate(random);
    for (std::uint32_t round = 0; round < amount; ++round) {
        if (RewardPackItem* item = Pick(random)) item->ConsolidateInto(random, into);
    }
}

RewardPackResult RewardPackS::Consolidate(RandomMD5& random) {
    RewardPackResult result = RewardPackItem::Consolidate(random);
    result.Add(ConsolidatePack(random).Multiply(amount));
    return result;
}

FlatRewardPack::FlatRewardPack(std::unique_ptr<RewardPack> pack) : m_pack(std::move(pack)) {
    m_flat = m_pack->type() == RewardPack::Type::A;
    if (!m_flat) return;
    m_rounds = m_pack->range ? m_pack->range->min : m_pack->amount;
    m_roundsSpan = m_pack->range ? SpanOf(*m_pack->range) : 0;
    m_oneRound = m_rounds == 1 && m_roundsSpan == 0;
    for (const auto& item : m_pack->rewards) {
        Entry& entry = m_entries.emplace_back();
        if (item->probability) {
            entry.rolled = true;
            entry.rollsGiving = RollsGiving(DiceFaces(*item));
        }
        // Only a currency itself is added here; any other item, a kind derived from a currency included, is asked.
        const RewardPackItem& each = *item;
        if (typeid(each) != typeid(CurrencyReward)) {
            entry.other = item.get();
            continue;
        }
        const auto& currency = static_cast<const CurrencyReward&>(each);
        entry.skuId = currency.skuId();
        entry.sku = currency.sku;
        entry.amount = currency.range ? currency.range->min : currency.amount;
        entry.span = currency.range ? SpanOf(*currency.range) : 0;
    }
}

// The entries stay where they are while the items are asked, so the list is read once for all rounds.
void FlatRewardPack::ConsolidateRoundsInto(RandomMD5& random, RewardPackResult& into) {
    if (!m_flat) {
        m_pack->ConsolidateInto(random, into);
        return;
    }
    for (std::uint32_t round = RewardPackItem::DrawAmount(random, m_rounds, m_roundsSpan); round > 0; --round) {
        AddEntriesInto(random, into);
    }
}

}  // namespace kinfolds::battle
