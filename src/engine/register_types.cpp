#include "engine/register_types.h"

#include "engine/animation/register_animation_types.h"
#include "engine/render/register_render_types.h"
#include "engine/scene/component.h"
#include "engine/ui/register_types.h"

namespace kinfolds::engine {

void RegisterEngineTypes() {
    RegisterTypes<Transform>();
    RegisterRenderTypes();
    RegisterInterfaceTypes();
    RegisterAnimationTypes();
}

}  // namespace kinfolds::engine
