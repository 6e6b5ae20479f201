/*
 * Answers the battle screens by passing their questions on to the loops, visuals, network and
 * camera services. Loops are looked up by content id on each call and nothing is cached here, so a
 * loop that has gone simply yields zero or no action. The regular variant also starts the loop's
 * story: it closes the loop selection panel, plays the sequence and reopens the panel from the
 * callback.
 */
#include "ui/screens/battle/battle_screen_controller.h"

#include "battle/loops/loop_model.h"
#include "battle/secondary_loops/regular_loop_content.h"
#include "content/tables/secondary_loops.h"
#include "loops/control/loop_client_controller_base.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "loops/secondary/modules/secondary_loops_secondary_module.h"
#include "network/network_service.h"
#include "presentation/camera/camera_kinfolds_service.h"
#include "presentation/config/game_visuals_service.h"
#include "presentation/loop/loop_view.h"
#include "ui/framework/ui_service.h"
#include "ui/ports/narratives.h"
#include "ui/screens/loops/loop_screen_utils.h"
#include "ui/screens/loops/loop_selection_widget.h"
#include "ui/view_models/loop_dtos.h"

namespace kinfolds::ui {

using Controller = SecLoopsBattleScreenController;

// The pointer does not own the model. Look it up again for each call rather than storing it, and
// expect null.
battle::LoopModel* Controller::FindModel(int loopContentId) const {
    const auto loop = m_secondaryLoopsService->GetLoopById(loopContentId);
    return loop ? loop->GetLoopModel() : nullptr;
}

UISecondaryLoopDTOPtr Controller::GetSecondaryLoopData(int loopContentId, int stageLevel) {
    return BuildLoopViewModel(*m_secondaryLoopsService.service(), loopContentId, stageLevel);
}

float Controller::GetLoopElapsedSecs(int loopContentId) {
    const auto data = m_secondaryLoopsService->GetSecondaryLoopData(loopContentId);
    // Needs only the loop's record, not a running model. A loop started at 12:00:00 reads 90 when
    // the server's clock says 12:01:30.
    return data ? static_cast<float>((m_networkService->ServerTimeUTC() - data->loopStartedAt).TotalSeconds()) : 0;
}

float Controller::GetLoopModelElapsedSecs(int loopContentId) {
    const battle::LoopModel* model = FindModel(loopContentId);
    return model ? static_cast<float>(model->currentTimeStamp) : 0;
}

// Writes the flag twice: to the model, for the battle in progress, and to persistence, which is
// where GetAutoAbilities reads it. Without a model it returns before either write, so nothing is
// saved.
void Controller::SetAutoAbilities(int loopContentId, bool value) {
    battle::LoopModel* model = FindModel(loopContentId);
    if (!model) return;
    model->autoAbilities = value;
    m_secondaryLoopsService->SaveAutoAbilitiesInPersistence(loopContentId, value);
}

bool Controller::GetAutoAbilities(int loopContentId) {
    return m_secondaryLoopsService->GetAutoAbilitiesFromPersistence(loopContentId);
}

void Controller::ActivateHeroAbility(int loopContentId, int heroSlot) {
    const battle::LoopModel* model = FindModel(loopContentId);
    if (!model) return;
    // A slot for which AsClient gives nothing is ignored. Whether the ability is ready is not
    // checked here.
    if (const auto hero = loops::AsClient(model->GetAllyAtBattleSlot(heroSlot))) hero->ManualActivateAbility();
}

std::shared_ptr<presentation::HeroVisualsConfig> Controller::GetHeroVisualsConfig(const std::string& heroSku) {
    return m_visualsService->GetHeroVisualsConfig(heroSku);
}

const presentation::RoleVisualsConfig& Controller::GetRoleVisualsConfig(const std::string& roleSku) {
    return m_visualsService->GetRolesCollection()->GetRoleVisualsConfig(roleSku);
}

const presentation::HeroRarityConfig& Controller::GetHeroRarityConfig(const std::string& rankSku) {
    return m_visualsService->GetHeroRarityCollection()->GetPrefab(rankSku);
}

void Controller::ChangeCameraToPrebattle(int loopContentId) {
    const auto loop = m_secondaryLoopsService->GetLoopById(loopContentId);
    // A loop may be found while it has no view, and the camera call dereferences the view, so both
    // are checked first.
    if (!loop || !loop->loopView()) return;
    m_cameraService->ChangeCameraTo(*loop->loopView(), presentation::BattleCameraTypes::Prebattle);
    loop->loopView()->ToggleBattleSpots(true);
}

void Controller::SetLiveSecondaryLoop(int loopContentId) {
    m_secondaryLoopsService->SetLoopAsLive(loopContentId);
}

bool Controller::IsSecondaryLoopRegistered(int loopContentId) {
    return m_secondaryLoopsService->IsSecondaryLoopRegistered(loopContentId);
}

void Controller::ClearSecondaryLoopsView() {
    m_secondaryLoopsService->ClearLoopView();
}

bool Controller::GetSecondaryLoopDataActive(int loopContentId) {
    return m_secondaryLoopsService->GetSecondaryLoopDataActive(loopContentId);
}

void RegularBattleScreenController::TriggerNarrativeIfNeeded(int loopContentId) {
    const auto& content = m_secondaryLoopsService->GetSecondaryModule().GetRegularLoopManagedContent();
    const auto* row = content.secondaryLoopsTable->GetDefinition(loopContentId);
    const auto sequences = NarrativeSequences();
    if (!row || !sequences) return;
    const std::string& sku = row->NarrativeSku();
    // Unlike PlayNarrativeIfNeeded, this does not ask whether the narrative is repeatable: a
    // completed sequence is not played again.
    if (sku.empty() || !sequences->HasSequence(sku) || sequences->IsSequenceCompleted(sku)) return;

    // The panel is closed only once the sequence is certain to be requested. Closing it before the
    // checks would leave it closed after an early return, because OnSequenceFinished is what
    // reopens it.
    if (const auto panel = m_uiService->loopSelectionWidget()) panel->ClosePanel(true);
    sequences->PlaySequence(sku, Bind(this, &RegularBattleScreenController::OnSequenceFinished));
}

void RegularBattleScreenController::OnSequenceFinished() {
    // The panel is asked for again rather than remembered, since it may be absent by the time the
    // sequence ends.
    if (const auto panel = m_uiService->loopSelectionWidget()) panel->OpenPanel(true);
}

}  // namespace kinfolds::ui
