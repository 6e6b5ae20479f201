/*
 * Builds type descriptions and works from them: lists of named fields, operations and events whose
 * functions take an untyped object address. MemberField and Inherit fill a description while it is
 * being declared; Read, Copy and the lookups use it afterwards. Inherited entries and member
 * fields point into the base's description and a shared table of value functions, so those must
 * stay in place. Registered descriptions are found by short name, while InvokeOperation gets them
 * from an object's components.
 */
#include "engine/assets/fields.h"

#include <cxxabi.h>

#include <array>
#include <map>
#include <mutex>

#include "base/format.h"

namespace kinfolds::engine {
namespace {

// The last declaration wins, so that a class can replace one of its base's.
template <class Info>
const Info* FindNamed(const std::vector<Info>& infos, std::string_view name) {
    // Searches backwards: with "speed" at index 0 from a base and at index 3 from the class
    // itself, index 3 is returned.
    const auto found = std::find_if(infos.rbegin(), infos.rend(), [&](const Info& info) { return info.name == name; });
    return found == infos.rend() ? nullptr : &*found;
}

// The base's functions are kept by address: a type's description lives as long as the program, so its derived types
// need no copies of them. A function object that holds two pointers needs no memory of its own.
template <class R, class... Args>
std::function<R(void*, Args...)> OnBase(const std::function<R(void*, Args...)>& function, void* (*toBase)(void*)) {
    // Absence must survive inheritance, because callers test these functions for emptiness; a
    // wrapper around an empty one would look present and throw when called.
    if (!function) return nullptr;
    return [function = &function, toBase](void* object, Args... args) { return (*function)(toBase(object), args...); };
}

// One copy of each value type's functions, so that a member field's functions hold only its address and an offset.
const detail::ValueType* Interned(const detail::ValueType& type) {
    static std::mutex s_lock;
    // Map nodes never move, so the returned address stays valid as more types are added.
    static std::map<std::array<void*, 4>, detail::ValueType> s_types;
    const std::array<void*, 4> key{reinterpret_cast<void*>(type.read), reinterpret_cast<void*>(type.copy),
                                   reinterpret_cast<void*>(type.getNumbers), reinterpret_cast<void*>(type.setNumbers)};
    // Descriptions of different types may be built on several threads at once and all share this
    // table.
    const std::lock_guard lock(s_lock);
    return &s_types.try_emplace(key, type).first->second;
}

std::map<std::string, const TypeInfo*, std::less<>>& Registry() {
    static std::map<std::string, const TypeInfo*, std::less<>> s_types;
    return s_types;
}

}  // namespace

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    return FindNamed(fields, fieldName);
}
const OperationInfo* TypeInfo::FindOperation(std::string_view operationName) const {
    return FindNamed(operations, operationName);
}
const EventInfo* TypeInfo::FindEvent(std::string_view eventName) const {
    return FindNamed(events, eventName);
}

// All keys are checked before any field is written, so an unknown key fails with the object
// untouched.
void TypeInfo::Read(void* object, const Node& map, const ReadContext& context) const {
    for (const auto& [key, value] : map.Entries()) {
        if (!FindField(key)) value.Fail(Format("{0} has no field '{1}'", name, key));
    }
    for (const FieldInfo& field : fields) {
        const Node value = map[field.name];
        if (value) field.read(object, value, context);
        if (!value && field.required) map.Fail(Format("{0} needs '{1}'", name, field.name));
    }
}

// A struct's Remap passes the same address as source and target: each value is assigned to itself
// and then only its links change.
void TypeInfo::Copy(void* from, void* to, const CloneMap& copies) const {
    for (const FieldInfo& field : fields) {
        if (field.copy) field.copy(from, to, copies);
    }
}

void TypeInfo::Inherit(const TypeInfo& base, void* (*toBase)(void*)) {
    for (const FieldInfo& field : base.fields) {
        // The copy slot starts empty because OnBase shifts one object address and a copy has two.
        fields.push_back({field.name, field.required, OnBase(field.read, toBase), nullptr,
                          OnBase(field.getNumbers, toBase), OnBase(field.setNumbers, toBase)});
        if (!field.copy) continue;
        // Both objects are reached through the base.
        fields.back().copy = [copy = &field.copy, toBase](void* from, void* to, const CloneMap& copies) {
            (*copy)(toBase(from), toBase(to), copies);
        };
    }
    for (const OperationInfo& operation : base.operations) {
        operations.push_back({operation.name, OnBase(operation.invoke, toBase)});
    }
    for (const EventInfo& event : base.events) {
        events.push_back({event.name, OnBase(event.subscribe, toBase)});
    }
}

FieldInfo detail::MemberField(const char* name, bool required, std::ptrdiff_t offset, ValueType valueType) {
    const ValueType* type = Interned(valueType);
    const auto member = [offset](void* object) { return static_cast<char*>(object) + offset; };
    FieldInfo field{name, required};
    field.read = [=](void* object, const Node& node, const ReadContext& context) {
        type->read(member(object), node, context);
    };
    field.copy = [=](void* from, void* to, const CloneMap& copies) { type->copy(member(from), member(to), copies); };
    // Other types leave both functions empty, which marks the field as one that can't be animated.
    if (type->getNumbers) {
        field.getNumbers = [=](void* object) { return type->getNumbers(member(object)); };
        field.setNumbers = [=](void* object, Vector4 numbers) { type->setNumbers(member(object), numbers); };
    }
    return field;
}

std::string ShortTypeName(const std::type_info& type) {
    // The demangled name is allocated with malloc, hence std::free; on failure the raw name is
    // used.
    const std::unique_ptr<char, decltype(&std::free)> full(abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr),
                                                           std::free);
    const std::string name = full ? full.get() : type.name();
    // Colons inside template arguments are ignored: "a::Box<b::C>" is searched back from index 6,
    // finds the colon at 2 and gives "Box<b::C>".
    const size_t colon = name.rfind(':', name.find('<'));
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

void RegisterType(const TypeInfo& type) {
    // An existing entry is kept by emplace, so the same description passes again, but a::Door and
    // b::Door would clash as "Door".
    if (Registry().emplace(type.name, &type).first->second != &type)
        throw InvalidOperationException("Two types are named " + type.name);
}

const TypeInfo* FindType(std::string_view name) {
    const auto found = Registry().find(name);
    return found == Registry().end() ? nullptr : found->second;
}

bool InvokeOperation(SceneObject& object, std::string_view name, const Node& argument) {
    bool found = false;
    for (const Ref<Component>& component : object.GetComponents<Component>()) {
        const OperationInfo* operation = component ? component->GetTypeInfo().FindOperation(name) : nullptr;
        // The cast to void* gives the address of the complete object, which the stored functions
        // cast straight back to the described class.
        if (operation) operation->invoke(dynamic_cast<void*>(component.get()), {}, argument, {&object});
        found = found || operation;
    }
    return found;
}

}  // namespace kinfolds::engine
