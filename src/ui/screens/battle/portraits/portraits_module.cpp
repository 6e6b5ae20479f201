/*
 * Fills a strip of ability portraits from the heroes' battle data and sends taps and changes of
 * the auto-abilities switch to one screen controller. SetUp comes first, because it hands that
 * controller to the switch and to the portraits. RefreshHeroPortraits then picks the watched loop
 * and shows or hides the strip, while RefreshBattleData fills it. The strip and the switch each
 * keep the loop id, and send it with what the player does.
 */
#include "ui/screens/battle/portraits/portraits_module.h"

#include "engine/assets/fields.h"
#include "ui/screens/battle/battle_screen_controller.h"
#include "ui/screens/battle/portraits/hero_interactable_portrait.h"
#include "ui/widgets/buttons/switch_toggle.h"

namespace kinfolds::ui {

using Module = HeroInteractablePortraitsModule;

void AutoAbilitiesWidget::Describe(engine::Fields<AutoAbilitiesWidget>& fields) {
    fields.Required("m_autoAbilitiesSwitch", &AutoAbilitiesWidget::m_autoAbilitiesSwitch);
    fields.Required("m_disableGO", &AutoAbilitiesWidget::m_disableGO);
    fields.Operation("OnToggleAutoAbilities", &AutoAbilitiesWidget::OnToggleAutoAbilities);
}

void AutoAbilitiesWidget::ActivateButton(int selectedLoopId) {
    // Stored before the switch is set, so that a toggle arriving from then on is written to the
    // loop now shown and not to the former one.
    m_selectedLoopId = selectedLoopId;
    SetObjectActive(true);
    m_autoAbilitiesSwitch->SetValue(m_screenController->GetAutoAbilities(selectedLoopId), true);
    m_disableGO->SetActive(false);
    m_autoAbilitiesSwitch->SetInteractable(true);
}

void AutoAbilitiesWidget::OnToggleAutoAbilities(bool value) {
    m_screenController->SetAutoAbilities(m_selectedLoopId, value);
}

void Module::Describe(engine::Fields<Module>& fields) {
    fields.Required("m_heroPortraits", &Module::m_heroPortraits);
    fields.Required("m_portraits", &Module::m_portraits);
    fields.Required("m_autoAbilitiesWidget", &Module::m_autoAbilitiesWidget);
}

void Module::SetUp(std::shared_ptr<ISecLoopsBattleScreenController> screenController) {
    m_screenController = std::move(screenController);
    m_autoAbilitiesWidget->SetUp(m_screenController);
    for (const auto& portrait : m_portraits) {
        portrait->SetUp(m_screenController);
    }
}

void Module::RefreshHeroPortraits(int selectedLoopId, loops::SecondaryLoopState loopState) {
    m_selectedLoopId = selectedLoopId;
    for (const auto& portrait : m_portraits) {
        portrait->Clear();
    }
    // Any state other than Running hides both the strip and the switch.
    loopState == loops::SecondaryLoopState::Running ? Show() : Hide();
}

void Module::Show() {
    m_heroPortraits->SetActive(true);
    m_autoAbilitiesWidget->ActivateButton(m_selectedLoopId);
}

void Module::Hide() {
    m_heroPortraits->SetActive(false);
    m_autoAbilitiesWidget->Hide();
}

void Module::RefreshBattleData(const std::vector<foundation::HeroStatusData>& heroesData) {
    auto portrait = m_portraits.begin();
    for (const foundation::HeroStatusData& hero : heroesData) {
        // Only an ally moves the iterator on. With three portraits and the heroes ally, enemy,
        // ally, the allies take portraits one and two, and the loop below turns the third off.
        if (hero.heroType == battle::HeroType::Enemy || portrait == m_portraits.end()) continue;
        (*portrait++)->UpdateBattleData(hero, Bind(this, &Module::OnPortraitClick));
    }
    for (; portrait != m_portraits.end(); ++portrait) {
        (*portrait)->SetObjectActive(false);
    }
}

void Module::OnPortraitClick(int heroSlot) {
    m_screenController->ActivateHeroAbility(m_selectedLoopId, heroSlot);
}

}  // namespace kinfolds::ui
