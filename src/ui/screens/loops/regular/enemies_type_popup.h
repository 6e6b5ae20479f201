/*
 * Declares the enemies popup and the parameters that carry a loop to it. The loop is passed in
 * ready-made, so the popup needs no controller or service of its own.
 */
#pragma once

#include "device/assets/address_references.h"
#include "ui/framework/screens/screen.h"
#include "ui/view_models/fwd.h"

namespace kinfolds::engine {
class Button;
}

namespace kinfolds::ui {

class HeroPill;

struct EnemiesTypePopupParams : ScreenParameters {
    // The default is a null loop, with which the popup opens but shows no pills.
    explicit EnemiesTypePopupParams(UISecondaryLoopDTOPtr loopData = nullptr) : LoopData(std::move(loopData)) {}

    UISecondaryLoopDTOPtr LoopData;
};

// The enemies that a loop can send.
class EnemiesTypePopup : public Popup {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::EnemiesTypePopup::PF_EnemiesTypePopup;

    static void Describe(engine::Fields<EnemiesTypePopup>& fields);

private:
    void OnInitialize() override;
    void OnConfigureWithParams(const ScreenParametersPtr& parameters) override;
    void OnOpen() override;

    // Cloned once per enemy, under m_enemiesContainer.
    engine::Ref<HeroPill> m_enemyPillTemplate;
    // Its children are discarded at each opening, so nothing permanent may be placed under it.
    engine::Ref<engine::Transform> m_enemiesContainer;
    engine::Ref<engine::Button> m_closeButton;
    engine::Ref<engine::Button> m_backgroundButton;
    UISecondaryLoopDTOPtr m_loopData;
};

}  // namespace kinfolds::ui
