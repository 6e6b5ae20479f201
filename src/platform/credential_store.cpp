#include "platform/credential_store.h"

#include "base/json.h"

namespace kinfolds::platform {

CredentialStore::CredentialStore(const Path& dataFolder) : m_file(dataFolder / "credentials.json") {
    const auto stored = TryParseJson(TryReadFile(m_file).value_or(""));
    if (!stored || !stored->is_object()) return;
    for (const auto& [key, value] : stored->items()) {
        if (value.is_string()) m_entries[key] = value.get<std::string>();
    }
}

std::optional<std::string> CredentialStore::Get(const std::string& key) const {
    const auto found = m_entries.find(key);
    return found == m_entries.end() ? std::nullopt : std::optional(found->second);
}

void CredentialStore::Save() const {
    WriteFileAtomically(m_file, JsonText(Json(m_entries), 2), FileAccess::OwnerOnly);
}

}  // namespace kinfolds::platform
