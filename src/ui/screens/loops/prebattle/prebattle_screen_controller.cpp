/*
 * Connects the pre-battle screen to the secondary loops service: it lists the owned heroes,
 * recalls the last team, switches the loop's view and starts the loop. The screen's slot indices
 * count from 0 while the service's battle slots count from 1, so teams are shifted by one on the
 * way in and out. StartLoop puts the team in the loop, may let a narrative play, checks the
 * connection and then sends the request, turning a failure into localised text.
 */
#include "ui/screens/loops/prebattle/prebattle_screen_controller.h"

#include "base/enum_names.h"
#include "battle/loops/loop_model.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/secondary_loops.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/localization/localization_service.h"
#include "foundation/messaging/messenger_events.h"
#include "foundation/messaging/messenger_service.h"
#include "loops/control/loop_client_controller_base.h"
#include "loops/secondary/modules/secondary_loops_campaign_module.h"
#include "loops/secondary/records/secondary_loop_data.h"
#include "platform/reachability.h"
#include "presentation/camera/camera_kinfolds_service.h"
#include "presentation/loop/loop_view.h"
#include "state/content/content_service.h"
#include "state/records/persistence_data_heroes.h"
#include "ui/ports/narratives.h"
#include "ui/screens/loops/loop_screen_utils.h"
#include "ui/view_models/hero_dtos.h"

namespace kinfolds::ui {

using foundation::Localise;

UISecondaryLoopDTOPtr SecLoopsPreBattleScreenController::GetSecondaryLoopData(int loopContentId, int stageLevel) {
    return BuildLoopViewModel(*m_secondaryLoopsService.service(), loopContentId, stageLevel);
}

void SecLoopsPreBattleScreenController::AddHeroToLoop(int loopContentId, int battleSlot,
                                                      const std::string& heroInstanceId) {
    m_secondaryLoopsService->AddHeroToLoop(loopContentId, battleSlot, heroInstanceId);
}

void SecLoopsPreBattleScreenController::ClearHeroesFromLoop(int loopContentId) {
    m_secondaryLoopsService->ClearDataFromLoopController(loopContentId);
}

// Battle slot 1 comes back as index 0. A hero who can no longer be assigned to this loop is left
// out and the others keep their places, so the result can have gaps; a loop without data gives an
// empty team.
HeroesBySlotIndex SecLoopsPreBattleScreenController::GetLastUsedHeroesForLoop(int loopContentId) {
    const loops::SecondaryLoopDataPtr data = m_secondaryLoopsService->GetSecondaryLoopData(loopContentId);
    if (!data) return {};
    HeroesBySlotIndex heroes;
    for (const auto& [battleSlot, heroId] : data->lastUsedHeroes) {
        if (m_secondaryLoopsService->CanHeroBeAssignedToLoop(heroId, loopContentId)) heroes[battleSlot - 1] = heroId;
    }
    return heroes;
}

void SecLoopsPreBattleScreenController::SetLiveSecondaryLoop(int loopContentId) {
    if (loopContentId < 1) {
        foundation::LogChannels::SecondaryLoops().LogErrorFormat(
            "Attempting to set live loop with invalid content Id {0}", loopContentId);
    }
    m_secondaryLoopsService->SetLoopAsLive(loopContentId);
}

bool SecLoopsPreBattleScreenController::IsSecondaryLoopRegistered(int loopContentId) {
    return m_secondaryLoopsService->IsSecondaryLoopRegistered(loopContentId);
}

void SecLoopsPreBattleScreenController::StartLoop(int loopContentId, const HeroesBySlotIndex& assignedSlots,
                                                  Action onRequestSent, Action onResponseReceived,
                                                  ErrorCallback onError, bool triggerNarrativeIfNeeded) {
    PutTeamInLoop(loopContentId, assignedSlots);
    if (triggerNarrativeIfNeeded) {
        const auto* narrative = m_secondaryLoopsService->GetCampaignModule().GetNarrativeForCurrentStage(
            loopContentId, loops::SecondaryLoopsCampaignModule::TriggerType::Start);
        // Captures by copy, because the narrative may end after this call has returned and its
        // reference parameters are gone. Passing false keeps the second run from asking for the
        // narrative again; that run puts the team in the loop once more, which replaces it and
        // does not double it.
        const auto resume = [=, this] {
            StartLoop(loopContentId, assignedSlots, onRequestSent, onResponseReceived, onError, false);
        };
        // When the narrative takes over, this call ends here and the start goes on only through
        // resume.
        if (PlayNarrativeIfNeeded(narrative, Bind(this, resume))) return;
    }
    if (!platform::Reachability::IsReachable()) {
        // A start that does not go out leaves no hero behind to fight in the next one.
        PutTeamInLoop(loopContentId, {});
        // None of the three callbacks runs on this path; the broadcast is the only signal that the
        // start did not go out.
        return m_messengerService->Broadcast(foundation::MessengerEvents::ConnectionLost);
    }

    // The loop's data is looked up when the error arrives, not when the request is sent, so the
    // text can name the state the loop is in by then.
    const auto report = [=, this](StartLoopError error) {
        InvokeIfSet(onError,
                    OnStartLoopError(error, m_secondaryLoopsService->GetSecondaryLoopData(loopContentId).get()));
    };
    m_secondaryLoopsService->StartLoop(loopContentId, onRequestSent, onResponseReceived, Bind(this, report));
}

// The allies in the loop are what fights, so they are made the team on the slots, and nobody else: heroes left there by
// a start that did not go out would fight without being drawn or ticked.
void SecLoopsPreBattleScreenController::PutTeamInLoop(int loopContentId, const HeroesBySlotIndex& team) {
    // An unregistered loop has no model to empty, but the team is still passed to the service. An
    // empty team just removes the allies.
    if (const auto controller = m_secondaryLoopsService->GetLoopById(loopContentId)) {
        battle::LoopModel& model = *controller->GetLoopModel();
        // The list is read afresh on each pass because removal changes it, and the loop ends only
        // if RemoveHero really takes the front hero out.
        while (!model.GetAlliedHeroes().empty()) {
            model.RemoveHero(model.GetAlliedHeroes().front());
        }
    }
    for (const auto& [slotIdx, heroId] : team) {
        AddHeroToLoop(loopContentId, slotIdx + 1, heroId);
    }
}

// Whether a hero is selectable depends on the loop, so the list has to be rebuilt when another
// loop is shown. It is filled with new view models, and ones handed out earlier are not updated.
void SecLoopsPreBattleScreenController::UpdateOwnedHeroesDataBuffer(int loopContentId) {
    m_ownedHeroes.clear();
    for (const auto& hero : m_persistenceService->GetPersistence<state::PersistenceDataHeroes>()->GetAllHeroes()) {
        const auto& dto = m_ownedHeroes.emplace_back(std::make_shared<UIHeroSelectableDTO>(*hero));
        dto->selectable = m_secondaryLoopsService->CanHeroBeAssignedToLoop(dto->instanceId, loopContentId);
    }
    // Strongest first, comparing rank, then level, then power: rank 3 at level 1 comes before rank
    // 2 at level 50. The stable sort keeps full ties in their stored order. Each hero's stats must
    // be set, as they are read unchecked.
    std::ranges::stable_sort(m_ownedHeroes, std::greater(), [](const UIHeroSelectableDTOPtr& hero) {
        return std::tuple(hero->rank, hero->level, hero->stats->power);
    });
}

// Null when the loop is not registered, which makes both camera methods below do nothing.
engine::Ref<presentation::LoopView> SecLoopsPreBattleScreenController::GetLoopView(int loopContentId) {
    const auto controller = m_secondaryLoopsService->GetLoopById(loopContentId);
    return controller ? controller->loopView() : nullptr;
}

void SecLoopsPreBattleScreenController::ChangeCameraToPrebattle(int loopContentId) {
    const auto view = GetLoopView(loopContentId);
    if (!view) return;
    m_cameraKinfoldsService->ChangeCameraTo(*view, presentation::BattleCameraTypes::Prebattle, nullptr, nullptr, true);
    view->ToggleBattleSpots(true);
}

// Takes back only the battle spots that ChangeCameraToPrebattle turned on; the camera itself is
// not moved here.
void SecLoopsPreBattleScreenController::ChangeCameraToPreview(int loopContentId) {
    if (const auto view = GetLoopView(loopContentId)) view->ToggleBattleSpots(false);
}

// A loop without a row in the catalog gives an empty name, not an error, and OnStartLoopError
// would put that into its text.
std::string SecLoopsPreBattleScreenController::GetLoopNameLocalized(int loopContentId) const {
    const auto* row = m_contentService->catalog()->SecondaryLoopsTable()->GetDefinition(loopContentId);
    return row ? Localise(row->Name()) : std::string();
}

// Cases that break, and values that match no case, end at the unknown-error text. InvalidState is
// the only one that needs the loop's data, for its name and state, and without it falls back to
// that same text. The state is inserted as its enum name, not localised.
std::string SecLoopsPreBattleScreenController::OnStartLoopError(StartLoopError error,
                                                                const loops::SecondaryLoopData* loopData) const {
    using enum StartLoopError;
    switch (error) {
        case NotEnoughHeroes: return Localise(TIDs::TID_SECONDARY_LOOP_ERROR_NOT_ENOUGH_HEROES);
        case TooManyHeroes: return Localise(TIDs::TID_SECONDARY_LOOP_ERROR_TOO_MANY_HEROES);
        case HeroAlreadyActive: return Localise(TIDs::TID_SECONDARY_LOOP_ERROR_SELECTED_HERO_ALREADY_USED);
        case NotEnoughCurrency: return Localise(TIDs::TID_SECONDARY_LOOP_ERROR_NOT_ENOUGH_CURRENCY);
        case NotAvailable: return Localise(TIDs::TID_SECONDARY_LOOP_ERROR_ITS_NOT_AVAILABLE);
        case NotCorrectAmountOfHeroes: return Localise(TIDs::TID_SECONDARY_LOOP_ERROR_NOT_CORRECT_AMOUNT_OF_HEROES);
        case LoopAlreadyActive: return Localise(TIDs::TID_SECONDARY_LOOP_ERROR_LOOP_ALREADY_ACTIVE);
        case InvalidState:
            if (!loopData) break;
            return Localise(TIDs::TID_SECONDARY_LOOP_ERROR_LOOP_INVALID_STATE,
                            {GetLoopNameLocalized(loopData->loopContentId), std::string(EnumName(loopData->state))});
        case Unknown: break;
    }
    return Localise(TIDs::TID_UNKOWN_ERROR);
}

}  // namespace kinfolds::ui
