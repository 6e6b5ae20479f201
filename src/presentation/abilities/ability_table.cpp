#include "presentation/abilities/ability_behaviour.h"
#include "presentation/abilities/ability_visuals_config.h"

namespace kinfolds::presentation {

namespace {

using Factory = std::shared_ptr<AbilityBehaviour> (*)();

template <class Performance>
std::shared_ptr<AbilityBehaviour> Make() {
    return std::make_shared<Performance>();
}

// The abilities that have a performance of their own, by sku.
const std::map<std::string_view, Factory> kPerformances = {};

}  // namespace

std::shared_ptr<AbilityBehaviour> AbilityVisualsConfig::GetAbilityBehaviour(std::string_view sku) {
    const auto found = kPerformances.find(sku);
    return found != kPerformances.end() ? found->second() : Make<AbilityGeneric>();
}

}  // namespace kinfolds::presentation
