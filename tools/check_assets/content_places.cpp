/*
 * Turns the names by which a fault is known, such as a table, sku and column, into the place in
 * the source files that holds it. The constructor fills the maps of tables and texts from the
 * content compiler's JSON, and AddScripts fills those of the tutorial scripts by reading their
 * lines; the lookups afterwards only read these maps. A lookup of a name that is not known does
 * not fail but gives a less exact place, down to a bare name without a line.
 */
#include "check_assets/content_places.h"

#include <regex>

#include "base/collections.h"
#include "base/format.h"
#include "base/json.h"
#include "base/text.h"

namespace kinfolds::check {

ContentPlaces::ContentPlaces(const Path& file) {
    if (file.empty()) return;
    const auto document = ParseJson(ReadFile(file));
    for (const auto& [name, table] : document.at("tables").items()) {
        Table& known = m_tables[name];
        known.file = table.at("file").get<std::string>();
        int column = 0;
        for (const auto& key : table.at("columns")) {
            known.columns[key.get<std::string>()] = ++column;
        }
        for (const auto& [sku, line] : table.at("rows").items()) {
            known.lines[sku] = line.get<int>();
        }
    }
    for (const auto& [tid, place] : document.at("texts").items()) {
        m_texts[tid] = {place.at(0).get<std::string>(), place.at(1).get<int>()};
    }
    // Of the document's keys only this one may be absent; at() throws where another is missing.
    for (const auto& text : document.value("unendedTexts", Json::array())) {
        m_unendedTexts.push_back({text.at(0).get<std::string>(), text.at(1).get<int>(), text.at(2).get<std::string>()});
    }
}

void ContentPlaces::AddScripts(const Path& base, const Path& folder) {
    if (!std::filesystem::is_directory(folder)) return;
    // The raw string needs its own delimiter, since the pattern holds a parenthesis followed by a
    // quote, which would end a plain one.
    const std::regex named(R"re("sku"\s*:\s*"([^"]+)")re");
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = entry.path().lexically_relative(base).generic_string();
        m_scriptFiles[entry.path().stem().string()] = name;
        std::vector<std::string>& lines = m_scriptLines[name] = Split(ReadFile(entry.path()), '\n');
        for (int line = 1; line <= Count(lines); ++line) {
            const std::string& text = lines[line - 1];
            // Only the first sku of a line is taken, and try_emplace keeps the first line found
            // for a sku, so a later repeat does not move its place.
            if (std::smatch sku; std::regex_search(text, sku, named)) m_scripts.try_emplace(sku[1], name, line);
        }
    }
}

std::string ContentPlaces::OfRow(const std::string& table, const std::string& sku, const std::string& column) const {
    if (const auto script = m_scripts.find(sku); table == "tutorial" && script != m_scripts.end()) {
        return OfScriptName(script->second.first, script->second.second, column);
    }
    const auto found = m_tables.find(table);
    if (found == m_tables.end()) {
        // The tables that the game gathers from several, such as the currencies, hold rows of those.
        for (const auto& [name, other] : m_tables) {
            // The name is a key of m_tables, so the inner call does not come back to this loop.
            // Where several tables hold the sku, the first by name wins.
            if (other.lines.contains(sku)) return OfRow(name, sku, column);
        }
        return table;
    }
    const Table& known = found->second;
    const auto line = known.lines.find(sku);
    if (line == known.lines.end()) return known.file;
    const auto index = known.columns.find(column);
    if (index == known.columns.end()) return Format("{0}:{1}", known.file, line->second);
    return Format("{0}:{1}:{2}", known.file, line->second, index->second);
}

std::string ContentPlaces::OfScriptName(const std::string& file, int line, const std::string& name) const {
    const std::vector<std::string>& lines = m_scriptLines.at(file);
    // With its quotes, the name hero does not match a line that holds only "hero_2".
    const std::string quoted = '"' + name + '"';
    // The search begins at the line of the sku, so a mention in an earlier step is passed over. An
    // empty name skips the loop and gives the line of the sku itself.
    for (int at = line; !name.empty() && at <= Count(lines); ++at) {
        if (ContainsText(lines[at - 1], quoted)) return Format("{0}:{1}", file, at);
    }
    return Format("{0}:{1}", file, line);
}

std::string ContentPlaces::OfText(const std::string& tid) const {
    const auto found = m_texts.find(tid);
    if (found == m_texts.end()) return "texts";
    // The wording is the second cell.
    return Format("{0}:{1}:2", found->second.first, found->second.second);
}

std::string ContentPlaces::OfScript(const std::string& script, int line, int column) const {
    const auto found = m_scriptFiles.find(script);
    if (found == m_scriptFiles.end()) return script;
    return Format("{0}:{1}:{2}", found->second, line, column);
}

}  // namespace kinfolds::check
