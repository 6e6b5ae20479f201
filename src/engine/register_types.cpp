#include "engine/register_types.h"

#include "engine/render/register_render_types.h"
#include "engine/scene/component.h"

namespace kinfolds::engine {

void RegisterEngineTypes() {
    RegisterTypes<Transform>();
    RegisterRenderTypes();
}

}  // namespace kinfolds::engine
