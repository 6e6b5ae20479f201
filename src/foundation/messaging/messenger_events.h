/*
 * Gives broadcasters and listeners one shared spelling for each event on the bus. The messenger
 * matches on the characters of the text, so a listener is reached only under the very text that is
 * broadcast. The payload type stands only in the comment beside a constant: the compiler does not
 * check it, while MessageData compares types exactly when a listener reads the value. A change of
 * payload therefore has to be made at the sender, at the listeners and in the comment together.
 */
#pragma once

// The names on the messenger's bus, each with the payload it carries. Three constants differ from
// their text; scripts and stored data use the text, so it stays as it is.
namespace kinfolds::foundation::MessengerEvents {

// Framework
inline constexpr char NetworkActionSuccess[] = "NetworkActionSuccess";  // NetworkActionSuccessData
inline constexpr char NetworkActionError[] = "NetworkActionError";      // NetworkActionErrorData
inline constexpr char NetworkServiceEvent[] = "NetworkServiceEvent";    // NetworkServiceEventData
inline constexpr char ExplicitTimeSyncFailed[] = "ExplicitTimeSyncFailed";
// The width matters on both sides: broadcasting a plain 5 stores an int, and a listener that then
// calls As<int64_t>() throws into the broadcaster.
inline constexpr char TimeSyncDiscrepancy[] = "TimeSyncDiscrepancy";  // int64_t
inline constexpr char ConnectionLost[] = "ConnectionLost";
// PersistenceServiceLocal answers this by saving its dirty records inside the call, so the attempt
// is over when Broadcast returns.
inline constexpr char FlushPersistence[] = "FlushPersistence";
// LocalizationService sends this without a payload, so a listener that shows text has to ask
// Localise for it again.
inline constexpr char LanguageChanged[] = "LanguageChanged";
inline constexpr char ProfilingResetMinMax[] = "ProfilingResetMinMax";

// Screens and overlays
inline constexpr char SetInitialScreen[] = "SetInitialScreen";
inline constexpr char ScreenClosed[] = "ScreenClosed";              // the screen
inline constexpr char ScreenOpened[] = "ScreenOpened";              // the screen
// Both screen pointers in the record start as null, so a listener checks them before use.
inline constexpr char ScreenChanged[] = "ScreenChanged";            // ScreenChangedEventData
inline constexpr char ScreenGotFocus[] = "ScreenGotFocus";          // the screen
inline constexpr char ScreenLostFocus[] = "ScreenLostFocus";        // the screen
// Where a payload is optional, read it with TryAs, which gives null for an empty message; As would
// throw.
inline constexpr char ShowLoadingOverlay[] = "ShowLoadingOverlay";  // bool, or none
inline constexpr char HideLoadingOverlay[] = "HideLoadingOverlay";
inline constexpr char ShowUIBlock[] = "ShowUIBlock";
inline constexpr char HideUIBlock[] = "HideUIBlock";

// Battle screens
inline constexpr char UpdateMainLoopScreen[] = "UpdateMainLoopScreen";            // LoopScreenData
// The record is of the same type as for the main loop, so a handler that hears both can tell them
// apart only by the event name.
inline constexpr char UpdateSecondaryLoopScreen[] = "UpdateSecondaryLoopScreen";  // LoopScreenData
inline constexpr char EnemyKilledInWaveEnd[] = "EnemyKilledInWaveEnd";
inline constexpr char EnemiesAmountChanged[] = "EnemiesAmountChanged";
// The record holds the hero by shared pointer, so a listener that stores a copy of the record also
// keeps the hero alive.
inline constexpr char HeroHpChanged[] = "HeroHpChanged";  // HeroHpChange
inline constexpr char ManualAbilityActivation[] = "ManualAbilityActivation";
inline constexpr char AbilityReadyToTap[] = "AbilityReadyToTap";

// Main loop
inline constexpr char MainLoopCompleteReset[] = "MainLoopCompleteReset";
inline constexpr char MainLoopRewardsCollected[] = "MainLoopRewardsCollected";  // bool
// The text has a doubled e. A listener that types the constant's name as a literal hears nothing,
// so subscribe and compare through the constant.
inline constexpr char MainLoopRegionChanged[] = "MainLoopReegionChanged";       // int
inline constexpr char MainLoopInitialized[] = "MainLoopInitialized";

// Secondary and campaign loops
inline constexpr char SecondaryLoopStateChanged[] = "SecondaryLoopsUpdated";          // int, or none
inline constexpr char SecondaryLoopHeroEquipped[] = "SecondaryLoopHeroEquipped";      // LoopPrebattleHeroData
inline constexpr char SecondaryLoopHeroUnequipped[] = "SecondaryLoopHeroUnequipped";  // LoopPrebattleHeroData
// The list by slot keeps a place for each empty slot: with heroes a and b in the first and third
// of three slots it reads a, empty text, b. A position in it is thus a slot, and an empty text
// must not be looked up as a hero.
inline constexpr char SecondaryLoopSlotChanged[] = "SecondaryLoopSlotChanged";        // LoopPrebattleData
inline constexpr char SecondaryLoopReadyToLaunch[] = "SecondaryLoopReadyToLaunch";    // LoopPrebattleData
inline constexpr char SecondaryLoopFinished[] = "SecondaryLoopFinished";              // int
inline constexpr char SecondaryLoopStarted[] = "SecondaryLoopStarted";                // int
inline constexpr char SecondaryLoopUnlocked[] = "SecondaryLoopUnlocked";              // int
inline constexpr char SecondaryLoopWaveStarted[] = "SecondaryLoopWaveStarted";
inline constexpr char SecondaryLoopSelected[] = "SecondaryLoopSelected";                  // int
inline constexpr char SecondaryLoopRewardsProcessed[] = "SecondaryLoopRewardsProcessed";  // int
// A won stage paid other rewards than its victory showed.
inline constexpr char StageRewardDiffered[] = "StageRewardDiffered";  // int, the campaign
inline constexpr char SecondaryLoopViewDestroyed[] = "SecondaryLoopViewDestroyed";
inline constexpr char SecondaryLoopRankedUp[] = "SecondaryLoopRankedUp";  // int
inline constexpr char SecondaryLoopStartServerSuccess[] = "SecondaryLoopStartServerSuccess";
inline constexpr char CampaignLoopStartServerSuccess[] = "CampaignLoopStartServerSuccess";
inline constexpr char AFKRewardsProcessed[] = "AFKRewardsProcessed";

// Heroes
inline constexpr char HeroUpdated[] = "HeroUpdated";  // std::string, or none
inline constexpr char HeroesCollectionUpdated[] = "HeroesCollectionUpdated";
inline constexpr char HeroesMainHeroNewRank[] = "HeroesMainHeroNewRank";
inline constexpr char HeroesMainHeroNewLevel[] = "HeroesMainHeroNewLevel";
inline constexpr char HeroesMainHeroChanged[] = "HeroesMainHeroChanged";
inline constexpr char NewHeroDiscovered[] = "NewHeroDiscovered";  // int

// Kinfold
inline constexpr char KinfoldsFoundInMatchmakingUpdated[] = "KinfoldsFoundInMatchmakingUpdated";
inline constexpr char KinfoldMembersChanged[] = "KinfoldMembersChanged";
inline constexpr char KinfoldInfoChanged[] = "KinfoldInfoChanged";
// A listener has to try both types, TryAs<int>() and TryAs<std::string>(); null from both means
// that the message is empty.
inline constexpr char KinfoldFinishedJoiningNewKinfold[] =
    "KinfoldFinishedJoiningNewKinfold";                                         // int, std::string or none
// The result in the record defaults to 0, which is no value of NameCheckResult, as Free starts at
// 1. A switch over it has to allow for a result that was not set.
inline constexpr char KinfoldNameCheckFinished[] = "KinfoldNameCheckFinished";  // KinfoldNameCheckData
inline constexpr char KinfoldSearchByNameFinished[] = "KinfoldSearchByNameFinished";
inline constexpr char ApplicationsKinfoldOutgoingUpdated[] = "ApplicationsKinfoldOutgoingUpdated";
inline constexpr char ApplicationsKinfoldIncomingUpdated[] = "ApplicationsKinfoldIncomingUpdated";
inline constexpr char InvitationsKinfoldOutgoingUpdated[] = "InvitationsKinfoldOutgoingUpdated";
inline constexpr char InvitationsKinfoldIncomingUpdated[] = "InvitationsKinfoldIncomingUpdated";

// Player
inline constexpr char PlayerNameChanged[] = "PlayerNameChanged";  // PlayerNameChangedData
inline constexpr char PlayerFoundInSearchUpdated[] = "PlayerFoundInSearchUpdated";
// The experience figures are unsigned, so a difference taken the wrong way round wraps to a huge
// number instead of going below zero.
inline constexpr char PlayerXPChanged[] = "PlayerXPChanged";              // PlayerXPData
inline constexpr char PlayerLevelUp[] = "PlayerLevelUp";                  // PlayerXPData
inline constexpr char QualitySettingChanged[] = "QualitySettingChanged";  // QualityProfile

// Progress and missions
inline constexpr char NewProgressRecorded[] = "NewProgressRecorded";  // std::string
inline constexpr char ProgressDeleted[] = "ProgressDeleted";          // std::string
inline constexpr char MissionsUpdated[] = "MissionsUpdated";
inline constexpr char EventMilestonesUpdated[] = "EventMilestonesUpdated";
// The record copies the mission's id, sku and context id but not the mission, so a listener has to
// look up anything else.
inline constexpr char MissionSetAsClaimable[] = "MissionSetAsClaimable";                 // MissionMessageData
inline constexpr char MissionHasBeenReseted[] = "MissionHasBeenReseted";                 // MissionMessageData
// The text says "MissionEvents" where the constant says MissionContext, so a literal made from the
// constant's name would not match.
inline constexpr char MissionContextNewDayAvailable[] = "MissionEventsNewDayAvailable";  // int
inline constexpr char MissionNewMilestoneClaimable[] = "MissionNewMilestoneClaimable";   // int

// Battle presentation
inline constexpr char ShowBattleCurtain[] = "ShowBattleCurtain";  // bool
inline constexpr char OpenBattleDarker[] = "OpenBattleDarker";
inline constexpr char CloseBattleDarker[] = "CloseBattleDarker";
inline constexpr char ClearBattleDarker[] = "ClearBattleDarker";

// Economy and gear
inline constexpr char CurrencyChanged[] = "CurrencyChanged";                              // CurrencyMessageData
inline constexpr char ShopWaitingResponseFromServer[] = "ShopWaitingResponseFromServer";  // int
inline constexpr char ShopUpdated[] = "ShopUpdated";  // Shop::UpdateEventData, or none
inline constexpr char ShopTicketAvailable[] = "ShopTicketAvailable";
inline constexpr char GearCollectionUpdated[] = "GearCollectionUpdated";  // std::string, or none
// The gear and the hero are shared pointers that start as null, so a listener checks each before
// reading it.
inline constexpr char GearItemEquipped[] = "GearItemEquipped";            // GearMessageData
inline constexpr char GearItemUnequipped[] = "GearItemUnequipped";        // GearMessageData
inline constexpr char GearItemLevelUp[] = "GearItemLevelUp";              // GearMessageData

// Tools, views and sync
inline constexpr char CloseCheats[] = "CloseCheats";
// The enum is stored as its own type: TryAs<int>() gives null for it, even though its values have
// numbers.
inline constexpr char CheatsChanged[] = "CheatsChanged";  // CheatType
inline constexpr char HeroViewPoolCreated[] = "HeroViewPoolCreated";
// A list is not turned into text on the way, so it is read back as exactly this vector type.
inline constexpr char UIBadgeChanged[] = "UIBadgeChanged";  // std::vector<std::string>
inline constexpr char OutOfSync[] = "OutOfSync";

// Tutorial
inline constexpr char TutorialUIElementRegistered[] = "TutorialUIElementRegistered";
inline constexpr char TutorialUIElementUnregistered[] = "TutorialUIElementUnregistered";
inline constexpr char TutorialStepStarted[] = "TutorialStepStarted";
inline constexpr char TutorialStepFinished[] = "TutorialStepFinished";
inline constexpr char TutorialSequenceStarted[] = "TutorialSequenceStarted";
inline constexpr char TutorialSequenceFinished[] = "TutorialSequenceFinished";

}  // namespace kinfolds::foundation::MessengerEvents
