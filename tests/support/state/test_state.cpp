#include "support/state/test_state.h"

#include "battle/stats/stats_calculators.h"
#include "content/currency/currency_table.h"
#include "device/prefs/qs_player_prefs.h"
#include "state/records/persistence_data_currencies.h"
#include "state/records/persistence_data_rewards.h"
#include "state/records/persistence_data_tutorial.h"
#include "state/wallet/transactions_service.h"
#include "support/content/test_content.h"

namespace kinfolds::test {

using namespace state;
using std::make_shared;

TestState::TestState(TestStateOptions options) : catalog(options.catalog ? options.catalog : ShippedContent()) {
    InstallCoreServices();
    InstallContentServices(options);
    InstallGameServices(options);
}

void TestState::InstallCoreServices() {
    engineEvents = Add<foundation::IEngineEventsService>(make_shared<foundation::EngineEventsServiceDummy>());
    timeTracker = Add<device::IAppTimeTrackerService>(make_shared<FakeTimeTracker>());
    analytics = Add<analytics::IAnalyticsService>(make_shared<RecordingAnalytics>());
    network = Add<network::INetworkService>(make_shared<ScriptedNetworkService>());
    profilePrefs = make_shared<device::QsPlayerPrefs_Memory>("profile");
    shopPrefs = make_shared<device::QsPlayerPrefs_Memory>("shop");
}

void TestState::InstallContentServices(const TestStateOptions& options) {
    contentService = Add<IContentService>(make_shared<ContentService>(catalog));
    const auto heroContent = Add<IHeroContentService>(make_shared<HeroContentService>(catalog));
    persistence = Add<foundation::IPersistenceService>(make_shared<foundation::PersistenceServiceMock>());
    persistence->CreatePersistence<PersistenceDataHeroes>()->InjectDependencies(heroContent);
    persistence->CreatePersistence<PersistenceDataGear>()->InjectDependencies(contentService);
    persistence->CreatePersistence<PersistenceDataRewards>();
    persistence->CreatePersistence<PersistenceDataTutorial>();
    progressRecorder = Add<IProgressRecorderService>(
        options.makeProgressRecorder ? options.makeProgressRecorder() : make_shared<JournalProgressRecorder>(journal));
    wallet = Add<ICurrencyService>(
        make_shared<CurrencyService>(persistence, persistence->CreatePersistence<PersistenceDataCurrencies>(),
                                     messenger, network, contentService, analytics));
}

void TestState::InstallGameServices(const TestStateOptions& options) {
    random = Add<RandomService>(make_shared<RandomService>());
    random->InitializeSeeds(
        {{RandomService::MainLoopRewardsKey, 1}, {RandomService::SecLoopRewardsKey, 2}, {RandomService::GearKey, 3}});
    rewards = Add<RewardsService>(
        make_shared<RewardsService>(random, contentService, network, wallet, persistence, progressRecorder));
    Add<TransactionsService>(make_shared<TransactionsService>(wallet, std::weak_ptr<ITextNotifier>()));
    profile = Add<IPlayerProfileService>(
        make_shared<PlayerProfileService>(wallet, contentService, messenger, network, analytics, engineEvents,
                                          profilePrefs, timeTracker, foundation::QsLogger::Instance()));
    shops = Add<ShopService>(make_shared<ShopService>(contentService, wallet, network, analytics, profile, messenger,
                                                      shopPrefs, progressRecorder));
    social = Add<ISocialService>(
        make_shared<SocialServiceGRPC>(network, messenger, persistence->CreatePersistence<PersistenceDataSocial>()));
    gear = Add<GearService>(make_shared<GearService>(contentService, persistence->GetPersistence<PersistenceDataGear>(),
                                                     random, profile, analytics, progressRecorder, messenger, network));
    heroes = Add<IHeroesService>(make_shared<HeroesService>(
        foundation::ServiceLocator::Instance().Get<IHeroContentService>(),
        persistence->GetPersistence<PersistenceDataHeroes>(), gear, catalog->RankTable(),
        catalog->RankUpRequirementsTable(), wallet, options.loopsMediator ? options.loopsMediator : loops,
        progressRecorder, messenger, analytics, profile));
    stats = Add<StatsService>(make_shared<StatsService>(
        contentService, std::weak_ptr<IKinfoldSlots>(), heroes, gear, std::weak_ptr<IMainLoopAllies>(),
        make_shared<battle::ContentStatsCalculator>(*catalog), make_shared<battle::BaseStatsCalculator>(*catalog),
        make_shared<battle::GearStatsCalculator>(*catalog), make_shared<battle::RegionStatsCalculator>(*catalog)));
    gear->InjectDependencies(stats, heroes);
}

void TestState::SetBalance(const std::string& sku, uint64_t amount) {
    const auto record = persistence->GetPersistence<PersistenceDataCurrencies>();
    if (const auto entry = record->GetPersistenceData(CurrencyId(sku))) {
        dynamic_cast<PersistenceDataCurrencyFungible&>(*entry).amount = amount;
    } else {
        record->AddPersistenceData(make_shared<PersistenceDataCurrencyFungible>(CurrencyId(sku), amount));
    }
}

std::shared_ptr<foundation::HeroInstance> TestState::AddHero(const std::string& instanceId, const std::string& sku,
                                                             int level, int rank) {
    return NotNull(heroes->heroesPersistenceData()->AddHero(instanceId, sku, level, rank), sku.c_str());
}

std::shared_ptr<foundation::GearInstance> TestState::AddGear(const std::string& instanceId, const std::string& sku,
                                                             int level) {
    return NotNull(gear->gearPersistenceData()->AddGear(instanceId, sku, 0, level), sku.c_str());
}

int TestState::CurrencyId(const std::string& sku) const {
    return NotNull(catalog->CurrencyTable()->GetDefinitionBySku(sku), sku.c_str())->Id();
}

}  // namespace kinfolds::test
