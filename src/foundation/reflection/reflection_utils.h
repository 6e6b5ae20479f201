/*
 * Lets classes declare their fields and methods by name and converts their values to and from
 * Json. Register makes or resets the registry entry, and the Builder it returns adds members,
 * wrapping each member pointer in functions that take a plain Reflected. Reading and writing then
 * go through those functions, and the templates below choose the conversion from the member's
 * static type. ToData and GetValue recurse through optionals, lists, arrays and nested Reflected
 * classes until they reach simple values.
 */
#pragma once

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/enum_names.h"
#include "base/exceptions.h"
#include "base/json.h"
#include "base/numbers.h"

namespace kinfolds::foundation {

// The root of the classes whose members can be reached by name.
struct Reflected {
    // A virtual member makes the type polymorphic, which the dynamic_casts in Builder need and
    // which lets typeid see the runtime class.
    virtual ~Reflected() = default;
};

// Access to one field with its type erased. Each function takes the whole object and throws
// std::bad_cast when that object is not of the declaring class.
struct ReflectedField {
    std::string name;
    // The result holds a copy, so changing it leaves the object as it was.
    std::function<std::any(const Reflected&)> get;
    // The std::any must hold exactly the field's type: an int does not pass for a float, nor a
    // string literal for a std::string.
    std::function<void(Reflected&, const std::any&)> set;
    std::function<Json(const Reflected&)> toData;
    // Leaves the field alone when the data does not convert.
    std::function<void(Reflected&, const Json&)> fromData;
};

struct ReflectedMethod {
    std::string name;
    // A method that returns void gives an empty std::any.
    std::function<std::any(Reflected&)> call;
};

// What a class has declared about itself. The members are its own, without those of its base.
struct ReflectedType {
    // Addresses can stand for types here because the registry keeps one entry for each type and
    // does not move it.
    bool DerivesFrom(const ReflectedType& other) const { return base && (base == &other || base->DerivesFrom(other)); }

    const std::type_info* type;
    std::string module;
    // Null for a class placed directly under an unregistered Reflected; searches stop there.
    const ReflectedType* base;
    std::vector<ReflectedField> fields;
    std::vector<ReflectedMethod> methods;
};

// Finds types, fields and methods by name, and turns objects into trees of plain data and back. It
// knows only the classes that opt in:
//     ReflectionUtils::Register<Hero, Unit>("Game").Field("m_level", &Hero::m_level);
class ReflectionUtils {
public:
    static constexpr const char* kFrameworkModule = "Quastel";

    template <class T>
    class Builder;

    // Registering again starts the type's members afresh. The base must have been registered before.
    template <class T, class Base = Reflected>
    static Builder<T> Register(std::string module) {
        return Builder<T>(Add(typeid(T), std::move(module), typeid(Base)));
    }

    // Throws for a type that was not registered.
    static const ReflectedType& TypeOf(const std::type_info& type);
    // By its qualified name, or else the first with that simple name; null when there is none.
    static const ReflectedType* GetTypeByClassName(const std::string& name);
    static std::vector<const ReflectedType*> GetTypesByClassName(const std::string& name);
    // Within the type's own module, and within the framework's.
    static std::vector<const ReflectedType*> FindAllDerivedTypes(const ReflectedType& target);
    static std::vector<const ReflectedType*> GetInheritedOfType(const ReflectedType& type);

    // Inherited fields are not included; follow the base pointer for those.
    static const std::vector<ReflectedField>& GetFields(const ReflectedType& type) { return type.fields; }
    // Both throw KeyNotFoundException.
    static const ReflectedField& GetTypeField(const ReflectedType& type, const std::string& fieldName,
                                              bool recurse = true);
    static const ReflectedMethod& GetTypeMethod(const ReflectedType& type, const std::string& methodName,
                                                bool recurse = true);

    // A value of another type than the field's throws std::bad_any_cast.
    template <class T>
    static T GetPrivateVar(const Reflected& object, const std::string& fieldName) {
        return std::any_cast<T>(GetTypeField(TypeOf(typeid(object)), fieldName).get(object));
    }
    static void SetPrivateVar(Reflected& object, const std::string& fieldName, const std::any& value);
    static std::any CallMethod(Reflected& object, const std::string& methodName);

    // Keys lose their "m_", empty optionals are left out, and enums become numbers.
    static Json GetData(const Reflected& object);
    static void ApplyData(Reflected& target, const Json& data, const std::string& baseName = {},
                          const std::string& baseNameAlt = {});

    // Data that does not convert is logged and gives nothing.
    template <class T>
    static std::optional<T> GetValue(const Json& data);

    // Between numbers, bools and texts; an enum is read from its name. Throws FormatException.
    template <class T>
    static T ChangeType(const Json& value);

private:
    template <class T>
    static constexpr bool kIsOptional = requires(T value) { value.has_value(); };
    template <class T>
    static constexpr bool kIsSimple = std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string>;
    // std::vector and std::deque fit. GetList also needs resize and indexing, so a std::list field
    // would pass this test and then fail to compile.
    template <class T>
    static constexpr bool kIsList = !kIsSimple<T> && requires(T list) { list.emplace_back(); };
    // Matches std::array. A std::pair has a tuple_size too, but no value_type.
    template <class T>
    static constexpr bool kIsArray = requires {
        std::tuple_size<T>::value;
        typename T::value_type;
    };

    template <class T>
    static Json ToData(const T& value);
    template <class T>
    static std::optional<T> GetList(const Json& data);

    static ReflectedType& Add(const std::type_info& type, std::string module, const std::type_info& base);
    static std::string ScalarText(const Json& value);
    static std::nullopt_t LogWrongShape(const char* wanted, const Json& data, const char* shape);
    static std::nullopt_t LogUnsupported(const std::type_info& type);
    static std::nullopt_t LogFailedConversion(const std::exception& failure, const Json& data,
                                              const std::type_info& type);
};

// Adds members to one registry entry. Each call returns the builder, so that declarations can be
// chained after Register.
template <class T>
class ReflectionUtils::Builder {
public:
    explicit Builder(ReflectedType& type) : m_type(type) {}

    template <class V>
    Builder& Field(std::string name, V T::* member) {
        m_type.fields.push_back(
            {std::move(name),
             [member](const Reflected& object) { return std::any(dynamic_cast<const T&>(object).*member); },
             [member](Reflected& object, const std::any& value) {
                 // A wrong type throws before the assignment, so the field keeps its old value.
                 dynamic_cast<T&>(object).*member = std::any_cast<V>(value);
             },
             [member](const Reflected& object) { return ToData(dynamic_cast<const T&>(object).*member); },
             [member](Reflected& object, const Json& data) {
                 // For an optional field, null also counts as no value, so it leaves the field as
                 // it was instead of emptying it.
                 if (auto value = GetValue<V>(data)) dynamic_cast<T&>(object).*member = std::move(*value);
             }});
        return *this;
    }

    // Takes whatever std::invoke can call with just a T&: a member function without parameters, or
    // a function or lambda that accepts the object.
    template <class M>
    Builder& Method(std::string name, M method) {
        m_type.methods.push_back({std::move(name), [method](Reflected& object) {
                                      // The void case needs its own branch, since a std::any
                                      // cannot be built from a void expression.
                                      if constexpr (std::is_void_v<std::invoke_result_t<M, T&>>) {
                                          std::invoke(method, dynamic_cast<T&>(object));
                                          return std::any();
                                      } else {
                                          return std::any(std::invoke(method, dynamic_cast<T&>(object)));
                                      }
                                  }});
        return *this;
    }

private:
    ReflectedType& m_type;
};

template <class T>
Json ReflectionUtils::ToData(const T& value) {
    if constexpr (kIsOptional<T>) {
        // GetData drops this null, but inside a list it stays and keeps the positions: 1, empty, 3
        // becomes [1, null, 3].
        return value ? ToData(*value) : Json();
    } else if constexpr (std::is_base_of_v<Reflected, T>) {
        // The nested class must be registered as well, or TypeOf throws.
        return GetData(value);
    } else if constexpr (kIsList<T> || kIsArray<T>) {
        Json list = Json::array();
        for (const auto& element : value) {
            list.push_back(ToData(element));
        }
        return list;
    } else {
        return value;
    }
}

// The branches are chosen at compile time and failures are reported at run time. The result is
// empty when the value as a whole cannot be read; a bad part inside a list or class is logged and
// leaves the rest intact.
template <class T>
std::optional<T> ReflectionUtils::GetValue(const Json& data) {
    if constexpr (kIsOptional<T>) {
        auto value = data.is_null() ? std::nullopt : GetValue<typename T::value_type>(data);
        return value ? std::optional<T>(std::in_place, std::move(*value)) : std::nullopt;
    } else if constexpr (kIsList<T> || kIsArray<T>) {
        return GetList<T>(data);
    } else if constexpr (std::is_base_of_v<Reflected, T>) {
        if (!data.is_object()) return LogWrongShape("a class", data, "Dictionary<string, object>");
        // The object starts from its default constructor, so keys missing from the data leave the
        // defaults in place.
        T object;
        ApplyData(object, data);
        return object;
    } else if constexpr (kIsSimple<T>) {
        try {
            // An integer goes straight into an enum without a check that a value of that number is
            // declared. Texts go through ChangeType, which looks up the name.
            return std::is_enum_v<T> && data.is_number_integer() ? data.get<T>() : ChangeType<T>(data);
        } catch (const std::exception& failure) {
            return LogFailedConversion(failure, data, typeid(T));
        }
    } else {
        // A field of an unsupported type is thus reported when data is read into it, not at
        // compile time.
        return LogUnsupported(typeid(T));
    }
}

template <class T>
std::optional<T> ReflectionUtils::GetList(const Json& data) {
    if (!data.is_array()) return LogWrongShape(kIsList<T> ? "a List<>" : "an array", data, "IList");
    T list{};
    // A list takes the length of the data, while an array keeps its own: five elements read into
    // an array of three fill three, and two elements leave the last one at its default.
    if constexpr (kIsList<T>) list.resize(data.size());
    for (size_t i = 0; i < std::min(list.size(), data.size()); ++i) {
        // An element that fails keeps its default, so later ones do not shift: [1, {}, 3] read
        // into a list of int gives 1, 0, 3.
        if (auto element = GetValue<typename T::value_type>(data[i])) list[i] = std::move(*element);
    }
    return list;
}

template <class T>
T ReflectionUtils::ChangeType(const Json& value) {
    if constexpr (std::is_enum_v<T>) {
        const auto named = value.is_string() ? ParseEnum<T>(value.get<std::string>()) : std::nullopt;
        // Anything but a known name throws, numbers included; GetValue handles integers before it
        // calls this.
        if (!named) throw FormatException(JsonText(value) + " names no value of the enumeration.");
        return *named;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return ScalarText(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        // Numbers are compared with zero, so 0.5 gives true; bools and texts are parsed from their
        // text.
        return value.is_number() ? value != 0 : Parse<bool>(ScalarText(value));
    } else {
        // Handled before the parsing below, which would otherwise be given the word for a bool
        // instead of a number.
        if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
        // A fraction is rounded to a whole number first, because its text would carry a decimal
        // part: 2.6 becomes "3" and is then parsed as T.
        if (std::is_integral_v<T> && value.is_number_float())
            return Parse<T>(std::to_string(RoundToInt<int64_t>(value.get<double>())));
        return Parse<T>(ScalarText(value));
    }
}

}  // namespace kinfolds::foundation
