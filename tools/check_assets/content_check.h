#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/rules/content_rules.h"

namespace kinfolds::content {
class ContentSet;
class Localiser;
}  // namespace kinfolds::content

namespace kinfolds::check {

// One thing that the game's code takes on trust but the content does not provide: in the row of a table with that sku,
// or in the text of that id when `table` is "texts".
using ContentProblem = state::ContentFault;

// How the message of a problem begins when a text that the content names is missing.
inline constexpr std::string_view kNoText = "no text ";

// What a tutorial script names besides the content: the ids of interface elements, and screens. Left unchecked where
// not given.
struct TutorialNames {
    // The hero that an element's id shows, and which of the player's heroes of that sku it is, from 0 (-1 where the id
    // names the kind alone).
    struct Hero {
        std::string sku;
        int copy = -1;
    };

    std::function<bool(const std::string& id)> isElement;
    std::function<bool(const std::string& screenId)> isScreen;
    // Nothing for an id that shows no hero.
    std::function<std::optional<Hero>(const std::string& id)> heroOf;
    // The screens whose templates give an element the id; none where code makes it, or where no screen's template
    // does (the main menu's).
    std::function<std::vector<std::string>(const std::string& id)> screensHolding;
    // The tutorial that a new player plays first, with the heroes that the player starts with.
    std::string mainSequence;
};

// Checks the loaded tables and the texts with the rules and parsers that read them. First each cell against what its
// column may hold (state::CheckColumns, which the server runs too); a table with such a fault would only fault again
// for the same reason below, so those faults alone are given. Then text ids, the texts that a text embeds and its
// markup, the rows that the code relies on and the rules that join the rows of several tables. The content compiler
// has already checked the form of cells and that references resolve. The texts are the shipped ones unless others are
// given. A fault of a tutorial script has the name that it is about as its column, to find its line by.
std::vector<ContentProblem> CheckContent(content::ContentSet& set,
                                         std::shared_ptr<content::Localiser> localiser = nullptr,
                                         TutorialNames tutorialNames = {});

}  // namespace kinfolds::check
