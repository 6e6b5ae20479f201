#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/application/engine_events_service.h"
#include "state/content/content_service.h"
#include "state/gear/gear_service.h"
#include "state/heroes/heroes_service.h"
#include "state/heroes/stats_service.h"
#include "state/player/player_profile_service.h"
#include "state/player/social_service.h"
#include "state/rewards/random_service.h"
#include "state/rewards/rewards_service.h"
#include "state/shops/shop_service.h"
#include "state/wallet/currency_service.h"
#include "support/analytics/recording_analytics.h"
#include "support/foundation/test_services.h"
#include "support/network/scripted_network_service.h"
#include "support/state/state_doubles.h"

namespace kinfolds::test {

// What a test may swap; anything left empty gets the shipped content or a double.
struct TestStateOptions {
    std::shared_ptr<content::IConsumerContentCatalog> catalog = nullptr;
    std::shared_ptr<state::ILoopsMediator> loopsMediator = nullptr;
    // Called once the messenger, the content and the persistence services are registered.
    std::function<std::shared_ptr<state::IProgressRecorderService>()> makeProgressRecorder = nullptr;
};

// The player-state services of a new player, wired as in the game and registered in the locator, over
// records that stay in memory and a network that answers only when told to. It brings no clock: put
// a SteppedClock or a TestEngine before it.
class TestState : public TestServices {
public:
    explicit TestState(TestStateOptions options = {});

    // These three write the records directly: nothing is broadcast, sent or reported.
    void SetBalance(const std::string& sku, uint64_t amount);
    std::shared_ptr<foundation::HeroInstance> AddHero(const std::string& instanceId, const std::string& sku,
                                                      int level = 1, int rank = 1);
    std::shared_ptr<foundation::GearInstance> AddGear(const std::string& instanceId, const std::string& sku,
                                                      int level = 1);

    int CurrencyId(const std::string& sku) const;

    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<content::IConsumerContentCatalog> catalog;
    std::shared_ptr<ScriptedNetworkService> network;
    std::shared_ptr<RecordingAnalytics> analytics;
    // Raises nothing by itself; invoke its events.
    std::shared_ptr<foundation::IEngineEventsService> engineEvents;
    std::shared_ptr<FakeTimeTracker> timeTracker;
    std::shared_ptr<device::IQsPlayerPrefs> profilePrefs;
    std::shared_ptr<device::IQsPlayerPrefs> shopPrefs;
    std::shared_ptr<foundation::IPersistenceService> persistence;
    std::shared_ptr<state::IContentService> contentService;
    std::shared_ptr<state::IProgressRecorderService> progressRecorder;
    // In use unless the options brought another mediator.
    std::shared_ptr<JournalLoopsMediator> loops = std::make_shared<JournalLoopsMediator>(journal);
    std::shared_ptr<state::ICurrencyService> wallet;
    std::shared_ptr<state::RandomService> random;
    std::shared_ptr<state::RewardsService> rewards;
    std::shared_ptr<state::IPlayerProfileService> profile;
    std::shared_ptr<state::ShopService> shops;
    std::shared_ptr<state::ISocialService> social;
    std::shared_ptr<state::GearService> gear;
    std::shared_ptr<state::IHeroesService> heroes;
    // Knows no kinfold and no main loop.
    std::shared_ptr<state::StatsService> stats;

private:
    void InstallCoreServices();
    void InstallContentServices(const TestStateOptions& options);
    void InstallGameServices(const TestStateOptions& options);
};

}  // namespace kinfolds::test
