#pragma once

#include "dtos/kinfoldsDTOs.pb.h"
#include "dtos/mainLoopDTOs.pb.h"
#include "server/game/action_context.h"
#include "server/game/names.h"

namespace kinfolds::server {

// One kinfold's members and slots, and how they look on the wire. Every player is in exactly one kinfold, and a kinfold
// always has a leader; it ends when the last player who is not a bot leaves.
class Roster {
public:
    static constexpr int kSlotCount = 5;

    explicit Roster(ActionContext& context) : Roster(context, context.CallersKinfold()) {}
    Roster(ActionContext& context, records::Kinfold& kinfold) : m_context(context), m_kinfold(kinfold) {}

    // A new kinfold led by the player, who brings along their heroes and progress. An empty name gets a made-up one.
    static Roster Found(ActionContext& context, records::Player& player, const std::string& name);
    static names::Verdict JudgeName(const std::string& name);

    records::Kinfold& Record() { return m_kinfold; }
    records::Member* FindMember(const std::string& playerId);
    records::Slot* FindSlot(int index);
    bool IsLeader(const std::string& playerId);
    bool IsFull();

    // Moves the player here from their kinfold, with as many of the heroes they had in its slots as there are free
    // slots, those at the front first. There must be room for one.
    void Admit(records::Player& player);
    // A kicked player gets a kinfold of their own and leaves a bot behind, whose hero's content id is answered.
    int Kick(const std::string& playerId);
    // The heir takes over the hero's slot; where it has one of its own already, that slot is emptied instead.
    void Succeed(const std::string& heroId, const std::string& heirId);
    void AddSlot(const std::string& playerId, const std::string& heroId, int index, int battlePosition);

    rpc::dtos::kinfolds::KinfoldPublicInfoDTO PublicInfo() const;
    rpc::dtos::mainLoop::MainLoopDTO MainLoop() const;
    // Fills the `kinfold` and `mainLoop` of a reply.
    template <class Reply>
    Reply Describe(Reply reply = {}) {
        *reply.mutable_kinfold() = Whole();
        *reply.mutable_mainloop() = MainLoop();
        return reply;
    }
    rpc::dtos::kinfolds::KinfoldDTO Whole();

private:
    void AddMember(records::Player& player, const std::vector<std::string>& heroIds);
    void RemoveMember(const std::string& playerId);
    // Takes the player out of their kinfold, if they have one, and answers the heroes to bring along, front first.
    static std::vector<std::string> Leave(ActionContext& context, records::Player& player);
    records::Member* FindBot();
    void EndApplicationsElsewhere(const records::Player& player);

    ActionContext& m_context;
    records::Kinfold& m_kinfold;
};

}  // namespace kinfolds::server
