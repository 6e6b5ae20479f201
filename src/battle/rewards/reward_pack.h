#pragma once

#include "base/exceptions.h"
#include "battle/fwd.h"
#include "battle/rewards/reward_pack_result.h"
#include "foundation/kernel/random_md5.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kinfolds::battle {

// A reward expression that cannot be read or evaluated.
class RewardsParserException : public Exception {
public:
    using Exception::Exception;
};

// A node of a parsed reward expression. The server evaluates the same trees with the same
// seeds, so the number and the order of the draws made here must not change.
class RewardPackItem {
public:
    // Both ends are included.
    struct Range {
        std::uint32_t min = 0;
        std::uint32_t max = 0;
    };

    static constexpr std::uint32_t DefaultAmount = 1;
    static constexpr int DefaultProbability = 100;
    static constexpr int DiceRollScale = 10000;

    // An amount of a range: the least, and beyond it a draw of `span`, the range's bound; a bound below 1 draws
    // nothing.
    static std::uint32_t DrawAmount(RandomMD5& random, std::uint32_t least, int span) {
        return span > 0 ? least + static_cast<std::uint32_t>(random.NextInt(span)) : least;
    }

    virtual ~RewardPackItem() = default;

    // The short form leaves out an amount of 1 and a chance of 100.
    std::string ToString(bool verbose = true) const;

    // One outcome. A range leaves its draw in `amount`.
    virtual RewardPackResult Consolidate(RandomMD5& random);
    // The same outcome added to `into`. A pack adds each of its items' this way, since every kill consolidates one.
    virtual void ConsolidateInto(RandomMD5& random, RewardPackResult& into) { into.Add(Consolidate(random)); }
    // The most that each sku could reach, for previews. It draws nothing.
    virtual RewardPackResult ConsolidateAllPossibleRewards();

    std::uint32_t amount = DefaultAmount;
    std::optional<Range> range;
    // In percent; the enclosing pack rolls against it.
    std::optional<float> probability;

protected:
    // The node's own text, without amount and chance.
    virtual std::string ToStringInternal(bool verbose) const = 0;
};

// An amount of one currency. Its sku is numbered once, when it is made, and adds to a bag by that number.
class CurrencyReward : public RewardPackItem {
public:
    explicit CurrencyReward(std::string sku = {})
        : sku(std::move(sku)), m_skuId(RewardPackResult::IdOfSku(this->sku)) {}

    RewardPackResult Consolidate(RandomMD5& random) override;
    void ConsolidateInto(RandomMD5& random, RewardPackResult& into) override;
    RewardPackResult ConsolidateAllPossibleRewards() override;

    // Fixed, as its number is.
    const std::string sku;
    RewardPackResult::SkuId skuId() const { return m_skuId; }

protected:
    std::string ToStringInternal(bool verbose) const override;

private:
    RewardPackResult::SkuId m_skuId;
};

// A reference to a content row that was left unexpanded. It yields nothing.
class DefinitionReward : public RewardPackItem {
public:
    explicit DefinitionReward(std::string tableName = {}, std::string sku = {})
        : tableName(std::move(tableName)), sku(std::move(sku)) {}

    std::string tableName;
    std::string sku;

protected:
    std::string ToStringInternal(bool verbose) const override;
};

// A list of items, which it owns; its type says how they are combined.
class RewardPack : public RewardPackItem {
public:
    enum class Type { A = 0, P = 1, S = 2 };

    virtual Type type() const = 0;

    // Ignores null.
    void AddItem(std::unique_ptr<RewardPackItem> item);

    std::vector<std::unique_ptr<RewardPackItem>> rewards;

protected:
    std::string ToStringInternal(bool verbose) const override;
    // Every item's maximum, times this pack's own.
    RewardPackResult ConsolidateEveryItem();
};

// Gives all its items, each subject to its own chance, `amount` times over.
class RewardPackA : public RewardPack {
public:
    Type type() const override { return Type::A; }

    RewardPackResult Consolidate(RandomMD5& random) override;
    // Adds each item's outcome in turn, which sums to the same and keeps the skus in the same order.
    void ConsolidateInto(RandomMD5& random, RewardPackResult& into) override;
    RewardPackResult ConsolidateAllPossibleRewards() override;
};

// A pack that picks one item: by the items' chances, or evenly when they have none. Evaluating
// it throws RewardsParserException when only some items have a chance or the chances pass 100.
class RewardPackProbabilistic : public RewardPack {
public:
    RewardPackResult ConsolidateAllPossibleRewards() override;

protected:
    RewardPackResult ConsolidatePack(RandomMD5& random);

    // The item that one pick gives, null for none, with the draws and the checks of ConsolidatePack.
    RewardPackItem* Pick(RandomMD5& random);

private:
    RewardPackItem* PickWithProbabilities(RandomMD5& random);
    RewardPackItem* PickWithoutProbabilities(RandomMD5& random);
};

// Picks `amount` times.
class RewardPackP : public RewardPackProbabilistic {
public:
    Type type() const override { return Type::P; }

    RewardPackResult Consolidate(RandomMD5& random) override;
    // Adds each pick's outcome in turn, which sums to the same and keeps the skus in the same order.
    void ConsolidateInto(RandomMD5& random, RewardPackResult& into) override;
};

// Picks once and multiplies the pick by `amount`.
class RewardPackS : public RewardPackProbabilistic {
public:
    Type type() const override { return Type::S; }

    RewardPackResult Consolidate(RandomMD5& random) override;
};

// A pack read once into a flat list of its items, for a reward that is given over and over: a replay of a week away
// gives one for every kill. Of a pack of kind A, the currencies are added here, from the amounts and chances read out
// of them, and every other item is asked as the pack would ask it; a pack of another kind is asked itself. It adds what
// the pack's ConsolidateInto adds, with the same draws in the same order. The pack is its own, and stays as it was
// read.
class FlatRewardPack {
public:
    explicit FlatRewardPack(std::unique_ptr<RewardPack> pack);

    RewardPack& pack() const { return *m_pack; }
    // In line in its caller, as every kill gives one. The amounts drawn for the pack and its currencies are not left in
    // them, as the pack would leave them: nothing reads them there before their next draw or preview sets them again.
    [[gnu::always_inline]] void ConsolidateInto(RandomMD5& random, RewardPackResult& into) {
        if (m_oneRound) [[likely]] {
            AddEntriesInto(random, into);
        } else {
            ConsolidateRoundsInto(random, into);
        }
    }

private:
    struct Entry {
        // Whether the item has a chance, and then how many rolls of the die, from 0 up, give it.
        bool rolled = false;
        int rollsGiving = 0;
        // Null for a currency, which is added here.
        RewardPackItem* other = nullptr;
        RewardPackResult::SkuId skuId = RewardPackResult::NoSkuId;
        // Where the currency's entry was in the bag it was last added to, which is most often the next one too.
        std::uint8_t slot = 0;
        std::string_view sku;
        // The amount, or the least of its range.
        std::uint32_t amount = 0;
        // How many amounts its range spans beyond the least; 0 for none.
        int span = 0;
    };

    // One round of the pack's items.
    [[gnu::always_inline]] void AddEntriesInto(RandomMD5& random, RewardPackResult& into) {
        for (Entry& entry : m_entries) {
            if (entry.rolled && random.NextInt(RewardPackItem::DiceRollScale) >= entry.rollsGiving) continue;
            if (entry.other) [[unlikely]] {
                entry.other->ConsolidateInto(random, into);
            } else {
                // Drawn first, so that the currency's name is read only where its place in the bag has to be found.
                const std::uint32_t drawn = RewardPackItem::DrawAmount(random, entry.amount, entry.span);
                into.Add(entry.skuId, entry.sku, drawn, entry.slot);
            }
        }
    }
    // ConsolidateInto for a pack of another kind, or of a number of rounds other than one.
    void ConsolidateRoundsInto(RandomMD5& random, RewardPackResult& into);

    std::unique_ptr<RewardPack> m_pack;
    // False for a pack of any other kind than A.
    bool m_flat = false;
    // A pack of kind A that gives its items once, as most do, which needs no count of rounds.
    bool m_oneRound = false;
    // How many times over it gives its items: the amount, or the least of its range and the bound of the draw beyond.
    std::uint32_t m_rounds = 0;
    int m_roundsSpan = 0;
    std::vector<Entry> m_entries;
};

}  // namespace kinfolds::battle
