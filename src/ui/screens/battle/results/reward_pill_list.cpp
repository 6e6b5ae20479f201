/*
 * Draws the currencies of a reward pack as pills and launches trails from them. Initialize must
 * come first, because it sets the holder and the template that the other calls rely on. Show fills
 * a pool of pills and rebuilds the map from sku to pill, and LaunchTrails later reads that map to
 * find where each trail starts.
 */
#include "ui/screens/battle/results/reward_pill_list.h"

#include "base/numbers.h"
#include "content/currency/currency_table.h"
#include "state/wallet/currency_service.h"
#include "ui/framework/ui_service.h"
#include "ui/view_models/reward_dtos.h"
#include "ui/widgets/pills/reward_pill.h"
#include "ui/widgets/trails/currency_trail_manager.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using namespace engine;

void RewardPillList::Initialize(Ref<Transform> holder, Ref<RewardPill> pillTemplate) {
    m_holder = std::move(holder);
    m_pillTemplate = std::move(pillTemplate);
    // The pool and the map are emptied along with the holder, so that neither goes on offering a
    // discarded pill.
    m_pillInstances.clear();
    m_pillsByCurrency.clear();
    DiscardChildren(*m_holder);
}

void RewardPillList::Show(const battle::RewardPackResult& rewards) {
    m_pillsByCurrency.clear();
    std::size_t used = 0;
    for (const auto& [sku, amount] : rewards.currencies()) {
        // The pool grows only when it runs out. With two pills and three currencies one more is
        // made; with one currency the first is set up again and the loop below hides the second.
        if (used == m_pillInstances.size()) m_pillInstances.push_back(Instantiate(m_pillTemplate, m_holder.get()));
        const Ref<RewardPill> pill = m_pillsByCurrency[sku] = m_pillInstances[used++];
        const auto reward = std::make_shared<UIFungibleDTO>(sku, amount);
        reward->contentId = m_currencyService->currencyTable()->GetIdFromSku(sku);
        pill->SetObjectActive(true);
        pill->Init(reward);
    }
    for (; used < m_pillInstances.size(); ++used) {
        m_pillInstances[used]->SetObjectActive(false);
    }
}

void RewardPillList::LaunchTrails(const battle::RewardPackResult& rewards) const {
    for (const auto& [sku, amount] : rewards.currencies()) {
        const auto pill = m_pillsByCurrency.find(sku);
        LaunchTrail(sku, amount, pill == m_pillsByCurrency.end() ? *m_holder : pill->second->GetTransform());
    }
}

void RewardPillList::LaunchTrailsFromHolder(const battle::RewardPackResult& rewards) const {
    for (const auto& [sku, amount] : rewards.currencies()) {
        LaunchTrail(sku, amount, *m_holder);
    }
}

void RewardPillList::LaunchTrail(const std::string& sku, uint32_t amount, const Component& origin) const {
    if (const auto trails = m_uiService->currencyTrailManager()) {
        // The amount is unsigned and may not fit an int: a plain cast could turn 3000000000 into a
        // negative number, hence the saturation.
        trails->LaunchCurrencyTrailAnimation(sku, origin.GetTransform().Position(), Saturate<int>(amount));
    }
}

}  // namespace kinfolds::ui
