/*
 * Builds the card of a piece of gear out of two separate loads, the frame for its rarity and its
 * picture. GearPill::Init starts both, and the callback that finds the two present creates the
 * frame, then hands it the data, the picture and, on a screen that groups gear, the size of its
 * group. Both loads hang on one owner, which Reset renews so that results for earlier gear are
 * dropped. GearFrame keeps its own selected amount and passes subtract clicks on to the gear
 * screen, while GearInfoView shows gear without any of this loading of frames.
 */
#include "ui/widgets/pills/gear_pill.h"

#include "content/definitions/extended_definitions.h"
#include "device/assets/asset_refs_service.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "foundation/kernel/logging/log_channels.h"
#include "presentation/config/game_visuals_service.h"
#include "ui/framework/ui_service.h"
#include "ui/text/qs_text.h"
#include "ui/view_models/gear_dtos.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using engine::Ref;
using foundation::LogChannels;
using foundation::ServiceWrapper;

void GearFrame::Describe(engine::Fields<GearFrame>& fields) {
    fields.Optional("m_nameText", &GearFrame::m_nameText);
    fields.Required("m_icon", &GearFrame::m_icon);
    fields.Optional("m_emptyIcon", &GearFrame::m_emptyIcon);
    fields.Optional("m_levelStars", &GearFrame::m_levelStars);
    fields.Optional("m_levelNumeralContainer", &GearFrame::m_levelNumeralContainer);
    fields.Optional("m_levelNumeralText", &GearFrame::m_levelNumeralText);
    fields.Optional("m_roleContainer", &GearFrame::m_roleContainer);
    fields.Optional("m_roleIcon", &GearFrame::m_roleIcon);
    fields.Required("m_gearAmountText", &GearFrame::m_gearAmountText);
    fields.Required("m_gearAmountParent", &GearFrame::m_gearAmountParent);
    fields.Required("m_selectedStateParent", &GearFrame::m_selectedStateParent);
    fields.Required("m_subtractButton", &GearFrame::m_subtractButton);
    fields.Optional("m_greyBground", &GearFrame::m_greyBground);
    fields.Optional("m_grayIconEffect", &GearFrame::m_grayIconEffect);
    fields.Optional("m_equipIconEffect", &GearFrame::m_equipIconEffect);
}

void GearFrame::Awake() {
    m_subtractButton->onClick.Add(this, &GearFrame::OnSubtractClicked);
}

void GearFrame::InitWithData(UIGearDTOPtr gearDTO) {
    m_gearDTO = std::move(gearDTO);
    if (m_nameText) m_nameText->Localise(m_gearDTO->tidName);
    ShowLevel(m_gearDTO->level);
    if (!m_roleIcon || !m_gearDTO->roleVisualConfig) return;
    // Renewed before the new load, so that a role icon still on its way for earlier gear cannot
    // replace this one.
    m_roleLoad.RenewLifetime();
    ShowRoleIcon(&m_roleLoad, m_roleIcon, *m_gearDTO->roleVisualConfig, m_roleContainer);
}

// Stars and numeral exclude each other. With five star objects, level 3 lights the first three and
// hides the numeral, while level 6 lights none and shows "6" instead.
void GearFrame::ShowLevel(int level) {
    const bool outOfStars = level > Count(m_levelStars);
    if (m_levelNumeralContainer && m_levelNumeralText) {
        m_levelNumeralContainer->SetActive(outOfStars);
        m_levelNumeralText->SetText(std::to_string(level));
    }
    for (int star = 0; star < Count(m_levelStars); ++star) {
        m_levelStars[star]->SetActive(star < level && !outOfStars);
    }
}

void GearFrame::SetIcon(std::shared_ptr<engine::Sprite> icon) {
    m_icon->SetSprite(std::move(icon));
    m_icon->SetObjectActive(true);
    SetActiveIfSet(m_emptyIcon, false);
}

void GearFrame::SetInteractive(bool interactive) {
    SetActiveIfSet(m_greyBground, !interactive);
    if (m_grayIconEffect) m_grayIconEffect->SetEnabled(!interactive);
    SetActiveIfSet(m_emptyIcon, interactive);
}

void GearFrame::ShowSelectedState(bool show) {
    m_selectedStateParent->SetActive(show);
    if (!show) m_selectedAmount = 0;
}

// At the maximum the amount stays as it is, but the selected state is still shown. With a maximum
// of 3, an amount of 2 becomes "3/3", and a further call leaves it there.
void GearFrame::IncreaseSelectedAmount(int maxAmount) {
    if (m_selectedAmount < maxAmount) {
        ++m_selectedAmount;
        ShowSelectedAmount(maxAmount);
    }
    ShowSelectedState(true);
}

// With a maximum of 5, an amount of 2 becomes "1/5". An amount of 1 drops to zero, which hides the
// selected state and puts the plain "5" back. An amount already at zero takes that same path and
// never goes negative.
void GearFrame::DecreaseSelectedAmount(int maxAmount) {
    if (m_selectedAmount > 0) --m_selectedAmount;
    if (m_selectedAmount > 0) return ShowSelectedAmount(maxAmount);
    ShowSelectedState(false);
    SetGearAmount(maxAmount);
}

void GearFrame::ShowSelectedAmount(int maxAmount) {
    m_gearAmountText->SetText(Format("{0}/{1}", m_selectedAmount, maxAmount));
}

void GearFrame::SetGearAmount(int amount) {
    m_gearAmountText->SetText(Format("{0}", amount));
}

void GearFrame::ShowGearAmount(bool show) {
    m_gearAmountParent->SetActive(show);
}

void GearFrame::ShowEquipEffect(bool show) {
    SetActiveIfSet(m_equipIconEffect, show);
}

void GearFrame::OnSubtractClicked() {
    // The screen is looked up on the first click and then kept. A lookup that finds none is
    // repeated on the next click.
    if (!m_gearScreen)
        m_gearScreen = m_uIService->GetScreen(IGearSacrificeGroups::kScreenId).As<IGearSacrificeGroups>();
    if (!m_gearScreen || !m_gearDTO) return;
    // The screen refreshes its list inside the call, which may give this frame other gear.
    const UIGearDTOPtr gear = m_gearDTO;
    // The screen answers for its whole selection, but the amount below belongs to this frame
    // alone. The decrease therefore comes second: it hides the selected state when this frame's
    // amount reaches zero, even if other gear is still selected.
    m_selectedStateParent->SetActive(m_gearScreen->OnGearToDestroyDeselected(gear));
    // The size is read after the deselection, and a group that no longer exists counts as zero.
    DecreaseSelectedAmount(m_gearScreen->FindGroupSize(gear->contentId, gear->level).value_or(0));
}

void GearPill::Describe(engine::Fields<GearPill>& fields) {
    fields.Required("m_container", &GearPill::m_container);
    fields.Optional("m_emptyFrame", &GearPill::m_emptyFrame);
    fields.Operation("OnShowExtraInfo", &GearPill::OnShowExtraInfo);
}

// Gear of the same sku and rarity, for instance after a change of level, only refills the present
// frame and loads nothing. While the frame is still loading there is none to keep, so even the
// same gear starts over.
void GearPill::Init(UIGearDTOPtr gearDTO) {
    NotNull(gearDTO.get(), "gearDTO");
    // The rarity matters only for placeholders, which all have the same sku.
    const bool keepsFrame =
        m_gearDTO && m_frameInstance && m_gearDTO->sku == gearDTO->sku && m_gearDTO->raritySku == gearDTO->raritySku;
    // The comparison above needs the old data, which Reset clears. Reset in turn has to come
    // before the new data is stored, or it would clear that too.
    if (!keepsFrame) Reset();
    m_gearDTO = std::move(gearDTO);
    if (keepsFrame) return m_frameInstance->InitWithData(m_gearDTO);
    LoadFrame();
    LoadIcon();
}

// The empty frame is held in m_frameInstance like a real one. Since Reset leaves m_gearDTO null,
// the next Init does not take it for a frame worth keeping.
void GearPill::Clear(bool interactive) {
    Reset();
    if (!m_emptyFrame) return;
    m_frameInstance = engine::Instantiate(m_emptyFrame, m_container.get());
    m_frameInstance->SetInteractive(interactive);
}

void GearPill::Reset() {
    // Ends the pending loads, whose callbacks would otherwise fill the emptied container with a
    // frame for the earlier gear.
    m_loads.RenewLifetime();
    DiscardChildren(*m_container);
    m_gearDTO = nullptr;
    m_frameTemplate = m_frameInstance = nullptr;
    m_icon = nullptr;
}

void GearPill::LoadFrame() {
    const std::string& rarity = m_gearDTO->raritySku;
    const auto& frame = ServiceWrapper<presentation::GameVisualsService>()
                            ->GetGearRarityCollection()
                            ->GetPrefab(rarity)
                            .collectionFrame;
    // Without a valid key no frame is requested, so the card is never built, though the picture is
    // still loaded and can be read through icon().
    if (!frame.RuntimeKeyIsValid())
        return LogChannels::UI().LogError("Visual configs not defined for the gear rarity  " + rarity);
    ServiceWrapper<device::IAssetRefsService>()->LoadAssetAsync<GearFrame>(
        frame, Bind(&m_loads, [this](const Ref<GearFrame>& loaded) {
            m_frameTemplate = loaded;
            BuildFrameIfLoaded();
        }));
}

void GearPill::LoadIcon() {
    const engine::AssetReference picture = m_gearDTO->GetUIIconAssetReference();
    if (!picture.RuntimeKeyIsValid())
        return LogChannels::UI().LogError("Visual configs not defined for the gear DTO " + m_gearDTO->sku);
    LoadSprite(&m_loads, picture, [this](std::shared_ptr<engine::Sprite> loaded) {
        m_icon = std::move(loaded);
        BuildFrameIfLoaded();
    });
}

// Called by both load callbacks, which may finish in either order. The first finds the other part
// missing and returns, and the second builds the frame.
void GearPill::BuildFrameIfLoaded() {
    if (!m_frameTemplate || !m_icon || !m_container) return;
    m_frameInstance = engine::Instantiate(m_frameTemplate, m_container.get());
    m_frameInstance->InitWithData(m_gearDTO);
    m_frameInstance->SetIcon(m_icon);
    ShowGroupAmount();
}

// Does nothing unless the current screen groups gear and has a group for this content id and
// level. The same gear at another level is counted apart.
void GearPill::ShowGroupAmount() {
    const auto groups = m_uIService->GetCurrentScreen().As<IGearSacrificeGroups>();
    const auto size = groups ? groups->FindGroupSize(m_gearDTO->contentId, m_gearDTO->level) : std::nullopt;
    if (!size) return;
    m_frameInstance->ShowGearAmount(true);
    m_frameInstance->SetGearAmount(*size);
}

// A call made before the frame exists has no effect and is not remembered for later.
void GearPill::ShowEquipEffect(bool show) {
    if (m_frameInstance) m_frameInstance->ShowEquipEffect(show);
}

void GearPill::OnShowExtraInfo() {
    if (!m_gearDTO) return;
    // An id below 1 stands for no particular piece, so the preview is the general one for gear.
    if (m_gearDTO->contentId < 1)
        return m_uIService->OpenGenericCurrencyPreview(content::CurrencyTypeDefinition::GearId);
    m_uIService->OpenCurrencyPreview(m_gearDTO->contentId);
}

void GearInfoView::Describe(engine::Fields<GearInfoView>& fields) {
    fields.Optional("m_nameText", &GearInfoView::m_nameText);
    fields.Optional("m_icon", &GearInfoView::m_icon);
    fields.Optional("m_emptyIcon", &GearInfoView::m_emptyIcon);
    fields.Optional("m_levelText", &GearInfoView::m_levelText);
    fields.Optional("m_rarityText", &GearInfoView::m_rarityText);
}

void GearInfoView::InitWithData(UIGearDTOPtr gearDTO) {
    m_gearDTO = std::move(gearDTO);
    if (m_nameText) m_nameText->Localise(m_gearDTO->tidName);
    // Both numbers follow one rule: the text is set, then hidden if the value is not above zero.
    // Level 4 with rarity 0 shows only the "4".
    for (const auto& [text, value] :
         {std::pair(m_levelText, m_gearDTO->level), std::pair(m_rarityText, m_gearDTO->rarity)}) {
        if (text) text->SetText(std::to_string(value));
        SetActiveIfSet(text, value > 0);
    }
    const engine::AssetReference picture = m_gearDTO->GetUIIconAssetReference();
    // Drops the picture still loading for earlier gear before asking for the new one.
    m_iconLoad.RenewLifetime();
    ShowSprite(&m_iconLoad, m_icon, picture);
    // Decided by the key alone, without waiting for the picture to load.
    SetActiveIfSet(m_emptyIcon, !picture.RuntimeKeyIsValid());
}

}  // namespace kinfolds::ui
