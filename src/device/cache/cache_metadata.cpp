/*
 * Converts the cache's settings and metadata between JSON and plain structs. Each FromJson reads
 * through Member, which is lenient about letter case and missing members, while ToJson writes
 * fixed names that FromJson finds again.
 */
#include "device/cache/cache_metadata.h"

#include "base/exceptions.h"
#include "base/format.h"
#include "base/json.h"
#include "base/text.h"

namespace kinfolds::device {
namespace {

template <class T>
T Member(const Json& object, std::string_view name) {
    // Without this check, an array could pass for an object that lacks every member.
    if (!object.is_object()) throw FormatException("Expected a JSON object.");
    for (const auto& [key, value] : object.items()) {
        // A null counts as missing and gives false, 0 or an empty value; a value that get cannot
        // convert throws.
        if (EqualsIgnoreCase(key, name) && !value.is_null()) return value.template get<T>();
    }
    return {};
}

}  // namespace

CacheSettings CacheSettings::FromJson(const Json& json) {
    // The values fill the fields in declaration order, so reordering the four bool fields in the
    // struct would swap settings without a compile error.
    return {Member<bool>(json, "enabled"), Member<bool>(json, "offline"), Member<bool>(json, "gameVersionSensitive"),
            Member<bool>(json, "invalidate")};
}

Json CacheSettings::ToJson() const {
    return {{"enabled", IsEnabled},
            {"offline", IsOffline},
            {"gameVersionSensitive", IsGameVersionSensitive},
            {"invalidate", MustInvalidate}};
}

std::string CacheSettings::ToString() const {
    return Format("Enabled: {0} - Offline: {1} - GameVersionSensitive: {2} - MustInvalidate: {3}", IsEnabled, IsOffline,
                  IsGameVersionSensitive, MustInvalidate);
}

CacheSystemMetadata CacheSystemMetadata::FromJson(const Json& json) {
    return {Member<std::vector<std::string>>(json, "RootSubfolders")};
}

Json CacheSystemMetadata::ToJson() const {
    return {{"RootSubfolders", RootSubfolders}};
}

CacheGlobalMetadata CacheGlobalMetadata::FromJson(const Json& json) {
    // A missing version gives an empty text here, not the "0.0.0" of a new object.
    return {Member<bool>(json, "Invalidated"), Member<std::string>(json, "GameVersion")};
}

Json CacheGlobalMetadata::ToJson() const {
    return {{"Invalidated", Invalidated}, {"GameVersion", GameVersion}};
}

CacheFileMetadata CacheFileMetadata::FromJson(const Json& json) {
    return {Member<int>(json, "NumSlots"),     Member<int>(json, "ActiveSlot"),    Member<std::string>(json, "Crc"),
            Member<bool>(json, "IsEncrypted"), Member<bool>(json, "IsCompressed"), Member<int64_t>(json, "Timestamp")};
}

Json CacheFileMetadata::ToJson() const {
    return {{"NumSlots", NumSlots},       {"ActiveSlot", ActiveSlot},     {"Crc", Crc},
            {"IsEncrypted", IsEncrypted}, {"IsCompressed", IsCompressed}, {"Timestamp", Timestamp}};
}

}  // namespace kinfolds::device
