/*
 * Makes the loop screens and the parts they are built from known by type, as plain lists of
 * template arguments. It takes no input and reports no result, so a new class is covered only once
 * it is added to the matching list.
 */
#include "ui/screens/loops/register_loop_screen_types.h"

#include "engine/assets/fields.h"
#include "ui/framework/screens/screen_utils.h"
#include "ui/screens/loops/campaign/afk_rewards_info_popup.h"
#include "ui/screens/loops/campaign/afk_rewards_teaser.h"
#include "ui/screens/loops/campaign/campaign_info_screen.h"
#include "ui/screens/loops/campaign/campaign_loop_map.h"
#include "ui/screens/loops/loop_selection_widget.h"
#include "ui/screens/loops/prebattle/prebattle_hero_count_widget.h"
#include "ui/screens/loops/prebattle/prebattle_screens.h"
#include "ui/screens/loops/prebattle/prebattle_select_hero_pill.h"
#include "ui/screens/loops/prebattle/prebattle_widget.h"
#include "ui/screens/loops/regular/enemies_type_popup.h"
#include "ui/screens/loops/regular/loop_rank_pill.h"
#include "ui/screens/loops/regular/rank_up_popup.h"
#include "ui/screens/loops/regular/regular_loop_selection_screen.h"
#include "ui/screens/loops/regular/regular_loops_info_screen.h"

namespace kinfolds::ui {

void RegisterLoopScreenTypes() {
    // Types that are opened as screens or popups go in this list; EnemiesTypePopup, for one,
    // derives from Popup.
    RegisterScreens<CampaignInfoScreen, AFKRewardsInfoPopup, RegularLoopSelectionScreen, RegularLoopsInfoScreen,
                    EnemiesTypePopup, SecondaryLoopsRankUpPopup, CampaignPreBattleScreen, RegularPreBattleScreen>();
    // Components that sit inside a screen are registered as plain types. RankUpProperties, a row
    // of the rank-up popup, belongs here and not with the screens.
    engine::RegisterTypes<LoopSelectionWidget, SecondaryLoopPill, CampaignLoopPill, LoopRankPill, RankUpProperties>();
    engine::RegisterTypes<CampaignLoopMap, CampaignStagePill, AfkRewardsTeaser, ChapterUnlockedAnimController,
                          CampaignInfoScreenControllerMock>();
    // PrebattleWidget is a component too, though it fills a panel, so it is listed with its drag
    // items and pills.
    engine::RegisterTypes<PrebattleWidget, PrebattleDragAndDropSystem, PrebattleDragItem, PrebattleHeroCountWidget,
                          PrebattleHeroCountWidgetSlot, PrebattleSelectHeroPill>();
}

}  // namespace kinfolds::ui
