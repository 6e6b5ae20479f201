/*
 * Registers the types of the libraries below first, from foundation up to tutorial, and then this
 * library's own three with the engine, so that a program has a single call to make before it uses
 * them.
 */
#include "app/register_types.h"

#include "app/composition/service_installer.h"
#include "app/startup/assets_preloader.h"
#include "app/startup/loading_screen.h"
#include "device/register_types.h"
#include "foundation/register_types.h"
#include "loops/register_types.h"
#include "state/register_types.h"
#include "tutorial/register_types.h"
#include "ui/register_types.h"

namespace kinfolds::app {

void RegisterGameTypes() {
    foundation::RegisterFoundationTypes();
    device::RegisterDeviceTypes();
    state::RegisterStateTypes();
    loops::RegisterLoopsTypes();
    ui::RegisterUiTypes();
    tutorial::RegisterTutorialTypes();
    engine::RegisterTypes<LoadingScreen, LoadingScreenAssetsPreloader, ServiceInstaller>();
}

}  // namespace kinfolds::app
