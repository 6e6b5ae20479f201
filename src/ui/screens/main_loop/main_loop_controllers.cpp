/*
 * Answers the main loop screen and its rewards popup by passing their questions on to the game's
 * services. Questions about the running loop go through FindLoop, which gives null when there is
 * none, and each caller turns that null into an empty answer. Requests to the server take
 * callbacks, and their error codes become localised text here, so the screens handle only strings.
 */
#include "ui/screens/main_loop/main_loop_controllers.h"

#include "battle/loops/loop_model.h"
#include "foundation/localization/localization_service.h"
#include "kinfold/kinfold_service.h"
#include "loops/main_loop/main_loop_controller_client.h"
#include "mainloop/mainLoopActions.pb.h"
#include "state/heroes/stats_service.h"

namespace kinfolds::ui {

using foundation::Localise;
using loops::IMainLoopService;
using Controller = MainLoopScreenController;

// Asks whether a loop exists before fetching it. The shared pointer also keeps the loop alive
// while the caller uses it.
std::shared_ptr<loops::MainLoopControllerClient> Controller::FindLoop() const {
    return m_mainLoopService->HasMainLoopController() ? m_mainLoopService->GetMainLoopController() : nullptr;
}

int Controller::GetKinfoldPower() {
    return m_statsService->GetKinfoldPower();
}

// Gives the text id, not the text; the screen localises it.
std::string Controller::GetCurrentRegionNameTid() {
    const auto loop = FindLoop();
    return loop ? loop->currentRegionNameTid() : "";
}

int Controller::GetWaveCount() {
    const auto loop = FindLoop();
    // A loop may exist without its model, so both are tested before the count is read.
    return loop && loop->GetLoopModel() ? loop->GetLoopModel()->currentWaveCount : 0;
}

bool Controller::CanAdvanceToNextRegion() {
    const auto loop = FindLoop();
    return loop && loop->regionController().HasReachedFinalWaveOfThisRegion(GetWaveCount());
}

bool Controller::IsMainLoopReady() {
    const auto* response = m_mainLoopService->getResponse();
    // A response alone is not enough: until it carries a kinfold the screen keeps its loading
    // overlay up.
    return response && response->has_kinfold();
}

void Controller::StartMainLoopIfUnlocked() {
    // The loop service gets the kinfold service before it is told to start.
    m_mainLoopService->InjectDependencies(m_kinfoldService.service());
    m_mainLoopService->StartMainLoopIfUnlocked();
}

void Controller::SetRunInBackground(bool runInBackground) {
    // Without a loop the request is dropped and not remembered, so it has to be made again once a
    // loop exists.
    if (const auto loop = FindLoop()) loop->SetRunOnBackGround(runInBackground);
}

void Controller::ChangeToNextRegion(ErrorTextCallback onError) {
    // The lambda holds its own copy of onError, so it does not depend on this call's parameter
    // still being there when the answer comes.
    m_mainLoopService->ChangeToNextRegion(
        [onError](IMainLoopService::ChangeRegionError error) { InvokeIfSet(onError, OnChangeRegionError(error)); });
}

std::string Controller::OnChangeRegionError(IMainLoopService::ChangeRegionError error) {
    switch (error) {
        using enum IMainLoopService::ChangeRegionError;
        case KinfoldNotFound: return Localise("TID_REGION_CHANGE_ERROR_KINFOLD_NOT_FOUND");
        case ConditionsNotMeet: return Localise("TID_REGION_CHANGE_ERROR_CONDITIONS_NOT_MET");
        case InvalidRegion: return Localise("TID_REGION_CHANGE_ERROR_INVALID_REGION");
        case RegionNotFound: return Localise("Internal: Region not found");
        case TryToChangeToLowerRegion: return Localise("Internal: Cannot change to a lower region");
        case NotEnoughCompletedWaves: return Localise("Internal: Not enough completed waves");
        // Catches every value without a case above, so an error added to the enum still gives some
        // text.
        default: return Localise("Unknwon error!");
    }
}

void MainLoopRewardsPopupController::CollectRewards(Action onRequestSent, CollectedCallback onSuccess,
                                                    ErrorTextCallback onError) {
    // The kind of error is ignored: each failure gives the same general text.
    m_mainLoopService->SendCollectPendingRewards(
        std::move(onRequestSent), std::move(onSuccess),
        [onError](IMainLoopService::CollectRewardsError) { InvokeIfSet(onError, Localise("TID_GEN_ERROR")); });
}

}  // namespace kinfolds::ui
