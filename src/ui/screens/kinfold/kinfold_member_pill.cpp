/*
 * Draws one battle position of a kinfold and hands clicks on it to actions its owner supplies;
 * beside it are a panel for picking a position and a plainer pill with a name and a role. A pill
 * holds one shared slot record: Init stores it without drawing, the SetUp calls store the actions,
 * and Refresh copies the record into the labels and shows or hides the buttons. Init comes before
 * SetUpMasterActionsButtons, which already reads the slot's role. The picker has its buttons wired
 * in Awake, gets its action and captions in Init, and closes itself after a choice.
 */
#include "ui/screens/kinfold/kinfold_member_pill.h"

#include "engine/assets/fields.h"
#include "foundation/localization/localization_service.h"
#include "foundation/text/string_utils.h"
#include "foundation/time/time_utils.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/text/qs_text.h"
#include "ui/widgets/buttons/extended_button.h"
#include "ui/widgets/pills/hero_pill.h"

namespace kinfolds::ui {

using namespace engine;
using foundation::StringUtils;
using foundation::TimeUtils;
using Role = kinfold::KinfoldPrivilegesRole;

namespace {

constexpr const char* kYouTid = "TID_GEN_YOU";
constexpr const char* kEmptyTid = "TID_UI_GEN_EMPTY";
constexpr const char* kChangeTid = "TID_UI_CHANGE";
constexpr const char* kAddTid = "TID_UI_KINFOLD_ADD_HERO";

// Admin passes as well as Master, so both see the actions on other members.
bool IsMaster(Role role) {
    return role == Role::Admin || role == Role::Master;
}

// Fixed English words for KinfoldHeroPill, not looked up in the localiser; a value outside the
// enum also ends as "Empty".
std::string RoleName(Role role) {
    switch (role) {
        case Role::Admin: return "Admin";
        case Role::Master: return "Master";
        case Role::Member: return "Member";
        case Role::Empty: break;
    }
    return "Empty";
}

}  // namespace

// Promote, demote and kick are published here as named operations, while the other three buttons
// are wired in Awake. A renamed member needs its string here kept in step with the asset that uses
// it.
void KinfoldMemberPill::Describe(Fields<KinfoldMemberPill>& fields) {
    fields.Required("m_powerValue", &KinfoldMemberPill::m_powerValue);
    fields.Required("m_memberNameLabel", &KinfoldMemberPill::m_memberNameLabel);
    fields.Required("m_heroNameLabel", &KinfoldMemberPill::m_heroNameLabel);
    fields.Required("m_heroKinfoldRoleLabel", &KinfoldMemberPill::m_heroKinfoldRoleLabel);
    fields.Required("m_heroAvatarPill", &KinfoldMemberPill::m_heroAvatarPill);
    fields.Required("m_kinfoldSlot", &KinfoldMemberPill::m_kinfoldSlot);
    fields.Required("m_battlePosition", &KinfoldMemberPill::m_battlePosition);
    fields.Required("m_buttonChange", &KinfoldMemberPill::m_buttonChange);
    fields.Required("m_buttonChangeLabel", &KinfoldMemberPill::m_buttonChangeLabel);
    fields.Required("m_buttonRemove", &KinfoldMemberPill::m_buttonRemove);
    fields.Required("m_buttonChangeBattlePos", &KinfoldMemberPill::m_buttonChangeBattlePos);
    fields.Required("m_actionsOnOtherMembers", &KinfoldMemberPill::m_actionsOnOtherMembers);
    fields.Required("m_promoteButton", &KinfoldMemberPill::m_promoteButton);
    fields.Required("m_demoteButton", &KinfoldMemberPill::m_demoteButton);
    fields.Required("m_kickButton", &KinfoldMemberPill::m_kickButton);
    fields.Operation("OnClickPromote", &KinfoldMemberPill::OnClickPromote);
    fields.Operation("OnClickDemote", &KinfoldMemberPill::OnClickDemote);
    fields.Operation("OnClickKick", &KinfoldMemberPill::OnClickKick);
}

// The handlers go through the OnClick methods, which read the stored action at the time of the
// click, so an action may be set or replaced after Awake.
void KinfoldMemberPill::Awake() {
    m_buttonChange->onClick.Add(this, [this] { OnClickChangeHero(); });
    m_buttonRemove->onClick.Add(this, [this] { OnClickRemoveHero(); });
    m_buttonChangeBattlePos->onClick.Add(this, [this] { OnClickChangeBattlePos(); });
}

std::string KinfoldMemberPill::Localise(const std::string& tid) const {
    return foundation::CurrentLocaliser()->Localise(tid);
}

// The record is shared, not copied: later changes to it show at the next Refresh, and the click
// handlers send its values as they are then.
void KinfoldMemberPill::Init(std::shared_ptr<UIKinfoldSlotDTO> slot, Role playerPrivilegesRole) {
    m_slotDTO = std::move(slot);
    m_playerPrivilegesRole = playerPrivilegesRole;
}

void KinfoldMemberPill::SetUpMasterActionsButtons(MemberAction promote, MemberAction demote, MemberAction kick) {
    m_onClickPromote = std::move(promote);
    m_onClickDemote = std::move(demote);
    m_onClickKick = std::move(kick);
    // A Member can only go up, so promote shows and demote hides; for other roles it is the
    // reverse. Whether the group they belong to is offered at all is decided in Refresh.
    const bool isMember = m_slotDTO->kinfoldRole == Role::Member;
    m_kickButton->SetObjectActive(true);
    m_promoteButton->SetObjectActive(isMember);
    m_demoteButton->SetObjectActive(!isMember);
}

bool KinfoldMemberPill::DoesUserHasKinfoldActionsPrivileges() const {
    return IsMaster(m_playerPrivilegesRole);
}

void KinfoldMemberPill::Refresh() {
    const UIKinfoldSlotDTO& slot = *m_slotDTO;
    const bool isEmpty = slot.kinfoldRole == Role::Empty;
    // An empty position shows 0 without touching stats, which is read only when somebody holds the
    // slot.
    m_powerValue->SetText(StringUtils::FormatNumber(isEmpty ? 0.0f : slot.stats->power, 0));
    if (!isEmpty) {
        // A member's name is shown as typed; the label draws no markup.
        slot.isThePlayer ? m_memberNameLabel->Localise(kYouTid) : m_memberNameLabel->Set(slot.memberName);
        m_heroAvatarPill->Init(m_slotDTO);
        m_buttonChange->SetObjectActive(slot.isThePlayer);
        m_actionsOnOtherMembers->SetActive(!slot.isThePlayer && !slot.isStandIn &&
                                           DoesUserHasKinfoldActionsPrivileges());
        m_buttonRemove->SetObjectActive(slot.canBeRemoved);
        m_buttonChangeBattlePos->SetObjectActive(true);
    } else {
        // Every control switched in the other branch is switched here too, so a pill going from
        // held to empty keeps no button from before.
        m_memberNameLabel->Localise(kEmptyTid);
        m_buttonChange->SetObjectActive(true);
        m_actionsOnOtherMembers->SetActive(false);
        m_buttonRemove->SetObjectActive(false);
        m_buttonChangeBattlePos->SetObjectActive(false);
    }
    // The same button fills an empty position, so there it says so.
    if (const auto label = m_buttonChangeLabel->GetComponent<QsText>()) label->Localise(isEmpty ? kAddTid : kChangeTid);
    // Without a text id the label is blanked rather than localised, which also clears the name of
    // an earlier hero.
    slot.tidName.empty() ? m_heroNameLabel->Set("") : m_heroNameLabel->Localise(slot.tidName);
    m_heroKinfoldRoleLabel->Localise(kinfold::KinfoldInstance::RoleToString(slot.kinfoldRole));
    // Slot keys run from 0; players count their slots from 1. An empty position has no slot to show.
    m_kinfoldSlot->SetText(slot.kinfoldSlot < 0 ? "" : std::to_string(slot.kinfoldSlot + 1));
    // Shown as stored, with no 1 added, unlike the slot key above.
    m_battlePosition->SetText(std::to_string(slot.battlePosition));
}

// Meant to be called again as time runs down; the change button's disabled flag is the only memory
// of whether a countdown is on.
void KinfoldMemberPill::SetChangeHeroTimer(double secondsLeft) {
    std::string change = Localise(kChangeTid);
    // Written in the case that the button's own label uses.
    if (const auto label = m_buttonChangeLabel->GetComponent<QsText>())
        change = QsText::ApplyCase(label->CaseType, change);
    // The label is rewritten on each call to move the countdown, but the buttons are disabled only
    // if they are not so already.
    if (secondsLeft > 0) {
        if (!m_buttonChange->disabled()) m_buttonChange->SetDisabled(true);
        if (!m_buttonRemove->disabled()) m_buttonRemove->SetDisabled(true);
        m_buttonChangeLabel->SetText(
            change + "\n" + TimeUtils::FormatTime(secondsLeft, foundation::EFormat::AbbreviationsWithoutZeroValues, 2));
    } else if (m_buttonChange->disabled()) {
        // Reached only when a countdown has just ended. With no time left and the button enabled,
        // nothing is touched, so an empty position keeps the add caption that Refresh gave it.
        m_buttonChange->SetDisabled(false);
        m_buttonChangeLabel->SetText(change);
        m_buttonRemove->SetDisabled(false);
    }
}

void KinfoldMemberPill::OnClickChangeHero() {
    InvokeIfSet(m_onClickChangeHero, m_slotDTO);
}

void KinfoldMemberPill::OnClickRemoveHero() {
    InvokeIfSet(m_onClickRemoveHero, m_slotDTO);
}

// Sends the battle position alone, not the slot record that change and remove send.
void KinfoldMemberPill::OnClickChangeBattlePos() {
    InvokeIfSet(m_onClickChangeBattlePos, m_slotDTO->battlePosition);
}

void KinfoldMemberPill::OnClickPromote() {
    InvokeIfSet(m_onClickPromote, m_slotDTO->memberUid);
}

void KinfoldMemberPill::OnClickDemote() {
    InvokeIfSet(m_onClickDemote, m_slotDTO->memberUid);
}

void KinfoldMemberPill::OnClickKick() {
    InvokeIfSet(m_onClickKick, m_slotDTO->memberUid);
}

void BattlePositionSelector::Describe(Fields<BattlePositionSelector>& fields) {
    fields.Required("m_rootAnimator", &BattlePositionSelector::m_rootAnimator);
    fields.Required("m_backgroundButton", &BattlePositionSelector::m_backgroundButton);
    fields.Required("m_positionButtons", &BattlePositionSelector::m_positionButtons);
    fields.Required("m_positionButtonsTexts", &BattlePositionSelector::m_positionButtonsTexts);
}

void BattlePositionSelector::Awake() {
    for (size_t i = 0; i < m_positionButtons.size(); ++i) {
        // The index is captured by value, so each button keeps its own number: the first sends 1,
        // the third sends 3. The order of the list therefore decides the positions.
        m_positionButtons[i]->onClick.Add(this, [this, i] { OnClickPos(static_cast<int>(i) + 1); });
    }
    m_backgroundButton->onClick.Add(this, [this] { OnClickClose(); });
}

// The caption is looked up once here, so a change of language needs another Init.
void BattlePositionSelector::Init(std::function<void(int)> onClickPos) {
    m_onClickPos = std::move(onClickPos);
    const std::string caption = foundation::CurrentLocaliser()->Localise(BattlePositionTid);
    for (size_t i = 0; i < m_positionButtonsTexts.size(); ++i) {
        // Numbered from 1 like the clicks in Awake: index 2 reads as 3 and its button sends 3. The
        // two lists are separate and must be in the same order.
        m_positionButtonsTexts[i]->Set(Format("{0} {1}", caption, i + 1));
    }
}

void BattlePositionSelector::Open() {
    // The object is made active before its animator is told to show; Close works through the
    // animator alone and leaves this flag as it is.
    SetObjectActive(true);
    m_rootAnimator->ForceShow();
}

void BattlePositionSelector::Close() {
    m_rootAnimator->ForceHide();
}

// The action runs first, with the panel still open, and Close follows whatever it did.
void BattlePositionSelector::OnClickPos(int battlePosition) {
    InvokeIfSet(m_onClickPos, battlePosition);
    Close();
}

void KinfoldHeroPill::Describe(Fields<KinfoldHeroPill>& fields) {
    fields.Required("m_heroNameLabel", &KinfoldHeroPill::m_heroNameLabel);
    fields.Required("m_heroRoleLabel", &KinfoldHeroPill::m_heroRoleLabel);
}

void KinfoldHeroPill::Refresh() {
    // Before Init there is no record, and the labels stay as they are.
    if (!m_hero) return;
    m_heroNameLabel->SetText(m_hero->memberName);
    m_heroRoleLabel->SetText(RoleName(m_hero->kinfoldRole));
    // Only Master is drawn in yellow; Admin is white like the rest, although IsMaster treats the
    // two alike.
    m_heroRoleLabel->SetColor(m_hero->kinfoldRole == Role::Master ? Color(1, 235 / 255.0f, 4 / 255.0f, 1)
                                                                  : Color(1, 1, 1, 1));
}

}  // namespace kinfolds::ui
