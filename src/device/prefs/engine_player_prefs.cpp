/*
 * Keeps typed preferences in the engine's store under a prefix for each channel, next to an index
 * text that names the channel's keys and their types. The base class loads the index at
 * construction and repairs it if needed. One subclass writes changes through at once; the other
 * holds them in memory until Update. Both raise a static flag shared by the channels, and the next
 * save clears it and has the store write to disk.
 */
#include "device/prefs/engine_player_prefs.h"

#include "base/numbers.h"
#include "base/text.h"
#include "engine/assets/player_prefs.h"
#include "foundation/kernel/logging/debug.h"

namespace kinfolds::device {
namespace {

using Store = engine::PlayerPrefs;
using EType = IQsPlayerPrefs::EType;

std::string Marked(std::string_view text) {
    return foundation::Debug::FormatTextInUserContext(text);
}

}  // namespace

QsPlayerPrefs_Engine_Base::QsPlayerPrefs_Engine_Base(std::string channel, foundation::LogChannel* logger,
                                                     bool isVerbose)
    : QsPlayerPrefs(std::move(channel), logger, isVerbose) {
    // Runs before any subclass constructor body, so the cached channel finds m_storedKeys filled
    // when it loads its values.
    LoadStoredKeys();
}

EType QsPlayerPrefs_Engine_Base::GetType(const std::string& key) const {
    const auto found = m_storedKeys.find(key);
    return found == m_storedKeys.end() ? EType::None : found->second;
}

void QsPlayerPrefs_Engine_Base::SetNeedsToSave(bool value) {
    QsPlayerPrefs::SetNeedsToSave(value);
    // A false goes to the base class alone. Lowering the shared flag here could lose another
    // channel's unsaved writes.
    if (value) s_needsToSave = true;
}

void QsPlayerPrefs_Engine_Base::ExtendedSave() {
    // The exchange tests and clears in one step: if three channels save in a row after a change,
    // the first calls Store::Save and the other two find false.
    if (std::exchange(s_needsToSave, false)) Store::Save();
}

std::optional<int64_t> QsPlayerPrefs_Engine_Base::StringToLong(const std::string& key, const std::string& text) const {
    // Failure is left to the caller: GetLong falls back to its default, and LoadValue leaves the
    // key without a value.
    if (const auto value = TryParse<int64_t>(text)) return value;
    Logger().LogError("Error parsing " + Marked(text) + " for key " + key + ": Expected a long value.");
    return std::nullopt;
}

void QsPlayerPrefs_Engine_Base::WriteValue(const std::string& key, const Value& value) {
    const std::string fullKey = GetFullKey(key);
    switch (TypedPrefValues::TypeOf(value)) {
        case EType::Bool: Store::SetInt(fullKey, BoolToInt(std::get<bool>(value))); break;
        case EType::Float: Store::SetFloat(fullKey, std::get<float>(value)); break;
        case EType::Int: Store::SetInt(fullKey, std::get<int>(value)); break;
        // A long is kept as decimal text because it may not fit the store's int: 5000000000 is
        // beyond 32 bits. LoadValue and GetLong must read it back the same way.
        case EType::Long: Store::SetString(fullKey, LongToString(std::get<int64_t>(value))); break;
        case EType::String: Store::SetString(fullKey, std::get<std::string>(value)); break;
        case EType::None: break;
    }
}

void QsPlayerPrefs_Engine_Base::UpdateRawStoredKeys() {
    // Builds the whole index again from the map. Removals need this, as AddRawStoredKey can just
    // extend the text.
    Store::SetString(StoredKeysFullKey(), BuildRawStoredKeys(m_storedKeys));
    SetNeedsToSave(true);
}

void QsPlayerPrefs_Engine_Base::LoadStoredKeys() {
    const std::string indexText = Store::GetString(StoredKeysFullKey(), "");
    // A new channel has no index, so there is nothing to load or repair.
    if (indexText.empty()) return;

    bool needsRepair = false;
    for (const auto& entry : Split(indexText, STORED_KEYS_KEY_SEPARATOR)) {
        // One bad entry does not stop the loading; the good ones are kept, and the index is
        // written back afterwards without the bad one.
        if (!LoadStoredKey(Trim(entry), indexText)) needsRepair = true;
    }
    if (!needsRepair) return;
    UpdateRawStoredKeys();
    Logger().LogWarning("Correct raw stored keys from: " + Marked(indexText) + " to " +
                        Marked(BuildRawStoredKeys(m_storedKeys)));
}

bool QsPlayerPrefs_Engine_Base::LoadStoredKey(std::string_view entry, const std::string& indexText) {
    // The order of the tests matters: tokens[1] may be read just after the size is known to be at
    // least 2. Of two entries with the same key the first wins, and tokens after the second are
    // ignored.
    const auto tokens = Split(entry, STORED_KEYS_TOKEN_SEPARATOR);
    if (entry.empty()) {
        Logger().LogError("Empty raw stored key in " + Marked(indexText));
    } else if (tokens.size() < 2) {
        Logger().LogError("Malformed raw stored key " + Marked(entry));
    } else if (m_storedKeys.count(std::string(tokens[0]))) {
        Logger().LogError("Duplicate raw stored key " + Marked(entry) + " in " + Marked(indexText));
    } else if (KeyToEType(tokens[1]) == EType::None) {
        Logger().LogError("Unsupported type " + Marked(tokens[1]) + " in raw stored key " + Marked(entry));
    } else {
        m_storedKeys.emplace(tokens[0], KeyToEType(tokens[1]));
        return true;
    }
    return false;
}

bool QsPlayerPrefs_Engine::GetBool(const std::string& key, bool defaultValue) const {
    // Only a stored 1 reads as true; a 0 or a 2 gives false. The default makes the same trip
    // through int, so true becomes 1 and comes back as true.
    return IntToBool(GetInt(key, BoolToInt(defaultValue)));
}

float QsPlayerPrefs_Engine::GetFloat(const std::string& key, float defaultValue) const {
    return Store::GetFloat(GetFullKey(key), defaultValue);
}

int QsPlayerPrefs_Engine::GetInt(const std::string& key, int defaultValue) const {
    return Store::GetInt(GetFullKey(key), defaultValue);
}

int64_t QsPlayerPrefs_Engine::GetLong(const std::string& key, int64_t defaultValue) const {
    // A long set through this object is answered without parsing. Otherwise HasKey is asked first,
    // because a missing key would give an empty text and log a parse error.
    if (const auto found = m_longValues.find(key); found != m_longValues.end()) return found->second;
    return HasKey(key) ? StringToLong(key, GetString(key)).value_or(defaultValue) : defaultValue;
}

std::string QsPlayerPrefs_Engine::GetString(const std::string& key, const std::string& defaultValue) const {
    return Store::GetString(GetFullKey(key), defaultValue);
}

bool QsPlayerPrefs_Engine::HasKey(const std::string& key) const {
    // Asks the store itself and not the index, unlike the cached channel.
    return Store::HasKey(GetFullKey(key));
}

void QsPlayerPrefs_Engine::ExtendedDeleteAll() {
    // The index supplies the names, so other channels' entries stay untouched. It must therefore
    // be cleared after this loop.
    for (const auto& [key, type] : m_storedKeys) {
        Store::DeleteKey(GetFullKey(key));
    }
    Store::DeleteKey(StoredKeysFullKey());
    m_storedKeys.clear();
    m_longValues.clear();
    SetNeedsToSave(true);
}

void QsPlayerPrefs_Engine::ExtendedDeleteKey(const std::string& key) {
    // A key that is not in the index ends here, with no write and no request to save.
    if (!m_storedKeys.erase(key)) return;
    Store::DeleteKey(GetFullKey(key));
    m_longValues.erase(key);
    UpdateRawStoredKeys();
}

void QsPlayerPrefs_Engine::ExtendedSetLong(const std::string& key, int64_t value) {
    m_longValues[key] = value;
    Set(key, value);
}

void QsPlayerPrefs_Engine::Set(const std::string& key, const Value& value) {
    WriteValue(key, value);
    AddStoredKey(key, TypedPrefValues::TypeOf(value));
    SetNeedsToSave(true);
}

void QsPlayerPrefs_Engine::AddStoredKey(const std::string& key, EType type) {
    // The index is written just for a new key: setting one key twice writes its value twice but
    // the index once.
    if (m_storedKeys.try_emplace(key, type).second)
        Store::SetString(StoredKeysFullKey(), AddRawStoredKey(key, type, RawStoredKeys()));
}

// The base constructor has finished by the time m_rawStoredKeys is read, so it receives the index
// after any repair.
QsPlayerPrefs_Engine_Cached::QsPlayerPrefs_Engine_Cached(std::string channel, foundation::LogChannel* logger,
                                                         bool isVerbose)
    : QsPlayerPrefs_Engine_Base(std::move(channel), logger, isVerbose),
      m_rawStoredKeys(Store::GetString(StoredKeysFullKey(), "")) {
    for (const auto& [key, type] : m_storedKeys) {
        LoadValue(key, type);
    }
}

void QsPlayerPrefs_Engine_Cached::LoadValue(const std::string& key, EType type) {
    const std::string fullKey = GetFullKey(key);
    switch (type) {
        case EType::Bool: m_values.Set(key, IntToBool(Store::GetInt(fullKey, 0))); break;
        case EType::Float: m_values.Set(key, Store::GetFloat(fullKey, 0)); break;
        case EType::Int: m_values.Set(key, Store::GetInt(fullKey, 0)); break;
        case EType::Long:
            // The "0" keeps a missing text from being logged as a parse error. A text that is no
            // number leaves the key in the index but out of m_values.
            if (const auto value = StringToLong(key, Store::GetString(fullKey, "0"))) m_values.Set(key, *value);
            break;
        case EType::String: m_values.Set(key, Store::GetString(fullKey, "")); break;
        case EType::None: break;
    }
}

std::string QsPlayerPrefs_Engine_Cached::ToString() const {
    std::string content;
    for (const auto& [key, type] : m_storedKeys) {
        content += (content.empty() ? "" : ", ") + key + ":" + ValueText(key);
        // Marks what the store does not have yet: the status comes from m_pending, which the flush
        // empties.
        if (ValueStatus(key) == Status::DIRTY) content += " (DIRTY)";
        if (ValueStatus(key) == Status::DELETED) content += " (DELETED)";
    }
    return "StoredKeys: " + m_rawStoredKeys + "\nContent: " + content;
}

void QsPlayerPrefs_Engine_Cached::Update() {
    // Without changes since the last flush, a call costs one test and writes nothing.
    if (!std::exchange(m_isDirty, false)) return;
    // The exchange takes the pending changes out and leaves m_pending empty, so the loop walks its
    // own copy of the map.
    for (const auto& [key, status] : std::exchange(m_pending, {})) {
        if (status == Status::DELETED) {
            Store::DeleteKey(GetFullKey(key));
            m_storedKeys.erase(key);
        } else if (const Value* value = m_values.Find(key, GetType(key))) {
            WriteValue(key, *value);
        }
    }
    // Written once after the loop, however many keys changed; this also raises the flag that leads
    // to the disk write.
    UpdateRawStoredKeys();
    m_rawStoredKeys = BuildRawStoredKeys(m_storedKeys);
}

void QsPlayerPrefs_Engine_Cached::ExtendedDeleteAll() {
    for (const auto& [key, type] : m_storedKeys) {
        // The keys stay in m_storedKeys until the flush, which removes them from the store and the
        // map together. The values in memory go at once.
        m_pending[key] = Status::DELETED;
    }
    m_values.Clear();
    m_isDirty = true;
}

void QsPlayerPrefs_Engine_Cached::ExtendedDeleteKey(const std::string& key) {
    if (!HasKey(key)) return;
    // GetType reads the index, which still holds the key here because the flush is what erases it.
    m_values.Erase(key, GetType(key));
    m_pending[key] = Status::DELETED;
    m_isDirty = true;
}

void QsPlayerPrefs_Engine_Cached::Set(const std::string& key, Value value) {
    // Taken first, since the value is moved away below.
    const EType type = TypedPrefValues::TypeOf(value);
    if (m_storedKeys.try_emplace(key, type).second)
        m_rawStoredKeys = AddRawStoredKey(key, type, std::move(m_rawStoredKeys));
    m_values.Set(key, std::move(value));
    // The last change wins. Three sets before a flush cause one write, and a set after a delete
    // replaces DELETED, so the flush writes the new value and deletes nothing.
    m_pending[key] = Status::DIRTY;
    m_isDirty = true;
}

QsPlayerPrefs_Engine_Cached::Status QsPlayerPrefs_Engine_Cached::ValueStatus(const std::string& key) const {
    const auto found = m_pending.find(key);
    // No pending entry means that no change to the key waits for the flush.
    return found == m_pending.end() ? Status::OK : found->second;
}

}  // namespace kinfolds::device
