/*
 * Shows a hero as a card whose frame depends on rarity, or as plain texts with a picture.
 * HeroPill::Init refills the present frame if the hero matches it; otherwise it resets the pill
 * and loads frame and picture under a shared owner, and the card is built once both have arrived.
 * HeroFrame and HeroInfoView have owners of their own for the images they load, so a view given
 * another hero drops the earlier image.
 */
#include "ui/widgets/pills/hero_pill.h"

#include "content/definitions/extended_definitions.h"
#include "device/assets/asset_refs_service.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/text/string_utils.h"
#include "presentation/config/game_visuals_service.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/framework/screens/preview_parameters.h"
#include "ui/framework/ui_service.h"
#include "ui/text/qs_text.h"
#include "ui/view_models/hero_dtos.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using engine::Ref;
using foundation::LogChannels;
using foundation::ServiceWrapper;

void HeroFrame::Describe(engine::Fields<HeroFrame>& fields) {
    fields.Optional("m_nameText", &HeroFrame::m_nameText);
    fields.Required("m_icon", &HeroFrame::m_icon);
    fields.Optional("m_emptyIcon", &HeroFrame::m_emptyIcon);
    fields.Optional("m_levelBox", &HeroFrame::m_levelBox);
    fields.Optional("m_levelText", &HeroFrame::m_levelText);
    fields.Optional("m_rankNumberBox", &HeroFrame::m_rankNumberBox);
    fields.Optional("m_rankNumber", &HeroFrame::m_rankNumber);
    fields.Optional("m_roleContainer", &HeroFrame::m_roleContainer);
    fields.Optional("m_roleIcon", &HeroFrame::m_roleIcon);
    fields.Optional("m_animator", &HeroFrame::m_animator);
}

void HeroFrame::InitWithData(UIHeroDTOPtr heroDTO) {
    m_heroDTO = std::move(heroDTO);
    const UIHeroDTO& hero = *m_heroDTO;
    if (m_nameText) m_nameText->Localise(hero.tidName);
    if (m_levelText) {
        m_levelText->SetText(std::to_string(hero.level));
        // The box needs both a level of at least 1 and the hero's consent: level 5 with showLevel
        // off sets the text but hides the box. Without a level text the box is left alone.
        SetActiveIfSet(m_levelBox, hero.level >= 1 && hero.showLevel);
    }
    SetActiveIfSet(m_rankNumberBox, hero.starsNumeral >= 1);
    // With no stars the box is hidden and the text keeps its former number.
    if (m_rankNumber && hero.starsNumeral >= 1) m_rankNumber->SetText(std::to_string(hero.starsNumeral));

    // Renewed even if the new hero has no role, since an icon still loading for the former hero
    // could otherwise appear on this one. A kept frame is filled repeatedly, which is also why the
    // role container is hidden explicitly below.
    m_roleLoad.RenewLifetime();
    if (m_roleIcon && hero.roleVisualConfig) {
        ShowRoleIcon(&m_roleLoad, m_roleIcon, *hero.roleVisualConfig, m_roleContainer);
    } else {
        SetActiveIfSet(m_roleContainer, false);
    }
}

void HeroFrame::SetIcon(std::shared_ptr<engine::Sprite> icon) {
    m_icon->SetSprite(std::move(icon));
    m_icon->SetObjectActive(true);
    SetActiveIfSet(m_emptyIcon, false);
}

void HeroPill::Describe(engine::Fields<HeroPill>& fields) {
    fields.Required("m_container", &HeroPill::m_container);
    fields.Optional("m_emptyFrame", &HeroPill::m_emptyFrame);
    fields.Operation("OnShowExtraInfo", &HeroPill::OnShowExtraInfo);
}

void HeroPill::Init(UIHeroDTOPtr heroDTO) {
    NotNull(heroDTO.get(), "heroDTO");
    // A hero that only went from level 4 to 5 keeps its frame and picture. Before the frame has
    // been built there is nothing to keep, and the loads start again.
    const bool keepsFrame =
        m_heroDTO && m_frameInstance && m_heroDTO->sku == heroDTO->sku && m_heroDTO->raritySku == heroDTO->raritySku;
    if (!keepsFrame) Reset();
    // Stored after Reset, which sets m_heroDTO to null, and before the loads, which read the
    // rarity and the picture from it.
    m_heroDTO = std::move(heroDTO);
    if (keepsFrame) return m_frameInstance->InitWithData(m_heroDTO);
    LoadFrame();
    LoadIcon();
}

// Leaves no hero behind, so the next Init builds a new card although m_frameInstance holds the
// empty frame.
void HeroPill::Clear() {
    Reset();
    if (!m_emptyFrame) return;
    m_frameInstance = engine::Instantiate(m_emptyFrame, m_container.get());
    if (m_frameInstance->Animator()) m_frameInstance->Animator()->ForceShow();
}

void HeroPill::Reset() {
    // Comes with the clearing of the container so that a late load for the former hero cannot put
    // a card back into it.
    m_loads.RenewLifetime();
    DiscardChildren(*m_container);
    m_heroDTO = nullptr;
    m_frameTemplate = m_frameInstance = nullptr;
    m_icon = nullptr;
}

void HeroPill::LoadFrame() {
    const std::string& rarity = m_heroDTO->raritySku;
    // A hero without a rarity is passed over silently, unlike a rarity without a valid frame,
    // which is logged. In both cases no card is built, since BuildFrameIfLoaded needs the frame.
    if (rarity.empty()) return;
    const auto& frame = ServiceWrapper<presentation::GameVisualsService>()
                            ->GetHeroRarityCollection()
                            ->GetPrefab(rarity)
                            .collectionFrame;
    if (!frame.RuntimeKeyIsValid())
        return LogChannels::UI().LogError("Visual configs not defined for the hero rarity  " + rarity);
    ServiceWrapper<device::IAssetRefsService>()->LoadAssetAsync<HeroFrame>(
        frame, Bind(&m_loads, [this](const Ref<HeroFrame>& loaded) {
            m_frameTemplate = loaded;
            BuildFrameIfLoaded();
        }));
}

void HeroPill::LoadIcon() {
    // Having no visuals at all is accepted without a message; only visuals whose picture key is
    // not valid are logged.
    if (!m_heroDTO->visualsConfig) return;
    const engine::AssetReference icon = m_heroDTO->GetUIIconAssetReference();
    if (!icon.RuntimeKeyIsValid())
        return LogChannels::UI().LogError("Visual configs not defined for the hero DTO " + m_heroDTO->sku);
    LoadSprite(&m_loads, icon, [this](std::shared_ptr<engine::Sprite> loaded) {
        m_icon = std::move(loaded);
        BuildFrameIfLoaded();
    });
}

// Each load calls this when it finishes, in whichever order, and only the call that finds both
// parts goes on. The hero is the one stored by the latest Init, as earlier loads have been
// dropped.
void HeroPill::BuildFrameIfLoaded() {
    if (!m_frameTemplate || !m_icon || !m_container) return;
    m_frameInstance = engine::Instantiate(m_frameTemplate, m_container.get());
    m_frameInstance->InitWithData(m_heroDTO);
    m_frameInstance->SetIcon(m_icon);
    if (m_frameInstance->Animator()) m_frameInstance->Animator()->ForceShow();
}

void HeroPill::OnShowExtraInfo() {
    if (!m_heroDTO) return;
    // Ids below 1 name no single hero, so the general preview for heroes opens instead.
    if (m_heroDTO->contentId < 1)
        return m_uIService->OpenGenericCurrencyPreview(content::CurrencyTypeDefinition::HeroId);
    OpenHeroPreview(m_heroDTO->contentId);
}

// Works from the id alone and does not read m_heroDTO, so it can preview a hero other than the one
// on the pill.
void HeroPill::OpenHeroPreview(int heroContentId) const {
    const auto parameters = std::make_shared<NewHeroScreenParams>();
    parameters->mode = NewHeroScreenParams::Mode::PreviewShopHero;
    parameters->heroId = heroContentId;
    m_uIService->OpenScreen("NewHeroScreen", parameters);
}

// Changes only the object's name. Hero, frame and loads stay, so a later Init with the same sku
// and rarity can keep the frame.
void HeroPill::OnReturnToPool() {
    GetSceneObject().SetName("Pill available");
}

void HeroInfoView::Describe(engine::Fields<HeroInfoView>& fields) {
    fields.Optional("m_nameText", &HeroInfoView::m_nameText);
    fields.Optional("m_levelText", &HeroInfoView::m_levelText);
    fields.Optional("m_rankText", &HeroInfoView::m_rankText);
    fields.Optional("m_icon", &HeroInfoView::m_icon);
}

void HeroInfoView::InitWithData(UIHeroDTOPtr heroDTO) {
    if (m_nameText) m_nameText->Localise(heroDTO->tidName);
    // Level and rank share one rule: a value of zero or less hides its text, so level 12 with rank
    // 0 shows the level alone.
    for (const auto& [text, value] : {std::pair(m_levelText, heroDTO->level), std::pair(m_rankText, heroDTO->rank)}) {
        if (text) text->SetText(foundation::StringUtils::FormatNumber(value));
        SetActiveIfSet(text, value > 0);
    }
    // Keeps a slower load for the former hero from replacing this hero's picture.
    m_iconLoad.RenewLifetime();
    ShowSprite(&m_iconLoad, m_icon, heroDTO->GetUIIconAssetReference());
}

}  // namespace kinfolds::ui
