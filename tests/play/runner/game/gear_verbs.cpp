/*
 * Adds two script verbs to the runner: one opens a gear screen for a hero and a slot, the other
 * steps the game and measures each step. The first turns the words of the command into a hero's
 * instance id and a gear type through two lookups, which throw PlayFailure on a name they can't
 * match, so a bad command stops before any screen is opened.
 */
#include "play/runner/game/gear_verbs.h"

#include <chrono>
#include <iostream>

#include "base/format.h"
#include "base/numbers.h"
#include "state/heroes/heroes_service.h"
#include "state/records/persistence_data_heroes.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/gear/gear_popups.h"
#include "ui/screens/gear/gear_upgrade_screen.h"

namespace kinfolds::play {
namespace {

using foundation::ServiceWrapper;
using GearType = ui::UIGearDTO::GearType;

std::string HeroIdOf(const std::string& sku) {
    for (const auto& hero : ServiceWrapper<state::IHeroesService>()->heroesPersistenceData()->GetAllHeroes()) {
        if (hero->sku == sku) return hero->instanceId;
    }
    throw PlayFailure("the player owns no " + sku);
}

GearType SlotOf(const std::string& name) {
    for (const GearType type : {GearType::Legs, GearType::Chest, GearType::Hands, GearType::Feet}) {
        // Matched by the sku's ending: "legs" fits the type whose sku is gear_type_legs.
        if (ui::UIGearDTO::TypeToSku(type) == "gear_type_" + name) return type;
    }
    throw PlayFailure("a slot is legs, chest, hands or feet");
}

void OpenGear(Run&, const Arguments& arguments) {
    const std::string heroId = HeroIdOf(arguments[1]);
    const GearType slot = SlotOf(arguments[2]);
    ui::ScreenParametersPtr parameters;
    // Each screen has a parameter type of its own, though all three take the same hero and slot.
    // The name picks the type here and the screen in OpenScreen below, so the two must stay
    // paired.
    if (arguments[0] == "GearUpgradeScreen") {
        parameters = std::make_shared<ui::GearUpgradeScreen::Params>(heroId, slot);
    } else if (arguments[0] == "GearInfoPopup") {
        parameters = std::make_shared<ui::GearInfoPopup::Params>(heroId, slot);
    } else if (arguments[0] == "GearEquipPopup") {
        parameters = std::make_shared<ui::GearEquipPopup::Params>(heroId, slot);
    } else {
        throw PlayFailure("not a gear screen: " + arguments[0]);
    }
    ServiceWrapper<ui::IUIService>()->OpenScreen(arguments[0], parameters);
}

// Wall-clock time, since the game's own clock steps evenly.
void FrameTimes(Run& run, const Arguments& arguments) {
    const int frames = Parse<int>(arguments[0]);
    double worst = 0;
    double total = 0;
    for (int frame = 0; frame < frames; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        run.Step();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        worst = std::max(worst, ms);
        total += ms;
    }
    // Steps of 10, 20 and 60 ms print a mean of 30 and a worst of 60.
    std::cout << Format("frames: {0}, mean {1} ms, worst {2} ms", frames, total / frames, worst) << std::endl;
}

}  // namespace

void AddGearVerbs(Verbs& verbs) {
    verbs.insert(
        verbs.end(),
        {
            {"open-gear SCREEN HERO SLOT", "open a gear screen for the first hero of that sku and a slot", OpenGear},
            {"frame-times FRAMES", "step so many frames and print how long they took", FrameTimes},
        });
}

}  // namespace kinfolds::play
