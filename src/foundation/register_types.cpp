/*
 * Hands the library's components, conditional triggers and variables to the engine's type
 * registration, one call for each group. The lists are written out by hand, so a new type that
 * templates should name has to be added to the group it fits.
 */
#include "foundation/register_types.h"

#include "foundation/cameras/camera_service.h"
#include "foundation/components/callback_relays.h"
#include "foundation/components/safe_area.h"
#include "foundation/components/scene_object_activator.h"
#include "foundation/routines/coroutine_manager.h"
#include "foundation/triggers/scrolling_trigger.h"
#include "foundation/triggers/trigger_components.h"
#include "foundation/values/value_references.h"

namespace kinfolds::foundation {

void RegisterFoundationTypes() {
    engine::RegisterTypes<CameraReferences, ComponentMessageDispatcher, CoroutineManager, Note,
                          ParticleSystemStoppedEvent, SceneObjectActivator, UISafeAreaSetter>();
    engine::RegisterTypes<EnableComponentConditionalTrigger, EnableScrollingConditionalTrigger,
                          ShowConditionalTrigger>();
    engine::RegisterTypes<AnimationCurveVariable, ColorVariable, FloatVariable, IntVariable, Vector3Variable>();
}

}  // namespace kinfolds::foundation
