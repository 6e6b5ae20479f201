#pragma once

#include "battle/rewards/reward_pack.h"

#include <memory>
#include <string_view>

namespace kinfolds::battle {

// Reads the reward expressions of the content, such as "A[gold:{5:9};P[gems(40);coins(60)]]".
// docs/battle.md has the grammar.
struct RewardsParser {
    // The pack at the start of the text; what follows it is not looked at. With `validateContent`,
    // table references are expanded and a currency without a row throws ArgumentException. Anything
    // else that is wrong with the text throws RewardsParserException.
    static std::unique_ptr<RewardPack> ParseRewardPack(std::string_view expression,
                                                       const content::IKinfoldsContentCatalog* catalog,
                                                       bool validateContent);
};

}  // namespace kinfolds::battle
