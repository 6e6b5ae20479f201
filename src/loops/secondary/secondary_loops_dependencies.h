/*
 * Bundles the shared services that the secondary loops code needs into one value, so that they can
 * be handed over together instead of being looked up one by one. Copies share the same objects,
 * and a default-made value holds only null pointers.
 */
#pragma once

#include "loops/secondary/fwd.h"
#include "state/state_fwd.h"

namespace kinfolds::device {
// Declaring these is enough for the shared pointers below; code that calls the services needs
// their own headers.
class IPlayerPrefsService;
class IPushNotificationService;
}  // namespace kinfolds::device
namespace kinfolds::presentation {
class ICameraKinfoldsService;
}

namespace kinfolds::loops {

// What the secondary loops service and its modules work with.
struct SecondaryLoopsDependencies {
    // From the registered services; the record comes from the persistence service.
    static SecondaryLoopsDependencies FromLocator();

    // Everyone who holds a copy works on this one record, so a change made through it is seen by
    // the others at once.
    std::shared_ptr<PersistenceDataSecondaryLoops> record;
    std::shared_ptr<foundation::IMessengerService> messenger;
    std::shared_ptr<network::INetworkService> network;
    std::shared_ptr<state::IContentService> content;
    std::shared_ptr<state::IHeroesService> heroes;
    std::shared_ptr<state::RandomService> random;
    std::shared_ptr<state::RewardsService> rewards;
    std::shared_ptr<state::ICurrencyService> wallet;
    std::shared_ptr<state::StatsService> stats;
    std::shared_ptr<state::IPlayerProfileService> profile;
    std::shared_ptr<ICameraKinfoldsService> camera;
    std::shared_ptr<state::IProgressRecorderService> progress;
    std::shared_ptr<foundation::IEngineEventsService> engineEvents;
    std::shared_ptr<device::IPushNotificationService> pushNotifications;
    std::shared_ptr<analytics::IAnalyticsService> analytics;
    std::shared_ptr<device::IPlayerPrefsService> prefs;
    std::shared_ptr<foundation::IPersistenceService> persistence;
};

}  // namespace kinfolds::loops
