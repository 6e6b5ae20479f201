/*
 * Offers the child camera named after the animator's current state, searching the children only
 * when the remembered one does not match.
 */
#include "engine/render/rig/state_driven_camera.h"

#include "engine/animation/animator.h"
#include "engine/scene/names.h"

namespace kinfolds::engine {

void StateDrivenCamera::Describe(Fields<StateDrivenCamera>& fields) {
    fields.Base<VirtualCamera>();
    fields.Required("animator", &StateDrivenCamera::animator);
}

VirtualCamera* StateDrivenCamera::LiveCamera() {
    const int state = animator ? animator->GetCurrentStateInfo().id : 0;
    if (m_live && NameToId(m_live->Name()) == state) return m_live.get();
    for (const Ref<VirtualCamera>& camera : GetComponentsInChildren<VirtualCamera>()) {
        // With none remembered the first child is taken, until a match replaces it; among several
        // matches the last wins.
        if (camera != this && (!m_live || NameToId(camera->Name()) == state)) m_live = camera;
    }
    return m_live.get();
}

}  // namespace kinfolds::engine
