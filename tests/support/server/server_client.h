#pragma once

#include "server/game_server.h"

namespace kinfolds::test {

// A new account that talks to a server directly, one action to a packet.
class ServerClient {
public:
    explicit ServerClient(server::GameServer& server)
        : credentials(server.CreateAccount()), session(server.StartSession(credentials.id())), m_server(server) {}

    const std::string& Id() const { return credentials.id(); }

    qs::PacketRequest Packet(const std::vector<std::pair<std::string_view, pb::Any>>& actions) const {
        qs::PacketRequest packet;
        packet.set_packetid(session.nextpacketid());
        for (const auto& [name, arguments] : actions) {
            packet.add_actions()->set_name(std::string(name));
            *packet.mutable_actions()->rbegin()->mutable_args() = arguments;
        }
        return packet;
    }

    server::PacketResult Send(const qs::PacketRequest& packet) {
        server::PacketResult result = m_server.Execute(Id(), session.sessiontoken(), packet);
        if (result.response.nextpacketid() != 0) session.set_nextpacketid(result.response.nextpacketid());
        return result;
    }

    // The request is given as JSON. Throws server::Refusal when the action fails.
    template <class Request, class Response>
    Response Call(protocol::ActionName<Request, Response> action, const std::string& request = "{}") {
        const auto result = Send(Packet({{action.name, protocol::Pack(protocol::ParseJson<Request>(request))}}));
        server::RefuseUnless(result.outcome == server::PacketResult::Outcome::Done, result.reason);
        return protocol::Unpack<Response>(result.response.actions(0).response());
    }

    server::records::Player Record() {
        server::records::Player player;
        m_server.WithRecords(Id(), [&](server::ActionContext& context) { player = context.Caller(); });
        return player;
    }

    qs::AccountCredentials credentials;
    qs::SessionResponse session;

private:
    server::GameServer& m_server;
};

}  // namespace kinfolds::test
