#pragma once

#include "engine/scene/fwd.h"
#include "loops/fwd.h"

namespace kinfolds::presentation {

// A hero or a loop, as the effects that it spawned see it. It gives them their time and visibility, and keeps a list of
// them so that it can hide them and return them. An effect may outlive its owner: check the owner's Token().
class IVFXOwner : public virtual Owner {
public:
    virtual engine::Ref<LoopView> GetLoopView() const = 0;
    virtual void RemoveFromOwnedList(VFXView& effect) = 0;
    virtual void AddToOwnedList(VFXView& effect) = 0;
    virtual bool IsOwnerVisible() const = 0;
    virtual engine::Ref<engine::Transform> GetOwnerTransform() const = 0;
    virtual float GetTimeScale() const = 0;
};

}  // namespace kinfolds::presentation
