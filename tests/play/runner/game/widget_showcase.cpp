/*
 * A screen that fills a set of widgets with made-up heroes, gear, rewards and prices as it opens,
 * so that their looks can be seen side by side. Three operations then add what needs a trigger:
 * tooltips, a currency trail and an error popup. The tooltips and the trail take their places from
 * the pills, so those lists must be filled before the operations are used.
 */
#include "play/runner/game/widget_showcase.h"

#include "content/tables/gear.h"
#include "content/tables/hero.h"
#include "state/wallet/currency_service.h"
#include "ui/framework/panels/action_error_popup.h"
#include "ui/framework/screens/screen_utils.h"
#include "ui/framework/ui_service.h"
#include "ui/view_models/gear_dtos.h"
#include "ui/view_models/lookups.h"
#include "ui/view_models/ui_utils.h"
#include "ui/widgets/currency/price_widgets.h"
#include "ui/widgets/hero_picker/select_hero_widget.h"
#include "ui/widgets/pills/gear_pill.h"
#include "ui/widgets/pills/reward_pill.h"
#include "ui/widgets/tooltips/ui_tooltip.h"
#include "ui/widgets/trails/currency_trail_manager.h"

namespace kinfolds::play {
namespace {

using engine::Ref;
using std::make_shared;
using namespace ui;

class WidgetShowcase : public Screen {
public:
    static inline const device::AddressReference s_address{"Assets/Play/WidgetShowcase.mould"};

    static void Describe(engine::Fields<WidgetShowcase>& fields) {
        fields.Base<Screen>();
        fields.Required("m_heroes", &WidgetShowcase::m_heroes);
        fields.Required("m_gear", &WidgetShowcase::m_gear);
        fields.Required("m_rewards", &WidgetShowcase::m_rewards);
        fields.Required("m_price", &WidgetShowcase::m_price);
        fields.Required("m_buy", &WidgetShowcase::m_buy);
        fields.Required("m_tooltip", &WidgetShowcase::m_tooltip);
        fields.Required("m_rewardsTooltip", &WidgetShowcase::m_rewardsTooltip);
        fields.Operation("ShowTooltips", &WidgetShowcase::ShowTooltips);
        fields.Operation("EarnCoins", &WidgetShowcase::EarnCoins);
        fields.Operation("ShowError", &WidgetShowcase::ShowError);
    }

private:
    bool screenIsRoot() const override { return true; }

    void OnOpen() override {
        ShowHeroes();
        ShowGear();
        const UIRewardList rewards = UIUtils::GetPotentialRewards(
            "A[hero_volt;hero_kabuki;currencySet:gear_rare;sc:12400;xp:450;heroShopTicket:2]");
        // The pills set the count, not the rewards: a reward beyond the last pill is left out,
        // while every pill needs a reward at its index.
        for (int index = 0; index < Count(m_rewards); ++index) {
            m_rewards[index]->Init(rewards.at(index));
        }
        m_price->Initialize(*state::Price::PriceFromString("sc:10;xp:25000"));
        m_buy->SetPrice({"hc", 99'000});
    }

    // One for each rank, two beyond the table, and the three marks.
    void ShowHeroes() {
        SelectHeroWidget::Heroes heroes;
        for (int number = 1; number <= 10; ++number) {
            // The rows are taken in table order, so the hero table must have at least ten.
            const auto* row = lookups::Catalog().HeroTable()->GetDefinitions().at(number - 1);
            // The last two numbers run 1 and 1 for the first hero, 49 and 7 for the seventh, then
            // 64 and 1 for the eighth: the square keeps growing while the other wraps to stay
            // within 1 to 7.
            const foundation::HeroInstance hero("shown", row->Id(), row->Sku(), number * number, (number - 1) % 7 + 1);
            heroes.push_back(make_shared<UIHeroSelectableDTO>(hero));
        }
        // One mark each for the last three of the ten, so the first seven stay plain. These
        // indices depend on the loop above making ten heroes.
        heroes[7]->selected = true;
        heroes[8]->selectable = false;
        heroes[9]->isInSecondaryLoop = true;
        m_heroes->Initialize({});
        m_heroes->SetHeroes(heroes);
        m_heroes->Refresh();
    }

    void ShowGear() {
        constexpr std::array kSkus{"gear_tank_hands_common", "gear_damage_chest_rare", "gear_support_legs_elite",
                                   "gear_damage_feet_legendary", "gear_tank_chest_mythic"};
        // One sku for each pill, five at most: a sixth pill would make at() throw. The levels come
        // out odd, 1, 3, 5, 7 and 9, so each pill shows a different one.
        for (int index = 0; index < Count(m_gear); ++index) {
            const auto gear = make_shared<UIGearDTO>(lookups::Catalog().GearTable()->GetIdFromSku(kSkus.at(index)));
            gear->level = 2 * index + 1;
            m_gear[index]->Init(gear);
        }
    }

    // Each tooltip gets its content before it is placed and shown. They hang on the first gear
    // pill and the last reward pill, so neither list may be empty: front() and back() need an
    // element.
    void ShowTooltips() {
        m_tooltip->InitWithText("Gear", "Reinforce it to earn stars.");
        m_rewardsTooltip->Init(UIUtils::GetPotentialRewards("A[hc:20;hero_hydro;specialXp:5]"));
        UITooltip::PlaceAndShowTooltip(m_tooltip, m_gear.front()->GetComponent<engine::RectTransform>(), {0, 116},
                                       false, true);
        UITooltip::PlaceAndShowTooltip(m_rewardsTooltip, m_rewards.back()->GetComponent<engine::RectTransform>(),
                                       {0, 116}, false, true);
    }

    // The currency is really added through the service, so using this twice adds 24800. The amount
    // is written out again for the trail, and the two must be changed together. The trail is given
    // the position of the third reward pill, so there must be at least three.
    void EarnCoins() {
        lookups::Service<state::ICurrencyService>().Add("sc", 12400, {}, {}, "showcase");
        uiService()->currencyTrailManager()->LaunchCurrencyTrailAnimation(
            "sc", m_rewards.at(2)->GetTransform().Position(), 12400);
    }

    // The texts are fixed and no request is made: the popup can be seen without a failing server.
    void ShowError() {
        const auto error = make_shared<ActionErrorPopupParameters>();
        error->errorDescription = "The server refused heroes/levelUp.";
        error->extendedDescription = "The hero has reached the highest level of its rank.";
        uiService()->OpenScreen<ActionErrorPopup>(error);
    }

    Ref<SelectHeroWidget> m_heroes;
    // The lengths of these two lists drive the loops that fill them.
    std::vector<Ref<GearPill>> m_gear;
    std::vector<Ref<RewardPill>> m_rewards;
    Ref<MultiCurrencyPriceWidget> m_price;
    Ref<PriceButton> m_buy;
    Ref<UITooltip> m_tooltip;
    Ref<RewardsTooltip> m_rewardsTooltip;
};

}  // namespace

void RegisterWidgetShowcase() {
    RegisterScreens<WidgetShowcase>();
}

}  // namespace kinfolds::play
