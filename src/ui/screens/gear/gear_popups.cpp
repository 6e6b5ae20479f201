/*
 * Runs the two popups for one gear slot of one hero: the first shows the worn piece and leads to
 * changing, reinforcing or removing it, the second lists owned gear to put on. Both find the worn
 * piece by hero and gear type through the controller and load its stats separately before showing
 * them. Equipping and unequipping are asynchronous: a loading overlay covers the wait, and the
 * answer may arrive after the popup is gone. The callbacks therefore hide the overlay first and
 * touch the popup only while its token is alive.
 */
#include "ui/screens/gear/gear_popups.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/controls/selectable.h"
#include "engine/ui/text/text.h"
#include "foundation/localization/localization_service.h"
#include "foundation/messaging/messenger_events.h"
#include "foundation/text/string_utils.h"
#include "ui/framework/panels/notifications.h"
#include "ui/framework/screens/expect_parameters.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/gear/gear_upgrade_screen.h"
#include "ui/text/qs_text.h"
#include "ui/widgets/buttons/extended_button.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using engine::Fields;
using foundation::Localise;
using foundation::StringUtils;
namespace Events = foundation::MessengerEvents;

namespace {

constexpr const char* kAlreadyInUse = "TID_UI_GEAR_ALREADY_IN_USE";
constexpr const char* kYes = "TID_GEN_YES";
constexpr const char* kNo = "TID_GEN_NO";
constexpr const char* kMaxLevelOfOne = "TID_UI_GEAR_MAX_LEVEL";
constexpr const char* kMaxLevel = "TID_UI_HERO_SCREEN_FEEDBACK_MAX_LEVEL";

// Returns the first worn piece of the given type, or null for an empty slot. The result shares the
// object in the controller's list, so stats written to it are seen by every other holder of that
// pointer.
UIGearDTOPtr WornInSlot(const IGearScreenController& controller, const std::string& heroId,
                        UIGearDTO::GearType gearType) {
    for (const auto& worn : controller.GetEquippedGear(heroId)) {
        if (worn->gearType == gearType) return worn;
    }
    return nullptr;
}

}  // namespace

void GearInfoPopup::Describe(Fields<GearInfoPopup>& fields) {
    fields.Base<Popup>();
    fields.Required("m_gearPill", &GearInfoPopup::m_gearPill);
    fields.Required("m_changeButton", &GearInfoPopup::m_changeButton);
    fields.Required("m_unequipButton", &GearInfoPopup::m_unequipButton);
    fields.Required("m_reinforceButton", &GearInfoPopup::m_reinforceButton);
    fields.Required("m_gearNameText", &GearInfoPopup::m_gearNameText);
    fields.Required("m_changeText", &GearInfoPopup::m_changeText);
    fields.Required("m_unequipText", &GearInfoPopup::m_unequipText);
    fields.Required("m_reinforceText", &GearInfoPopup::m_reinforceText);
    fields.Required("m_maxLevelText", &GearInfoPopup::m_maxLevelText);
    fields.Required("m_statsTitleText", &GearInfoPopup::m_statsTitleText);
    fields.Required("m_gearStats", &GearInfoPopup::m_gearStats);
    fields.Required("m_powerText", &GearInfoPopup::m_powerText);
}

void GearInfoPopup::LoadController() {
    m_controller = std::make_shared<GearScreenController>();
}

// With unusable parameters the former m_params and m_hero stay as they were. On a first opening
// m_params is then null, which is why the other methods test it.
void GearInfoPopup::OnConfigureWithParams(const ScreenParametersPtr& parameters) {
    auto params = ExpectParameters<Params>(parameters);
    if (!params) return;
    m_params = std::move(params);
    m_hero = m_controller->GetHero(m_params->heroId);
}

// Only the fixed labels are set here; everything that depends on the worn piece is written by
// RefreshGearInfo.
void GearInfoPopup::OnOpen() {
    m_unequipText->Localise(TID_UNEQUIP);
    m_reinforceText->Localise(TID_REINFORCE);
    m_changeText->Localise(TID_CHANGE);
    m_statsTitleText->Localise(TID_EQUIPMENT_STATS);
}

void GearInfoPopup::OnGetFocus() {
    // Clears the listeners of an earlier focus period, so that each button keeps a single handler.
    m_focus.RenewLifetime();
    m_changeButton->onClick.Add(&m_focus, [this] { OnChangeButtonClick(); });
    m_unequipButton->onClick.Add(&m_focus, [this] { OnUnequipGearClicked(); });
    m_reinforceButton->onClick.Add(&m_focus, [this] { OnReinforceGearClicked(); });
}

void GearInfoPopup::OnLoseFocus() {
    m_focus.RenewLifetime();
}

void GearInfoPopup::OnRefresh() {
    // Has to come first: it renews m_selectedGear, which HasGearsToDestroy reads.
    RefreshGearInfo();
    m_changeButton->SetDisabled(!HasGearsToDestroy());
}

// Looks the worn piece up afresh each time, so a change of equipment or level shows on the next
// refresh.
void GearInfoPopup::RefreshGearInfo() {
    m_selectedGear = m_params ? WornInSlot(*m_controller, m_params->heroId, m_params->gearType) : nullptr;
    // For an empty slot every field is cleared, as the widgets would otherwise keep showing the
    // previous piece. Unequip is only disabled, while reinforce disappears.
    if (!m_selectedGear) {
        m_gearPill->Clear(false);
        m_gearNameText->Set("");
        m_powerText->SetText("");
        m_maxLevelText->Set("");
        m_unequipButton->SetDisabled(true);
        m_reinforceButton->SetObjectActive(false);
        m_gearStats->SetValues(UIStatsDTO());
        m_gearStats->ShowActiveStats(false);
        return onSelectedGearChanged.Invoke(nullptr);
    }
    m_unequipButton->SetDisabled(false);
    // Must precede the power and stats lines below, which dereference stats.
    m_selectedGear->stats = m_controller->GetGearStats(m_selectedGear->instanceId);
    // At level 3 of 5 the reinforce button shows and the level text is empty. At 5 of 5 the button
    // goes and kMaxLevel appears. A piece at 1 of 1 could never be raised, so it has no button and
    // gets kMaxLevelOfOne.
    const bool atMax = m_selectedGear->level == m_selectedGear->maxLevel;
    m_reinforceButton->SetObjectActive(m_selectedGear->maxLevel > 1 && !atMax);
    if (atMax) {
        m_maxLevelText->Localise(m_selectedGear->maxLevel == 1 ? kMaxLevelOfOne : kMaxLevel);
    } else {
        m_maxLevelText->Set("");
    }
    m_gearPill->Init(m_selectedGear);
    m_gearNameText->Localise(m_selectedGear->tidName);
    m_powerText->SetText(FormatPower(m_selectedGear->stats->power));
    m_gearStats->SetValues(*m_selectedGear->stats);
    m_gearStats->ShowActiveStats(false);
}

// Destroys nothing: it tells whether the controller's list holds gear of this slot's type and the
// worn piece's role, and so whether the change button is enabled. Instances are not compared, so
// the worn piece would count too if the list contains it. An empty slot gives false.
bool GearInfoPopup::HasGearsToDestroy() const {
    if (!m_selectedGear || !m_params) return false;
    return std::ranges::any_of(m_controller->GetOwnedGear(true, ""), [this](const UIGearDetailedDTOPtr& gear) {
        return gear->gearType == m_params->gearType && gear->role == m_selectedGear->role;
    });
}

void GearInfoPopup::OnChangeButtonClick() {
    if (!m_params) return;
    // Built before Close, so nothing read from m_params is needed once the popup is closing.
    // OnReinforceGearClicked keeps the same order.
    const auto params = std::make_shared<GearEquipPopup::Params>(m_params->heroId, m_params->gearType);
    Close();
    uiService()->OpenScreen<GearEquipPopup>(params);
}

void GearInfoPopup::OnReinforceGearClicked() {
    if (!m_params) return;
    const auto params = std::make_shared<GearUpgradeScreen::Params>(m_params->heroId, m_params->gearType);
    Close();
    uiService()->OpenScreen<GearUpgradeScreen>(params);
}

void GearInfoPopup::OnUnequipGearClicked() {
    if (!m_selectedGear || !m_params) return;
    // A shared pointer of its own lets the callback reach the messenger without going through the
    // popup.
    const std::shared_ptr<foundation::IMessengerService> messenger = messengerService().service();
    messenger->Broadcast(Events::ShowLoadingOverlay, false);
    // Copied for the callback, which can run after m_params or m_selectedGear has changed or gone.
    const std::string heroId = m_params->heroId;
    const std::string gearId = m_selectedGear->instanceId;
    m_controller->UnequipGear(heroId, gearId, [this, token = Token(), messenger, heroId, gearId](bool success) {
        // Hidden before any test, so that a failure or a popup already gone does not leave the
        // overlay on the screen.
        messenger->Broadcast(Events::HideLoadingOverlay);
        // Short-circuiting matters here: past this line the callback uses this, which is valid
        // only while the token is alive. On failure the popup stays open and unchanged.
        if (!success || !token.IsAlive()) return;
        uiService()->CloseScreen(screenId(), false);
        // heroScreenParameters is an optional hook; when nobody has set it, the screen is opened
        // with null parameters.
        uiService()->OpenScreen(IGearFloatingTextsHost::kScreenId,
                                heroScreenParameters ? heroScreenParameters(heroId, gearId) : nullptr);
    });
}

void GearEquipPopup::Describe(Fields<GearEquipPopup>& fields) {
    fields.Base<Popup>();
    fields.Required("m_gearPill", &GearEquipPopup::m_gearPill);
    fields.Required("m_gearList", &GearEquipPopup::m_gearList);
    fields.Required("m_powerContainer", &GearEquipPopup::m_powerContainer);
    fields.Required("m_emptySlotObject", &GearEquipPopup::m_emptySlotObject);
    fields.Optional("m_noGearObject", &GearEquipPopup::m_noGearObject);
    fields.Required("m_closeButton", &GearEquipPopup::m_closeButton);
    fields.Optional("m_backgroundButton", &GearEquipPopup::m_backgroundButton);
    fields.Required("m_titleText", &GearEquipPopup::m_titleText);
    fields.Required("m_gearNameText", &GearEquipPopup::m_gearNameText);
    fields.Required("m_emptySlotText", &GearEquipPopup::m_emptySlotText);
    fields.Required("m_powerText", &GearEquipPopup::m_powerText);
}

void GearEquipPopup::LoadController() {
    m_controller = std::make_shared<GearScreenController>();
}

void GearEquipPopup::OnInitialize() {
    // Owned by the popup itself rather than by a focus period, so these are added once and are not
    // renewed with focus.
    m_closeButton->onClick.Add(this, [this] { OnClickClose(); });
    if (m_backgroundButton) m_backgroundButton->onClick.Add(this, [this] { OnClickClose(); });
}

// Returns null when the screen with that id is not there or does not host floating texts, so each
// caller tests the result.
NotificationsManager* GearEquipPopup::FloatingTexts() const {
    const auto host = uiService()->GetScreen(IGearFloatingTextsHost::kScreenId).As<IGearFloatingTextsHost>();
    return host ? host->floatingTexts() : nullptr;
}

// Unlike the info popup, this looks the hero up even when the parameters are rejected, from
// whatever m_params still holds; m_hero is null only if there are none or the controller finds no
// hero.
void GearEquipPopup::OnConfigureWithParams(const ScreenParametersPtr& parameters) {
    if (auto params = ExpectParameters<Params>(parameters)) m_params = std::move(params);
    m_hero = m_params ? m_controller->GetHero(m_params->heroId) : nullptr;
}

void GearEquipPopup::OnOpen() {
    // Without parameters the popup still opens, with the type None, no worn piece and the
    // empty-slot view.
    const auto gearType = m_params ? m_params->gearType : UIGearDTO::GearType::None;
    m_gearList->Initialize(Bind(this, [this](UIGearDTOPtr gear) { OnGearClicked(gear); }),
                           Bind(this, &GearEquipPopup::OnClickClose), m_hero ? m_hero->role : "", gearType);
    m_titleText->Localise(TID_SELECT_GEAR);
    const auto worn = m_params ? WornInSlot(*m_controller, m_params->heroId, gearType) : nullptr;
    if (worn) {
        // The list of worn gear is not relied on for stats; they are loaded here because the power
        // text needs them.
        worn->stats = m_controller->GetGearStats(worn->instanceId);
        m_gearPill->Init(worn);
        m_gearNameText->Localise(worn->tidName);
        m_powerText->SetText(FormatPower(worn->stats->power));
    } else {
        m_gearPill->Clear(false);
        m_emptySlotText->Localise(TID_EMPTY_SLOT);
    }
    // The power container and the empty-slot object exclude each other: exactly one is active.
    m_powerContainer->SetActive(static_cast<bool>(worn));
    m_emptySlotObject->SetActive(!worn);
    // Removes texts still queued from earlier, so they do not run together with those of the next
    // equip.
    if (NotificationsManager* texts = FloatingTexts()) texts->DequeueAllNotifications();
}

void GearEquipPopup::OnRefresh() {
    // Set once before the early return, so the no-gear object matches the list even when there is
    // no slot to load for; it is set again after the new list is in place.
    SetActiveIfSet(m_noGearObject, m_gearList->gearListToDisplay().empty());
    if (!m_params || m_params->gearType == UIGearDTO::GearType::None) return;
    m_ownedGear = m_controller->GetOwnedGear(false, m_params->heroId);
    SelectGearWidget::GearList list;
    for (const auto& gear : m_ownedGear) {
        // Marks each piece visible and selectable before it is handed over, so flags left from an
        // earlier use do not carry into this list.
        gear->visible = gear->selectable = true;
        list.push_back(gear);
    }
    // The role and the list are both set before Refresh. With no hero the role passed is empty.
    m_gearList->SetGearRoleFilter(m_hero ? m_hero->role : "");
    m_gearList->SetGearList(std::move(list));
    m_gearList->Refresh();
    // Tests the list to display rather than m_ownedGear, because the player may own gear of which
    // none is displayed for this slot.
    SetActiveIfSet(m_noGearObject, m_gearList->gearListToDisplay().empty());
}

void GearEquipPopup::OnGearClicked(const UIGearDTOPtr& gear) {
    if (!gear || !m_hero) return;
    // Only the detailed type knows an owner. Gear of the plain type, without an owner or already
    // owned by this hero is equipped directly; a piece owned by another hero asks first.
    const auto detailed = std::dynamic_pointer_cast<UIGearDetailedDTO>(gear);
    const std::string gearId = gear->instanceId;
    if (detailed && detailed->owner && detailed->owner->instanceId != m_hero->instanceId) {
        // Yes equips the piece by its copied id, since the answer comes after this method has
        // returned. No has a null action, so the popup stays as it was.
        uiService()->OpenModalPanel("", Localise(kAlreadyInUse), false, IUIService::ModalPanelReason::UIFlow,
                                    ModalButtonSetup{Localise(kYes), Bind(this, [this, gearId] { EquipGear(gearId); })},
                                    ModalButtonSetup{Localise(kNo), nullptr}, std::nullopt);
        return;
    }
    EquipGear(gearId);
}

// Follows the same pattern as unequipping: overlay on, request, overlay off, then the token test.
// A refused request leaves the popup open for another choice.
void GearEquipPopup::EquipGear(const std::string& gearId) {
    if (!m_params) return;
    const std::shared_ptr<foundation::IMessengerService> messenger = messengerService().service();
    messenger->Broadcast(Events::ShowLoadingOverlay, false);
    m_controller->EquipGear(m_params->heroId, gearId, [this, token = Token(), messenger, gearId](bool success) {
        messenger->Broadcast(Events::HideLoadingOverlay);
        if (!success || !token.IsAlive()) return;
        // The texts belong to the host screen, not to this popup, so they can go on showing after
        // Close. Without a host the piece is still equipped and only the texts are skipped.
        if (NotificationsManager* texts = FloatingTexts()) {
            texts->ResetNotificationGroup();
            // Makes one text for each stat of the new piece: a plus sign, the formatted value and
            // the localised stat name.
            for (const auto& [statTid, value] : m_controller->GetGearsStats(gearId)) {
                texts->EnqueueNotificationWithoutDelay(
                    {Format("+{0} {1}", StringUtils::FormatNumber(value, 2), Localise(statTid)), kFloatingTextSecs});
            }
        }
        Close();
    });
}

}  // namespace kinfolds::ui
