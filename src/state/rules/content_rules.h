#pragma once

#include <string>
#include <vector>

namespace kinfolds::content {
class ContentSet;
}  // namespace kinfolds::content

namespace kinfolds::state {

// A cell that breaks a rule of the content, in the row of a table with that sku. `column` is empty where the fault is
// the row's as a whole; the table "texts" holds the texts, by their ids.
struct ContentFault {
    std::string table;
    std::string sku;
    std::string column;
    std::string message;

    // "table/sku: message".
    std::string Text() const;
};

// Holds every cell of every table to what data/schema.yaml says its column may hold: whether it may be blank, the
// bounds of its numbers, its words, the tables that its skus name, the amounts of its rewards and prices, the list that
// it goes in step with, the row that it must come after, and the sets of columns that no two rows share. The build's
// check and the server at its start run the same rules, so that the server refuses what the build refuses. Text ids
// are left to the check, which has the texts. The faults come in the order of the tables, their rows and their
// columns.
std::vector<ContentFault> CheckColumns(content::ContentSet& set);

// Throws content::UnusableCellException for the first fault that CheckColumns finds.
void RefuseUnusableContent(content::ContentSet& set);

}  // namespace kinfolds::state
