/*
 * Plays the campaign stage by stage with two simulated players and measures how well it is
 * balanced. The spender puts all he earns into levels and waits for idle rewards when he loses too
 * often; the keeper fights with the same income but does not level. Along the way the power bought
 * is priced in coins, for levels and for shop gear. MeasureCampaign collects the figures, Misses
 * holds them against the goals and FormatBalance prints them as Markdown tables. Draws and fights
 * use fixed seeds, so that runs can be compared.
 */
#include "balance/campaign_balance.h"

#include <algorithm>
#include <map>

#include "base/format.h"
#include "base/numbers.h"
#include "base/text.h"
#include "battle/rewards/reward_pack.h"
#include "battle/rewards/rewards_parser.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/all.h"
#include "foundation/kernel/item_instances.h"
#include "foundation/kernel/random_md5.h"
#include "state/rules/gear_rules.h"
#include "state/rules/hero_rules.h"
#include "state/rules/idle_rules.h"
#include "state/rules/power_rules.h"
#include "state/rules/price.h"

namespace kinfolds::balance {
namespace {

constexpr int LineupSize = 5;
// Past this the wait is not worth measuring: the stage is out of reach.
constexpr int LongestWait = 60;
// Substats are drawn; a piece's power is the mean over this many draws.
constexpr int SubstatDraws = 50;

std::string_view StripPrefix(std::string_view text, std::string_view prefix) {
    return text.starts_with(prefix) ? text.substr(prefix.size()) : text;
}

// What the shop asks in coins for one unit of each currency it sells for coins; the cheapest offer counts.
std::map<std::string, double> CoinsPerUnit(const Catalog& catalog) {
    std::map<std::string, double> coins{{state::CurrencySkus::Soft, 1}};
    for (const auto* offer : catalog.NormalShopItemTable()->GetDefinitions()) {
        // Offers of anything but a plain currency are passed over, and an amount of zero would
        // break the division below.
        if (!catalog.CurrencyPlainTable()->GetDefinitionBySku(offer->Items()) || offer->Amount() <= 0) continue;
        if (offer->Items() == state::CurrencySkus::Soft) continue;
        const double each = static_cast<double>(offer->PriceSC()) / offer->Amount();
        // emplace leaves an earlier price in place and points to it, so the lower one can be kept:
        // 30 a unit and then 25 leaves 25.
        const auto [found, added] = coins.emplace(offer->Items(), each);
        if (!added) found->second = std::min(found->second, each);
    }
    return coins;
}

// With coins at 1 and another currency at 2, a price of 100 coins and 30 of the other is 160. A
// currency the shop does not sell for coins adds nothing.
double CoinsOf(const std::map<std::string, double>& coinsPerUnit, const state::Price& price) {
    double coins = 0;
    for (const auto& [sku, amount] : price.currencies) {
        const auto found = coinsPerUnit.find(sku);
        if (found != coinsPerUnit.end()) coins += found->second * static_cast<double>(amount);
    }
    return coins;
}

// A player who plays the campaign and nothing else, and lines up as the pre-battle screen's automatic filler does.
class Player {
public:
    // Keeps pointers to the catalog and the power rules, so both must outlive the player. The
    // starting resources go through Collect like any later reward.
    Player(const Catalog& catalog, const state::PowerRules& power)
        : m_catalog(&catalog), m_power(&power), m_heroRules(catalog) {
        Collect(catalog.PlayerProfileTable()->initialProfile()->Resources());
    }

    void Collect(const std::string& expression) {
        Collect(battle::RewardsParser::ParseRewardPack(expression, m_catalog, true)->Consolidate(m_random));
    }

    // A hero joins once, at level 1 and his initial rank; a second copy of him is dropped and adds
    // nothing to the wallet. Everything else in the list is money.
    void Collect(const battle::RewardPackResult& rewards) {
        for (const auto& [sku, amount] : rewards.currencies()) {
            const auto* hero = m_catalog->HeroTable()->GetDefinitionBySku(sku);
            if (!hero) {
                m_wallet.Add(sku, amount);
            } else if (std::ranges::none_of(m_heroes, [&](const TeamMember& owned) { return owned.sku == sku; })) {
                m_heroes.push_back({sku, 1, m_heroRules.GetInitialRank(*hero)});
            }
        }
    }

    // The strongest heroes, the shortest-ranged at the front.
    Team Lineup() const {
        std::vector<const TeamMember*> strongest;
        for (const TeamMember& hero : m_heroes) {
            strongest.push_back(&hero);
        }
        // Stable, so heroes of equal power stay in the order they were collected and the choice of
        // five is repeatable.
        std::ranges::stable_sort(strongest, std::greater(), [&](const TeamMember* hero) { return PowerOf(*hero); });
        strongest.resize(std::min<size_t>(strongest.size(), LineupSize));
        // Sorted by range only after the cut to five, so range decides where a hero stands but not
        // whether he is fielded.
        std::ranges::stable_sort(strongest, {}, [&](const TeamMember* hero) {
            return m_catalog->HeroTable()->GetDefinitionBySku(hero->sku)->AttackRange();
        });
        Team team;
        for (const TeamMember* hero : strongest) {
            team.push_back(*hero);
        }
        return team;
    }

    int PowerOf(const TeamMember& hero) const {
        return m_power->GetHeroPower(m_catalog->HeroTable()->GetIdFromSku(hero.sku), hero.level, hero.rank);
    }

    int PowerOf(const Team& team) const {
        int power = 0;
        for (const TeamMember& hero : team) {
            power += PowerOf(hero);
        }
        return power;
    }

    // Levels the lowest of the fielded heroes while the wallet pays for it, and adds what it bought to `bought`.
    bool SpendOnLevels(const std::map<std::string, double>& coinsPerUnit, PowerPrice& bought) {
        bool spent = false;
        // The choice is made anew after each level, because a level can change both who is lowest
        // and who is fielded. NextToLevel has already checked that the wallet covers the price.
        while (TeamMember* hero = NextToLevel()) {
            const state::Price price = m_heroRules.GetLevelUpPrice(hero->level + 1);
            // Taken before the level rises, so that the difference below is the gain of this one
            // level.
            const int before = PowerOf(*hero);
            m_wallet = m_wallet - price;
            ++hero->level;
            bought.power += PowerOf(*hero) - before;
            bought.coins += CoinsOf(coinsPerUnit, price);
            spent = true;
        }
        return spent;
    }

private:
    // The lowest of the fielded heroes; once they are all at their cap, the highest-ranked of the others, who will
    // outgrow them.
    TeamMember* NextToLevel() {
        std::vector<TeamMember*> order;
        for (const TeamMember& fielded : Lineup()) {
            // Lineup returns copies, so the hero to be levelled is looked up again in m_heroes.
            // The sku is enough, as Collect admits each hero once. These pointers hold only until
            // m_heroes grows.
            order.push_back(&*std::ranges::find(m_heroes, fielded.sku, &TeamMember::sku));
        }
        std::ranges::stable_sort(order, {}, &TeamMember::level);
        std::vector<TeamMember*> others;
        for (TeamMember& hero : m_heroes) {
            if (std::ranges::find(order, &hero) == order.end()) others.push_back(&hero);
        }
        std::ranges::stable_sort(others, std::greater(), [](const TeamMember* hero) { return hero->rank; });
        order.insert(order.end(), others.begin(), others.end());
        // The search asks only about the level cap; the wallet is asked afterwards, about that one
        // hero. If he is too dear, nobody is levelled and the money is saved for him. With fielded
        // levels 4, 4 and 6, all below their caps, the first 4 is next.
        const auto affordable = std::ranges::find_if(
            order, [&](const TeamMember* hero) { return hero->level < m_heroRules.GetMaxLevelPerRank(hero->rank); });
        if (affordable == order.end() || !m_wallet.Contains(m_heroRules.GetLevelUpPrice((*affordable)->level + 1)))
            return nullptr;
        return *affordable;
    }

    const Catalog* m_catalog;
    const state::PowerRules* m_power;
    state::HeroRules m_heroRules;
    std::vector<TeamMember> m_heroes;
    state::Price m_wallet;
    foundation::RandomMD5 m_random{1};
};

// The seeds run from 1 to `seeds`, so two teams face the same set of fights: 7 wins in 20 give
// 0.35. `seeds` must be at least 1, as it is the divisor.
double WinRate(const Catalog& catalog, const content::ICampaignLoopStageDefinition& stage, const Team& team,
               int seeds) {
    int wins = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
        if (FightStage(catalog, stage, team, seed).won) ++wins;
    }
    return static_cast<double>(wins) / seeds;
}

std::vector<PowerPrice> GearOffers(const Catalog& catalog, const state::PowerRules& power) {
    const state::GearRules rules(catalog);
    // One generator serves all the offers in turn, so a new offer in the table shifts the draws of
    // those after it.
    foundation::RandomMD5 random(1);
    std::vector<PowerPrice> offers;
    for (const auto* offer : catalog.NormalShopItemTable()->GetDefinitions()) {
        const auto* set = catalog.CurrencySetTable()->GetDefinitionBySku(offer->Items());
        if (!set || offer->PriceSC() <= 0) continue;
        double total = 0;
        int pieces = 0;
        for (const std::string& sku : Split(set->CurrencySkus(), ';')) {
            const auto* gear = catalog.GearTable()->GetDefinitionBySku(sku);
            if (!gear) continue;
            for (int draw = 0; draw < SubstatDraws; ++draw) {
                const foundation::GearInstance piece(std::string(), gear->Id(), sku, 0, 1,
                                                     rules.GenerateRandomSubstats(gear->Id(), random));
                total += power.GetGearPower(piece);
                ++pieces;
            }
        }
        // Sets are named for what they hold, such as "gear_rare".
        const std::string what = "shop gear, " + std::string(StripPrefix(set->Sku(), "gear_"));
        // `pieces` counts draws, not skus: a set of four pieces makes 200, each sku weighing the
        // same in the mean. A set without gear is left out, which also keeps the division from
        // zero.
        if (pieces > 0) offers.push_back({what, total / pieces, static_cast<double>(offer->PriceSC())});
    }
    return offers;
}

std::string Percent(double rate) {
    return Format("{0}%", RoundToInt(rate * 100));
}

std::string Thousands(double power) {
    return power >= 1000 ? Format("{0:F2}K", power / 1000) : Format("{0}", RoundToInt(power));
}

}  // namespace

CampaignBalance MeasureCampaign(const Catalog& catalog, int chapters, int seeds, BalanceGoals goals) {
    const state::PowerRules power(catalog);
    const state::IdleRules idle(catalog);
    const auto coinsPerUnit = CoinsPerUnit(catalog);
    CampaignBalance balance{.goals = goals, .seeds = seeds};
    Player spender(catalog, power);
    Player keeper(catalog, power);
    PowerPrice allLevels{"a level, chapters 1 to " + std::to_string(chapters)};

    // Both players carry heroes and money from one stage to the next, so the table has to list the
    // stages in the order of play.
    for (const auto* stage : catalog.CampaignLoopStageTable()->GetDefinitions()) {
        const auto* chapter = catalog.CampaignLoopChapterTable()->GetDefinition(stage->CampaignLoopChapterId());
        if (chapter->Index() > chapters) continue;
        // Chapters count from 1: the first stage of chapter 2 finds one entry and adds the second.
        // One entry at most is added per stage, so chapters must follow each other without gaps.
        if (Count(balance.levels) < chapter->Index())
            balance.levels.push_back({Format("a level, chapter {0}", chapter->Index())});
        PowerPrice& levels = balance.levels.back();

        StageBalance row{.sku = stage->Sku(), .chapter = chapter->Index(), .stage = stage->Order()};
        row.enemiesPower = power.GetCampaignEnemiesPower(chapter->CampaignId(), chapter->Index(), stage->Order(), 1);

        spender.SpendOnLevels(coinsPerUnit, levels);
        row.spenderWinRate = WinRate(catalog, *stage, spender.Lineup(), seeds);
        // Waits a minute at a time until the goal is met or the limit is reached. The fights are
        // repeated only after a purchase; a minute that merely fills the wallet keeps the last
        // rate.
        while (row.spenderWinRate < goals.winRate && row.idleMinutes < LongestWait) {
            ++row.idleMinutes;
            spender.Collect(idle.GetRewards(60, stage->Order()));
            if (spender.SpendOnLevels(coinsPerUnit, levels))
                row.spenderWinRate = WinRate(catalog, *stage, spender.Lineup(), seeds);
        }
        const Team lineup = spender.Lineup();
        row.spenderPower = spender.PowerOf(lineup);
        // min and max need at least one hero in the lineup, so the starting resources have to
        // contain one.
        row.spenderLowestLevel = std::ranges::min(lineup, {}, &TeamMember::level).level;
        row.spenderHighestLevel = std::ranges::max(lineup, {}, &TeamMember::level).level;

        row.keeperPower = keeper.PowerOf(keeper.Lineup());
        row.keeperWinRate = WinRate(catalog, *stage, keeper.Lineup(), seeds);

        // Both players are paid even for a stage they lost, so the measurement runs on to the last
        // chapter asked for.
        spender.Collect(stage->Rewards());
        keeper.Collect(stage->Rewards());
        balance.stages.push_back(row);
    }
    // Summed before the total is appended, or it would count itself. The total must stay last,
    // because Misses takes levels.back() as the price of levels.
    for (const PowerPrice& chapter : balance.levels) {
        allLevels.power += chapter.power;
        allLevels.coins += chapter.coins;
    }
    balance.levels.push_back(allLevels);
    balance.gear = GearOffers(catalog, power);
    return balance;
}

std::vector<std::string> CampaignBalance::Misses() const {
    std::vector<std::string> misses;
    for (const StageBalance& stage : stages) {
        if (stage.spenderWinRate < goals.winRate || stage.idleMinutes > goals.idleMinutes)
            misses.push_back(Format("The levelling player wins {0} only {1} of the time after {2} minutes of waiting.",
                                    stage.sku, Percent(stage.spenderWinRate), stage.idleMinutes));
    }

    // From the last stage back to the first that the player who never levels wins too often.
    auto firstLoss = stages.end();
    // With a loss rate of 0.3 and keeper rates of 0.9, 0.2, 0.6, 0.1 and 0, the walk passes 0 and
    // 0.1 and stops at 0.6, so the fourth stage is the first loss. The earlier 0.2 does not count,
    // since he wins again after it.
    while (firstLoss != stages.begin() && std::prev(firstLoss)->keeperWinRate < goals.lossRate) {
        --firstLoss;
    }
    // The end means that he wins even the last stage too often, or that there are no stages; it is
    // tested first because it cannot be dereferenced.
    if (firstLoss == stages.end() || firstLoss->chapter > 1)
        misses.push_back("The player who never levels is not stopped in the first chapter.");

    // Only neighbours within a chapter are compared, so a new chapter may open with weaker
    // enemies. Equal power counts as a miss.
    for (size_t i = 1; i < stages.size(); ++i) {
        const StageBalance& before = stages[i - 1];
        if (stages[i].chapter == before.chapter && stages[i].enemiesPower <= before.enemiesPower)
            misses.push_back(
                Format("The enemies of {0} are no stronger than those of {1}.", stages[i].sku, before.sku));
    }

    const double levelRate = levels.empty() ? 0 : levels.back().PowerPerThousandCoins();
    for (const PowerPrice& offer : gear) {
        const double ratio = offer.PowerPerThousandCoins() / levelRate;
        // The factor works both ways: with 2, ratios from 0.5 to 2 pass, while 3 is too good a
        // bargain and 0.4 too poor a one.
        if (ratio > goals.priceFactor || ratio * goals.priceFactor < 1)
            misses.push_back(Format("Coins buy {0:F2} times as much power in {1} as in levels.", ratio, offer.what));
    }
    return misses;
}

std::string FormatBalance(const CampaignBalance& balance) {
    std::string text = Format(
        "| stage | enemies | levelling team | levels | waited | wins | never levelled | wins |\n"
        "|---|--:|--:|--:|--:|--:|--:|--:|\n");
    for (const StageBalance& stage : balance.stages) {
        // A team all on one level prints as "12", a mixed one as "10-12".
        const std::string levels = stage.spenderLowestLevel == stage.spenderHighestLevel
                                       ? std::to_string(stage.spenderLowestLevel)
                                       : Format("{0}-{1}", stage.spenderLowestLevel, stage.spenderHighestLevel);
        text += Format("| {0}-{1} | {2} | {3} | {4} | {5} min | {6} | {7} | {8} |\n", stage.chapter, stage.stage,
                       Thousands(stage.enemiesPower), Thousands(stage.spenderPower), levels, stage.idleMinutes,
                       Percent(stage.spenderWinRate), Thousands(stage.keeperPower), Percent(stage.keeperWinRate));
    }
    text += "\n| bought | power | coins | power per 1,000 coins |\n|---|--:|--:|--:|\n";
    for (const auto* prices : {&balance.levels, &balance.gear}) {
        for (const PowerPrice& price : *prices) {
            text += Format("| {0} | {1} | {2} | {3:F1} |\n", price.what, RoundToInt(price.power),
                           RoundToInt(price.coins), price.PowerPerThousandCoins());
        }
    }
    return text;
}

}  // namespace kinfolds::balance
