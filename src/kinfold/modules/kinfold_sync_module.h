#pragma once

#include <set>

#include "kinfold/kinfold_context.h"
#include "kinfold/modules/kinfold_application_module.h"

namespace kinfolds::kinfold {

// What one sync changed, for the main loop to follow.
struct MainLoopSyncChangeData {
    struct ChangeInSync {
        // 0 where the slot was, or has become, empty.
        int oldBattlePosition = 0;
        int newBattlePosition = 0;
    };

    // The first change of a slot wins.
    void AddNewChange(int slotKey, ChangeInSync change) { m_changeInSyncs.emplace(slotKey, change); }
    // The positions to rebuild from the reply, or to empty where it has nobody.
    std::vector<int> ChangedBattlePositions() const;

    // The reply named another kinfold, which has replaced the player's.
    bool kinfoldHasChanged = false;
    OrderedMap<int, ChangeInSync> m_changeInSyncs;
};

// Brings the record in line with the kinfold of a main-loop sync, one difference for each slot at a time, and tells the
// player of each. A reply that cannot be read changes nothing.
class KinfoldSyncModule {
public:
    KinfoldSyncModule(KinfoldContext& context, IApplicationModule& applications)
        : m_context(context), m_applications(applications) {}

    // To be called as the sync is sent: its reply tells the truth of every slot changed before then.
    void OnSyncSent() {
        m_context.slotsChangedSinceSync.clear();
        m_context.cardChangedSinceSync = false;
    }
    // Slots that the player has changed since the sync was sent are left as they are, and so is the kinfold's card
    // once the player has changed it. A master's sync also asks after the kinfold's received applications.
    MainLoopSyncChangeData ProcessSyncResponse(const rpc::dtos::kinfolds::KinfoldDTO& kinfold);

    std::string GetLocalizedHeroNameString(int heroContentId) const;
    std::string GetLocalizedHeroNameString(const std::string& heroSku) const;

private:
    struct MemberSlot {
        const rpc::dtos::kinfolds::KinfoldMemberDTO* memberDTO;
        const rpc::dtos::kinfolds::KinfoldSlotDTO* slotDTO;
    };

    static std::map<int, MemberSlot> IndexSlots(const rpc::dtos::kinfolds::KinfoldDTO& kinfold);
    // The card carries what a master changes for everyone, such as the kinfold's name.
    void TakeCard(const KinfoldInstance& reply);
    void CheckChangesInSlots(const std::map<int, MemberSlot>& reply);
    void ProcessSyncResponse_HeroLeft(int key, const KinfoldMemberInstance& member);
    // These two answer the notice for what they changed, if anything.
    std::string ProcessSyncResponse_NewHero(int key, const MemberSlot& reply);
    std::string ProcessSyncResponse_Replaced(int key, const KinfoldMemberInstance& member, const MemberSlot& reply);
    // "Has left", once, for a member whom the reply no longer holds.
    std::string Departure(const KinfoldMemberInstance& member);
    std::optional<std::string> ProcessSyncResponse_OtherMemberActions(int key, KinfoldMemberInstance& member,
                                                                      const MemberSlot& reply);
    void TakeSlot(int key, const MemberSlot& reply);
    // True the first time in this sync that the member's coming or going is told.
    bool TellOnce(const std::string& uuid);
    void OnMemberChanged(int key, const std::string& text, MainLoopSyncChangeData::ChangeInSync change);

    KinfoldContext& m_context;
    IApplicationModule& m_applications;
    MainLoopSyncChangeData m_mainLoopSyncChanges;
    // Of the sync being compared: the members the record held before it, those the reply holds, and those told of.
    std::set<std::string> m_membersBefore;
    std::set<std::string> m_membersInReply;
    std::set<std::string> m_membersTold;
};

}  // namespace kinfolds::kinfold
