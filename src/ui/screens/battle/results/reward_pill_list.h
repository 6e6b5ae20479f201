#pragma once

#include "battle/rewards/reward_pack_result.h"
#include "ui/widgets/fwd.h"

namespace kinfolds::ui {

// Shows a pack of rewards as pills under one holder, using the same pills again for the next pack.
class RewardPillList {
public:
    // Empties the holder.
    void Initialize(engine::Ref<engine::Transform> holder, engine::Ref<RewardPill> pillTemplate);
    void Show(const battle::RewardPackResult& rewards);

    // Flies each currency to its counter, from its pill or, without one, from the holder.
    void LaunchTrails(const battle::RewardPackResult& rewards) const;
    void LaunchTrailsFromHolder(const battle::RewardPackResult& rewards) const;

private:
    void LaunchTrail(const std::string& sku, uint32_t amount, const engine::Component& origin) const;

    engine::Ref<engine::Transform> m_holder;
    engine::Ref<RewardPill> m_pillTemplate;
    std::vector<engine::Ref<RewardPill>> m_pillInstances;
    std::map<std::string, engine::Ref<RewardPill>> m_pillsByCurrency;
    foundation::ServiceWrapper<state::ICurrencyService> m_currencyService;
    foundation::ServiceWrapper<IUIService> m_uiService;
};

}  // namespace kinfolds::ui
