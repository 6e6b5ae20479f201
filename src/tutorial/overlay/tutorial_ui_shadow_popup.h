#pragma once

#include <optional>

#include "device/assets/address_references.h"
#include "engine/scene/color.h"
#include "ui/framework/screens/screen.h"

namespace kinfolds::engine {
class Image;
}

namespace kinfolds::tutorial {

// A full-screen shade. Without a colour of its own it takes the template's.
class TutorialUIShadowPopup : public ui::Popup {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::Tutorial::PF_TutorialShadowPopup;

    struct Params : ui::ScreenParameters {
        std::optional<engine::Color> color;
    };

    static void Describe(engine::Fields<TutorialUIShadowPopup>& fields);

protected:
    void OnInitialize() override;
    void OnConfigureWithParams(const ui::ScreenParametersPtr& parameters) override;

private:
    engine::Ref<engine::Image> m_shadowImage;
    std::optional<engine::Color> m_defaultColor;
    std::shared_ptr<Params> m_params;
};

// The fake loading screen has nothing to ask of a controller; the pair exists so that a mock can stand in.
class ITutorialFakeLoadingScreenController {
public:
    virtual ~ITutorialFakeLoadingScreenController() = default;
};
class TutorialFakeLoadingScreenController : public ITutorialFakeLoadingScreenController {};

// Stands in for a loading screen while the scripted first battle is prepared behind it.
class TutorialFakeLoadingScreen : public ui::Screen {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::Tutorial::PF_TutorialFakeLoadingScreen;

    static void Describe(engine::Fields<TutorialFakeLoadingScreen>& fields);

    const std::shared_ptr<ITutorialFakeLoadingScreenController>& controller() const { return m_controller; }

protected:
    void LoadController() override;

private:
    bool m_useMockData = false;
    std::shared_ptr<engine::Asset> m_mockModel;
    std::shared_ptr<ITutorialFakeLoadingScreenController> m_controller;
};

}  // namespace kinfolds::tutorial
