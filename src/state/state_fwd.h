/*
 * Declares classes by namespace without defining them, so that a header can use pointers and
 * references to them without including their definitions.
 */
#pragma once

// The player-state classes and the services they are built on, for headers that only name them.

namespace kinfolds::foundation {
// A class has to stand in the namespace that defines it; elsewhere the line would declare a
// different type.
class GearInstance;
class HeroInstance;
class IEngineEventsService;
class IMessengerService;
class IPersistenceService;
class NonFungibleCurrencyInstance;
class RandomMD5;
}  // namespace kinfolds::foundation

namespace kinfolds::device {
class IAppTimeTrackerService;
class IQsPlayerPrefs;
}  // namespace kinfolds::device

namespace kinfolds::analytics {
class IAnalyticsService;
}

namespace kinfolds::network {
class INetworkService;
}

namespace kinfolds::battle {
class RewardPackResult;
}

namespace kinfolds::state {
// An incomplete type is enough for reference parameters, as in ShopService, but calling a member
// or holding one by value needs the real header.
class CurrenciesCollection;
class GearService;
class IAFKRewardService;
class ICampaignIdleRecord;
class IContentService;
class ICurrencyService;
class IHeroContentService;
class IHeroesService;
class IKinfoldSlots;
class ILoopsMediator;
class IMainLoopAllies;
class IPlayerProfileService;
class IProgressRecorderService;
class ISocialService;
class ITextNotifier;
class IUIBadgeService;
class PersistenceDataCurrencies;
class PersistenceDataGear;
class PersistenceDataHeroes;
class PersistenceDataRewards;
class PersistenceDataSocial;
class PersistenceDataTutorial;
class Price;
class RandomService;
class RewardsService;
class Shop;
class ShopService;
class StatsService;
class TransactionsService;
}  // namespace kinfolds::state
