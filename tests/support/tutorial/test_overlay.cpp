/*
 * Registers the tutorial's types, then loads its root mould, has the UI service install it and
 * returns the root component of the installed object.
 */
#include "support/tutorial/test_overlay.h"

#include "device/assets/address_references.h"
#include "engine/assets/assets.h"
#include "tutorial/register_types.h"

namespace kinfolds::test {

engine::Ref<tutorial::TutorialUIRoot> AddTutorialOverlay(TestUi& ui) {
    tutorial::RegisterTutorialTypes();
    const auto overlay = ui.service->InstallTutorialUI(engine::Assets::Load<engine::SceneObject>(
        device::AddressReferences::Moulds::UI::Tutorial::PF_TutorialUIRoot.Reference));
    return overlay->GetComponent<tutorial::TutorialUIRoot>();
}

}  // namespace kinfolds::test
