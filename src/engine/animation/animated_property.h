#pragma once

#include "engine/assets/node.h"
#include "engine/scene/scene_object.h"

namespace kinfolds::engine {

struct FieldInfo;

// Names a value of the animated object, or of one below it whose path ends in the given one:
//
//     Arm  or  Arm.rotation     Euler degrees           Glow.active                 true or false
//     Hips.offset               from its rest position  Glow:Image.color            any declared number, vector or
//     colour Hips.position             local position          .scale, :CanvasGroup.alpha  of the object itself
//     Hips.scale                times its rest scale
struct AnimatedProperty {
    enum class Kind : std::uint8_t { Rotation, Offset, Position, Scale, Active, Field };

    // Fails at `where` for a malformed name or an unknown component or field.
    static AnimatedProperty Parse(std::string_view text, const Node& where);
    // A number (for every axis), true or false, a list of up to four numbers, or a colour.
    static Vector4 ReadValue(const Node& node);

    bool operator==(const AnimatedProperty&) const = default;

    std::string path;
    Kind kind = Kind::Rotation;
    const TypeInfo* componentType = nullptr;
    const FieldInfo* field = nullptr;
};

// What writing an animated property takes, in a few plain values, for code that writes many of them every frame. It
// points at its target without a link, so whoever keeps one must take the target away once it is destroyed.
struct PropertyWriter {
    void Set(Vector4 value) const;
    // Part of the way from one value to another; a rotation takes the shortest way and a switch does not wait.
    Vector4 Blend(Vector4 from, Vector4 to, float share) const;

    // Null writes nothing. The object's transform, or the component whose field it is.
    Component* target = nullptr;
    const FieldInfo* field = nullptr;
    // The rest position for an offset, the rest scale for a scale.
    Vector3 rest{0};
    AnimatedProperty::Kind kind = AnimatedProperty::Kind::Rotation;
};

// An animated property of one object tree. What it finds there when it is made is the rest value. It does nothing when
// the object is missing, so that one clip serves figures with and without a cape.
class BoundProperty {
public:
    BoundProperty(AnimatedProperty property, Transform& root);

    const AnimatedProperty& Property() const { return m_property; }
    Vector4 Rest() const { return m_rest; }
    Vector4 Get() const;
    void Set(Vector4 value) const { Writer().Set(value); }
    Vector4 Blend(Vector4 from, Vector4 to, float share) const { return Writer().Blend(from, to, share); }
    // Its target as it is now: none once that has been destroyed.
    PropertyWriter Writer() const;

private:
    AnimatedProperty m_property;
    Ref<Component> m_target;
    Vector3 m_restPosition{0};
    Vector3 m_restScale{1};
    Vector4 m_rest{0};
};

// Calls an operation on the nearest object, from `start` upwards, that has it; false when none has.
bool InvokeOperationUpwards(Transform& start, std::string_view name, const Node& argument = {});

}  // namespace kinfolds::engine
