#pragma once

#include "kinfold/kinfold_context.h"

namespace kinfolds::kinfold {

// Questions about the members of the player's kinfold, and what a master can do to them. The server checks the rights.
class KinfoldMembersModule {
public:
    explicit KinfoldMembersModule(KinfoldContext& context) : m_context(context) {}

    // The live list: copy it before doing anything that can change the kinfold.
    const std::vector<MemberPtr>& GetKinfoldMemberInstances() const {
        return m_context.record->GetKinfoldMemberInstances();
    }
    MemberPtr GetKinfoldMemberInstanceBySlot(int slotIndex) const {
        return m_context.record->kinfoldInstance().GetKinfoldMemberInstanceBySlot(slotIndex);
    }
    MemberPtr GetKinfoldMemberInstanceByBattleSlot(int battlePosition) const;
    MemberPtr GetThePlayerInsideCurrentKinfold() const { return m_context.ThePlayer(); }
    bool IsThisPlayerInMyKinfold(const std::string& playerId) const {
        return m_context.record->GetKinfoldMemberInstanceByUuid(playerId) != nullptr;
    }
    bool IsHeroBelongingToPlayer(int slotIndex) const;
    bool IsKinfoldFull() const { return m_context.record->IsKinfoldFull(); }
    const std::vector<std::string>& GetWantedRoles() const { return m_context.record->wantedRolesSkus(); }
    TimeSpan GetDemoteRemainingCooldown() const;

    void PromoteKinfoldMember(std::string memberUid);
    void DemoteKinfoldMember(std::string memberUid);
    // Broadcasts "HideLoadingOverlay" however it ends. The member leaves the record with the next sync.
    void KickKinfoldMember(std::string memberUid);
    void SendWantedRoles(std::vector<std::string> roleSkus);
    void CHEAT_ResetDemoteMemberCooldown();

private:
    MemberPtr FindOrComplain(const std::string& memberUid) const;
    // Throws when the member has left in the meantime.
    void SetRole(const std::string& memberUid, KinfoldPrivilegesRole role) const;

    KinfoldContext& m_context;
};

}  // namespace kinfolds::kinfold
