/*
 * Turns the text of a reward expression into a tree of reward nodes. KinfoldsRewardsParser first
 * gives a syntax tree of RewardContext items, and RewardListener then walks it from the root pack
 * down, making one node for each item. While validating, a pack that directly holds table
 * references is written out again as text with the rows' own text in their place, and a nested
 * listener reads that text in its stead. Listeners share no state apart from the catalog pointer;
 * the expansion depth handed from one to the next is what ends a cycle of references.
 */
#include "battle/rewards/rewards_parser.h"

#include <algorithm>

#include "base/format.h"
#include "base/numbers.h"
#include "battle/rewards/rewards_syntax.h"
#include "content/catalog/kinfolds_content_catalog.h"
#include "content/catalog/shared_content_utils.h"
#include "content/currency/currency_table.h"

namespace kinfolds::battle {
namespace {

// Builds the reward nodes of one expression from its syntax.
class RewardListener {
public:
    static constexpr std::string_view RewardPropertyName = "Reward";
    static constexpr std::string_view CurrencySkusPropertyName = "CurrencySkus";
    // Only rows that lead back to themselves get this far.
    static constexpr int MaxExpansionDepth = 16;

    RewardListener(std::string_view expression, const content::IKinfoldsContentCatalog* catalog, bool validateContent,
                   int expansionDepth)
        : m_expression(expression),
          m_contentCatalog(catalog),
          m_validateContent(validateContent),
          m_expansionDepth(expansionDepth) {}

    // Only a pack can be the root: "gold:5" alone is first run through EnterReward, so that an
    // unknown sku or an amount out of range throws its own error, and is then refused for not
    // being a pack.
    std::unique_ptr<RewardPack> ParseRewardPack() const {
        const RewardContext root = KinfoldsRewardsParser(m_expression).ParseReward();
        if (root.kind != RewardContext::Kind::Pack) {
            // What is wrong with the item itself is reported first.
            EnterReward(root);
            throw RewardsParserException(Format(
                "[REWARDS] Could not parse reward \"{0}\". The initial node has to be a RewardPack.", m_expression));
        }
        // EnterRewardPack is called directly, not through EnterReward, to keep the pack's own
        // type; the amount and chance after the closing bracket must therefore be read here.
        auto pack = EnterRewardPack(root);
        ReadAmountAndChance(root, *pack);
        return pack;
    }

private:
    // Null for the item "null".
    std::unique_ptr<RewardPackItem> EnterReward(const RewardContext& reward) const {
        std::unique_ptr<RewardPackItem> item;
        switch (reward.kind) {
            case RewardContext::Kind::Currency: item = EnterCurrencyReward(reward); break;
            case RewardContext::Kind::Definition: item = EnterDefinitionReward(reward); break;
            case RewardContext::Kind::Pack: item = EnterRewardPack(reward); break;
            // Returns before ReadAmountAndChance, which needs a node to write to, so an amount or
            // chance written after "null" is never converted. The null goes into the pack through
            // AddItem like other items.
            case RewardContext::Kind::Null: return nullptr;
        }
        ReadAmountAndChance(reward, *item);
        return item;
    }

    std::unique_ptr<CurrencyReward> EnterCurrencyReward(const RewardContext& reward) const {
        const auto* currencies =
            m_validateContent && m_contentCatalog ? m_contentCatalog->GetTable<content::ICurrencyTable>() : nullptr;
        // A negative id means that the table has no such sku. Without validation, a catalog or the
        // table, the sku is taken as written.
        if (currencies && currencies->GetIdFromSku(reward.sku) < 0) {
            throw ArgumentException(
                Format("[REWARDS] Invalid currency sku \"{0}\" found while parsing reward expression \"{1}\".",
                       reward.sku, m_expression));
        }
        // The node gets its own string: the sku is a view into the parsed text, which for an
        // expanded pack is a local of EnterRewardPack and is gone once that returns.
        return std::make_unique<CurrencyReward>(std::string(reward.sku));
    }

    static std::unique_ptr<DefinitionReward> EnterDefinitionReward(const RewardContext& reward) {
        return std::make_unique<DefinitionReward>(std::string(reward.tableName), std::string(reward.sku));
    }

    std::unique_ptr<RewardPack> EnterRewardPack(const RewardContext& reward) const {
        const auto& items = reward.pack.rewards;
        // Looks at this pack's direct items only; a reference inside an inner pack is met when
        // that pack is entered. Without validation a reference stays in the tree as a
        // DefinitionReward.
        if (m_validateContent && std::ranges::count(items, RewardContext::Kind::Definition, &RewardContext::kind) > 0) {
            const std::string expanded = ProcessDefinitionRewards(reward);
            // The expanded text leaves out this pack's own amount and chance, so the nested
            // listener finds none and the caller applies them once, from the original syntax.
            // Errors found in there quote the expanded text.
            return RewardListener(expanded, m_contentCatalog, true, m_expansionDepth + 1).ParseRewardPack();
        }
        auto pack = MakePack(reward.pack.type);
        for (const RewardContext& item : items) {
            pack->AddItem(EnterReward(item));
        }
        return pack;
    }

    // The pack's text with each reference replaced by its row's text. A reference without one
    // leaves an empty item, and takes its amount and chance with it.
    std::string ProcessDefinitionRewards(const RewardContext& reward) const {
        // Checked before any row is read, so a row that refers to itself ends in an exception and
        // not in endless recursion.
        if (m_expansionDepth >= MaxExpansionDepth) {
            throw RewardsParserException(
                Format("[REWARDS] The table references in \"{0}\" keep expanding into each other.", m_expression));
        }
        // With "P[gems:3]" as the row's text, "A[packs:box:2;gold:5]" becomes
        // "A[P[gems:3]:2;gold:5]": the reference's suffix ":2" now belongs to the inserted pack.
        std::string text = EnumName(reward.pack.type);
        // The first exchange writes the opening bracket and later ones a semicolon. The bracket is
        // only written if there is an item, which the caller's count of references ensures.
        char separator = '[';
        for (const RewardContext& item : reward.pack.rewards) {
            text += std::exchange(separator, ';');
            const std::string body = item.kind == RewardContext::Kind::Definition ? GetRowText(item) : item.bodyText;
            if (!body.empty()) text += body + item.suffixText;
        }
        return text + ']';
    }

    std::string GetRowText(const RewardContext& reference) const {
        // Expanding a reference cannot do without a catalog, whereas the currency check is just
        // left out when there is none.
        const auto& catalog = *NotNull(m_contentCatalog, "catalog");
        // The order decides: the second attribute is read only if the first is absent or empty.
        for (const std::string_view attribute : {RewardPropertyName, CurrencySkusPropertyName}) {
            const auto text =
                content::SharedContentUtils::GetContent(catalog, reference.tableName, reference.sku, attribute);
            if (text && !text->empty()) return *text;
        }
        return {};
    }

    static std::unique_ptr<RewardPack> MakePack(RewardPack::Type type) {
        if (type == RewardPack::Type::A) return std::make_unique<RewardPackA>();
        if (type == RewardPack::Type::P) return std::make_unique<RewardPackP>();
        return std::make_unique<RewardPackS>();
    }

    void ReadAmountAndChance(const RewardContext& reward, RewardPackItem& item) const {
        if (!reward.min.empty()) {
            // The parser fills min and max together and leaves the plain amount empty, so one test
            // picks the form. "{5:9}" gives the range 5 to 9; "{9:5}" and "{0:5}" throw. A plain
            // amount of 0 is not refused here.
            item.range = {ReadNumber<std::uint32_t>(reward.min), ReadNumber<std::uint32_t>(reward.max)};
            if (item.range->min > item.range->max) {
                throw RewardsParserException("The minimum amount int the range cannot be greater thatn the maximum");
            }
            if (item.range->min == 0) throw RewardsParserException("The minimum amount cannot be 0 or less");
        } else if (!reward.amount.empty()) {
            item.amount = ReadNumber<std::uint32_t>(reward.amount);
        }
        if (!reward.probability.empty()) item.probability = ReadNumber<float>(reward.probability);
    }

    // The lexer has checked the form, so only the size can be wrong.
    template <class T>
    T ReadNumber(std::string_view text) const {
        // As a 32-bit amount, 4294967295 is read and 4294967296 throws.
        if (const auto value = TryParse<T>(text)) return *value;
        throw OverflowException(Format("[REWARDS] The number {0} in \"{1}\" is out of range.", text, m_expression));
    }

    std::string_view m_expression;
    const content::IKinfoldsContentCatalog* m_contentCatalog;
    bool m_validateContent;
    int m_expansionDepth;
};

}  // namespace

std::unique_ptr<RewardPack> RewardsParser::ParseRewardPack(std::string_view expression,
                                                           const content::IKinfoldsContentCatalog* catalog,
                                                           bool validateContent) {
    return RewardListener(expression, catalog, validateContent, 0).ParseRewardPack();
}

}  // namespace kinfolds::battle
