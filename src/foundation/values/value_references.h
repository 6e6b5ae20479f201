#pragma once

#include "base/console.h"
#include "engine/assets/fields.h"

namespace kinfolds::foundation {

// A tunable value in an asset of its own, which many other assets can share.
template <class T>
struct ValueVariable : engine::Asset {
    static void Describe(engine::Fields<ValueVariable>& fields) { fields.Optional("value", &ValueVariable::value); }

    T value{};
};

struct FloatVariable : ValueVariable<float> {};
struct IntVariable : ValueVariable<int> {};
struct Vector3Variable : ValueVariable<engine::Vector3> {};
struct AnimationCurveVariable : ValueVariable<engine::AnimationCurve> {};
struct ColorVariable : ValueVariable<engine::Color> {};

// A value that is either a constant or a shared variable. In an asset it is the constant itself, or
// a map such as {variable: Assets/Speed.asset}.
template <class T, class Variable>
struct ValueReference {
    ValueReference() = default;
    ValueReference(T value) : constantValue(std::move(value)) {}

    const T& GetValue() const {
        if (useConstant) return constantValue;
        if (variable) return variable->value;
        Console::Error("A value reference uses a variable but has none. Its constant is used instead.");
        return constantValue;
    }
    operator const T&() const { return GetValue(); }

    bool useConstant = true;
    T constantValue{};
    std::shared_ptr<Variable> variable;
};

using FloatReference = ValueReference<float, FloatVariable>;
using IntReference = ValueReference<int, IntVariable>;
using Vector3Reference = ValueReference<engine::Vector3, Vector3Variable>;
using AnimationCurveReference = ValueReference<engine::AnimationCurve, AnimationCurveVariable>;
using ColorReference = ValueReference<engine::Color, ColorVariable>;

}  // namespace kinfolds::foundation

template <class T, class Variable>
struct kinfolds::engine::FieldCodec<kinfolds::foundation::ValueReference<T, Variable>> {
    static void Read(const Node& node, foundation::ValueReference<T, Variable>& value, const ReadContext&) {
        if (!node.IsMap()) {
            value = node.As<T>();
            return;
        }
        node.AllowOnly({"useConstant", "constantValue", "variable"});
        value.constantValue = node.Get("constantValue", value.constantValue);
        value.variable = node.Get("variable", value.variable);
        value.useConstant = node.Get("useConstant", !value.variable);
    }
};
