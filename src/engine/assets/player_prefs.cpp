/*
 * Keeps the player's preferences as one JSON object in memory, backed by a file in the data
 * folder. The file is read once, when the PreferenceFile is made; from then on reads and changes
 * touch only memory. Changes go through Change, which sets the flag that Save looks at, and the
 * destructor saves what is left.
 */
#include "engine/assets/player_prefs.h"

#include "base/console.h"
#include "base/exceptions.h"
#include "base/format.h"
#include "base/json.h"
#include "base/stored_file.h"
#include "engine/scene/engine.h"
#include "platform/folders.h"

namespace kinfolds::engine {
namespace {

class PreferenceFile {
public:
    // The values stay an empty object unless a valid one is read. A missing file is normal and
    // told to nobody, while an unreadable one is moved aside and a damaged one copied.
    PreferenceFile() {
        std::optional<std::string> text;
        try {
            text = ReadStoredFile(m_path);
        } catch (const IoException& failure) {
            KeepUnreadableAside(failure);
            return;
        }
        if (!text) return;
        const auto stored = TryParseJson(*text);
        // Valid JSON of another shape, such as a list, counts as damaged too, as the lookups by
        // key need an object.
        if (stored && stored->is_object()) {
            m_values = *stored;
        } else {
            KeepDamagedCopy(*text);
        }
    }
    ~PreferenceFile() { Save(); }

    // Gives a shared null for a missing key, so callers need only test the type. A stored null
    // thus looks the same as no entry.
    const Json& Get(const std::string& key) const {
        static const Json s_absent;
        const auto found = m_values.find(key);
        return found == m_values.end() ? s_absent : *found;
    }

    void Set(const std::string& key, const Json& value) {
        // JSON numbers compare by value, so 1 equals 1.0. The second test lets SetFloat replace a
        // stored integer 1, which GetFloat would otherwise go on refusing. Setting an equal value
        // of the same kind causes no write.
        if (Get(key) != value || Get(key).is_number_float() != value.is_number_float()) Change()[key] = value;
    }

    // Whoever takes this reference is taken to change the values, so it is not for mere reading.
    Json& Change() {
        m_changed = true;
        return m_values;
    }

    // A full or read-only disk is told as an error and the save is tried again at the next change.
    void Save() {
        if (!m_changed) return;
        try {
            WriteFileAtomically(m_path, JsonText(m_values, 1));
            // Reached only when the write did not throw, so after a failure the next Save writes
            // again.
            m_changed = false;
        } catch (const IoException& failure) {
            Console::Error(failure.what());
        }
    }

private:
    // The preferences start afresh, and the next change replaces the file.
    void KeepDamagedCopy(const std::string& text) const {
        const Path copy = Path(m_path) += ".bad";
        Console::Warning(
            Format("The preferences file {0} is damaged: the preferences start afresh, and the file is kept "
                   "as {1}.",
                   m_path.string(), copy.string()));
        try {
            WriteFileAtomically(copy, text);
        } catch (const IoException& failure) {
            Console::Error(failure.what());
        }
    }

    // Read as missing, a file would be saved over, and a folder in its place would fail every save.
    void KeepUnreadableAside(const IoException& failure) const {
        const Path aside = Path(m_path) += ".bad";
        std::error_code error;
        // Renamed rather than copied, since its content cannot be read. With the error code the
        // call reports a failure instead of throwing.
        std::filesystem::rename(m_path, aside, error);
        if (error) {
            Console::Error(Format("The preferences file {0} cannot be read, nor kept aside: {1}", m_path.string(),
                                  error.message()));
        } else {
            Console::Warning(
                Format("The preferences file {0} cannot be read: the preferences start afresh, and it is "
                       "kept as {1}.\n{2}",
                       m_path.string(), aside.string(), failure.what()));
        }
    }

    // The members are set before the constructor's body runs, which already reads from this path.
    Path m_path = platform::Folders::PersistentData() / "preferences.json";
    Json m_values = Json::object();
    bool m_changed = false;
};

PreferenceFile& File() {
    return Engine::System<PreferenceFile>();
}

}  // namespace

bool PlayerPrefs::HasKey(const std::string& key) {
    return !File().Get(key).is_null();
}

int PlayerPrefs::GetInt(const std::string& key, int fallback) {
    const Json& value = File().Get(key);
    // Nothing is converted: a stored 2.0 gives the fallback here, and a stored 2 does so in
    // GetFloat.
    return value.is_number_integer() ? value.get<int>() : fallback;
}

float PlayerPrefs::GetFloat(const std::string& key, float fallback) {
    const Json& value = File().Get(key);
    return value.is_number_float() ? value.get<float>() : fallback;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& fallback) {
    const Json& value = File().Get(key);
    return value.is_string() ? value.get<std::string>() : fallback;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    File().Set(key, value);
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
    File().Set(key, JsonFloat(value));
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    File().Set(key, value);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    // Deleting a key that is not there must not set the flag, or the next Save would write for
    // nothing.
    if (HasKey(key)) File().Change().erase(key);
}

void PlayerPrefs::DeleteAll() {
    // Clearing leaves an empty object, not a null, so later lookups and changes still work.
    File().Change().clear();
}
void PlayerPrefs::Save() {
    File().Save();
}

}  // namespace kinfolds::engine
