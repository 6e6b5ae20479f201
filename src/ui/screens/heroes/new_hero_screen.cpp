/*
 * Presents one hero at a time, either as a shop preview or as an animated reveal of heroes just
 * acquired. OnConfigureWithParams keeps the parameters, OnOpen settles which content id to show,
 * and OnRefresh turns that id into a view model and fills the texts, colours and model from it. In
 * the reveal mode OnClickContinue takes the next id from the queue, refreshes and replays the
 * animation, and closes the screen once the queue is empty. The id, the view model and the m_loads
 * owner are shared by these steps.
 */
#include "ui/screens/heroes/new_hero_screen.h"

#include "content/tables/hero.h"
#include "device/assets/asset_refs_service.h"
#include "engine/animation/animator.h"
#include "engine/scene/scene.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "foundation/extensions/scene_extensions.h"
#include "foundation/kernel/logging/log_channels.h"
#include "presentation/config/hero_visuals_config.h"
#include "presentation/config/interface_visuals.h"
#include "presentation/hero/hero_battle_instance_view.h"
#include "state/heroes/heroes_service.h"
#include "state/heroes/stats_service.h"
#include "ui/framework/screens/expect_parameters.h"
#include "ui/screens/heroes/hero_screen.h"
#include "ui/text/qs_text.h"
#include "ui/view_models/hero_dtos.h"
#include "ui/view_models/lookups.h"
#include "ui/widgets/pills/hero_pill.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using foundation::LogChannels;

// Works from a content id rather than an owned instance, so the stats are those of a new hero. The
// attack range comes from the visuals config and is 0 when the hero has none.
UIHeroDTOPtr NewHeroScreenController::GetHeroDTO(int heroContentId) {
    auto hero = std::make_shared<UIHeroDTO>(heroContentId);
    const float range = hero->visualsConfig ? static_cast<float>(hero->visualsConfig->attackRange.x) : 0.f;
    hero->stats = std::make_shared<UIStatsDTO>(lookups::Service<state::StatsService>().GetNewHeroStats(heroContentId),
                                               foundation::StatsSource::Hero, range);
    return hero;
}

// Takes the oldest waiting id off the heroes service's own list, so a hero is used up as soon as
// it is returned. 0 means nothing is waiting: a queue of 12, 7 gives 12, then 7, then 0.
int NewHeroScreenController::DequeueNextHeroToShow() {
    std::vector<int>& queue = m_heroesService->newHeroesPendingToShow;
    if (queue.empty()) return 0;
    const int next = queue.front();
    queue.erase(queue.begin());
    return next;
}

void NewHeroScreen::Describe(engine::Fields<NewHeroScreen>& fields) {
    fields.Base<Screen>();
    fields.Required("m_band", &NewHeroScreen::m_band);
    fields.Required("m_bandText", &NewHeroScreen::m_bandText);
    fields.Required("m_nameText", &NewHeroScreen::m_nameText);
    fields.Required("m_rankText", &NewHeroScreen::m_rankText);
    fields.Required("m_roleText", &NewHeroScreen::m_roleText);
    fields.Required("m_abilityNameText", &NewHeroScreen::m_abilityNameText);
    fields.Required("m_abilityDescriptionText", &NewHeroScreen::m_abilityDescriptionText);
    fields.Required("m_heroPill", &NewHeroScreen::m_heroPill);
    fields.Required("m_roleIcon", &NewHeroScreen::m_roleIcon);
    fields.Required("m_healthText", &NewHeroScreen::m_healthText);
    fields.Required("m_attackText", &NewHeroScreen::m_attackText);
    fields.Required("m_defenseText", &NewHeroScreen::m_defenseText);
    fields.Required("m_modelAnchor", &NewHeroScreen::m_modelAnchor);
    // Optional because ShowColours only loops over these two lists, so empty ones simply colour
    // nothing.
    fields.Optional("m_primaryColorImages", &NewHeroScreen::m_primaryColorImages);
    fields.Optional("m_secondaryColorImages", &NewHeroScreen::m_secondaryColorImages);
    fields.Required("m_animator", &NewHeroScreen::m_animator);
    fields.Required("m_contentPanel", &NewHeroScreen::m_contentPanel);
    fields.Bindable("onAnimationFinished", &NewHeroScreen::onAnimationFinished);
    fields.Optional("m_useMockData", &NewHeroScreen::m_useMockData);
    fields.Optional("m_mockModel", &NewHeroScreen::m_mockModel);
    fields.Operation("OnAnimationFinished", &NewHeroScreen::OnAnimationFinished);
    fields.Operation("OnClickContinue", &NewHeroScreen::OnClickContinue);
}

void NewHeroScreen::LoadController() {
    m_controller = ChooseController<INewHeroScreenController, NewHeroScreenController>(m_useMockData, m_mockModel);
}

void NewHeroScreen::OnInitialize() {
    // Looked up once and applied to every model that ShowModel creates.
    m_uiLayer = engine::NameToLayer("UI");
}

void NewHeroScreen::OnConfigureWithParams(const ScreenParametersPtr& parameters) {
    // Without parameters m_params keeps its earlier value; if it was never set, OnOpen closes the
    // screen.
    if (!parameters) return LogChannels::UI().LogError("The newHeroScreen needs a parameter to be configured");
    if (auto given = ExpectParameters<Params>(parameters)) m_params = std::move(given);
}

void NewHeroScreen::OnOpen() {
    // Never configured: there is nothing to present.
    if (!m_params) return Close();
    switch (m_params->mode) {
        case Mode::PreviewShopHero:
            // A preview shows its panel at once and plays no reveal. The queue is not touched.
            m_heroContentId = m_params->heroId;
            m_contentPanel->SetActive(true);
            return;
        case Mode::ShowNewHeroesAcquired:
            // An id given by the caller wins and leaves the queue alone; anything below 1 means
            // take the next from the queue. With heroId 0 and a queue of 5, hero 5 is shown; with
            // an empty queue the id is 0 and the screen closes.
            m_heroContentId = m_params->heroId >= 1 ? m_params->heroId : m_controller->DequeueNextHeroToShow();
            if (m_heroContentId < 1) return Close();
            // Hidden until OnRefresh has filled the panel, so the previous contents do not show.
            m_contentPanel->SetActive(false);
            return PlayReveal();
    }
}

void NewHeroScreen::PlayReveal() {
    // Reset for each hero, as one opening of the screen can play several reveals.
    m_isAnimationFinished = false;
    m_animator->SetTrigger("Show");
}

void NewHeroScreen::OnGetFocus() {
    // Does nothing when the lookup finds no such scene.
    if (const auto game = engine::SceneManager::GetSceneByName("SC_Game")) engine::SceneManager::SetActiveScene(game);
}

void NewHeroScreen::OnRefresh() {
    if (!m_params) return;
    const auto& heroes = lookups::Catalog().HeroTable();
    // An id without a definition leaves the texts, the model and any running loads as they are.
    if (!heroes->GetDefinition(m_heroContentId)) return;
    m_hero = m_controller->GetHeroDTO(m_heroContentId);
    // Before any load of this hero starts: the figure's template usually arrives in a later frame.
    m_loads.RenewLifetime();

    const bool queue = m_params->mode == Mode::ShowNewHeroesAcquired;
    // The band announcing a new hero belongs to the reveal only; a preview hides it.
    m_band->SetActive(queue);
    if (queue) {
        std::string band;
        // Each repeat ends with a space, the last one included, so the copies stay apart within
        // one string.
        for (int i = 0; i < BandRepeats; ++i) {
            band += LocaliseText("TID_UI_SHOP_NEW_HERO") + " ";
        }
        m_bandText->Set(band);
    }
    m_nameText->Localise(m_hero->tidName);
    m_heroPill->Init(m_hero);
    ShowModel();
    m_rankText->Localise(m_hero->tidRank);
    // Shares m_loads with the model, so the next refresh drops an icon still loading for the
    // earlier hero.
    if (m_hero->roleVisualConfig) ShowRoleIcon(&m_loads, m_roleIcon, *m_hero->roleVisualConfig);
    m_roleText->Localise(m_hero->tidRole);
    m_healthText->SetText(FormatStat(m_hero->stats->hp));
    m_attackText->SetText(FormatStat(m_hero->stats->attack));
    m_defenseText->SetText(FormatStat(m_hero->stats->defense));
    m_abilityNameText->Localise(m_hero->tidAbilityName);
    m_abilityDescriptionText->Localise(m_hero->tidAbilityDescription);
    ShowColours();
    m_contentPanel->SetActive(true);
    // ShowModel has just cleared m_model, so it is set here only if the load finished within that
    // call. Otherwise the load callback starts the idle itself.
    if (m_model) {
        if (const auto animator = m_model->GetComponentInChildren<engine::Animator>(true)) {
            animator->Play("collection_idle");
        }
    }
}

std::string NewHeroScreen::LocaliseText(const std::string& tid) const {
    return LocaliseTid(tid);
}

// Empties the anchor before checking the config, so a hero without a valid prefab shows no model
// rather than the previous hero's.
void NewHeroScreen::ShowModel() {
    foundation::DestroyAllChildren(m_modelAnchor);
    m_model = {};
    const auto visuals = m_hero->visualsConfig;
    if (!visuals || !visuals->GetPrefab().RuntimeKeyIsValid()) return;
    foundation::ServiceWrapper<device::IAssetRefsService>()->LoadAssetAsync<engine::SceneObject>(
        visuals->GetPrefab(), Bind(&m_loads, [this, visuals](engine::Ref<engine::SceneObject> asset) {
            if (m_model) engine::Destroy(m_model);
            m_model = engine::Instantiate(asset, m_modelAnchor.get());
            // Must follow the instantiation, since it changes the layer of the new copy and
            // everything below it, not of the loaded asset.
            foundation::SetLayerRecursively(*m_model, m_uiLayer);
            if (const auto view = m_model->GetComponent<presentation::HeroBattleInstanceView>()) {
                if (visuals->heroScreenMaterial) view->SetMaterial(visuals->heroScreenMaterial);
            }
            // Set after parenting to the anchor, so the offset is relative to the anchor.
            m_model->GetTransform().SetLocalPosition(visuals->visualPrefabPosOffsetUI);
            m_model->GetTransform().SetLocalScale(engine::Vector3(visuals->visualPrefabScaleUI));
            if (const auto animator = m_model->GetComponentInChildren<engine::Animator>(true)) {
                animator->Play("collection_idle");
            }
        }));
}

// Without a rarity config the colours are left untouched. The name and rank take the secondary
// colour, the same as the second list of images.
void NewHeroScreen::ShowColours() {
    if (!m_hero->rarityVisualConfig) return;
    const auto& rarity = *m_hero->rarityVisualConfig;
    m_nameText->GetComponent<engine::Text>()->SetColor(rarity.secondaryColor);
    m_rankText->GetComponent<engine::Text>()->SetColor(rarity.secondaryColor);
    for (const auto& image : m_primaryColorImages) {
        image->SetColor(rarity.primaryColor);
    }
    for (const auto& image : m_secondaryColorImages) {
        image->SetColor(rarity.secondaryColor);
    }
}

void NewHeroScreen::OnClickContinue() {
    // A preview only closes: the queue of heroes met for the first time waits for its own reveal.
    if (m_params && m_params->mode == Mode::PreviewShopHero) return Close();
    // Reads only the queue, not the id in the parameters, so a hero named by the caller is not
    // repeated from there. Opened with hero 5 and a queue of 8, the screen shows 5, then 8, then
    // closes.
    m_heroContentId = m_controller->DequeueNextHeroToShow();
    if (m_heroContentId == 0) return Close();
    // The new hero is filled in before the reveal starts, so the animation does not begin on the
    // old one.
    Refresh();
    PlayReveal();
}

void NewHeroScreen::OnAnimationFinished() {
    // Set before the event, so a listener that looks at the flag already finds the reveal
    // finished.
    m_isAnimationFinished = true;
    onAnimationFinished.Invoke();
}

}  // namespace kinfolds::ui
