/*
 * Registers the types in three groups: the battle with its overlay and tools, the simulator's
 * screen with its parts, and the scene scripts. They are passed as template arguments, which is
 * why the headers that define them are included here.
 */
#include "devtools/simulator/register_simulator_types.h"

#include "devtools/scene_scripts.h"
#include "devtools/simulator/battle_simulator_config.h"
#include "devtools/simulator/battle_simulator_loader.h"
#include "devtools/simulator/battle_simulator_screen.h"
#include "devtools/simulator/battle_simulator_tools.h"
#include "devtools/simulator/battle_simulator_ui.h"
#include "engine/assets/fields.h"

namespace kinfolds::devtools {

void RegisterSimulatorTypes() {
    // A misspelt type fails to compile, but one left out of these lists does not, so a new
    // component needs its own entry.
    engine::RegisterTypes<BattleSimulatorConfig, BattleSimulatorLoader, BattleSimulatorUI, BattleSimulatorCheatButton,
                          BattleSimulatorDiagnosticButton, BattleSimulatorBlackboardItem, BattleSimulatorDiagnostics,
                          BattleSimulatorSequence, BattleSimulatorRecorder>();
    engine::RegisterTypes<BattleSimulatorScreen, BattleSimulatorHeroPill, BattleSimulatorPopupPill, BattleSimulatorPill,
                          BattleSimulatorSwitch, BattleSimulatorPrompt>();
    engine::RegisterTypes<CustomLitSettings, FX_Billboard, FX_SP_TimeScaleMagicToucher, UITooltipTest,
                          EditorPlayAnimation, EditorPlayTimeline, QXTQuickTest, CameraShakeHandler, LaserHandler,
                          MotionHandler, ProjectileHandler>();
}

}  // namespace kinfolds::devtools
