#pragma once

#include "kinfold/modules/watched_list.h"

namespace kinfolds::kinfold {

// Applications from both sides: those the player has sent, and those their kinfold has received. The lists are live, so
// copy one before walking it while changing it.
class IApplicationModule {
public:
    virtual ~IApplicationModule() = default;

    // Each broadcasts its list's event when it ends, in whatever way.
    virtual void SendRefreshOutgoingRequest() = 0;
    virtual void SendRefreshIncomingRequest() = 0;
    // Asks again for the received applications of a kinfold the player leads, unless an earlier question waits for its
    // answer; the main loop's sync calls it, so that a master hears of a request while playing.
    virtual void WatchIncoming() = 0;
    virtual const std::vector<ApplicationOutgoingKinfold>& GetOutgoing() const = 0;
    virtual const std::vector<ApplicationIncomingKinfold>& GetIncoming() const = 0;

    virtual void Apply(std::string kinfoldId, std::string kinfoldName) = 0;
    // Withdraws a pending application, and drops a finished one.
    virtual void Cancel(std::string kinfoldId) = 0;
    virtual void Clear(std::string kinfoldId) = 0;
    virtual void Accept(std::string playerId) = 0;
    virtual void Reject(std::string playerId) = 0;
};

// Changes its list first. Only a refused or lost application is taken back; the next refresh repairs the rest.
class KinfoldApplicationModule : public IApplicationModule {
public:
    explicit KinfoldApplicationModule(KinfoldContext& context) : m_context(context) {}

    void SendRefreshOutgoingRequest() override;
    void SendRefreshIncomingRequest() override;
    void WatchIncoming() override;
    const std::vector<ApplicationOutgoingKinfold>& GetOutgoing() const override { return Record().outgoing.All(); }
    const std::vector<ApplicationIncomingKinfold>& GetIncoming() const override { return Record().incoming.All(); }
    void Apply(std::string kinfoldId, std::string kinfoldName) override;
    void Cancel(std::string kinfoldId) override;
    void Clear(std::string kinfoldId) override;
    void Accept(std::string playerId) override;
    void Reject(std::string playerId) override;

    // The application to the kinfold that the player has come into is done: it leaves the list, here and on the
    // server. Those to other kinfolds have ended with the joining.
    void OnJoined(const std::string& kinfoldId);

private:
    PersistenceDataApplications& Record() const { return m_context.record->applicationsPersistence(); }
    WatchedList<ApplicationOutgoingKinfold> Outgoing() const;
    WatchedList<ApplicationIncomingKinfold> Incoming() const;
    // A list asked for while playing tells of what is new in it; one asked for on the list's screen shows it there.
    void AskIncoming(bool tellNewcomers);
    // Tells the master of the applications that a reply brings which the list did not hold, or of all those waiting
    // when news of them was held back before the kinfold was introduced.
    void AnnounceNewcomers(const std::vector<ApplicationIncomingKinfold>& before);

    KinfoldContext& m_context;
    bool m_isFirstTimeAskingOutgoing = true;
    bool m_isFirstTimeAskingIncoming = true;
    bool m_isAskingIncoming = false;
    // Set while news was held back because the player did not yet know of kinfolds: the first news once they do tells
    // of every application still waiting.
    bool m_heldBack = false;
};

}  // namespace kinfolds::kinfold
