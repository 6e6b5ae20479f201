/*
 * Turns a property name into a target in an object tree and moves numbers in and out of it. Parse
 * resolves the name, BoundProperty finds the object once and records its rest values, and the
 * PropertyWriter it hands out does the writing. Values travel as a Vector4 whatever their kind.
 * Offsets and scales are relative to the rest values, so Get and Set must use the same ones.
 */
#include "engine/animation/animated_property.h"

#include "base/format.h"
#include "engine/assets/fields.h"

namespace kinfolds::engine {

using Kind = AnimatedProperty::Kind;

AnimatedProperty AnimatedProperty::Parse(std::string_view text, const Node& where) {
    const std::size_t dot = text.rfind('.');
    const std::size_t colon = text.find(':');
    // A missing separator is npos, the largest value, so the minimum picks whichever exists.
    // "Glow:Image.color" has its colon at 4 and its dot at 10, giving path "Glow", component
    // "Image" and field "color". A leading separator gives an empty path, meaning the root.
    AnimatedProperty property{std::string(text.substr(0, std::min(dot, colon)))};
    if (dot == text.npos && colon == text.npos) return property;

    const std::string_view name = text.substr(dot + 1);
    if (colon == text.npos) {
        // An unknown word becomes Field with no field set, which the check below rejects.
        property.kind = ParseEnum<Kind>(name, true).value_or(Kind::Field);
    } else {
        property.kind = Kind::Field;
        property.componentType = FindType(text.substr(colon + 1, dot - colon - 1));
        if (property.componentType) property.field = property.componentType->FindField(name);
    }
    if (property.kind == Kind::Field && (!property.field || !property.field->setNumbers)) {
        where.Fail(Format("'{0}' names nothing that can be animated", text));
    }
    return property;
}

Vector4 AnimatedProperty::ReadValue(const Node& node) {
    if (node.IsScalar()) {
        if (const auto number = TryParse<float>(node.Text())) return Vector4(*number);
        if (const auto flag = TryParse<bool>(node.Text())) return Vector4(*flag ? 1.0f : 0.0f);
        return node.As<Color>().ToVector();
    }
    if (node.Items().size() > 4) node.Fail("a value has at most four numbers");
    // Axes a list leaves out keep these defaults, so a colour of three numbers is opaque and [0.5,
    // 1] becomes (0.5, 1, 0, 1).
    Vector4 value(0, 0, 0, 1);
    int axis = 0;
    for (const Node& number : node.Items()) {
        value[axis++] = number.As<float>();
    }
    return value;
}

BoundProperty::BoundProperty(AnimatedProperty property, Transform& root) : m_property(std::move(property)) {
    const Ref<Transform> transform = m_property.path.empty() ? Ref<Transform>(root) : root.FindDeep(m_property.path);
    if (!transform) return;
    m_restPosition = transform->LocalPosition();
    m_restScale = transform->LocalScale();
    if (m_property.kind != Kind::Field) m_target = transform;
    // Only the exact type matches, not a derived one, and the first such component wins.
    for (const auto& component : transform->GetSceneObject().Components()) {
        if (&component->GetTypeInfo() == m_property.componentType && !m_target) m_target = component.get();
    }
    // Must come last: Get needs the target and the rest position and scale set above.
    m_rest = Get();
}

Vector4 BoundProperty::Get() const {
    if (!m_target) return m_rest;
    const Transform& transform = m_target->GetTransform();
    switch (m_property.kind) {
        case Kind::Rotation: return {transform.LocalEulerAngles(), 0};
        case Kind::Offset: return {transform.LocalPosition() - m_restPosition, 0};
        case Kind::Position: return {transform.LocalPosition(), 0};
        case Kind::Scale:
            // Dividing by the size and then applying the sign keeps mirrored objects right: rest
            // -2 and current -3 give 1.5, which Set turns back into -3. A rest scale of 0 gives 0
            // instead of a division by zero.
            return {transform.LocalScale() / glm::max(glm::abs(m_restScale), 1e-6f) * glm::sign(m_restScale), 0};
        case Kind::Active: return Vector4(transform.GetSceneObject().ActiveSelf() ? 1.0f : 0.0f);
        // The cast to void* yields the address of the whole object, which can differ from that of
        // its Component base.
        case Kind::Field: return m_property.field->getNumbers(dynamic_cast<void*>(m_target.get()));
    }
    return m_rest;
}

PropertyWriter BoundProperty::Writer() const {
    const Kind kind = m_property.kind;
    return {m_target.get(), m_property.field, kind == Kind::Scale ? m_restScale : m_restPosition, kind};
}

void PropertyWriter::Set(Vector4 value) const {
    if (!target) return;
    if (kind == Kind::Field) return field->setNumbers(dynamic_cast<void*>(target), value);
    // Every other kind's target is a transform.
    auto& transform = static_cast<Transform&>(*target);
    switch (kind) {
        case Kind::Rotation: return transform.SetLocalEulerAngles(value);
        case Kind::Offset: return transform.SetLocalPosition(rest + Vector3(value));
        case Kind::Position: return transform.SetLocalPosition(value);
        case Kind::Scale: return transform.SetLocalScale(rest * Vector3(value));
        case Kind::Active: return transform.SetObjectActive(value.x > 0.5f);
        case Kind::Field: return;
    }
}

Vector4 PropertyWriter::Blend(Vector4 from, Vector4 to, float share) const {
    if (kind == Kind::Active) return to;
    if (kind == Kind::Rotation) {
        for (int axis = 0; axis < 3; ++axis) {
            // Moves the start to within half a turn of the end: from 350 to 10 becomes from -10 to
            // 10, so halfway is 0 and not 180.
            from[axis] = to[axis] - DeltaAngle(from[axis], to[axis]);
        }
    }
    return Lerp(from, to, share);
}

bool InvokeOperationUpwards(Transform& start, std::string_view name, const Node& argument) {
    for (Transform* each = &start; each; each = each->Parent()) {
        if (InvokeOperation(each->GetSceneObject(), name, argument)) return true;
    }
    return false;
}

}  // namespace kinfolds::engine
