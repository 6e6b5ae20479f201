/*
 * Keeps one row per account, storing only SHA-256 hashes of its secret, login token and session
 * token; whatever a caller presents later is hashed again and compared or looked up. LogIn checks
 * the secret before it replaces the login, and StartSession replaces the session and restarts its
 * packet count, which RecordPacket then moves on with each stored reply.
 */
#include "server/storage/accounts.h"

#include <fmt/ranges.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>

#include "base/exceptions.h"
#include "base/numbers.h"

namespace kinfolds::server {
namespace {

using Bytes = std::array<unsigned char, SHA256_DIGEST_LENGTH>;

std::string Hex(const Bytes& bytes) {
    // Two digits for each byte, so 10 gives "0a" and 32 bytes always give 64 characters.
    return fmt::format("{:02x}", fmt::join(bytes, ""));
}

std::string NewSecret() {
    Bytes bytes;
    if (RAND_bytes(bytes.data(), bytes.size()) != 1)
        throw InvalidOperationException("The system has no secure random source.");
    return Hex(bytes);
}

// One round is enough: what is hashed has 256 random bits and is never chosen by a person.
std::string Hash(const std::string& text) {
    Bytes digest;
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data());
    return Hex(digest);
}

}  // namespace

std::string Accounts::Create(const std::string& accountId) {
    const std::string salt = NewSecret();
    std::string secret = NewSecret();
    // Verify must join salt and secret in this same order. The login hash stays NULL, so no token
    // finds the account until NewLogin; an id already taken breaks the primary key, and Run
    // throws.
    m_database.Run("INSERT INTO accounts (id, salt, secret_hash) VALUES (?, ?, ?)",
                   {accountId, salt, Hash(salt + secret)});
    return secret;
}

std::optional<std::string> Accounts::LogIn(const std::string& accountId, const std::string& secret) {
    if (!Verify(accountId, secret)) return std::nullopt;
    return NewLogin(accountId);
}

bool Accounts::Verify(const std::string& accountId, const std::string& secret) {
    const auto rows = m_database.Read("SELECT salt, secret_hash FROM accounts WHERE id = ?", {accountId});
    return !rows.empty() && Hash(rows[0][0] + secret) == rows[0][1];
}

std::string Accounts::NewLogin(const std::string& accountId) {
    std::string token = NewSecret();
    // Overwriting the hash is what ends the previous login. The account must exist, or no row
    // changes and the token finds nothing.
    m_database.Run("UPDATE accounts SET login_hash = ? WHERE id = ?", {Hash(token), accountId});
    return token;
}

std::optional<std::string> Accounts::FindByLoginToken(const std::string& token) {
    // Hashed without a salt, so that the token alone can find its row.
    const auto rows = m_database.Read("SELECT id FROM accounts WHERE login_hash = ?", {Hash(token)});
    return rows.empty() ? std::nullopt : std::optional(rows[0][0]);
}

bool Accounts::Exists(const std::string& accountId) {
    return !m_database.Read("SELECT 1 FROM accounts WHERE id = ?", {accountId}).empty();
}

Accounts::Session Accounts::StartSession(const std::string& accountId) {
    const std::string token = NewSecret();
    // One statement changes it all together: session 4 awaiting packet 9 becomes session 5
    // awaiting packet 1, with no reply to resend.
    m_database.Run(
        "UPDATE accounts SET session_id = session_id + 1, session_hash = ?, next_packet = 1, last_reply = NULL WHERE "
        "id = ?",
        {Hash(token), accountId});
    // Throws for an unknown account, whose update touched no row.
    return FindSession(accountId, token).value();
}

std::optional<Accounts::Session> Accounts::FindSession(const std::string& accountId, const std::string& token) {
    // The reply, which may take megabytes, is read only when it is sent again.
    const auto rows = m_database.Read(
        "SELECT session_id, next_packet, coalesce(length(last_reply), 0) > 0, last_refusal FROM accounts WHERE id = ? "
        "AND session_hash = ?",
        {accountId, Hash(token)});
    if (rows.empty()) return std::nullopt;
    const Database::Row& row = rows[0];
    return Session{accountId, Parse<int>(row[0]), token, Parse<int>(row[1]), row[2] == "1", row[3]};
}

std::optional<std::string> Accounts::LastReply(const Session& session) {
    const auto rows = m_database.Read("SELECT last_reply FROM accounts WHERE id = ? AND session_id = ?",
                                      {session.accountId, std::int64_t{session.id}});
    // A NULL reply is read as an empty string, so both count as none, as in FindSession.
    if (rows.empty() || rows[0][0].empty()) return std::nullopt;
    return rows[0][0];
}

void Accounts::RecordPacket(const Session& session, const std::string& reply, const std::string& refusal) {
    // Count and reply move together: recording packet 3 leaves 4 as the next, beside the reply to
    // 3. Bound as a blob, the reply has its length counted in bytes, zero bytes included.
    m_database.Run("UPDATE accounts SET next_packet = next_packet + 1, last_reply = ?, last_refusal = ? WHERE id = ?",
                   {Database::Blob{reply}, refusal, session.accountId});
}

}  // namespace kinfolds::server
