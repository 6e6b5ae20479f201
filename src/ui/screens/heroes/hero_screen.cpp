/*
 * Shows one owned hero with its statistics, role, rank and 3D model, and steps through the
 * collection with two arrows. The controller turns the heroes service's models into view objects,
 * and the screen keeps a sorted list of them beside the shown hero's id and its index in that
 * list. SelectHero changes the id and the index, while OnRefresh does the drawing: it loads the
 * hero first, and the model and arrows then depend on it. Models load asynchronously under a
 * lifetime that is renewed for a new request, so a late result for a former hero is not put on
 * show.
 */
#include "ui/screens/heroes/hero_screen.h"

#include "device/assets/asset_refs_service.h"
#include "engine/animation/animator.h"
#include "engine/scene/scene.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "foundation/extensions/scene_extensions.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/localization/localization_service.h"
#include "foundation/routines/coroutine_manager.h"
#include "foundation/text/string_utils.h"
#include "loops/main_loop/main_loop_service.h"
#include "presentation/config/game_visuals_service.h"
#include "presentation/config/hero_visuals_config.h"
#include "presentation/config/interface_visuals.h"
#include "presentation/hero/hero_battle_instance_view.h"
#include "state/content/content_service.h"
#include "state/gear/gear_service.h"
#include "state/heroes/heroes_service.h"
#include "state/heroes/stats_service.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/framework/screens/expect_parameters.h"
#include "ui/screens/heroes/hero_rank_up_views.h"
#include "ui/text/qs_text.h"
#include "ui/view_models/gear_dtos.h"
#include "ui/view_models/hero_dtos.h"
#include "ui/widgets/drag/drag_controls.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using foundation::LogChannels;
using foundation::StringUtils;

// Writes numbers below 100,000 in full and shortens the rest: 99,999 takes the first form and
// exactly 100,000 the second.
std::string FormatStat(float value) {
    if (value < 100000.0f) return StringUtils::FormatNumber(value, 0, 0, true, false);
    return StringUtils::FormatBigNumber(value, 2, 0);
}

// Falls back to the text id itself when there is no localisation service or localiser, so the
// caller still has something to show. The replacements are not used then.
std::string LocaliseTid(const std::string& tid, const std::vector<std::string>& replacements) {
    const auto localization = FindService<foundation::ILocalizationService>();
    const auto localiser = localization ? localization->localiser() : nullptr;
    return localiser ? localiser->Localise(tid, replacements) : tid;
}

// Takes the list by value, so the caller's own order is untouched. An option other than the two
// below keeps the order as given.
HeroList SortHeroes(HeroList heroes, SortingOptions options, bool selectablesFirst) {
    // A hero without stats sorts as power 0.
    const auto power = [](const UIHeroSelectableDTOPtr& hero) { return hero->stats ? hero->stats->power : 0.f; };
    const auto byContentId = [](const auto& a, const auto& b) { return a->contentId < b->contentId; };
    // Sorting by the last key first, each stably, gives the chain of keys.
    if (options == SortingOptions::SortByPowerAscending) {
        std::ranges::stable_sort(heroes, byContentId);
        std::ranges::stable_sort(heroes, std::less{}, power);
        std::ranges::stable_sort(heroes, std::less{}, &UIHeroDTO::level);
        std::ranges::stable_sort(heroes, std::less{}, &UIHeroDTO::rank);
    } else if (options == SortingOptions::SortByPowerDescending) {
        // The content id stays ascending here too, as a plain tie-break. The rank is sorted last
        // and so weighs most: (rank 3, level 10), (rank 3, level 20) and (rank 4, level 1) come
        // out as rank 4, then level 20, then level 10.
        std::ranges::stable_sort(heroes, byContentId);
        std::ranges::stable_sort(heroes, std::greater{}, power);
        std::ranges::stable_sort(heroes, std::greater{}, &UIHeroDTO::level);
        std::ranges::stable_sort(heroes, std::greater{}, &UIHeroDTO::rank);
    }
    // Has to follow the sorting. Being stable, it moves the selectable heroes to the front and
    // keeps the sorted order within both groups.
    if (selectablesFirst) std::ranges::stable_partition(heroes, &UIHeroSelectableDTO::selectable);
    return heroes;
}

// These services are looked up once and kept, whereas the methods below fetch the heroes service
// anew at each call.
HeroScreenController::HeroScreenController()
    : m_loopsService(FindService<loops::IMainLoopService>()),
      m_contentService(FindService<state::IContentService>()),
      m_gameVisualsService(FindService<presentation::GameVisualsService>()),
      m_gearService(FindService<state::GearService>()),
      m_statsService(FindService<state::StatsService>()) {}

UIHeroSelectableDTOPtr HeroScreenController::GetHero(const std::string& heroId) {
    // Each lookup overwrites m_heroModel, so it holds the hero asked for last, not necessarily the
    // one on show. After GetOwnedHeroes that is the last hero of the record.
    m_heroModel = foundation::ServiceWrapper<state::IHeroesService>()->heroesPersistenceData()->GetHero(heroId);
    if (!m_heroModel) return nullptr;
    auto hero = std::make_shared<UIHeroSelectableDTO>(*m_heroModel);
    // Replaces the power taken from the model with the stats service's figure for the hero with
    // its gear, so the text on the screen and the sorting by power use the same number.
    hero->stats->power = static_cast<float>(m_statsService->GetHeroWithGearPower(*m_heroModel));
    return hero;
}

std::vector<UIGearDTOPtr> HeroScreenController::GetEquippedGear(const std::string& heroId) {
    m_heroModel = foundation::ServiceWrapper<state::IHeroesService>()->heroesPersistenceData()->GetHero(heroId);
    std::vector<UIGearDTOPtr> gear;
    // An unknown hero gives an empty list, which the caller can't tell from a hero without gear.
    if (!m_heroModel) return gear;
    for (const auto& [type, piece] : m_heroModel->gearByType) {
        gear.push_back(std::make_shared<UIGearDTO>(*piece));
    }
    return gear;
}

HeroList HeroScreenController::GetOwnedHeroes() {
    HeroList heroes;
    const auto record = foundation::ServiceWrapper<state::IHeroesService>()->heroesPersistenceData();
    for (const auto& hero : record->GetAllHeroes()) {
        // Goes through GetHero by id, so listed heroes get the same power figure as a single one.
        // A hero that the lookup does not find is left out.
        if (auto view = GetHero(hero->instanceId)) heroes.push_back(std::move(view));
    }
    return heroes;
}

bool HeroScreenController::CanRankUp(const std::string& heroId) {
    return foundation::ServiceWrapper<state::IHeroesService>()->CanRankUp(heroId);
}

void HeroScreen::Describe(engine::Fields<HeroScreen>& fields) {
    // References registered as optional are tested for null before the code below uses them, and
    // required ones are not. Turning a required field into an optional one therefore means adding
    // checks where it is used.
    fields.Base<Screen>();
    fields.Required("m_heroInfoBox", &HeroScreen::m_heroInfoBox);
    fields.Required("m_heroName", &HeroScreen::m_heroName);
    fields.Required("m_roleText", &HeroScreen::m_roleText);
    fields.Optional("m_infoMessageText", &HeroScreen::m_infoMessageText);
    fields.Required("m_rankDescription", &HeroScreen::m_rankDescription);
    fields.Required("m_powerStat", &HeroScreen::m_powerStat);
    fields.Required("m_healthStat", &HeroScreen::m_healthStat);
    fields.Required("m_attackStat", &HeroScreen::m_attackStat);
    fields.Required("m_defenseStat", &HeroScreen::m_defenseStat);
    fields.Required("m_heroLevel", &HeroScreen::m_heroLevel);
    fields.Required("m_roleIcon", &HeroScreen::m_roleIcon);
    fields.Required("m_nextHeroButton", &HeroScreen::m_nextHeroButton);
    fields.Required("m_previousHeroButton", &HeroScreen::m_previousHeroButton);
    fields.Optional("m_sortingOptions", &HeroScreen::m_sortingOptions);
    fields.Optional("m_selectablesFirst", &HeroScreen::m_selectablesFirst);
    fields.Optional("m_infoMessageAnim", &HeroScreen::m_infoMessageAnim);
    fields.Optional("m_heroDragControl", &HeroScreen::m_heroDragControl);
    fields.Optional("m_heroModelAnimator", &HeroScreen::m_heroModelAnimator);
    fields.Operation("OnClickLeftArrow", &HeroScreen::OnClickLeftArrow);
    fields.Operation("OnClickRightArrow", &HeroScreen::OnClickRightArrow);
}

// Builds the list on first use, so SelectHero works before the screen has had focus. The next
// rebuild replaces what the returned reference shows.
const HeroList& HeroScreen::ownedHeroes() {
    if (!m_ownedHeroes) UpdateOwnedHeroesList();
    return *m_ownedHeroes;
}

void HeroScreen::LoadController() {
    m_controller = std::make_shared<HeroScreenController>();
}

void HeroScreen::OnInitialize() {
    m_uiLayer = engine::NameToLayer("UI");
    m_localizationService = FindService<foundation::ILocalizationService>();
    m_assetRefsService = FindService<device::IAssetRefsService>();
}

void HeroScreen::OnConfigureWithParams(const ScreenParametersPtr& parameters) {
    // When no matching parameters come back, the current hero id stays.
    if (const auto given = ExpectParameters<HeroScreenParameters>(parameters)) m_heroId = given->heroId;
    SyncHeroIndex();
    if (m_infoMessageAnim) m_infoMessageAnim->ForceHide(true);
}

void HeroScreen::OnGetFocus() {
    UpdateOwnedHeroesList();
    if (m_ownedHeroes->empty()) LogChannels::UI().LogWarning("There are no heroes in the collection!");
    // The hero may have left the collection since the last focus. An empty collection ends up here
    // too, since none_of is true for an empty range.
    if (std::ranges::none_of(*m_ownedHeroes, [this](const auto& hero) { return hero->instanceId == m_heroId; })) {
        ConfigureWithParams(nullptr);
    }
    if (m_heroModel) ResetModelPoseAndRotation();
    if (const auto game = engine::SceneManager::GetSceneByName("SC_Game")) engine::SceneManager::SetActiveScene(game);
}

// The statistics must come first, because that step loads m_hero. If it finds no hero, the model
// step returns without a change and both arrows are hidden.
void HeroScreen::OnRefresh() {
    RefreshHeroStats();
    RefreshHero3DModel();
    RefreshArrows();
}

void HeroScreen::UpdateOwnedHeroesList() {
    m_ownedHeroes = SortHeroes(m_controller->GetOwnedHeroes(), m_sortingOptions, m_selectablesFirst);
    // Sorting may have moved the shown hero, so its index is looked up again by id.
    SyncHeroIndex();
}

void HeroScreen::SyncHeroIndex() {
    // Before the list exists there is nothing to search, and the rebuild calls this method again.
    if (!m_ownedHeroes) return;
    const auto found = std::ranges::find(*m_ownedHeroes, m_heroId, &UIHeroDTO::instanceId);
    // An id outside the list gives index 0, so the arrows then count from the start: no previous
    // hero, and the second entry as the next one.
    m_heroIndex = found == m_ownedHeroes->end() ? 0 : static_cast<int>(found - m_ownedHeroes->begin());
}

void HeroScreen::RefreshHeroStats() {
    // Asks the controller again instead of reading the list, so the statistics are current even
    // when the list was built earlier.
    m_hero = m_controller->GetHero(m_heroId);
    if (!m_hero) {
        m_heroInfoBox->SetActive(false);
        return LogChannels::UI().LogWarningFormat("Attempting to initialize Hero Screen with invalid instance ID {0}",
                                                  m_heroId);
    }
    m_heroInfoBox->SetActive(true);
    m_heroName->Localise(m_hero->tidName);
    m_powerStat->SetText(FormatStat(m_hero->stats->power));
    m_healthStat->SetText(FormatStat(m_hero->stats->hp));
    m_attackStat->SetText(FormatStat(m_hero->stats->attack));
    m_defenseStat->SetText(FormatStat(m_hero->stats->defense));
    m_heroLevel->SetText(StringUtils::FormatNumber(m_hero->level, 0, true));
    m_roleText->Localise(m_hero->tidRole);
    // Renewed before the check for role visuals, so an icon still loading for the former hero is
    // dropped even when the new hero has none to load.
    m_roleIconLoad.RenewLifetime();
    if (m_hero->roleVisualConfig) {
        LoadSprite(&m_roleIconLoad, m_hero->roleVisualConfig->GetUIIcon(),
                   [this](std::shared_ptr<engine::Sprite> icon) { OnRoleIconLoaded(std::move(icon)); });
    }
    if (m_hero->rarityVisualConfig) {
        m_rankDescription->SetTitle(m_hero->tidRank, m_hero->rarityVisualConfig->primaryColor,
                                    m_hero->rarityVisualConfig->secondaryColor);
    }
}

void HeroScreen::OnRoleIconLoaded(std::shared_ptr<engine::Sprite> icon) {
    m_roleIcon->SetSprite(std::move(icon));
    // The load may end after the hero has been refreshed, so the colour is read from the present
    // m_hero, which can be null by then.
    if (m_hero && m_hero->roleVisualConfig) m_roleIcon->SetColor(m_hero->roleVisualConfig->GetUIColor());
}

// An empty or unknown id leaves the present hero selected. Otherwise the index and the id change
// together, since the arrows go by the index and the refresh by the id.
void HeroScreen::SelectHero(const std::string& heroId) {
    if (heroId.empty()) return;
    const HeroList& heroes = ownedHeroes();
    const auto found = std::ranges::find(heroes, heroId, &UIHeroDTO::instanceId);
    if (found == heroes.end()) return LogChannels::UI().LogError("Couldnt find the hero with id = " + heroId);
    m_heroIndex = static_cast<int>(found - heroes.begin());
    m_heroId = heroId;
    // A screen brought back from below another opens on the hero chosen last. Each of the two screens holds its own
    // kind of parameters, so neither kind is a mistake here.
    if (const auto levelUp = ParametersAs<HeroLevelUpScreenParameters>(configParameters())) levelUp->heroId = heroId;
    if (const auto rankUp = ParametersAs<HeroRankUpScreenParameters>(configParameters())) rankUp->heroId = heroId;
}

void HeroScreen::OnHeroSelected(const UIHeroDTOPtr& hero) {
    // Choosing the shown hero again must stop here. RefreshHero3DModel would skip the load for the
    // same id, and the animation flag, which is cleared when a model has loaded, would stay set
    // for a later one.
    if (!hero || hero->instanceId == m_heroId) return;
    m_pendingHeroShowAnimation = true;
    SelectHero(hero->instanceId);
}

UIHeroSelectableDTOPtr HeroScreen::GetPreviousHero() const {
    // An index equal to the count is accepted, because the entry read is the one before it.
    if (!m_ownedHeroes || m_heroIndex <= 0 || m_heroIndex > Count(*m_ownedHeroes)) return nullptr;
    return (*m_ownedHeroes)[m_heroIndex - 1];
}

UIHeroSelectableDTOPtr HeroScreen::GetNextHero() const {
    // With three heroes, indexes 0 and 1 have a next hero and index 2 has none.
    if (!m_ownedHeroes || m_heroIndex < 0 || m_heroIndex >= Count(*m_ownedHeroes) - 1) return nullptr;
    return (*m_ownedHeroes)[m_heroIndex + 1];
}

void HeroScreen::OnClickLeftArrow() {
    const auto previous = GetPreviousHero();
    if (!previous) return;
    // The direction is the way the old model leaves, opposite to the arrow: the left arrow sends
    // it out to the right.
    m_scrollDirection = ScrollDirection::Right;
    m_pendingHeroShowAnimation = true;
    SelectHero(previous->instanceId);
}

void HeroScreen::OnClickRightArrow() {
    const auto next = GetNextHero();
    if (!next) return;
    // Set before SelectHero, so a model load that follows from the selection already finds it.
    m_pendingHeroShowAnimation = true;
    m_scrollDirection = ScrollDirection::Left;
    SelectHero(next->instanceId);
}

void HeroScreen::RefreshArrows() {
    m_previousHeroButton->SetActive(m_hero && GetPreviousHero());
    m_nextHeroButton->SetActive(m_hero && GetNextHero());
}

void HeroScreen::RefreshHero3DModel() {
    // A refresh for the hero whose model was requested last ends here, so new statistics do not
    // reload or restart the model.
    if (!m_hero || !m_heroDragControl || m_currentHeroModelInstanceId == m_heroId) return;
    const auto& target = m_heroDragControl->Target();
    const auto& visuals = m_hero->visualsConfig;
    if (!visuals || !visuals->GetPrefab().RuntimeKeyIsValid() || !m_assetRefsService) {
        ClearHeroModel();
        // Forgetting the id lets the next refresh try this hero again instead of taking it as
        // already shown.
        m_currentHeroModelInstanceId.clear();
        if (target) target->GetSceneObject().SetActive(false);
        return;
    }
    // Ends the former request first, so that of two quick selections the later one decides which
    // model appears.
    m_modelLoad.RenewLifetime();
    m_assetRefsService->LoadAssetAsync<engine::SceneObject>(
        visuals->GetPrefab(),
        Bind(&m_modelLoad, [this](engine::Ref<engine::SceneObject> asset) { OnHeroModelLoaded(asset); }));
    // Records the request, not the finished load, so refreshes in the meantime do not start it
    // again.
    m_currentHeroModelInstanceId = m_heroId;
    if (target) target->GetSceneObject().SetActive(true);
}

void HeroScreen::OnHeroModelLoaded(const engine::Ref<engine::SceneObject>& asset) {
    // Without a pending scroll, as on first opening, there is no old model to lead out, so the new
    // one goes in at once and plays the entrance.
    if (!m_pendingHeroShowAnimation) {
        InstantiateNewHeroModel(asset);
        if (m_heroModelAnimator) m_heroModelAnimator->SetTrigger("EnterLeft");
        m_pendingHeroShowAnimation = false;
        return PlayIdle();
    }
    // The exit animation runs on into the entrance by itself, which the new model takes over.
    AnimateScrollHeroModel();
    // The wait gives the old model time to leave before it is replaced. It hangs on the same
    // lifetime as the load, so choosing another hero during the delay cancels this swap, and the
    // flag stays set for the next model.
    foundation::CoroutineManager::DelayedCall(
        &m_modelLoad,
        [this, asset] {
            // Must come before PlayIdle, which looks for the animator in the model created here.
            InstantiateNewHeroModel(asset);
            m_pendingHeroShowAnimation = false;
            PlayIdle();
        },
        ModelSwapDelaySecs, true);
}

void HeroScreen::PlayIdle() {
    if (!m_heroModel) return;
    if (const auto animator = m_heroModel->GetComponentInChildren<engine::Animator>(true)) animator->Play(IdleState);
}

void HeroScreen::ClearHeroModel() {
    if (m_heroModel) engine::Destroy(m_heroModel);
    // Emptied so that later tests of m_heroModel find no model.
    m_heroModel = {};
}

void HeroScreen::InstantiateNewHeroModel(const engine::Ref<engine::SceneObject>& asset) {
    // Clears before the checks, so a missing hero or drag target leaves the place empty and not
    // filled with the former hero.
    ClearHeroModel();
    if (!m_hero || !m_heroDragControl || !m_heroDragControl->Target()) return;
    m_heroModel = engine::Instantiate(asset, m_heroDragControl->Target().get());
    foundation::SetLayerRecursively(*m_heroModel, m_uiLayer);
    // Relies on RefreshHero3DModel, which starts a load only for a hero with a visuals config.
    const auto& visuals = *m_hero->visualsConfig;
    if (const auto view = m_heroModel->GetComponent<presentation::HeroBattleInstanceView>()) {
        // Without a material for this screen the model keeps the one from its prefab.
        if (visuals.heroScreenMaterial) view->SetMaterial(visuals.heroScreenMaterial);
    }
    m_heroModel->GetTransform().SetLocalPosition(visuals.visualPrefabPosOffsetUI);
    m_heroModel->GetTransform().SetLocalScale(engine::Vector3(visuals.visualPrefabScaleUI));
    // Sets the drag back to zero, so the new model does not take over the turn that the player
    // gave the former one.
    m_heroDragControl->SetValue({0, 0}, true);
}

void HeroScreen::AnimateScrollHeroModel() {
    if (m_heroModelAnimator) {
        m_heroModelAnimator->SetTrigger(m_scrollDirection == ScrollDirection::Left ? "ExitLeft" : "ExitRight");
    }
}

// Used when the screen regains focus with its model still there, so the hero faces forward in its
// idle state again and no new load is needed.
void HeroScreen::ResetModelPoseAndRotation() {
    if (m_heroDragControl) m_heroDragControl->SetValue({0, 0}, true);
    PlayIdle();
}

// Hiding ignores the text arguments and leaves the old message in place while the box goes away.
// When showing, the text is set first, so the box does not appear with the previous message.
void HeroScreen::ToggleErrorMessage(bool show, const std::string& tid, std::vector<std::string> replacements) {
    if (!m_infoMessageAnim) return;
    if (!show) return m_infoMessageAnim->Hide();
    if (m_infoMessageText) m_infoMessageText->Localise(tid, std::move(replacements));
    m_infoMessageAnim->Show();
}

}  // namespace kinfolds::ui
