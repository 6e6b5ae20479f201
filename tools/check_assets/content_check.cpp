/*
 * Goes through the loaded tables, texts, tutorial scripts and visuals and lists what would fail or
 * mislead in the game, each problem with the table, row and column to mend. The column rules run
 * first, and any fault there ends the run, because the checks after them follow references between
 * rows. The rest run in a fixed order and share state: effects found faulty spare the heroes that
 * use them a second report, and the rewards, prices and shop offers collect what is earned and
 * spent for the currency flow at the end. Most checks run inside a wrapper that records the
 * current place and turns exceptions and logged errors into problems too.
 */
#include "check_assets/content_check.h"

#include <limits>
#include <map>
#include <regex>
#include <set>
#include <tuple>
#include <utility>

#include "base/console.h"

#include "base/files.h"
#include "base/format.h"
#include "base/numbers.h"
#include "base/text.h"
#include "battle/passives/passive_factory.h"
#include "battle/rewards/reward_pack.h"
#include "battle/rewards/rewards_parser.h"
#include "battle/standalone/standalone_abilities.h"
#include "content/catalog/shared_content_utils.h"
#include "content/content_set.h"
#include "content/currency/currency_table.h"
#include "content/currency/loop_table.h"
#include "content/definitions/extended_definitions.h"
#include "content/framework/column_rules.h"
#include "content/framework/content_data_conversion_utils.h"
#include "content/localiser/localiser.h"
#include "content/raw/byte_array_tables.h"
#include "content/raw/raw_data_provider.h"
#include "content/tables/all.h"
#include "content/tutorial/tutorial_action_definitions.h"
#include "content/tutorial/tutorial_tables.h"
#include "dtos/shopsDTOs.pb.h"
#include "engine/ui/text/markup.h"
#include "foundation/kernel/random_md5.h"
#include "foundation/kernel/standalone_log.h"
#include "state/rules/price.h"
#include "state/rules/shop_rules.h"

namespace kinfolds::check {
namespace {

using namespace content;
using Utils = ContentDataConversionUtils;
// A table's name, and some of its columns separated by blanks.
using Columns = std::vector<std::pair<std::string, std::string>>;

// The objective that the achievements never count.
constexpr std::string_view kLogInOnADay = "general_log_in_different_day";

// CheckRewardsAndPrices parses each of these cells as a reward pack and counts its currencies as
// earned. A reward column left out of this list would make a currency that it alone gives look as
// if nothing gave it. The order matters too: the first cell that gives a sku is the one remembered
// as its giver.
const Columns kRewardColumns = {
    {"playerProfile", "resources"},
    {"mainLoopEnemy", "reward"},
    {"campaignLoopStage", "rewards"},
    {"slRankUps", "endRewards"},
    {"mission", "rewards"},
    {"missionContextMilestoneReward", "Rewards"},
    {"slWaveBasedRewardsPerRank", "rewardSku"},
};

// Currencies in these cells count as spent. Column names are split at blanks, so the blank at the
// end of a string literal that continues on the next line is needed to keep the two names apart.
const Columns kPriceColumns = {
    {"gearRarity", "substatAddPrice"},
    {"slRankUps", "upgradePrice"},
    {"shop",
     "purchaseSinglePrice purchaseSingleSpecialPrice purchaseAllSpecialPrice refreshPrice refreshPriceIncrement "
     "maxRefreshPrice"},
};

// Rows that the code names, as skus; "sku=id" where it also relies on the id.
const Columns kFixedRows = {
    {"currencyType", "currency_plain currency_hero=10002 currency_gear=10003 currency_heroShard=10004"},
    {"currencyPlain",
     "sc=160001 hc=160002 xp=160003 specialXp=160004 playerXp=160005 gearSpecialXp loopUpgrade singleHeroShopTicket "
     "heroShopTicket itemShopTicket"},
    {"loopType", "secondary_loop=1130001 campaign_loop=1130002 main_loop=1130003"},
    {"campaignLoop", "campaign_main=1140001"},
    {"levelUpParameters", "level_up_default=170001"},
    {"missionContext",
     "context_onboarding=1090001 context_achievements=1090002 context_daily=1090003 context_weekly=1090004"},
    {"missionContextEndType",
     "end_never=1200001 end_natural_day=1200002 end_start_of_the_week=1200003 end_manual=1200004"},
    {"hero", "hero_ironvale=20001 hero_brute hero_theBoss"},
    {"rank", "rank_rare rank_elite"},
    {"gearType", "gear_type_legs gear_type_chest gear_type_hands gear_type_feet"},
    {"stat", "hp attack attackSpeed critChance critDmg def magicAtk physicAtk magicRes physicRes lifesteal recovery"},
    {"playerLevelFormulaMultipliers", "playerLevelFormulaMultipliers"},
    {"settingsMainLoop", "settings_ml_default"},
    {"settingsKinfolds", "settings_kinfolds_default"},
    {"slHeroPool", "hero_pool_1"},
};

// The text columns whose texts the code fills with parameters; every other table's text is shown as written.
const std::set<std::pair<std::string, std::string>> kTextsWithParameters = {{"mission", "tid"}};

// Abilities whose performance on screen applies particular effects itself.
const Columns kEffectsByAbility = {
    {"biohazardSpell1", "damageAoe"},
    {"bruteSpell1", "push"},
    {"bruteHeroSpell1", "push"},
    {"hydroSpell1", "damage damageOverTime"},
    {"ironvaleSpell1", "damage damageOverTime"},
    {"nuclearSpell1", "shield"},
    {"wonderKidSpell1", "bounce"},
    {"racerSpell1", "damageOverTime sleep silence"},
    {"voltSpell1", "damageOverTime"},
    {"valkyrieSpell1", "damageAoeOverTime"},
};

// Silences the rules' own log while it lives, and gives back the level that it found however its scope is left: a
// level left raised by a throw would let every later check that finds faults through the log pass in silence.
class QuietRulesLog {
public:
    // The member below is initialised before this body runs, so it holds the level from before the
    // change.
    QuietRulesLog() { foundation::StandaloneLog::ChangeLogLevel(std::numeric_limits<int>::max()); }
    // A copy would restore the level a second time, at the end of its own life, perhaps while
    // another object still needs the silence.
    QuietRulesLog(const QuietRulesLog&) = delete;
    QuietRulesLog& operator=(const QuietRulesLog&) = delete;
    ~QuietRulesLog() { foundation::StandaloneLog::ChangeLogLevel(m_level); }

private:
    int m_level = foundation::StandaloneLog::GetCurrentLogLevel();
};

// Holds the place that is being checked, the problems found so far and what earlier checks leave
// for later ones. It is made for a single Run. The content set is held by reference and has to
// outlive it.
class Checker {
public:
    Checker(ContentSet& set, std::shared_ptr<Localiser> localiser, TutorialNames tutorialNames)
        : m_set(set),
          m_catalog(*set.Catalog()),
          m_localiser(std::move(localiser)),
          m_tutorialNames(std::move(tutorialNames)) {}

    std::vector<ContentProblem> Run() {
        // The checks below split skus and look rows up without testing each step, so they need
        // columns that already keep their rules. Stopping here also spares the reader follow-up
        // faults of the same broken cell.
        m_problems = state::CheckColumns(m_set);
        if (!m_problems.empty()) return m_problems;
        CheckFixedRows();
        CheckPlayerLevels();
        CheckTexts();
        CheckWordings();
        CheckRewardsAndPrices();
        // Has to come before CheckHeroes, which leaves out heroes whose effects were found faulty
        // here.
        CheckEffects();
        CheckHeroes();
        CheckAbilityRows();
        CheckGear();
        CheckMainLoop();
        CheckCampaign();
        CheckRegularLoops();
        CheckShops();
        CheckMissions();
        CheckTutorial();
        CheckVisuals();
        // Has to come last of the checks that deal in currencies: it reads what
        // CheckRewardsAndPrices and CheckShops have gathered, and before them all currencies would
        // seem to come from nowhere.
        CheckCurrencyFlow();
        return m_problems;
    }

private:
    // Runs a check on one row; what it throws or logs as an error is a problem too.
    void Check(std::string_view table, std::string_view sku, const std::function<void()>& check,
               std::string_view column = {}) {
        // The place is kept in members so that Require needs no arguments for it. A nested Check
        // overwrites it and does not put it back, so whatever an outer check needs from the place
        // has to be read before the inner one starts.
        m_table = table;
        m_sku = sku;
        m_column = column;
        std::vector<std::string> errors;
        // Listens for the length of this call. The list of errors is declared before the listener,
        // so it is still there when the listener goes.
        const ConsoleListener listener([&errors](LogType type, std::string_view line) {
            if (type >= LogType::Error) errors.push_back(Console::StripTags(line));
        });
        try {
            check();
        } catch (const std::exception& error) {
            // A throw ends the check of this row, but the checks of other rows go on. The place
            // may have moved during the check, and the problem is put at the column that was
            // current when it threw.
            Require(false, error.what());
        }
        // Logged errors are held back until the check is over, so they follow the row's own
        // requirements in the list and are reported at the place that the check leaves behind.
        // That is why checks that set the column themselves clear it at their end.
        for (const std::string& error : errors) {
            Require(false, error);
        }
    }

    // Records the problem and carries on, so code after a failed requirement still runs and must
    // not rely on it. The text of the problem is built before the call whether or not it is
    // needed, so building it must work for good rows too.
    void Require(bool condition, const std::string& problem) {
        if (!condition) m_problems.push_back({m_table, m_sku, m_column, problem});
    }

    // A cell left blank that the row needs, named in the form that the column check names a required one.
    void RequireCell(bool filled, const std::string& column, const std::string& why) {
        // Names the column that it is given and leaves the current one as it is, so several cells
        // of one row can be required in turn.
        if (!filled) m_problems.push_back({m_table, m_sku, column, Format("empty \"{0}\": {1}", column, why)});
    }

    // Runs the check on the rows in table order, which CheckMainLoop relies on to compare a row
    // with the one before it. The type and the name have to belong to the same table.
    template <class Table, class F>
    void ForRows(std::string_view name, F check) {
        for (const auto* row : m_catalog.GetTable<Table>(name)->GetDefinitions()) {
            Check(name, row->Sku(), [&] { check(*row); });
        }
    }

    // The cast to a reference throws for a table of another kind instead of giving null. The
    // reference outlives the local handle, so it relies on the provider keeping the table.
    const RawDataTable_AsMultipleAttributeByteArray& Raw(const std::string& table) const {
        const auto raw = m_set.DataProvider().GetTable(m_catalog.TableNameToTableId(table));
        return dynamic_cast<const RawDataTable_AsMultipleAttributeByteArray&>(*raw);
    }

    // Calls the check with the column's name and the cell's text, one column after another and
    // within it one row after another. The shop entry of the prices names 6 columns, so a table of
    // 4 shops gives 24 calls. The columns must exist in the table, as the cell is dereferenced.
    void ForCells(const Columns& columns, const std::function<void(const std::string&, const std::string&)>& check) {
        for (const auto& [table, names] : columns) {
            const auto& raw = Raw(table);
            for (const std::string& column : Split(names, ' ')) {
                for (int id : raw.GetDefinitionIds()) {
                    Check(
                        table, *raw.GetAttributeAsString(id, "sku"),
                        [&] { check(column, *raw.GetAttributeAsString(id, column)); }, column);
                }
            }
        }
    }

    // An empty id passes, since a cell without a text is a matter for the column rules and not for
    // this one.
    void RequireText(const std::string& tid) {
        Require(tid.empty() || m_localiser->ContainsTid(tid), std::string(kNoText) + tid);
    }

    void RequireAsset(const std::string& path) {
        Require(std::filesystem::exists(ShareFolder() / "assets" / path), "no visual " + path);
    }

    // An empty sku means that no script is named. Table lookups by sku are tested against 0
    // throughout, with a negative id standing for a row that is not there.
    void RequireSequence(const std::string& sku) {
        Require(sku.empty() || m_catalog.TutorialSequenceTable()->GetIdFromSku(sku) >= 0, "no tutorial script " + sku);
    }

    void CheckFixedRows() {
        for (const auto& [table, rows] : kFixedRows) {
            for (const std::string& row : Split(rows, ' ')) {
                // The entry "sc=160001" splits into the sku and its id, while "gearSpecialXp"
                // gives one part and so asks for the row without caring about its id.
                const auto skuAndId = Split(row, '=');
                const int id = Raw(table).GetIdFromSku(skuAndId[0]);
                // A row that is there but under another id is named at its id.
                const bool checksId = skuAndId.size() == 2 && id >= 0;
                Check(
                    table, skuAndId[0],
                    [&] {
                        Require(id >= 0, "the code relies on this row");
                        // The first test stops before the second part is read when an entry has no
                        // id or the row is missing, so a missing row is named once. The message is
                        // built in either case, which is why it takes the last part: that one
                        // exists even where there is no id.
                        Require(!checksId || ToText(id) == skuAndId[1], "the code relies on its id " + skuAndId.back());
                    },
                    checksId ? "id" : "");
            }
        }
    }

    void CheckTexts() {
        Columns columns;
        // The text columns are found through the schema, so a new column whose first form is a
        // text id is checked without a change here. Columns that the loaded table lacks are left
        // out, because ForCells would read a cell from them.
        for (const TableRules& table : SchemaRules()) {
            const auto& present = Raw(std::string(table.table)).AttributeNames();
            for (const ColumnRule& column : table.columns) {
                if (!column.forms.empty() && column.forms.front().kind == CellForm::Kind::Tid &&
                    Contains(present, column.column))
                    columns.emplace_back(table.table, column.column);
            }
        }
        ForCells(columns, [&](const std::string& column, const std::string& tid) {
            RequireText(tid);
            // The current table was set by ForCells for this cell. Parameters are looked for after
            // the text itself, because that step may move the place to the text.
            if (!kTextsWithParameters.contains({m_table, column})) RequireNoParameter(tid);
        });
        // A name that is not known is named once, above, and not again for its plural.
        for (const auto* currency : m_catalog.CurrencyTable()->GetDefinitions()) {
            const std::string& name = currency->TidName();
            if (!name.empty() && !m_localiser->ContainsTid(name)) continue;
            // The plural is the id of the name with "_PL" after it, and it is asked for even if no
            // amount is shown anywhere yet.
            Check("currency", currency->Sku(), [&] { RequireText(name + "_PL"); });
        }
    }

    // A "%U1" in a text that the code fills with nothing would be shown as written. It is the text's fault, named
    // once at the text.
    void RequireNoParameter(const std::string& tid) {
        // The order of the tests matters: a text is marked as looked at only once it is known to
        // exist. A text that many cells use is read the first time and skipped after that, so the
        // fault names the first cell that shows it.
        if (tid.empty() || !m_localiser->ContainsTid(tid) || !m_unfilled.insert(tid).second) return;
        static const std::regex parameter("%U[0-9]+");
        std::smatch found;
        const std::string text = m_localiser->Localise(tid);
        if (!std::regex_search(text, found, parameter)) return;
        // Has to be put together before the Check below, which sets the table to the texts and
        // clears the column.
        const std::string user = Format("{0}, column {1}", m_table, m_column);
        Check("texts", tid, [&] {
            Require(false, Format("\"{0}\" is never filled in: {1} shows this text as written", found.str(), user));
        });
    }

    // A text as the player would see it: what it embeds put in, and its markup read as the text on screen reads it.
    // An id in angle brackets that no text has, or a tag that the markup does not know, would be shown as written.
    // A text that only embeds another's fault is not named for it.
    void CheckWordings() {
        std::map<std::string, std::pair<std::string, std::string>> faults;  // By text id: the text, and its fault.
        for (const std::string& tid : m_localiser->GetTids()) {
            Check("texts", tid, [&] {
                const std::string text = m_localiser->Localise(tid);
                // Faults are gathered for all texts before any is named, since whether a text
                // merely embeds another's fault can only be told when both are known.
                if (const std::string fault = WordingFault(text); !fault.empty()) faults[tid] = {text, fault};
            });
        }
        for (const auto& [tid, fault] : faults) {
            // A text is passed over when another faulty text has the same fault and stands whole
            // inside it. If one text reads "Win <foo>" and another embeds it as "Go and Win <foo>
            // now", the second contains the first, so the fault is named at the first alone.
            const bool embedded = std::ranges::any_of(faults, [&](const auto& other) {
                return other.first != tid && other.second.second == fault.second &&
                       ContainsText(fault.first, other.second.first);
            });
            if (!embedded) Check("texts", tid, [&] { Require(false, fault.second); });
        }
    }

    // Gives the fault in words, or an empty string for a text that reads well. The same words for
    // the same fault matter, as CheckWordings compares them to find embedded faults.
    static std::string WordingFault(const std::string& text) {
        if (text.starts_with("Sentence error")) return "a \"<\" without its \">\"";
        // Tags that the markup knows are gone from the plain text, so a "<" that is left belongs
        // to something it did not understand.
        const std::string plain = engine::ParseMarkup(text, 1).plain;
        const size_t open = plain.find('<');
        if (open == std::string::npos) return {};
        // Cuts out the piece in brackets. In "Win <foo> now" the "<" is at 4 and the ">" at 8, so
        // 8 - 4 + 1 = 5 characters are taken: "<foo>".
        return std::string(kNoText) + "or markup " + plain.substr(open, plain.find('>', open) - open + 1);
    }

    // Reads each cell the way the game does, for its faults and for its currencies. It fills the
    // earned and spent sets that CheckCurrencyFlow compares later.
    void CheckRewardsAndPrices() {
        ForCells(kRewardColumns, [&](const std::string&, const std::string& text) {
            if (text.empty()) return;
            const auto pack = battle::RewardsParser::ParseRewardPack(text, &m_catalog, true);
            foundation::RandomMD5 random(1);
            // The outcome of this draw is not used. It is made so that a pack that cannot be drawn
            // throws or logs here, and the fixed seed makes the result the same on each run.
            pack->Consolidate(random);
            // Takes everything that the pack could give rather than one draw, so a reward with a
            // small chance still counts as earned.
            const auto possible = pack->ConsolidateAllPossibleRewards();
            for (const auto& [sku, amount] : possible.currencies()) {
                m_earned.insert(sku);
                // Keeps the first giver and leaves it alone when a later cell gives the same sku,
                // so a problem with the sku points to one steady place.
                m_givers.try_emplace(sku, m_table, m_sku, m_column);
            }
        });
        ForCells(kPriceColumns, [&](const std::string&, const std::string& text) {
            if (text.empty()) return;
            // A price that cannot be parsed is taken as an empty one here and adds nothing to what
            // is spent.
            const auto price = state::Price::PriceFromString(text).value_or(state::Price());
            for (const auto& [sku, amount] : price.currencies) {
                m_spent.insert(sku);
            }
        });
    }

    // Each effect is built on its own, so that one that lacks a parameter row is named at its row, where the rows
    // that it needs are missing, rather than at every hero who uses it.
    void CheckEffects() {
        battle::AbilityFactoryStandalone abilities(m_catalog);
        for (const auto* effect : m_catalog.HeroAbilityEffectTable()->GetDefinitions()) {
            // Effects that are switched off may be unfinished, so they are not built and cannot
            // mark a hero's ability as faulty.
            if (!effect->Enabled()) continue;
            CheckEffect("heroAbilityEffect", effect->Sku(), [&] {
                // The rules of the columns have passed its target, type and conditions, so a lack of parameters is
                // what is left to fail it; the factory's own log of that is held back for the row's own words.
                const bool built = [&] {
                    // Lives for this one call. The log is back at its level before the parameters
                    // are read below, so an error there is still caught by Check.
                    const QuietRulesLog quiet;
                    return abilities.GenerateIngredient(effect->Sku()) != nullptr;
                }();
                const std::string given = abilities.ParseAbilityParameters(effect->Sku()).ToString();
                // Drops the first word and keeps the rest with its leading blank, which joins on
                // to "it has" in the message. With no blank at all the search gives the largest
                // size, and taking the smaller of the two cuts at the end and yields an empty
                // string instead of a throw.
                const std::string names = given.substr(std::min(given.find(' '), given.size()));
                Require(built,
                        Format("the effect {0} needs a parameter that no row of abilityParameter gives: it has{1}",
                               effect->EffectType(), names.empty() ? " none" : names));
            });
        }
        battle::PassiveFactory passives(m_catalog);
        for (const auto* effect : m_catalog.HeroPassiveEffectTable()->GetDefinitions()) {
            if (!effect->Enabled()) continue;
            CheckEffect("heroPassiveEffect", effect->Sku(), [&] {
                // Both flags start as true and are handed to the parser, which reports through
                // them. They are kept apart because the cure differs: a wrong type is mended in
                // the effect's row, a lack of parameters in passiveParameter.
                bool knownType = true;
                bool hasParameters = true;
                passives.ParsePassiveEffect(effect->Sku(), std::numeric_limits<int>::max(), knownType, hasParameters);
                Require(knownType, "the passives know no effect " + effect->EffectType());
                Require(hasParameters, Format("the effect {0} needs a parameter that no row of passiveParameter gives",
                                              effect->EffectType()));
            });
        }
    }

    // Compares the number of problems before and after, so an effect is marked as faulty whichever
    // way its fault came up: required, thrown or logged. CheckHeroes reads the marks through
    // UsesFaultyEffect.
    void CheckEffect(std::string_view table, const std::string& sku, const std::function<void()>& build) {
        const size_t known = m_problems.size();
        Check(table, sku, build);
        if (m_problems.size() > known) m_faultyEffects.insert(sku);
    }

    // One faulty effect in the list is enough, since the ability or passive as a whole is built
    // from all of them.
    bool UsesFaultyEffect(const std::string& effectSkus) const {
        return std::ranges::any_of(Utils::StringToArray(effectSkus),
                                   [&](const std::string& sku) { return m_faultyEffects.contains(sku); });
    }

    void CheckHeroes() {
        battle::AbilityFactoryStandalone abilities(m_catalog);
        battle::PassiveFactory passives(m_catalog);
        const auto ranks = m_catalog.RankTable()->GetDefinitions();
        ForRows<IHeroTable>("hero", [&](const IHeroDefinition& hero) {
            const auto* ability = m_catalog.HeroAbilityTable()->GetDefinitionBySku(hero.AbilitySku());
            // An ability with a faulty effect would fail here for a reason already named at the
            // effect's row. Where the ability's row itself is missing it is still built, so that
            // the failure is named at the hero.
            if (!ability || !UsesFaultyEffect(ability->AbilityEffectSkus()))
                Require(abilities.GenerateAbility(hero.Id()) != nullptr, "its ability cannot be built");
            const auto* passive = m_catalog.HeroPassiveTable()->GetDefinitionBySku(hero.PassiveSku());
            // The result is not looked at: a passive that cannot be generated shows through what
            // the factory throws or logs, which Check picks up.
            if (!passive || !UsesFaultyEffect(passive->PassiveEffectSkus()))
                passives.GeneratePassive(hero.Id(), Count(ranks));
            // Heroes that are not enabled are enemies, and those may go without a passive.
            Require(!hero.Enabled() || !hero.PassiveSku().empty(), "a hero needs a passive");
            Require(Contains(Utils::StringToArray(hero.TagsSku()), "tag_fighter"), "passives rely on tag_fighter");
            // The part after the first underscore has to be a number, as in "faction_3". A sku
            // without an underscore makes at() throw, which Check reports for this hero.
            Require(TryParse<int>(Split(hero.FactionSku(), '_').at(1)).has_value(), "its faction has no number");
            Require(m_catalog.ArchetypeSpecialIncreaseTable()->GetDefinitionFromRoleSku(hero.RoleSku()),
                    "its role has no growth row");
        });
        ForRows<IRankTable>("rank", [&](const IRankDefinition& rank) {
            // The rank's number has to match its position: the row at index 0 needs 1, the next
            // one 2. A gap, a repeat or rows in another order all fail this one comparison.
            Require(rank.NumericValue() == IndexOf(ranks, &rank) + 1, "ranks count from 1 in table order");
            const bool canRankUp = m_catalog.RankUpRequirementsTable()->GetRankUpRequirementsByBaseRank(rank.Sku());
            // The comparison works both ways: a rank before the last without requirements is a
            // fault, and so is a last rank that has them.
            Require(canRankUp == (&rank != ranks.back()), "every rank but the last needs rank-up requirements");
        });
    }

    // The factories drop such a parameter without a word.
    void RequireAllowed(int parameterTypeId, const std::string& value) {
        const std::string& allowed =
            m_catalog.AbilityParameterTypeTable()->GetDefinition(parameterTypeId)->AllowedValues();
        // A parameter type without a list of allowed values takes anything. Otherwise the cell is
        // compared as a whole with each entry of the list.
        Require(allowed.empty() || Contains(Utils::StringToArray(allowed), value), value + " is not an allowed value");
    }

    void CheckAbilityRows() {
        ForRows<IAbilityParameterTable>(
            "abilityParameter", [&](const auto& row) { RequireAllowed(row.ParameterTypeId(), row.StringValues()); });
        ForRows<IPassiveParameterTable>("passiveParameter", [&](const auto& row) {
            RequireAllowed(row.ParameterTypeId(), row.StringValueByPassiveRank());
        });
        for (const auto& [sku, needed] : kEffectsByAbility) {
            Check("heroAbility", sku, [&] {
                // The row is read right after this, so a missing one has to end the check here,
                // which a plain Require would not do.
                const auto* ability = NotNull(m_catalog.HeroAbilityTable()->GetDefinitionBySku(sku), "row");
                std::set<std::string> types;
                for (const std::string& effect : Utils::StringToArray(ability->AbilityEffectSkus())) {
                    types.insert(m_catalog.HeroAbilityEffectTable()->GetDefinitionBySku(effect)->EffectType());
                }
                // Extra effects and their order do not matter; each type that the performance
                // applies has to be among those of the ability.
                for (const std::string& type : Split(needed, ' ')) {
                    Require(types.contains(type), "its performance needs the effect " + type);
                }
            });
        }
    }

    void CheckGear() {
        ForRows<IGearTable>("gear", [&](const IGearDefinition& gear) {
            // Only the names of the stats are tested here. The values are split off as numbers on
            // the way, so a cell that cannot be converted comes up through Check.
            for (const auto& [stat, value] : Utils::StringToFloatDictionary(gear.StatsValues())) {
                Require(m_catalog.StatTable()->GetIdFromSku(stat) >= 0, "no stat " + stat);
            }
            const auto substats = m_catalog.GearSubstatsPerTypeTable()->GetGearSubstatsByType(gear.TypeSku());
            // Tests for a missing list first, since a gear type without substats has none to
            // count. A rarity that allows 4 substats needs at least 4 in the type's list, or a
            // piece could not be filled without a repeat.
            Require(substats &&
                        Count(*substats) >= m_catalog.GearRarityTable()->GetDefinition(gear.RarityId())->MaxSubstats(),
                    "its type has fewer substats than its rarity allows");
        });
        ForRows<IGearSubstatsPerTypeTable>("gearSubstatsPerType", [&](const auto& substat) {
            Require(m_catalog.GearSubstatsValueTable()->GetDefinitionByGearSubstatsPerTypeSkuAndLevel(substat.Sku(), 1),
                    "no value for level 1");
        });
    }

    void CheckMainLoop() {
        const auto regions = m_catalog.MainLoopRegionTable()->GetSortedRegionDefinitions();
        ForRows<IMainLoopRegionTable>("mainLoopRegion", [&](const IMainLoopRegionDefinition& region) {
            // The position is found by the row's address in the sorted list. With indexes 1, 2 and
            // 4 the third row stands at position 3 and is the one named.
            Require(region.RegionIndex() == IndexOf(*regions, &region) + 1, "regions count from 1 without gaps");
            // Slots count from 1 up to and including the number of enemies in a wave, and each
            // needs its own row of positions.
            for (int slot = 1; slot <= region.EnemyPerWave(); ++slot) {
                Require(m_catalog.MainLoopRegionPositionTable()->GetRegionPositionDefinitionByRegionSkuAndSlot(
                            region.Sku(), slot),
                        Format("no enemies for slot {0}", slot));
            }
        });
        int64_t covered = 0;
        ForRows<IMainLoopClickerDamageTable>("mainLoopClickerDamage", [&](const auto& row) {
            // Compares the row's lower bound with the upper bound of the row before and then
            // stores its own, so rows must be listed by rising power and meet at the same number.
            // After a row from 0 to 100, one from 100 to 500 passes, while one from 150 leaves the
            // powers between without a row. The bound moves on even after a fault, so one gap is
            // named once.
            Require(row.PowerMin() <= std::exchange(covered, row.PowerMax()), "powers below its range have no row");
        });
    }

    void CheckCampaign() {
        ForRows<ICampaignLoopRuleTable>("campaignLoopRule", [&](const auto& rule) {
            Require(rule.CompletedWavesToWin() == 1, "a live stage never spawns a second wave");
        });
        ForRows<ICampaignLoopStageTable>("campaignLoopStage", [&](const ICampaignLoopStageDefinition& stage) {
            const auto stages =
                m_catalog.CampaignLoopStageTable()->GetDefinitionsByChapterId(stage.CampaignLoopChapterId());
            // Each stage asks for the one before it, so in a chapter with stages 1, 2 and 4 the
            // fault is named at 4. The first stage is exempt, having none before it.
            Require(stage.Order() == 1 || stages->contains(stage.Order() - 1), "stages count from 1 without gaps");
            Require(m_catalog.CampaignLoopWaveTable()->GetDefinitionByStageIdAndWave(stage.Id(), 1), "no wave 1");
        });
        ForRows<ICampaignLoopWaveTable>("campaignLoopWave", [&](const auto& wave) { CheckWave(wave); });
        ForRows<ICampaignNarrativeTable>("campaignNarrative",
                                         [&](const auto& narrative) { RequireSequence(narrative.NarrativeSku()); });
    }

    // The lists of a wave go in step, as the schema holds them: the n-th of each belongs to the n-th enemy.
    void CheckWave(const ICampaignLoopWaveDefinition& wave) {
        // ForRows sets no column, so the check names the one it is about to read. If reading the
        // list throws, the problem then lands on the right cell.
        m_column = "enemiesSlot";
        const auto slots = Utils::StringToIntArray(wave.EnemiesSlot());
        // A set drops repeats, so slots 1, 3 and 3 give 2 different values out of 3 and fail.
        Require(std::set(slots.begin(), slots.end()).size() == slots.size(), "two enemies cannot share a slot");
        m_column = "bossIndexes";
        const int count = Count(Utils::StringToArray(wave.EnemiesSkus()));
        const auto bosses = Utils::StringToIntArray(wave.BossIndexes());
        // The test for an empty cell has to come first, because the largest of no numbers is not
        // defined. In a wave of 3 enemies a boss index of 3 means the last one, and 4 points past
        // the list.
        Require(wave.BossIndexes().empty() || std::ranges::max(bosses) <= count,
                "a boss counts from 1 among the enemies");
        // Needs strictly fewer bosses than enemies: 2 of 3 passes, 3 of 3 does not.
        Require(Count(Utils::StringToArray(wave.BossIndexes())) < count,
                "the idle battle needs an enemy that is no boss");
        // Errors logged during the check are added after it ends, and without this they would be
        // put down to the boss indexes.
        m_column.clear();
    }

    void CheckRegularLoops() {
        ForRows<ISecondaryLoopsTable>("secondaryLoops", [&](const ISecondaryLoopsDefinition& loop) {
            // The icon's sku has to carry the reward's sku after its first underscore, so
            // "icon_xp" would stand for xp. Without an underscore at() throws, and Check reports
            // it for this loop.
            Require(m_catalog.CurrencyTable()->GetIdFromSku(Split(loop.IconSku(), '_').at(1)) >= 0,
                    "its icon must name its main reward");
            RequireSequence(loop.NarrativeSku());
            // The column has to equal the highest rank in the table: a higher one would promise
            // ranks without rows, and a lower one would hide rows that exist.
            Require(m_catalog.SlRankUpsTable()->GetMaxRank(loop.Sku()) == loop.MaximumRank(), "maximumRank is off");
            // Ranks count from 0 here, unlike levels and slots, and the highest one is included.
            for (int rank = 0; rank <= loop.MaximumRank(); ++rank) {
                Require(m_catalog.SlRankUpsTable()->GetDefinitionByLoopSkuAndLevel(loop.Sku(), rank),
                        Format("no rank {0}", rank));
                Require(PaysEveryWave(loop, rank), Format("no reward for every wave at rank {0}", rank));
            }
        });
    }

    // True when the loop has a milestone at wave 1 and that milestone has a reward row for the
    // rank. A loop with no milestones at all gives false and so is named at each of its ranks.
    bool PaysEveryWave(const ISecondaryLoopsDefinition& loop, int rank) const {
        const auto milestones = m_catalog.SlRewardMilestonesTable()->GetDefinitionsBySecLoopSku(loop.Sku());
        return milestones && std::ranges::any_of(*milestones, [&](const auto* milestone) {
                   return milestone->WaveMilestone() == 1 &&
                          m_catalog.SlWaveBasedRewardsPerRankTable()->GetDefinitionByWaveIntervalSkuAndRank(
                              milestone->Sku(), rank);
               });
    }

    // Each refresh draws a shop's offers by their weights at its level: a shop with nothing to draw at some level
    // shows an empty tab, and an offer that weighs nothing at every level is never shown.
    void CheckDraws() {
        const state::ShopRules rules(m_catalog);
        ForRows<IShopTable>("shop", [&](const IShopDefinition& shop) {
            if (!shop.Enabled()) return;
            const auto levels = m_catalog.ShopLevelProgressionTable()->GetSortedProgressionByShopSku(shop.Sku());
            // Rows are sorted by level, so the last one gives the highest. A shop without
            // progression stays at level 1, which is still checked.
            const int top = levels && !levels->empty() ? levels->back()->Level() : 1;
            const auto configuration = state::ShopConfiguration::FromDefinition(shop);
            for (int level = 1; level <= top; ++level) {
                // Only whether anything comes out matters, not what, so a fixed seed will do and
                // keeps the run repeatable.
                foundation::RandomMD5 random(1);
                if (!rules.RollOffers(configuration, level, random).empty()) continue;
                const std::string nothing =
                    Format("has nothing to offer at level {0}: no offer of it weighs above 0 there", level);
                // The weights are what a person changes: named at the first row in force there, unless the shop has
                // no offer to weigh.
                const auto [weights, row] =
                    shop.ShopType() != "random"
                        ? WeightInForce<INormalShopItemTable, INormalShopItemsProbabilityTable>(
                              "normalShopItem", "normalShopItemsProbability",
                              &INormalShopItemsProbabilityDefinition::NormalShopItemsId, shop.Sku(), level)
                        : WeightInForce<IRandomShopItemTable, IRandomShopItemsProbabilityTable>(
                              "randomShopItem", "randomShopItemsProbability",
                              &IRandomShopItemsProbabilityDefinition::RandomShopItemsId, shop.Sku(), level);
                // No row could be found to change, so the fault stays with the shop itself, at the
                // place that ForRows has set.
                if (row.empty()) return Require(false, "it " + nothing);
                // Pushed straight into the list because the fault belongs to a row of the weights,
                // while the current place is the shop.
                m_problems.push_back({weights, row, "probability", shop.Sku() + " " + nothing});
                // Stops at the first level with nothing to offer. One missing weight often empties
                // the levels above as well, and those would repeat the same fault.
                return;
            }
        });
        RequireWeighed<INormalShopItemTable, INormalShopItemsProbabilityTable>(
            "normalShopItem", "normalShopItemsProbability", &INormalShopItemsProbabilityDefinition::NormalShopItemsId);
        RequireWeighed<IRandomShopItemTable, IRandomShopItemsProbabilityTable>(
            "randomShopItem", "randomShopItemsProbability", &IRandomShopItemsProbabilityDefinition::RandomShopItemsId);
    }

    // The sku of the first weight row, in table order, that sets the weight of one of the shop's offers at the level:
    // one listed at that level, or else the last listed below it. Empty where no row weighs an offer of the shop there.
    template <class ItemTable, class WeightTable, class Weight>
    std::pair<std::string, std::string> WeightInForce(std::string_view items, std::string_view weights,
                                                      int (Weight::*itemIdOf)() const, const std::string& shopSku,
                                                      int level) const {
        // Weight rows name an offer and not its shop, so the shop's offers are gathered first and
        // the weights are then filtered by them.
        std::set<int> offers;
        for (const auto* item : m_catalog.GetTable<ItemTable>(items)->GetDefinitions()) {
            if (item->ShopSku() == shopSku) offers.insert(item->Id());
        }
        // For each offer, the row with the highest level that is not above the asked one. With
        // rows at levels 1, 3 and 5 and level 4 asked for, the row at 3 is in force. Of two rows
        // at the same level the first listed stays.
        std::map<int, const Weight*> inForce;
        for (const auto* row : m_catalog.GetTable<WeightTable>(weights)->GetDefinitions()) {
            const int offer = (row->*itemIdOf)();
            if (!offers.contains(offer) || row->Level() > level) continue;
            const auto [found, added] = inForce.try_emplace(offer, row);
            if (!added && row->Level() > found->second->Level()) found->second = row;
        }
        const Weight* first = nullptr;
        for (const auto* row : m_catalog.GetTable<WeightTable>(weights)->GetDefinitions()) {
            const auto found = inForce.find((row->*itemIdOf)());
            // Compares addresses, so a row that a later one has replaced for its offer is passed
            // over even though the offer is known.
            if (found == inForce.end() || found->second != row) continue;
            // A row at the asked level wins as soon as it is met, even if a row from a lower level
            // came earlier in the table; that earlier one is kept as the answer for when no exact
            // row turns up.
            if (row->Level() == level) return {std::string(weights), row->Sku()};
            if (!first) first = row;
        }
        return {std::string(weights), first ? first->Sku() : std::string()};
    }

    // The member pointer lets the same code serve both kinds of shop items, whose weight tables
    // call their offer's id by different names. One weight above 0 at any level is enough for an
    // offer to pass; the levels themselves are the business of CheckDraws.
    template <class ItemTable, class WeightTable, class Weight>
    void RequireWeighed(std::string_view items, std::string_view weights, int (Weight::*itemIdOf)() const) {
        std::set<int> weighed;
        for (const auto* row : m_catalog.GetTable<WeightTable>(weights)->GetDefinitions()) {
            if (row->Probability() > 0) weighed.insert((row->*itemIdOf)());
        }
        ForRows<ItemTable>(items, [&](const auto& item) {
            Require(weighed.contains(item.Id()),
                    Format("it is never offered: no row of {0} gives it a weight above 0", weights));
        });
    }

    // A refresh fills every slot, drawing again among the offers that weigh above 0; where there are fewer things to
    // draw than slots, the same offer of the same thing shows twice. An offer of a set of currencies counts each.
    template <class ItemTable, class WeightTable, class Weight>
    size_t Offerable(std::string_view items, std::string_view weights, int (Weight::*itemIdOf)() const,
                     const std::string& shopSku) const {
        // Levels are left aside here: an offer counts if it weighs above 0 at any level, so the
        // result is the most that the shop can draw from over all its levels.
        std::set<int> weighed;
        for (const auto* row : m_catalog.GetTable<WeightTable>(weights)->GetDefinitions()) {
            if (row->Probability() > 0) weighed.insert((row->*itemIdOf)());
        }
        size_t things = 0;
        for (const auto* item : m_catalog.GetTable<ItemTable>(items)->GetDefinitions()) {
            if (item->ShopSku() != shopSku || !weighed.contains(item->Id())) continue;
            for (const std::string& sku : Utils::StringToArray(item->Items())) {
                const auto* set = m_catalog.CurrencySetTable()->GetDefinitionBySku(sku);
                // An offer of two plain items and a set of three currencies adds 2 + 3 = 5. The
                // same item in two offers counts twice, since those are different offers.
                things += set ? Utils::StringToArray(set->CurrencySkus()).size() : 1;
            }
        }
        return things;
    }

    void CheckSlots() {
        for (const auto* shop : m_catalog.ShopTable()->GetDefinitions()) {
            if (!shop->Enabled()) continue;
            // A shop of any type other than "random" draws from the normal items, the same
            // division that CheckDraws makes.
            const size_t things = shop->ShopType() != "random"
                                      ? Offerable<INormalShopItemTable, INormalShopItemsProbabilityTable>(
                                            "normalShopItem", "normalShopItemsProbability",
                                            &INormalShopItemsProbabilityDefinition::NormalShopItemsId, shop->Sku())
                                      : Offerable<IRandomShopItemTable, IRandomShopItemsProbabilityTable>(
                                            "randomShopItem", "randomShopItemsProbability",
                                            &IRandomShopItemsProbabilityDefinition::RandomShopItemsId, shop->Sku());
            // A shop with nothing to draw is named by the draws.
            if (things == 0 || std::cmp_less_equal(shop->Slots(), things)) continue;
            // Reached when the slots outnumber the things: 6 slots with 4 things are named, 6 with
            // 6 pass. There is no Check around this loop, so the place is given in full.
            m_problems.push_back({"shop", shop->Sku(), "slots",
                                  Format("{0} slots, but only {1} offers of things to fill them: the same offer would "
                                         "show twice",
                                         shop->Slots(), things)});
        }
    }

    // With a multiplier or a boost of 0, each player level costs the base value alone: a base value of 0 too would
    // reach every level at once.
    void CheckPlayerLevels() {
        const auto* table = m_catalog.PlayerLevelFormulaMultipliersTable();
        const auto* curve = table->GetDefinitionBySku("playerLevelFormulaMultipliers");
        // A missing row is already named by CheckFixedRows. Otherwise the base value matters when
        // either factor is 0: a multiplier of 2 with a boost of 0 and a base of 10 passes, and the
        // same with a base of 0 is a fault.
        if (!curve || (curve->Multiplier() != 0 && curve->BoostValue() != 0) || curve->BaseValue() > 0) return;
        m_problems.push_back({"playerLevelFormulaMultipliers", curve->Sku(), "baseValue",
                              "0, with no growth: every player level would be reached at once"});
    }

    // A gem buys many coins wherever the content sells one for the other, so an offer that asks more gems than coins
    // has had its two prices swapped. A price of 0 says nothing of the other.
    void CheckPrices() {
        ForRows<INormalShopItemTable>("normalShopItem", [&](const INormalShopItemDefinition& offer) {
            // An offer at 500 gems and 20 coins is named, one at 20 gems and 500 coins is not.
            // Equal prices pass.
            if (offer.PriceSC() == 0 || offer.PriceHC() <= offer.PriceSC()) return;
            m_problems.push_back({"normalShopItem", offer.Sku(), "priceHC",
                                  Format("its gem price of {0} is above its coin price of {1}: the two look swapped",
                                         offer.PriceHC(), offer.PriceSC())});
        });
    }

    void CheckShops() {
        CheckDraws();
        CheckSlots();
        CheckPrices();
        ForRows<IShopTable>("shop", [&](const IShopDefinition& shop) {
            // A shop is at level 1 without any row, as CheckDraws also takes it, so the sorted
            // rows describe the levels after that and the lowest has to be 2.
            Require(
                m_catalog.ShopLevelProgressionTable()->GetSortedProgressionByShopSku(shop.Sku())->front()->Level() == 2,
                "its levels must start at 2");
            // Without it, "special" would leave buying everything without a price; "specialThenHc" and "both" are
            // then paid in hard currency alone.
            RequireCell(shop.PurchaseAllCurrency() != "special" || !shop.PurchaseAllSpecialPrice().empty(),
                        "purchaseAllSpecialPrice", "a shop whose purchaseAllCurrency is special needs one");
            // The requirements from here on concern random shops alone.
            if (shop.ShopType() != "random") return;
            Require(shop.PurchaseAllCurrency() != "both" && shop.PurchaseSingleCurrency() != "both",
                    "a random shop cannot offer both prices");
            RequireCell(!shop.PurchaseSinglePrice().empty(), "purchaseSinglePrice", "every random shop needs one");
            // Any setting but "hc" can ask for the special price of a single item, so the cell
            // must then be filled.
            RequireCell(shop.PurchaseSingleCurrency() == "hc" || !shop.PurchaseSingleSpecialPrice().empty(),
                        "purchaseSingleSpecialPrice", "a random shop whose purchaseSingleCurrency is not hc needs one");
        });
        ForCells({{"normalShopItem", "items"}, {"randomShopItem", "items"}},
                 [&](const auto&, const std::string& items) {
                     for (const std::string& sku : Utils::StringToArray(items)) {
                         const auto* set = m_catalog.CurrencySetTable()->GetDefinitionBySku(sku);
                         // An entry is either the sku of a set, which stands for all the
                         // currencies in it, or the sku of a single thing, which is then a list of
                         // one.
                         const auto skus = Utils::StringToArray(set ? set->CurrencySkus() : sku);
                         for (const std::string& given : skus) {
                             m_earned.insert(given);
                             // Rewards have been read before the shops, so a reward that gives the
                             // same thing stays its giver and a shop is named only where no reward
                             // gives it.
                             m_givers.try_emplace(given, m_table, m_sku, m_column);
                         }
                     }
                 });
    }

    void CheckMissions() {
        std::set<int> used;
        ForRows<IMissionTable>("mission", [&](const IMissionDefinition& mission) {
            used.insert(mission.ObjectiveId());
            // A category that is no number parses to an empty optional, which compares as less
            // than any number, so it fails the test just as 0 does.
            Require(mission.ObjectiveSku() != "gear_equip" || TryParse<int>(mission.Category()) > 0,
                    "its category must be a number of gear pieces");
            // Achievements last for ever, so they do not count days of logging in; such a mission never completes.
            Require(mission.MissionContextId() != MissionContextDefinition::AchievementsProgressContextId ||
                        mission.ObjectiveSku() != kLogInOnADay,
                    "the achievements do not count days of logging in");
        });
        ForRows<IMissionObjectiveTable>(
            "missionObjective", [&](const auto& row) { Require(used.contains(row.Id()), "no mission counts it"); });

        std::map<int, int> pointsByContext;
        for (const auto* mission : m_catalog.MissionTable()->GetDefinitions()) {
            // Adds up the points of all missions in a context. Missions that give 20 and 30 make
            // 50, the most that a player can reach there.
            pointsByContext[mission->MissionContextId()] += mission->MilestonePoint();
        }
        ForRows<IMissionContextMilestoneTable>("missionContextMilestone", [&](const auto& milestone) {
            used.insert(milestone.MissionContextId());
            // Each milestone is measured against the whole sum, not against what earlier
            // milestones leave: with 50 points to be had, one at 50 passes and one at 60 does not.
            // A context without missions counts as 0.
            Require(milestone.PointsRequiredToComplete() <= pointsByContext[milestone.MissionContextId()],
                    "its missions give too few points");
        });
        ForRows<IMissionContextTable>("missionContext",
                                      [&](const auto& row) { Require(used.contains(row.Id()), "no milestones"); });
    }

    // The script parser checks no reference. Each fault is named at the name that it is about.
    void CheckTutorial() {
        // Starts from the tables and not from the links between steps, so a step that no script
        // leads to is checked as well.
        const auto& steps = *m_catalog.TutorialStepTable();
        for (const auto* sequence : m_catalog.TutorialSequenceTable()->GetDefinitions()) {
            Check("tutorial", sequence->Sku(),
                  [&] { Require(steps.GetIdFromSku(sequence->InitialStepSku) >= 0, "no initial step"); });
        }
        for (const auto* step : steps.GetDefinitions()) {
            Check("tutorial", step->Sku(), [&] {
                Require(step->NextStepSku.empty() || steps.GetIdFromSku(step->NextStepSku) >= 0, "no next step");
                RequireScreen(step->ScreenId);
                for (const auto& action : step->Actions) {
                    CheckAction(*step, *action);
                }
                CheckScreensHeld(*step);
                // Requirements on script names leave the last name in the column. Without clearing
                // it, an error logged during the check would be put at a name that it has nothing
                // to do with.
                m_column.clear();
            });
        }
        CheckMainTutorialTeam();
    }

    // What a step points at must be on the screen that it is on by then: its own, or the one that a wait before
    // waited for. Where the wait is for another screen than the one that holds what follows, the wait is the mistake:
    // nothing that the step did before it opens that screen. A tap, a highlight or a wait that leaves input free may
    // lead anywhere, so after one the screen is known again only at the next wait for one.
    void CheckScreensHeld(const TutorialStepDefinition& step) {
        // The caller supplies what it knows of the screens. Without this function there is nothing
        // to compare with, and the check is left out.
        if (!m_tutorialNames.screensHolding) return;
        // A screen that there is not is named as such, and holds nothing.
        const auto known = [&](const std::string& id) {
            return m_tutorialNames.isScreen && m_tutorialNames.isScreen(id) ? id : std::string();
        };
        // The screen that the step is on at this point of its actions, or empty while that is not
        // known. An empty value switches the test of targets off until a wait names a screen
        // again.
        std::string screen = known(step.ScreenId);
        bool waited = false;
        for (const auto& action : step.Actions) {
            if (const auto* wait = dynamic_cast<const TutorialActionWaitForScreenDefinition*>(action.get())) {
                screen = known(wait->ScreenId);
                waited = true;
                // Leaves before the test at the end of the loop: this wait tells which screen the
                // step is on, so it must not make the screen unknown again.
                continue;
            }
            const auto* ui = dynamic_cast<const TutorialActionUIDefinition*>(action.get());
            for (const std::string& id : ui && !screen.empty() ? ui->TargetElements : std::vector<std::string>()) {
                const std::vector<std::string> holding = m_tutorialNames.screensHolding(id);
                // An element that no screen is known to hold cannot be judged and is passed over.
                // One that several screens hold is right on any of them.
                if (holding.empty() || Contains(holding, screen)) continue;
                const std::string where = Join(holding, " or ");
                // Once a wait has been seen, a known screen can only have come from a wait, so the
                // wait's screen is named as the mistake. Before that it is the step's own screen,
                // and the element is named.
                if (waited) {
                    RequireScriptName(false, screen,
                                      Format("the step waits here for {0}, but {1}, which it points at next, is on {2}",
                                             screen, id, where));
                } else {
                    RequireScriptName(false, id, Format("{0} is on {1}, and the step is on {2}", id, where, screen));
                }
                // One mistake is named once: the actions that follow would most likely disagree
                // with the same screen, so they are left alone until the next wait.
                screen.clear();
                break;
            }
            // Comes after the targets have been tested, because an action's own targets have to be
            // there before it can lead elsewhere.
            if (MayLeadAnywhere(*action)) screen.clear();
        }
    }

    static bool MayLeadAnywhere(const TutorialActionDefinition& action) {
        // A wait that locks input keeps the player on the screen. The cast also matches kinds
        // derived from the wait, so those are decided by the same flag.
        if (const auto* wait = dynamic_cast<const TutorialActionWaitDefinition*>(&action)) return !wait->LockUI;
        return dynamic_cast<const TutorialActionHighlightDefinition*>(&action) ||
               dynamic_cast<const TutorialActionCloseScreenDefinition*>(&action) ||
               dynamic_cast<const TutorialActionOpenNewHeroScreenDefinition*>(&action) ||
               dynamic_cast<const TutorialActionStartInRunningBattleDefinition*>(&action) ||
               dynamic_cast<const TutorialActionCinematicDefinition*>(&action);
    }

    // A new player meets the main tutorial with the heroes of the starting profile, so a target there that shows
    // another hero, or more heroes of a kind than the profile gives, never appears.
    void CheckMainTutorialTeam() {
        const auto* main = m_catalog.TutorialSequenceTable()->GetDefinitionBySku(m_tutorialNames.mainSequence);
        const auto* profile = m_catalog.PlayerProfileTable()->initialProfile();
        // Without the main sequence, a starting profile or a way to tell which hero an element
        // shows, there is nothing to compare.
        if (!main || !profile || !m_tutorialNames.heroOf) return;
        std::map<std::string, int> team;
        const auto pack = battle::RewardsParser::ParseRewardPack(profile->Resources(), &m_catalog, true);
        const auto given = pack->ConsolidateAllPossibleRewards();
        for (const auto& [sku, amount] : given.currencies()) {
            // A profile also gives currencies and perhaps gear, so only skus found among the
            // heroes join the team, with their amount as the number of copies.
            if (m_catalog.HeroTable()->GetIdFromSku(sku) >= 0) team[sku] += static_cast<int>(amount);
        }
        std::vector<std::string> names;
        for (const auto& [sku, count] : team) {
            names.push_back(count == 1 ? sku : Format("{0} x{1}", sku, count));
        }
        const std::string teamText = names.empty() ? "no hero" : Join(names, ", ");
        for (const std::string& stepSku : main->StepSkus) {
            const auto* step = m_catalog.TutorialStepTable()->GetDefinitionBySku(stepSku);
            if (!step) continue;
            Check("tutorial", step->Sku(), [&] {
                for (const auto& action : step->Actions) {
                    const auto* ui = dynamic_cast<const TutorialActionUIDefinition*>(action.get());
                    if (!ui) continue;
                    for (const std::string& id : ui->TargetElements) {
                        const auto hero = m_tutorialNames.heroOf(id);
                        if (!hero) continue;
                        const auto held = team.find(hero->sku);
                        const int count = held == team.end() ? 0 : held->second;
                        RequireScriptName(
                            count > std::max(hero->copy, 0), id,
                            Format("{0} shows {1}{2}, and a new player plays this tutorial with {3}", id,
                                   hero->copy > 0 ? Format("copy {0} of ", hero->copy) : "", hero->sku, teamText));
                    }
                }
                m_column.clear();
            });
        }
    }

    void CheckAction(const TutorialStepDefinition& step, const TutorialActionDefinition& action) {
        // Jumps stay within a step, so the target is looked for among the actions of this step
        // alone.
        const auto isTarget = [&](const auto& other) { return other->ActionId == action.JumpToActionId; };
        Require(action.JumpToActionId.empty() || std::ranges::any_of(step.Actions, isTarget),
                "no action " + action.JumpToActionId);
        if (const auto* popup = dynamic_cast<const TutorialActionPopupDefinition*>(&action)) {
            RequireScriptText(popup->TidMessage);
        } else if (const auto* highlight = dynamic_cast<const TutorialActionHighlightDefinition*>(&action)) {
            RequireScriptText(highlight->TidMessage);
        } else if (const auto* dialogue = dynamic_cast<const TutorialActionDialogueDefinition*>(&action)) {
            for (const auto& line : dialogue->Lines) {
                RequireScriptText(line.tidMessage);
            }
        }
        // Starts a new chain instead of joining the one above, since an action with a text can
        // point at elements as well and needs both tests.
        if (const auto* ui = dynamic_cast<const TutorialActionUIDefinition*>(&action)) {
            for (const std::string& id : ui->TargetElements) {
                RequireElement(id);
            }
        }
        if (const auto* wait = dynamic_cast<const TutorialActionWaitForScreenDefinition*>(&action)) {
            RequireScreen(wait->ScreenId);
        } else if (const auto* close = dynamic_cast<const TutorialActionCloseScreenDefinition*>(&action)) {
            RequireScreen(close->ScreenId);
        }
        // The names come from two helpers that know which kinds of action carry them. A new kind
        // that names a loop or a hero has to be added there, or its names go unchecked.
        for (const std::string& loop : LoopsNamed(action)) {
            RequireScriptName(m_catalog.LoopTable()->GetIdFromSku(loop) >= 0, loop, "no loop " + loop);
        }
        for (const std::string& hero : HeroesNamed(action)) {
            RequireScriptName(m_catalog.HeroTable()->GetIdFromSku(hero) >= 0, hero, "no hero " + hero);
        }
    }

    // A fault of a script, at the name that it is about.
    void RequireScriptName(bool condition, const std::string& name, const std::string& problem) {
        // Set whether or not the condition holds, so the column keeps this name afterwards. The
        // checks of steps clear it when they are done with a step.
        m_column = name;
        Require(condition, problem);
    }

    void RequireScriptText(const std::string& tid) {
        RequireScriptName(tid.empty() || m_localiser->ContainsTid(tid), tid, std::string(kNoText) + tid);
    }

    void RequireElement(const std::string& id) {
        // Without a list of known elements from the caller, each id would look unknown, so the
        // test is left out.
        if (!m_tutorialNames.isElement) return;
        RequireScriptName(m_tutorialNames.isElement(id), id, "no template or code gives an element the id " + id);
    }

    void RequireScreen(const std::string& screenId) {
        // An empty id means that the step or action names no screen, which is allowed.
        if (screenId.empty() || !m_tutorialNames.isScreen) return;
        RequireScriptName(m_tutorialNames.isScreen(screenId), screenId, "no screen is called " + screenId);
    }

    static std::vector<std::string> LoopsNamed(const TutorialActionDefinition& action) {
        std::string loop;
        if (const auto* a = dynamic_cast<const TutorialActionPauseBattleDefinition*>(&action)) loop = a->LoopSku;
        if (const auto* a = dynamic_cast<const TutorialActionSetAllyStartingAbilityCooldownDefinition*>(&action))
            loop = a->LoopSku;
        if (const auto* a = dynamic_cast<const TutorialActionHighlightDuringBattleDefinition*>(&action))
            loop = a->LoopSku;
        if (const auto* a = dynamic_cast<const TutorialActionChangeBattleStatsDefinition*>(&action)) loop = a->LoopSku;
        if (const auto* a = dynamic_cast<const TutorialActionWaitForLoopDefinition*>(&action)) loop = a->LoopSku;
        if (const auto* a = dynamic_cast<const TutorialActionWaitForLoopTeamDefinition*>(&action)) loop = a->LoopSku;
        // Gives a list of none or one, so that the caller can loop over it as it does over the
        // heroes.
        return loop.empty() ? std::vector<std::string>() : std::vector{loop};
    }

    static std::vector<std::string> HeroesNamed(const TutorialActionDefinition& action) {
        std::vector<std::string> heroes;
        if (const auto* a = dynamic_cast<const TutorialActionHeroDefinition*>(&action)) heroes.push_back(a->HeroSku);
        if (const auto* a = dynamic_cast<const TutorialActionOpenNewHeroScreenDefinition*>(&action))
            heroes.push_back(a->HeroSku);
        if (const auto* a = dynamic_cast<const TutorialActionWaitForHeroLevelDefinition*>(&action))
            heroes.push_back(a->HeroSku);
        if (const auto* a = dynamic_cast<const TutorialActionSetAllyStartingAbilityCooldownDefinition*>(&action))
            heroes.insert(heroes.end(), a->HeroSkus.begin(), a->HeroSkus.end());
        if (const auto* a = dynamic_cast<const TutorialActionSetHeroIsDiscoverFlagDefinition*>(&action))
            heroes.insert(heroes.end(), a->HeroSkus.begin(), a->HeroSkus.end());
        if (const auto* a = dynamic_cast<const TutorialActionWaitForLoopTeamDefinition*>(&action)) {
            // Either list may be absent, so each is tested before it is read.
            for (const auto& skus : {a->RequiredHeroSkus, a->AcceptedHeroSkus}) {
                if (skus) heroes.insert(heroes.end(), skus->begin(), skus->end());
            }
        }
        // An empty sku means that the action names no hero there, and looking it up would report a
        // hero without a name.
        std::erase(heroes, "");
        return heroes;
    }

    void CheckVisuals() {
        ForRows<IHeroTable>("hero", [&](const IHeroDefinition& hero) {
            // For hero_ironvale the part after the underscore becomes Ironvale, and the path asked
            // for is Moulds/Gameplay/Characters/Ironvale/PF_Ironvale.mould. Enemies are rows of
            // the same table, so they need their visuals too.
            const std::string code = SharedContentUtils::CapitalizeFirst(Split(hero.Sku(), '_').at(1));
            RequireAsset(Format("Moulds/Gameplay/Characters/{0}/PF_{0}.mould", code));
        });
        ForRows<IEnvironmentTable>("environment", [&](const IEnvironmentDefinition& environment) {
            RequireAsset(Format("Scenes/Environments/{0}.scene", environment.Sku()));
        });
    }

    void CheckCurrencyFlow() {
        // These are spent, or counted, by formulas in the code and not by a price in a table.
        m_spent.insert({"xp", "specialXp", "playerXp"});
        ForRows<ICurrencyPlainTable>("currencyPlain", [&](const auto& currency) {
            // Needs both directions: a currency that nothing gives can never be paid, and one that
            // nothing takes piles up without use.
            Require(m_earned.contains(currency.Sku()), "nothing gives it");
            Require(m_spent.contains(currency.Sku()), "nothing takes it");
        });
        // Gear is asked for one direction alone, since a piece is used by wearing it and not by
        // paying with it.
        ForRows<IGearTable>("gear",
                            [&](const auto& gear) { Require(m_earned.contains(gear.Sku()), "nothing gives it"); });
        for (const auto* hero : m_catalog.HeroTable()->GetDefinitions()) {
            // The flag decides which fault applies: a hero that is not enabled must not be earned,
            // and an enabled one has to be.
            if (!hero->Enabled() && m_earned.contains(hero->Sku())) {
                RefuseEnemyGiven(*hero);
            } else if (hero->Enabled() && !m_earned.contains(hero->Sku())) {
                Check("hero", hero->Sku(), [&] { Require(false, "nothing gives it, and a hero must be obtainable"); });
            }
        }
    }

    // The mistake is where an enemy is given: in the set of currencies that lists it, which whatever draws from the
    // set shares, or else in the first reward that names it.
    void RefuseEnemyGiven(const IHeroDefinition& enemy) {
        const std::string problem = enemy.Sku() + " is an enemy, which no player may get";
        for (const auto* set : m_catalog.CurrencySetTable()->GetDefinitions()) {
            // The first set that lists the enemy takes the blame and ends the search, so an enemy
            // is named once even if several sets hold it.
            if (!Contains(Utils::StringToArray(set->CurrencySkus()), enemy.Sku())) continue;
            return Check("currencySet", set->Sku(), [&] { Require(false, problem); }, "currencySkus");
        }
        // The lookup finds an entry because the caller has seen the sku among the earned ones, and
        // wherever a sku is added there its giver is recorded with it.
        const auto& [table, sku, column] = m_givers.at(enemy.Sku());
        Check(table, sku, [&] { Require(false, problem); }, column);
    }

    ContentSet& m_set;
    const IConsumerContentCatalog& m_catalog;
    std::shared_ptr<Localiser> m_localiser;
    TutorialNames m_tutorialNames;
    // The place that Require reports, made of this and the two members below. Check sets all
    // three; CheckWave and RequireScriptName also move the column while a check is running.
    std::string m_table;
    std::string m_sku;
    std::string m_column;
    // The skus that some reward or shop offer can give. It holds heroes and gear as well as plain
    // currencies, and is complete once CheckShops has run.
    std::set<std::string> m_earned;
    // By sku, the first reward that gives it: its table, row and column.
    std::map<std::string, std::tuple<std::string, std::string, std::string>> m_givers;
    // The skus that some price asks for, to which CheckCurrencyFlow adds those that formulas use
    // up.
    std::set<std::string> m_spent;
    std::set<std::string> m_unfilled;  // The texts shown as written that have been looked at.
    // The ability and passive effects whose faults are named at their rows, and not again at the heroes who use them.
    std::set<std::string> m_faultyEffects;
    // Grows in the order of the checks. CheckEffect relies on entries being added and not removed,
    // as it tells a fault by the length of the list.
    std::vector<ContentProblem> m_problems;
};

}  // namespace

std::vector<ContentProblem> CheckContent(ContentSet& set, std::shared_ptr<Localiser> localiser,
                                         TutorialNames tutorialNames) {
    // Without a localiser the texts of the game content are loaded. The checker is a temporary
    // that lasts for this statement, so the set has to live for the length of the call, and the
    // problems are returned as a list of their own.
    return Checker(set, localiser ? std::move(localiser) : Localiser::CreateWithGameContent(), std::move(tutorialNames))
        .Run();
}

}  // namespace kinfolds::check
