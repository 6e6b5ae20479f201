/*
 * Turns the player's picks of spare gear into a level-up preview and, on confirmation, into a
 * level-up request. Configuration stores the hero and gear type, gaining focus empties the picks,
 * and OnRefresh finds the worn piece, groups the spare pieces and draws the preview. A pick or
 * unpick changes m_selectedGearIdsToDestroy, after which UpdatePreview asks the controller for a
 * new preview that feeds the level texts, the bar and the buttons. A successful reply refreshes
 * the screen and moves m_currentLevel, the level that progress is measured from.
 */
#include "ui/screens/gear/gear_upgrade_screen.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/text/text.h"
#include "foundation/localization/localization_service.h"
#include "foundation/messaging/messenger_events.h"
#include "foundation/text/string_utils.h"
#include "state/gear/gear_service.h"
#include "ui/framework/screens/expect_parameters.h"
#include "ui/text/qs_text.h"
#include "ui/widgets/buttons/extended_button.h"
#include "ui/widgets/currency/price_widgets.h"

namespace kinfolds::ui {

using engine::Fields;
using foundation::Localise;
namespace Events = foundation::MessengerEvents;

namespace {

// Pieces with equal content id and level are interchangeable here: two pieces of content 12 at
// level 3 both give {12, 3}, while one at level 4 forms another group. The pair is the map key and
// also matches picks to frames.
std::pair<int, int> GroupOf(const UIGearDTO& gear) {
    return {gear.contentId, gear.level};
}

}  // namespace

void GearUpgradeScreen::UpgradePanel::Describe(Fields<UpgradePanel>& fields) {
    fields.Required("currentLevelText", &UpgradePanel::currentLevelText);
    fields.Required("upgradeLevelText", &UpgradePanel::upgradeLevelText);
    fields.Required("progressBarText", &UpgradePanel::progressBarText);
    fields.Required("progressBar", &UpgradePanel::progressBar);
}

// m_addSubstatButton and m_animator are optional and tested before use. The widgets registered as
// required are dereferenced without a test, so making one of them optional means adding tests
// wherever it is used.
void GearUpgradeScreen::Describe(Fields<GearUpgradeScreen>& fields) {
    fields.Base<Screen>();
    fields.Required("m_titleText", &GearUpgradeScreen::m_titleText);
    fields.Required("m_gearNameText", &GearUpgradeScreen::m_gearNameText);
    fields.Required("m_autoSelectButtonText", &GearUpgradeScreen::m_autoSelectButtonText);
    fields.Required("m_reinforceButtonText", &GearUpgradeScreen::m_reinforceButtonText);
    fields.Required("m_gearPill", &GearUpgradeScreen::m_gearPill);
    fields.Required("m_selectGearWidget", &GearUpgradeScreen::m_selectGearWidget);
    fields.Required("m_backButton", &GearUpgradeScreen::m_backButton);
    fields.Required("m_reinforceButton", &GearUpgradeScreen::m_reinforceButton);
    fields.Required("m_autoSelectButton", &GearUpgradeScreen::m_autoSelectButton);
    fields.Optional("m_addSubstatButton", &GearUpgradeScreen::m_addSubstatButton);
    fields.Required("m_priceWidget", &GearUpgradeScreen::m_priceWidget);
    fields.Optional("m_animator", &GearUpgradeScreen::m_animator);
    fields.Required("m_upgradePanel", &GearUpgradeScreen::m_upgradePanel);
    fields.Required("m_gearStats", &GearUpgradeScreen::m_gearStats);
    fields.Required("m_powerText", &GearUpgradeScreen::m_powerText);
    fields.Required("m_upgradedPowerText", &GearUpgradeScreen::m_upgradedPowerText);
    fields.Required("m_upgradedPowerObject", &GearUpgradeScreen::m_upgradedPowerObject);
    fields.Optional("m_useMockData", &GearUpgradeScreen::m_useMockData);
    fields.Optional("m_mockModel", &GearUpgradeScreen::m_mockModel);
    // Registered by name, while the back, reinforce and auto-select buttons get their handlers in
    // OnGetFocus.
    fields.Operation("OnAddSubstatClicked", &GearUpgradeScreen::OnAddSubstatClicked);
}

void GearUpgradeScreen::LoadController() {
    m_controller = ChooseController<IGearScreenController, GearScreenController>(m_useMockData, m_mockModel);
}

void GearUpgradeScreen::OnInitialize() {
    m_selectedGearIdsToDestroy = std::make_shared<GearIds>();
    m_gearService = foundation::ServiceLocator::Instance().Get<state::GearService>();
}

// Uses m_controller, so LoadController has to run first. When ExpectParameters yields nothing, the
// earlier parameters, hero and gear type stay in place.
void GearUpgradeScreen::OnConfigureWithParams(const ScreenParametersPtr& parameters) {
    auto params = ExpectParameters<Params>(parameters);
    if (!params) return;
    m_params = std::move(params);
    m_hero = m_controller->GetHero(m_params->heroId);
    m_gearType = m_params->gearType;
    // The lambda names the overload to call, since OnGearToDestroySelected has several; this one
    // refreshes and counts as a manual pick. GearType::None turns the widget's type filter off,
    // and an unknown hero gives an empty role.
    m_selectGearWidget->Initialize(Bind(this, [this](UIGearDTOPtr gear) { OnGearToDestroySelected(gear); }),
                                   Bind(this, &GearUpgradeScreen::OnCancelUpgradeClicked), m_hero ? m_hero->role : "",
                                   UIGearDTO::GearType::None);
    m_titleText->Localise(TID_REINFORCE_GEARS);
    m_reinforceButtonText->Localise(TID_UI_GEAR_LEVELUP_BUTTON);
    m_autoSelectButtonText->Localise(TID_UI_AUTOSELECT);
}

void GearUpgradeScreen::OnOpen() {
    m_selectGearWidget->Refresh();
}

// Starts each focus from nothing picked. Setting m_currentLevel to -1 makes the next
// RefreshGearInfo record the level again.
void GearUpgradeScreen::OnGetFocus() {
    m_events.Listen();
    m_gearPill->Clear(true);
    m_previewItemToUpgrade = nullptr;
    m_selectedGearIdsToDestroy->clear();
    m_currentLevel = -1;
    // Renewed before the handlers are added: this ends the wiring of an earlier focus, which would
    // otherwise answer each click a second time.
    m_focus.RenewLifetime();
    m_backButton->onClick.Add(&m_focus, [this] { Close(); });
    m_reinforceButton->onClick.Add(&m_focus, [this] { OnClickConfirmUpgrade(); });
    m_autoSelectButton->onClick.Add(&m_focus, [this] { OnAutoSelectButtonClicked(); });
}

void GearUpgradeScreen::OnLoseFocus() {
    m_events.Stop();
    m_focus.RenewLifetime();
}

void GearUpgradeScreen::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData&) {
    if (eventName == Events::GearCollectionUpdated) Refresh();
}

// The order matters: the first step sets m_selectedGear and the preview, the second needs the
// piece to leave it out of the list, and the third draws from the preview.
void GearUpgradeScreen::OnRefresh() {
    RefreshGearInfo();
    RefreshGearToDestroySelectionWidget();
    RefreshUpgradeInfo();
}

// Takes the first worn piece whose type matches the slot. With no such piece the preview is
// dropped too, so that the later steps, which test both pointers, do nothing.
void GearUpgradeScreen::RefreshGearInfo() {
    m_selectedGear = nullptr;
    if (m_params) {
        for (const auto& worn : m_controller->GetEquippedGear(m_params->heroId)) {
            if (worn->gearType == m_gearType) {
                m_selectedGear = worn;
                break;
            }
        }
    }
    if (!m_selectedGear) {
        m_previewItemToUpgrade = nullptr;
        return onSelectedGearChanged.Invoke(nullptr);
    }
    m_selectedGear->stats = m_controller->GetGearStats(m_selectedGear->instanceId);
    // Passes false because OnRefresh and OnCancelUpgradeClicked go on to draw the upgrade info
    // themselves.
    UpdatePreview(false);
    // Recorded once per focus, when nothing is picked yet. Later refreshes may preview a higher
    // level and must not move the starting point.
    if (m_currentLevel == -1) m_currentLevel = m_previewItemToUpgrade->level;

    m_gearPill->Init(m_selectedGear);
    if (m_gearPill->gearFrame()) m_gearPill->gearFrame()->ShowGearAmount(false);
    m_gearNameText->Localise(m_selectedGear->tidName);
    m_powerText->SetText(FormatPower(m_selectedGear->stats->power));
    m_gearStats->SetValues(*m_selectedGear->stats);
    m_gearStats->rating.SetValue(m_selectedGear->level);
    m_gearStats->ShowActiveStats(true);
}

// Rebuilds the groups from scratch. While the widget is inactive or no piece is selected they stay
// empty, so a pick finds no group and adds nothing.
void GearUpgradeScreen::RefreshGearToDestroySelectionWidget() {
    m_gearsAvailableToDestroy.clear();
    m_destroyableGear = m_controller->GetOwnedGear(true, "");
    // Without a piece to reinforce there is nothing to destroy for it.
    if (!m_selectedGear || !m_selectGearWidget->GetSceneObject().ActiveInHierarchy()) {
        if (!m_selectedGear) m_selectGearWidget->SetGearList({});
        return;
    }
    SelectGearWidget::GearList display;
    for (const auto& gear : m_destroyableGear) {
        if (gear->instanceId == m_selectedGear->instanceId) continue;
        // Only the first piece of a group gets a pill; the others just add their id. Three pieces
        // of {7, 1} and one of {7, 2} give two pills and group sizes 3 and 1.
        auto [group, isNew] = m_gearsAvailableToDestroy.try_emplace(GroupOf(*gear));
        group->second.push_back(gear->instanceId);
        if (!isNew) continue;
        // A separate object, so the display flags are not written to the entries of
        // m_destroyableGear.
        auto pill = std::make_shared<UIGearSelectableDTO>(static_cast<const UIGearDTO&>(*gear));
        pill->selectable = pill->visible = true;
        pill->selected =
            std::ranges::find(*m_selectedGearIdsToDestroy, gear->instanceId) != m_selectedGearIdsToDestroy->end();
        display.push_back(std::move(pill));
    }
    m_selectGearWidget->SetGearList(std::move(display));
    m_selectGearWidget->Refresh();
}

// Asks for the piece as it would be with all current picks destroyed, then for its stats at that
// level. The stats must be filled in here, since RefreshUpgradeInfo dereferences them.
void GearUpgradeScreen::UpdatePreview(bool refresh) {
    if (!m_selectedGear) return;
    m_previewItemToUpgrade = m_controller->GetLevelUpPreview(m_selectedGear->instanceId, *m_selectedGearIdsToDestroy);
    m_previewItemToUpgrade->stats =
        m_controller->GetGearStatsPreview(m_selectedGear->instanceId, m_previewItemToUpgrade->level);
    if (!refresh) return;
    RefreshUpgradeInfo();
    RefreshGearToDestroySelectionWidget();
}

void GearUpgradeScreen::RefreshUpgradeInfo() {
    if (!m_previewItemToUpgrade || !m_selectedGear) return;
    const UIStatsDTO& preview = *m_previewItemToUpgrade->stats;
    m_gearPill->Init(m_previewItemToUpgrade);
    if (m_gearPill->gearFrame()) m_gearPill->gearFrame()->ShowGearAmount(false);
    m_upgradedPowerText->SetText(FormatPower(preview.power));
    m_gearStats->SetUpgradedValues(preview);
    m_gearStats->rating.SetUpgradedValue(m_previewItemToUpgrade->level);
    m_upgradedPowerObject->SetActive(preview.power != m_selectedGear->stats->power);
    m_gearStats->ShowUpgradedStats();
    // RefreshProgressBar has to come before RefreshButtons, because it sets the m_maxLevelReached
    // that disables auto-select.
    RefreshLevelProgress();
    RefreshProgressBar();
    RefreshButtons();
}

// The level below the preview, but not below 1 unless the maximum itself is lower. Level 5 gives
// 4; level 1 of 10 gives max(0, 1) = 1.
int GearUpgradeScreen::JustLevelledBase() const {
    return std::max(m_previewItemToUpgrade->level - 1, std::min(1, m_previewItemToUpgrade->maxLevel));
}

// True when the picks land exactly on a new level with no XP left over. With m_currentLevel 3, a
// preview at level 5 and 0 XP passes: 5 is neither 4 nor 3. The last test keeps a piece that has
// gained no level from showing a full bar. std::clamp needs nextLevelXp to be 0 or more.
bool GearUpgradeScreen::HasMaxLevelXp() const {
    const UIGearDTO& preview = *m_previewItemToUpgrade;
    return preview.level != JustLevelledBase() && std::clamp(preview.currentXp, 0, preview.nextLevelXp) == 0 &&
           preview.level != m_currentLevel;
}

// Capped at the maximum: 4 of 10 gives 5, and 10 of 10 stays 10.
int GearUpgradeScreen::NextLevel() const {
    return std::min(m_previewItemToUpgrade->level + 1, m_previewItemToUpgrade->maxLevel);
}

void GearUpgradeScreen::RefreshLevelProgress() {
    const int next = NextLevel();
    // An exact landing shows the level just reached instead of the one after it. At level 5 of 10
    // with 0 XP, coming from 3, next is 6 and the text shows 5; with 20 XP it shows 6.
    const int upgradeLevel = HasMaxLevelXp() ? next - 1 : next;
    m_upgradePanel.currentLevelText->SetText(Format("{0} {1}", Localise(TID_UI_HERO_LEVEL), m_currentLevel));
    const bool isMax = upgradeLevel == m_previewItemToUpgrade->maxLevel;
    m_upgradePanel.upgradeLevelText->SetText(
        Format("{0} {1}", upgradeLevel, isMax ? "(" + Localise(TID_GEN_MAX) + ")" : std::string()));
}

void GearUpgradeScreen::RefreshProgressBar() {
    const UIGearDTO& preview = *m_previewItemToUpgrade;
    // XP beyond the next level is cut off: 130 of 100 is shown as 100/100.
    int xp = std::clamp(preview.currentXp, 0, preview.nextLevelXp);
    int maximum = preview.nextLevelXp;
    // Decided before xp may be replaced below, since it has to judge the preview's own XP. Level 9
    // of 10 with 100/100 counts as reached.
    m_maxLevelReached = NextLevel() == preview.maxLevel && xp >= preview.nextLevelXp;
    if (HasMaxLevelXp()) {
        // An exact landing would read as an empty bar, so the level just completed is drawn full.
        // At preview level 5 the base is 4, and the XP for level 5 fills both sides of the text.
        xp = maximum = m_gearService->GetXpRequiredReachLevel(m_selectedGear->rarity, JustLevelledBase() + 1);
    }
    m_upgradePanel.progressBarText->SetText(Format("{0}/{1}", xp, maximum));
    m_upgradePanel.progressBar->SetMinValue(0);
    m_upgradePanel.progressBar->SetMaxValue(static_cast<float>(maximum));
    m_upgradePanel.progressBar->SetValueWithoutNotify(static_cast<float>(xp));
}

void GearUpgradeScreen::RefreshButtons() {
    const state::Price price = m_controller->GetRequiredCurrenciesToReinforce(
        m_selectedGear->instanceId, m_previewItemToUpgrade->currentXp, NextLevel());
    const bool hasPrice = !price.currencies.empty();
    m_priceWidget->SetObjectActive(hasPrice);
    if (hasPrice) m_priceWidget->Initialize(price);
    // Needs both enough currency and at least one picked piece.
    m_reinforceButton->SetDisabled(!m_controller->HasEnoughCurrencies(price) || m_selectedGearIdsToDestroy->empty());
    m_autoSelectButton->SetDisabled(m_maxLevelReached);
    // A tap on a button that cannot add a substat would do nothing at all, so the button is only there for an item
    // whose rarity takes one more, and disabled while the wallet cannot pay for it.
    if (m_addSubstatButton) {
        const auto substat = m_controller->CanAddSubstat(m_selectedGear->instanceId);
        const bool possible = !substat.substatsNotAllowed && !substat.maxSusbtatsReached;
        m_addSubstatButton->SetObjectActive(possible);
        m_addSubstatButton->SetDisabled(substat.notEnoughCurrency);
    }
}

// The size counts picked and unpicked pieces alike. An unknown group is kept apart from a size,
// which lets ResetGearFrames leave such a frame's amount alone.
std::optional<int> GearUpgradeScreen::FindGroupSize(int contentId, int level) const {
    const auto group = m_gearsAvailableToDestroy.find({contentId, level});
    if (group == m_gearsAvailableToDestroy.end()) return std::nullopt;
    return Count(group->second);
}

int GearUpgradeScreen::GetGearToDestroyCountOfType(const UIGearDTO& gear) const {
    return FindGroupSize(gear.contentId, gear.level).value_or(0);
}

// Does nothing once the maximum is reached or when gear is null, not even recording the selection
// method. A manual pick after an automatic selection turns the method back to manual.
void GearUpgradeScreen::OnGearToDestroySelected(const UIGearDTOPtr& gear, bool refresh, bool isAuto) {
    if (m_maxLevelReached || !gear) return;
    if (!isAuto) m_gearLevelUpSelectionMethod = GEAR_SELECTION_METHOD_MANUAL;
    if (const auto group = m_gearsAvailableToDestroy.find(GroupOf(*gear)); group != m_gearsAvailableToDestroy.end()) {
        auto& selection = *m_selectedGearIdsToDestroy;
        // Repeated picks of one pill take the group's ids in order: with a, b and c, the second
        // pick takes b. Once all are taken nothing is added.
        const auto free = std::ranges::find_if(
            group->second, [&](const std::string& id) { return std::ranges::find(selection, id) == selection.end(); });
        if (free != group->second.end()) selection.push_back(*free);
    }
    UpdatePreview(refresh);
}

// Adds many picks with a single redraw at the end. Entries must not be null, and a pick whose
// group is not on display is skipped.
void GearUpgradeScreen::OnGearToDestroySelected(const std::vector<UIGearDTOPtr>& picks, bool isAuto) {
    const auto& display = m_selectGearWidget->gearListToDisplay();
    const auto frames = m_selectGearWidget->GetSceneObject().GetComponentsInChildren<GearFrame>();
    for (const auto& pick : picks) {
        const auto shown =
            std::ranges::any_of(display, [&](const auto& gear) { return GroupOf(*gear) == GroupOf(*pick); });
        if (!shown) continue;
        // m_maxLevelReached does not change inside this loop, because only RefreshProgressBar sets
        // it. How many pieces are taken therefore depends on the list passed in.
        OnGearToDestroySelected(pick, false, isAuto);
        const int size = GetGearToDestroyCountOfType(*pick);
        for (const auto& frame : frames) {
            if (frame->gearDTO() && GroupOf(*frame->gearDTO()) == GroupOf(*pick)) frame->IncreaseSelectedAmount(size);
        }
    }
    RefreshUpgradeInfo();
    RefreshGearToDestroySelectionWidget();
}

// Gives back one piece of the group, the first picked one in group order. The preview is redrawn
// even when nothing was removed.
bool GearUpgradeScreen::OnGearToDestroyDeselected(const UIGearDTOPtr& gear) {
    bool stillSelected = false;
    if (const auto group = gear ? m_gearsAvailableToDestroy.find(GroupOf(*gear)) : m_gearsAvailableToDestroy.end();
        group != m_gearsAvailableToDestroy.end()) {
        auto& selection = *m_selectedGearIdsToDestroy;
        for (const std::string& id : group->second) {
            const auto selected = std::ranges::find(selection, id);
            if (selected == selection.end()) continue;
            // Read before the erase, so more than one means something remains. It covers the whole
            // selection: with picks in two groups, removing one still gives true.
            stillSelected = selection.size() > 1;
            selection.erase(selected);
            break;
        }
    }
    UpdatePreview(true);
    return stillSelected;
}

void GearUpgradeScreen::ResetGearFrames() {
    for (const auto& frame : m_selectGearWidget->GetSceneObject().GetComponentsInChildren<GearFrame>(true)) {
        frame->ShowSelectedState(false);
        if (!frame->gearDTO()) continue;
        if (const auto size = FindGroupSize(frame->gearDTO()->contentId, frame->gearDTO()->level))
            frame->SetGearAmount(*size);
    }
}

// Redraws from the current picks; it neither clears them nor rebuilds the list.
void GearUpgradeScreen::OnCancelUpgradeClicked() {
    RefreshGearInfo();
    RefreshUpgradeInfo();
}

void GearUpgradeScreen::OnAutoSelectButtonClicked() {
    if (!m_selectedGear || !m_previewItemToUpgrade) return;
    m_gearLevelUpSelectionMethod = GEAR_SELECTION_METHOD_AUTO;
    const auto power = [](const UIGearDetailedDTOPtr& gear) { return gear->stats ? gear->stats->power : 0.0f; };
    // Puts the least valuable pieces first: rarity decides, then level, then power, so rarity 1 at
    // level 3 precedes rarity 2 at level 1. Missing stats count as power 0. The groups hold their
    // own id lists and keep their order.
    std::ranges::stable_sort(m_destroyableGear, [&](const auto& a, const auto& b) {
        return std::tuple(a->rarity, a->level, power(a)) < std::tuple(b->rarity, b->level, power(b));
    });
    const UIGearDTOPtr previewAtPress = m_previewItemToUpgrade;
    // The picks and the frames' counts are reset together, before the batch adds to both.
    m_selectedGearIdsToDestroy->clear();
    ResetGearFrames();
    const auto picks =
        m_controller->GetGearToAutoSelect(*previewAtPress, m_destroyableGear, m_selectedGear->instanceId);
    OnGearToDestroySelected(picks, true);
}

void GearUpgradeScreen::OnClickConfirmUpgrade() {
    if (!m_selectedGear) return;
    messengerService()->Broadcast(Events::ShowLoadingOverlay, false);
    const std::string gearId = m_selectedGear->instanceId;
    // Held by the reply itself, so the overlay can still be hidden after the screen is gone.
    // Members may be touched only after the token test.
    std::shared_ptr<foundation::IMessengerService> messenger = messengerService().service();
    auto onReply = [this, token = Token(), messenger, gearId](bool success) {
        // The overlay goes whatever became of the screen.
        if (!token.IsAlive()) return messenger->Broadcast(Events::HideLoadingOverlay);
        if (!success) {
            messenger->Broadcast(Events::HideLoadingOverlay);
            return Refresh();
        }
        OnRefresh();
        // OnRefresh has just drawn with the old starting level, so the level text and bar are
        // drawn again. Going from 3 to 5 with 0 XP, HasMaxLevelXp is true before this line and
        // false after it.
        if (m_selectedGear) m_currentLevel = m_selectedGear->level;
        if (m_previewItemToUpgrade) {
            RefreshLevelProgress();
            RefreshProgressBar();
        }
        messenger->Broadcast(Events::HideLoadingOverlay);
        messenger->Broadcast(Events::GearCollectionUpdated, gearId);
        ResetGearFrames();
        if (m_animator) m_animator->SetTrigger("AssignGear");
    };
    m_controller->LevelUp(gearId, m_selectedGearIdsToDestroy, std::move(onReply), m_gearLevelUpSelectionMethod);
}

// The reply captures the messenger and not the screen, so it needs no token.
void GearUpgradeScreen::OnAddSubstatClicked() {
    if (!m_selectedGear) return;
    messengerService()->Broadcast(Events::ShowLoadingOverlay, false);
    std::shared_ptr<foundation::IMessengerService> messenger = messengerService().service();
    m_controller->AddSubstat(m_selectedGear->instanceId,
                             [messenger](bool) { messenger->Broadcast(Events::HideLoadingOverlay); });
}

}  // namespace kinfolds::ui
