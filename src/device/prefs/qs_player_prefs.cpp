/*
 * Implements what preference channels share: the text form of the key index, logged deletion,
 * saving only when needed, and the text dump. Public calls do the common work and then pass to the
 * Extended hooks, which each kind of channel fills in. The in-memory channel pairs an index of key
 * to first type with a TypedPrefValues map, whose entries are found by name and type together.
 */
#include "device/prefs/qs_player_prefs.h"

#include <algorithm>

#include "foundation/kernel/logging/qs_logger.h"

namespace kinfolds::device {

using EType = IQsPlayerPrefs::EType;

// Works by position, so TYPE_KEYS must keep the order of EType: "Int" stands at 2, and EType::Int
// is 2. An unknown token gives None.
EType QsPlayerPrefs::KeyToEType(std::string_view token) {
    const auto found = std::ranges::find(TYPE_KEYS, token);
    return found == TYPE_KEYS.end() ? EType::None : static_cast<EType>(found - TYPE_KEYS.begin());
}

std::string_view QsPlayerPrefs::ETypeToKey(EType type) {
    return TYPE_KEYS.at(static_cast<size_t>(type));
}

// Given key "b", Bool and the index "a:Int", it returns "a:Int,b:Bool". An empty index gets no
// leading comma.
std::string QsPlayerPrefs::AddRawStoredKey(const std::string& key, EType type, std::string indexText) {
    if (!indexText.empty()) indexText += STORED_KEYS_KEY_SEPARATOR;
    indexText += key + STORED_KEYS_TOKEN_SEPARATOR;
    indexText += ETypeToKey(type);
    return indexText;
}

std::string QsPlayerPrefs::BuildRawStoredKeys(const KeyTypes& keys) {
    std::string text;
    for (const auto& [key, type] : keys) {
        text = AddRawStoredKey(key, type, std::move(text));
    }
    return text;
}

QsPlayerPrefs::QsPlayerPrefs(std::string channel, foundation::LogChannel* logger, bool isVerbose)
    : m_channel(std::move(channel)),
      m_logger(logger ? *logger
                      : foundation::QsLogger::Instance().CreateQuastelChannel("PlayerPrefs(" + m_channel + ")")),
      m_isVerbose(isVerbose) {}

void QsPlayerPrefs::DeleteAll() {
    m_logger.LogInformation("DeleteAll");
    ExtendedDeleteAll();
}

void QsPlayerPrefs::DeleteKey(const std::string& key) {
    m_logger.LogInformation("DeleteKey " + key);
    ExtendedDeleteKey(key);
}

// Reads with the getter that matches GetType, so a key first set as Int comes back as an int. For
// an unknown key the result is the empty alternative.
IQsPlayerPrefs::Value QsPlayerPrefs::GetAsObject(const std::string& key) const {
    switch (GetType(key)) {
        case EType::Bool: return GetBool(key);
        case EType::Float: return GetFloat(key);
        case EType::Int: return GetInt(key);
        case EType::Long: return GetLong(key);
        case EType::String: return GetString(key);
        case EType::None: break;
    }
    return {};
}

void QsPlayerPrefs::Save() {
    if (!NeedsToSave()) return;
    // Cleared before the hook runs, so a change flagged during ExtendedSave is kept for the next
    // Save.
    SetNeedsToSave(false);
    ExtendedSave();
}

std::string QsPlayerPrefs::ValueText(const std::string& key) const {
    return std::visit(
        []<class T>(const T& value) {
            if constexpr (std::is_same_v<T, std::monostate>) {
                return std::string();
            } else {
                return Format("{0}", value);
            }
        },
        GetAsObject(key));
}

std::string QsPlayerPrefs::Describe(const std::string& indexText, const KeyTypes& keys) const {
    std::string content;
    for (const auto& [key, type] : keys) {
        if (HasKey(key)) content += (content.empty() ? "" : ",") + key + ":" + ValueText(key);
    }
    return "StoredKeys: " + indexText + "\nContent: " + content;
}

// An int has index 3 and so gives 2, which is EType::Int. None is the last tag and not the first,
// so the empty value needs its own case.
EType TypedPrefValues::TypeOf(const IQsPlayerPrefs::Value& value) {
    // After the empty one, the alternatives stand in the order of the type tags.
    return value.index() == 0 ? EType::None : static_cast<EType>(value.index() - 1);
}

void TypedPrefValues::Set(const std::string& key, IQsPlayerPrefs::Value value) {
    const EType type = TypeOf(value);
    m_values[{key, type}] = std::move(value);
}

const IQsPlayerPrefs::Value* TypedPrefValues::Find(const std::string& key, EType type) const {
    const auto found = m_values.find({key, type});
    return found == m_values.end() ? nullptr : &found->second;
}

EType QsPlayerPrefs_Memory::GetType(const std::string& key) const {
    // The HasKey test keeps at() from throwing for an unknown key.
    return HasKey(key) ? m_storedKeys.at(key) : EType::None;
}

void QsPlayerPrefs_Memory::ExtendedDeleteAll() {
    m_storedKeys.clear();
    m_values.Clear();
}

void QsPlayerPrefs_Memory::ExtendedDeleteKey(const std::string& key) {
    m_values.Erase(key, GetType(key));
    m_storedKeys.erase(key);
}

void QsPlayerPrefs_Memory::Set(const std::string& key, Value value) {
    // try_emplace keeps the first type: after SetInt and then SetFloat on one key, GetType still
    // gives Int, while m_values holds both values.
    m_storedKeys.try_emplace(key, TypedPrefValues::TypeOf(value));
    m_values.Set(key, std::move(value));
}

}  // namespace kinfolds::device
