#pragma once

#include "base/enum_names.h"
#include "content/tables/fwd.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kinfolds::battle {

// The named values that the content gives one effect of an ability or a passive.
class EffectParameters {
public:
    using Value = std::variant<float, bool, std::string>;

    void Clear() { m_parameters.clear(); }
    // The first value of a name wins.
    void Add(std::string_view name, Value value);
    // Adds the number or the text of a parameter row, as its type row says. A text that the type
    // does not allow is dropped. The number is read only for a numeric type, since other rows may hold anything there.
    void AddFromContent(std::string_view name, const content::IAbilityParameterTypeDefinition& type,
                        const std::function<float()>& readNumber, const std::string& text);

    bool HasParameter(std::string_view name) const { return Find(name) != nullptr; }
    bool HasParameters(std::initializer_list<std::string_view> names) const;

    // 0, false or empty when the name is missing or holds another kind of value. An enum is read from its name, in any
    // case.
    template <class T>
    T Get(std::string_view name) const {
        if constexpr (NamedEnum<T>) {
            return ParseEnum<T>(Get<std::string>(name), true).value_or(T{});
        } else {
            const T* value = std::get_if<T>(Find(name));
            return value ? *value : T{};
        }
    }

    std::string ToString() const;

private:
    const Value* Find(std::string_view name) const;

    std::vector<std::pair<std::string, Value>> m_parameters;
};

}  // namespace kinfolds::battle
