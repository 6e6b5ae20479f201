#include "server/game_server.h"

#include <sys/resource.h>
#include <unistd.h>

#include <future>
#include <ranges>

#include "base/clock.h"
#include "base/collections.h"
#include "base/console.h"
#include "base/format.h"
#include "base/numbers.h"
#include "content/content_set.h"
#include "content/framework/metadata.h"
#include "server/game/population.h"
#include "server/rpc/call_work.h"
#include "state/rules/content_rules.h"

namespace kinfolds::server {
namespace {

using Outcome = PacketResult::Outcome;

// Whether the result tells the client of what was saved, its own packet's work or a reply stored for it, and so must
// wait until that is on the disk.
bool TellsOfSaved(const PacketResult& result) {
    return result.outcome == Outcome::Done || result.outcome == Outcome::Refused;
}

// As many of the first replies as fit beside a refusal.
int FittingReplies(const qs::PacketResponse& response) {
    // The two packet ids, and each reply's tag and length.
    constexpr size_t kFraming = 12;
    constexpr size_t kReplyFraming = 5;
    size_t bytes = kFraming;
    int count = 0;
    for (const qs::ActionResponse& reply : response.actions()) {
        bytes += reply.ByteSizeLong() + kReplyFraming;
        if (bytes > GameServer::kLongestRefusedReply) break;
        ++count;
    }
    return count;
}

// An answer handed on from the thread that syncs the disk: one that fails ends no more than its own call.
void AnswerAlone(const std::function<void()>& answer) {
    try {
        answer();
    } catch (...) {
        Console::Failure(std::current_exception());
    }
}

GameServer::ContentVersion VersionOf(const content::IContentCatalog& catalog) {
    const content::IMetadataDefinition* metadata = catalog.MetadataTable()->GetDefinition(1);
    if (!metadata) return {};
    return {metadata->GameVersion(), metadata->Revision(), metadata->Crc()};
}

// The database's own check reads its pages, not the records in them. A record changed in place would fail every packet
// of its player, or of its kinfold's members, for good.
template <class Record>
void CheckRecords(Database& database, const char* select) {
    constexpr std::int64_t kRowsAtOnce = 256;
    Record record;
    for (std::int64_t after = 0;;) {
        const auto rows = database.Read(select, {after, kRowsAtOnce});
        for (const Database::Row& row : rows) {
            if (!record.ParseFromString(row[2]))
                throw DamagedDatabaseException(
                    Format("The server's database {0} is damaged: the record {1} cannot be read.",
                           database.File().string(), row[1]));
        }
        if (Count(rows) < kRowsAtOnce) return;
        after = Parse<std::int64_t>(rows.back()[0]);
    }
}

}  // namespace

CatalogPool::CatalogPool(int most) : m_most(most) {
    const auto set = content::ContentUtils::CreateContentServiceWithGameContent();
    state::RefuseUnusableContent(*set);
    m_idle.push_back(set->Catalog());
    m_made = 1;
}

CatalogPool::Lease CatalogPool::Take() {
    std::unique_lock lock(m_mutex);
    m_returned.wait(lock, [&] { return !m_idle.empty() || m_made < m_most; });
    if (!m_idle.empty()) {
        Catalog catalog = std::move(m_idle.back());
        m_idle.pop_back();
        return {*this, std::move(catalog)};
    }
    ++m_made;
    lock.unlock();
    return {*this, content::ContentUtils::CreateContentServiceWithGameContent()->Catalog()};
}

void CatalogPool::GiveBack(Catalog catalog) {
    {
        const std::scoped_lock lock(m_mutex);
        m_idle.push_back(std::move(catalog));
    }
    m_returned.notify_one();
}

SlowLane::SlowLane(int threads) {
    for (int i = 0; i < threads; ++i) {
        m_threads.emplace_back([this](const std::stop_token& stop) { Serve(stop); });
    }
}

void SlowLane::Run(const Action& work) {
    Job job{work};
    {
        const std::scoped_lock lock(m_mutex);
        m_jobs.push_back(&job);
    }
    m_added.notify_one();
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&] { return job.done; });
    // The caller's call is weighed by the work done for it here.
    CallWork::Charge(job.coreSeconds);
    if (job.failure) std::rethrow_exception(job.failure);
}

void SlowLane::Serve(const std::stop_token& stop) {
    // Low enough that other packets take the cores first, and high enough that a busy machine still gives it a share.
    // Any thread may lower its own priority.
    constexpr int kNiceness = 10;
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kNiceness);
    for (;;) {
        std::unique_lock lock(m_mutex);
        if (!m_added.wait(lock, stop, [&] { return !m_jobs.empty(); })) return;
        Job& job = *m_jobs.front();
        m_jobs.pop_front();
        lock.unlock();
        const double start = ThreadCoreSeconds();
        try {
            job.work();
        } catch (...) {
            job.failure = std::current_exception();
        }
        const double coreSeconds = ThreadCoreSeconds() - start;
        lock.lock();
        job.coreSeconds = coreSeconds;
        job.done = true;
        m_done.notify_all();
    }
}

AccountTurns::Turn::Turn(AccountTurns& turns, std::string accountId, Call call, Entry& entry)
    : m_turns(&turns), m_accountId(std::move(accountId)), m_call(call), m_entry(&entry) {}

AccountTurns::Turn::Turn(Turn&& other) noexcept
    : m_turns(std::exchange(other.m_turns, nullptr)),
      m_accountId(std::move(other.m_accountId)),
      m_call(other.m_call),
      m_entry(other.m_entry),
      m_holding(other.m_holding) {}

AccountTurns::Turn::~Turn() {
    if (!m_turns) return;
    GiveWay();
    const std::scoped_lock lock(m_turns->m_mutex);
    if (m_call != Call::Other) --m_entry->calls[m_call];
    if (--m_entry->holders == 0) m_turns->m_entries.erase(m_accountId);
}

void AccountTurns::Turn::GiveWay() {
    if (!std::exchange(m_holding, false)) return;
    m_entry->mutex.unlock();
}

std::optional<AccountTurns::Turn> AccountTurns::Take(const std::string& accountId, Call call) {
    Entry* entry = nullptr;
    {
        const std::scoped_lock lock(m_mutex);
        entry = &m_entries[accountId];
        const int most = call == Call::Packet         ? kMostPacketsAtOnce
                         : call == Call::SessionStart ? kMostSessionStartsAtOnce
                                                      : kMostLoginsAtOnce;
        if (call != Call::Other && entry->calls[call] >= most) {
            if (entry->holders == 0) m_entries.erase(accountId);
            return std::nullopt;
        }
        ++entry->holders;
        if (call != Call::Other) ++entry->calls[call];
    }
    entry->mutex.lock();
    return std::optional<Turn>(std::in_place, *this, accountId, call, *entry);
}

GameServer::GameServer(const Path& dataFolder, bool dev)
    : m_database(dataFolder), m_shippedContent(VersionOf(*m_catalogs.Take())), m_handlers(dev) {
    CheckRecords<records::Player>(m_database,
                                  "SELECT rowid, id, record FROM players WHERE rowid > ? ORDER BY rowid LIMIT ?");
    CheckRecords<records::Kinfold>(m_database,
                                   "SELECT rowid, id, record FROM kinfolds WHERE rowid > ? ORDER BY rowid LIMIT ?");
    WithRecords("", [](ActionContext& context) {
        context.store.ListKinfoldLooks();
        SettleTownsfolk(context);
    });
}

// After a few tries the work runs with the database held, so that it ends however busy the others are; then not in the
// slow lane, since every other save waits for it.
void GameServer::Commit(const std::function<void(Workspace&)>& work, const Action& alsoSave, bool slow) {
    constexpr int kTriesSideBySide = 3;
    const auto attempt = [&](bool inSlowLane) {
        Workspace workspace(m_database);
        if (inSlowLane) {
            m_slowLane.Run([&] { work(workspace); });
        } else {
            work(workspace);
        }
        workspace.store.Save(alsoSave);
    };
    for (int tries = 1; tries < kTriesSideBySide; ++tries) {
        try {
            return attempt(slow);
        } catch (const RecordStore::Conflict&) {
        }
    }
    m_database.Transaction([&] { attempt(false); });
}

void GameServer::WithRecords(const std::string& accountId, const std::function<void(ActionContext&)>& work) {
    const CatalogPool::Lease catalog = m_catalogs.Take();
    Commit([&](Workspace& workspace) {
        ActionContext context{*catalog, workspace.store, workspace.items, accountId};
        work(context);
    });
    m_database.AwaitSaved();
}

qs::AccountCredentials GameServer::CreateAccount() {
    qs::AccountCredentials credentials;
    const CatalogPool::Lease catalog = m_catalogs.Take();
    Commit(
        [&](Workspace& workspace) {
            ActionContext context{*catalog, workspace.store, workspace.items, ""};
            credentials.set_id(CreatePlayer(context).id());
        },
        [&] { credentials.set_secret(m_accounts.Create(credentials.id())); });
    m_database.AwaitSaved();
    return credentials;
}

void GameServer::CreateAccount(AccountAnswer answer) {
    auto credentials = std::make_shared<qs::AccountCredentials>();
    try {
        const CatalogPool::Lease catalog = m_catalogs.Take();
        Commit(
            [&](Workspace& workspace) {
                ActionContext context{*catalog, workspace.store, workspace.items, ""};
                credentials->set_id(CreatePlayer(context).id());
            },
            [&] { credentials->set_secret(m_accounts.Create(credentials->id())); });
    } catch (...) {
        return answer({}, std::current_exception());
    }
    m_database.WhenSaved([credentials, answer = std::move(answer)](std::exception_ptr failure) {
        AnswerAlone([&] { answer(failure ? qs::AccountCredentials() : std::move(*credentials), failure); });
    });
}

std::optional<std::string> GameServer::LogIn(const qs::AccountCredentials& credentials) {
    auto token = m_accounts.LogIn(credentials.id(), credentials.secret());
    m_database.AwaitSaved();
    return token;
}

void GameServer::LogIn(const qs::AccountCredentials& credentials, LoginAnswer answer) {
    try {
        // The secret is checked before the account's turn is taken, so that a stranger holds up no login of it.
        if (!m_accounts.Verify(credentials.id(), credentials.secret())) return answer(Login::NotKnown, {}, nullptr);
    } catch (...) {
        return answer(Login::NotKnown, {}, std::current_exception());
    }
    {
        // A login sent again while the account's last waits for the disk, as a game sends it by its own policy, is
        // answered with that one's token once it is saved, rather than refused or written again.
        const std::scoped_lock lock(m_loginsMutex);
        auto [pending, first] = m_pendingLogins.try_emplace(credentials.id());
        if (!first && Count(pending->second) >= kMostLoginsAnsweredAsOne) return answer(Login::Busy, {}, nullptr);
        pending->second.push_back(std::move(answer));
        if (!first) return;
    }
    // Those answered with this login's outcome; a login that comes after them makes its own.
    const auto answered = [this, id = credentials.id()] {
        const std::scoped_lock lock(m_loginsMutex);
        const auto pending = m_pendingLogins.find(id);
        std::vector<LoginAnswer> answers = std::move(pending->second);
        m_pendingLogins.erase(pending);
        return answers;
    };
    // Only the first of the account's logins under way takes a turn, so none is refused here but beside a login made
    // without the transport.
    auto turn = m_turns.Take(credentials.id(), AccountTurns::Call::Login);
    if (!turn) {
        for (const LoginAnswer& each : answered())
            AnswerAlone([&] { each(Login::Busy, {}, nullptr); });
        return;
    }
    // The account's other calls may go on meanwhile.
    turn->GiveWay();
    std::string token;
    try {
        token = m_accounts.NewLogin(credentials.id());
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        turn.reset();
        for (const LoginAnswer& each : answered())
            AnswerAlone([&] { each(Login::NotKnown, {}, failure); });
        return;
    }
    auto held = std::make_shared<AccountTurns::Turn>(std::move(*turn));
    m_database.WhenSaved([held, answered, token = std::move(token)](std::exception_ptr failure) mutable {
        // The turn ends first, so that a login that comes meanwhile is answered with this one.
        held.reset();
        const std::vector<LoginAnswer> answers = answered();
        for (const LoginAnswer& each : answers)
            AnswerAlone([&] { each(failure ? Login::NotKnown : Login::LoggedIn, failure ? "" : token, failure); });
    });
}

std::optional<std::string> GameServer::AccountOf(const std::string& loginToken) {
    return m_accounts.FindByLoginToken(loginToken);
}

qs::SessionResponse GameServer::StartSession(const std::string& accountId) {
    std::promise<std::optional<qs::SessionResponse>> started;
    StartSession(accountId, [&started](std::optional<qs::SessionResponse> session, std::exception_ptr failure) {
        if (failure) return started.set_exception(failure);
        started.set_value(std::move(session));
    });
    auto session = started.get_future().get();
    if (!session) throw InvalidOperationException("Another session of the account is still starting.");
    return std::move(*session);
}

void GameServer::StartSession(const std::string& accountId, SessionAnswer answer) {
    auto turn = m_turns.Take(accountId, AccountTurns::Call::SessionStart);
    if (!turn) return answer(std::nullopt, nullptr);
    qs::SessionResponse response;
    try {
        const Accounts::Session session = m_accounts.StartSession(accountId);
        response.set_sessionid(session.id);
        response.set_sessiontoken(session.token);
        response.set_nextpacketid(session.nextPacketId);
    } catch (...) {
        turn.reset();
        return answer(std::nullopt, std::current_exception());
    }
    // The account's packets may go on; another start waits until this one is answered.
    turn->GiveWay();
    auto held = std::make_shared<AccountTurns::Turn>(std::move(*turn));
    m_database.WhenSaved(
        [held, response = std::move(response), answer = std::move(answer)](std::exception_ptr failure) mutable {
            // Given up before it is answered, so that the client may start again as soon as it hears.
            held.reset();
            AnswerAlone([&] { answer(failure ? std::nullopt : std::optional(std::move(response)), failure); });
        });
}

PacketResult GameServer::Execute(const std::string& accountId, const std::string& sessionToken,
                                 const qs::PacketRequest& packet) {
    PacketResult result = ExecuteUnsaved(accountId, sessionToken, packet);
    if (TellsOfSaved(result)) m_database.AwaitSaved();
    return result;
}

void GameServer::Execute(const std::string& accountId, const std::string& sessionToken, const qs::PacketRequest& packet,
                         PacketAnswer answer) {
    auto result = std::make_shared<PacketResult>();
    try {
        *result = ExecuteUnsaved(accountId, sessionToken, packet);
    } catch (...) {
        answer({}, std::current_exception());
        return;
    }
    if (!TellsOfSaved(*result)) return answer(std::move(*result), nullptr);
    m_database.WhenSaved([result, answer = std::move(answer)](std::exception_ptr failure) {
        AnswerAlone([&] { answer(failure ? PacketResult{} : std::move(*result), failure); });
    });
}

PacketResult GameServer::ExecuteUnsaved(const std::string& accountId, const std::string& sessionToken,
                                        const qs::PacketRequest& packet) {
    // Looked up once before the account is held, so that a stranger's calls make no lock.
    if (!m_accounts.FindSession(accountId, sessionToken))
        return {m_accounts.Exists(accountId) ? Outcome::NoSession : Outcome::NoAccount};
    const auto turn = m_turns.Take(accountId, AccountTurns::Call::Packet);
    if (!turn) return {Outcome::Busy};
    const auto session = m_accounts.FindSession(accountId, sessionToken);
    if (!session) return {Outcome::NoSession};
    if (ShouldDrop(*session, packet)) return {Outcome::Dropped};
    if (session->hasLastReply && packet.packetid() == session->nextPacketId - 1) return Replay(*session);
    if (packet.packetid() != session->nextPacketId) return {Outcome::WrongPacketId};
    return RunPacket(*session, packet);
}

PacketResult GameServer::Replay(const Accounts::Session& session) {
    std::shared_ptr<const std::string> bytes = LastReply(session);
    if (session.lastRefusal.empty()) return {Outcome::Done, {}, {}, std::move(bytes)};
    PacketResult result{Outcome::Refused, {}, session.lastRefusal};
    if (!result.response.ParseFromString(*bytes)) throw IoException("The stored reply is damaged.");
    return result;
}

// Checked once as it is read, and then sent as it stands.
std::shared_ptr<const std::string> GameServer::LastReply(const Accounts::Session& session) {
    const int packetId = session.nextPacketId - 1;
    {
        const std::scoped_lock lock(m_sharedRepliesMutex);
        const auto shared = m_sharedReplies.find(session.accountId);
        if (shared != m_sharedReplies.end() && shared->second.sessionId == session.id &&
            shared->second.packetId == packetId) {
            if (auto bytes = shared->second.bytes.lock()) return bytes;
        }
    }
    std::optional<std::string> stored = m_accounts.LastReply(session);
    if (!stored || !qs::PacketResponse().ParseFromString(*stored)) throw IoException("The stored reply is damaged.");
    auto bytes = std::make_shared<const std::string>(std::move(*stored));
    ShareReply(session, packetId, bytes);
    return bytes;
}

void GameServer::ShareReply(const Accounts::Session& session, int packetId, std::shared_ptr<const std::string> bytes) {
    constexpr size_t kMostBeforeSweeping = 1024;
    const std::scoped_lock lock(m_sharedRepliesMutex);
    if (m_sharedReplies.size() >= kMostBeforeSweeping) {
        std::erase_if(m_sharedReplies, [](const auto& entry) { return entry.second.bytes.expired(); });
    }
    m_sharedReplies.insert_or_assign(session.accountId, SharedReply{session.id, packetId, std::move(bytes)});
}

bool GameServer::IsSlow(const Accounts::Session& session, const qs::PacketRequest& packet) {
    constexpr int kMostActionsOfAQuickPacket = 20;
    constexpr size_t kLongestQuickPacket = 64 << 10;
    if (packet.actions_size() > kMostActionsOfAQuickPacket || packet.ByteSizeLong() > kLongestQuickPacket) return true;
    const std::scoped_lock lock(m_slowAccountsMutex);
    return m_slowAccounts.contains(session.accountId);
}

// A refused action may have changed records before it failed, and the replies before it may not fit beside the
// refusal, so the actions to keep are run again on fresh records.
PacketResult GameServer::RunPacket(const Accounts::Session& session, const qs::PacketRequest& packet) {
    // A packet that took long runs in the slow lane, and so do the account's next ones until one is quick again. The
    // time is the thread's own, so a busy machine sends nobody there.
    constexpr double kLongestQuickWork = 0.010;
    double coreSeconds = 0;
    PacketResult result;
    std::shared_ptr<const std::string> reply;
    Commit(
        [&](Workspace& workspace) {
            // Taken only once the work can start, so that packets waiting for the slow lane hold none.
            const CatalogPool::Lease catalog = m_catalogs.Take();
            reply.reset();
            const double start = ThreadCoreSeconds();
            std::string refusal;
            int count = packet.actions_size();
            if (count > kMostActionsAtOnce) {
                refusal = Format("A packet may hold at most {0} actions.", kMostActionsAtOnce);
                count = 0;
            }
            for (;;) {
                workspace.Discard();
                result = RunActions(*catalog, workspace, session, packet, count);
                if (result.outcome == Outcome::Refused) {
                    if (refusal.empty()) refusal = result.reason;
                    count = result.response.actions_size();
                } else if (!refusal.empty() && result.response.ByteSizeLong() > kLongestRefusedReply) {
                    count = FittingReplies(result.response);
                } else {
                    break;
                }
            }
            if (!refusal.empty()) result = {Outcome::Refused, std::move(result.response), refusal};
            // When the very first action fails the client uses the packet's id again.
            const bool used = result.outcome == Outcome::Done || result.response.actions_size() > 0;
            result.response.set_packetid(packet.packetid());
            result.response.set_nextpacketid(session.nextPacketId + (used ? 1 : 0));
            // Written out before the database is held.
            if (used) reply = std::make_shared<const std::string>(result.response.SerializeAsString());
            coreSeconds += ThreadCoreSeconds() - start;
        },
        [&] {
            if (reply) m_accounts.RecordPacket(session, *reply, result.reason);
        },
        IsSlow(session, packet));
    if (reply) ShareReply(session, packet.packetid(), reply);
    if (result.outcome == Outcome::Done) result.bytes = std::move(reply);
    const std::scoped_lock lock(m_slowAccountsMutex);
    if (coreSeconds > kLongestQuickWork) {
        m_slowAccounts.insert(session.accountId);
    } else {
        m_slowAccounts.erase(session.accountId);
    }
    return result;
}

PacketResult GameServer::RunActions(const content::IConsumerContentCatalog& catalog, Workspace& workspace,
                                    const Accounts::Session& session, const qs::PacketRequest& packet, int count) {
    PacketResult result;
    size_t replyBytes = 0;
    try {
        for (const qs::ActionRequest& action : packet.actions() | std::views::take(count)) {
            RefuseUnless(!TakeFault(action.name(), Fault::Refuse), "The action was refused on purpose.");
            ActionContext context{catalog, workspace.store, workspace.items, session.accountId};
            qs::ActionResponse reply;
            reply.set_name(action.name());
            *reply.mutable_response() = m_handlers.Run(context, action.name(), action.args());
            replyBytes += reply.ByteSizeLong();
            RefuseUnless(replyBytes <= kLongestReply, "The replies would be too long; send fewer actions at once.");
            *result.response.add_actions() = std::move(reply);
        }
    } catch (const IoException&) {
        throw;
    } catch (const std::exception& failure) {
        result.outcome = Outcome::Refused;
        result.reason = failure.what();
    }
    return result;
}

void GameServer::InjectFault(const std::string& action, Fault fault) {
    const std::scoped_lock lock(m_faultsMutex);
    m_faults.emplace_back(action, fault);
}

bool GameServer::TakeFault(const std::string& action, Fault fault) {
    const std::scoped_lock lock(m_faultsMutex);
    return RemoveFirst(m_faults, std::pair(action, fault));
}

bool GameServer::ShouldDrop(const Accounts::Session& session, const qs::PacketRequest& packet) {
    const std::scoped_lock lock(m_faultsMutex);
    for (const qs::ActionRequest& action : packet.actions()) {
        if (RemoveFirst(m_faults, std::pair(action.name(), Fault::Drop))) m_deafSession = session.token;
    }
    return session.token == m_deafSession;
}

}  // namespace kinfolds::server
