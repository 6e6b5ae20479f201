#pragma once

#include <string>
#include <vector>

namespace kinfolds::content {
class ContentSet;
}

namespace kinfolds::test {

// Finds what the game's code takes on trust but the content does not provide. Each line names its table and row.
// The content compiler has already checked the form of cells and that references resolve.
std::vector<std::string> CheckContent(content::ContentSet& set);

}  // namespace kinfolds::test
