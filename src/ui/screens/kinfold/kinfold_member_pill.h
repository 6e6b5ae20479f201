#pragma once

#include "engine/ui/controls/selectable.h"
#include "engine/ui/text/text.h"
#include "kinfold/model/kinfold_instance.h"
#include "ui/view_models/kinfold_dtos.h"

namespace kinfolds::ui {

class ExtendedButton;
class HeroPill;
class QsText;
class ShowHideAnimator;

// One of the kinfold's five battle positions: who holds it, with which hero, and what the player may do to it. The
// screen makes one for each refresh and sets its actions.
class KinfoldMemberPill : public engine::UiComponent {
public:
    using Role = kinfold::KinfoldPrivilegesRole;
    using SlotAction = std::function<void(std::shared_ptr<UIKinfoldSlotDTO>)>;
    using PositionAction = std::function<void(int)>;
    using MemberAction = std::function<void(const std::string&)>;

    static void Describe(engine::Fields<KinfoldMemberPill>& fields);

    void Init(std::shared_ptr<UIKinfoldSlotDTO> slot, Role playerPrivilegesRole);
    void SetUpChangeButton(SlotAction action) { m_onClickChangeHero = std::move(action); }
    void SetUpRemoveButton(SlotAction action) { m_onClickRemoveHero = std::move(action); }
    void SetUpChangeBattlePosButton(PositionAction action) { m_onClickChangeBattlePos = std::move(action); }
    void SetUpMasterActionsButtons(MemberAction promote, MemberAction demote, MemberAction kick);
    void Refresh();
    // Greys the change and remove buttons out while the slot's hero cannot be changed, and counts down on the label.
    void SetChangeHeroTimer(double secondsLeft);

    bool DoesUserHasKinfoldActionsPrivileges() const;
    bool DoesUserHasBotActionsPrivileges() const { return DoesUserHasKinfoldActionsPrivileges(); }
    const std::shared_ptr<UIKinfoldSlotDTO>& slotDTO() const { return m_slotDTO; }

    void OnClickChangeHero();
    void OnClickRemoveHero();
    void OnClickChangeBattlePos();
    void OnClickPromote();
    void OnClickDemote();
    void OnClickKick();

private:
    void Awake() override;
    std::string Localise(const std::string& tid) const;

    engine::Ref<engine::Text> m_powerValue;
    engine::Ref<QsText> m_memberNameLabel;
    engine::Ref<QsText> m_heroNameLabel;
    engine::Ref<QsText> m_heroKinfoldRoleLabel;
    engine::Ref<HeroPill> m_heroAvatarPill;
    engine::Ref<engine::Text> m_kinfoldSlot;
    engine::Ref<engine::Text> m_battlePosition;
    engine::Ref<ExtendedButton> m_buttonChange;
    engine::Ref<engine::Text> m_buttonChangeLabel;
    engine::Ref<ExtendedButton> m_buttonRemove;
    engine::Ref<ExtendedButton> m_buttonChangeBattlePos;
    engine::Ref<engine::SceneObject> m_actionsOnOtherMembers;
    engine::Ref<ExtendedButton> m_promoteButton;
    engine::Ref<ExtendedButton> m_demoteButton;
    engine::Ref<ExtendedButton> m_kickButton;

    SlotAction m_onClickChangeHero;
    SlotAction m_onClickRemoveHero;
    PositionAction m_onClickChangeBattlePos;
    MemberAction m_onClickPromote;
    MemberAction m_onClickDemote;
    MemberAction m_onClickKick;
    Role m_playerPrivilegesRole = Role::Empty;
    std::shared_ptr<UIKinfoldSlotDTO> m_slotDTO = std::make_shared<UIKinfoldSlotDTO>();
};

// The panel on which a slot is given another of the five battle positions.
class BattlePositionSelector : public engine::UiComponent {
public:
    static constexpr const char* BattlePositionTid = "TID_BATTLE_POSITION";

    static void Describe(engine::Fields<BattlePositionSelector>& fields);

    // Bind the action to its owner.
    void Init(std::function<void(int)> onClickPos);
    void Open();
    void Close();
    void OnClickPos(int battlePosition);
    void OnClickClose() { Close(); }

private:
    void Awake() override;

    engine::Ref<ShowHideAnimator> m_rootAnimator;
    engine::Ref<engine::Button> m_backgroundButton;
    std::vector<engine::Ref<ExtendedButton>> m_positionButtons;
    std::vector<engine::Ref<QsText>> m_positionButtonsTexts;
    std::function<void(int)> m_onClickPos;
};

// A member's name and role, for templates that want one.
class KinfoldHeroPill : public engine::UiComponent {
public:
    static void Describe(engine::Fields<KinfoldHeroPill>& fields);

    void Init(std::shared_ptr<UIKinfoldSlotDTO> hero) { m_hero = std::move(hero); }
    void Refresh();

private:
    engine::Ref<engine::Text> m_heroNameLabel;
    engine::Ref<engine::Text> m_heroRoleLabel;
    std::shared_ptr<UIKinfoldSlotDTO> m_hero;
};

}  // namespace kinfolds::ui
