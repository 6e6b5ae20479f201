/*
 * Fills two registries from one place, with the overlay's components and settings going to the
 * engine and its screens to the UI framework. A new overlay type has to be added to the list that
 * matches its kind.
 */
#include "tutorial/overlay/register_overlay_types.h"

#include "engine/assets/fields.h"
#include "tutorial/overlay/tutorial_ui_dialogue_popup.h"
#include "tutorial/overlay/tutorial_ui_popup.h"
#include "tutorial/overlay/tutorial_ui_root.h"
#include "tutorial/overlay/tutorial_ui_shadow_popup.h"
#include "ui/framework/screens/screen_utils.h"

namespace kinfolds::tutorial {

void RegisterOverlayTypes() {
    engine::RegisterTypes<TutorialUISettings, TutorialUIRoot, TutorialUIHighlight, TutorialUIHighlight_Finger,
                          TutorialUIHighlightShade, TutorialUIPopupLayout, TutorialUICharacter>();
    ui::RegisterScreens<TutorialUIPopup, TutorialUIShadowPopup, TutorialUIDialoguePopup, TutorialFakeLoadingScreen>();
}

}  // namespace kinfolds::tutorial
