#include "platform/credential_store.h"

#include "base/console.h"
#include "base/exceptions.h"
#include "base/format.h"
#include "base/json.h"
#include "base/stored_file.h"

namespace kinfolds::platform {

CredentialStore::CredentialStore(const Path& dataFolder) : m_file(dataFolder / "credentials.json") {
    // A file that cannot be read may still hold the account, and a folder in its place would fail every save, so both
    // are kept aside as a damaged file is.
    std::string unreadable;
    try {
        const auto text = ReadStoredFile(m_file);
        if (!text || Read(*text)) return;
    } catch (const IoException& failure) {
        unreadable = failure.what();
    }
    // The next save would replace the only copy of the account's secret.
    m_entries.clear();
    const Path aside = FreeAsideName(m_file);
    std::error_code failure;
    std::filesystem::rename(m_file, aside, failure);
    if (failure) {
        m_damagedInPlace = true;
        Console::Error(Format("The credentials file {0} is damaged and cannot be kept aside: {1}", m_file.string(),
                              failure.message()));
        return;
    }
    m_keptAside = aside;
    Console::Warning(Format("The credentials file {0} is damaged; it is kept as {1}.{2}", m_file.string(),
                            aside.string(), unreadable.empty() ? "" : "\n" + unreadable));
}

// Whether the text is what Save writes: an object of texts.
bool CredentialStore::Read(const std::string& text) {
    const auto stored = TryParseJson(text);
    if (!stored || !stored->is_object()) return false;
    for (const auto& [key, value] : stored->items()) {
        if (!value.is_string()) return false;
        m_entries[key] = value.get<std::string>();
    }
    return true;
}

std::optional<std::string> CredentialStore::Get(const std::string& key) const {
    const auto found = m_entries.find(key);
    return found == m_entries.end() ? std::nullopt : std::optional(found->second);
}

void CredentialStore::Save() const {
    if (m_damagedInPlace) throw IoException(Format("The damaged {0} is not replaced.", m_file.string()));
    WriteFileAtomically(m_file, JsonText(Json(m_entries), 2), FileAccess::OwnerOnly);
}

}  // namespace kinfolds::platform
