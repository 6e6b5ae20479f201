#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/files.h"

namespace kinfolds::check {

// Where the content compiler found each row and text, so that a fault found in the compiled content is named at the
// file and line of what holds it, as "data/tables/hero.csv:3:9".
class ContentPlaces {
public:
    // An empty path gives places that know nothing.
    explicit ContentPlaces(const Path& file);

    // Also knows the steps and sequences of the scripts in the folder, by their skus, named relative to `base`.
    void AddScripts(const Path& base, const Path& folder);

    // The cell of the column, or the row when the column is empty or unknown; the table's file, or the table's name
    // alone, when the row is not known. The table "tutorial" is that of the scripts, whose rows are steps and
    // sequences; its column is a name that the step holds, found at the first line from the step's that quotes it.
    std::string OfRow(const std::string& table, const std::string& sku, const std::string& column = {}) const;
    std::string OfText(const std::string& tid) const;
    // A place in the script named by its file name without extension, as "FILE:LINE:COLUMN"; its name alone when no
    // such script was added.
    std::string OfScript(const std::string& script, int line, int column) const;

    // The last text of a text file that ends without its line break, where the file may have been cut off.
    struct UnendedText {
        std::string file;
        int line = 0;
        std::string tid;
    };
    const std::vector<UnendedText>& UnendedTexts() const { return m_unendedTexts; }

private:
    struct Table {
        std::string file;
        std::map<std::string, int> columns;  // Counting from 1.
        std::map<std::string, int> lines;    // By sku.
    };

    std::map<std::string, Table> m_tables;
    std::map<std::string, std::pair<std::string, int>> m_texts;
    std::vector<UnendedText> m_unendedTexts;
    std::string OfScriptName(const std::string& file, int line, const std::string& name) const;

    std::map<std::string, std::pair<std::string, int>> m_scripts;   // By sku.
    std::map<std::string, std::vector<std::string>> m_scriptLines;  // By file.
    std::map<std::string, std::string> m_scriptFiles;               // By file name without extension.
};

}  // namespace kinfolds::check
