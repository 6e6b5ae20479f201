#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "server/actions/action_handlers.h"
#include "server/local_server.h"
#include "server/storage/accounts.h"
#include "velmora/quastel/protobuf/authService.pb.h"
#include "velmora/quastel/protobuf/gameService.pb.h"

namespace kinfolds::server {

// Copies of the content. Its tables fill caches of their own as they are read, so each packet has one to itself; only
// a few are made, since each takes some megabytes, and a packet waits while all are in use.
class CatalogPool {
public:
    using Catalog = std::shared_ptr<const content::IConsumerContentCatalog>;

    // Holds one catalog for as long as it exists.
    class Lease {
    public:
        Lease(CatalogPool& pool, Catalog catalog) : m_pool(pool), m_catalog(std::move(catalog)) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() { m_pool.GiveBack(std::move(m_catalog)); }

        const content::IConsumerContentCatalog& operator*() const { return *m_catalog; }

    private:
        CatalogPool& m_pool;
        Catalog m_catalog;
    };

    // Makes the first catalog at once, and refuses content that breaks the rules of its columns
    // (state::CheckColumns): the rest are read from the same files.
    explicit CatalogPool(int most);

    Lease Take();

private:
    void GiveBack(Catalog catalog);

    const int m_most;
    std::mutex m_mutex;
    std::condition_variable m_returned;
    std::vector<Catalog> m_idle;
    int m_made = 0;
};

// A few threads of low priority for the packets that cost much. However many such packets come at once they take only
// these threads, and these give way whenever other packets want the cores.
class SlowLane {
public:
    explicit SlowLane(int threads);

    // Runs the work on one of the threads and waits for it; throws what the work threw.
    void Run(const Action& work);

private:
    struct Job {
        const Action& work;
        std::exception_ptr failure;
        double coreSeconds = 0;
        bool done = false;
    };

    void Serve(const std::stop_token& stop);

    std::mutex m_mutex;
    std::condition_variable_any m_added;
    std::condition_variable m_done;
    std::deque<Job*> m_jobs;
    std::vector<std::jthread> m_threads;
};

// How a packet ended.
struct PacketResult {
    // Busy: the session has a packet at work and another waiting. NoAccount: the session names an account that this
    // server does not have, as after it was started on another folder.
    enum class Outcome { Done, Refused, NoSession, NoAccount, WrongPacketId, Dropped, Busy };

    Outcome outcome = Outcome::Done;
    // The replies of the actions that ran, when a later one was refused.
    qs::PacketResponse response;
    std::string reason;
    // The reply of a packet that is done, written out once and shared by every call that sends it.
    std::shared_ptr<const std::string> bytes;
};

// Turns for the calls of each account. A packet waits only behind one other of its account; one more is refused
// rather than held, so that copies of a packet sent at once take no thread and no memory while they wait. A session
// start or a login is refused likewise while another of its kind of the account has not been answered, which may be
// after its turn, as it waits for the disk.
class AccountTurns {
    struct Entry;

public:
    static constexpr int kMostPacketsAtOnce = 2;
    static constexpr int kMostSessionStartsAtOnce = 1;
    static constexpr int kMostLoginsAtOnce = 1;

    enum class Call { Other, Packet, SessionStart, Login };

    class Turn {
    public:
        Turn(AccountTurns& turns, std::string accountId, Call call, Entry& entry);
        Turn(Turn&& other) noexcept;
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        Turn& operator=(Turn&&) = delete;
        ~Turn();

        // Lets the account's next call take its turn; the call still counts against its kind until the Turn ends.
        void GiveWay();

    private:
        AccountTurns* m_turns;
        std::string m_accountId;
        Call m_call;
        Entry* m_entry;
        bool m_holding = true;
    };

    // Waits for the account's turn; nothing for a packet or a session start when the account has as many of them as
    // it may at work or waiting.
    std::optional<Turn> Take(const std::string& accountId, Call call);

private:
    struct Entry {
        std::mutex mutex;
        int holders = 0;
        std::map<Call, int> calls;
    };

    std::mutex m_mutex;
    // Only accounts that have calls under way have an entry.
    std::map<std::string, Entry> m_entries;
};

// The server without its transport. Any thread may call. One account's calls take turns; those of different accounts
// run side by side and take turns only to save, and work that read a record that another saved meanwhile is done again.
//
// A packet's effects and its reply are committed together before the reply is given out, so a packet that is sent
// again gets the same reply and changes nothing. An action that fails leaves no trace and ends its packet. Nothing is
// answered as done before what it saved, and every commit before it, is on the disk.
//
// What a packet may cost is bounded: the number of its actions, the items that one action gives or takes, the items
// that a player holds and the length of its replies. A packet beyond one of them is refused like any other.
class GameServer {
public:
    static constexpr int kMostActionsAtOnce = 500;
    // Below the 4 MiB that a client takes in one message by default.
    static constexpr size_t kLongestReply = 3 << 20;
    // A refused packet's replies travel in a trailer, which a client takes only up to 8 KiB, in base 64, beside the
    // reason. The replies that do not fit are undone with the refused action.
    static constexpr size_t kLongestRefusedReply = 3000;

    struct ContentVersion {
        std::string gameVersion;
        int revision = 0;
        std::string crc;
    };

    GameServer(const Path& dataFolder, bool dev);

    const ContentVersion& ShippedContent() const { return m_shippedContent; }

    qs::AccountCredentials CreateAccount();
    // The same for a transport that answers calls as they complete: the account is made now and handed to `answer`
    // once it is on the disk, with no thread kept waiting for that, or the failure instead.
    using AccountAnswer = std::function<void(qs::AccountCredentials credentials, std::exception_ptr failure)>;
    void CreateAccount(AccountAnswer answer);
    std::optional<std::string> LogIn(const qs::AccountCredentials& credentials);
    // The same for a transport that answers calls as they complete: the token is made now and handed to `answer` once
    // it is on the disk. A login of an account whose last is not answered yet, which only a caller that knows the
    // secret can make, is answered with that one's token, or Busy beyond kMostLoginsAnsweredAsOne of them; so a host
    // that logs in one account over and over makes one write and one sync at a time for it, rather than as many as it
    // sends.
    static constexpr int kMostLoginsAnsweredAsOne = 64;
    enum class Login { LoggedIn, NotKnown, Busy };
    using LoginAnswer = std::function<void(Login outcome, std::string token, std::exception_ptr failure)>;
    void LogIn(const qs::AccountCredentials& credentials, LoginAnswer answer);
    std::optional<std::string> AccountOf(const std::string& loginToken);
    qs::SessionResponse StartSession(const std::string& accountId);
    // The same for a transport that answers calls as they complete, as Execute below: the session is made now and
    // handed to `answer` once it is on the disk, with no thread kept waiting for that. It has no session when the
    // account has another start that is not answered yet, and the failure instead when the start or the disk failed.
    using SessionAnswer = std::function<void(std::optional<qs::SessionResponse> session, std::exception_ptr failure)>;
    void StartSession(const std::string& accountId, SessionAnswer answer);
    PacketResult Execute(const std::string& accountId, const std::string& sessionToken,
                         const qs::PacketRequest& packet);
    // The same for a transport that answers calls as they complete: the packet runs now, on this thread, and its result
    // goes to `answer` once it is on the disk, without a thread kept waiting for that: at once, or on the thread that
    // syncs the disk, so `answer` should be brief. It has the failure instead when the packet or the disk failed.
    using PacketAnswer = std::function<void(PacketResult result, std::exception_ptr failure)>;
    void Execute(const std::string& accountId, const std::string& sessionToken, const qs::PacketRequest& packet,
                 PacketAnswer answer);

    void InjectFault(const std::string& action, Fault fault);
    // Runs the work, as an action of that account would run, and saves what it changed.
    void WithRecords(const std::string& accountId, const std::function<void(ActionContext&)>& work);

private:
    // Runs the work, and saves what it changed together with whatever `alsoSave` writes, until no other save gets in
    // the way. The work runs in the slow lane when `slow`; the save never does, so that it holds up no other save.
    void Commit(const std::function<void(Workspace&)>& work, const Action& alsoSave = {}, bool slow = false);
    // The stored reply of the session's last packet, shared with the calls that send it now.
    std::shared_ptr<const std::string> LastReply(const Accounts::Session& session);
    void ShareReply(const Accounts::Session& session, int packetId, std::shared_ptr<const std::string> bytes);
    // Answers the packet as soon as it is done, before it is on the disk.
    PacketResult ExecuteUnsaved(const std::string& accountId, const std::string& sessionToken,
                                const qs::PacketRequest& packet);
    PacketResult Replay(const Accounts::Session& session);
    PacketResult RunPacket(const Accounts::Session& session, const qs::PacketRequest& packet);
    // Runs the first `count` actions until one is refused.
    PacketResult RunActions(const content::IConsumerContentCatalog& catalog, Workspace& workspace,
                            const Accounts::Session& session, const qs::PacketRequest& packet, int count);
    bool TakeFault(const std::string& action, Fault fault);
    bool ShouldDrop(const Accounts::Session& session, const qs::PacketRequest& packet);
    // Whether the packet looks costly, or the account's last packet was.
    bool IsSlow(const Accounts::Session& session, const qs::PacketRequest& packet);

    struct SharedReply {
        int sessionId = 0;
        int packetId = 0;
        std::weak_ptr<const std::string> bytes;
    };

    AccountTurns m_turns;
    std::mutex m_loginsMutex;
    // The answers of the logins of each account whose last login waits for the disk.
    std::map<std::string, std::vector<LoginAnswer>> m_pendingLogins;
    std::mutex m_sharedRepliesMutex;
    // Only while some call still sends them.
    std::map<std::string, SharedReply> m_sharedReplies;
    std::mutex m_faultsMutex;
    // Before the database, so that content that the server refuses leaves no database made.
    CatalogPool m_catalogs{8};
    Database m_database;
    Accounts m_accounts{m_database};
    std::mutex m_slowAccountsMutex;
    std::set<std::string> m_slowAccounts;
    SlowLane m_slowLane{2};
    ContentVersion m_shippedContent;
    ActionHandlers m_handlers;
    std::vector<std::pair<std::string, Fault>> m_faults;
    std::string m_deafSession;
};

}  // namespace kinfolds::server
