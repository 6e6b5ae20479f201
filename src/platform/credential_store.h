#pragma once

#include <map>
#include <optional>
#include <string>

#include "base/files.h"

namespace kinfolds::platform {

// Stands in for a phone's secure store: texts by key in one file that only its owner can read. A missing or damaged
// file reads as empty. Save replaces the file in one step and throws IoException when it cannot.
class CredentialStore {
public:
    explicit CredentialStore(const Path& dataFolder);

    std::optional<std::string> Get(const std::string& key) const;
    void Set(const std::string& key, std::string value) { m_entries[key] = std::move(value); }
    void Remove(const std::string& key) { m_entries.erase(key); }
    void Save() const;

private:
    Path m_file;
    std::map<std::string, std::string> m_entries;
};

}  // namespace kinfolds::platform
