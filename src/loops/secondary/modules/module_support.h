#pragma once

#include "analytics/analytics_service.h"
#include "analytics/reporters/game_analytics_reporter.h"
#include "battle/snapshot/loop_data_parser.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/definitions/extended_definitions.h"
#include "foundation/kernel/json/json_utils.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/messaging/messenger_service.h"
#include "loops/control/loop_client_controller_base.h"
#include "loops/secondary/records/persistence_data_secondary_loops.h"
#include "loops/secondary/secondary_loops_service.h"
#include "network/network_service.h"
#include "state/content/content_service.h"

// What the bodies of the secondary loops service and its modules have in common.
namespace kinfolds::loops::secondary {

inline constexpr int kRegularLoop = content::LoopTypeDefinition::RegularLoopId;
inline constexpr int kCampaignLoop = content::LoopTypeDefinition::CampaignLoopId;

inline const foundation::LogChannel& Log() {
    return foundation::LogChannels::SecondaryLoops();
}

// Runs one step of applying a reply; a failure is logged under the action's name, and the steps after it still run.
template <class Step>
bool Guarded(std::string_view actionName, Step step) {
    try {
        step();
        return true;
    } catch (const std::exception& exception) {
        SecondaryLoopsService::OnException(actionName, exception);
        return false;
    }
}

// For an exchange that failed: logs it, and goes on with `then` unless the owner has ended.
inline network::ErrorCallback OnFailedExchange(Owner* owner, std::string_view actionName, Action then = {}) {
    return Bind(owner, [actionName, then = std::move(then)](const network::ResponseStatus& status) {
        SecondaryLoopsService::OnErrorResponse(actionName, status.ErrorDetail);
        InvokeIfSet(then);
    });
}

inline std::string SnapshotText(const battle::LoopRawState& snapshot) {
    return foundation::JsonUtils::PrettyPrint(battle::LoopDataParser::LoopRawToJObject(snapshot));
}

inline HeroesBySlot AlliesBySlot(const battle::LoopControllerBase& controller) {
    HeroesBySlot heroes;
    for (const battle::HeroPtr& ally : controller.GetAlliedHeroes()) {
        heroes[ally->battleSlot] = ally->model()->instanceId;
    }
    return heroes;
}

inline analytics::HeroLineup LineupOf(const ISecondaryLoopsService& service, const HeroesBySlot& heroes) {
    constexpr int size = ISecondaryLoopsService::MaxHeroesInASecondaryLoop;
    std::array<std::string, size> skus;
    std::array<int, size> ranks{};
    std::array<int, size> levels{};
    std::array<int, size> powers{};
    service.ExtractHeroTrackingData(size, heroes, skus, ranks, levels, powers);
    analytics::HeroLineup lineup;
    for (int i = 0; i < size; ++i) {
        lineup[i] = {skus[i], ranks[i], levels[i], powers[i]};
    }
    return lineup;
}

}  // namespace kinfolds::loops::secondary
