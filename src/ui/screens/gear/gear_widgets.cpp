/*
 * Draws gear pills, the filtered list they are picked from, and stat rows with current and
 * upgraded values. SelectGearWidget sorts its list and lets the grid fill each cell through
 * InitializeGearPill. A click runs from a pill's button through its stored callback to
 * OnPillClicked, then to the action given to Initialize, and ends in a redraw. GearStats stores
 * both values of a row, so SetValues and SetUpgradedValues have to run before the methods that
 * show or hide rows.
 */
#include "ui/screens/gear/gear_widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/controls/selectable.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/layout/layout.h"
#include "engine/ui/text/text.h"
#include "foundation/localization/localization_service.h"
#include "foundation/text/string_utils.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/gear/gear_upgrade_screen.h"
#include "ui/text/qs_text.h"
#include "ui/widgets/pills/enhanced_grid.h"
#include "ui/widgets/pills/hero_pill.h"
#include "ui/widgets/tutorial_ui_element.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using engine::Fields;
using foundation::StringUtils;

namespace {

constexpr const char* kNotYourRole = "TID_NOT_YOUR_ROLE";

}  // namespace

// Rounds to a whole number before formatting, so 1234.6 is formatted as 1235. In the default
// rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
std::string FormatPower(float power) {
    return StringUtils::FormatNumber(static_cast<int64_t>(std::nearbyint(power)));
}

void SelectableGearPill::Describe(Fields<SelectableGearPill>& fields) {
    fields.Base<GearPill>();
    fields.Required("m_selectButton", &SelectableGearPill::m_selectButton);
    fields.Optional("m_notificationIcon", &SelectableGearPill::m_notificationIcon);
    fields.Optional("m_notSelectableGroup", &SelectableGearPill::m_notSelectableGroup);
    fields.Optional("m_tutorialUIElement", &SelectableGearPill::m_tutorialUIElement);
}

void SelectableGearPill::Awake() {
    m_selectButton->onClick.Add(this, [this] { OnSelectButtonClick(); });
    // This lookup may find no screen yet; OnSelectButtonClick repeats it while the reference is
    // empty.
    m_gearUpgradeScreen = m_uIService->GetScreen(IGearSacrificeGroups::kScreenId).As<GearUpgradeScreen>();
}

void SelectableGearPill::OnDestroy() {
    if (m_selectButton) m_selectButton->onClick.Clear();
}

// Rejects a null gear. The id, level and flags are read before gear is moved into the base, and
// Refresh comes last because it reads m_selectable.
void SelectableGearPill::Init(UIGearSelectableDTOPtr gear, OnGearPicked callback) {
    NotNull(gear.get(), "gear");
    m_instanceId = gear->instanceId;
    m_contentId = gear->contentId;
    m_level = gear->level;
    m_selectable = gear->selectable;
    m_callback = std::move(callback);
    GearPill::Init(std::move(gear));
    Refresh();
}

void SelectableGearPill::Refresh() {
    SetActiveIfSet(m_notSelectableGroup, !m_selectable);
    // Every refresh switches the icon off; nothing in this class switches it on.
    SetActiveIfSet(m_notificationIcon, false);
}

// Ignores a pill that is not selectable or holds no gear.
void SelectableGearPill::OnSelectButtonClick() {
    if (!m_selectable || !gearDTO()) return;
    if (!m_gearUpgradeScreen)
        m_gearUpgradeScreen = m_uIService->GetScreen(IGearSacrificeGroups::kScreenId).As<GearUpgradeScreen>();
    // Must run before the callback, which may itself bring the screen to its maximum: the pick
    // that gets there would then go uncounted. The same flag makes the screen refuse picks, so the
    // frame's count and the selection stay in step.
    if (m_gearUpgradeScreen && !m_gearUpgradeScreen->maxLevelReached() && gearFrame()) {
        gearFrame()->IncreaseSelectedAmount(m_gearUpgradeScreen->FindGroupSize(m_contentId, m_level).value_or(0));
    }
    // A copy, since the action may give this pill other gear.
    InvokeIfSet(OnGearPicked(m_callback), gearDTO());
}

// All parts are optional, so one class serves differing layouts; each use has to test its part
// first.
void DetailedGearPill::Describe(Fields<DetailedGearPill>& fields) {
    fields.Base<SelectableGearPill>();
    fields.Optional("m_selectButtonParent", &DetailedGearPill::m_selectButtonParent);
    fields.Optional("m_changeButton", &DetailedGearPill::m_changeButton);
    fields.Optional("m_changeButtonParent", &DetailedGearPill::m_changeButtonParent);
    fields.Optional("m_heroPill", &DetailedGearPill::m_heroPill);
    fields.Optional("m_exchangePanel", &DetailedGearPill::m_exchangePanel);
    fields.Optional("m_powerText", &DetailedGearPill::m_powerText);
    fields.Optional("m_levelText", &DetailedGearPill::m_levelText);
    fields.Optional("m_gearNameText", &DetailedGearPill::m_gearNameText);
    fields.Optional("m_selectText", &DetailedGearPill::m_selectText);
    fields.Optional("m_changeText", &DetailedGearPill::m_changeText);
}

void DetailedGearPill::Awake() {
    SelectableGearPill::Awake();
    // Bound once here, so that a pill initialised again still answers each click once.
    if (m_changeButton) m_changeButton->onClick.Add(this, [this] { OnSelectButtonClick(); });
}

// May be called repeatedly on one pill, so the parts that depend on the wearer are switched both
// on and off. gear is copied into the base call because it is read again below.
void DetailedGearPill::Init(UIGearSelectableDTOPtr gear, OnGearPicked callback) {
    SelectableGearPill::Init(gear, std::move(callback));
    const auto detailed = std::dynamic_pointer_cast<UIGearDetailedDTO>(gear);
    // The wearer appears only for detailed gear that has both a present owner and a new one;
    // otherwise the plain select button is used.
    const bool showsWearer = m_heroPill && detailed && detailed->owner && detailed->newOwner;
    if (showsWearer) {
        if (m_levelText) m_levelText->SetText(std::to_string(detailed->owner->level));
        // Set before the hero pill reads it. The change is made on the shared owner object, so
        // other holders of it see it too.
        detailed->owner->showLevel = false;
        m_heroPill->Init(detailed->owner);
    }
    SetActiveIfSet(m_heroPill, showsWearer);
    // Without an exchange panel both button parents keep the state they had.
    if (m_exchangePanel) {
        m_exchangePanel->SetActive(showsWearer);
        SetActiveIfSet(m_changeButtonParent, showsWearer);
        SetActiveIfSet(m_selectButtonParent, !showsWearer);
    }
    if (m_powerText && gear->stats) m_powerText->SetText(FormatPower(gear->stats->power));
    if (m_gearNameText) m_gearNameText->Localise(gear->tidName);
    if (m_selectText) m_selectText->Localise(TID_SELECT);
    if (m_changeText) m_changeText->Localise(TID_CHANGE);
}

// Unlike the base version, this answers a pill that cannot be selected with a notice, and it
// leaves the frame's count alone.
void DetailedGearPill::OnSelectButtonClick() {
    if (!m_selectable) return m_uIService->ShowTextNotification(foundation::Localise(kNotYourRole));
    InvokeIfSet(OnGearPicked(m_callback), gearDTO());
}

void SelectGearWidget::Describe(Fields<SelectGearWidget>& fields) {
    fields.Optional("m_sortingOptions", &SelectGearWidget::m_sortingOptions);
    fields.Required("m_grid", &SelectGearWidget::m_grid);
    fields.Optional("m_animator", &SelectGearWidget::m_animator);
    fields.Optional("m_emptyNote", &SelectGearWidget::m_emptyNote);
    fields.Operation("OnCancel", &SelectGearWidget::OnCancel);
    fields.Operation("OnClickToggle", &SelectGearWidget::OnClickToggle);
}

// Sets the actions and filters and tells the grid how to fill a cell; a cell without a pill is
// left as it is. The list comes separately through SetGearList.
void SelectGearWidget::Initialize(std::function<void(UIGearDTOPtr)> onPick, Action onClose, std::string role,
                                  UIGearDTO::GearType gearType) {
    m_onPick = std::move(onPick);
    m_onClose = std::move(onClose);
    m_gearRoleFilter = std::move(role);
    m_gearTypeFilter = gearType;
    isRefreshed = false;
    m_grid->Initialize(Bind(this, [this](engine::SceneObject& cell, int index) {
        if (const auto pill = cell.GetComponentInChildren<SelectableGearPill>(true)) InitializeGearPill(*pill, index);
    }));
}

// Prepares the list and the grid's count but does not redraw; call Refresh afterwards.
void SelectGearWidget::SetGearList(GearList gearList) {
    m_gearList = std::move(gearList);
    Sort();
}

void SelectGearWidget::Sort() {
    using enum SortingOptions;
    if (m_sortingOptions == DoNotSort) return;
    // GearType::None lets every type through.
    const bool byType = m_gearTypeFilter != UIGearDTO::GearType::None;
    // Sorting by rank ignores the role, so gear of all roles is kept.
    const bool byRole = m_sortingOptions != SortByRankAscending;
    GearList kept;
    for (const auto& gear : m_gearList) {
        if (byRole && gear->role != m_gearRoleFilter) continue;
        if (byType && gear->gearType != m_gearTypeFilter) continue;
        kept.push_back(gear);
    }
    const auto power = [](const UIGearSelectableDTOPtr& gear) { return gear->stats ? gear->stats->power : 0.0f; };
    // Equal power is settled by rarity, then by level. Missing stats count as power 0.
    const auto byPower = [&](const auto& gear) { return std::tuple(power(gear), gear->rarity, gear->level); };
    switch (m_sortingOptions) {
        case SortByPowerAscending:
            std::ranges::stable_sort(kept, [&](const auto& a, const auto& b) { return byPower(a) < byPower(b); });
            break;
        case SortByPowerDescending:
            // Swapping the operands turns the order around, so powers 10, 30, 20 become 30, 20,
            // 10. Equal pieces still keep their incoming order, which reversing an ascending list
            // would not do.
            std::ranges::stable_sort(kept, [&](const auto& a, const auto& b) { return byPower(b) < byPower(a); });
            break;
        case SortByRankAscending:
            std::ranges::stable_sort(kept, [&](const auto& a, const auto& b) {
                // Rarity outweighs level and level outweighs power: rarity 1 at level 5 comes
                // before rarity 2 at level 1.
                return std::tuple(a->rarity, a->level, power(a)) < std::tuple(b->rarity, b->level, power(b));
            });
            break;
        case DoNotSort: break;
    }
    m_gearListToDisplay = std::move(kept);
    // Set after the new list is in place, so that the count and the list the cells read from
    // agree.
    m_grid->SetDataCount(Count(m_gearListToDisplay));
}

void SelectGearWidget::Refresh() {
    const int count = Count(m_gearListToDisplay);
    // An unchanged count only needs the visible cells filled again, as after a pick. A changed
    // one, say 12 to 11 when a group is used up, needs a full reload.
    if (m_gearPillsCount == count) {
        m_grid->RefreshActiveCellViews();
    } else {
        m_grid->ReloadData(0);
        m_gearPillsCount = count;
    }
    if (m_emptyNote) m_emptyNote->SetActive(count == 0);
    isRefreshed = true;
    // Comes last, once the cells and the note have their final state.
    engine::Layout::RebuildNow(m_grid->GetRectTransform());
}

void SelectGearWidget::InitializeGearPill(SelectableGearPill& pill, int index) {
    // Guards the access below against an index outside the current list.
    if (index < 0 || index >= Count(m_gearListToDisplay)) return;
    pill.GetSceneObject().SetName(GearPillName + std::to_string(index));
    pill.Init(m_gearListToDisplay[index], Bind(this, &SelectGearWidget::OnPillClicked));
    pill.Refresh();
}

void SelectGearWidget::OnPillClicked(UIGearDTOPtr gear) {
    // Calls a copy, because the action may initialise this widget again and replace m_onPick while
    // it runs. The redraw follows so that the cells show what the pick changed.
    InvokeIfSet(std::function(m_onPick), std::move(gear));
    Refresh();
}

// m_active changes at once, not when the animation ends, so a toggle in the middle of one turns it
// around.
void SelectGearWidget::Show() {
    m_active = true;
    if (m_animator) return m_animator->Show();
    SetObjectActive(true);
}

// Does not run the close action; OnClickToggle does that separately. Without an animator
// skipAnimation has no effect, as the object is switched off directly.
void SelectGearWidget::Hide(bool skipAnimation) {
    m_active = false;
    if (m_animator) return m_animator->Hide(skipAnimation);
    SetObjectActive(false);
}

void SelectGearWidget::OnCancel() {
    InvokeIfSet(Action(m_onClose));
}

// Closing runs the close action, while opening runs none.
void SelectGearWidget::OnClickToggle() {
    if (!m_active) return Show();
    Hide();
    OnCancel();
}

void GearSlot::Describe(Fields<GearSlot>& fields) {
    fields.Required("m_gearType", &GearSlot::m_gearType);
    fields.Required("m_gearPill", &GearSlot::m_gearPill);
}

void GearSlot::Clear(bool interactive) {
    m_gearId.clear();
    m_gearPill->Clear(interactive);
}

void GearSlot::InitWithData(UIGearDTOPtr gear) {
    // The id has to be read before gear is moved into the pill.
    m_gearId = NotNull(gear.get(), "gear")->instanceId;
    m_gearPill->Init(std::move(gear));
}

void GearSlot::ShowEquipEffect(bool show) {
    m_gearPill->ShowEquipEffect(show);
}

std::shared_ptr<engine::Sprite> GearSlot::icon() const {
    return m_gearPill->icon();
}

void GearStats::StatInfo::Describe(Fields<StatInfo>& fields) {
    fields.Required("parent", &StatInfo::parent);
    fields.Optional("improvement", &StatInfo::improvement);
    fields.Optional("name", &StatInfo::name);
    fields.Required("valueText", &StatInfo::valueText);
    fields.Optional("upgradedValueText", &StatInfo::upgradedValueText);
}

// Percentages are stored as fractions: 0.125 is formatted as 12.5 and gets a percent sign.
std::string GearStats::FormatValue(float value, int zeroPadding, bool isPercentage) {
    const float shown = isPercentage ? value * 100 : value;
    const std::string text = StringUtils::FormatNumber(shown, zeroPadding, 0, true, false);
    return isPercentage ? text + "%" : text;
}

void GearStats::StatInfo::SetValue(float value, int zeroPadding, bool isPercentage) {
    m_value = value;
    // A stat of zero or less hides its row when ShowActiveStats runs.
    m_show = value > 0;
    valueText->SetText(FormatValue(value, zeroPadding, isPercentage));
}

// Leaves m_show alone, so whether the row itself appears depends on the current value only.
void GearStats::StatInfo::SetUpgradedValue(float value, int zeroPadding, bool isPercentage) {
    m_upgradedValue = value;
    if (upgradedValueText) upgradedValueText->SetText(FormatValue(value, zeroPadding, isPercentage));
}

void GearStats::RatingInfo::Describe(Fields<RatingInfo>& fields) {
    fields.Required("parent", &RatingInfo::parent);
    fields.Optional("improvement", &RatingInfo::improvement);
    fields.Optional("name", &RatingInfo::name);
    fields.Optional("notFilled", &RatingInfo::notFilled);
    fields.Optional("filled", &RatingInfo::filled);
    fields.Optional("stars", &RatingInfo::stars);
    fields.Optional("upgradedStars", &RatingInfo::upgradedStars);
}

void GearStats::RatingInfo::Show(bool show) {
    parent->SetActive(show);
    m_show = show;
}

void GearStats::RatingInfo::SetValue(int level) {
    m_value = level;
    // Stars count from 0: level 3 of five stars fills 0, 1 and 2. A level above the star count
    // fills them all, and level 0 fills none.
    for (int star = 0; star < Count(stars); ++star) {
        stars[star]->SetColor(star < level ? filled : notFilled);
    }
}

// Same rule as SetValue, on the second set of stars, so both levels can be shown together.
void GearStats::RatingInfo::SetUpgradedValue(int level) {
    m_upgradedValue = level;
    for (int star = 0; star < Count(upgradedStars); ++star) {
        upgradedStars[star]->SetColor(star < level ? filled : notFilled);
    }
}

void GearStats::Describe(Fields<GearStats>& fields) {
    fields.Required("rating", &GearStats::rating);
    fields.Required("health", &GearStats::health);
    fields.Required("attack", &GearStats::attack);
    fields.Required("defense", &GearStats::defense);
    fields.Required("critChance", &GearStats::critChance);
    fields.Required("critDamage", &GearStats::critDamage);
    fields.Required("magicAttack", &GearStats::magicAttack);
    fields.Required("physicAttack", &GearStats::physicAttack);
    fields.Required("magicRes", &GearStats::magicRes);
    fields.Required("physicRes", &GearStats::physicRes);
    fields.Required("recovery", &GearStats::recovery);
    fields.Required("lifesteal", &GearStats::lifesteal);
    fields.Required("attackSpeed", &GearStats::attackSpeed);
}

// A row left out here is reached by neither ShowActiveStats nor ShowUpgradedStats. The pointers
// lead into this object and must not outlive it. The rating has its own type and is handled apart.
std::vector<GearStats::StatInfo*> GearStats::Rows() {
    return {&health,       &attack,   &defense,   &critChance, &critDamage, &magicAttack,
            &physicAttack, &magicRes, &physicRes, &recovery,   &lifesteal,  &attackSpeed};
}

void GearStats::Apply(const UIStatsDTO& stats, bool upgraded) {
    // One mapping serves both current and upgraded values, which keeps their formats alike.
    // Critical chance and the two resistances are fractions shown as percentages: 0.25 reads as 25
    // with a percent sign.
    const auto set = [upgraded](StatInfo& row, float value, int decimals, bool isPercentage) {
        upgraded ? row.SetUpgradedValue(value, decimals, isPercentage) : row.SetValue(value, decimals, isPercentage);
    };
    // A piece's health, attack and defence grow by a fraction of their base with its level: shown whole, 6.6 read as 7
    // where the hero it dresses gains 6 on screen, and where the gain that flies up on equipping says 6.6.
    set(health, stats.hp, 1, false);
    set(attack, stats.attack, 1, false);
    set(defense, stats.defense, 1, false);
    set(critChance, stats.criticalChance, 2, true);
    set(magicRes, stats.magicResistance, 2, true);
    set(physicRes, stats.physicalResistance, 2, true);
    set(critDamage, stats.criticalDamage, 2, false);
    set(magicAttack, stats.magicAttack, 2, false);
    set(physicAttack, stats.physicalAttack, 2, false);
    set(lifesteal, stats.lifeSteal, 2, false);
    set(attackSpeed, stats.attackSpeed, 2, false);
}

void GearStats::SetValues(const UIStatsDTO& stats) {
    Apply(stats, false);
}

void GearStats::SetUpgradedValues(const UIStatsDTO& stats) {
    Apply(stats, true);
}

// Run SetValues first, since the rows decide by their stored value.
void GearStats::ShowActiveStats(bool showRating) {
    rating.Show(showRating);
    for (StatInfo* row : Rows()) {
        row->parent->SetActive(row->show());
    }
}

// Switches only the improvement marks and leaves the rows as ShowActiveStats set them.
void GearStats::ShowUpgradedStats() {
    SetActiveIfSet(rating.improvement, rating.showUpgraded());
    for (StatInfo* row : Rows()) {
        SetActiveIfSet(row->improvement, row->showUpgraded());
    }
}

}  // namespace kinfolds::ui
