#include "state/rules/content_rules.h"

#include <map>

#include "base/format.h"
#include "base/numbers.h"
#include "base/text.h"
#include "battle/rewards/reward_pack.h"
#include "battle/rewards/rewards_parser.h"
#include "content/content_set.h"
#include "content/framework/column_rules.h"
#include "content/framework/content_data_conversion_utils.h"
#include "content/framework/content_exceptions.h"
#include "content/raw/raw_data_provider.h"
#include "content/tables/all.h"
#include "content/tutorial/tutorial_tables.h"
#include "foundation/kernel/random_md5.h"
#include "state/rules/price.h"

namespace kinfolds::state {
namespace {

using content::CellForm;
using content::ColumnRule;
using content::TableRules;
using Kind = CellForm::Kind;
using Utils = content::ContentDataConversionUtils;

std::string Number(double value) {
    return fmt::format("{}", value);
}

// "from 0 to 1", "above 0", "at most 5".
std::string Bounds(const CellForm& form) {
    std::vector<std::string> parts;
    if (std::isfinite(form.least)) parts.push_back((form.aboveLeast ? "above " : "from ") + Number(form.least));
    if (std::isfinite(form.most)) parts.push_back((parts.empty() ? "at most " : "to ") + Number(form.most));
    return Join(parts, " ");
}

std::string WithBounds(std::string what, const CellForm& form) {
    const std::string bounds = Bounds(form);
    return bounds.empty() ? what : what + " " + bounds;
}

std::string Listed(std::string_view names, std::string_view last) {
    std::vector<std::string> parts = Split(names, '|');
    if (parts.size() < 2) return parts.empty() ? std::string() : parts[0];
    const std::string tail = parts.back();
    parts.pop_back();
    return Format("{0} {1} {2}", Join(parts, ", "), last, tail);
}

// What a form allows, for a cell that none of its column's forms allows.
std::string Describe(const CellForm& form) {
    switch (form.kind) {
        case Kind::Number: return WithBounds(form.whole ? "a whole number" : "a number", form);
        case Kind::Flag: return "true or false";
        case Kind::Tid: return "a text id";
        case Kind::Skus: return Format("{0} of {1}", form.list ? "skus" : "a sku", Listed(form.names, "or"));
        case Kind::Words: return Listed(form.names, "or");
        case Kind::Allowed: return Format("what the parameter type of {0} allows", form.names);
        case Kind::Reward: return WithBounds("a reward with amounts", form);
        case Kind::Price: return WithBounds("a price with amounts", form);
        case Kind::Numbers: return WithBounds("whole numbers separated by \";\"", form);
        case Kind::StatValues: return WithBounds("stat:value pairs with values", form);
        case Kind::UnlockConditions: return "unlock conditions";
        case Kind::TutorialScript: return "the sku of a tutorial script";
        case Kind::TableName: return "the name of a table";
        case Kind::WordList: return "words separated by \";\"";
    }
    return {};
}

bool WithinBounds(const CellForm& form, double value) {
    return (form.aboveLeast ? value > form.least : value >= form.least) && value <= form.most;
}

std::string BoundsFault(const CellForm& form, std::string_view what, double value) {
    if (WithinBounds(form, value)) return {};
    return Format("{0} is {1}, and must be {2}", what, Number(value), Bounds(form));
}

bool IsWord(std::string_view text) {
    return !text.empty() &&
           std::ranges::all_of(text, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Checks the cells of every table against the rules of their columns.
class ColumnChecker {
public:
    explicit ColumnChecker(content::ContentSet& set) : m_set(set), m_catalog(*set.Catalog()) {}

    std::vector<ContentFault> Run() {
        const auto& rules = content::SchemaRules();
        for (size_t id = 0; id < rules.size(); ++id) {
            CheckTable(rules[id], *Raw(static_cast<int>(id)));
        }
        return std::move(m_faults);
    }

private:
    const content::IRawDataTable* Raw(int tableId) const {
        m_tables.try_emplace(tableId, m_set.DataProvider().GetTable(tableId));
        return m_tables.at(tableId).get();
    }

    const content::IRawDataTable* Raw(std::string_view name) const {
        const auto& rules = content::SchemaRules();
        const auto found = std::ranges::find(rules, name, &TableRules::table);
        return found == rules.end() ? nullptr : Raw(static_cast<int>(found - rules.begin()));
    }

    std::string Cell(const content::IRawDataTable& raw, int id, std::string_view column) const {
        return raw.GetAttributeAsString(id, column).value_or(std::string());
    }

    void Fault(const std::string& column, const std::string& message) {
        m_faults.push_back({std::string(m_table), m_sku, column, message});
    }

    void CheckTable(const TableRules& table, const content::IRawDataTable& raw) {
        m_table = table.table;
        std::vector<std::map<std::vector<std::string>, std::string>> seen(table.unique.size());
        for (const int id : raw.GetDefinitionIds()) {
            m_sku = Cell(raw, id, "sku");
            const size_t known = m_faults.size();
            for (const ColumnRule& column : table.columns) {
                CheckCell(raw, id, column);
            }
            if (m_table == "abilityParameterType" && m_faults.size() == known) CheckParameterType(m_sku);
            for (size_t set = 0; set < table.unique.size(); ++set) {
                CheckUnique(raw, id, table.unique[set], seen[set]);
            }
        }
    }

    void CheckCell(const content::IRawDataTable& raw, int id, const ColumnRule& column) {
        const std::string text = Cell(raw, id, column.column);
        const std::string name(column.column);
        if (text.empty()) {
            if (const std::string fault = BlankFault(raw, id, column); !fault.empty()) Fault(name, fault);
            return;
        }
        std::string fault;
        if (column.forms.size() == 1) {
            fault = FormFault(column.forms[0], raw, id, text);
        } else if (column.forms.size() > 1 && std::ranges::none_of(column.forms, [&](const CellForm& form) {
                       return FormFault(form, raw, id, text).empty();
                   })) {
            std::vector<std::string> allowed;
            for (const CellForm& form : column.forms) {
                allowed.push_back(Describe(form));
            }
            fault = Format("\"{0}\" is none of: {1}", text, Join(allowed, "; "));
        }
        if (!fault.empty()) return Fault(name, fault);
        if (!column.inStepWith.empty()) CheckInStep(raw, id, column, text);
        if (!column.after.empty()) CheckAfter(raw, id, column, text);
    }

    // A blank reads as empty or 0, which a required column, or the parameter of a type that reads it, cannot be.
    std::string BlankFault(const content::IRawDataTable& raw, int id, const ColumnRule& column) const {
        if (column.required) return Format("empty: every row of {0} needs one", m_table);
        if (column.neededWhere.empty()) return {};
        const std::string typeSku = Cell(raw, id, column.neededWhere);
        const auto* type = m_catalog.AbilityParameterTypeTable()->GetDefinitionBySku(typeSku);
        if (!type || !Contains(Split(column.neededFor, '|'), type->AbilityType())) return {};
        return Format("empty: the {0} parameter {1} needs its value here", type->AbilityType(), typeSku);
    }

    std::string FormFault(const CellForm& form, const content::IRawDataTable& raw, int id, const std::string& text) {
        switch (form.kind) {
            case Kind::Number: return NumberFault(form, text);
            case Kind::Flag:
                return text == "true" || text == "false" ? "" : Format("\"{0}\" is not true or false", text);
            case Kind::Tid: return {};
            case Kind::Skus: return SkusFault(form, text);
            case Kind::Words: return WordsFault(form.names, text);
            case Kind::Allowed: return AllowedFault(Cell(raw, id, form.names), text);
            case Kind::Reward: return RewardFault(form, text);
            case Kind::Price: return PriceFault(form, text);
            case Kind::Numbers: return NumbersFault(form, text);
            case Kind::StatValues: return StatValuesFault(form, text);
            case Kind::UnlockConditions: return UnlockFault(text);
            case Kind::TutorialScript: return ScriptFault(text);
            case Kind::TableName: return Raw(text) ? "" : Format("no table {0}", text);
            case Kind::WordList: return WordListFault(text);
        }
        return {};
    }

    static std::string NumberFault(const CellForm& form, const std::string& text) {
        std::optional<double> value = TryParse<double>(text);
        if (form.whole && !TryParse<int64_t>(text)) value.reset();
        if (!value) return Format("\"{0}\" is not {1}", text, Describe(form));
        return WithinBounds(form, *value) ? "" : Format("{0} is not {1}", text, Bounds(form));
    }

    std::string SkusFault(const CellForm& form, const std::string& text) const {
        for (const std::string& sku : form.list ? Utils::StringToArray(text) : std::vector{text}) {
            const auto tables = Split(form.names, '|');
            if (std::ranges::none_of(tables,
                                     [&](const std::string& table) { return Raw(table)->GetIdFromSku(sku) >= 0; }))
                return Format("no row \"{0}\" in {1}", sku, Listed(form.names, "or"));
        }
        return {};
    }

    static std::string WordsFault(std::string_view words, const std::string& text) {
        if (Contains(Split(words, '|'), text)) return {};
        return Format("\"{0}\" is not {1}", text, Listed(words, "or"));
    }

    // What a parameter type's row needs besides its columns' forms: the words that a string or enum allows, and the
    // table of a sku. The first fault of a type's row, or "" where the parameters of its type can be read.
    std::pair<std::string, std::string> ParameterTypeFault(const content::IAbilityParameterTypeDefinition& type) const {
        const std::string& kind = type.AbilityType();
        if (!Contains(std::vector<std::string>{"numeric", "boolean", "string", "enum", "sku"}, kind))
            return {"abilityType", Format("\"{0}\" is not a parameter type", kind)};
        if (!type.AllowedValues().empty() && !WordListFault(type.AllowedValues()).empty())
            return {"allowedValues", WordListFault(type.AllowedValues())};
        if ((kind == "string" || kind == "enum") && type.AllowedValues().empty())
            return {"allowedValues", Format("empty: a {0} parameter type lists the words that it allows", kind)};
        if (kind == "sku" && (type.TableName().empty() || !Raw(type.TableName())))
            return {"tableName", "a sku parameter type names the table of its skus"};
        return {};
    }

    void CheckParameterType(const std::string& sku) {
        const auto* type = m_catalog.AbilityParameterTypeTable()->GetDefinitionBySku(sku);
        if (!type) return;
        if (const auto [column, fault] = ParameterTypeFault(*type); !fault.empty()) Fault(column, fault);
    }

    // By its abilityType, the parameter type takes a number, TRUE or FALSE, one of the words its row lists, or the
    // skus of the table that its row names. A type whose own row is at fault is named there alone, and not at each
    // parameter that uses it.
    std::string AllowedFault(const std::string& typeSku, const std::string& text) const {
        const auto* type = m_catalog.AbilityParameterTypeTable()->GetDefinitionBySku(typeSku);
        if (!type || !ParameterTypeFault(*type).second.empty()) return {};
        const std::string& kind = type->AbilityType();
        if (kind == "numeric") return Format("the parameter {0} is a number and takes no words", typeSku);
        // The battle reads exactly TRUE as true and any other text as false, so "true" would be false.
        if (kind == "boolean") return WordsFault("TRUE|FALSE", text);
        for (const std::string& entry : Utils::StringToArray(text)) {
            if (kind == "sku") {
                if (type->TableName().empty()) return Format("the parameter {0} names no table of skus", typeSku);
                const auto* table = Raw(type->TableName());
                if (!table || table->GetIdFromSku(entry) < 0)
                    return Format("no row \"{0}\" in {1}", entry, type->TableName());
            } else if (!Contains(Utils::StringToArray(type->AllowedValues()), entry)) {
                return Format("\"{0}\" is not a {1}: {2}", entry, typeSku,
                              Listed(Join(Utils::StringToArray(type->AllowedValues()), "|"), "or"));
            }
        }
        return {};
    }

    std::string RewardFault(const CellForm& form, const std::string& text) const {
        try {
            const auto pack = battle::RewardsParser::ParseRewardPack(text, &m_catalog, true);
            foundation::RandomMD5 random(1);
            pack->Consolidate(random);
            const auto possible = pack->ConsolidateAllPossibleRewards();
            for (const auto& [sku, amount] : possible.currencies()) {
                if (auto fault = BoundsFault(form, "the amount of " + sku, amount); !fault.empty()) return fault;
            }
        } catch (const std::exception& error) {
            return error.what();
        }
        return {};
    }

    std::string PriceFault(const CellForm& form, const std::string& text) const {
        for (const std::string& entry : Split(text, ';')) {
            std::string sku;
            uint64_t amount = 0;
            if (!Price::TryParseCurrency(entry, sku, amount))
                return Format("\"{0}\" is not a currency and an amount, as \"hc:20\"", entry);
            if (m_catalog.CurrencyPlainTable()->GetIdFromSku(sku) < 0) return Format("no currency {0}", sku);
            if (auto fault = BoundsFault(form, "the amount of " + sku, double(amount)); !fault.empty()) return fault;
        }
        return {};
    }

    static std::string NumbersFault(const CellForm& form, const std::string& text) {
        for (const std::string& entry : Split(text, ';')) {
            const auto value = TryParse<int64_t>(entry);
            if (!value) return Format("\"{0}\" is not a whole number", entry);
            if (!WithinBounds(form, double(*value))) return Format("{0} is not {1}", entry, Bounds(form));
        }
        return {};
    }

    std::string StatValuesFault(const CellForm& form, const std::string& text) const {
        for (const std::string& entry : Split(text, ';')) {
            const auto parts = Split(entry, ':');
            const auto value = parts.size() == 2 ? TryParse<double>(parts[1]) : std::nullopt;
            if (!value) return Format("\"{0}\" is not a stat and its value, as \"attack:10\"", entry);
            if (m_catalog.StatTable()->GetIdFromSku(parts[0]) < 0) return Format("no stat {0}", parts[0]);
            if (auto fault = BoundsFault(form, "the value of " + parts[0], *value); !fault.empty()) return fault;
        }
        return {};
    }

    std::string UnlockFault(const std::string& text) const {
        for (const std::string& condition : Utils::StringToArray(text)) {
            if (!IsUnlockCondition(Split(condition, ':'))) return "bad unlock condition " + condition;
        }
        return {};
    }

    bool IsUnlockCondition(const std::vector<std::string>& tokens) const {
        if (tokens[0] == "playerLevel") return tokens.size() == 2 && TryParse<int>(tokens[1]) > 0;
        if (tokens.size() != 3) return false;
        if (tokens[0] == "loopRank") {
            const auto rank = TryParse<int>(tokens[2]);
            return rank && m_catalog.SlRankUpsTable()->GetDefinitionByLoopSkuAndLevel(tokens[1], *rank);
        }
        return tokens[0] == "campaignLoopStageCompleted" &&
               m_catalog.CampaignLoopTable()->GetDefinitionBySku(tokens[1]) &&
               m_catalog.CampaignLoopStageTable()->GetDefinitionBySku(tokens[2]);
    }

    // The server reads no scripts, and has none to hold a sku to.
    std::string ScriptFault(const std::string& text) const {
        const auto* scripts = m_catalog.TutorialSequenceTable();
        if (!scripts || scripts->GetIdFromSku(text) >= 0) return {};
        return "no tutorial script " + text;
    }

    static std::string WordListFault(const std::string& text) {
        for (const std::string& entry : Split(text, ';')) {
            if (!IsWord(entry)) return Format("\"{0}\" is not a word", entry);
        }
        return {};
    }

    void CheckInStep(const content::IRawDataTable& raw, int id, const ColumnRule& column, const std::string& text) {
        const std::string other = Cell(raw, id, column.inStepWith);
        if (other.empty()) return;
        const size_t count = Utils::StringToArray(other).size();
        const size_t own = Utils::StringToArray(text).size();
        if (own == count) return;
        Fault(std::string(column.column),
              Format("{0} has {1} and {2} has {3}: the lists go in step, one entry for each", column.inStepWith, count,
                     column.column, own));
    }

    // The row named must come after the row that the other column names, in the table of the first form.
    void CheckAfter(const content::IRawDataTable& raw, int id, const ColumnRule& column, const std::string& text) {
        const std::string before = Cell(raw, id, column.after);
        const std::string table = Split(column.forms.front().names, '|').front();
        const auto* target = Raw(table);
        const auto& order = target->GetDefinitionIds();
        const auto position = [&](const std::string& sku) { return IndexOf(order, target->GetIdFromSku(sku)); };
        if (before.empty() || position(text) > position(before)) return;
        Fault(std::string(column.column),
              Format("{0} must come after {1}, its {2}, in the table {3}", text, before, column.after, table));
    }

    void CheckUnique(const content::IRawDataTable& raw, int id, const std::vector<std::string_view>& columns,
                     std::map<std::vector<std::string>, std::string>& seen) {
        std::vector<std::string> key;
        std::vector<std::string> named;
        for (const std::string_view column : columns) {
            key.push_back(Cell(raw, id, column));
            named.push_back(Format("{0} {1}", column, key.back()));
        }
        const auto [first, isNew] = seen.try_emplace(key, m_sku);
        if (isNew) return;
        Fault(std::string(columns.back()), Format("{0} has {1} too: no two rows may share {2}", first->second,
                                                  Join(named, " and "), columns.size() == 1 ? "it" : "them"));
    }

    content::ContentSet& m_set;
    const content::IConsumerContentCatalog& m_catalog;
    mutable std::map<int, std::shared_ptr<content::IRawDataTable>> m_tables;
    std::string_view m_table;
    std::string m_sku;
    std::vector<ContentFault> m_faults;
};

}  // namespace

std::string ContentFault::Text() const {
    return Format("{0}/{1}: {2}", table, sku, message);
}

std::vector<ContentFault> CheckColumns(content::ContentSet& set) {
    return ColumnChecker(set).Run();
}

void RefuseUnusableContent(content::ContentSet& set) {
    const auto faults = CheckColumns(set);
    if (faults.empty()) return;
    const ContentFault& fault = faults.front();
    throw content::UnusableCellException(fault.table, fault.sku, fault.column.empty() ? "-" : fault.column,
                                         fault.message);
}

}  // namespace kinfolds::state
