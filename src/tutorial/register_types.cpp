/*
 * Registers the tutorial's types by kind: components and assets with the engine, trigger
 * conditions with the foundation, and the overlay's own through RegisterOverlayTypes.
 */
#include "tutorial/register_types.h"

#include "engine/assets/fields.h"
#include "tutorial/overlay/register_overlay_types.h"
#include "tutorial/overlay/tutorial_cinematic_controller.h"
#include "tutorial/tutorial_service.h"
#include "tutorial/tutorial_triggers.h"

namespace kinfolds::tutorial {

void RegisterTutorialTypes() {
    engine::RegisterTypes<TutorialServiceSettings, TutorialCinematicController, TutorialCinematicSkipCheckpointMarker,
                          TutorialCinematicSkipCheckpointsTrack>();
    // Sequences and steps have one condition each for having started and for having finished.
    foundation::RegisterTriggerConditions<TutorialSequenceStartedCondition, TutorialSequenceFinishedCondition,
                                          TutorialStepStartedCondition, TutorialStepFinishedCondition>();
    RegisterOverlayTypes();
}

}  // namespace kinfolds::tutorial
