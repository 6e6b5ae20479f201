/*
 * Lists the tutorial actions that the factory knows, one KindOf entry for each action class, in a
 * table built once and shared by all callers. Adding an action takes a line in the list and an
 * include of the header that defines its class.
 */
#include "tutorial/actions/tutorial_actions_game_state.h"
#include "tutorial/actions/tutorial_actions_presentation.h"
#include "tutorial/actions/tutorial_actions_ui.h"
#include "tutorial/actions/tutorial_actions_wait.h"
#include "tutorial/tutorial_actions_factory.h"

// The action kinds, one line each, in the order of their type strings.

namespace kinfolds::tutorial {

const std::vector<TutorialActionsFactory::Kind>& TutorialActionsFactory::Kinds() {
    // A local static, so the returned reference stays valid until static objects are destroyed at
    // exit. The vector is filled on the first call, and a call from another thread at that time
    // waits until it is complete. Being const, the list cannot be extended at run time: an action
    // class without a line here does not get into it.
    static const std::vector<Kind> kinds = {
        KindOf<TutorialActionAddRewardsToMainLoop>(),
        KindOf<TutorialActionAssignHeroToLoop>(),
        KindOf<TutorialActionChangeBattleStats>(),
        KindOf<TutorialActionCinematic>(),
        KindOf<TutorialActionCloseScreen>(),
        KindOf<TutorialActionDialogue>(),
        KindOf<TutorialActionDisable>(),
        KindOf<TutorialActionDragHero>(),
        KindOf<TutorialActionEnable>(),
        KindOf<TutorialActionFinalize>(),
        KindOf<TutorialActionHide>(),
        KindOf<TutorialActionHighlight>(),
        KindOf<TutorialActionHighlightDuringBattle>(),
        KindOf<TutorialActionOpenNewHeroScreen>(),
        KindOf<TutorialActionPauseBattle>(),
        KindOf<TutorialActionPopup>(),
        KindOf<TutorialActionRefreshShop>(),
        KindOf<TutorialActionSelectHero>(),
        KindOf<TutorialActionSetActiveShop>(),
        KindOf<TutorialActionSetAllyStartingAbilityCooldown>(),
        KindOf<TutorialActionSetHeroIsDiscoverFlag>(),
        KindOf<TutorialActionSetMainLoopHero>(),
        KindOf<TutorialActionShadow>(),
        KindOf<TutorialActionShow>(),
        KindOf<TutorialActionStartInRunningBattle>(),
        KindOf<TutorialActionTap>(),
        KindOf<TutorialActionWaitForEvent>(),
        KindOf<TutorialActionWaitForFrames>(),
        KindOf<TutorialActionWaitForHeroLevel>(),
        KindOf<TutorialActionWaitForLoop>(),
        KindOf<TutorialActionWaitForLoopTeam>(),
        KindOf<TutorialActionWaitForScreen>(),
        KindOf<TutorialActionWaitForSeconds>(),
        KindOf<TutorialActionWaitForUIElements>(),
    };
    return kinds;
}

}  // namespace kinfolds::tutorial
