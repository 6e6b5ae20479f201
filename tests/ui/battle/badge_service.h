#pragma once

#include "state/records/persistence_data_badges.h"
#include "support/state/test_state.h"
#include "ui/badges/ui_badge_service.h"

namespace kinfolds::test {

// Registers a badge service that knows of no missions and no loops.
inline std::shared_ptr<state::IUIBadgeService> AddBadgeService(TestState& player) {
    player.persistence->CreatePersistence<state::PersistenceDataBadges>();
    return player.Add<state::IUIBadgeService>(
        std::make_shared<ui::UIBadgeService>(player.persistence, player.shops, player.messenger, player.heroes, nullptr,
                                             nullptr, player.contentService, nullptr, nullptr));
}

}  // namespace kinfolds::test
