/*
 * Fills a hero card from a selectable hero and shows one look out of a list, chosen by the card's
 * state. InitWithData starts two loads, and the card leaves LOADING only when the second one
 * arrives. Initialize skips loading by sharing the assets of a card that has them already. Both
 * paths first drop the callbacks of earlier loads, so a reused card cannot receive another hero's
 * picture.
 */
#include "ui/screens/loops/prebattle/prebattle_select_hero_pill.h"

#include "device/assets/asset_refs_service.h"
#include "engine/assets/fields.h"
#include "engine/ui/canvas.h"
#include "engine/ui/drawing/image.h"
#include "ui/text/qs_text.h"
#include "ui/view_models/hero_dtos.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using PillState = PrebattleSelectHeroPill::PillState;

void PrebattleSelectHeroPill::Describe(engine::Fields<PrebattleSelectHeroPill>& fields) {
    fields.Base<HeroInfoView>();
    fields.Required("m_heroView", &PrebattleSelectHeroPill::m_heroView);
    fields.Required("m_canvasGroup", &PrebattleSelectHeroPill::m_canvasGroup);
    fields.Required("m_mainLoopImage", &PrebattleSelectHeroPill::m_mainLoopImage);
    fields.Required("m_secondaryLoopImage", &PrebattleSelectHeroPill::m_secondaryLoopImage);
    fields.Required("m_choosenImage", &PrebattleSelectHeroPill::m_choosenImage);
    fields.Required("m_visualConfiguration", &PrebattleSelectHeroPill::m_visualConfiguration);
    fields.Optional("m_spinnerWidget", &PrebattleSelectHeroPill::m_spinnerWidget);
}

void PrebattleSelectHeroPill::InitWithData(UIHeroDTOPtr heroDTO) {
    HeroInfoView::InitWithData(heroDTO);
    m_hero = NotNull(std::dynamic_pointer_cast<UIHeroSelectableDTO>(heroDTO), "heroDTO");
    ChangeState(PillState::LOADING);
    m_loads.RenewLifetime();
    // Such a hero has nothing to load, so the card stays LOADING and cannot be picked.
    if (!m_hero->visualsConfig) return;

    // Set before either request, so that an asset that arrives at once still counts down from 2.
    m_pendingLoads = 2;
    foundation::ServiceLocator::Instance().Get<device::IAssetRefsService>()->LoadAssetAsync<engine::SceneObject>(
        m_heroView, Bind(&m_loads, [this](engine::Ref<engine::SceneObject> loaded) {
            m_heroViewTemplate = std::move(loaded);
            OnAssetLoaded();
        }));
    LoadSprite(&m_loads, m_hero->GetUIIconAssetReference(), [this](std::shared_ptr<engine::Sprite> loaded) {
        m_heroSpriteAsset = std::move(loaded);
        OnAssetLoaded();
    });
}

void PrebattleSelectHeroPill::OnAssetLoaded() {
    // The two assets may arrive in either order: the first takes the count to 1 and returns, the
    // second takes it to 0 and shows the hero.
    if (--m_pendingLoads > 0) return;
    ShowIconAndName();
    m_mainLoopImage->SetActive(m_hero->isInMainLoop);
    ChangeState(GetStateForHero());
}

void PrebattleSelectHeroPill::Initialize(const PrebattleSelectHeroPill& source) {
    m_loads.RenewLifetime();
    m_hero = NotNull(source.m_hero, "hero");
    m_heroSpriteAsset = source.m_heroSpriteAsset;
    m_heroViewTemplate = source.m_heroViewTemplate;
    ShowIconAndName();
    // The secondary loop's badge wins: a hero in both loops shows that one alone.
    m_mainLoopImage->SetActive(m_hero->isInMainLoop && !m_hero->isInSecondaryLoop);
    m_secondaryLoopImage->SetActive(m_hero->isInSecondaryLoop);
    m_choosenImage->SetActive(false);
    ChangeState(PillState::IDLE);
}

void PrebattleSelectHeroPill::ShowIconAndName() {
    if (m_icon) m_icon->SetSprite(m_heroSpriteAsset);
    SetActiveIfSet(m_icon, true);
    if (m_nameText) m_nameText->Localise(m_hero->tidName);
}

void PrebattleSelectHeroPill::ChangeState(PillState newState) {
    state = newState;
    for (int i = 0; i < Count(m_visualConfiguration); ++i) {
        // CHOSEN is 3, for instance, so only entry 3 is switched on. The list must keep the order
        // of the enum.
        m_visualConfiguration[i]->SetActive(i == static_cast<int>(state));
    }
    m_canvasGroup->interactable = IsInteractable();
}

bool PrebattleSelectHeroPill::IsInteractable() const {
    // That leaves IDLE, SELECTED, CHOSEN and ALREADY_IN_MAINLOOP: a hero in the main loop can
    // still be picked.
    return state != PillState::LOADING && state != PillState::ALREADY_IN_SECONDARYLOOP &&
           state != PillState::INVALID_FACTION && state != PillState::INVISIBLE;
}

PillState PrebattleSelectHeroPill::GetStateForHero() const {
    // Tested first because it blocks picking, which being in the main loop does not.
    if (m_hero->isInSecondaryLoop) return PillState::ALREADY_IN_SECONDARYLOOP;
    return m_hero->isInMainLoop ? PillState::ALREADY_IN_MAINLOOP : PillState::IDLE;
}

}  // namespace kinfolds::ui
