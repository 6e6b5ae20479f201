/*
 * Gathers the strings and numbers through which code addresses shaders, animators, audio, scenes,
 * layers and menus, grouped by nested namespaces. The ids are constexpr, so NameToId runs at
 * compile time and they can serve as case labels, while the layer functions ask the engine at run
 * time. Where a group declares both a text and its id, the id is computed from the text constant,
 * so the spelling is written once. The constants are inline, so source files that include this
 * header share one object for each. The table that leads back from a state's hash to its name is
 * built in constants.cpp.
 */
#pragma once

#include <string_view>
#include <unordered_map>

#include "engine/scene/names.h"

// The names that code and authored assets must agree on, with the numbers that the engine derives from them.
namespace kinfolds::foundation::Constants {

using engine::NameToId;

namespace Audio::Prefs {
// The text equals AudioMixer::MusicVolume, but nothing ties the two constants together: a new
// spelling in one does not carry over to the other. The same holds for SFXVolume.
inline constexpr char MusicVolume[] = "MusicVolume";
inline constexpr char SFXVolume[] = "SFXVolume";
}  // namespace Audio::Prefs

namespace Audio::DefaultVolume {
inline constexpr float Music = 0.8f;
inline constexpr float SFX = 0.8f;
}  // namespace Audio::DefaultVolume

namespace Audio::AudioMixer {
inline constexpr char MusicVolume[] = "MusicVolume";
inline constexpr char SFXVolume[] = "SFXVolume";
// This one has no counterpart in Prefs or DefaultVolume, which hold only a music and an SFX entry.
inline constexpr char SFX2DVolume[] = "SFX2DVolume";
}  // namespace Audio::AudioMixer

namespace Audio::Category {
inline constexpr char SFX[] = "SFX";
inline constexpr char SFX2D[] = "SFX2D";
// The other three categories each have a volume name in AudioMixer, such as SFX2D and SFX2DVolume;
// UI has none there.
inline constexpr char UI[] = "UI";
inline constexpr char Music[] = "Music";
}  // namespace Audio::Category

namespace BadgeNotifications::Sku {
inline constexpr char ClaimRewards[] = "claim_rewards";
}  // namespace BadgeNotifications::Sku

namespace BadgeNotifications::PlayerProfile {
inline constexpr char ChangeName[] = "change_name";
}  // namespace BadgeNotifications::PlayerProfile

namespace Scenes {
// The SC_ prefix is part of the scene's name, so a lookup needs the whole text.
inline constexpr char Game[] = "SC_Game";
inline constexpr char Loading[] = "SC_Loading";
}  // namespace Scenes

namespace Game {
inline constexpr float WaitForKillCamFinishDelay = 3.0f;
}  // namespace Game

namespace Game::Layers {
// The layers are functions, not constants: each call asks the engine again, so the result cannot
// be a case label or initialize a constexpr value.
inline int Default() {
    return engine::NameToLayer("Default");
}
inline int SpecialFx() {
    // The string ends in a capital FX, unlike the function's name. The string is what has to match
    // the engine's layer.
    return engine::NameToLayer("SpecialFX");
}
inline int Hero() {
    return engine::NameToLayer("Hero");
}
}  // namespace Game::Layers

namespace Shaders::Property {
// The string, not the constant's name, decides the id, and the two can differ widely:
// LifebarPercentage stands for "_Frac". Search for the string when tracing a property into a
// shader.
inline constexpr int LifebarPercentage = NameToId("_Frac");
inline constexpr int LifebarFillColor = NameToId("_FillColor");
inline constexpr int LifebarOutlineColor = NameToId("_OutlineColor");
inline constexpr int BaseColor = NameToId("_BaseColor");
inline constexpr int Surface = NameToId("_Surface");
inline constexpr int SrcBlend = NameToId("_SrcBlend");
inline constexpr int DstBlend = NameToId("_DstBlend");
inline constexpr int ZWrite = NameToId("_ZWrite");
// The Id suffix marks no difference in kind: BaseColor and Surface above are ids just as this is.
inline constexpr int DissolveId = NameToId("_DISSOLVE");
inline constexpr int MainTextureId = NameToId("_MainTex");
inline constexpr int TintId = NameToId("_Tint");
// The dissolve color goes by "_EdgeColor" in the shader, so renaming this constant is harmless,
// but changing the string is not.
inline constexpr int DissolveColorId = NameToId("_EdgeColor");
// The small w in "_Edgewidth" is part of the agreed name. Tidying it here alone would part the
// code from the shader.
inline constexpr int DissolveEdgeWidthId = NameToId("_Edgewidth");
inline constexpr int BloodColorId = NameToId("_BloodColor");
inline constexpr int BloodTilingId = NameToId("_BloodTiling");
inline constexpr int BloodOffsetId = NameToId("_BloodOffset");
inline constexpr int BloodValueId = NameToId("_BloodValue");
// These two names have no leading underscore, unlike the rest of the group. "outlineColor" here
// and "_OutlineColor" of LifebarOutlineColor are separate properties, so the two constants are not
// interchangeable.
inline constexpr int OutlineColorId = NameToId("outlineColor");
inline constexpr int OutlineWidthId = NameToId("outlineWidth");
}  // namespace Shaders::Property

namespace Shaders::Keyword {
// Keywords, passes and tags are kept as text, without an id beside them, so they suit only calls
// that take a string.
inline constexpr char AlphaTestOn[] = "_ALPHATEST_ON";
inline constexpr char AlphaPremultiplyOn[] = "_ALPHAPREMULTIPLY_ON";
}  // namespace Shaders::Keyword

namespace Shaders::Pass {
inline constexpr char ShadowCaster[] = "ShadowCaster";
}  // namespace Shaders::Pass

namespace Shaders::Tag {
inline constexpr char RenderType[] = "RenderType";
}  // namespace Shaders::Tag

namespace Shaders::BlendMode {
inline constexpr char Transparent[] = "Transparent";
inline constexpr char Opaque[] = "Opaque";
}  // namespace Shaders::BlendMode

namespace Animator::BattleCamera {
// Regroup, RegroupRegular and RegroupAFK are three unrelated ids. The shared beginning of the
// texts gives no relation between the numbers, so code that means the whole family has to compare
// with each of them.
inline constexpr int Regroup = NameToId("Regroup");
inline constexpr int RegroupRegular = NameToId("RegroupRegular");
inline constexpr int RegroupAFK = NameToId("RegroupAFK");
inline constexpr int BattleBlend = NameToId("BattleBlend");
inline constexpr int BattleBlendRegular = NameToId("BattleBlendRegular");
// The digit belongs to the text. Each id is hashed by itself, so the next variant cannot be
// reached by adding one to this id; choose among the three constants instead.
inline constexpr int BattleBlendAFK1 = NameToId("BattleBlendAFK1");
inline constexpr int BattleBlendAFK2 = NameToId("BattleBlendAFK2");
inline constexpr int BattleBlendAFK3 = NameToId("BattleBlendAFK3");
inline constexpr int EnemiesPortal = NameToId("EnemiesPortal");
inline constexpr int Prebattle = NameToId("Prebattle");
inline constexpr int PrebattleRegular = NameToId("PrebattleRegular");
inline constexpr int KillHeavyHero = NameToId("KillHeavyHero");
inline constexpr int KillLightHero = NameToId("KillLightHero");
// This is the id of the text "None", not a literal zero. Compare with this constant, not with 0 or
// a value-initialized int.
inline constexpr int None = NameToId("None");
}  // namespace Animator::BattleCamera

namespace Animator::AfkCamera {
inline constexpr int AfkCameraTransition = NameToId("AfkCameraTransition");
}  // namespace Animator::AfkCamera

namespace Animator::EnemyPortal {
// The states are called "Opening" and "Closing" in the animator, whatever the constants are
// called.
inline constexpr int PortalOpenAnimState = NameToId("Opening");
inline constexpr int PortalCloseAnimState = NameToId("Closing");
inline constexpr int UnseenAnimState = NameToId("Unseen");
// A parameter, not a state: "ClosePortal" is a different name from the state "Closing" above, so
// PortalCloseAnimState cannot stand in for it.
inline constexpr int ClosePortalBoolId = NameToId("ClosePortal");
}  // namespace Animator::EnemyPortal

namespace Animator::Gear {
inline constexpr char AssignGear[] = "AssignGear";
// The id is derived from the array above it, which therefore has to be declared first. Changing
// the text changes the id with it.
inline constexpr int AssignGearId = NameToId(AssignGear);
}  // namespace Animator::Gear

namespace Animator::Hero::Layers {
// The indices run from 0 without gaps and are positions, not hashes. They have to follow the order
// of the layers in the authored animator, so moving a layer there means renumbering here.
inline constexpr int Navigation = 0;
inline constexpr int Ability = 1;
inline constexpr int InstaKill = 2;
inline constexpr int Mid = 3;
inline constexpr int Death = 4;
// One more than the highest index, so that a loop from 0 while below Count visits 0 to 4. It is
// written by hand: a layer added at index 5 needs Count raised to 6.
inline constexpr int Count = 5;
}  // namespace Animator::Hero::Layers

namespace Animator::Hero::Parameters {
// Each parameter is a pair of text and id. Add new ones in the same way, with the text first, so
// that the id cannot drift from the spelling.
inline constexpr char AttackingAnimName[] = "Attacking";
inline constexpr int AttackingAnimId = NameToId(AttackingAnimName);
inline constexpr char FlightDownName[] = "FlightDown";
inline constexpr int FlightDownId = NameToId(FlightDownName);
inline constexpr char FlightUpName[] = "FlightUp";
inline constexpr int FlightUpId = NameToId(FlightUpName);
inline constexpr char DeadName[] = "Dead";
inline constexpr int DeadId = NameToId(DeadName);
inline constexpr char DeadByInstaKillName[] = "DeadByInstaKill";
inline constexpr int DeadByInstaKillId = NameToId(DeadByInstaKillName);
inline constexpr char FallingName[] = "Falling";
inline constexpr int FallingId = NameToId(FallingName);
inline constexpr char IsGroundedName[] = "IsGrounded";
inline constexpr int IsGroundedId = NameToId(IsGroundedName);
inline constexpr char SleepName[] = "Sleep";
inline constexpr int SleepId = NameToId(SleepName);
inline constexpr char StunStaggerName[] = "StunStagger";
inline constexpr int StunStaggerId = NameToId(StunStaggerName);
inline constexpr char StunStaggerMotionTimeName[] = "StunStaggerMotionTime";
inline constexpr int StunStaggerMotionTimeId = NameToId(StunStaggerMotionTimeName);
inline constexpr char StaggerName[] = "Stagger";
inline constexpr int StaggerId = NameToId(StaggerName);
// The animator's text is "IsPerformingAbility", which differs from the constant's name.
inline constexpr char PerformAbilityName[] = "IsPerformingAbility";
inline constexpr int PerformAbilityId = NameToId(PerformAbilityName);
inline constexpr char AbilityAnimationModeName[] = "AbilityAnimationMode";
inline constexpr int AbilityAnimationModeId = NameToId(AbilityAnimationModeName);
inline constexpr char AbilityAnimationSequenceStepName[] = "AbilityAnimationSequenceStep";
inline constexpr int AbilityAnimationSequenceStepId = NameToId(AbilityAnimationSequenceStepName);
// The same text as BattleCamera::Regroup, and so the same number. An id tells nothing about which
// animator it belongs to; the caller has to pair it with the right one.
inline constexpr char RegroupName[] = "Regroup";
inline constexpr int RegroupId = NameToId(RegroupName);
inline constexpr char VelocityName[] = "Velocity";
inline constexpr int VelocityId = NameToId(VelocityName);
inline constexpr char AttackName[] = "AttackId";
// The hash of the parameter name "AttackId", not the number of some attack. It is also unrelated
// to States::AttackAId and States::AttackBId, which identify states. PunchdownId below follows the
// same pattern.
inline constexpr int AttackId = NameToId(AttackName);
inline constexpr char PunchdownName[] = "PunchdownId";
inline constexpr int PunchdownId = NameToId(PunchdownName);
// This array holds the text although its name lacks the Name suffix that the other texts in this
// group carry.
inline constexpr char AbilityCustomAnimation[] = "AbilityCustomAnimation";
inline constexpr int AbilityCustomAnimationId = NameToId(AbilityCustomAnimation);
inline constexpr char LandingName[] = "Landing";
inline constexpr int LandingId = NameToId(LandingName);
}  // namespace Animator::Hero::Parameters

namespace Animator::Hero::States {
// This state has no entry in animStatesNameFromHash, so its hash finds no name there. A state
// added to this group gets a name only when its pair is also entered in that table.
inline constexpr char EmptyStateName[] = "Empty";
inline constexpr int EmptyStateId = NameToId(EmptyStateName);
// The prefix "replaceable_" is part of the state's name and goes into the hash, so the id of plain
// "dash" would not serve.
inline constexpr char ReplaceableDashStateName[] = "replaceable_dash";
inline constexpr int ReplaceableDashStateId = NameToId(ReplaceableDashStateName);
inline constexpr char PunchDownStateName[] = "replaceable_fly_punch_down";
inline constexpr int PunchDownStateId = NameToId(PunchDownStateName);
inline constexpr char FlyUpPrepareStateName[] = "replaceable_fly_up_prepare";
inline constexpr int FlyUpPrepareStateId = NameToId(FlyUpPrepareStateName);
inline constexpr char FlyReachGroundStateName[] = "replaceable_fly_reach_ground";
inline constexpr int FlyReachGroundStateId = NameToId(FlyReachGroundStateName);
inline constexpr char FlyUpPoseStateName[] = "replaceable_fly_up_pose";
inline constexpr int FlyUpPoseStateId = NameToId(FlyUpPoseStateName);
// The idle state is the battle one by its text, "replaceable_battle_idle", which the constant's
// name does not show.
inline constexpr char IdleStateName[] = "replaceable_battle_idle";
inline constexpr int IdleStateId = NameToId(IdleStateName);
inline constexpr char LoseStateName[] = "replaceable_lose";
inline constexpr int LoseStateId = NameToId(LoseStateName);
inline constexpr char LoseInstaKillStateName[] = "replaceable_lose_insta_kill";
inline constexpr int LoseInstaKillStateId = NameToId(LoseInstaKillStateName);
inline constexpr char DeathStateName[] = "replaceable_death";
inline constexpr int DeathStateId = NameToId(DeathStateName);
// The text is the same as that of FallHitGroundStateName below, so both ids are one number. A
// switch that lists both as case labels does not compile, and a second entry in the name table
// would be a duplicate key.
inline constexpr char HitGroundStateName[] = "replaceable_fall_hit_ground";
inline constexpr int HitGroundStateId = NameToId(HitGroundStateName);
inline constexpr char HitStateName[] = "replaceable_hit";
inline constexpr int HitStateId = NameToId(HitStateName);
inline constexpr char PerformAbilityStateName[] = "replaceable_perform_ability";
inline constexpr int PerformAbilityStateId = NameToId(PerformAbilityStateName);
// The three sequence steps are separate states with separately hashed ids, so a step number has to
// be mapped to its constant, not added to the first id.
inline constexpr char ReplaceableAbilitySequence1StateName[] = "replaceable_ability_sequence1";
inline constexpr int ReplaceableAbilitySequence1StateId = NameToId(ReplaceableAbilitySequence1StateName);
inline constexpr char ReplaceableAbilitySequence2StateName[] = "replaceable_ability_sequence2";
inline constexpr int ReplaceableAbilitySequence2StateId = NameToId(ReplaceableAbilitySequence2StateName);
inline constexpr char ReplaceableAbilitySequence3StateName[] = "replaceable_ability_sequence3";
inline constexpr int ReplaceableAbilitySequence3StateId = NameToId(ReplaceableAbilitySequence3StateName);
// The only state text here without an id constant. It is also absent from animStatesNameFromHash,
// whose table is keyed by id.
inline constexpr char ReplaceableAbilitySequenceCustomStateName[] = "replaceable_ability_custom";
inline constexpr char AttackAName[] = "replaceable_attack_A";
inline constexpr int AttackAId = NameToId(AttackAName);
inline constexpr char AttackBName[] = "replaceable_attack_B";
inline constexpr int AttackBId = NameToId(AttackBName);
inline constexpr char FallFromPunchStateName[] = "replaceable_fall_from_punch";
inline constexpr int FallFromPunchStateId = NameToId(FallFromPunchStateName);
inline constexpr char RegroupArrivedStateName[] = "replaceable_regroup_arrived";
inline constexpr int RegroupArrivedStateId = NameToId(RegroupArrivedStateName);
inline constexpr char RegroupMoveStateName[] = "replaceable_regroup_move";
inline constexpr int RegroupMoveStateId = NameToId(RegroupMoveStateName);
inline constexpr char FlyDownPoseStateName[] = "replaceable_fly_down_pose";
inline constexpr int FlyDownPoseStateId = NameToId(FlyDownPoseStateName);
inline constexpr char FallPoseStateName[] = "replaceable_fall_pose";
inline constexpr int FallPoseStateId = NameToId(FallPoseStateName);
inline constexpr char FallHitGroundStateName[] = "replaceable_fall_hit_ground";
inline constexpr int FallHitGroundStateId = NameToId(FallHitGroundStateName);
inline constexpr char FallRecoverStateName[] = "replaceable_fall_recover";
inline constexpr int FallRecoverStateId = NameToId(FallRecoverStateName);
// Longer than PunchDownStateName by "_fly_down", and a state of its own: compare whole names,
// since a test by prefix would take one for the other.
inline constexpr char FlyPunchDownFlyDownStateName[] = "replaceable_fly_punch_down_fly_down";
inline constexpr int FlyPunchDownFlyDownStateId = NameToId(FlyPunchDownFlyDownStateName);
inline constexpr char ReplaceableLandingStateName[] = "replaceable_landing";
// The id drops the word State, but it pairs with ReplaceableLandingStateName above.
inline constexpr int ReplaceableLandingId = NameToId(ReplaceableLandingStateName);

// From the hash that the animator reports to the name of a state that has a hero animation.
const std::unordered_map<int, std::string_view>& animStatesNameFromHash();
}  // namespace Animator::Hero::States

namespace AI::SharedVariables {
// These texts begin with a small letter, unlike the constants' names, and have to match the
// variables' spelling in the authored assets.
inline constexpr char SpawnPoint[] = "spawnPoint";
inline constexpr char HeroView[] = "heroView";
inline constexpr char EnemyTarget[] = "enemyTarget";
inline constexpr char Path[] = "path";
}  // namespace AI::SharedVariables

// The menu paths of the authoring tools.
namespace Menu {
// The paths end in a slash so that an item's name can be appended directly: Settings followed by
// "Audio" gives "Kinfolds/Settings/Audio". Each path spells out its beginning in full, so changing
// Root alone moves none of the others.
inline constexpr char Root[] = "Kinfolds/";
inline constexpr char Settings[] = "Kinfolds/Settings/";
inline constexpr char Scenes[] = "Kinfolds/Scenes/";
}  // namespace Menu

namespace Menu::Tools {
// Inside this namespace, plain Root means this path and hides Menu::Root, so "Kinfolds/" needs the
// qualified name here.
inline constexpr char Root[] = "Kinfolds/Tools/";
inline constexpr char Battle[] = "Kinfolds/Tools/Battle/";
inline constexpr char Content[] = "Kinfolds/Tools/Content/";
inline constexpr char Debug[] = "Kinfolds/Tools/Debug/";
inline constexpr char Editing[] = "Kinfolds/Tools/Editing/";
inline constexpr char Persistence[] = "Kinfolds/Tools/Persistence/";
inline constexpr char Profiling[] = "Kinfolds/Tools/Profiling/";
inline constexpr char UI[] = "Kinfolds/Tools/UI/";
}  // namespace Menu::Tools

namespace CreateMenu {
// Equal in text to Menu::Root, yet independent of it: renaming the top entry in both menus takes
// an edit in each group.
inline constexpr char Root[] = "Kinfolds/";
inline constexpr char Settings[] = "Kinfolds/Settings/";
inline constexpr char Variables[] = "Kinfolds/Variables/";
inline constexpr char Visuals[] = "Kinfolds/Visuals/";
inline constexpr char Abilities[] = "Kinfolds/Abilities/";
// The spaces are part of the menu path.
inline constexpr char ServerActionMocks[] = "Kinfolds/Server Action Mocks/";
}  // namespace CreateMenu

namespace CreateMenu::UI {
inline constexpr char Root[] = "Kinfolds/UI/";
inline constexpr char ScreenControllerMocks[] = "Kinfolds/UI/Screen Controller Mocks/";
}  // namespace CreateMenu::UI

namespace CreateMenu::Tools {
// The same text as Menu::Tools::Root, again as a constant of its own.
inline constexpr char Root[] = "Kinfolds/Tools/";
}  // namespace CreateMenu::Tools

}  // namespace kinfolds::foundation::Constants
