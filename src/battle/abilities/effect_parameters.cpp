/*
 * Collects the named values of one effect and finds them again by name. AddFromContent turns a
 * content row into a number, a flag or a text and stores it through Add, and the lookups all go
 * through Find.
 */
#include "battle/abilities/effect_parameters.h"

#include "battle/content_rows.h"
#include "content/tables/ability_parameter_type.h"

namespace kinfolds::battle {

void EffectParameters::Add(std::string_view name, Value value) {
    if (!HasParameter(name)) m_parameters.emplace_back(name, std::move(value));
}

void EffectParameters::AddFromContent(std::string_view name, const content::IAbilityParameterTypeDefinition& type,
                                      const std::function<float()>& readNumber, const std::string& text) {
    const std::string& kind = type.AbilityType();
    if (kind == "numeric") {
        Add(name, readNumber());
    } else if (kind == "boolean") {
        // Only the exact text TRUE counts as true; any other text is stored as false, and the name
        // is then still present.
        Add(name, text == "TRUE");
    } else if (kind == "sku" ||
               ((kind == "string" || kind == "enum") && Contains(SplitList(type.AllowedValues()), text))) {
        Add(name, text);
    }
}

bool EffectParameters::HasParameters(std::initializer_list<std::string_view> names) const {
    // An empty list of names gives true.
    return std::ranges::all_of(names, [&](std::string_view name) { return HasParameter(name); });
}

std::string EffectParameters::ToString() const {
    std::string text = "Parameters:";
    for (const auto& [name, value] : m_parameters) {
        text += " " + name;
    }
    return text;
}

// The pointer goes into m_parameters, so a later Add or Clear can leave it dangling.
const EffectParameters::Value* EffectParameters::Find(std::string_view name) const {
    const auto found = std::ranges::find_if(m_parameters, [&](const auto& entry) { return entry.first == name; });
    return found == m_parameters.end() ? nullptr : &found->second;
}

}  // namespace kinfolds::battle
