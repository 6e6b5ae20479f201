/*
 * Describes one gameplay event in a form that the progress recorder can count or look up. A caller
 * picks a sku from ObjectiveSkus, fills the struct for that objective and hands both to
 * RecordProgress; the same kind of struct given to GetProgress says which counter to read. The
 * derived structs add only keys and constructors, and it is the constructor that settles how the
 * number is to be counted. Unless one says otherwise, an event is cumulative and worth 1.
 */
#pragma once

#include <string>
#include <utility>

#include "base/enum_names.h"

// The gameplay events that missions count: one class for each objective, whose text fields become
// the keys of a counter. Numbers in keys are plain decimal digits.
namespace kinfolds::state {

// The sku and the data struct travel as separate arguments, so the compiler does not notice when a
// sku is paired with another objective's struct.
struct ObjectiveSkus {
    static constexpr const char* GeneralLogInDifferentDay = "general_log_in_different_day";
    static constexpr const char* GeneralFinishAllMissionsFromDay = "general_finish_all_missions_from_day";
    static constexpr const char* HeroGet = "hero_get";
    static constexpr const char* HeroLevelUp = "hero_level_up";
    static constexpr const char* HeroRankUp = "hero_rank_up";
    static constexpr const char* GearEquip = "gear_equip";
    static constexpr const char* GearGet = "gear_get";
    static constexpr const char* GearLevelUp = "gear_level_up";
    static constexpr const char* LoopKinfoldProgressOnline = "loop_kinfold_progress_online";
    static constexpr const char* LoopKinfoldCollectReward = "loop_kinfold_collect_reward";
    static constexpr const char* LoopKinfoldProgress = "loop_kinfold_progress";
    static constexpr const char* LoopKinfoldReachRegion = "loop_kinfold_reach_region";
    static constexpr const char* LoopSecondaryComplete = "loop_secondary_complete";
    static constexpr const char* LoopSecondaryStart = "loop_secondary_start";
    static constexpr const char* LoopSecondaryRankUp = "loop_secondary_rank_up";
    static constexpr const char* LoopSecondaryMaxWave = "loop_secondary_max_wave";
    static constexpr const char* LoopCampaignStart = "loop_campaign_start";
    static constexpr const char* LoopCampaignProgress = "loop_campaign_progress";
    static constexpr const char* LoopCampaignReachStage = "loop_campaign_reach_stage";
    static constexpr const char* CurrencyGet = "currency_get";
    static constexpr const char* ShopBuy = "shop_buy";
    static constexpr const char* ShopBuyAll = "shop_buy_all";
    static constexpr const char* ShopRefresh = "shop_refresh";
    static constexpr const char* ShopSpendCurrency = "shop_spend_currency";
};

// Where obtained currencies came from. The member names are stored as keys.
enum class CurrencySourceType { main_loop, secondary_loop, campaign_loop, missions, missions_milestone, shop, afk };
// The names of these values become counter keys through EnumName, so renaming one changes the key.
enum class LoopKinfoldProgressCategory { Wave, Region };

// How an event changes the counter it lands on.
enum class CounterType { Cumulative, Override, Highest, Lowest };

// The recorder takes events by reference to this base. Copying one into a plain
// ObjectiveProgressData would cut off the derived struct's keys and leave just the two members
// below.
struct ObjectiveProgressData {
    // The defaults let structs that count plain occurrences leave the base out of their
    // constructors. Being explicit, it keeps a bare CounterType from turning into an event.
    explicit ObjectiveProgressData(CounterType type = CounterType::Cumulative, int value = 1)
        : counterType(type), counterValue(value) {}
    ObjectiveProgressData(const ObjectiveProgressData&) = default;
    ObjectiveProgressData& operator=(const ObjectiveProgressData&) = default;
    // Makes the type polymorphic, so the derived struct behind a base reference can be found at
    // run time and deleted through a base pointer.
    virtual ~ObjectiveProgressData() = default;

    CounterType counterType;
    // An increment for cumulative events, but a whole total or position for the other counter
    // types.
    int counterValue;
};

// Without keys, one login looks like any other. Nothing here compares days, so whoever records
// this must know that the day is a new one.
struct GeneralLogInDifferentDayProgressData : ObjectiveProgressData {};

struct HeroGetProgressData : ObjectiveProgressData {
    // Leaves all keys empty, which ToString writes as "*". Single fields can then be filled in by
    // name.
    HeroGetProgressData() = default;
    // All five arguments are strings, so swapped ones still compile. Sku and rank come before
    // faction and role here, while ToString puts them last.
    HeroGetProgressData(std::string source, std::string heroSku, std::string heroRank, std::string heroFaction,
                        std::string heroRole)
        : source(std::move(source)),
          heroSku(std::move(heroSku)),
          heroRank(std::move(heroRank)),
          heroFaction(std::move(heroFaction)),
          heroRole(std::move(heroRole)) {}

    // The counter's path joined with "/", with "*" for empty keys.
    std::string ToString() const;

    std::string source;
    std::string heroSku;
    std::string heroRank;
    std::string heroFaction;
    std::string heroRole;
};

struct HeroLevelUpProgressData : ObjectiveProgressData {
    HeroLevelUpProgressData() = default;
    // The level is the third argument although its field is declared last. The initialisers follow
    // the fields, because members are initialised in the order of their declaration.
    HeroLevelUpProgressData(std::string heroSku, std::string heroRank, std::string heroLevel, std::string heroFaction,
                            std::string heroRole)
        : heroSku(std::move(heroSku)),
          heroRank(std::move(heroRank)),
          heroFaction(std::move(heroFaction)),
          heroRole(std::move(heroRole)),
          heroLevel(std::move(heroLevel)) {}

    std::string heroSku;
    std::string heroRank;
    std::string heroFaction;
    std::string heroRole;
    std::string heroLevel;
};

struct HeroRankUpProgressData : ObjectiveProgressData {
    HeroRankUpProgressData() = default;
    // Takes the same order as the level-up constructor without the level, so a call copied from
    // there has to drop its third argument.
    HeroRankUpProgressData(std::string heroSku, std::string heroRank, std::string heroFaction, std::string heroRole)
        : heroSku(std::move(heroSku)),
          heroRank(std::move(heroRank)),
          heroFaction(std::move(heroFaction)),
          heroRole(std::move(heroRole)) {}

    std::string heroSku;
    std::string heroRank;
    std::string heroFaction;
    std::string heroRole;
};

struct GearEquipProgressData : ObjectiveProgressData {
    // The amount of equipment is a key and the number of heroes is the value. That number is a
    // fresh total from a census, hence Override: counts of 3 and then 4 heroes must end at 4,
    // where adding them would give 7.
    GearEquipProgressData(std::string amountOfEquipment, int heroes)
        : ObjectiveProgressData(CounterType::Override, heroes), amountOfEquipment(std::move(amountOfEquipment)) {}

    std::string amountOfEquipment;
};

struct GearGetProgressData : ObjectiveProgressData {
    // There is no default constructor, so a caller has to state all four keys, even those it
    // leaves empty.
    GearGetProgressData(std::string itemSource, std::string gearTypeSku, std::string gearRoleSku,
                        std::string gearRaritySku)
        : itemSource(std::move(itemSource)),
          gearTypeSku(std::move(gearTypeSku)),
          gearRoleSku(std::move(gearRoleSku)),
          gearRaritySku(std::move(gearRaritySku)) {}

    std::string itemSource;
    std::string gearTypeSku;
    std::string gearRoleSku;
    std::string gearRaritySku;
};

struct GearLevelUpProgressData : ObjectiveProgressData {
    GearLevelUpProgressData() = default;
    // Rarity and level come first here, whereas GearGetProgressData ends with rarity. All are
    // strings, so a mix-up compiles.
    GearLevelUpProgressData(std::string gearRarity, std::string gearLevel, std::string gearType, std::string gearRole)
        : gearRarity(std::move(gearRarity)),
          gearLevel(std::move(gearLevel)),
          gearType(std::move(gearType)),
          gearRole(std::move(gearRole)) {}

    std::string gearRarity;
    std::string gearLevel;
    std::string gearType;
    std::string gearRole;
};

struct LoopKinfoldProgressOnlineProgressData : ObjectiveProgressData {};

struct LoopKinfoldCollectRewardProgressData : ObjectiveProgressData {};

struct LoopKinfoldProgressProgressData : ObjectiveProgressData {
    // The number is added as a whole: five waves can be one event with 5 instead of five events
    // with 1.
    LoopKinfoldProgressProgressData(std::string category, int waves)
        : ObjectiveProgressData(CounterType::Cumulative, waves), category(std::move(category)) {}
    // Spares callers the spelling of the key: Wave with 5 passes on the text "Wave" and 5. The
    // number counts regions when the category is Region.
    LoopKinfoldProgressProgressData(LoopKinfoldProgressCategory category, int waves)
        : LoopKinfoldProgressProgressData(EnumName(category), waves) {}

    std::string category;
};

struct LoopKinfoldReachRegionProgressData : ObjectiveProgressData {
    // An index is a position and not an amount, so it must not be summed: regions 2 and then 3
    // mean 3 and not 5. Highest also keeps a later, lower index from taking progress back.
    explicit LoopKinfoldReachRegionProgressData(int regionIndex)
        : ObjectiveProgressData(CounterType::Highest, regionIndex) {}
};

struct LoopSecondaryCompleteProgressData : ObjectiveProgressData {
    LoopSecondaryCompleteProgressData() = default;
    // Reads over every number of heroes.
    explicit LoopSecondaryCompleteProgressData(std::string loopSku)
        : loopSku(std::move(loopSku)), amountOfHeroesUsed("*") {}
    // Describes one finished loop. The number of heroes is a key here and not the value, so 3
    // heroes give the key "3" and the event still counts 1.
    LoopSecondaryCompleteProgressData(std::string loopSku, int heroesUsed)
        : loopSku(std::move(loopSku)), amountOfHeroesUsed(std::to_string(heroesUsed)) {}

    std::string loopSku;
    std::string amountOfHeroesUsed;
};

struct LoopSecondaryStartProgressData : ObjectiveProgressData {
    explicit LoopSecondaryStartProgressData(std::string loopSku) : loopSku(std::move(loopSku)) {}

    std::string loopSku;
};

// Has the same shape as LoopSecondaryStartProgressData but stays a type of its own, so that the
// objective can be told from the type and one cannot be passed for the other.
struct LoopSecondaryRankUpProgressData : ObjectiveProgressData {
    explicit LoopSecondaryRankUpProgressData(std::string loopSku) : loopSku(std::move(loopSku)) {}

    std::string loopSku;
};

struct LoopSecondaryMaxWaveProgressData : ObjectiveProgressData {
    // The wave is the value and the loop the key, so each loop has a best wave of its own.
    LoopSecondaryMaxWaveProgressData(std::string loopSku, int wave)
        : ObjectiveProgressData(CounterType::Highest, wave), loopSku(std::move(loopSku)) {}

    std::string loopSku;
};

struct LoopCampaignStartProgressData : ObjectiveProgressData {
    explicit LoopCampaignStartProgressData(std::string loopSku) : loopSku(std::move(loopSku)) {}

    std::string loopSku;
};

struct LoopCampaignProgressProgressData : ObjectiveProgressData {
    // Carries no stage number: it counts 1 for each event, while
    // LoopCampaignReachStageProgressData says how far the campaign has come.
    explicit LoopCampaignProgressProgressData(std::string loopSku) : loopSku(std::move(loopSku)) {}

    std::string loopSku;
};

struct LoopCampaignReachStageProgressData : ObjectiveProgressData {
    // The stage reached is a position, so repeating stage 4 after stage 7 must leave 7.
    LoopCampaignReachStageProgressData(std::string loopSku, int stage)
        : ObjectiveProgressData(CounterType::Highest, stage), loopSku(std::move(loopSku)) {}

    std::string loopSku;
};

struct CurrencyGetProgressData : ObjectiveProgressData {
    // The source is text and not a CurrencySourceType, because a shop's sku can stand there too.
    // One event holds one currency, so a reward of two currencies needs two events.
    CurrencyGetProgressData(std::string currencySourceSku, std::string currencySku, int amount)
        : ObjectiveProgressData(CounterType::Cumulative, amount),
          currencySourceSku(std::move(currencySourceSku)),
          currencySku(std::move(currencySku)) {}

    std::string currencySourceSku;
    std::string currencySku;
};

struct ShopBuyProgressData : ObjectiveProgressData {
    // Counts purchases and not their price: each is worth 1, whatever was bought.
    explicit ShopBuyProgressData(std::string shopSku) : shopSku(std::move(shopSku)) {}

    std::string shopSku;
};

struct ShopBuyAllProgressData : ObjectiveProgressData {
    // The currency type is a second key, so buying out the same shop counts separately for each
    // type.
    ShopBuyAllProgressData(std::string shopSku, std::string currencyType)
        : shopSku(std::move(shopSku)), currencyType(std::move(currencyType)) {}

    std::string shopSku;
    std::string currencyType;
};

struct ShopRefreshProgressData : ObjectiveProgressData {
    explicit ShopRefreshProgressData(std::string shopSku) : shopSku(std::move(shopSku)) {}

    std::string shopSku;
};

struct ShopSpendCurrencyProgressData : ObjectiveProgressData {
    // The amount is the value: spending 30 adds 30 here, where the purchase itself adds 1 through
    // ShopBuyProgressData.
    ShopSpendCurrencyProgressData(std::string shopSku, std::string currencySku, int amount)
        : ObjectiveProgressData(CounterType::Cumulative, amount),
          shopSku(std::move(shopSku)),
          currencySku(std::move(currencySku)) {}

    std::string shopSku;
    std::string currencySku;
};

}  // namespace kinfolds::state
