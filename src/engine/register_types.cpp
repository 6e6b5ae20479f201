#include "engine/register_types.h"

#include "engine/scene/component.h"

namespace kinfolds::engine {

void RegisterEngineTypes() {
    RegisterTypes<Transform>();
}

}  // namespace kinfolds::engine
