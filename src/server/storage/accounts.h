#pragma once

#include <optional>

#include "server/storage/database.h"

namespace kinfolds::server {

// Who may call. Secrets and tokens come from the system's secure random source and are stored only as hashes. An
// account has one login and one session at a time: a new one replaces the last.
class Accounts {
public:
    struct Session {
        std::string accountId;
        int id = 0;
        std::string token;
        int nextPacketId = 0;
        // Whether the packet before that has a stored reply, which LastReply reads, and why it was cut short if it was.
        bool hasLastReply = false;
        std::string lastRefusal;
    };

    explicit Accounts(Database& database) : m_database(database) {}

    // Answers the new account's secret.
    std::string Create(const std::string& accountId);
    // Answers a login token, or nothing for an unknown account or a wrong secret.
    std::optional<std::string> LogIn(const std::string& accountId, const std::string& secret);
    // The two halves of LogIn: whether the secret is the account's, and a new token that replaces the last.
    bool Verify(const std::string& accountId, const std::string& secret);
    std::string NewLogin(const std::string& accountId);
    std::optional<std::string> FindByLoginToken(const std::string& token);
    bool Exists(const std::string& accountId);

    Session StartSession(const std::string& accountId);
    std::optional<Session> FindSession(const std::string& accountId, const std::string& token);
    // The reply stored for the session's last packet; nothing once another session has begun.
    std::optional<std::string> LastReply(const Session& session);
    void RecordPacket(const Session& session, const std::string& reply, const std::string& refusal);

private:
    Database& m_database;
};

}  // namespace kinfolds::server
