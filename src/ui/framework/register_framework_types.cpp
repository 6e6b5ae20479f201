/*
 * Makes the interface framework's components, settings and screens known to the engine in one
 * call, screens through RegisterScreens and the rest through RegisterTypes.
 */
#include "ui/framework/register_framework_types.h"

#include "ui/animation/show_hide_animator.h"
#include "ui/framework/back_button.h"
#include "ui/framework/menu/main_menu.h"
#include "ui/framework/menu/overlays.h"
#include "ui/framework/panels/action_error_popup.h"
#include "ui/framework/panels/modal_panel.h"
#include "ui/framework/panels/notifications.h"
#include "ui/framework/panels/system_popup.h"
#include "ui/framework/root/ui_container.h"
#include "ui/framework/screens/screen_utils.h"
#include "ui/text/qs_text.h"

namespace kinfolds::ui {

// Nothing here finds types by itself, so a new one has to be added to a list by hand.
void RegisterFrameworkTypes() {
    using engine::RegisterTypes;
    RegisterTypes<Screen, Popup, UISettings, UIContainer, BackButtonHandler, BackButtonHandlerExitGame>();
    RegisterTypes<TextNotification, SystemPopup, SystemPopupNoInternet, ActionErrorPopupControllerMock>();
    RegisterTypes<MainMenu, MainMenuButton, ShowHideInScreens, LoadingOverlay, UIBlocker>();
    RegisterTypes<ShowHideAnimator, QsText, MultiQsText, ExtendedButton, ExtendedButtonWithDisabledNotification,
                  HoldingButton>();
    // LoadingOverlayScreen is a type of its own beside LoadingOverlay above, so both need an
    // entry.
    RegisterScreens<ModalPanel, ActionErrorPopup, LoadingOverlayScreen>();
}

}  // namespace kinfolds::ui
