/*
 * Keeps the registry of declared types and answers lookups by type or by name. Member searches
 * start at an object's runtime class and climb the base pointers. GetData and ApplyData walk the
 * same chain to write an object as data and to read it back, leaving the conversion of each value
 * to the functions stored in its field. Registration has to come before any lookup of the type.
 */
#include "foundation/reflection/reflection_utils.h"

#include <deque>

#include "base/console.h"
#include "base/format.h"
#include "foundation/kernel/type_name.h"

namespace kinfolds::foundation {
namespace {

using TypeList = std::vector<const ReflectedType*>;

// The list is built on first use, so registering from static initializers works in whatever order
// they run. A deque leaves its elements in place when it grows at the end, which the base pointers
// and the builders' references depend on.
std::deque<ReflectedType>& Types() {
    static std::deque<ReflectedType> types;
    return types;
}

template <class Predicate>
TypeList Select(Predicate matches) {
    TypeList selected;
    for (const ReflectedType& type : Types()) {
        if (matches(type)) selected.push_back(&type);
    }
    return selected;
}

ReflectedType* Find(const std::type_info& type) {
    const auto found = std::ranges::find_if(Types(), [&](const ReflectedType& each) { return *each.type == type; });
    return found == Types().end() ? nullptr : &*found;
}

// A class's own member hides one of the same name in its base. When the search climbs and fails,
// the message names the last type searched: a miss on Hero with base Unit is reported for Unit.
template <class Member>
const Member& FindMember(const ReflectedType& type, std::vector<Member> ReflectedType::* list, const char* kind,
                         const std::string& name, bool recurse) {
    const auto found = std::ranges::find(type.*list, name, &Member::name);
    if (found != (type.*list).end()) return *found;
    if (recurse && type.base) return FindMember(*type.base, list, kind, name, recurse);
    throw KeyNotFoundException(
        Format("Could not find {0} \"{1}\" in type \"{2}\"", kind, name, FullTypeName(*type.type)));
}

// Fields of the runtime class come first, then those of each base in turn. An unregistered class
// makes TypeOf throw.
std::vector<const ReflectedField*> AllFields(const Reflected& object) {
    std::vector<const ReflectedField*> fields;
    for (const ReflectedType* type = &ReflectionUtils::TypeOf(typeid(object)); type; type = type->base) {
        for (const ReflectedField& field : type->fields) {
            fields.push_back(&field);
        }
    }
    return fields;
}

// "m_level" gives "level", while "level" stays as it is.
std::string WithoutPrefix(const std::string& fieldName) {
    return fieldName.starts_with("m_") ? fieldName.substr(2) : fieldName;
}

}  // namespace

ReflectedType& ReflectionUtils::Add(const std::type_info& type, std::string module, const std::type_info& base) {
    ReflectedType* known = Find(type);
    // The right side is evaluated first, so Find(base) does not meet the blank entry from
    // emplace_back, whose type pointer is still null. A known type is overwritten in place, which
    // keeps pointers to it valid. An unregistered base gives null, and the climb ends there.
    return (known ? *known : Types().emplace_back()) = {&type, std::move(module), Find(base)};
}

const ReflectedType& ReflectionUtils::TypeOf(const std::type_info& type) {
    const ReflectedType* known = Find(type);
    if (!known) throw KeyNotFoundException(FullTypeName(type) + " is not registered for reflection.");
    return *known;
}

const ReflectedType* ReflectionUtils::GetTypeByClassName(const std::string& name) {
    TypeList found = Select([&](const ReflectedType& type) { return FullTypeName(*type.type) == name; });
    if (found.empty()) found = GetTypesByClassName(name);
    return found.empty() ? nullptr : found.front();
}

TypeList ReflectionUtils::GetTypesByClassName(const std::string& name) {
    return Select([&](const ReflectedType& type) { return SimpleTypeName(*type.type) == name; });
}

TypeList ReflectionUtils::FindAllDerivedTypes(const ReflectedType& target) {
    // The target itself is not in the result, because a type does not derive from itself.
    return Select([&](const ReflectedType& type) { return type.module == target.module && type.DerivesFrom(target); });
}

TypeList ReflectionUtils::GetInheritedOfType(const ReflectedType& type) {
    return Select([&](const ReflectedType& each) { return each.module == kFrameworkModule && each.DerivesFrom(type); });
}

const ReflectedField& ReflectionUtils::GetTypeField(const ReflectedType& type, const std::string& fieldName,
                                                    bool recurse) {
    return FindMember(type, &ReflectedType::fields, "field", fieldName, recurse);
}

const ReflectedMethod& ReflectionUtils::GetTypeMethod(const ReflectedType& type, const std::string& methodName,
                                                      bool recurse) {
    return FindMember(type, &ReflectedType::methods, "method", methodName, recurse);
}

void ReflectionUtils::SetPrivateVar(Reflected& object, const std::string& fieldName, const std::any& value) {
    // typeid gives the runtime class, so a field of a derived class is found through a Reflected
    // reference as well.
    GetTypeField(TypeOf(typeid(object)), fieldName).set(object, value);
}

std::any ReflectionUtils::CallMethod(Reflected& object, const std::string& methodName) {
    return GetTypeMethod(TypeOf(typeid(object)), methodName).call(object);
}

Json ReflectionUtils::GetData(const Reflected& object) {
    Json data = Json::object();
    for (const ReflectedField* field : AllFields(object)) {
        // When two fields shorten to the same key, the one visited later, nearer the root,
        // replaces the other.
        if (Json value = field->toData(object); !value.is_null()) data[WithoutPrefix(field->name)] = std::move(value);
    }
    return data;
}

void ReflectionUtils::ApplyData(Reflected& target, const Json& data, const std::string& baseName,
                                const std::string& baseNameAlt) {
    // With baseName "hero_", the field m_level is looked up as "hero_m_level", then "hero_level",
    // then under the alternative prefix in the same way. The first key present decides, even if
    // its value does not convert. A field without a key keeps its value.
    for (const ReflectedField* field : AllFields(target)) {
        const std::string shortName = WithoutPrefix(field->name);
        for (const std::string& key :
             {baseName + field->name, baseName + shortName, baseNameAlt + field->name, baseNameAlt + shortName}) {
            if (!data.contains(key)) continue;
            field->fromData(target, data[key]);
            break;
        }
    }
}

std::string ReflectionUtils::ScalarText(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return ToText(value.get<bool>());
    if (value.is_number()) return JsonText(value);
    // Null, arrays and objects end up here, as they have no scalar text.
    throw FormatException(Format("A value of kind {0} cannot be converted.", value.type_name()));
}

std::nullopt_t ReflectionUtils::LogWrongShape(const char* wanted, const Json& data, const char* shape) {
    // The nullopt result lets a caller log and return nothing in one statement.
    Console::Error(Format("Incorrect data format for {0}. {1} but should be {2}", wanted, data.type_name(), shape));
    return std::nullopt;
}

std::nullopt_t ReflectionUtils::LogUnsupported(const std::type_info& type) {
    Console::Error("No support to read in the type " + SimpleTypeName(type));
    return std::nullopt;
}

std::nullopt_t ReflectionUtils::LogFailedConversion(const std::exception& failure, const Json& data,
                                                    const std::type_info& type) {
    Console::Error(failure.what());
    Console::Error(Format("Unable to convert {0} to type {1}", data.type_name(), SimpleTypeName(type)));
    return std::nullopt;
}

}  // namespace kinfolds::foundation
