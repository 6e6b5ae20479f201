/*
 * Supplies the shared parts of the kinfold screens: crests, the footer with privacy and wanted
 * role, tab bars, folding section titles and the name label. Widgets keep little state of their
 * own; they read the kinfold service, the footer through its controller, and draw again from it in
 * Refresh. The footer and the name label register for messenger events in OnEnable, refresh when
 * one arrives and unregister in OnDisable. Player actions go the other way, from a widget handler
 * to the service or to a screen opened by id. The free functions read the role list, measure names
 * and ask before a change of kinfold.
 */
#include "ui/screens/kinfold/kinfold_widgets.h"

#include <algorithm>

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "base/collections.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/role.h"
#include "engine/assets/fields.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/localization/localization_service.h"
#include "foundation/messaging/messenger_events.h"
#include "kinfold/kinfold_service.h"
#include "ui/framework/ui_service.h"
#include "ui/text/qs_text.h"
#include "ui/view_models/lookups.h"
#include "ui/widgets/buttons/switch_toggle.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using namespace engine;
namespace Events = foundation::MessengerEvents;
using Role = kinfold::KinfoldPrivilegesRole;

namespace {

// Three roles from the content plus the any role that ReadHeroRoles appends.
constexpr size_t kExpectedRoleEntries = 4;

// Admin counts as a master here. Role::Empty, which the footer's controller returns when there is
// no player, does not, so leader controls stay hidden then.
bool IsMaster(Role role) {
    return role == Role::Admin || role == Role::Master;
}

// What changes the player's role or kinfold while a kinfold screen is shown.
constexpr std::array<const char*, 2> kMembershipEvents{Events::KinfoldMembersChanged,
                                                       Events::KinfoldFinishedJoiningNewKinfold};

}  // namespace

void KinfoldCrest::Describe(Fields<KinfoldCrest>& fields) {
    fields.Required("m_shield", &KinfoldCrest::m_shield);
    fields.Required("m_initial", &KinfoldCrest::m_initial);
    fields.Required("m_colors", &KinfoldCrest::m_colors);
}

// A given colorIndex wins over the name's own colour and is wrapped into the palette: index 5 with
// 4 colours shows colour 1. With an empty palette the initial is still set and the shield keeps
// its colour; the early return also keeps the modulo from dividing by zero.
void KinfoldCrest::Show(std::string_view kinfoldName, std::optional<size_t> colorIndex) {
    m_initial->SetText(InitialOf(kinfoldName));
    if (m_colors.empty()) return;
    const size_t index = colorIndex.value_or(ColorIndexOf(kinfoldName, m_colors.size()));
    m_shield->SetColor(m_colors[index % m_colors.size()]);
}

// Takes the first character that is not a space, which may also be a digit or a sign, and
// capitalises it with ICU, so "  élan" gives "É". Full case mapping can lengthen it: "ß" becomes
// "SS".
std::string KinfoldCrest::InitialOf(std::string_view kinfoldName) {
    const icu::UnicodeString name =
        icu::UnicodeString::fromUTF8(icu::StringPiece(kinfoldName.data(), static_cast<int32_t>(kinfoldName.size())));
    // Steps by whole code points, so a character stored as a surrogate pair is neither split nor
    // visited twice.
    for (int32_t at = 0; at < name.length(); at = name.moveIndex32(at, 1)) {
        const UChar32 letter = name.char32At(at);
        if (u_isspace(letter)) continue;
        icu::UnicodeString initial(letter);
        std::string text;
        initial.toUpper().toUTF8String(text);
        return text;
    }
    // An empty name, or one made of spaces, ends here with no initial.
    return {};
}

// Works on the UTF-8 bytes, so names that differ in case or in a single space may get different
// colours. A count of 0 gives 0 rather than a division by zero, so the result is a usable index
// only when count is above 0.
size_t KinfoldCrest::ColorIndexOf(std::string_view kinfoldName, size_t count) {
    // FNV-1a, so that the colour does not change between runs or builds.
    uint32_t hash = 2166136261u;
    // The cast matters: plain char is signed on some platforms, and a negative byte would then be
    // widened with its high bits set and change the hash of any name outside ASCII.
    for (const char byte : kinfoldName)
        hash = (hash ^ static_cast<uint8_t>(byte)) * 16777619u;
    return count == 0 ? 0 : hash % count;
}

// Goes through the list once, marking colours as they are given out. Say count is 4 and names A, B
// and C have own colours 1, 1 and 2: A takes 1, B finds 1 taken and moves to 2, C finds 2 taken
// and moves to 3. A second A further down copies 1. A name's colour therefore depends on the names
// above it, not on those below. With a count of 0 every index is 0, and Show ignores it for an
// empty palette.
std::vector<size_t> KinfoldCrest::ColorIndicesOf(const std::vector<std::string_view>& kinfoldNames, size_t count) {
    std::vector<size_t> indices;
    std::vector<bool> shown(count, false);
    size_t shownCount = 0;
    for (size_t at = 0; at < kinfoldNames.size(); ++at) {
        // Looks only at the names before this one; reaching the end of that range means the name
        // is new.
        const auto same =
            std::find(kinfoldNames.begin(), kinfoldNames.begin() + static_cast<std::ptrdiff_t>(at), kinfoldNames[at]);
        if (same != kinfoldNames.begin() + static_cast<std::ptrdiff_t>(at)) {
            // Each earlier name has added exactly one entry, so the position of its first
            // occurrence is also its position in indices. Repeats mark no colour, which keeps
            // shownCount equal to the number of colours in use.
            indices.push_back(indices[static_cast<size_t>(same - kinfoldNames.begin())]);
            continue;
        }
        size_t index = ColorIndexOf(kinfoldNames[at], count);
        // Once every colour is on screen, repeats cannot be avoided, and the name's own colour is as good as any.
        if (count > 0 && shownCount < count) {
            // This ends because shownCount is below count, so at least one colour is still free.
            // The search wraps from the last colour to the first.
            while (shown[index])
                index = (index + 1) % count;
            shown[index] = true;
            ++shownCount;
        }
        indices.push_back(index);
    }
    return indices;
}

// The any role has no row in the content table, so its sku and name come from the controller's
// constants and only its icon is looked up. Keep it last: the footer hands out roles to its
// toggles by position.
std::vector<HeroRoleUIData> ReadHeroRoles() {
    std::vector<HeroRoleUIData> roles;
    const auto* table = lookups::Catalog().RoleTable();
    const auto& visuals = *lookups::Visuals().GetRolesCollection();
    for (const int id : table->GetDefinitionIds()) {
        const auto& row = lookups::RequiredRow(table, id);
        roles.push_back({row.Sku(), row.Name(), visuals.GetRoleVisualsConfig(row.Sku()).GetUIIcon()});
    }
    roles.push_back({KinfoldFooterWidgetController::RoleAnySku, KinfoldFooterWidgetController::RoleAnyName,
                     visuals.GetRoleVisualsConfig(KinfoldFooterWidgetController::RoleAnySku).GetUIIcon()});
    return roles;
}

// The count includes the any role, so 4 is right although the message speaks of 3. A mismatch is
// logged and nothing is stopped.
void CheckHeroRoleCount(size_t entries) {
    if (entries != kExpectedRoleEntries)
        foundation::LogChannels::UI().LogError("We are expecting exactly 3 different hero roles in the content!");
}

// Counts the first byte of each character and skips the continuation bytes, which have the form
// 10xxxxxx. "aé😀" gives 1 + 1 + 2 = 4. This expects well-formed UTF-8; nothing is validated.
int Utf16Length(std::string_view utf8) {
    int units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) == 0x80) continue;
        // A four-byte sequence lies beyond the first plane and takes two units.
        units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

// The join travels inside the Yes button's setup, and No gets an empty action.
void AskToLeaveKinfoldForAnother(const foundation::ServiceWrapper<IUIService>& uiService, std::function<void()> join) {
    const auto localiser = foundation::CurrentLocaliser();
    uiService->OpenModalPanel(localiser->Localise("TID_KINFOLD_CONFIRMATION_JOIN_KINFOLD_TITLE"),
                              localiser->Localise("TID_KINFOLD_CONFIRMATION_JOIN_KINFOLD_CONTENT"), false,
                              IUIService::ModalPanelReason::UIFlow,
                              ModalButtonSetup{localiser->Localise("TID_GEN_YES"), std::move(join)},
                              ModalButtonSetup{localiser->Localise("TID_GEN_NO"), {}});
}

void KinfoldFooterWidgetController::SendWantedRoles(std::vector<std::string> roleSkus) {
    m_kinfoldService->members().SendWantedRoles(std::move(roleSkus));
}

void KinfoldFooterWidgetController::SetKinfoldPrivacy(bool isPrivate) {
    m_kinfoldService->SetKinfoldPrivacy(isPrivate);
}

// Having no player in the current kinfold is a normal answer, reported as Role::Empty rather than
// as a null for callers to check.
Role KinfoldFooterWidgetController::GetPlayerPrivilegesRole() {
    const kinfold::MemberPtr player = m_kinfoldService->members().GetThePlayerInsideCurrentKinfold();
    return player ? player->privilegesRole : Role::Empty;
}

// Builds a new snapshot on each call, so a held copy does not follow later changes. The service
// speaks of private and the DTO of public, hence the negation; SetKinfoldPrivacy takes the private
// sense again.
std::shared_ptr<UIKinfoldDTO> KinfoldFooterWidgetController::GetKinfoldInfo() {
    auto info = std::make_shared<UIKinfoldDTO>();
    info->id = m_kinfoldService->GetKinfoldId();
    info->name = m_kinfoldService->GetKinfoldName();
    info->isPublic = !m_kinfoldService->IsKinfoldPrivate();
    info->wantesRolesSkus = m_kinfoldService->members().GetWantedRoles();
    return info;
}

void KinfoldFooterRoleToggle::Describe(Fields<KinfoldFooterRoleToggle>& fields) {
    fields.Required("m_toggle", &KinfoldFooterRoleToggle::m_toggle);
    fields.Required("m_roleIcon", &KinfoldFooterRoleToggle::m_roleIcon);
    // The one optional part of a toggle, which is why SetUp checks it before setting the sprite.
    fields.Optional("m_roleIconCheckmark", &KinfoldFooterRoleToggle::m_roleIconCheckmark);
    fields.Required("m_roleNameLabel", &KinfoldFooterRoleToggle::m_roleNameLabel);
}

// The role is stored first because the label and the sprite are both read from the member, as are
// later lookups through heroRoleUIData.
void KinfoldFooterRoleToggle::SetUp(HeroRoleUIData role) {
    m_heroRoleUIData = std::move(role);
    m_roleNameLabel->Localise(m_heroRoleUIData.tidName);
    LoadSprite(this, m_heroRoleUIData.spriteReference, [this](std::shared_ptr<Sprite> sprite) {
        m_roleIcon->SetSprite(sprite);
        if (m_roleIconCheckmark) m_roleIconCheckmark->SetSprite(sprite);
    });
}

void KinfoldFooterWidget::Describe(Fields<KinfoldFooterWidget>& fields) {
    fields.Required("m_backButton", &KinfoldFooterWidget::m_backButton);
    fields.Required("m_privacyGroup", &KinfoldFooterWidget::m_privacyGroup);
    fields.Required("m_privacyToggle", &KinfoldFooterWidget::m_privacyToggle);
    fields.Required("m_selectedRoleImage", &KinfoldFooterWidget::m_selectedRoleImage);
    fields.Required("m_checkmarkIconGO", &KinfoldFooterWidget::m_checkmarkIconGO);
    fields.Required("m_tweenAnimator", &KinfoldFooterWidget::m_tweenAnimator);
    fields.Required("m_closeRoleSelectionButton", &KinfoldFooterWidget::m_closeRoleSelectionButton);
    fields.Required("m_roleToggles", &KinfoldFooterWidget::m_roleToggles);
    fields.Required("m_anyRoleToggle", &KinfoldFooterWidget::m_anyRoleToggle);
    fields.Operation("OnCurrentRolePressed", &KinfoldFooterWidget::OnCurrentRolePressed);
    fields.Operation("OnCancelRoleSelectionPressed", &KinfoldFooterWidget::OnCancelRoleSelectionPressed);
}

// Toggle i gets role i, and the shorter of the two lists sets the limit, so a wrong count leaves
// some toggles without data instead of reading past the end. m_anyRoleToggle receives its role
// here only if it also stands in m_roleToggles.
void KinfoldFooterWidget::Awake() {
    m_controller = std::make_shared<KinfoldFooterWidgetController>();
    std::vector<HeroRoleUIData> roles = m_controller->GetHeroRolesData();
    CheckHeroRoleCount(roles.size());
    for (size_t i = 0; i < m_roleToggles.size() && i < roles.size(); ++i) {
        m_roleToggles[i]->SetUp(roles[i]);
    }
}

// Each showing starts with the role choice closed, so the flag, the animation and the icons are
// reset together before anything reads them. Refresh comes last and picks up what changed while
// the footer was not listening.
void KinfoldFooterWidget::OnEnable() {
    m_isRoleSelectionOpen = false;
    m_tweenAnimator->Rewind();
    ShowSelectionIcons(false);
    // The toggle's handler is tied to m_enabled, which is renewed here and in OnDisable so that
    // each showing has its own binding.
    m_enabled.RenewLifetime();
    m_privacyToggle->onValueChanged.Add(&m_enabled, [this](bool isOn) { OnPrivacyToggleChanged(isOn); });
    for (const char* event : kMembershipEvents)
        m_messenger->AddListener(event, this);
    Refresh();
}

void KinfoldFooterWidget::OnDisable() {
    m_enabled.RenewLifetime();
    // The messenger service may be absent by now, and then there is nothing to unregister from.
    if (!m_messenger.service()) return;
    for (const char* event : kMembershipEvents)
        m_messenger->RemoveListener(event, this);
}

void KinfoldFooterWidget::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData&) {
    if (!Contains(kMembershipEvents, eventName)) return;
    // An open role choice keeps what the player has picked so far.
    if (m_isRoleSelectionOpen) return ShowPrivacy(*m_controller->GetKinfoldInfo());
    Refresh();
}

// The switch reads on for public. It is set without notifying, so that drawing the state does not
// come back through OnPrivacyToggleChanged as if the player had pressed it.
void KinfoldFooterWidget::ShowPrivacy(const UIKinfoldDTO& info) {
    m_privacyToggle->SetIsOnWithoutNotify(info.isPublic);
    m_privacyGroup->SetActive(IsMaster(m_controller->GetPlayerPrivilegesRole()));
}

// The footer displays a single role even if the service holds several: the first toggle, in toggle
// order, whose sku is wanted. With no match the any role stands in. The chosen toggle is switched
// on here, but no other is switched off by this code.
void KinfoldFooterWidget::Refresh() {
    const auto info = m_controller->GetKinfoldInfo();
    ShowPrivacy(*info);
    Ref<KinfoldFooterRoleToggle> chosen = m_anyRoleToggle;
    for (const Ref<KinfoldFooterRoleToggle>& toggle : m_roleToggles) {
        if (Contains(info->wantesRolesSkus, toggle->heroRoleUIData().sku)) {
            chosen = toggle;
            break;
        }
    }
    chosen->SetToggleIsOn(true);
    ShowSelectedRole(*chosen);
}

// While the choice is open the role image is hidden, so its sprite is left alone and still shows
// the earlier role after a cancel.
void KinfoldFooterWidget::ShowSelectedRole(const KinfoldFooterRoleToggle& toggle) {
    if (m_isRoleSelectionOpen) return ShowSelectionIcons(true);
    ShowSelectionIcons(false);
    ShowSprite(this, m_selectedRoleImage, toggle.heroRoleUIData().spriteReference);
}

// Swaps two pairs: checkmark and close button while open, role image and back button while closed.
// It does not touch m_isRoleSelectionOpen, which the callers must keep in step.
void KinfoldFooterWidget::ShowSelectionIcons(bool open) {
    m_checkmarkIconGO->SetActive(open);
    m_selectedRoleImage->SetObjectActive(!open);
    m_backButton->SetActive(!open);
    m_closeRoleSelectionButton->SetActive(open);
}

// One button serves both steps: the first press opens the choice, the second confirms it. The flag
// has to flip before Refresh, because ShowSelectedRole reads it to decide between the checkmark
// and the role image. On opening, Refresh also switches on the toggle of the role wanted so far.
void KinfoldFooterWidget::OnCurrentRolePressed() {
    if (!m_isRoleSelectionOpen) {
        m_tweenAnimator->PlayForward();
        ShowSelectionIcons(true);
    } else {
        ConfirmRoleSelection();
    }
    m_isRoleSelectionOpen = !m_isRoleSelectionOpen;
    Refresh();
}

// Any role is sent as an empty list, the counterpart of Refresh falling back to the any toggle
// when no sku matches. Having no toggle on sends the same. The any toggle is tested first, so its
// own sku is not sent. The caller clears the open flag.
void KinfoldFooterWidget::ConfirmRoleSelection() {
    std::vector<std::string> wanted;
    if (!m_anyRoleToggle->IsToggleOn()) {
        for (const Ref<KinfoldFooterRoleToggle>& toggle : m_roleToggles) {
            if (toggle->IsToggleOn()) wanted.push_back(toggle->heroRoleUIData().sku);
        }
    }
    m_controller->SendWantedRoles(std::move(wanted));
    m_tweenAnimator->PlayBackwards();
    ShowSelectionIcons(false);
}

// Sends nothing to the service. The toggles keep the abandoned pick for now; the next opening runs
// Refresh, which switches on the wanted role's toggle again.
void KinfoldFooterWidget::OnCancelRoleSelectionPressed() {
    m_tweenAnimator->PlayBackwards();
    ShowSelectionIcons(false);
    m_isRoleSelectionOpen = false;
}

// Sends only a real change, so a switch that already agrees with the service causes no request.
// For a private kinfold switched on, isPublic is true against false, and SetKinfoldPrivacy(false)
// is sent.
void KinfoldFooterWidget::OnPrivacyToggleChanged(bool isPublic) {
    if (isPublic != m_controller->GetKinfoldInfo()->isPublic) m_controller->SetKinfoldPrivacy(!isPublic);
}

void KinfoldSubMenuButton::Describe(Fields<KinfoldSubMenuButton>& fields) {
    fields.Required("m_selectedGO", &KinfoldSubMenuButton::m_selectedGO);
    fields.Required("m_unselectedGO", &KinfoldSubMenuButton::m_unselectedGO);
    fields.Operation("OnButtonClick", &KinfoldSubMenuButton::OnButtonClick);
}

void KinfoldSubMenuButton::SetAsSelected() {
    m_selectedGO->SetActive(true);
    m_unselectedGO->SetActive(false);
}

void KinfoldSubMenuButton::SetAsUnselected() {
    m_selectedGO->SetActive(false);
    m_unselectedGO->SetActive(true);
}

// The screen ids are moved into the callbacks because they are needed long after this call
// returns. A section other than 0 or 1 leaves both tabs looking as they were, and then both open
// their screens.
void KinfoldTabBar::SetUpTabs(int currentSection, const Ref<KinfoldSubMenuButton>& first,
                              const Ref<KinfoldSubMenuButton>& second, std::string firstScreen,
                              std::string secondScreen) {
    first->SetUp(Bind(this, [this, id = std::move(firstScreen)] { OpenUnlessCurrent(0, id); }));
    second->SetUp(Bind(this, [this, id = std::move(secondScreen)] { OpenUnlessCurrent(1, id); }));
    if (currentSection == 0) {
        first->SetAsSelected();
        second->SetAsUnselected();
    } else if (currentSection == 1) {
        first->SetAsUnselected();
        second->SetAsSelected();
    }
}

// Compares with m_currentSection at the time of the press, not with the section given to
// SetUpTabs, so callers should pass that same member. The widgets' OnClick methods come here too.
void KinfoldTabBar::OpenUnlessCurrent(int section, const std::string& screenId) const {
    if (section != m_currentSection) foundation::ServiceWrapper<IUIService>()->OpenScreen(screenId);
}

void KinfoldBottomSubMenuWidget::Describe(Fields<KinfoldBottomSubMenuWidget>& fields) {
    // Optional, so a bar that leaves it out keeps the default 0 and stands on its first tab.
    fields.Optional("m_currentSection", &KinfoldBottomSubMenuWidget::m_currentSection);
    fields.Required("m_myKinfoldButton", &KinfoldBottomSubMenuWidget::m_myKinfoldButton);
    fields.Required("m_recruitmentButton", &KinfoldBottomSubMenuWidget::m_recruitmentButton);
    fields.Operation("OnClickMyKinfold", &KinfoldBottomSubMenuWidget::OnClickMyKinfold);
    fields.Operation("OnClickRecruitment", &KinfoldBottomSubMenuWidget::OnClickRecruitment);
}

// The screen ids are repeated in this widget's OnClick methods in the header; a renamed screen
// must be changed in both places. The same holds for the other two tab bars.
void KinfoldBottomSubMenuWidget::Start() {
    SetUpTabs(m_currentSection, m_myKinfoldButton, m_recruitmentButton, "KinfoldScreen",
              "KinfoldRecruitmentSearchPlayerScreen");
}

void KinfoldChangeTopSubMenuWidget::Describe(Fields<KinfoldChangeTopSubMenuWidget>& fields) {
    fields.Optional("m_currentSection", &KinfoldChangeTopSubMenuWidget::m_currentSection);
    fields.Required("m_invitationButton", &KinfoldChangeTopSubMenuWidget::m_invitationButton);
    fields.Required("m_searchKinfoldButton", &KinfoldChangeTopSubMenuWidget::m_searchKinfoldButton);
    fields.Operation("OnClickInvitations", &KinfoldChangeTopSubMenuWidget::OnClickInvitations);
    fields.Operation("OnClickApplications", &KinfoldChangeTopSubMenuWidget::OnClickApplications);
}

void KinfoldChangeTopSubMenuWidget::Start() {
    SetUpTabs(m_currentSection, m_invitationButton, m_searchKinfoldButton, "KinfoldChangeInvitationsScreen",
              "KinfoldChangeSearchScreen");
}

void KinfoldRecruitmentTopSubMenuWidget::Describe(Fields<KinfoldRecruitmentTopSubMenuWidget>& fields) {
    fields.Optional("m_currentSection", &KinfoldRecruitmentTopSubMenuWidget::m_currentSection);
    fields.Required("m_invitationButton", &KinfoldRecruitmentTopSubMenuWidget::m_invitationButton);
    fields.Required("m_requestKinfoldButton", &KinfoldRecruitmentTopSubMenuWidget::m_requestKinfoldButton);
    fields.Operation("OnClickInvites", &KinfoldRecruitmentTopSubMenuWidget::OnClickInvites);
    fields.Operation("OnClickRequests", &KinfoldRecruitmentTopSubMenuWidget::OnClickRequests);
}

// The first tab opens the same screen as the second tab of KinfoldBottomSubMenuWidget.
void KinfoldRecruitmentTopSubMenuWidget::Start() {
    SetUpTabs(m_currentSection, m_invitationButton, m_requestKinfoldButton, "KinfoldRecruitmentSearchPlayerScreen",
              "KinfoldRecruitmentPlayersRequestScreen");
}

void KinfoldSectionTitle::Describe(Fields<KinfoldSectionTitle>& fields) {
    fields.Required("m_section", &KinfoldSectionTitle::m_section);
    fields.Required("m_expandedArrow", &KinfoldSectionTitle::m_expandedArrow);
    fields.Required("m_collapseArrow", &KinfoldSectionTitle::m_collapseArrow);
}

// Each arrow stands for the present state: m_expandedArrow shows while the section is open,
// m_collapseArrow while it is folded.
void KinfoldSectionTitle::Show(bool expanded) {
    m_section->SetActive(expanded);
    m_expandedArrow->SetActive(expanded);
    m_collapseArrow->SetActive(!expanded);
}

void CurrentKinfoldNameWidget::Describe(Fields<CurrentKinfoldNameWidget>& fields) {
    fields.Required("m_kinfoldNameLabel", &CurrentKinfoldNameWidget::m_kinfoldNameLabel);
    fields.Required("m_kinfoldNameEditButton", &CurrentKinfoldNameWidget::m_kinfoldNameEditButton);
    fields.Operation("OnEditKinfoldNameButton", &CurrentKinfoldNameWidget::OnEditKinfoldNameButton);
}

// Remembers whether the screen was laid out with an edit button. This must be read before Refresh
// first switches the button, or one hidden from an ordinary member would pass for a screen without
// any, and a later promotion would not bring it back.
void CurrentKinfoldNameWidget::Awake() {
    m_isEditButtonEnableInScreen = m_kinfoldNameEditButton->ActiveSelf();
}

// Besides membership changes this listens for KinfoldInfoChanged, which the footer does not. The
// closing Refresh covers changes from the time it was disabled.
void CurrentKinfoldNameWidget::OnEnable() {
    m_messenger->AddListener(Events::KinfoldInfoChanged, this);
    for (const char* event : kMembershipEvents)
        m_messenger->AddListener(event, this);
    Refresh();
}

void CurrentKinfoldNameWidget::OnDisable() {
    if (!m_messenger.service()) return;
    m_messenger->RemoveListener(Events::KinfoldInfoChanged, this);
    for (const char* event : kMembershipEvents)
        m_messenger->RemoveListener(event, this);
}

void CurrentKinfoldNameWidget::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData&) {
    if (eventName == Events::KinfoldInfoChanged || Contains(kMembershipEvents, eventName)) Refresh();
}

void CurrentKinfoldNameWidget::Refresh() {
    // The name is the players' own text: the label draws it without markup.
    m_kinfoldNameLabel->SetText(m_kinfoldService->GetKinfoldName());
    if (!m_isEditButtonEnableInScreen) return;
    const kinfold::MemberPtr player = m_kinfoldService->members().GetThePlayerInsideCurrentKinfold();
    // With no player found the button stays as it was last shown, unlike the footer's privacy
    // group, which is hidden in that case.
    if (player) m_kinfoldNameEditButton->SetActive(IsMaster(player->privilegesRole));
}

void CurrentKinfoldNameWidget::OnEditKinfoldNameButton() {
    m_uiService->OpenScreen("KinfoldChangeNamePopUpScreen");
}

}  // namespace kinfolds::ui
