#pragma once

#include "foundation/persistence/persistence_service.h"
#include "kinfold/model/kinfold_instance.h"
#include "kinfold/model/membership_records.h"

namespace kinfolds::kinfold {

// The record "kinfold": the player's kinfold as last known, with their applications and invitations.
class PersistenceDataKinfold : public foundation::IPersistenceData {
public:
    std::string id() const override { return "kinfold"; }
    int version() const override { return 1; }
    // Applications and invitations stay.
    void Reset() override { m_myKinfoldInstance = {}; }
    // Logs a fault and keeps what it read before it.
    void ReadFromText(const std::string& text) override;
    std::string ToText() const override;
    void UpgradeByVersion() override {}
    bool dirty() const override {
        return m_dirty || m_applicationsPersistence.dirty() || m_invitationsPersistence.dirty();
    }
    void SetDirty(bool value) override;

    KinfoldInstance& kinfoldInstance() { return m_myKinfoldInstance; }
    PersistenceDataApplications& applicationsPersistence() { return m_applicationsPersistence; }
    PersistenceDataInvitations& invitationsPersistence() { return m_invitationsPersistence; }
    const std::string& kinfoldId() const { return m_myKinfoldInstance.instanceId; }
    const std::string& kinfoldName() const { return m_myKinfoldInstance.name; }
    bool isPublic() const { return m_myKinfoldInstance.isPublic; }
    const std::vector<std::string>& wantedRolesSkus() const { return m_myKinfoldInstance.wantedRolesSku; }
    DateTime lastDemotionTimestamp() const { return m_myKinfoldInstance.lastDemotionTimestamp; }

    // The instance, for a change that is to be saved.
    KinfoldInstance& Change();
    void SetPrivacy(bool isPrivate) { Change().SetPrivacy(isPrivate); }
    void SetName(std::string name) { Change().SetName(std::move(name)); }
    void SetLastDemoteTimestamp(DateTime timestamp) { Change().SetLastDemotionTimestamp(timestamp); }
    void SetWantedRoles(std::vector<std::string> roleSkus) { Change().SetWantedRoles(std::move(roleSkus)); }
    void RemovePlayerFromKinfold(const MemberPtr& member) { Change().RemovePlayerFromKinfold(member); }
    // Does nothing for a slot that nobody holds.
    void SetLastHeroChangeTimestamp(int slotIndex, DateTime timestamp);

    const std::vector<MemberPtr>& GetKinfoldMemberInstances() const { return m_myKinfoldInstance.kinfoldMembers; }
    MemberPtr GetKinfoldMemberInstanceByUuid(const std::string& uuid) const {
        return m_myKinfoldInstance.GetKinfoldMemberInstanceByUuid(uuid);
    }
    // Slots are counted, not members.
    bool IsKinfoldFull() const;
    static DateTime ParseLastHeroChange(const std::string& text) { return ParseKinfoldDate(text); }

private:
    KinfoldInstance m_myKinfoldInstance;
    PersistenceDataApplications m_applicationsPersistence;
    PersistenceDataInvitations m_invitationsPersistence;
};

}  // namespace kinfolds::kinfold
