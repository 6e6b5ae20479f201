/*
 * Lets the player pick heroes to sacrifice, previews the next rank of the shown hero and carries
 * out the rank-up with its animation and result. The controller turns the heroes service's answers
 * into plain data; the screen keeps the picks in two parallel lists, one of hero views and one of
 * instance ids, plus the index of the slot to fill next. A pick or a slot click changes these
 * lists, then rebuilds the slots, the picker and the button from them. RankUp commits the change
 * first and plays the sacrifice afterwards, and m_sacrificePlaying bridges the time until
 * OnRankUpAnimationEnd or an early OnClose.
 */
#include "ui/screens/heroes/hero_rank_up_screen.h"

#include "base/numbers.h"
#include "content/tables/rank.h"
#include "content/tables/rank_up_requirements.h"
#include "engine/animation/animator.h"
#include "engine/animation/tween_animation.h"
#include "foundation/extensions/scene_extensions.h"
#include "foundation/routines/coroutine_manager.h"
#include "presentation/config/interface_visuals.h"
#include "state/features/feature_service.h"
#include "state/heroes/heroes_service.h"
#include "state/heroes/stats_service.h"
#include "ui/framework/menu/main_menu.h"
#include "ui/framework/screens/expect_parameters.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/heroes/hero_rank_up_views.h"
#include "ui/view_models/hero_dtos.h"
#include "ui/widgets/buttons/extended_button.h"
#include "ui/widgets/hero_picker/select_hero_widget.h"

namespace kinfolds::ui {

using Status = IHeroRankUpScreenController::RankUpStatus;

namespace {

// With some heroes to sacrifice, though too few, the player is told how many of how many, not that there are none.
const char* MissingMartyrsTid(const IHeroRankUpScreenController::RankUpData& data) {
    // The status NoAvailableMartyrs covers both cases, so the count decides here. With 1 valid
    // hero where 3 are needed, the second text is chosen and MartyrCounts supplies "1" and "3" for
    // it.
    return data.availableMartyrsAmount == 0 ? "TID_UI_HERO_SCREEN_FEEDBACK_RANK_UP_NO_HEROES"
                                            : "TID_UI_HERO_SCREEN_FEEDBACK_RANK_UP_TOO_FEW_HEROES";
}

// The order matters, as the text takes its replacements by position: first what the player has,
// then what is needed.
std::vector<std::string> MartyrCounts(const IHeroRankUpScreenController::RankUpData& data) {
    return {std::to_string(data.availableMartyrsAmount), std::to_string(data.requiredMartyrsAmount)};
}

}  // namespace

HeroRankUpScreenController::HeroRankUpScreenController()
    : m_heroesService(FindService<state::IHeroesService>()), m_featureService(FindService<state::FeatureService>()) {}

// An empty result means that the hero is not owned, and callers then leave the panel as it is. A
// hero at its top rank does give a result, but one with only the rank and the status filled in.
std::optional<IHeroRankUpScreenController::RankUpData> HeroRankUpScreenController::GetRankUpData(
    const std::string& heroId) {
    const auto hero = m_heroesService->heroesPersistenceData()->GetHero(heroId);
    if (!hero) return std::nullopt;
    RankUpData data;
    data.rank = hero->rank;
    // Asked before the rest because the top rank has no next step whose requirements could be
    // looked up. Callers must check for this status before they read the amounts or the required
    // rank.
    if (m_heroesService->IsMaxRankReached(heroId)) {
        data.rankUpStatus = Status::MaxRankReached;
        return data;
    }
    // Ok says only that the player owns enough valid heroes, not that any have been picked.
    // Whether the picks suffice is the question of CanBeRankedUpWithSelectedMartyrs.
    data.rankUpStatus =
        m_heroesService->HasEnoughValidMartyrsToRankUp(heroId) ? Status::Ok : Status::NoAvailableMartyrs;
    data.requiredMartyrsAmount = m_heroesService->GetMartyrsNeeded(hero->rank);
    data.availableMartyrsAmount = Count(m_heroesService->GetValidMartyrs(heroId));
    const std::string& rankSku = m_heroesService->rankTable()->GetSkuByNumericValue(hero->rank);
    // Without a row for this rank, requiredMartyrRankSku keeps its default and the rest of the
    // data is still returned.
    if (const auto* row = m_heroesService->rankUpRequirementsTable()->GetRankUpRequirementsByBaseRank(rankSku)) {
        data.requiredMartyrRankSku = row->RankNeededSku();
    }
    return data;
}

// Unsuitable heroes are listed too, each with its validity flag, so a caller can show them as
// unavailable. Only the hero to be ranked up is left out, as it can't be sacrificed for itself.
std::vector<IHeroRankUpScreenController::Martyr> HeroRankUpScreenController::GetMartyrs(const std::string& heroId) {
    std::vector<Martyr> martyrs;
    for (const auto& other : m_heroesService->heroesPersistenceData()->GetAllHeroes()) {
        if (other->instanceId == heroId) continue;
        martyrs.push_back(
            {other->instanceId, other->rank, other->level, m_heroesService->IsValidMartyr(heroId, other->instanceId)});
    }
    return martyrs;
}

bool HeroRankUpScreenController::IsValidMartyr(const std::string& heroId, const std::string& martyrId) {
    return m_heroesService->IsValidMartyr(heroId, martyrId);
}

bool HeroRankUpScreenController::CanBeRankedUpWithSelectedMartyrs(const std::string& heroId,
                                                                  const std::vector<std::string>& martyrIds) {
    return m_heroesService->IsValidRankUp(heroId, martyrIds);
}

bool HeroRankUpScreenController::IsMainLoopUnlocked() {
    // Without a feature service the main loop counts as locked. The heroes service gets no such
    // test in this class and has to exist.
    return m_featureService && m_featureService->IsFeatureUnlocked(state::FeatureService::Feature::MainLoop);
}

void HeroRankUpScreenController::OnClickRankUp(const std::string& heroId, const std::vector<std::string>& martyrIds) {
    m_heroesService->RankUp(heroId, martyrIds);
}

// An empty string stands for "no next rank", be it that the hero is unknown or that its rank has
// no requirements row. The screen relies on this to decide whether there is anything to preview.
std::string HeroRankUpScreenController::GetNextRankSku(const std::string& heroId) {
    const auto hero = m_heroesService->heroesPersistenceData()->GetHero(heroId);
    if (!hero) return {};
    const std::string& rankSku = m_heroesService->rankTable()->GetSkuByNumericValue(hero->rank);
    const auto* row = m_heroesService->rankUpRequirementsTable()->GetRankUpRequirementsByBaseRank(rankSku);
    return row ? row->NextRankSku() : std::string();
}

void HeroRankUpScreen::Describe(engine::Fields<HeroRankUpScreen>& fields) {
    fields.Base<HeroScreen>();
    fields.Required("m_currentRankTitle", &HeroRankUpScreen::m_currentRankTitle);
    fields.Required("m_nextRankTitle", &HeroRankUpScreen::m_nextRankTitle);
    fields.Required("m_rankArrow", &HeroRankUpScreen::m_rankArrow);
    fields.Required("m_centralBottomPanel", &HeroRankUpScreen::m_centralBottomPanel);
    fields.Required("m_rankUpButton", &HeroRankUpScreen::m_rankUpButton);
    // Of the scene references the screen draws with, this is the one registered as optional, and
    // RefreshRankButtonAndTitle tests it before use. The required ones are used without a test, so
    // making another optional calls for a null check at each of its uses.
    fields.Optional("m_rankUpButtonTween", &HeroRankUpScreen::m_rankUpButtonTween);
    fields.Required("m_firstMartyrPill", &HeroRankUpScreen::m_firstMartyrPill);
    fields.Optional("m_firstPillCheckColor", &HeroRankUpScreen::m_firstPillCheckColor);
    fields.Optional("m_martyrPillsSize", &HeroRankUpScreen::m_martyrPillsSize);
    fields.Required("m_martyrsContainer", &HeroRankUpScreen::m_martyrsContainer);
    fields.Required("m_martyrSlotTemplate", &HeroRankUpScreen::m_martyrSlotTemplate);
    fields.Required("m_martyrPickerGroup", &HeroRankUpScreen::m_martyrPickerGroup);
    fields.Required("m_martyrPicker", &HeroRankUpScreen::m_martyrPicker);
    fields.Required("m_previewPanel", &HeroRankUpScreen::m_previewPanel);
    fields.Required("m_resultPanel", &HeroRankUpScreen::m_resultPanel);
    fields.Required("m_rankUpAnimator", &HeroRankUpScreen::m_rankUpAnimator);
    fields.Required("m_heroTabs", &HeroRankUpScreen::m_heroTabs);
    fields.Required("m_heroesButton", &HeroRankUpScreen::m_heroesButton);
    fields.Required("m_indexButton", &HeroRankUpScreen::m_indexButton);
    fields.Required("m_backButton", &HeroRankUpScreen::m_backButton);
    fields.Optional("m_useMockData", &HeroRankUpScreen::m_useMockData);
    fields.Optional("m_mockModel", &HeroRankUpScreen::m_mockModel);
    // These operations are reached by the given strings, so whatever triggers one by name has to
    // be changed together with its string. Renaming the C++ method alone does no harm.
    fields.Operation("OnLevelUpButton", &HeroRankUpScreen::OnLevelUpButton);
    fields.Operation("OnAnimateMartyrSlots", &HeroRankUpScreen::OnAnimateMartyrSlots);
    fields.Operation("OnUpdateRankInfo", &HeroRankUpScreen::OnUpdateRankInfo);
    fields.Operation("OnRankUpAnimationEnd", &HeroRankUpScreen::OnRankUpAnimationEnd);
    fields.Operation("RankUp", &HeroRankUpScreen::RankUp);
}

void HeroRankUpScreen::LoadController() {
    // With mock data one object serves as both controllers, so the base screen and this one see
    // the same heroes. The base loading is skipped, as it would set up a controller of its own
    // choosing.
    if (m_useMockData) {
        m_rankUpController =
            ChooseController<IHeroRankUpScreenController, HeroRankUpScreenController>(true, m_mockModel);
        m_controller = m_rankUpController;
        return;
    }
    HeroScreen::LoadController();
    m_rankUpController = std::make_shared<HeroRankUpScreenController>();
}

void HeroRankUpScreen::OnInitialize() {
    HeroScreen::OnInitialize();
    // Empty lists also force the first RefreshRankUpPanel to size them, because their count then
    // differs from any positive number of required heroes.
    m_selectedMartyrsDTO.clear();
    m_martyrInstanceIds.clear();
    m_martyrSlots.clear();
    m_nextRankTitle->SetObjectActive(false);
    m_rankArrow->SetActive(false);
    m_martyrPicker->Initialize(Bind(this, [this](UIHeroDTOPtr hero) { OnWidgetMartyrSelected(hero); }));
    m_martyrPicker->Show();
    m_heroesButton->onClick.Add(this, [this] { uiService()->OpenScreen("HeroSelectionScreen"); });
    m_indexButton->onClick.Add(this, [this] { uiService()->OpenScreen("HeroIndexScreen"); });
    m_backButton->onClick.Add(this, [this] { uiService()->OpenScreen("HeroRankUpSelectionScreen"); });
    // The button only opens the preview; the rank-up itself starts from the preview's own button.
    // At the top rank there is nothing to preview and the click does nothing.
    m_rankUpButton->onClick.Add(this, [this] {
        if (m_hero && GetHeroInNextRank()) m_previewPanel->Show();
    });
    m_previewPanel->SetRankUpButtonCallback(Bind(this, [this] { RankUp(); }));
    m_previewPanel->SetCloseButtonCallback(Bind(this, [this] {
        if (m_hero && !m_rankUpController->GetNextRankSku(m_heroId).empty()) m_nextRankTitle->SetObjectActive(true);
    }));
    m_resultPanel->SetCloseButtonCallback(Bind(this, [this] { OpenHeroSelectionScreen(); }));
    m_previewPanel->Hide();
    m_resultPanel->Hide();
}

void HeroRankUpScreen::OnConfigureWithParams(const ScreenParametersPtr& parameters) {
    std::string heroId;
    if (const auto given = ExpectParameters<HeroRankUpScreenParameters>(parameters)) {
        heroId = given->heroId;
    } else if (!parameters && !ownedHeroes().empty()) {
        heroId = ownedHeroes().front()->instanceId;
    }
    // With no hero owned the screen shows none, instead of the first of an empty list.
    HeroScreen::OnConfigureWithParams(std::make_shared<HeroScreenParameters>(heroId));
    // Picks made for the previous hero must not carry over. The lists keep their length here, and
    // RefreshRankUpPanel resizes them if the new hero needs a different number.
    EmptySlots();
    m_martyrSlotIdx = 0;
    // RankUp hides this button, so it is brought back here, disabled until the slots are filled.
    m_rankUpButton->SetObjectActive(true);
    m_rankUpButton->SetDisabled(true);
}

void HeroRankUpScreen::OnOpen() {
    // Lets the next RefreshHeroStats fill the result panel once. It has to happen before the
    // rank-up, while the hero still has the rank that the panel shows as the old one.
    m_needsToRefreshRankInfo = true;
    m_martyrPicker->ResetScrollToTop();
}

void HeroRankUpScreen::OnGetFocus() {
    HeroScreen::OnGetFocus();
    m_focusEvents.Listen();
}

void HeroRankUpScreen::OnLoseFocus() {
    m_focusEvents.Stop();
}

void HeroRankUpScreen::OnBroadcastMessage(const std::string&, const foundation::MessageData&) {}

void HeroRankUpScreen::OnClose() {
    m_previewPanel->Hide();
    m_nextRankTitle->SetObjectActive(false);
    m_rankArrow->SetActive(false);
    // Closed by the game itself while the sacrifice plays (an error, a move it forces), the screen is opened again
    // with its way back and without the block that the sacrifice put up.
    if (std::exchange(m_sacrificePlaying, false)) {
        messengerService()->Broadcast("HideUIBlock");
        m_centralBottomPanel->SetActive(true);
        m_backButton->SetObjectActive(true);
        ShowChrome(true);
    }
}

void HeroRankUpScreen::OnBackButtonPressed() {
    if (m_previewPanel->isShowing()) return m_previewPanel->Hide();
    // The back key does what the buttons on show do: nothing while the sacrifice plays and the back button is
    // hidden, and on the result what its close does, which brings back all that the rank-up hid. Leaving the result
    // as it stood kept it up, and the next opening of the screen said "ranked up" of a hero that was not.
    if (m_sacrificePlaying) return;
    if (m_resultPanel->isShowing()) {
        m_resultPanel->Hide();
        return OpenHeroSelectionScreen();
    }
    uiService()->OpenScreen("HeroRankUpSelectionScreen");
}

// The base call comes first, since it changes m_hero and m_heroId, on which all the refreshes
// below depend.
void HeroRankUpScreen::SelectHero(const std::string& heroId) {
    HeroScreen::SelectHero(heroId);
    // The result panel compares the hero now shown.
    m_needsToRefreshRankInfo = true;
    EmptySlots();
    m_martyrSlotIdx = 0;
    RefreshHeroStats();
    RefreshHero3DModel();
    RefreshArrows();
    RefreshRankUpPanel();
    RefreshMartyrSelectionWidget();
}

void HeroRankUpScreen::OnRefresh() {
    RefreshHeroStats();
    RefreshHero3DModel();
    RefreshArrows();
    RefreshRankUpPanel();
    // The picker comes after the panel, because the panel may resize and so clear
    // m_martyrInstanceIds, from which the picker takes its check marks. In the other order it
    // could show heroes as picked that no longer sit in a slot.
    RefreshMartyrSelectionWidget();
}

// Both lists are cleared together: index i in one and in the other describe the same slot, and an
// empty slot is a null view with an empty id.
void HeroRankUpScreen::EmptySlots() {
    std::ranges::fill(m_selectedMartyrsDTO, nullptr);
    std::ranges::fill(m_martyrInstanceIds, std::string());
}

// Gives -1 both when all the slots are taken and when there are none. For {A, null, null} it gives
// 1, for {A, B, C} it gives -1. As a slot index, -1 means that the next pick has nowhere to go.
int HeroRankUpScreen::FirstEmptySlot() const {
    const auto empty = std::ranges::find(m_selectedMartyrsDTO, nullptr);
    return empty == m_selectedMartyrsDTO.end() ? -1 : static_cast<int>(empty - m_selectedMartyrsDTO.begin());
}

// Null has two meanings here: no slot is current, or the current one is still empty.
UIHeroSelectableDTOPtr HeroRankUpScreen::selectedMartyrSlot() const {
    return HasIndex(m_selectedMartyrsDTO, m_martyrSlotIdx) ? m_selectedMartyrsDTO[m_martyrSlotIdx] : nullptr;
}

void HeroRankUpScreen::RefreshHeroStats() {
    HeroScreen::RefreshHeroStats();
    // Without a hero the base has already drawn what it can, and there are no ranks to compare.
    if (!m_hero) return;
    if (m_hero->rarityVisualConfig) {
        m_currentRankTitle->SetTitle(m_hero->tidRank, m_hero->rarityVisualConfig->primaryColor,
                                     m_hero->rarityVisualConfig->secondaryColor);
    }
    const auto next = GetHeroInNextRank();
    if (!next) {
        // At the highest rank there is nothing to compare with.
        m_nextRankTitle->SetObjectActive(false);
        m_rankArrow->SetActive(false);
        return;
    }
    if (next->rarityVisualConfig) {
        m_nextRankTitle->SetTitle(next->tidRank, next->rarityVisualConfig->primaryColor,
                                  next->rarityVisualConfig->secondaryColor);
    }
    // The preview follows each refresh, whereas the result panel is written only when the flag is
    // set. Suppose a rank 2 hero: the result panel gets "2 to 3" on opening. Once the hero is rank
    // 3, a refresh would yield "3 to 4", and the cleared flag keeps that out of the result. At the
    // top rank the early return above leaves the flag set.
    m_previewPanel->SetRankInfo(*m_hero, *next);
    if (std::exchange(m_needsToRefreshRankInfo, false)) m_resultPanel->SetRankInfo(*m_hero, *next);
}

// Null means no hero is shown or no further rank exists. The view keeps the hero's present level,
// so the comparison shows the effect of the rank alone.
UIHeroDTOPtr HeroRankUpScreen::GetHeroInNextRank() const {
    if (!m_hero) return nullptr;
    const std::string nextRankSku = m_rankUpController->GetNextRankSku(m_heroId);
    if (nextRankSku.empty()) return nullptr;
    auto& stats = *foundation::ServiceWrapper<state::StatsService>().service();
    const foundation::StatsData next = stats.GetHeroStatsInNextRankUp(m_heroId, m_hero->level);
    // The hero keeps its gear through the rank-up, so its power then counts the gear as every other screen does;
    // without it the preview would promise less than the rank-up gives.
    int power = stats.GetStatsPower(foundation::StatsSource::Hero, next);
    const auto hero = foundation::ServiceWrapper<state::IHeroesService>()->heroesPersistenceData()->GetHero(m_heroId);
    // The gear's share is the present power with gear less the present power without it. If the
    // next rank gives 500 and the hero now has 460 with gear and 400 without, the preview shows
    // 500 + 60 = 560. The saturating addition stops at the limit of int instead of overflowing.
    if (hero) power = SaturatingAdd(power, stats.GetHeroWithGearPower(*hero) - stats.GetHeroPower(*hero));
    return std::make_shared<UIHeroDTO>(*m_hero, next, power, m_hero->rank + 1, nextRankSku);
}

// Uses m_hero without a test, so a hero has to be on show. RefreshRankUpPanel ensures this by
// returning early when it has no data.
UIHeroSelectableDTOPtr HeroRankUpScreen::MakeSlotHero(const std::string& raritySku) const {
    auto hero = std::make_shared<UIHeroSelectableDTO>(UIHeroDTO(m_hero->sku, raritySku));
    hero->selected = false;
    hero->selectable = true;
    hero->level = m_hero->level;
    hero->role = m_hero->role;
    hero->roleVisualConfig = m_hero->roleVisualConfig;
    hero->isMainLoopUnlocked = m_rankUpController->IsMainLoopUnlocked();
    return hero;
}

// Sets the button and the message first, then rebuilds the slots from the stored picks. The slot
// widgets hold nothing that has to survive, so it may be called after every change.
void HeroRankUpScreen::RefreshRankUpPanel() {
    const auto data = m_hero ? m_rankUpController->GetRankUpData(m_heroId) : std::nullopt;
    if (!data) return;
    RankUpButtonConfig config;
    switch (data->rankUpStatus) {
        case Status::NoAvailableMartyrs:
            config.buttonInteractable = false;
            config.showGenericError = true;
            config.genericErrorTid = MissingMartyrsTid(*data);
            config.genericErrorReplacements = MartyrCounts(*data);
            break;
        case Status::MaxRankReached:
            config.showButton = false;
            config.showMaxRankError = true;
            break;
        // Enough valid heroes are owned, but the button waits until the picked ones make a valid
        // rank-up.
        case Status::Ok:
            config.buttonInteractable =
                m_rankUpController->CanBeRankedUpWithSelectedMartyrs(m_heroId, m_martyrInstanceIds);
            break;
    }
    m_rankUpButton->SetObjectActive(config.showButton);
    m_rankUpButton->SetDisabled(!config.buttonInteractable);
    if (config.showMaxRankError) {
        ToggleErrorMessage(true, "TID_UI_HERO_SCREEN_FEEDBACK_MAX_RANK");
    } else {
        // Called with false as well, which takes down a message left from an earlier hero or
        // state.
        ToggleErrorMessage(config.showGenericError, config.genericErrorTid, config.genericErrorReplacements);
    }

    // The container's first child stays and the others are destroyed. The list is cleared with
    // them, as its entries refer to the slots just removed.
    foundation::DestroyAllChildrenExceptFirstOne(m_martyrsContainer, true);
    m_martyrSlots.clear();
    if (data->rankUpStatus == Status::MaxRankReached) {
        m_firstMartyrPill->Init(MakeSlotHero(m_hero->raritySku), {}, false, "", false);
        return;
    }
    // Picks survive a refresh as long as the rank and the number of slots stay the same, which is
    // what lets this run after each pick. Otherwise the slots start empty. With the index at 2 and
    // only 2 slots now required, the index is out of range and moves to the first empty slot, 0.
    if (m_lastRank != data->rank || Count(m_selectedMartyrsDTO) != data->requiredMartyrsAmount) {
        m_selectedMartyrsDTO.assign(data->requiredMartyrsAmount, nullptr);
        m_martyrInstanceIds.assign(data->requiredMartyrsAmount, std::string());
        m_lastRank = data->rank;
        if (m_martyrSlotIdx >= data->requiredMartyrsAmount) m_martyrSlotIdx = FirstEmptySlot();
    }
    m_firstMartyrPill->Init(MakeSlotHero(data->requiredMartyrRankSku), {}, false, "", false);
    // Slots are numbered from 0, so -1 can't be confused with one of them.
    m_firstMartyrPill->pillId = -1;

    const auto onClick = Bind(this, [this](MartyrSlot& slot) { OnClickMartyrSlot(slot); });
    for (int i = 0; i < Count(m_selectedMartyrsDTO); ++i) {
        const auto slot = engine::Instantiate(m_martyrSlotTemplate, m_martyrsContainer.get());
        slot->SetObjectActive(true);
        slot->GetSceneObject().SetName(Format("Martyr{0}", i));
        m_martyrSlots.push_back(slot);
        if (const auto& chosen = m_selectedMartyrsDTO[i]) {
            // Writes to the view stored in the slot, which is why OnWidgetMartyrSelected keeps a
            // copy and not the picker's own object.
            chosen->selected = i == m_martyrSlotIdx;
            slot->InitWithMartyr(i, chosen, onClick);
        } else {
            auto placeholder = MakeSlotHero(data->requiredMartyrRankSku);
            placeholder->selected = i == m_martyrSlotIdx;
            // MakeSlotHero copies the level of the shown hero, which would be wrong for a mere
            // suggestion of what to put here.
            placeholder->level = 0;
            slot->InitWithSuggestedMartyr(i, placeholder, onClick);
        }
        slot->SetSize(m_martyrPillsSize);
        slot->Refresh();
    }
}

// Works on copies, since the marks set here belong to this screen and the owned heroes are used
// elsewhere too. The shown hero is included, marked as selected in its own colour.
HeroList HeroRankUpScreen::GetCandidateMartyrs() {
    HeroList candidates;
    for (const auto& owned : ownedHeroes()) {
        auto copy = UIHeroSelectableDTO::CopyOf(*owned);
        if (copy->instanceId == m_heroId) {
            copy->selected = copy->selectable = true;
            copy->selectedColor = m_firstPillCheckColor;
        } else {
            copy->selected = std::ranges::count(m_martyrInstanceIds, copy->instanceId) > 0;
            copy->selectable = m_rankUpController->IsValidMartyr(m_heroId, copy->instanceId);
        }
        candidates.push_back(std::move(copy));
    }
    // Puts the shown hero first, then the valid heroes, then the others. The stable sort keeps the
    // owned order within each group: with H shown and A not valid, A, B, H, C becomes H, B, C, A.
    const auto group = [this](const UIHeroSelectableDTOPtr& hero) {
        return hero->instanceId == m_heroId ? 0 : hero->selectable ? 1 : 2;
    };
    std::ranges::stable_sort(candidates, std::less{}, group);
    return candidates;
}

void HeroRankUpScreen::RefreshMartyrSelectionWidget() {
    // Each candidate is judged against the shown hero, so without one the list is emptied.
    if (!m_hero) {
        m_martyrPicker->SetHeroes({});
        return m_martyrPicker->Refresh(false);
    }
    m_martyrPicker->SetHeroes(GetCandidateMartyrs());
    m_martyrPicker->Refresh(false);
}

// A tap toggles: a hero already in a slot is taken out, another goes into the current slot. With
// {A, B, empty}, tapping A gives {empty, B, empty} and makes slot 0 current; tapping C then gives
// {C, B, empty} and makes slot 2 current. When all the slots are taken the index is -1, and a new
// hero is not placed.
void HeroRankUpScreen::OnWidgetMartyrSelected(const UIHeroDTOPtr& hero) {
    if (!hero) return;
    // The shown hero is not a candidate; tapping it leads back to choosing another hero to rank
    // up.
    if (hero->instanceId == m_heroId) return uiService()->OpenScreen("HeroRankUpSelectionScreen");
    int placedIn = -1;
    if (const auto sitting = std::ranges::find(m_martyrInstanceIds, hero->instanceId);
        sitting != m_martyrInstanceIds.end()) {
        const auto index = sitting - m_martyrInstanceIds.begin();
        m_selectedMartyrsDTO[index] = nullptr;
        sitting->clear();
    } else if (HasIndex(m_selectedMartyrsDTO, m_martyrSlotIdx)) {
        const auto selectable = std::dynamic_pointer_cast<UIHeroSelectableDTO>(hero);
        // Copied with its extra fields if the picker handed over a selectable view, otherwise
        // built anew from the plain one.
        m_selectedMartyrsDTO[m_martyrSlotIdx] =
            selectable ? UIHeroSelectableDTO::CopyOf(*selectable) : std::make_shared<UIHeroSelectableDTO>(*hero);
        m_martyrInstanceIds[m_martyrSlotIdx] = hero->instanceId;
        placedIn = m_martyrSlotIdx;
    }
    m_martyrSlotIdx = FirstEmptySlot();
    RefreshRankUpPanel();
    RefreshMartyrSelectionWidget();
    RefreshRankButtonAndTitle();
    // Must follow the refresh, which replaced all the slot widgets; one fetched earlier would no
    // longer be on show.
    if (HasIndex(m_martyrSlots, placedIn)) m_martyrSlots[placedIn]->PlayMartyrSelectedAnimation();
}

void HeroRankUpScreen::OnClickMartyrSlot(MartyrSlot& slot) {
    // The id is read first because RefreshRankUpPanel destroys the slot widgets, the clicked one
    // included. Don't use the slot after that call.
    m_martyrSlotIdx = slot.pillId;
    if (HasIndex(m_selectedMartyrsDTO, m_martyrSlotIdx)) {
        // A click on a filled slot frees it and leaves it current, so the next pick replaces the
        // hero that was there.
        m_selectedMartyrsDTO[m_martyrSlotIdx] = nullptr;
        m_martyrInstanceIds[m_martyrSlotIdx].clear();
    }
    RefreshRankUpPanel();
    RefreshMartyrSelectionWidget();
    RefreshRankButtonAndTitle();
    m_martyrPicker->Show();
}

void HeroRankUpScreen::RefreshRankButtonAndTitle() {
    // The test for an empty list is needed because FirstEmptySlot also gives -1 when there are no
    // slots, which would otherwise count as full.
    const bool full = !m_selectedMartyrsDTO.empty() && FirstEmptySlot() < 0;
    // Runs after RefreshRankUpPanel and has the last word on the button: full slots are enough to
    // enable it. That is why RankUp asks the controller again before it acts.
    m_rankUpButton->SetDisabled(!full);
    m_nextRankTitle->SetObjectActive(full);
    m_rankArrow->SetActive(full);
    if (full && m_rankUpButtonTween) m_rankUpButtonTween->Restart();
}

void HeroRankUpScreen::ShowChrome(bool shown) {
    m_martyrPickerGroup->SetActive(shown);
    m_heroTabs->SetActive(shown);
    m_firstMartyrPill->SetObjectActive(shown);
    // There may be no main menu instance, so it is tested first.
    if (const auto menu = uiService()->MainMenuInstance()) menu->SetObjectActive(shown);
}

// Checks everything anew, since the roster may have changed while the preview was open. Each
// refusal tells the player why and leaves the screen as it was; nothing is hidden before all the
// checks have passed.
void HeroRankUpScreen::RankUp() {
    const auto data = m_hero ? m_rankUpController->GetRankUpData(m_heroId) : std::nullopt;
    if (!data) return;
    const auto toast = [this](const char* tid) { uiService()->ShowTextNotification(LocaliseTid(tid)); };
    if (data->rankUpStatus == Status::MaxRankReached) return toast("TID_UI_HERO_SCREEN_FEEDBACK_MAX_RANK");
    if (data->rankUpStatus == Status::NoAvailableMartyrs) {
        return uiService()->ShowTextNotification(LocaliseTid(MissingMartyrsTid(*data), MartyrCounts(*data)));
    }
    if (!m_rankUpController->CanBeRankedUpWithSelectedMartyrs(m_heroId, m_martyrInstanceIds)) {
        return toast("TID_HERO_RANKUP_FEEDBACK_MISSING_HEROES");
    }
    m_previewPanel->Hide();
    m_nextRankTitle->SetObjectActive(false);
    m_rankArrow->SetActive(false);
    ShowChrome(false);
    // The rank-up is committed here, before the animation, so a screen closed midway loses only
    // the show. The picks stay in the slots until OnRankUpAnimationEnd, because the slots still
    // have to play their sacrifice.
    m_rankUpController->OnClickRankUp(m_heroId, m_martyrInstanceIds);
    m_rankUpButton->SetDisabled(true);
    m_rankUpButton->SetObjectActive(false);
    m_backButton->SetObjectActive(false);
    // While this is set the back key is ignored, and OnClose knows that it must lift the block and
    // bring back the hidden parts.
    m_sacrificePlaying = true;
    messengerService()->Broadcast("ShowUIBlock");
    m_rankUpAnimator->SetTrigger("Show");
    m_martyrPicker->Hide();
}

void HeroRankUpScreen::OnAnimateMartyrSlots() {
    float delay = 0;
    for (const auto& slot : m_martyrSlots) {
        // The slots start one after another: the first at once, the second after one
        // SacrificeStepSecs, the third after two. The reference is captured by value and tested
        // when the call runs, as a refresh may have destroyed the slot by then.
        foundation::CoroutineManager::DelayedCall(
            this,
            [slot] {
                if (slot) slot->PlaySacrificeAnimation();
            },
            delay, true);
        delay += SacrificeStepSecs;
    }
}

// Shows the hero at its new rank while the result panel keeps the comparison it was given before
// the rank-up.
void HeroRankUpScreen::OnUpdateRankInfo() {
    RefreshHeroStats();
}

void HeroRankUpScreen::OnRankUpAnimationEnd() {
    // Cleared first, so that closing the screen from here on does not undo the block a second
    // time.
    m_sacrificePlaying = false;
    messengerService()->Broadcast("HideUIBlock");
    for (const auto& slot : m_martyrSlots) {
        if (slot) slot->ShowAgain();
    }
    m_martyrPicker->Show();
    EmptySlots();
    m_martyrSlotIdx = FirstEmptySlot();
    // The owned list has to be updated before the picker is refreshed, or the picker would still
    // offer the heroes just sacrificed. The slots are already empty by now, so no check marks
    // remain either.
    UpdateOwnedHeroesList();
    RefreshMartyrSelectionWidget();
    RefreshRankUpPanel();
    m_centralBottomPanel->SetActive(false);
    m_resultPanel->Show();
}

// Brings back what RankUp and OnRankUpAnimationEnd hid before it leaves, as the next opening
// expects these parts to be visible. The rank-up button is not among them; OnConfigureWithParams
// restores it.
void HeroRankUpScreen::OpenHeroSelectionScreen() {
    m_centralBottomPanel->SetActive(true);
    m_backButton->SetObjectActive(true);
    ShowChrome(true);
    uiService()->OpenScreen("HeroRankUpSelectionScreen");
}

void HeroRankUpScreen::OnLevelUpButton() {
    // With no hero shown there is no id to hand to the level-up screen, and the button does
    // nothing.
    if (!m_heroId.empty()) {
        uiService()->OpenScreen("HeroLevelUpScreen", std::make_shared<HeroLevelUpScreenParameters>(m_heroId));
    }
}

}  // namespace kinfolds::ui
