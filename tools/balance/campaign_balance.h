#pragma once

#include <string>
#include <vector>

#include "balance/trial_battles.h"

// How the campaign plays for a new player, measured with the battle rules and the prices of the content, so that
// a change of the tables shows at once in what a player meets.
namespace kinfolds::balance {

// What the goals ask of the content.
struct BalanceGoals {
    // The player who levels wins every stage at least this often,
    double winRate = 0.7;
    // after waiting at most this long for idle rewards.
    int idleMinutes = 10;
    // The player who never levels wins less often than this from some stage of the first chapter on.
    double lossRate = 0.5;
    // Coins buy about as much power in gear as in levels: within this factor.
    double priceFactor = 2;
};

// One stage, as two players meet it who have won every stage before it and collected its rewards.
struct StageBalance {
    std::string sku;
    int chapter = 0;
    int stage = 0;
    int enemiesPower = 0;

    // The player who spends all their coins and experience on levels as soon as they have them and who, when the
    // stage is still too hard, waits for idle rewards a minute at a time and spends them too.
    int spenderPower = 0;
    int spenderLowestLevel = 0;
    int spenderHighestLevel = 0;
    int idleMinutes = 0;
    double spenderWinRate = 0;

    // The player who never levels a hero.
    int keeperPower = 0;
    double keeperWinRate = 0;
};

// The power that coins buy. Other currencies count at what the shop asks in coins for them.
struct PowerPrice {
    std::string what;
    double power = 0;
    double coins = 0;

    double PowerPerThousandCoins() const { return coins > 0 ? power * 1000 / coins : 0; }
};

struct CampaignBalance {
    BalanceGoals goals;
    int seeds = 0;
    std::vector<StageBalance> stages;
    // The levels that the spending player buys, first in each chapter and then in all of them together.
    std::vector<PowerPrice> levels;
    // A piece of each offer of gear in the shop, at level 1.
    std::vector<PowerPrice> gear;

    // Each goal that the content misses, as a sentence; none when it meets them all.
    std::vector<std::string> Misses() const;
};

// The first `chapters` chapters of the main campaign, each battle fought with `seeds` seeds from 1.
CampaignBalance MeasureCampaign(const Catalog& catalog, int chapters, int seeds, BalanceGoals goals = {});

// The tables of the measurement, as Markdown.
std::string FormatBalance(const CampaignBalance& balance);

}  // namespace kinfolds::balance
