/*
 * Answers other code's questions about the interface, the tutorial, the main loop and a kinfold's
 * saved record by asking the services that hold the answers. The interface calls go to a UI
 * service that the bridge holds, while the others are looked up at each call, so a service
 * registered later is found. A saved kinfold is parsed by the persistence record itself, then
 * copied field by field into a protocol message.
 */
#include "app/composition/bridges.h"

#include "battle/loops/loop_model.h"
#include "dtos/kinfoldsDTOs.pb.h"
#include "kinfold/model/persistence_data_kinfold.h"
#include "loops/main_loop/main_loop_controller_client.h"
#include "loops/main_loop/main_loop_service.h"
#include "protocol/messages.h"
#include "tutorial/tutorial_service.h"
#include "ui/framework/ui_service.h"

namespace kinfolds::app {
namespace {

using namespace rpc::dtos::kinfolds;
using foundation::ServiceLocator;

// The tutorial's sequence that shows the player their kinfold.
constexpr const char* kKinfoldTutorial = "tutorial_kinfold";

KinfoldMemberDTO MemberToDTO(const kinfold::KinfoldMemberInstance& member) {
    KinfoldMemberDTO dto;
    dto.set_uid(member.uuid);
    dto.set_name(member.name);
    // The cast carries the number over unchecked, so both role enums must give the same number to
    // the same role.
    dto.set_role(static_cast<KinfoldMemberDTO::KinfoldRoleEnum>(member.privilegesRole));
    for (const auto& [index, slot] : member.kinfoldSlots) {
        KinfoldSlotDTO& entry = *dto.add_slots();
        entry.set_index(index);
        entry.set_battleposition(slot->battlePosition);
        // Each slot in the map must have a hero, as its fields are read without a test.
        entry.mutable_hero()->set_contentid(slot->heroInstance->contentId);
        entry.mutable_hero()->set_instanceid(slot->heroInstance->instanceId);
        entry.mutable_hero()->set_level(slot->heroInstance->level);
        entry.mutable_hero()->set_rank(slot->heroInstance->rank);
    }
    return dto;
}

KinfoldDTO KinfoldToDTO(const kinfold::KinfoldInstance& kinfold) {
    KinfoldDTO dto;
    KinfoldPublicInfoDTO& card = *dto.mutable_publicinfo();
    card.set_id(kinfold.instanceId);
    card.set_name(kinfold.name);
    card.set_description(kinfold.description);
    card.set_ispublic(kinfold.isPublic);
    // Taken from the stored count and not from the list below, so the two agree only if the record
    // keeps them so.
    card.set_membercount(kinfold.memberCount);
    KinfoldPrivateInfoDTO& details = *dto.mutable_privateinfo();
    details.set_isvisible(kinfold.isVisible);
    *details.mutable_lastdemotion() = protocol::ToTimestamp(kinfold.lastDemotionTimestamp);
    for (const kinfold::MemberPtr& member : kinfold.kinfoldMembers) {
        *details.add_members() = MemberToDTO(*member);
    }
    return dto;
}

}  // namespace

void InterfaceBridge::ShowTextNotification(const std::string& text) {
    m_uiService->ShowTextNotification(text);
}

void InterfaceBridge::OpenWelcomeToKinfoldScreen() {
    m_uiService->OpenScreen("WelcomeToKinfoldScreen");
}

bool InterfaceBridge::IsKinfoldIntroduced() const {
    const ServiceLocator& locator = ServiceLocator::Instance();
    const auto tutorial =
        locator.IsRegistered<tutorial::ITutorialService>() ? locator.Get<tutorial::ITutorialService>() : nullptr;
    // False only while the sequence exists and is not completed. Without the tutorial service, or
    // without that sequence, the kinfold counts as introduced, so nobody waits for a tutorial that
    // cannot run.
    return !tutorial || !tutorial->GetSequence(kKinfoldTutorial) || tutorial->IsSequenceCompleted(kKinfoldTutorial);
}

bool InterfaceBridge::IsScreenClosed(const std::string& screenId) const {
    return m_uiService->GetScreenState(screenId) == ui::Screen::State::Closed;
}

std::optional<OfflineGameBridge::MainLoopProgress> OfflineGameBridge::GetMainLoopProgress() const {
    const auto mainLoop = ServiceLocator::Instance().Get<loops::IMainLoopService>();
    // No value means that no main loop is there to ask, which differs from a loop with zero kills.
    if (!mainLoop || !mainLoop->HasMainLoopController()) return std::nullopt;
    const auto* model = mainLoop->GetMainLoopController()->GetLoopModel();
    return MainLoopProgress{model->GetKillCount(), model->currentWaveCount};
}

KinfoldDTO OfflineGameBridge::ReadKinfold(const std::string& recordText) {
    const auto record = foundation::ServiceWrapper<foundation::IPersistenceService>()
                            ->GetPersistence<kinfold::PersistenceDataKinfold>();
    // A copy and not a reference, since the parsing below writes into this same record.
    const kinfold::KinfoldInstance own = record->kinfoldInstance();
    record->ReadFromText(recordText);
    // The exchange puts the record's former kinfold back and hands out the parsed one, which is
    // then converted as a temporary.
    return KinfoldToDTO(std::exchange(record->kinfoldInstance(), own));
}

}  // namespace kinfolds::app
