#include "foundation/kernel/qs_types.h"

#include <map>

namespace kinfolds::foundation {
namespace {

auto& Registry() {
    static std::map<std::pair<std::string, std::string>, QsTypes::TypeInfo> types;
    return types;
}

}  // namespace

const QsTypes::TypeInfo* QsTypes::GetType(const std::string& moduleName, const std::string& typeName) {
    auto found = Registry().find({moduleName, typeName});
    return found == Registry().end() ? nullptr : &found->second;
}

void QsTypes::Register(const std::string& moduleName, const std::string& typeName, TypeInfo info) {
    Registry().insert_or_assign({moduleName, typeName}, std::move(info));
}

}  // namespace kinfolds::foundation
