/*
 * Tells the UI framework and the engine about the kinfold screens and the types that those screens
 * are built from, in one call. Screens go through RegisterScreens and everything else through
 * engine::RegisterTypes, so a new type belongs in the list that matches its kind.
 */
#include "ui/screens/kinfold/register_kinfold_types.h"

#include "engine/assets/fields.h"
#include "ui/framework/screens/screen_utils.h"
#include "ui/screens/kinfold/create_kinfold_screen.h"
#include "ui/screens/kinfold/kinfold_change_invitations_screen.h"
#include "ui/screens/kinfold/kinfold_change_name_popup.h"
#include "ui/screens/kinfold/kinfold_change_search_screen.h"
#include "ui/screens/kinfold/kinfold_recruitment_screens.h"
#include "ui/screens/kinfold/kinfold_screen.h"
#include "ui/screens/kinfold/welcome_to_kinfold_screen.h"

namespace kinfolds::ui {

void RegisterKinfoldTypes() {
    // Pop-ups count as screens here: WelcomeToKinfoldScreen derives from Popup and still goes in
    // this list.
    RegisterScreens<KinfoldScreen, CreateKinfoldScreen, WelcomeToKinfoldScreen, KinfoldChangeSearchScreen,
                    KinfoldChangeInvitationsScreen, KinfoldRecruitmentSearchPlayerScreen,
                    KinfoldRecruitmentPlayersRequestScreen, KinfoldChangeNamePopUpScreen>();
    // This list is not limited to widgets: it ends with a mock controller, which is no screen and
    // so cannot go in the list above.
    engine::RegisterTypes<KinfoldMemberPill, BattlePositionSelector, KinfoldHeroPill, KinfoldFooterRoleToggle,
                          KinfoldCrest, KinfoldFooterWidget, KinfoldSubMenuButton, KinfoldBottomSubMenuWidget,
                          KinfoldChangeTopSubMenuWidget, KinfoldRecruitmentTopSubMenuWidget, KinfoldSectionTitle,
                          CurrentKinfoldNameWidget, KinfoldSearchResultPill, KinfoldChangeRequestSentPill,
                          KinfoldChangeInvitationPill, KinfoldRecruitmentSearchPlayerPill,
                          KinfoldRecruitmentPlayersRequestPill, KinfoldScreenControllerMock>();
}

}  // namespace kinfolds::ui
