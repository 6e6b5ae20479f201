#include "foundation/triggers/trigger_condition.h"

#include <map>

#include "base/collections.h"

namespace kinfolds::foundation {
namespace {

struct ConditionType {
    const engine::TypeInfo* fields;
    std::shared_ptr<TriggerCondition> (*create)();
};

std::map<std::string, ConditionType>& ConditionTypes() {
    static std::map<std::string, ConditionType> types;
    return types;
}

}  // namespace

void TriggerCondition::InitFromString(const std::string&) {
    throw InvalidOperationException("Trigger condition of type \"" + engine::ShortTypeName(typeid(*this)) +
                                    "\" doesn't support initialization from string for now.");
}

void RegisterTriggerCondition(const engine::TypeInfo& type, std::shared_ptr<TriggerCondition> (*create)()) {
    ConditionTypes()[type.name] = {&type, create};
}

}  // namespace kinfolds::foundation

namespace kinfolds::engine {

using ConditionPtr = std::shared_ptr<foundation::TriggerCondition>;

void FieldCodec<ConditionPtr>::Read(const Node& node, ConditionPtr& value, const ReadContext& context) {
    const Node name = node.Require("type");
    const auto* type = FindValue(foundation::ConditionTypes(), name.Text());
    if (!type) name.Fail("There is no trigger condition " + name.Text());
    value = type->create();
    type->fields->Read(dynamic_cast<void*>(value.get()), node.Without("type"), context);
}

void FieldCodec<ConditionPtr>::Remap(ConditionPtr& value, const CloneMap& copies) {
    const ConditionPtr original = value;
    foundation::TriggerCondition& condition = *original;
    const auto* type = FindValue(foundation::ConditionTypes(), ShortTypeName(typeid(condition)));
    if (!type) return;
    value = type->create();
    type->fields->Copy(dynamic_cast<void*>(&condition), dynamic_cast<void*>(value.get()), copies);
}

}  // namespace kinfolds::engine
