#include "foundation/register_types.h"

#include "foundation/components/callback_relays.h"
#include "foundation/components/scene_object_activator.h"
#include "foundation/routines/coroutine_manager.h"
#include "foundation/triggers/trigger_components.h"
#include "foundation/values/value_references.h"

namespace kinfolds::foundation {

void RegisterFoundationTypes() {
    engine::RegisterTypes<ComponentMessageDispatcher, CoroutineManager, Note, ParticleSystemStoppedEvent,
                          SceneObjectActivator>();
    engine::RegisterTypes<EnableComponentConditionalTrigger, ShowConditionalTrigger>();
    engine::RegisterTypes<AnimationCurveVariable, ColorVariable, FloatVariable, IntVariable, Vector3Variable>();
}

}  // namespace kinfolds::foundation
