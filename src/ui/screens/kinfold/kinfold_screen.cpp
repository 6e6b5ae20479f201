/*
 * Shows the player's kinfold as one pill per battle position and turns clicks on the pills into
 * controller calls. OnRefresh rebuilds the whole list from the controller's data, so handlers that
 * change something call Refresh instead of patching a pill. Choosing a hero takes several steps
 * that share m_selectedBattlePosition and m_previewHeroInstanceId: OnClickChangeHero opens the
 * widget, OnWidgetHeroSelected moves the preview, and OnClickAssignHero commits it. A selected
 * position of -1 means that no choice is under way. While the screen has focus, a repeating call
 * keeps the cooldown timers on the player's pills current.
 */
#include "ui/screens/kinfold/kinfold_screen.h"

#include <algorithm>
#include "engine/assets/fields.h"

#include "foundation/localization/localization_service.h"
#include "foundation/routines/coroutine_manager.h"
#include "foundation/text/string_utils.h"
#include "ui/framework/ui_service.h"
#include "ui/widgets/hero_picker/select_hero_widget.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using namespace engine;
namespace Events = foundation::MessengerEvents;
using Role = IKinfoldScreenController::Role;

namespace {

constexpr float kCooldownRefreshSecs = 1;

}  // namespace

void KinfoldScreen::Describe(Fields<KinfoldScreen>& fields) {
    fields.Base<Screen>();
    // Optional, so it may be null, and OnRefresh tests it before use. The required references
    // below are used without such a test.
    fields.Optional("m_kinfoldTotalPower", &KinfoldScreen::m_kinfoldTotalPower);
    fields.Required("m_heroesScrollView", &KinfoldScreen::m_heroesScrollView);
    fields.Required("m_memberPillTemplate", &KinfoldScreen::m_memberPillTemplate);
    fields.Required("m_playerPillTemplate", &KinfoldScreen::m_playerPillTemplate);
    fields.Required("m_emptyPillTemplate", &KinfoldScreen::m_emptyPillTemplate);
    fields.Optional("m_contentAnims", &KinfoldScreen::m_contentAnims);
    fields.Required("m_selectHeroWidget", &KinfoldScreen::m_selectHeroWidget);
    fields.Required("m_battlePositionSelector", &KinfoldScreen::m_battlePositionSelector);
    fields.Optional("m_useMockData", &KinfoldScreen::m_useMockData);
    fields.Optional("m_mockModel", &KinfoldScreen::m_mockModel);
    // These names are plain strings: renaming a method does not rename its entry here.
    fields.Operation("OnClickAssignHero", &KinfoldScreen::OnClickAssignHero);
    fields.Operation("EndHeroSelection", &KinfoldScreen::EndHeroSelection);
    fields.Operation("OnClickCheckOtherKinfolds", &KinfoldScreen::OnClickCheckOtherKinfolds);
    fields.Operation("OnClickCloseScreen", &KinfoldScreen::OnClickCloseScreen);
    fields.Operation("OnContentAnimUpdate", &KinfoldScreen::OnContentAnimUpdate);
    fields.Operation("OnContentAnimCompleted", &KinfoldScreen::OnContentAnimCompleted);
}

void KinfoldScreen::LoadController() {
    // The rest of the screen talks to the interface, so live and mock data run through the same
    // code.
    m_controller = ChooseController<IKinfoldScreenController, KinfoldScreenController>(m_useMockData, m_mockModel);
}

void KinfoldScreen::OnInitialize() {
    // OnRefresh dereferences this container, so it has to be set before the first refresh.
    // Children already under the content are cleared here.
    m_pillContainer = m_heroesScrollView->content;
    DiscardChildren(*m_pillContainer);
}

void KinfoldScreen::OnGetFocus() {
    m_events.Listen();
    // Renewing the lifetime before the repeat is tied to it keeps a repeat from an earlier focus
    // from running beside the new one.
    m_focus.RenewLifetime();
    foundation::CoroutineManager::InvokeRepeating(
        &m_focus, [this] { CheckCooldownRefresh(); }, kCooldownRefreshSecs, kCooldownRefreshSecs);
    // A selection left open earlier is dropped at once, without animation, and no position stays
    // selected.
    ToggleSelectHeroWidget(false, false);
    m_selectedBattlePosition = -1;
    m_battlePositionSelector->SetObjectActive(false);
}

void KinfoldScreen::OnLoseFocus() {
    m_events.Stop();
    // Ends the repeating cooldown check, whose lambda holds a bare this.
    m_focus.RenewLifetime();
}

void KinfoldScreen::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData&) {
    // The same two events are listed in m_events; a new one has to be added in both places to have
    // an effect.
    if (eventName == Events::KinfoldMembersChanged || eventName == Events::KinfoldFinishedJoiningNewKinfold) Refresh();
}

std::string KinfoldScreen::Localise(const std::string& tid) const {
    return foundation::CurrentLocaliser()->Localise(tid);
}

void KinfoldScreen::OnRefresh() {
    DiscardChildren(*m_pillContainer);
    // CheckCooldownRefresh walks this list every second, so it must not keep pills whose objects
    // were just discarded.
    m_kinfoldMemberPills.clear();

    const UIKinfoldDTOPtr info = m_controller->GetKinfoldInfo();
    if (m_kinfoldTotalPower) m_kinfoldTotalPower->SetText(foundation::StringUtils::FormatNumber(info->totalPower, 0));
    // The role of the player looking at the screen, not of the member in a slot. Every occupied
    // pill gets it, whoever owns the slot.
    const Role playerRole = m_controller->GetPlayerPrivilegesRole();
    // Positions count from 1, so the loop includes MaxMembers. Each position gets exactly one
    // pill, filled or empty.
    for (int position = 1; position <= KinfoldScreenController::MaxMembers; ++position) {
        Ref<KinfoldMemberPill> pill;
        if (const auto slot = ValueOr(info->slotsByBattlePos, position)) {
            // The player's slots offer a change of hero, other members' slots the promote, demote
            // and kick buttons. Remove and change position are set up on both kinds.
            pill = AddPill(slot->isThePlayer ? m_playerPillTemplate : m_memberPillTemplate, slot, playerRole);
            if (slot->isThePlayer) {
                pill->SetUpChangeButton(Bind(this, &KinfoldScreen::OnClickChangeHero));
            } else {
                pill->SetUpMasterActionsButtons(Bind(this, &KinfoldScreen::OnClickPromoteMember),
                                                Bind(this, &KinfoldScreen::OnClickDemoteMember),
                                                Bind(this, &KinfoldScreen::OnClickKickMember));
            }
            pill->SetUpRemoveButton(Bind(this, &KinfoldScreen::OnClickRemoveHero));
            pill->SetUpChangeBattlePosButton(Bind(this, &KinfoldScreen::OnClickOpenBattlePosSelector));
        } else {
            auto empty = std::make_shared<UIKinfoldSlotDTO>();
            empty->battlePosition = position;
            empty->kinfoldRole = Role::Empty;
            pill = AddPill(m_emptyPillTemplate, std::move(empty), Role::Empty);
            pill->SetUpChangeButton(Bind(this, &KinfoldScreen::OnClickChangeHero));
        }
        pill->GetSceneObject().SetName(Format("Position{0}", position));
        pill->Refresh();
        m_kinfoldMemberPills.push_back(pill);
    }
    // Gives the new pills their timers now instead of at the next tick, up to a second later.
    CheckCooldownRefresh();
}

Ref<KinfoldMemberPill> KinfoldScreen::AddPill(const Ref<KinfoldMemberPill>& pillTemplate,
                                              std::shared_ptr<UIKinfoldSlotDTO> slot, Role role) {
    Ref<KinfoldMemberPill> pill = Instantiate(pillTemplate, m_pillContainer.get());
    // The slot and role go in here, before OnRefresh attaches the buttons and refreshes the pill.
    pill->Init(std::move(slot), role);
    return pill;
}

void KinfoldScreen::CheckCooldownRefresh() {
    for (const Ref<KinfoldMemberPill>& pill : m_kinfoldMemberPills) {
        const UIKinfoldSlotDTO& slot = *pill->slotDTO();
        // Only occupied slots of the player show a timer. The remaining time is asked for anew on
        // each run, so nothing is counted down locally.
        if (slot.isThePlayer && slot.kinfoldRole != Role::Empty)
            pill->SetChangeHeroTimer(m_controller->GetSecondsForNextAvailableHeroChange(slot.battlePosition));
    }
}

void KinfoldScreen::OnClickChangeHero(std::shared_ptr<UIKinfoldSlotDTO> slot) {
    const bool occupied = slot->kinfoldRole != Role::Empty;
    // The cooldown blocks only an occupied position; an empty one can be filled whatever time is
    // left.
    if (occupied && m_controller->GetSecondsForNextAvailableHeroChange(slot->battlePosition) > 0)
        return uiService()->ShowTextNotification(Localise(ChangeHeroNotAvailableTid));
    // The preview starts from the hero the main loop has at this position, or from none. Without a
    // main loop controller the live map is empty, so even an occupied position starts without a
    // preview.
    m_previewHeroInstanceId = occupied ? ValueOr(m_controller->GetPlayerHeroesInKinfold(), slot->battlePosition) : "";

    // Slot key 0 is the top of the list, 4 the bottom; an empty position keeps the top.
    m_heroesScrollViewNormalizedPosition = {0, 1 - std::clamp(slot->kinfoldSlot * 0.25f, 0.0f, 1.0f)};
    m_selectHeroWidget->Initialize(Bind(this, &KinfoldScreen::OnWidgetHeroSelected),
                                   Bind(this, &KinfoldScreen::OnCloseSelectHeroWidget));
    // Showing restarts the content tweens, whose updates apply the scroll position, so that
    // position is computed first.
    ToggleSelectHeroWidget(true, true);
    RefreshChangeHeroSelectionWidget();
    m_selectedBattlePosition = slot->battlePosition;
}

void KinfoldScreen::RefreshChangeHeroSelectionWidget() {
    auto heroes = m_controller->GetOwnedHeroes();
    for (const UIHeroSelectableDTOPtr& hero : heroes) {
        // With an empty preview no hero is marked. The live controller builds new DTOs for each
        // call, so old marks do not linger there; the mock hands out its own objects, so both
        // flags are written again on every pass.
        hero->selected = !m_previewHeroInstanceId.empty() && hero->instanceId == m_previewHeroInstanceId;
        hero->selectable = !hero->isInMainLoop;
    }
    m_selectHeroWidget->SetHeroes(std::move(heroes));
    m_selectHeroWidget->Refresh(true);
}

void KinfoldScreen::OnWidgetHeroSelected(const UIHeroDTOPtr& hero) {
    // A null hero clears the preview. Nothing is sent to the controller until OnClickAssignHero.
    m_previewHeroInstanceId = hero ? hero->instanceId : "";
    Refresh();
    RefreshChangeHeroSelectionWidget();
}

// A hero who fights at another position is not taken from there: the player is told, and picks another.
void KinfoldScreen::OnClickAssignHero() {
    // Ignores a click that comes when no position is being changed.
    if (m_selectedBattlePosition == -1) return;
    const auto inLoop = m_controller->GetPlayerHeroesInKinfold();
    // The map runs from position to hero, so finding a hero's position means searching the values.
    const auto standing =
        std::ranges::find_if(inLoop, [this](const auto& entry) { return entry.second == m_previewHeroInstanceId; });
    // With position 4 selected and the previewed hero standing at 2, the player is told about 2
    // and the method returns. The selection stays open on 4, so another hero can be picked.
    if (!m_previewHeroInstanceId.empty() && standing != inLoop.end() && standing->first != m_selectedBattlePosition)
        return TellHeroFightsAt(standing->first);
    // Sends a change only for a hero who stands nowhere yet. An empty preview, or the hero already
    // at this position, just closes the selection.
    if (!m_previewHeroInstanceId.empty() && standing == inLoop.end())
        m_controller->SetKinfoldHero(m_selectedBattlePosition, m_previewHeroInstanceId);
    ToggleSelectHeroWidget(false, true);
    m_selectedBattlePosition = -1;
    Refresh();
    m_selectHeroWidget->Refresh(true);
}

void KinfoldScreen::TellHeroFightsAt(int battlePosition) {
    // Stays empty if the previewed hero is not among the owned ones; the notification is shown all
    // the same.
    std::string name;
    for (const UIHeroSelectableDTOPtr& hero : m_controller->GetOwnedHeroes()) {
        if (hero->instanceId == m_previewHeroInstanceId) name = Localise(hero->tidName);
    }
    uiService()->ShowTextNotification(foundation::CurrentLocaliser()->Localise(
        HeroFightsElsewhereTid, {name, foundation::StringUtils::FormatNumber(battlePosition)}));
}

void KinfoldScreen::OnCloseSelectHeroWidget() {
    ToggleSelectHeroWidget(false, true);
    // Reached through the widget's own close callback. Unlike EndHeroSelection, it always animates
    // and refreshes the pills.
    m_selectedBattlePosition = -1;
    Refresh();
}

void KinfoldScreen::EndHeroSelection(bool animate) {
    ToggleSelectHeroWidget(false, animate);
    m_selectedBattlePosition = -1;
}

void KinfoldScreen::ToggleSelectHeroWidget(bool show, bool animate) {
    // Hide takes the opposite of animate, so an animated close passes false.
    show ? m_selectHeroWidget->Show() : m_selectHeroWidget->Hide(!animate);
    for (const Ref<TweenAnimation>& anim : m_contentAnims) {
        const Tween& tween = anim->GetTween();
        // The handlers are bound before the tween is moved below, so that even a jump to the end
        // can reach them.
        tween.OnUpdate(Bind(this, &KinfoldScreen::OnContentAnimUpdate));
        tween.OnComplete(Bind(this, &KinfoldScreen::OnContentAnimCompleted));
        if (show) {
            animate ? anim->Restart() : anim->Complete();
        } else if (animate) {
            // The closing animation runs back from the finished state, even if the opening one was
            // still under way.
            anim->Complete();
            anim->PlayBackwards();
        } else {
            anim->Rewind();
        }
    }
}

void KinfoldScreen::OnContentAnimUpdate() {
    // Sets the stored position again on every tween update, which holds the list at the chosen
    // slot while the content moves.
    m_heroesScrollView->SetNormalizedPosition(Vertical, m_heroesScrollViewNormalizedPosition.y);
}

void KinfoldScreen::OnClickRemoveHero(std::shared_ptr<UIKinfoldSlotDTO> slot) {
    // No test for an empty slot is needed, as OnRefresh gives the remove button to occupied pills
    // only.
    if (m_controller->GetSecondsForNextAvailableHeroChange(slot->battlePosition) > 0)
        return uiService()->ShowTextNotification(Localise(ChangeHeroNotAvailableTid));
    m_controller->RemoveKinfoldHero(slot->battlePosition);
    Refresh();
}

void KinfoldScreen::OnClickOpenBattlePosSelector(int oldBattlePosition) {
    // The selector reports only the new position, so the old one is kept here for the swap.
    m_oldBattlePosition = oldBattlePosition;
    m_battlePositionSelector->Open();
    m_battlePositionSelector->Init(Bind(this, &KinfoldScreen::OnConfirmNewBattlePosition));
}

void KinfoldScreen::OnConfirmNewBattlePosition(int newBattlePosition) {
    // Picking the same position again sends nothing. The pills are not rebuilt here but by a later
    // refresh, such as the one on KinfoldMembersChanged.
    if (newBattlePosition != m_oldBattlePosition)
        m_controller->SwapBattlePositions(m_oldBattlePosition, newBattlePosition);
}

void KinfoldScreen::ConfirmMemberAction(const std::string& titleTid, const std::string& contentTid, Action onYes) {
    // Only Yes carries an action; No leaves the kinfold as it is.
    uiService()->OpenModalPanel(Localise(titleTid), Localise(contentTid), false, IUIService::ModalPanelReason::UIFlow,
                                ModalButtonSetup{Localise("TID_GEN_YES"), std::move(onYes)},
                                ModalButtonSetup{Localise("TID_GEN_NO"), {}});
}

void KinfoldScreen::OnClickPromoteMember(const std::string& memberUid) {
    // The uid is captured by value, because the action runs after this method has returned and the
    // caller's string may be gone.
    ConfirmMemberAction("TID_PROMOTE_MEMBER_TITLE", "TID_PROMOTE_MEMBER_CONTENT", Bind(this, [this, memberUid] {
                            m_controller->PromoteKinfoldMember(memberUid);
                            Refresh();
                        }));
}

void KinfoldScreen::OnClickDemoteMember(const std::string& memberUid) {
    ConfirmMemberAction("TID_DEMOTE_MEMBER_TITLE", "TID_DEMOTE_MEMBER_CONTENT", Bind(this, [this, memberUid] {
                            m_controller->DemoteKinfoldMember(memberUid);
                            Refresh();
                        }));
}

void KinfoldScreen::OnClickKickMember(const std::string& memberUid) {
    ConfirmMemberAction("TID_KICK_MEMBER_TITLE", "TID_KICK_MEMBER_CONTENT", Bind(this, [this, memberUid] {
                            // The overlay goes up before the kick is sent. Unlike promote and
                            // demote, no Refresh follows; the list is redrawn when a subscribed
                            // message arrives.
                            messengerService()->Broadcast(Events::ShowLoadingOverlay);
                            m_controller->KickKinfoldMember(memberUid);
                        }));
}

void KinfoldScreen::OnClickCheckOtherKinfolds() {
    uiService()->OpenScreen("KinfoldChangeSearchScreen");
}

void KinfoldScreen::OnClickCloseScreen() {
    uiService()->OpenScreen("MainLoopScreen");
}

}  // namespace kinfolds::ui
