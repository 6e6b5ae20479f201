/*
 * Gives the rest of the game one entry point to the player's kinfold: an interface, and a service
 * class that stands behind it. The service keeps little state itself. Identity and membership are
 * read from the record inside a shared context, hero changes are passed to the slots object, and
 * applications, invitations, members and sync each have a module built on that same context.
 * Requests to the server return nothing, so callers read results later through the getters or
 * learn of them through callbacks. The order in which the service's fields are declared matters,
 * since later ones are built from earlier ones.
 */
#pragma once

#include "foundation/kernel/indexed_dictionary.h"
#include "kinfold/kinfold_context.h"
#include "kinfold/modules/hero_slots.h"
#include "kinfold/modules/kinfold_application_module.h"
#include "kinfold/modules/kinfold_invitation_module.h"
#include "kinfold/modules/kinfold_members_module.h"
#include "kinfold/modules/kinfold_service_tracking.h"
#include "kinfold/modules/kinfold_sync_module.h"

namespace kinfolds::kinfold {

// The player's kinfold. A kinfold slot is a key from 0 to 4; a battle position runs from 1 to 5.
class IKinfoldService : public virtual foundation::IService, public state::IKinfoldSlots {
public:
    // The modules are handed out by reference and belong to the service, so a caller must not use
    // one after the service is gone.
    virtual KinfoldSyncModule& sync() = 0;
    virtual KinfoldMembersModule& members() = 0;
    virtual IApplicationModule& applications() = 0;
    virtual IInvitationsModule& invitations() = 0;

    // True exactly when the kinfold id is not empty; no separate flag has to be kept in step with
    // it.
    virtual bool IsKinfoldInitialized() const = 0;
    // Empty without a kinfold.
    virtual std::string GetKinfoldId() const = 0;
    virtual std::string GetKinfoldName() const = 0;
    virtual bool IsKinfoldPrivate() const = 0;
    virtual void SetNewKinfold(const rpc::dtos::kinfolds::KinfoldDTO& kinfold) = 0;

    // This and the next two calls take battle positions, while the ChangeHero calls below take
    // slot keys. Both are plain ints, so the compiler cannot catch a mix-up: the hero with slot
    // key 0 may well stand at battle position 3.
    virtual void SetHero(int battlePosition, const std::string& heroInstanceId) = 0;
    virtual void RemoveHero(int battlePosition) = 0;
    virtual void SwapBattlePositions(int position1, int position2) = 0;
    // A caller that knows just the battle position has to translate it with
    // GetKinfoldSlotByBattlePosition first, and check for -1 before passing the result on.
    virtual void ChangeHeroGear(int kinfoldSlot, const foundation::HeroInstance& hero) = 0;
    virtual void ChangeHeroLevel(int kinfoldSlot, int newLevel) = 0;
    virtual void ChangeHeroRank(int kinfoldSlot, int newRank) = 0;
    virtual TimeSpan GetHeroChangeRemainingCooldown(int kinfoldSlot) const = 0;
    virtual DateTime GetLastHeroChangeTimestamp(int kinfoldSlot) const = 0;
    // These two answer -1 when there is none.
    virtual int GetSlotForHeroInstanceId(const std::string& heroInstanceId) const = 0;
    virtual int GetKinfoldSlotByBattlePosition(int battlePosition) const = 0;
    // The dictionary is returned by value, but its values are shared pointers. Adding or removing
    // entries affects the caller's copy alone, whereas writing through an entry changes that slot
    // for everyone who holds it.
    virtual foundation::IndexedDictionary<int, SlotPtr> GetKinfoldSlots() const = 0;
    virtual void CHEAT_ResetChangeHeroCooldown() = 0;

    // The second callback runs when the exchange ends, in whatever way. Bind both to their owner.
    virtual void ChangeKinfoldName(const std::string& name, Action onRequestSent, Action onResponseReceived) = 0;
    virtual void CreateNewKinfold(const std::string& kinfoldName, bool isPrivate, const std::string& requestedRoleSku,
                                  Action onRequestSent, Action onResponseReceived) = 0;
    virtual void SetKinfoldPrivacy(bool isPrivate) = 0;
    virtual void CheckKinfoldNameValidity(const std::string& kinfoldName) = 0;
    virtual void SendJoinKinfoldRequest(const std::string& kinfoldId) = 0;

    // Asking and reading are separate steps. The getter below returns whatever list is held at
    // that moment, so a read straight after the request does not yet show the reply.
    virtual void SendRefreshMatchmakingKinfoldsRequest() = 0;
    virtual const std::vector<KinfoldInstance>& GetKinfoldsFoundInMatchmaking() const = 0;
    virtual void SearchKinfoldsByName(const std::string& name) = 0;
    virtual const std::vector<rpc::dtos::kinfolds::KinfoldPublicInfoDTO>& GetSearchResults() const = 0;
};

// Changes are made locally first and taken back when the server refuses them or does not answer.
class KinfoldService : public IKinfoldService, public foundation::IMessageListener {
public:
    KinfoldService(std::shared_ptr<PersistenceDataKinfold> persistenceData,
                   std::shared_ptr<IKinfoldLoopsMediator> loopsMediator,
                   std::shared_ptr<network::INetworkService> networkService,
                   std::shared_ptr<foundation::IMessengerService> messengerService,
                   std::shared_ptr<IKinfoldUI> uiService,
                   std::shared_ptr<state::IGameSettingsService> gameSettingsService,
                   const std::shared_ptr<IKinfoldMainLoop>& mainLoopService,
                   std::shared_ptr<state::PersistenceDataHeroes> heroesPersistence,
                   std::shared_ptr<state::IContentService> contentService,
                   std::shared_ptr<foundation::ILocalizationService> localizationService);
    ~KinfoldService() override;
    void Dispose() override;
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

    // The fields have the concrete module types; applications and invitations leave here as their
    // interfaces, so callers of those two see no more than the interface offers.
    KinfoldSyncModule& sync() override { return m_syncModule; }
    KinfoldMembersModule& members() override { return m_membersModule; }
    IApplicationModule& applications() override { return m_applicationModule; }
    IInvitationsModule& invitations() override { return m_invitationModule; }

    bool IsKinfoldInitialized() const override { return !GetKinfoldId().empty(); }
    // Read from the record on each call and not cached, so a kinfold that is replaced in the
    // record shows up here at once.
    std::string GetKinfoldId() const override { return m_context.record->kinfoldId(); }
    std::string GetKinfoldName() const override { return m_context.record->kinfoldName(); }
    // The record stores the public flag and this is its negation. It does not check that there is
    // a kinfold, so ask IsKinfoldInitialized first where that matters.
    bool IsKinfoldPrivate() const override { return !m_context.record->isPublic(); }
    // Not part of the interface, so it can be reached only through the concrete class. The
    // reference is to the record's list, not to a copy.
    const std::vector<MemberPtr>& GetKinfoldMembers() const { return m_context.record->GetKinfoldMemberInstances(); }
    // Hands the message to the context and nothing else. SetNewKinfoldAndMainLoop is the one to
    // use where a main loop message comes with the kinfold.
    void SetNewKinfold(const rpc::dtos::kinfolds::KinfoldDTO& kinfold) override { m_context.SetNewKinfold(kinfold); }
    bool SetNewKinfoldAndMainLoop(const rpc::dtos::kinfolds::KinfoldDTO& kinfold,
                                  const rpc::dtos::mainLoop::MainLoopDTO& mainLoop);

    void SetHero(int battlePosition, const std::string& heroInstanceId) override {
        m_slots.SetHero(battlePosition, heroInstanceId);
    }
    void RemoveHero(int battlePosition) override { m_slots.RemoveHero(battlePosition); }
    void SwapBattlePositions(int position1, int position2) override {
        m_slots.SwapBattlePositions(position1, position2);
    }
    void ChangeHeroGear(int kinfoldSlot, const foundation::HeroInstance& hero) override {
        m_slots.ChangeHeroGear(kinfoldSlot, hero);
    }
    void ChangeHeroLevel(int kinfoldSlot, int newLevel) override { m_slots.ChangeHeroLevel(kinfoldSlot, newLevel); }
    void ChangeHeroRank(int kinfoldSlot, int newRank) override { m_slots.ChangeHeroRank(kinfoldSlot, newRank); }
    TimeSpan GetHeroChangeRemainingCooldown(int kinfoldSlot) const override {
        return m_slots.GetHeroChangeRemainingCooldown(kinfoldSlot);
    }
    DateTime GetLastHeroChangeTimestamp(int kinfoldSlot) const override {
        return m_slots.GetLastHeroChangeTimestamp(kinfoldSlot);
    }
    int GetSlotForHeroInstanceId(const std::string& heroInstanceId) const override {
        return m_slots.GetSlotForHeroInstanceId(heroInstanceId);
    }
    int GetKinfoldSlotByBattlePosition(int battlePosition) const override {
        return m_slots.GetKinfoldSlotByBattlePosition(battlePosition);
    }
    foundation::IndexedDictionary<int, SlotPtr> GetKinfoldSlots() const override;
    void CHEAT_ResetChangeHeroCooldown() override { m_slots.ResetCooldowns(); }
    // Absence is an empty optional here, not the -1 of the two lookups above, so the results
    // cannot be compared in the same way.
    std::optional<int> FindBattlePosition(int slotIndex) const override;
    std::vector<std::shared_ptr<foundation::HeroInstance>> GetSlotHeroes() const override;

    void ChangeKinfoldName(const std::string& name, Action onRequestSent, Action onResponseReceived) override;
    void CreateNewKinfold(const std::string& kinfoldName, bool isPrivate, const std::string& requestedRoleSku,
                          Action onRequestSent, Action onResponseReceived) override;
    void SetKinfoldPrivacy(bool isPrivate) override;
    void CheckKinfoldNameValidity(const std::string& kinfoldName) override;
    void SendJoinKinfoldRequest(const std::string& kinfoldId) override;

    void SendRefreshMatchmakingKinfoldsRequest() override;
    // This is the service's own vector. Copy whatever must survive the next change to the list,
    // since that can invalidate references and iterators into it.
    const std::vector<KinfoldInstance>& GetKinfoldsFoundInMatchmaking() const override {
        return m_kinfoldsFoundInMatchmaking;
    }
    void SearchKinfoldsByName(const std::string& name) override;
    const std::vector<rpc::dtos::kinfolds::KinfoldPublicInfoDTO>& GetSearchResults() const override {
        return m_searchResults;
    }

private:
    void OnRefreshMatchmakingKinfoldsResponse(const rpc::kinfolds::MatchmakingResponse& reply);
    // Joined is false where the event only ends the wait of a join that failed.
    void OnKinfoldReplaced(bool joined);

    // Must stay the first of these fields. Members are constructed in order of declaration and
    // destroyed in reverse, and the fields up to m_syncModule all receive the context.
    KinfoldContext m_context;
    KinfoldServiceTracking m_kinfoldServiceTracking{m_context};
    HeroSlots m_slots{m_context, m_kinfoldServiceTracking};
    KinfoldApplicationModule m_applicationModule{m_context};
    KinfoldInvitationModule m_invitationModule{m_context, m_kinfoldServiceTracking};
    KinfoldMembersModule m_membersModule{m_context};
    // Takes the application module too, and so has to be declared below it.
    KinfoldSyncModule m_syncModule{m_context, m_applicationModule};
    std::vector<KinfoldInstance> m_kinfoldsFoundInMatchmaking;
    // Search results stay in the form of the message, while matchmaking results are
    // KinfoldInstance objects, so code that shows both lists needs to handle two types.
    std::vector<rpc::dtos::kinfolds::KinfoldPublicInfoDTO> m_searchResults;
    bool m_isFirstTimeAskingForMatchmaking = true;
    // The kinfold the player was in when the lists above were asked for.
    std::string m_kinfoldOfFoundLists;
};

}  // namespace kinfolds::kinfold
