#pragma once

// The events of the loops' state machines.
namespace kinfolds::loops::LoopEvents {

// Sent to a controller's machine from outside.
inline constexpr char LoopPrepareBattle[] = "LoopPrepareBattle";
inline constexpr char LoopBattleStart[] = "LoopBattleStart";
inline constexpr char LoopEndConditionReached[] = "LoopEndConditionReached";
inline constexpr char LoopReset[] = "LoopReset";
inline constexpr char MainLoopOnAppPause[] = "MainLoopOnAppPause";
inline constexpr char MainLoopOnAppResume[] = "MainLoopOnAppResume";

// Raised by the states of a battle.
inline constexpr char LoadingFinished[] = "LoadingFinished";
inline constexpr char NoEnemies[] = "NoEnemies";
inline constexpr char ResumeBattle[] = "ResumeBattle";
inline constexpr char RegroupFinished[] = "RegroupFinished";
inline constexpr char SyncComplete[] = "SyncComplete";
inline constexpr char SyncTimeout[] = "SyncTimeout";
inline constexpr char PerformedEntrance[] = "PerformedEntrance";
inline constexpr char AttackRestrictionLifted[] = "AttackRestrictionLifted";

}  // namespace kinfolds::loops::LoopEvents
