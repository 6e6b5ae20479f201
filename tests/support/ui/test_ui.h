#pragma once

#include <memory>

#include "state/features/feature_service.h"
#include "support/engine/test_interface.h"
#include "ui/framework/root/ui_root_service.h"

namespace kinfolds::test {

// The real UI service over the shipped root, with every feature unlocked. In a fixture it comes after a TestInterface
// and after the services (TestServices, or TestState and the like, which the main menu needs), and registers only what
// the locator still lacks.
class TestUi {
public:
    explicit TestUi(TestEngine& testEngine);

    // Opens the screen and lets its template load and its transition end.
    engine::Ref<ui::Screen> Open(const std::string& screenId, ui::ScreenParametersPtr parameters = nullptr);

    std::shared_ptr<ui::UIService> service;
    std::shared_ptr<state::FeatureService> features;

private:
    TestEngine& m_engine;
};

}  // namespace kinfolds::test
