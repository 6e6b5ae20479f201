#pragma once

#include "loops/fwd.h"

// The heroes' own performances. Each class is private to its file, beside the settings asset that tunes it.
namespace kinfolds::presentation {

std::shared_ptr<AbilityBehaviour> MakeAbilityBiohazard();
std::shared_ptr<AbilityBehaviour> MakeAbilityBlitz();
std::shared_ptr<AbilityBehaviour> MakeAbilityBrute();
std::shared_ptr<AbilityBehaviour> MakeAbilityHydro();
std::shared_ptr<AbilityBehaviour> MakeAbilityKabuki();
std::shared_ptr<AbilityBehaviour> MakeAbilityNuclear();
std::shared_ptr<AbilityBehaviour> MakeAbilityShade();
std::shared_ptr<AbilityBehaviour> MakeAbilityWonderKid();
std::shared_ptr<AbilityBehaviour> MakeAbilityRacer();
std::shared_ptr<AbilityBehaviour> MakeAbilityVolt();
std::shared_ptr<AbilityBehaviour> MakeAbilityThunder();
std::shared_ptr<AbilityBehaviour> MakeAbilityValkyrie();
std::shared_ptr<AbilityBehaviour> MakeAbilityIronvale();
std::shared_ptr<AbilityBehaviour> MakeAbilityTheBoss();

// Registers the settings assets of them all.
void RegisterPerformanceConfigs();
void RegisterBeamConfigs();
void RegisterCastConfigs();
void RegisterDashConfigs();
void RegisterLeapConfigs();
void RegisterStrikeConfigs();
void RegisterWhirlConfigs();

}  // namespace kinfolds::presentation
