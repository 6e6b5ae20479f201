#pragma once

#include <gmock/gmock.h>

#include "base/clock.h"
#include "battle/damage/health_processor.h"
#include "battle/snapshot/loop_data_parser.h"
#include "battle/standalone/standalone_controllers.h"
#include "support/base/log_capture.h"
#include "support/content/test_content.h"

namespace kinfolds::battle {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

template <class Failure = Exception>
auto FailsWith(const std::string& piece) {
    return testing::ThrowsMessage<Failure>(HasSubstr(piece));
}

// A main loop over content with round numbers, so that tuning the game does not move these tests. A "knight" has
// 1000 hit points and a "rat" 300; both attack once a second, and a hit of amount d deals d * d / 100, so a knight
// deals 100 and a rat 1. The region has five waves of two rats, each worth 3 "sc", and revives after 7 seconds.
//
// Change `content` first; it is loaded when the catalogue is first needed.
class TrainingGround : public testing::Test {
protected:
    TrainingGround();

    // Gives knights an ability. Each ingredient is "target type name=value ...", where "if=" names a condition.
    void Skill(float cooldown, const std::vector<std::string>& ingredients);
    // Gives a hero a passive. Each effect is "target condition type name=value ...", where "rank=" locks it.
    void Trait(const std::string& hero, const std::vector<std::string>& effects, bool stackable = false);

    const content::IConsumerContentCatalog& Catalog();
    // Empty at first.
    MainLoopControllerStandalone& Loop();
    LoopModel& Model() { return *Loop().GetLoopModel(); }
    // Both join the loop on the side's next slot.
    HeroPtr Ally(const std::string& sku = "knight") { return Spawn(sku, HeroType::Player); }
    HeroPtr Enemy(const std::string& sku = "rat") { return Spawn(sku, HeroType::Enemy); }
    void Cast(const HeroPtr& caster);

    // A saved loop with that many knights and no enemies yet.
    static LoopRawState Saved(int knights);
    std::shared_ptr<MainLoopControllerStandalone> Resume(const LoopRawState& state);
    static void RunUntil(LoopStandaloneControllerBase& loop, double seconds);

    // A hit that is dealt as it stands.
    static DamageOutputData Hit(const HeroPtr& attacker, const HeroPtr& defender, float amount);

    // An effect that starts at 0 and ticks every half second.
    template <class Kind, class... Extra>
    static std::shared_ptr<Kind> Put(const HeroPtr& hero, const HeroPtr& source, float duration, Extra... extra) {
        auto effect = std::make_shared<Kind>(duration, 0.5f, 0, source->battleId, source->model()->sku, 0, extra...);
        hero->AddStatusEffect(effect);
        return effect;
    }

    SteppedClock clock;
    test::LogCapture log;
    test::TestContent content;

private:
    HeroPtr Spawn(const std::string& sku, HeroType type);

    std::shared_ptr<content::IConsumerContentCatalog> m_catalog;
    std::shared_ptr<MainLoopControllerStandalone> m_loop;
};

}  // namespace kinfolds::battle
