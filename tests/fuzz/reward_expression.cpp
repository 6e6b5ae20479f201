// Any text is either refused with one of the game's exceptions, or parses and never pays more than its preview.

#include <cstdlib>

#include "battle/rewards/rewards_parser.h"
#include "content/content_set.h"
#include "foundation/kernel/random_md5.h"
#include "foundation/kernel/standalone_log.h"

namespace {

using namespace kinfolds;
using namespace kinfolds::battle;

// Amounts multiply down the tree, and an expression may ask for billions of draws in good faith.
double WorstCaseSize(const RewardPackItem& item) {
    double items = 1;
    if (const auto* pack = dynamic_cast<const RewardPack*>(&item)) {
        for (const auto& child : pack->rewards) {
            items += WorstCaseSize(*child);
        }
    }
    return 1 + items * (item.range ? item.range->max : item.amount);
}

void Check(RewardPack& pack) {
    const RewardPackResult most = pack.ConsolidateAllPossibleRewards();
    if (WorstCaseSize(pack) > 10'000) return;
    foundation::RandomMD5 random(1);
    const RewardPackResult drawn = pack.Consolidate(random);
    for (const auto& [sku, amount] : drawn.currencies()) {
        if (amount > most.GetAmount(sku)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto s_catalog = content::ContentUtils::CreateContentServiceWithGameContent()->Catalog();
    foundation::StandaloneLog::ChangeLogLevel(3);
    for (const bool validate : {false, true}) {
        try {
            Check(*RewardsParser::ParseRewardPack({reinterpret_cast<const char*>(data), size}, s_catalog.get(),
                                                  validate));
        } catch (const Exception&) {
            // Refusing a text is a sound answer.
        }
    }
    return 0;
}
