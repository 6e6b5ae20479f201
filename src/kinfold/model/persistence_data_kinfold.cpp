/*
 * Turns the kinfold record into text and back and marks it for saving. The text has three
 * sections, the kinfold itself, the applications and the invitations; reading takes them in that
 * order, so a fault in one leaves the later ones unread. Change marks the record before it hands
 * out the instance.
 */
#include "kinfold/model/persistence_data_kinfold.h"

#include "foundation/kernel/logging/log_channels.h"
#include "state/records/record_support.h"

namespace kinfolds::kinfold {

void PersistenceDataKinfold::ReadFromText(const std::string& text) {
    Reset();
    try {
        const Json root = ParseJson(text);
        // A text without "kinfold" throws here and the record is marked damaged, whereas the other
        // two sections may be absent.
        m_myKinfoldInstance.SetParsedInfoFromPersistence(root.at("kinfold"));
        if (root.contains("applications")) m_applicationsPersistence.ReadFromNode(root["applications"]);
        if (root.contains("invitations")) m_invitationsPersistence.ReadFromNode(root["invitations"]);
    } catch (const std::exception& failure) {
        foundation::LogChannels::Persistence().LogErrorFormat("Error parsing persistence for kinfold. {0} - Data:{1}",
                                                              failure.what(), text);
        MarkDamaged();
    }
}

std::string PersistenceDataKinfold::ToText() const {
    return state::RecordText({{"kinfold", m_myKinfoldInstance.GetJsonForKinfoldInstance()},
                              {"applications", m_applicationsPersistence.ToJsonNode()},
                              {"invitations", m_invitationsPersistence.ToJsonNode()}});
}

void PersistenceDataKinfold::SetDirty(bool value) {
    // The three flags have to move together, since dirty() is true while one of them is set.
    m_dirty = value;
    m_applicationsPersistence.SetDirty(value);
    m_invitationsPersistence.SetDirty(value);
}

KinfoldInstance& PersistenceDataKinfold::Change() {
    SetDirty(true);
    return m_myKinfoldInstance;
}

void PersistenceDataKinfold::SetLastHeroChangeTimestamp(int slotIndex, DateTime timestamp) {
    const SlotPtr slot = m_myKinfoldInstance.GetSlot(slotIndex);
    if (!slot) return;
    slot->lastHeroChangeTimestamp = timestamp;
    m_dirty = true;
}

bool PersistenceDataKinfold::IsKinfoldFull() const {
    int slots = 0;
    // A stand-in gives its place to a player who joins.
    for (const MemberPtr& member : GetKinfoldMemberInstances()) {
        if (!member->isStandIn) slots += Count(member->kinfoldSlots);
    }
    return slots >= KinfoldInstance::MaxMembers;
}

}  // namespace kinfolds::kinfold
