#pragma once

#include "engine/scene/component.h"

namespace kinfolds::engine {

struct ConstraintSource {
    static void Describe(Fields<ConstraintSource>& fields);

    Ref<Transform> sourceTransform;
    float weight = 1;
};

// Turns its object, late in each frame, to the weighted mean rotation of its sources.
class RotationConstraint : public Component {
public:
    static void Describe(Fields<RotationConstraint>& fields);

    std::vector<ConstraintSource> sources;
    bool constraintActive = true;

protected:
    void LateUpdate() override;
    virtual void Follow(Vector3 position, Quaternion rotation);
};

// Also moves it to their mean position, as if it were their child.
class ParentConstraint : public RotationConstraint {
protected:
    void Follow(Vector3 position, Quaternion rotation) override;
};

}  // namespace kinfolds::engine
