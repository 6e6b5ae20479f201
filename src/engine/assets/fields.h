#pragma once

#include <bit>

#include "base/event.h"
#include "base/numbers.h"
#include "engine/assets/field_codecs.h"

namespace kinfolds::engine {

// One declared field. Every function takes the address of the whole object (dynamic_cast<void*> of a component).
struct FieldInfo {
    std::string name;
    bool required = false;
    std::function<void(void* object, const Node& node, const ReadContext& context)> read;
    // Absent for a shorthand, which only sets other fields.
    std::function<void(void* from, void* to, const CloneMap& copies)> copy;
    // Present for numbers, bools, vectors, rotations (as Euler degrees) and colours, which clips can animate.
    std::function<Vector4(void* object)> getNumbers;
    std::function<void(void* object, Vector4 numbers)> setNumbers;
};

// A method that templates, animation events and signals can call by name.
struct OperationInfo {
    std::string name;
    // `passed` is the event's own value, if it has one; `written` is the argument in the template, which comes first.
    std::function<void(void* object, const std::any& passed, const Node& written, const ReadContext& context)> invoke;
};

// An event that a template can bind to operations.
struct EventInfo {
    std::string name;
    std::function<void(void* object, const Owner* listener, std::function<void(const std::any&)> callback)> subscribe;
};

// What a type declared in its Describe. The loader, the cloner, the animator and the asset check all work from it.
struct TypeInfo {
    std::string name;
    std::unique_ptr<Component> (*createComponent)() = nullptr;
    std::shared_ptr<Asset> (*createAsset)() = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::vector<EventInfo> events;

    const FieldInfo* FindField(std::string_view fieldName) const;
    const OperationInfo* FindOperation(std::string_view operationName) const;
    const EventInfo* FindEvent(std::string_view eventName) const;

    // Fills the object from a map, in the order of declaration. An unknown or a missing required field fails.
    void Read(void* object, const Node& map, const ReadContext& context) const;
    void Copy(void* from, void* to, const CloneMap& copies) const;
    void Inherit(const TypeInfo& base, void* (*toBase)(void*));
};

namespace detail {

// What can be done to a value of one type, wherever it lies.
struct ValueType {
    void (*read)(void* value, const Node& node, const ReadContext& context);
    void (*copy)(void* from, void* to, const CloneMap& copies);
    Vector4 (*getNumbers)(void* value) = nullptr;
    void (*setNumbers)(void* value, Vector4 numbers) = nullptr;
};

inline Vector4 ToNumbers(Vector2 value) {
    return {value, 0, 0};
}
inline Vector4 ToNumbers(Vector3 value) {
    return {value, 0};
}
inline Vector4 ToNumbers(Vector4 value) {
    return value;
}
inline Vector4 ToNumbers(Quaternion value) {
    return {ToEuler(value), 0};
}
inline Vector4 ToNumbers(Color value) {
    return value.ToVector();
}
inline Vector4 ToNumbers(double value) {
    return {value, 0, 0, 0};
}
inline void FromNumbers(Vector4 numbers, Vector2& value) {
    value = numbers;
}
inline void FromNumbers(Vector4 numbers, Vector3& value) {
    value = numbers;
}
inline void FromNumbers(Vector4 numbers, Vector4& value) {
    value = numbers;
}
inline void FromNumbers(Vector4 numbers, Quaternion& value) {
    value = Euler(numbers);
}
inline void FromNumbers(Vector4 numbers, Color& value) {
    value = Color::FromVector(numbers);
}
inline void FromNumbers(Vector4 numbers, float& value) {
    value = numbers.x;
}
inline void FromNumbers(Vector4 numbers, int& value) {
    value = RoundToInt(numbers.x);
}
inline void FromNumbers(Vector4 numbers, bool& value) {
    value = numbers.x > 0.5f;
}

template <class V>
concept Animatable = requires(V& value) { FromNumbers(Vector4(), value); };

template <class V>
ValueType ValueTypeOf() {
    ValueType type{[](void* value, const Node& node, const ReadContext& context) {
                       FieldCodec<V>::Read(node, *static_cast<V*>(value), context);
                   },
                   [](void* from, void* to, const CloneMap& copies) {
                       RemapLinks(*static_cast<V*>(to) = *static_cast<V*>(from), copies);
                   }};
    if constexpr (Animatable<V>) {
        type.getNumbers = [](void* value) { return ToNumbers(*static_cast<V*>(value)); };
        type.setNumbers = [](void* value, Vector4 numbers) { FromNumbers(numbers, *static_cast<V*>(value)); };
    }
    return type;
}

// Members are reached by offset, so that the code for a field is made once for each value type and not for each class.
FieldInfo MemberField(const char* name, bool required, std::ptrdiff_t offset, ValueType type);

template <class A>
A OperationArgument(const std::any& passed, const Node& written, const ReadContext& context) {
    A argument{};
    if constexpr (requires { sizeof(FieldCodec<A>); }) {
        if (written) FieldCodec<A>::Read(written, argument, context);
    }
    const A* given = std::any_cast<A>(&passed);
    return given && !written ? *given : argument;
}

// The class whose Describe a type has, its own or an inherited one.
template <class Described>
Described* DescribedBy(void (*)(Fields<Described>&));

}  // namespace detail

// What a Describe function declares its type's fields, events and operations with.
template <class T>
class Fields {
public:
    explicit Fields(TypeInfo& type) : m_type(type) {}

    // Takes over what a base class declares. A class without a Describe of its own does so by itself.
    template <class B>
    void Base() {
        m_type.Inherit(TypeOf<B>(), [](void* object) -> void* { return static_cast<B*>(static_cast<T*>(object)); });
    }

    // A field that every template must give.
    template <class V, class C>
    void Required(const char* name, V C::* member) {
        m_type.fields.push_back(detail::MemberField(name, true, OffsetOf<V>(member), detail::ValueTypeOf<V>()));
    }

    // A field that keeps its initial value unless a template gives one.
    template <class V, class C>
    void Optional(const char* name, V C::* member) {
        m_type.fields.push_back(detail::MemberField(name, false, OffsetOf<V>(member), detail::ValueTypeOf<V>()));
    }

    // A field behind a getter and a setter, optional unless said. The setter also runs before Awake, while the tree is
    // being built.
    template <class Getter, class Setter>
    void Property(const char* name, Getter get, Setter set, bool required = false) {
        using V = std::remove_cvref_t<std::invoke_result_t<Getter, T&>>;
        FieldInfo& field = m_type.fields.emplace_back(FieldInfo{name, required});
        field.read = [get, set](void* object, const Node& node, const ReadContext& context) {
            V value = std::invoke(get, Self(object));
            FieldCodec<V>::Read(node, value, context);
            std::invoke(set, Self(object), std::move(value));
        };
        field.copy = [get, set](void* from, void* to, const CloneMap& copies) {
            V value = std::invoke(get, Self(from));
            RemapLinks(value, copies);
            std::invoke(set, Self(to), std::move(value));
        };
        if constexpr (detail::Animatable<V>) {
            field.getNumbers = [get](void* object) { return detail::ToNumbers(std::invoke(get, Self(object))); };
            field.setNumbers = [set](void* object, Vector4 numbers) {
                V value{};
                detail::FromNumbers(numbers, value);
                std::invoke(set, Self(object), value);
            };
        }
    }

    // A short way of writing other fields: read(T&, const Node&). Clones copy those fields, not this.
    template <class Reader>
    void Shorthand(const char* name, Reader read) {
        m_type.fields.push_back({name, false, [read](void* object, const Node& node, const ReadContext&) {
                                     std::invoke(read, Self(object), node);
                                 }});
    }

    // An event that templates can bind: `onClick: OnClose`. Its value, if it has exactly one, reaches the operation.
    template <class C, class... Args>
    void Bindable(const char* name, Event<Args...> C::* event) {
        m_type.events.push_back(
            {name, [event](void* object, const Owner* listener, std::function<void(const std::any&)> callback) {
                 (Self(object).*event).Add(listener, [callback = std::move(callback)](Args... args) {
                     if constexpr (sizeof...(Args) == 1 && (std::is_copy_constructible_v<std::decay_t<Args>> && ...)) {
                         callback(std::any(args...));
                     } else {
                         callback({});
                     }
                 });
             }});
    }

    // A method without arguments, or with one, that can be called by name.
    template <class R, class C, class... Args>
    void Operation(const char* name, R (C::*method)(Args...)) {
        AddOperation<std::remove_cvref_t<Args>...>(name, method);
    }
    template <class R, class C, class... Args>
    void Operation(const char* name, R (C::*method)(Args...) const) {
        AddOperation<std::remove_cvref_t<Args>...>(name, method);
    }

private:
    static T& Self(void* object) { return *static_cast<T*>(object); }

    template <class V>
    static std::ptrdiff_t OffsetOf(V T::* member) {
        return std::bit_cast<std::ptrdiff_t>(member);
    }

    template <class... Args, class Method>
    void AddOperation(const char* name, Method method) {
        m_type.operations.push_back(
            {name, [method](void* object, const std::any& passed, const Node& written, const ReadContext& context) {
                 (Self(object).*method)(detail::OperationArgument<Args>(passed, written, context)...);
             }});
    }

    TypeInfo& m_type;
};

// A class's name without its namespaces.
std::string ShortTypeName(const std::type_info& type);

template <class T>
const TypeInfo& TypeOf() {
    static const TypeInfo s_type = [] {
        TypeInfo type{ShortTypeName(typeid(T))};
        if constexpr (std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>) {
            type.createComponent = []() -> std::unique_ptr<Component> { return std::unique_ptr<Component>(new T()); };
        } else if constexpr (std::is_base_of_v<Asset, T> && std::is_default_constructible_v<T>) {
            type.createAsset = []() -> std::shared_ptr<Asset> { return std::make_shared<T>(); };
        }
        Fields<T> fields(type);
        if constexpr (requires { T::Describe(fields); }) {
            T::Describe(fields);
        } else if constexpr (requires { detail::DescribedBy(&T::Describe); }) {
            fields.template Base<std::remove_pointer_t<decltype(detail::DescribedBy(&T::Describe))>>();
        }
        return type;
    }();
    return s_type;
}

// A plain struct with a Describe, written as a map of its fields.
template <class T>
    requires requires(Fields<T>& fields) { detail::DescribedBy(&T::Describe); }
struct FieldCodec<T> {
    static void Read(const Node& node, T& value, const ReadContext& context) {
        TypeOf<T>().Read(&value, node, context);
    }
    static void Remap(T& value, const CloneMap& copies) { TypeOf<T>().Copy(&value, &value, copies); }
};

// Makes components and settings types known to templates under their class names. Repeating it is harmless.
void RegisterType(const TypeInfo& type);
template <class... Types>
void RegisterTypes() {
    (RegisterType(TypeOf<Types>()), ...);
}
const TypeInfo* FindType(std::string_view name);

// Calls the operation on every component of the object that has it; false when none has.
bool InvokeOperation(SceneObject& object, std::string_view name, const Node& argument = {});

}  // namespace kinfolds::engine
