#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kinfolds::content {
class ContentSet;
class Localiser;
}  // namespace kinfolds::content

namespace kinfolds::check {

// One thing that the game's code takes on trust but the content does not provide: in the row of a table with that sku,
// or in the text of that id when `table` is "texts". `column` is empty where the fault is the row's as a whole.
struct ContentProblem {
    std::string table;
    std::string sku;
    std::string column;
    std::string message;

    // "table/sku: message".
    std::string Text() const;
};

// Checks the loaded tables and the texts with the rules and parsers that read them: rewards, prices, text ids, the
// texts that a text embeds and its markup, the lists of a wave that go in step, and the rows that the code relies on.
// The content compiler has already checked the form of cells and that references resolve. The texts are the shipped
// ones unless others are given.
std::vector<ContentProblem> CheckContent(content::ContentSet& set,
                                         std::shared_ptr<content::Localiser> localiser = nullptr);

}  // namespace kinfolds::check
