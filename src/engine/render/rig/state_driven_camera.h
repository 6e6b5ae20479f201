#pragma once

#include "engine/render/rig/virtual_camera.h"

namespace kinfolds::engine {

class Animator;

// Shows the virtual camera below it that is named as the animator's current state. In a state without one it stays
// with the camera it had, and at first with the first.
class StateDrivenCamera : public VirtualCamera {
public:
    static void Describe(Fields<StateDrivenCamera>& fields);

    VirtualCamera* LiveCamera() override;

    Ref<Animator> animator;

private:
    Ref<VirtualCamera> m_live;
};

}  // namespace kinfolds::engine
