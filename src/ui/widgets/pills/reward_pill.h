/*
 * Declares a view for one currency and a pill that picks the view for a reward at run time; the
 * pill owns up to three views, made from its templates under one container.
 */
#pragma once

#include "ui/widgets/fwd.h"

namespace kinfolds::ui {

// A currency's name, amount and picture.
class FungibleInfoView : public engine::Component {
public:
    static void Describe(engine::Fields<FungibleInfoView>& fields);

    virtual void InitWithData(UIFungibleDTOPtr dto);
    virtual void InitWithData(const std::string& tidName, uint64_t amount, const engine::AssetReference& icon);
    void SetAmountLabelColor(engine::Color color);
    void OnShowExtraInfo();

private:
    engine::Ref<QsText> m_nameText;
    engine::Ref<engine::SceneObject> m_amountBox;
    engine::Ref<engine::Text> m_amountText;
    // Puts an "x" before the formatted number.
    bool m_showXInAmount = true;
    engine::Ref<engine::Image> m_icon;
    foundation::ServiceWrapper<IUIService> m_uIService;
    // Set only when filled from a DTO; null until then, and the preview operation does nothing.
    UIFungibleDTOPtr m_dto;
    // Lifetime of the pending icon load, renewed each time the view is filled.
    Owner m_iconLoad;
};

// Shows any reward through the view of its kind, which it makes on first use.
class RewardPill : public engine::Component {
public:
    static void Describe(engine::Fields<RewardPill>& fields);

    // Null shows nothing.
    void Init(UIRewardDTOPtr reward);
    const UIRewardDTOPtr& data() const { return m_data; }

private:
    void Awake() override;
    template <class View>
    View& ShowView(engine::Ref<View>& instance, const engine::Ref<View>& viewTemplate);

    engine::Ref<FungibleInfoView> m_fungiblePillTemplate;
    engine::Ref<HeroPill> m_heroPillTemplate;
    engine::Ref<GearPill> m_gearPillTemplate;
    engine::Ref<engine::Transform> m_container;
    UIRewardDTOPtr m_data;
    // These three stay empty until a reward of their kind comes. After Init at most one of them is
    // active.
    engine::Ref<FungibleInfoView> m_fungiblePill;
    engine::Ref<HeroPill> m_heroPill;
    engine::Ref<GearPill> m_gearPill;
};

}  // namespace kinfolds::ui
