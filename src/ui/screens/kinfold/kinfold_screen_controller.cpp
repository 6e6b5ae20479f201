/*
 * Stands between the kinfold screen and the game's services. Reads gather members, heroes, power
 * and main loop state into DTOs or plain values; nothing is cached, so each call gives the present
 * state. Writes go straight to the kinfold service and return nothing, so a caller has to read
 * again to see their effect. Screens speak in battle positions, while hero cooldowns are kept by
 * kinfold slot, so the cooldown query translates first. The mock's longer methods are here too.
 */
#include "ui/screens/kinfold/kinfold_screen_controller.h"

#include "battle/heroes/hero_battle_instance.h"
#include "battle/loops/loop_model.h"
#include "engine/assets/fields.h"
#include "foundation/kernel/logging/log_channels.h"
#include "kinfold/kinfold_service.h"
#include "loops/main_loop/main_loop_controller_client.h"
#include "loops/main_loop/main_loop_service.h"
#include "state/heroes/heroes_service.h"
#include "state/heroes/stats_service.h"
#include "state/records/persistence_data_heroes.h"

namespace kinfolds::ui {

using foundation::LogChannels;

UIKinfoldDTOPtr KinfoldScreenController::GetKinfoldInfo(const std::shared_ptr<kinfold::IKinfoldService>& kinfoldService,
                                                        const std::shared_ptr<state::StatsService>& statsService) {
    auto info = std::make_shared<UIKinfoldDTO>();
    // The caller gets an object, never null, but without id, name or maxMembers.
    if (!kinfoldService || !statsService) return info;

    // A copy: nothing here changes the kinfold, but the list is the record's own.
    const std::vector<kinfold::MemberPtr> members = kinfoldService->members().GetKinfoldMemberInstances();
    for (const kinfold::MemberPtr& member : members) {
        for (const auto& [key, slot] : member->kinfoldSlots) {
            auto dto = std::make_shared<UIKinfoldSlotDTO>(slot, *member);
            // Set before the sum below, which reads it. The hero is dereferenced unchecked, so
            // every slot in the record must carry one.
            dto->stats->power = static_cast<float>(statsService->GetHeroWithGearPower(*slot->heroInstance));
            // A member must keep at least one slot: with two slots both are marked removable, with
            // one it is not.
            dto->canBeRemoved = member->kinfoldSlots.size() > 1;
            // The server sends the positions; should two slots share one, the screen can show only one of them.
            if (info->slotsByBattlePos.contains(dto->battlePosition)) {
                LogChannels::KinfoldManagement().LogWarningFormat(
                    "Slot {0} of {1} stands on battle position {2}, which slot {3} holds already. It is not shown.",
                    key, member->uuid, dto->battlePosition,
                    info->slotsByBattlePos.at(dto->battlePosition)->kinfoldSlot);
                // Skipped before the sum, so totalPower counts only the slots shown. If powers 100
                // and 50 share position 3 and 100 comes first, the total grows by 100.
                continue;
            }
            info->totalPower += dto->stats->power;
            // The position is taken from the DTO in the same call that moves the pointer. That
            // holds because std::move is only a cast: the pointer is emptied inside emplace, after
            // both arguments have been evaluated.
            info->slotsByBattlePos.emplace(dto->battlePosition, std::move(dto));
        }
    }
    info->id = kinfoldService->GetKinfoldId();
    info->name = kinfoldService->GetKinfoldName();
    info->maxMembers = MaxMembers;
    return info;
}

UIKinfoldDTOPtr KinfoldScreenController::GetKinfoldInfo() {
    // Either service may be null here; the static overload tests both.
    return GetKinfoldInfo(m_kinfoldService.service(), m_statsService.service());
}

UIHeroDTOPtr KinfoldScreenController::GetHeroFromCollection(const std::string& heroInstanceId) {
    const auto hero = m_heroesService->heroesPersistenceData()->GetHero(heroInstanceId);
    // An unknown id gives null, where the mock throws.
    return hero ? std::make_shared<UIHeroDTO>(*hero) : nullptr;
}

std::map<int, std::string> KinfoldScreenController::GetPlayerHeroesInKinfold() {
    std::map<int, std::string> heroes;
    // There is no controller until the main loop has loaded.
    if (!m_mainLoopService.service() || !m_mainLoopService->HasMainLoopController()) return heroes;
    const battle::MainLoopModel* model = m_mainLoopService->GetMainLoopController()->GetLoopModel();
    if (!model) return heroes;
    for (const auto& [battleSlot, hero] : model->GetPlayerHeroes()) {
        // The battle slot serves as the battle position when the screen looks a hero up.
        heroes.emplace(battleSlot, hero->model()->instanceId);
    }
    return heroes;
}

std::vector<UIHeroSelectableDTOPtr> KinfoldScreenController::GetOwnedHeroes() {
    std::vector<UIHeroSelectableDTOPtr> heroes;
    for (const auto& hero : m_heroesService->heroesPersistenceData()->GetAllHeroes()) {
        // New DTOs on every call, so the screen can set its selected and selectable marks without
        // touching the stored heroes.
        heroes.push_back(std::make_shared<UIHeroSelectableDTO>(*hero));
    }
    return heroes;
}

IKinfoldScreenController::Role KinfoldScreenController::GetPlayerPrivilegesRole() {
    const kinfold::MemberPtr player = m_kinfoldService->members().GetThePlayerInsideCurrentKinfold();
    // Role::Empty stands for a player who is in no kinfold.
    return player ? player->privilegesRole : Role::Empty;
}

double KinfoldScreenController::GetSecondsForNextAvailableHeroChange(int battlePosition) {
    // The service keeps hero cooldowns by slot, so the position is translated first. Passing it on
    // directly would ask about a different slot wherever the two numbers differ.
    const int slot = m_kinfoldService->GetKinfoldSlotByBattlePosition(battlePosition);
    return m_kinfoldService->GetHeroChangeRemainingCooldown(slot).TotalSeconds();
}

double KinfoldScreenController::GetSecondsForNextAvailableDemote() {
    // One cooldown for all demotions, not one per member.
    return m_kinfoldService->members().GetDemoteRemainingCooldown().TotalSeconds();
}

void KinfoldScreenController::SetKinfoldHero(int battlePosition, const std::string& heroInstanceId) {
    // Takes the battle position as it is, unlike the cooldown query, which needs the slot.
    m_kinfoldService->SetHero(battlePosition, heroInstanceId);
}

void KinfoldScreenController::RemoveKinfoldHero(int battlePosition) {
    m_kinfoldService->RemoveHero(battlePosition);
}

void KinfoldScreenController::SwapBattlePositions(int position1, int position2) {
    m_kinfoldService->SwapBattlePositions(position1, position2);
}

void KinfoldScreenController::PromoteKinfoldMember(const std::string& memberUid) {
    m_kinfoldService->members().PromoteKinfoldMember(memberUid);
}

void KinfoldScreenController::DemoteKinfoldMember(const std::string& memberUid) {
    m_kinfoldService->members().DemoteKinfoldMember(memberUid);
}

void KinfoldScreenController::KickKinfoldMember(const std::string& memberUid) {
    m_kinfoldService->members().KickKinfoldMember(memberUid);
}

void KinfoldScreenControllerMock::Describe(engine::Fields<KinfoldScreenControllerMock>& fields) {
    // Only these two fields are described. kinfoldInfo and ownedHeroes keep their defaults until
    // code fills them.
    fields.Optional("playerLevel", &KinfoldScreenControllerMock::playerLevel);
    fields.Optional("playerHeroesBySlot", &KinfoldScreenControllerMock::playerHeroesBySlot);
}

UIHeroDTOPtr KinfoldScreenControllerMock::GetHeroFromCollection(const std::string& heroInstanceId) {
    for (const auto& hero : ownedHeroes) {
        if (hero->instanceId == heroInstanceId) return hero;
    }
    // Fails loudly, so that a wrong id in made-up data is noticed at once.
    throw InvalidOperationException("The mock owns no hero " + heroInstanceId + ".");
}

void KinfoldScreenControllerMock::Unsupported(const char* operation) {
    // Unsupported("SwapBattlePositions") throws "The kinfold mock cannot SwapBattlePositions."
    throw InvalidOperationException(std::string("The kinfold mock cannot ") + operation + ".");
}

}  // namespace kinfolds::ui
