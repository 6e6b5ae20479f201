/*
 * Fills a reward widget by finding the concrete type of the reward and handing it to a view built
 * for that type, and fills the currency view itself. Init first hides all that the container
 * holds, then ShowView makes or wakes a single view and the reward is passed to it. Views are kept
 * once made, so a pill can go from one kind of reward to another and back without new instances.
 * The currency view also remembers its DTO for the preview.
 */
#include "ui/widgets/pills/reward_pill.h"

#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "foundation/extensions/scene_extensions.h"
#include "foundation/text/string_utils.h"
#include "ui/framework/ui_service.h"
#include "ui/text/qs_text.h"
#include "ui/view_models/gear_dtos.h"
#include "ui/widgets/pills/gear_pill.h"
#include "ui/widgets/pills/hero_pill.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

void FungibleInfoView::Describe(engine::Fields<FungibleInfoView>& fields) {
    fields.Optional("m_nameText", &FungibleInfoView::m_nameText);
    fields.Optional("m_amountBox", &FungibleInfoView::m_amountBox);
    fields.Optional("m_amountText", &FungibleInfoView::m_amountText);
    fields.Optional("m_showXInAmount", &FungibleInfoView::m_showXInAmount);
    fields.Optional("m_icon", &FungibleInfoView::m_icon);
    fields.Operation("OnShowExtraInfo", &FungibleInfoView::OnShowExtraInfo);
}

void FungibleInfoView::InitWithData(UIFungibleDTOPtr dto) {
    m_dto = NotNull(std::move(dto), "dto");
    InitWithData(m_dto->tidName, m_dto->amount, m_dto->GetUIIconAssetReference());
}

// Does not touch m_dto, so a view filled only through this overload has no preview to open.
void FungibleInfoView::InitWithData(const std::string& tidName, uint64_t amount, const engine::AssetReference& icon) {
    if (m_nameText) m_nameText->Localise(tidName);
    if (m_amountText) {
        const std::string number = foundation::StringUtils::FormatBigNumber(static_cast<double>(amount), 1);
        m_amountText->SetText(m_showXInAmount ? "x" + number : number);
        // An amount of 0 hides the box. The text is still set, and without a text the box is left
        // as it was.
        SetActiveIfSet(m_amountBox, amount != 0);
    }
    // Renewed before the new load starts, so that a slow icon of the earlier content cannot arrive
    // late and replace this one.
    m_iconLoad.RenewLifetime();
    ShowSprite(&m_iconLoad, m_icon, icon);
}

void FungibleInfoView::SetAmountLabelColor(engine::Color color) {
    if (m_amountText) m_amountText->SetColor(color);
}

void FungibleInfoView::OnShowExtraInfo() {
    if (m_dto) m_uIService->OpenCurrencyPreview(m_dto->contentId);
}

void RewardPill::Describe(engine::Fields<RewardPill>& fields) {
    fields.Required("m_fungiblePillTemplate", &RewardPill::m_fungiblePillTemplate);
    fields.Required("m_heroPillTemplate", &RewardPill::m_heroPillTemplate);
    fields.Required("m_gearPillTemplate", &RewardPill::m_gearPillTemplate);
    fields.Required("m_container", &RewardPill::m_container);
}

void RewardPill::Awake() {
    // A pill that was filled while inactive has hidden its placeholders, and must keep its views.
    if (!m_fungiblePill && !m_heroPill && !m_gearPill) foundation::DestroyAllChildren(m_container);
}

template <class View>
View& RewardPill::ShowView(engine::Ref<View>& instance, const engine::Ref<View>& viewTemplate) {
    // The reference is to the caller's own field, so the new view is stored there and the next
    // call finds it.
    if (!instance) instance = engine::Instantiate(viewTemplate, m_container.get());
    // Init has just switched off the children of the container, a reused view among them.
    instance->SetObjectActive(true);
    return *instance;
}

void RewardPill::Init(UIRewardDTOPtr reward) {
    // This covers placeholders too, since a pill filled while inactive gets here before Awake
    // could destroy them.
    for (const engine::Transform* child : m_container->Children()) {
        child->SetObjectActive(false);
    }
    m_data = std::move(reward);
    // A null reward fails all three casts, as does one of another kind, and the container then
    // stays hidden.
    if (const auto fungible = std::dynamic_pointer_cast<UIFungibleDTO>(m_data)) {
        ShowView(m_fungiblePill, m_fungiblePillTemplate).InitWithData(fungible);
    } else if (const auto gear = std::dynamic_pointer_cast<UIGearDTO>(m_data)) {
        ShowView(m_gearPill, m_gearPillTemplate).Init(gear);
    } else if (const auto hero = std::dynamic_pointer_cast<UIHeroDTO>(m_data)) {
        ShowView(m_heroPill, m_heroPillTemplate).Init(hero);
    }
}

}  // namespace kinfolds::ui
