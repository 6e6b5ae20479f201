/*
 * Defines, for each objective registered here, how its tree of counters is keyed. A tracker has a
 * list of levels, and a level pairs a field of the event's data with an attribute of the mission.
 * Recording takes the keys from the event; reading first turns a mission into data of the same
 * type, with wildcards where it sets no condition, and sums the counters that match. The order of
 * the levels is the nesting of the stored JSON, so changing it makes saved trees unreadable or
 * puts their keys in the wrong place.
 */
#include "missions/progress/progress_tracker.h"

#include <functional>

#include "base/exceptions.h"
#include "base/json.h"
#include "content/tables/mission.h"
#include "missions/progress/progress_recorder_utils.h"

namespace kinfolds::missions {
namespace {

using namespace state;
using Mission = content::IMissionDefinition;
using Utils = ProgressRecorderUtils;

// One level of an objective's tree: the event's field that is its key, and the mission's attribute that selects it.
template <class Data>
struct Level {
    // For text attributes: an empty one becomes the wildcard, so the mission accepts any value at
    // this level.
    Level(std::string Data::* field, const std::string& (Mission::*text)() const)
        : field(field),
          keyOf([text](const Mission& mission) { return Utils::GetStringValueOrWildcard((mission.*text)()); }) {}
    // For numeric attributes: 10 becomes the key "10", while 0 or less becomes the wildcard.
    Level(std::string Data::* field, int (Mission::*number)() const)
        : field(field),
          keyOf([number](const Mission& mission) { return Utils::GetIntValueOrWildcard((mission.*number)()); }) {}

    // Used in both directions: GetProgressPath reads the key from this field, and
    // GetProgressDataFromMission writes the mission's key into it.
    std::string Data::* field;
    // Hides whether the attribute is text or a number, so that levels of both kinds fit in one
    // vector.
    std::function<std::string(const Mission&)> keyOf;
};

// Ties one concrete data type to its tree. Data comes in as a reference to the base class, so each
// use first makes sure that it is of this type.
template <class Data>
class ProgressTracker final : public IProgressTracker {
public:
    ProgressTracker(Data blank, std::vector<Level<Data>> levels)
        : m_blank(std::move(blank)), m_levels(std::move(levels)) {}

    std::vector<std::string> GetProgressPath(const ObjectiveProgressData& data) const override {
        // An empty path means data of another type. The methods below test Accepts themselves
        // before they use the path, because ProgressRecorderUtils throws for an empty one.
        if (!Accepts(data)) return {};
        // An objective without fields keeps its one counter under the empty key.
        if (m_levels.empty()) return {std::string()};
        std::vector<std::string> path;
        for (const Level<Data>& level : m_levels) {
            // The downcast is valid because Accepts has compared the exact type above.
            path.push_back(static_cast<const Data&>(data).*level.field);
        }
        return path;
    }

    std::unique_ptr<ObjectiveProgressData> GetProgressDataFromMission(const Mission& mission) const override {
        // Copies the blank, since some data types are built with arguments. Fields that belong to
        // no level keep the blank's values and play no part in the path.
        auto data = std::make_unique<Data>(m_blank);
        for (const Level<Data>& level : m_levels) {
            (*data).*level.field = level.keyOf(mission);
        }
        return data;
    }

    void RecordProgress(const ObjectiveProgressData& data) override {
        // Data of another type is dropped without an error. The event itself brings the rule by
        // which its amount is combined with the counter.
        if (Accepts(data)) Utils::SetProgress(m_jsonTree, data.counterType, data.counterValue, GetProgressPath(data));
    }

    void DeleteProgress(const ObjectiveProgressData& data) override {
        // A wildcard in the data deletes across its level: "*" followed by a currency's SKU
        // removes that currency under each source.
        if (Accepts(data)) Utils::DeleteProgress(m_jsonTree, GetProgressPath(data));
    }

    int GetProgress(const ObjectiveProgressData& data) const override {
        // Data of another type gives 0, the same answer as an objective without any progress.
        return Accepts(data) ? Utils::GetProgress(m_jsonTree, GetProgressPath(data)) : 0;
    }

    // Refers to the live tree, so the contents change with the next recorded or deleted progress.
    const Json& GetJsonTree() const override { return m_jsonTree; }

    void FromJson(const Json& tree) override {
        // The blank's path has one key for each level, or a single key if there are no levels, so
        // its length is the depth the tree must have. The test precedes the assignment, and a
        // refused tree leaves the present one in place.
        if (!Utils::HasDepth(tree, GetProgressPath(m_blank).size()))
            throw FormatException("A stored counter tree does not have the shape of its objective.");
        m_jsonTree = tree;
    }

private:
    // Compares exact types, so a class derived from Data is refused as well. It relies on the base
    // class being polymorphic; otherwise typeid would give the static type.
    static bool Accepts(const ObjectiveProgressData& data) { return typeid(data) == typeid(Data); }

    Data m_blank;
    std::vector<Level<Data>> m_levels;
    Json m_jsonTree = Json::object();
};

// type_identity_t keeps the levels out of template deduction: Data is taken from the blank alone,
// and the braced lists at the calls can then convert to levels.
template <class Data>
std::shared_ptr<IProgressTracker> Track(Data blank, std::vector<Level<std::type_identity_t<Data>>> levels = {}) {
    return std::make_shared<ProgressTracker<Data>>(std::move(blank), std::move(levels));
}

// For objectives whose only key is the loop, which the mission names in its Category.
template <class Data>
std::shared_ptr<IProgressTracker> TrackByLoop(Data blank) {
    return Track(std::move(blank), {{&Data::loopSku, &Mission::Category}});
}

void AddHeroTrackers(ProgressTrackers& trackers) {
    using Get = HeroGetProgressData;
    using LevelUp = HeroLevelUpProgressData;
    using RankUp = HeroRankUpProgressData;
    // A mission that sets only the hero role gets the path "*", "*", role, "*", "*" and so counts
    // heroes of that role from any source and of any faction, SKU and rank.
    trackers[ObjectiveSkus::HeroGet] = Track(Get(), {{&Get::source, &Mission::Category},
                                                     {&Get::heroFaction, &Mission::HeroFactionSku},
                                                     {&Get::heroRole, &Mission::HeroRoleSku},
                                                     {&Get::heroSku, &Mission::HeroSku},
                                                     {&Get::heroRank, &Mission::HeroRank}});
    trackers[ObjectiveSkus::HeroLevelUp] = Track(LevelUp(), {{&LevelUp::heroFaction, &Mission::HeroFactionSku},
                                                             {&LevelUp::heroRole, &Mission::HeroRoleSku},
                                                             {&LevelUp::heroSku, &Mission::HeroSku},
                                                             {&LevelUp::heroRank, &Mission::HeroRank},
                                                             {&LevelUp::heroLevel, &Mission::HeroLevel}});
    trackers[ObjectiveSkus::HeroRankUp] = Track(RankUp(), {{&RankUp::heroFaction, &Mission::HeroFactionSku},
                                                           {&RankUp::heroRole, &Mission::HeroRoleSku},
                                                           {&RankUp::heroSku, &Mission::HeroSku},
                                                           {&RankUp::heroRank, &Mission::HeroRank}});
}

void AddGearTrackers(ProgressTrackers& trackers) {
    using Equip = GearEquipProgressData;
    using Get = GearGetProgressData;
    using LevelUp = GearLevelUpProgressData;
    // The key is the number of pieces worn, as text, which RecordProgressInventory writes. A
    // mission with the Category "4" reads how many heroes wear four pieces.
    trackers[ObjectiveSkus::GearEquip] = Track(Equip("", 0), {{&Equip::amountOfEquipment, &Mission::Category}});
    trackers[ObjectiveSkus::GearGet] = Track(Get("", "", "", ""), {{&Get::itemSource, &Mission::Category},
                                                                   {&Get::gearTypeSku, &Mission::GearTypeSku},
                                                                   {&Get::gearRoleSku, &Mission::GearRoleSku},
                                                                   {&Get::gearRaritySku, &Mission::GearRaritySku}});
    // The level reached is a key and not the counter's value, so a mission that names level 10
    // does not read the counters kept under level 11.
    trackers[ObjectiveSkus::GearLevelUp] = Track(LevelUp(), {{&LevelUp::gearType, &Mission::GearTypeSku},
                                                             {&LevelUp::gearRole, &Mission::GearRoleSku},
                                                             {&LevelUp::gearRarity, &Mission::GearRaritySku},
                                                             {&LevelUp::gearLevel, &Mission::GearLevel}});
}

void AddLoopTrackers(ProgressTrackers& trackers) {
    using Progress = LoopKinfoldProgressProgressData;
    using Complete = LoopSecondaryCompleteProgressData;
    // Without levels there is one counter and nothing for a mission to select by; missions with
    // this objective differ only in their targets.
    trackers[ObjectiveSkus::LoopKinfoldProgressOnline] = Track(LoopKinfoldProgressOnlineProgressData());
    trackers[ObjectiveSkus::LoopKinfoldCollectReward] = Track(LoopKinfoldCollectRewardProgressData());
    trackers[ObjectiveSkus::LoopKinfoldProgress] = Track(Progress("", 0), {{&Progress::category, &Mission::Category}});
    trackers[ObjectiveSkus::LoopKinfoldReachRegion] = Track(LoopKinfoldReachRegionProgressData(0));
    // The second level keeps runs with different numbers of heroes apart; a mission that sets no
    // quantity sums them all.
    trackers[ObjectiveSkus::LoopSecondaryComplete] = Track(
        Complete(),
        {{&Complete::loopSku, &Mission::Category}, {&Complete::amountOfHeroesUsed, &Mission::QuantityOfHeroesUsed}});
    trackers[ObjectiveSkus::LoopSecondaryStart] = TrackByLoop(LoopSecondaryStartProgressData(""));
    trackers[ObjectiveSkus::LoopSecondaryRankUp] = TrackByLoop(LoopSecondaryRankUpProgressData(""));
    // The number passed here only fills the blank. It is no level, so it does not become a key.
    trackers[ObjectiveSkus::LoopSecondaryMaxWave] = TrackByLoop(LoopSecondaryMaxWaveProgressData("", 0));
    trackers[ObjectiveSkus::LoopCampaignStart] = TrackByLoop(LoopCampaignStartProgressData(""));
    trackers[ObjectiveSkus::LoopCampaignProgress] = TrackByLoop(LoopCampaignProgressProgressData(""));
    trackers[ObjectiveSkus::LoopCampaignReachStage] = TrackByLoop(LoopCampaignReachStageProgressData("", 0));
}

void AddEconomyTrackers(ProgressTrackers& trackers) {
    using Get = CurrencyGetProgressData;
    using Buy = ShopBuyProgressData;
    using BuyAll = ShopBuyAllProgressData;
    using Refresh = ShopRefreshProgressData;
    using Spend = ShopSpendCurrencyProgressData;
    // Source first, then currency. After 50 gold from a shop and 20 from missions, a mission with
    // an empty Category and gold as its Subcategory reads 70, and one that also names the shop as
    // its Category reads 50.
    trackers[ObjectiveSkus::CurrencyGet] = Track(
        Get("", "", 0), {{&Get::currencySourceSku, &Mission::Category}, {&Get::currencySku, &Mission::Subcategory}});
    trackers[ObjectiveSkus::ShopBuy] = Track(Buy(""), {{&Buy::shopSku, &Mission::Category}});
    trackers[ObjectiveSkus::ShopBuyAll] =
        Track(BuyAll("", ""), {{&BuyAll::shopSku, &Mission::Category}, {&BuyAll::currencyType, &Mission::Subcategory}});
    trackers[ObjectiveSkus::ShopRefresh] = Track(Refresh(""), {{&Refresh::shopSku, &Mission::Category}});
    trackers[ObjectiveSkus::ShopSpendCurrency] =
        Track(Spend("", "", 0), {{&Spend::shopSku, &Mission::Category}, {&Spend::currencySku, &Mission::Subcategory}});
}

}  // namespace

// Each call builds new trackers with empty trees, so two results share no counters.
// GeneralFinishAllMissionsFromDay has no tracker, because MissionService works out its progress
// from mission states. An objective added here needs a SKU of its own, since assigning to one
// already in use replaces the earlier tracker.
ProgressTrackers CreateProgressTrackers() {
    ProgressTrackers trackers;
    trackers[ObjectiveSkus::GeneralLogInDifferentDay] = Track(GeneralLogInDifferentDayProgressData());
    AddHeroTrackers(trackers);
    AddGearTrackers(trackers);
    AddLoopTrackers(trackers);
    AddEconomyTrackers(trackers);
    return trackers;
}

}  // namespace kinfolds::missions
