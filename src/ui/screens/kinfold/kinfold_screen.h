/*
 * Holds the state of the kinfold screen and the handlers that its pills, hero widget, position
 * selector and dialogs call back. The references from m_kinfoldTotalPower to m_mockModel are the
 * ones named in Describe; the fields after them are filled at run time. Pills exist only between
 * two refreshes, while the selection fields outlive a refresh, so a list rebuilt in the middle of
 * a hero choice does not lose it.
 */
#pragma once

#include "device/assets/address_references.h"
#include "engine/animation/tween_animation.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/text/text.h"
#include "foundation/messaging/messenger_events.h"
#include "ui/framework/screens/message_subscriptions.h"
#include "ui/framework/screens/screen.h"
#include "ui/screens/kinfold/kinfold_member_pill.h"
#include "ui/screens/kinfold/kinfold_screen_controller.h"

namespace kinfolds::ui {

// A forward declaration is enough for the reference held below; the .cpp includes the full type.
class SelectHeroWidget;

// The player's own kinfold: its five battle positions in order, with their heroes and their members. The player changes
// the heroes of their own slots and moves slots between positions; a master also promotes, demotes and kicks.
class KinfoldScreen : public Screen, public foundation::IMessageListener {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::KinfoldManagement::KinfoldMyKinfold::PF_KinfoldScreen;
    // Shown when a cooldown blocks changing or removing a hero.
    static constexpr const char* ChangeHeroNotAvailableTid = "TID_UI_KINFOLD_MGMT_CHANGE_HERO_NO_AVAILABLE";
    // Takes the hero's name first and the battle position second.
    static constexpr const char* HeroFightsElsewhereTid = "TID_UI_KINFOLD_HERO_FIGHTS_ELSEWHERE";

    static void Describe(engine::Fields<KinfoldScreen>& fields);

    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

    // Also accepts the made-up slot of an empty position, known by Role::Empty.
    void OnClickChangeHero(std::shared_ptr<UIKinfoldSlotDTO> slot);
    // Null means that no hero is chosen.
    void OnWidgetHeroSelected(const UIHeroDTOPtr& hero);
    void OnClickAssignHero();
    // The previewed hero stands at that position already.
    void TellHeroFightsAt(int battlePosition);
    void OnCloseSelectHeroWidget();
    // Closes the selection without refreshing the pills, unlike OnCloseSelectHeroWidget.
    void EndHeroSelection(bool animate);
    void OnClickRemoveHero(std::shared_ptr<UIKinfoldSlotDTO> slot);
    void OnClickOpenBattlePosSelector(int oldBattlePosition);
    void OnConfirmNewBattlePosition(int newBattlePosition);
    void OnClickPromoteMember(const std::string& memberUid);
    void OnClickDemoteMember(const std::string& memberUid);
    void OnClickKickMember(const std::string& memberUid);
    void OnClickCheckOtherKinfolds();
    void OnClickCloseScreen();
    void OnContentAnimUpdate();
    // Applies the scroll position once more, so the list rests on it when the tween ends.
    void OnContentAnimCompleted() { OnContentAnimUpdate(); }

    int selectedBattlePosition() const { return m_selectedBattlePosition; }
    // Replaced on every refresh; a pill kept from an earlier list has been discarded.
    const std::vector<engine::Ref<KinfoldMemberPill>>& memberPills() const { return m_kinfoldMemberPills; }

private:
    void LoadController() override;
    void OnInitialize() override;
    void OnGetFocus() override;
    void OnLoseFocus() override;
    void OnRefresh() override;

    engine::Ref<KinfoldMemberPill> AddPill(const engine::Ref<KinfoldMemberPill>& pillTemplate,
                                           std::shared_ptr<UIKinfoldSlotDTO> slot, IKinfoldScreenController::Role role);
    // Runs once a second while focused, and at the end of each refresh.
    void CheckCooldownRefresh();
    void RefreshChangeHeroSelectionWidget();
    void ToggleSelectHeroWidget(bool show, bool animate);
    void ConfirmMemberAction(const std::string& titleTid, const std::string& contentTid, Action onYes);
    std::string Localise(const std::string& tid) const;

    std::shared_ptr<IKinfoldScreenController> m_controller;
    engine::Ref<engine::Text> m_kinfoldTotalPower;
    engine::Ref<engine::ScrollView> m_heroesScrollView;
    engine::Ref<KinfoldMemberPill> m_memberPillTemplate;
    engine::Ref<KinfoldMemberPill> m_playerPillTemplate;
    engine::Ref<KinfoldMemberPill> m_emptyPillTemplate;
    std::vector<engine::Ref<engine::TweenAnimation>> m_contentAnims;
    engine::Ref<SelectHeroWidget> m_selectHeroWidget;
    engine::Ref<BattlePositionSelector> m_battlePositionSelector;
    bool m_useMockData = false;
    std::shared_ptr<engine::Asset> m_mockModel;

    // The scroll view's content, set in OnInitialize and the parent of every pill.
    engine::Ref<engine::RectTransform> m_pillContainer;
    // In order of battle position, with empty ones included: index 0 is position 1.
    std::vector<engine::Ref<KinfoldMemberPill>> m_kinfoldMemberPills;
    // The hero marked in the widget but not yet assigned; empty for none.
    std::string m_previewHeroInstanceId;
    // A y of 1 is the top of the list. Slot key 1 gives 1 - 0.25 = 0.75, and key 4 gives 0.
    engine::Vector2 m_heroesScrollViewNormalizedPosition{0, 1};
    // The position whose hero is being chosen, or -1 when no choice is open.
    int m_selectedBattlePosition = -1;
    // Set each time the position selector opens and read when the player confirms.
    int m_oldBattlePosition = -1;
    // The per-second cooldown refresh lives from focus to focus.
    Owner m_focus;
    // A move to another kinfold, such as being kicked, comes as a join.
    MessageSubscriptions m_events{this,
                                  {foundation::MessengerEvents::KinfoldMembersChanged,
                                   foundation::MessengerEvents::KinfoldFinishedJoiningNewKinfold}};
};

}  // namespace kinfolds::ui
