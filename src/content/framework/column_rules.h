#pragma once

#include <limits>
#include <string_view>
#include <vector>

namespace kinfolds::content {

// One way in which a cell of a column may be written, as data/schema.yaml states it. The rules are generated from the
// schema (tools/content_codegen.py), so that the build's check and the server hold the tables to the same rules.
struct CellForm {
    enum class Kind {
        Number,
        Flag,
        Tid,
        Skus,     // `names`: the tables, separated by '|'.
        Words,    // `names`: the words, separated by '|'.
        Allowed,  // `names`: the column whose row of abilityParameterType says which words or skus are allowed.
        Reward,
        Price,
        Numbers,  // Whole numbers separated by ';'.
        StatValues,
        UnlockConditions,
        TutorialScript,
        TableName,
        WordList,
    };

    Kind kind = Kind::Number;
    bool whole = false;  // A number without a fraction.
    // The bounds of a number, or of the amounts or numbers in a text of a grammar.
    double least = -std::numeric_limits<double>::infinity();
    bool aboveLeast = false;
    double most = std::numeric_limits<double>::infinity();
    std::string_view names;
    bool list = false;  // Skus separated by ';'.
};

// What the cells of one column may hold: any one of its forms.
struct ColumnRule {
    std::string_view column;
    std::vector<CellForm> forms;
    // A list that goes in step with another, its n-th entry belonging to the other's n-th.
    std::string_view inStepWith;
    // A column of the same table whose row this one's row must come after, as a rank up must lead up.
    std::string_view after;
    // Every row fills the cell: the game would read a blank as empty or 0, as a price of nothing.
    bool required = false;
    // A column that names a row of abilityParameterType, and the abilityTypes, separated by '|', of the rows for which
    // the cell must be filled: a numeric parameter reads its number here, and a blank would be 0.
    std::string_view neededWhere;
    std::string_view neededFor;
};

struct TableRules {
    std::string_view table;
    std::vector<ColumnRule> columns;
    // Sets of columns whose cells no two rows share, as a chapter's stages their order.
    std::vector<std::vector<std::string_view>> unique;
};

// Every table of the schema, in its order.
const std::vector<TableRules>& SchemaRules();

}  // namespace kinfolds::content
