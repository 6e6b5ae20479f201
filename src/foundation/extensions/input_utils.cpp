/*
 * Answers whether the pointer is over the interface by asking the engine's pointer router.
 */
#include "engine/ui/pointer/pointer_router.h"
#include "foundation/extensions/scene_extensions.h"

namespace kinfolds::foundation {

bool InputUtils::IsPointerOverSceneObject() {
    return engine::PointerRouter::IsPointerOverInterface();
}

}  // namespace kinfolds::foundation
