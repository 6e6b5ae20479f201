#pragma once

#include <map>
#include <optional>
#include <string>

#include "base/files.h"

namespace kinfolds::platform {

// Stands in for a phone's secure store: texts by key in one file that only its owner can read. A missing file reads as
// empty. So does a damaged one, or one that cannot be read, which is first kept aside as "<file>.bad", never
// overwritten, with a warning that names it; where it cannot be moved, Save refuses to replace it. Save replaces the
// file in one step and throws IoException when it cannot.
class CredentialStore {
public:
    explicit CredentialStore(const Path& dataFolder);

    const Path& File() const { return m_file; }
    // Where this store kept the damaged file that it found, if it found one.
    const std::optional<Path>& KeptAside() const { return m_keptAside; }

    std::optional<std::string> Get(const std::string& key) const;
    void Set(const std::string& key, std::string value) { m_entries[key] = std::move(value); }
    void Remove(const std::string& key) { m_entries.erase(key); }
    void Save() const;

private:
    bool Read(const std::string& text);

    Path m_file;
    std::optional<Path> m_keptAside;
    // A damaged file that could not be moved is left as it is.
    bool m_damagedInPlace = false;
    std::map<std::string, std::string> m_entries;
};

}  // namespace kinfolds::platform
