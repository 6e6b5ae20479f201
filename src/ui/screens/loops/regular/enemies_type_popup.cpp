/*
 * Fills a popup with one pill for each potential enemy of a loop. The loop arrives with the screen
 * parameters and is kept in m_loopData, which OnOpen reads to build the pills, so configuring has
 * to come before opening.
 */
#include "ui/screens/loops/regular/enemies_type_popup.h"

#include "engine/assets/fields.h"
#include "engine/ui/controls/selectable.h"
#include "ui/view_models/loop_dtos.h"
#include "ui/widgets/pills/hero_pill.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

void EnemiesTypePopup::Describe(engine::Fields<EnemiesTypePopup>& fields) {
    fields.Base<Popup>();
    fields.Required("m_enemyPillTemplate", &EnemiesTypePopup::m_enemyPillTemplate);
    fields.Required("m_enemiesContainer", &EnemiesTypePopup::m_enemiesContainer);
    fields.Required("m_closeButton", &EnemiesTypePopup::m_closeButton);
    fields.Required("m_backgroundButton", &EnemiesTypePopup::m_backgroundButton);
}

// Both buttons lead to the same Close, so a tap on the background acts like the close button.
void EnemiesTypePopup::OnInitialize() {
    m_closeButton->onClick.Add(this, &EnemiesTypePopup::Close);
    m_backgroundButton->onClick.Add(this, &EnemiesTypePopup::Close);
}

void EnemiesTypePopup::OnConfigureWithParams(const ScreenParametersPtr& parameters) {
    // Parameters of another type leave the earlier loop in place.
    if (const auto given = ParametersAs<EnemiesTypePopupParams>(parameters)) m_loopData = given->LoopData;
}

void EnemiesTypePopup::OnOpen() {
    // Clearing comes before the null check, so a popup without a loop is empty and does not keep
    // the pills of its last opening.
    DiscardChildren(*m_enemiesContainer);
    if (!m_loopData) return;
    for (const UIHeroDTOPtr& enemy : m_loopData->potentialEnemies) {
        engine::Instantiate(m_enemyPillTemplate, m_enemiesContainer.get())->Init(enemy);
    }
}

}  // namespace kinfolds::ui
