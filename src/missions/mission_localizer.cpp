/*
 * Builds the sentence for a mission by filling the gaps of a localised text with words taken from
 * the mission row and the content tables. Sentences lists which words each text id needs,
 * MissionWords turns each one into text, and GetMissionLocalizedDescription passes the results on
 * by position. The lists must therefore agree with the localised texts on the number and order of
 * gaps. A new sentence needs a line in the table, and a new kind of word needs a Word value and a
 * case in Get as well.
 */
#include "missions/mission_localizer.h"

#include <map>
#include <vector>

#include "base/numbers.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/currency/currency_table.h"
#include "content/tables/hero.h"
#include "content/tables/loop_type.h"
#include "content/tables/mission.h"
#include "content/tables/rank.h"
#include "content/tables/secondary_loops.h"
#include "content/tables/shop.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/localization/localization_service.h"
#include "state/content/content_service.h"

namespace kinfolds::missions {
namespace {

using TIDs = MissionLocalizer::TIDs;

// What can fill a gap in a sentence.
enum class Word {
    Target,
    Day,
    HeroLevel,
    // How many pieces of gear are to be worn, which the mission row keeps as text in its category.
    WornCount,
    TeamSize,
    // From here to Stages, each is a noun without its number, in the form that fits its count. The
    // number is a gap of its own, such as Target or TeamSize.
    Times,
    Heroes,
    TeamHeroes,
    Gear,
    WornGear,
    Pieces,
    Loops,
    Days,
    Waves,
    Stages,
    HeroName,
    Rank,
    Currency,
    // Where something is earned: a shop or one of three kinds of loop.
    Source,
    Shop,
    // The name of one secondary loop, or the counted noun for loops when the mission names none.
    LoopPhrase
};

// The order inside each list is the order of the gaps. The map is built on the first call and
// shared by later ones, which is why an iterator from one call may be compared with the end from
// another.
const std::map<std::string, std::vector<Word>>& Sentences() {
    using enum Word;
    static const std::map<std::string, std::vector<Word>> s_sentences = {
        {"TID_MISSION_CURRENCY_GET_SOURCE", {Source}},
        {"TID_MISSION_CURRENCY_GET_SPECIFIC_AMOUNT", {Target, Currency}},
        {"TID_MISSION_CURRENCY_GET_SPECIFIC_SOURCE", {Currency, Source}},
        {"TID_MISSION_CURRENCY_GET_SPECIFIC_SOURCE_AMOUNT", {Target, Currency, Source}},
        {"TID_MISSION_HERO_RANK_UP", {Target, Heroes}},
        {"TID_MISSION_LOOP_CAMPAIGN_PROGRESS_STAGE", {Target, Stages}},
        {"TID_MISSION_LOOP_CAMPAIGN_REACH_STAGE", {Target}},
        {"TID_MISSION_LOOP_CAMPAIGN_START", {Target, Times}},
        {"TID_MISSION_LOOP_SECONDARY_RANK_UP", {Target, Loops}},
        {"TID_MISSION_LOOP_SECONDARY_START", {Target, Times}},
        {"TID_MISSION_LOOP_KINFOLD_COLLECT_REWARD", {Target, Times}},
        {"TID_MISSION_LOOP_KINFOLD_PROGRESS_WAVE", {Target, Waves}},
        {"TID_MISSION_LOOP_KINFOLD_PROGRESS_WAVE_ONLINE", {Target, Waves}},
        {"TID_MISSION_OBJECTIVE_FINISH_ALL_MISSIONS_FROM_DAY", {Day}},
        {"TID_MISSION_OBJECTIVE_GEAR_EQUIP", {WornCount, WornGear, Target, Heroes}},
        {"TID_MISSION_OBJECTIVE_GEAR_GET", {Target, Pieces, Gear}},
        {"TID_MISSION_OBJECTIVE_GEAR_LEVEL_UP", {Target, Gear}},
        {"TID_MISSION_OBJECTIVE_GET_HERO", {Target, Heroes}},
        {"TID_MISSION_OBJECTIVE_GET_HERO_FROM", {Target, Heroes, Source}},
        {"TID_MISSION_OBJECTIVE_GET_HERO_RANK", {Target, Rank, Heroes}},
        {"TID_MISSION_OBJECTIVE_GET_HERO_RANK_FROM", {Target, Rank, Heroes, Source}},
        {"TID_MISSION_OBJECTIVE_GET_HERO_SPECIFIC_FROM", {Target, HeroName, Source}},
        {"TID_MISSION_OBJECTIVE_HERO_LEVEL_UP", {Target, Heroes}},
        {"TID_MISSION_OBJECTIVE_HERO_LEVEL_UP_ANY", {Target, Times}},
        {"TID_MISSION_OBJECTIVE_HERO_LEVEL_UP_TO_LEVEL", {Target, Heroes, HeroLevel}},
        {"TID_MISSION_OBJECTIVE_LOGIN_DIFFERENT_DAY", {Target, Days}},
        {"TID_MISSION_OBJECTIVE_LOOP_SECONDARY_COMPLETE", {Target, LoopPhrase}},
        {"TID_MISSION_OBJECTIVE_LOOP_SECONDARY_COMPLETE_WITH_HERO", {Target, LoopPhrase, TeamSize, TeamHeroes}},
        {"TID_MISSION_OBJECTIVE_REACH_KINFOLD_REGION", {Target}},
        {"TID_MISSION_SHOP_BUY_FROM_ANY_SHOP", {Target, Times}},
        {"TID_MISSION_SHOP_BUY_ITEM", {Target, Times, Shop}},
        {"TID_MISSION_SHOP_REFRESH", {Shop, Target, Times}},
    };
    return s_sentences;
}

// The words of one mission, in the player's language.
class MissionWords {
public:
    MissionWords(foundation::ILocaliser& localiser, const content::IConsumerContentCatalog& catalog,
                 const content::IMissionDefinition& mission)
        : m_localiser(localiser), m_catalog(catalog), m_mission(mission) {}

    // The category has no fixed meaning: depending on the word it is read as a number of worn
    // pieces, a currency source, a shop or a loop. For the gear equip sentence, a category of 3
    // and a target of 2 give "3", the plural of gear, "2" and the plural of hero.
    std::string Get(Word word) const {
        const int target = m_mission.TargetValue();
        const std::string& category = m_mission.Category();
        switch (word) {
            case Word::Target: return ToText(target);
            case Word::Day: return ToText(m_mission.Day());
            case Word::HeroLevel: return ToText(m_mission.HeroLevel());
            // A sentence that uses WornCount or WornGear needs a category that holds a number.
            case Word::WornCount: return ToText(Parse<int>(category));
            case Word::TeamSize: return ToText(m_mission.QuantityOfHeroesUsed());
            case Word::Times: return Counted(target, TIDs::TimesSingularTID, TIDs::TimesPluralTID);
            case Word::Heroes: return Counted(target, TIDs::HeroSingularTID, TIDs::HeroPluralTID);
            // Follows the team size, not the target: completing 5 loops with 1 hero takes the
            // plural for the loops and the singular for the hero.
            case Word::TeamHeroes:
                return Counted(m_mission.QuantityOfHeroesUsed(), TIDs::HeroSingularTID, TIDs::HeroPluralTID);
            case Word::Gear: return Counted(target, TIDs::GearSingularTID, TIDs::GearPluralTID);
            case Word::WornGear: return Counted(Parse<int>(category), TIDs::GearSingularTID, TIDs::GearPluralTID);
            case Word::Pieces: return Counted(target, TIDs::PiecesSingularTID, TIDs::PiecesPluralTID);
            case Word::Loops: return Counted(target, TIDs::AdvLoopSingularTID, TIDs::AdvLoopPluralTID);
            case Word::Days: return Counted(target, TIDs::DaySingularTID, TIDs::DayPluralTID);
            case Word::Waves: return Counted(target, TIDs::WaveSingularTID, TIDs::WavePluralTID);
            case Word::Stages: return Counted(target, TIDs::StageSingularTID, TIDs::StagePluralTID);
            case Word::HeroName: return GetLocalizedHeroNameString(m_mission.HeroSku());
            case Word::Rank: return GetLocalizedRankName(m_mission.HeroRank());
            // The currency sits in the subcategory because a sentence may also name a source,
            // which takes the category. The target only chooses between singular and plural here.
            case Word::Currency: return GetLocalizedCurrencyName(m_mission.Subcategory(), target);
            case Word::Source: return GetLocalizedCurrencySourceString(category);
            case Word::Shop: return GetLocalizedShopName(category);
            case Word::LoopPhrase:
                // With no category, any count of loops is described by the general noun, so a
                // target of 5 gives its plural.
                return category.empty() ? Get(Word::Loops) : GetLocalizedSecondaryLoopString(category);
        }
        return {};
    }

private:
    // Returns an empty string so that the lookups below can log and yield their result in a single
    // conditional expression.
    static std::string NotFound(const char* kind, const std::string& sku) {
        foundation::LogChannels::Missions().LogWarningFormat("Could not find {0} with sku {1}", kind, sku);
        return {};
    }

    std::string Counted(int count, const std::string& singularTid, const std::string& pluralTid) const {
        return m_localiser.Localise(count < 2 ? singularTid : pluralTid);
    }

    std::string GetLocalizedHeroNameString(const std::string& sku) const {
        const auto* hero = m_catalog.HeroTable()->GetDefinitionBySku(sku);
        return hero ? m_localiser.Localise(hero->Name()) : NotFound("hero", sku);
    }

    // A rank that isn't in the table leaves its gap empty without a warning, unlike the other
    // lookups.
    std::string GetLocalizedRankName(const std::string& sku) const {
        const auto* rank = m_catalog.RankTable()->GetDefinitionBySku(sku);
        return rank ? m_localiser.Localise(rank->Name()) : std::string();
    }

    // The plural's text id is made from the singular's: a name of TID_COIN becomes TID_COIN_PL
    // from a count of 2 up. Each currency therefore needs both texts.
    std::string GetLocalizedCurrencyName(const std::string& sku, int count) const {
        const auto* currency = m_catalog.CurrencyTable()->GetDefinitionBySku(sku);
        return currency ? Counted(count, currency->TidName(), currency->TidName() + TIDs::PluralSufix)
                        : NotFound("currency", sku);
    }

    // Shops are tried first, so a sku that is in both tables resolves to the shop. Only the three
    // skus listed here reach the loop type table; another one is reported as not found even if
    // that table has a row for it.
    std::string GetLocalizedCurrencySourceString(const std::string& sku) const {
        if (const auto* shop = m_catalog.ShopTable()->GetDefinitionBySku(sku))
            return m_localiser.Localise(shop->TidName());
        const bool isLoop = sku == "main_loop" || sku == "secondary_loop" || sku == "campaign_loop";
        const auto* loopType = isLoop ? m_catalog.LoopTypeTable()->GetDefinitionBySku(sku) : nullptr;
        return loopType ? m_localiser.Localise(loopType->Name()) : NotFound("currency source", sku);
    }

    std::string GetLocalizedSecondaryLoopString(const std::string& sku) const {
        const auto* loop = m_catalog.SecondaryLoopsTable()->GetDefinitionBySku(sku);
        return loop ? m_localiser.Localise(loop->Name()) : NotFound("secondaryloop", sku);
    }

    std::string GetLocalizedShopName(const std::string& sku) const {
        const auto* shop = m_catalog.ShopTable()->GetDefinitionBySku(sku);
        return shop ? m_localiser.Localise(shop->TidName()) : NotFound("shop", sku);
    }

    // Only references are kept, so an instance must not outlive the call that supplied them.
    foundation::ILocaliser& m_localiser;
    const content::IConsumerContentCatalog& m_catalog;
    const content::IMissionDefinition& m_mission;
};

}  // namespace

std::string MissionLocalizer::GetMissionLocalizedDescription(
    const foundation::ILocalizationService& localizationService, const state::IContentService& contentService,
    const content::IMissionDefinition& mission) {
    const auto sentence = Sentences().find(mission.Tid());
    if (sentence == Sentences().end()) return mission.Tid().empty() ? mission.Sku() : mission.Tid();
    // Kept in a local for the rest of the call, since MissionWords refers to the localiser without
    // holding on to it.
    const auto localiser = localizationService.localiser();
    const MissionWords words(*localiser, *contentService.catalog(), mission);
    std::vector<std::string> parameters;
    // An empty word is added too. Skipping it would shift the later words into the wrong gaps:
    // without a hero name, the source would land where the name belongs.
    for (const Word word : sentence->second) {
        parameters.push_back(words.Get(word));
    }
    return localiser->Localise(mission.Tid(), parameters);
}

}  // namespace kinfolds::missions
