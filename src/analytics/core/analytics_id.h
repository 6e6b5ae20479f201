#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kinfolds::analytics {

// One enumeration of event or attribute ids, with its member names by value.
struct AnalyticsIdFamily {
    std::string_view name;
    std::span<const std::string_view> members;
};

// An enumeration takes part by offering `FamilyOf` for itself.
template <typename Enum>
concept AnalyticsEnum = requires(Enum member) {
    { FamilyOf(member) } -> std::same_as<const AnalyticsIdFamily&>;
};

// An event or attribute id: a member of one of the schemas' enumerations. Equal numbers of
// different enumerations are different ids.
class AnalyticsId {
public:
    AnalyticsId() = default;
    AnalyticsId(const AnalyticsIdFamily& family, int value) : m_family(&family), m_value(value) {}
    template <AnalyticsEnum Enum>
    AnalyticsId(Enum member) : AnalyticsId(FamilyOf(member), static_cast<int>(member)) {}

    // Null for an id that was never set.
    const AnalyticsIdFamily* Family() const { return m_family; }
    int Value() const { return m_value; }

    // The member's name, or the number when the value is no member.
    std::string Name() const {
        const bool isMember = m_family && m_value >= 0 && m_value < std::ssize(m_family->members);
        return isMember ? std::string(m_family->members[static_cast<size_t>(m_value)]) : std::to_string(m_value);
    }

    template <AnalyticsEnum Enum>
    std::optional<Enum> As() const {
        return m_family == &FamilyOf(Enum{}) ? std::optional(static_cast<Enum>(m_value)) : std::nullopt;
    }

    bool operator==(const AnalyticsId&) const = default;

private:
    const AnalyticsIdFamily* m_family = nullptr;
    int m_value = 0;
};

}  // namespace kinfolds::analytics

template <>
struct std::hash<kinfolds::analytics::AnalyticsId> {
    size_t operator()(const kinfolds::analytics::AnalyticsId& id) const noexcept {
        return std::hash<const void*>()(id.Family()) * 31 + static_cast<size_t>(id.Value());
    }
};
