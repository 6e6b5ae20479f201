#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "foundation/kernel/type_name.h"

namespace kinfolds::foundation {

// The marks a culture writes numbers with. The defaults are the invariant culture's.
struct FormatProvider {
    std::string_view decimalSeparator = ".";
    std::string_view negativeSign = "-";
};

// Names of types, and types by name. Only a type that was registered can be found by name.
class QsTypes {
public:
    static constexpr FormatProvider DefaultFormatProvider{};

    // The root of the types that can be created by name.
    struct Object {
        virtual ~Object() = default;
    };

    struct TypeInfo {
        std::type_index type;
        std::function<std::shared_ptr<Object>()> create;
    };

    // The type's name without its namespaces and enclosing classes.
    static std::string GetTypeShortName(const std::type_info& type) { return SimpleTypeName(type); }

    template <class T>
    static void Register(const std::string& moduleName, const std::string& typeName) {
        Register(moduleName, typeName, {typeid(T), [] { return std::make_shared<T>(); }});
    }

    // Null when no such type was registered.
    static const TypeInfo* GetType(const std::string& moduleName, const std::string& typeName);

    // Null when the type is unknown or is not a T.
    template <class T>
    static std::shared_ptr<T> CreateInstance(const std::string& moduleName, const std::string& typeName) {
        const TypeInfo* info = GetType(moduleName, typeName);
        return info ? std::dynamic_pointer_cast<T>(info->create()) : nullptr;
    }

private:
    static void Register(const std::string& moduleName, const std::string& typeName, TypeInfo info);
};

}  // namespace kinfolds::foundation
