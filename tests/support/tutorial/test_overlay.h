#pragma once

#include "engine/scene/ref.h"
#include "support/ui/test_ui.h"
#include "tutorial/overlay/tutorial_ui_root.h"

namespace kinfolds::test {

// Adds the tutorial's layer to the test interface's overlay, as the start-up does, and registers the tutorial's types
// that it is made of.
engine::Ref<tutorial::TutorialUIRoot> AddTutorialOverlay(TestUi& ui);

}  // namespace kinfolds::test
