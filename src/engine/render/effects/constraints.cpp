/*
 * Blends the positions and rotations of weighted sources late in the frame and hands the result to
 * Follow, where each kind of constraint chooses what to apply.
 */
#include "engine/render/effects/constraints.h"

namespace kinfolds::engine {

void ConstraintSource::Describe(Fields<ConstraintSource>& fields) {
    fields.Required("sourceTransform", &ConstraintSource::sourceTransform);
    fields.Optional("weight", &ConstraintSource::weight);
}

void RotationConstraint::Describe(Fields<RotationConstraint>& fields) {
    fields.Optional("sources", &RotationConstraint::sources);
    fields.Optional("constraintActive", &RotationConstraint::constraintActive);
}

void RotationConstraint::LateUpdate() {
    if (!constraintActive) return;
    Vector3 position(0);
    Quaternion rotation = Euler(0, 0, 0);
    float total = 0;
    for (const auto& [source, weight] : sources) {
        if (!source || weight <= 0) continue;
        total += weight;
        // A running mean: weights 1 and 3 at x 0 and 8 take shares 1 and 3 / 4, giving 6. The
        // first share is 1, so the starting values drop out.
        position = Lerp(position, source->Position(), weight / total);
        rotation = Slerp(rotation, source->Rotation(), weight / total);
    }
    // Without a usable source the object stays as it is.
    if (total > 0) Follow(position, rotation);
}

void RotationConstraint::Follow(Vector3, Quaternion rotation) {
    GetTransform().SetRotation(rotation);
}

void ParentConstraint::Follow(Vector3 position, Quaternion rotation) {
    GetTransform().SetPosition(position);
    GetTransform().SetRotation(rotation);
}

}  // namespace kinfolds::engine
