/*
 * Fills the engine's registries in one call: component types in groups, then asset loaders, each
 * under the file extension it answers for. RegisterTypes takes its types as template arguments, so
 * a type has to be included above before it can be listed.
 */
#include "engine/render/register_render_types.h"

#include "engine/render/camera/camera.h"
#include "engine/render/effects/constraints.h"
#include "engine/render/effects/lines.h"
#include "engine/render/effects/particle_system.h"
#include "engine/render/light.h"
#include "engine/render/model/model.h"
#include "engine/render/rig/camera_brain.h"
#include "engine/render/rig/framing.h"
#include "engine/render/rig/state_driven_camera.h"
#include "engine/render/scenery.h"
#include "engine/render/sprite.h"

namespace kinfolds::engine {

void RegisterRenderTypes() {
    RegisterTypes<Camera, BoxCollider, Light, Material, MeshRenderer, FigureRenderer, GroundShadow, Sky, HexGround,
                  Backdrop>();
    RegisterTypes<ParticleSystem, LineRenderer, TrailRenderer, RotationConstraint, ParentConstraint>();
    RegisterTypes<CameraBrain, VirtualCamera, StateDrivenCamera, TargetGroup, ImpulseSource>();
    RegisterTypes<FramingTransposer, GroupFramingTransposer, GroupFramingComposer>();
    // The extension alone picks the loader, so .png and .portrait both end in Sprite but through
    // different functions.
    Assets::RegisterLoader(".png", Sprite::LoadPicture);
    Assets::RegisterLoader(".portrait", Sprite::LoadPortrait);
    Assets::RegisterLoader(".model", Model::Load);
}

}  // namespace kinfolds::engine
