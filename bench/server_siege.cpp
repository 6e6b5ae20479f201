// Links: server server_support dep::openssl
// Runs: kinfolds-server
//
// Whether one hostile host can take the shared server's doors or memory, and whether it comes back after. Each storm
// runs against the real kinfolds-server, started at its default limits in a data folder of its own, while honest
// clients play beside it. For each storm it prints the honest clients' p99 while it lasted, the seconds from its end
// until a new client is served, the server's memory at the start, at the peak and once settled, its threads, and the
// processor time that it took while the storm lasted. The server is pinned to two cores unless told otherwise.

#include <fcntl.h>
#include <google/protobuf/stubs/logging.h>
#include <google/protobuf/timestamp.pb.h>
#include <google/rpc/status.pb.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/create_channel_posix.h>
#include <grpcpp/generic/generic_stub.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "base/files.h"
#include "base/format.h"
#include "cheats/cheats.pb.h"
#include "game/gameActions.pb.h"
#include "heroes/heroesActions.pb.h"
#include "kinfolds/kinfoldsApplicationsActions.pb.h"
#include "kinfolds/kinfoldsInvitationsActions.pb.h"
#include "mainloop/mainLoopActions.pb.h"
#include "protocol/actions.h"
#include "protocol/messages.h"
#include "server/game/inventory.h"
#include "server/game_server.h"
#include "server/storage/database.h"
#include "server/storage/records.pb.h"
#include "shops/shopActions.pb.h"
#include "support/server/raw_http2.h"
#include "velmora/quastel/protobuf/authService.grpc.pb.h"
#include "velmora/quastel/protobuf/gameService.grpc.pb.h"

namespace {

using namespace kinfolds;
using Stopwatch = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;
namespace Names = NetworkActionsNames;

constexpr int HonestClients = 8;
constexpr auto HonestPause = std::chrono::milliseconds(10);
// Past this a new client counts as never served.
constexpr double RecoveryLimitSeconds = 30;
constexpr double SettleSeconds = 5;
constexpr int HeroId = 20001;
// The storms' addresses, 127.0.1.0 on, which the server bounds apart from the honest clients' 127.0.0.1: the /24s of
// a few hostile networks, 256 addresses each.
constexpr std::uint32_t StormFirst = INADDR_LOOPBACK + 255;

double SecondsSince(Stopwatch::time_point start) {
    return Seconds(Stopwatch::now() - start).count();
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::ranges::sort(values);
    return values.at(static_cast<size_t>(fraction * static_cast<double>(values.size() - 1)));
}

struct Credentials {
    std::string id;
    std::string secret;
    std::string kinfoldId;
};

// Accounts made beforehand in the folder, as many players would have made them over weeks. A folder of as many
// accounts as one made before is a copy of that one.
std::vector<Credentials> MakeAccounts(const Path& folder, int count) {
    struct Made {
        std::unique_ptr<TemporaryFolder> folder = std::make_unique<TemporaryFolder>();
        std::vector<Credentials> accounts;
    };
    static std::map<int, Made> s_made;
    if (!s_made.contains(count)) {
        Made& made = s_made[count];
        {
            server::GameServer game(made.folder->Location(), false);
            for (int i = 0; i < count; ++i) {
                const qs::AccountCredentials credentials = game.CreateAccount();
                made.accounts.push_back({credentials.id(), credentials.secret(), ""});
            }
        }
        server::Database database(made.folder->Location());
        std::map<std::string, std::string> kinfolds;
        for (const auto& row : database.Read("SELECT id, record FROM players")) {
            server::records::Player player;
            if (player.ParseFromString(row[1])) kinfolds[row[0]] = player.kinfold_id();
        }
        for (Credentials& each : made.accounts) {
            each.kinfoldId = kinfolds[each.id];
        }
    }
    std::filesystem::copy(s_made[count].folder->Location(), folder, std::filesystem::copy_options::recursive);
    return s_made[count].accounts;
}

struct Tls {
    Path certificate;
    Path key;
    std::string pem;
};

Tls MakeCertificate(const Path& folder) {
    Tls tls{folder / "server.pem", folder / "server.key", ""};
    const std::string command = Format(
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=localhost "
        "-addext subjectAltName=IP:127.0.0.1 -keyout '{0}' -out '{1}' >/dev/null 2>&1",
        tls.key.string(), tls.certificate.string());
    if (std::system(command.c_str()) != 0) throw IoException("openssl could not make a certificate.");
    std::ifstream file(tls.certificate);
    tls.pem.assign(std::istreambuf_iterator<char>(file), {});
    return tls;
}

// The real server in a process of its own, with its standard error a file, or a pipe that nobody reads.
class ServerProcess {
public:
    struct Start {
        std::string program;
        Path folder;
        const Tls* tls = nullptr;
        // A soft open-file limit for the server; 0 leaves it as it is.
        rlim_t openFiles = 0;
        bool undrainedErrors = false;
    };

    // The cores that every server runs on; none leaves it to the system.
    static inline std::vector<int> s_cores;

    explicit ServerProcess(const Start& start) {
        int out[2];
        int errors[2] = {-1, -1};
        if (pipe(out) != 0 || (start.undrainedErrors && pipe(errors) != 0)) throw IoException("No pipe.");
        std::vector<std::string> arguments = {start.program, "--data-dir", start.folder.string(), "--listen",
                                              "127.0.0.1:0"};
        if (start.tls) {
            arguments.insert(arguments.end(), {"--tls-certificate", start.tls->certificate.string(), "--tls-key",
                                               start.tls->key.string()});
        }
        m_pid = fork();
        if (m_pid == 0) {
            if (!s_cores.empty()) {
                cpu_set_t cores;
                CPU_ZERO(&cores);
                for (const int core : s_cores)
                    CPU_SET(core, &cores);
                sched_setaffinity(0, sizeof cores, &cores);
            }
            if (start.openFiles > 0) {
                // Both limits, as a shell's ulimit sets them: the server raises its soft limit to the hard one.
                const rlimit limit{start.openFiles, start.openFiles};
                setrlimit(RLIMIT_NOFILE, &limit);
            }
            dup2(out[1], STDOUT_FILENO);
            const int errorsTo = start.undrainedErrors ? errors[1] : open("/dev/null", O_WRONLY);
            dup2(errorsTo, STDERR_FILENO);
            for (int fd = 3; fd < 4096; ++fd) {
                close(fd);
            }
            std::vector<char*> argv;
            for (std::string& each : arguments) {
                argv.push_back(each.data());
            }
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        if (start.undrainedErrors) {
            close(errors[1]);
            m_errors = errors[0];
        }
        m_port = ReadPort(out[0]);
        close(out[0]);
        s_latest = this;
    }

    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    ~ServerProcess() {
        kill(m_pid, SIGTERM);
        const auto start = Stopwatch::now();
        while (waitpid(m_pid, nullptr, WNOHANG) == 0) {
            if (SecondsSince(start) > 10) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (m_errors >= 0) close(m_errors);
    }

    int Port() const { return m_port; }
    // The server started last, for a storm that stops short once it has taken too much.
    static const ServerProcess* Latest() { return s_latest; }

    // The resident memory in MiB and the threads, from /proc.
    std::pair<double, int> Usage() const {
        std::ifstream status(Format("/proc/{0}/status", m_pid));
        double mib = 0;
        int threads = 0;
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("VmRSS:")) mib = std::stod(line.substr(6)) / 1024;
            if (line.starts_with("Threads:")) threads = std::stoi(line.substr(8));
        }
        return {mib, threads};
    }

    // The processor time that the server has taken, in seconds.
    double CpuSeconds() const {
        std::ifstream stat(Format("/proc/{0}/stat", m_pid));
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        // The fields after the program's name, which may hold spaces, start with the state.
        std::istringstream fields(text.substr(std::min(text.size(), text.rfind(')') + 2)));
        std::vector<std::string> field((std::istream_iterator<std::string>(fields)), {});
        if (field.size() < 13) return 0;
        return static_cast<double>(std::stoll(field[11]) + std::stoll(field[12])) /
               static_cast<double>(sysconf(_SC_CLK_TCK));
    }

private:
    static int ReadPort(int from) {
        std::string text;
        const auto start = Stopwatch::now();
        while (text.find('\n') == std::string::npos && SecondsSince(start) < 60) {
            pollfd wait{from, POLLIN, 0};
            if (poll(&wait, 1, 1000) <= 0) continue;
            char buffer[256];
            const ssize_t got = read(from, buffer, sizeof buffer);
            if (got <= 0) break;
            text.append(buffer, got);
        }
        const size_t colon = text.rfind(':', text.find('\n'));
        if (!text.starts_with("listening on ") || colon == std::string::npos)
            throw IoException("The server did not start.");
        return std::stoi(text.substr(colon + 1));
    }

    static inline const ServerProcess* s_latest = nullptr;
    pid_t m_pid = 0;
    int m_port = 0;
    int m_errors = -1;
};

// Samples the server's memory and threads until asked.
class Sampler {
public:
    explicit Sampler(const ServerProcess& server) : m_server(server) {
        m_thread = std::jthread([this](const std::stop_token& stop) {
            while (!stop.stop_requested()) {
                const auto [mib, threads] = m_server.Usage();
                {
                    const std::scoped_lock lock(m_mutex);
                    m_peakMib = std::max(m_peakMib, mib);
                    m_peakThreads = std::max(m_peakThreads, threads);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }

    std::pair<double, int> Peak() {
        const std::scoped_lock lock(m_mutex);
        return {m_peakMib, m_peakThreads};
    }

private:
    const ServerProcess& m_server;
    std::mutex m_mutex;
    double m_peakMib = 0;
    int m_peakThreads = 0;
    std::jthread m_thread;
};

std::shared_ptr<grpc::Channel> NewChannel(int port, const Tls* tls) {
    grpc::ChannelArguments arguments;
    arguments.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
    arguments.SetInt(GRPC_ARG_ENABLE_HTTP_PROXY, 0);
    arguments.SetMaxReceiveMessageSize(-1);
    std::shared_ptr<grpc::ChannelCredentials> credentials = grpc::InsecureChannelCredentials();
    if (tls) {
        grpc::SslCredentialsOptions options;
        options.pem_root_certs = tls->pem;
        credentials = grpc::SslCredentials(options);
    }
    return grpc::CreateCustomChannel(Format("127.0.0.1:{0}", port), credentials, arguments);
}

using Actions = std::vector<std::pair<std::string_view, pb::Any>>;

template <class Request, class Response>
std::pair<std::string_view, pb::Any> Action(protocol::ActionName<Request, Response> action,
                                            const Request& request = {}) {
    return {action.name, protocol::Pack(request)};
}

// A player on a connection of its own, logged in and in a session.
class Player {
public:
    Player(int port, const Tls* tls, Credentials credentials) : Player(NewChannel(port, tls), std::move(credentials)) {}
    Player(std::shared_ptr<grpc::Channel> channel, Credentials credentials)
        : m_credentials(std::move(credentials)),
          m_channel(std::move(channel)),
          m_auth(qs::AuthService::NewStub(m_channel)),
          m_game(qs::GameService::NewStub(m_channel)) {}

    // False when the server did not answer in time.
    bool Join(double seconds, bool waitForReady = true) { return LogIn(seconds, waitForReady).ok(); }

    // A login and a session start, as a client that starts again makes them; the status of the first that failed.
    grpc::Status LogIn(double seconds, bool waitForReady = true) {
        qs::AccountCredentials request;
        request.set_id(m_credentials.id);
        request.set_secret(m_credentials.secret);
        qs::LoginResponse login;
        grpc::ClientContext loginCall;
        loginCall.set_deadline(Deadline(seconds));
        loginCall.set_wait_for_ready(waitForReady);
        if (const grpc::Status status = m_auth->login(&loginCall, request, &login); !status.ok()) return status;
        m_loginToken = login.token();
        return StartSessionStatus(seconds);
    }

    bool StartSession(double seconds = 10) { return StartSessionStatus(seconds).ok(); }

    grpc::Status StartSessionStatus(double seconds) {
        grpc::ClientContext call;
        call.set_deadline(Deadline(seconds));
        call.set_wait_for_ready(true);
        call.AddMetadata("authorization", "Bearer " + m_loginToken);
        qs::SessionResponse session;
        const grpc::Status status = m_game->startSession(&call, pb::Empty(), &session);
        if (!status.ok()) return status;
        m_sessionToken = session.sessiontoken();
        m_nextPacketId = session.nextpacketid();
        return status;
    }

    qs::PacketRequest Packet(const Actions& actions, int packetId) const {
        qs::PacketRequest packet;
        packet.set_packetid(packetId);
        for (const auto& [name, arguments] : actions) {
            auto& action = *packet.add_actions();
            action.set_name(std::string(name));
            *action.mutable_args() = arguments;
        }
        return packet;
    }

    // Sends the actions as the next packet; a refused packet still moves the packet id on.
    grpc::Status Send(const Actions& actions, qs::PacketResponse* reply = nullptr, double seconds = 10) {
        qs::PacketResponse response;
        grpc::ClientContext call;
        Sign(call);
        call.set_deadline(Deadline(seconds));
        call.set_wait_for_ready(true);
        const grpc::Status status = m_game->execute(&call, Packet(actions, m_nextPacketId), &response);
        if (status.ok()) {
            m_nextPacketId = response.nextpacketid();
        } else if (status.error_code() == grpc::StatusCode::FAILED_PRECONDITION) {
            google::rpc::Status rich;
            qs::PacketResponse partial;
            if (rich.ParseFromString(status.error_details()) && rich.details_size() == 1 &&
                rich.details(0).UnpackTo(&partial)) {
                m_nextPacketId = partial.nextpacketid();
            }
        }
        if (reply) *reply = std::move(response);
        return status;
    }

    void Sign(grpc::ClientContext& call) const { call.AddMetadata("authorization", Authorization()); }
    std::string Authorization() const { return Format("Session {0} {1}", m_credentials.id, m_sessionToken); }

    int NextPacketId() const { return m_nextPacketId; }
    const std::string& LoginToken() const { return m_loginToken; }
    const Credentials& Account() const { return m_credentials; }
    const std::shared_ptr<grpc::Channel>& Channel() const { return m_channel; }
    qs::GameService::Stub& Game() { return *m_game; }
    qs::AuthService::Stub& Auth() { return *m_auth; }

private:
    static std::chrono::system_clock::time_point Deadline(double seconds) {
        return std::chrono::system_clock::now() +
               std::chrono::duration_cast<std::chrono::system_clock::duration>(Seconds(seconds));
    }

    Credentials m_credentials;
    std::shared_ptr<grpc::Channel> m_channel;
    std::unique_ptr<qs::AuthService::Stub> m_auth;
    std::unique_ptr<qs::GameService::Stub> m_game;
    std::string m_loginToken;
    std::string m_sessionToken;
    int m_nextPacketId = 0;
};

// A main-loop sync as a playing client sends it, now and then with something else.
Actions OrdinaryPacket(int number) {
    rpc::mainLoop::SyncRequest sync;
    sync.add_killedenemies(1);
    (*sync.mutable_rewardstosync()->mutable_rewards())[160001] = 3;
    Actions actions{Action(Names::MainLoop::Sync, sync)};
    if (number % 4 == 0) actions.push_back(Action(Names::Heroes::GetWithGear));
    if (number % 10 == 0) actions.push_back(Action(Names::Game::Bootstrap));
    return actions;
}

// Players who play on through the storm, one packet every 10 ms each. A call that fails counts with the time it took.
// In the parts that they can play instead, each bootstraps every 20 ms, writes every 50 ms, or logs in anew every half
// second, in turns.
class HonestPlayers {
public:
    HonestPlayers(int port, const Tls* tls, const std::vector<Credentials>& accounts, bool inParts) {
        for (const Credentials& account : accounts) {
            m_players.push_back(std::make_unique<Player>(port, tls, account));
            if (!m_players.back()->Join(30)) throw IoException("An honest player could not join.");
        }
        for (int i = 0; auto& player : m_players) {
            const int part = i++ % 3;
            m_threads.emplace_back([this, &player, inParts, part](const std::stop_token& stop) {
                if (inParts) {
                    PlayPart(*player, part, stop);
                } else {
                    Play(*player, stop);
                }
            });
        }
    }

    void StartCounting() { m_counting = true; }
    void StopCounting() { m_counting = false; }

    double P99Ms() {
        const std::scoped_lock lock(m_mutex);
        return Percentile(m_latencies, 0.99) * 1000;
    }

    // The calls made while counted.
    int Calls() {
        const std::scoped_lock lock(m_mutex);
        return static_cast<int>(m_latencies.size());
    }

    // The packets that failed for other than the rules while counted.
    int Failed() {
        const std::scoped_lock lock(m_mutex);
        return m_failed;
    }

    // The packets answered as done that were sent after the time.
    int AcknowledgedSince(Stopwatch::time_point since) {
        const std::scoped_lock lock(m_mutex);
        return static_cast<int>(std::ranges::count_if(m_acknowledged, [&](const auto& sent) { return sent >= since; }));
    }

    ~HonestPlayers() {
        for (auto& thread : m_threads) {
            thread.request_stop();
        }
    }

private:
    void Play(Player& player, const std::stop_token& stop) {
        for (int number = 0; !stop.stop_requested(); ++number) {
            const auto start = Stopwatch::now();
            const grpc::Status status = player.Send(OrdinaryPacket(number), nullptr, 10);
            const double seconds = SecondsSince(start);
            if (!status.ok() && status.error_code() != grpc::StatusCode::FAILED_PRECONDITION) player.StartSession();
            if (m_counting) {
                const std::scoped_lock lock(m_mutex);
                m_latencies.push_back(seconds);
                if (status.ok()) m_acknowledged.push_back(start);
                if (!status.ok() && status.error_code() != grpc::StatusCode::FAILED_PRECONDITION) ++m_failed;
            }
            std::this_thread::sleep_for(HonestPause);
        }
    }

    void PlayPart(Player& player, int part, const std::stop_token& stop) {
        constexpr std::chrono::milliseconds Pauses[] = {std::chrono::milliseconds(20), std::chrono::milliseconds(50),
                                                        std::chrono::milliseconds(500)};
        rpc::mainLoop::SyncRequest sync;
        sync.add_killedenemies(1);
        while (!stop.stop_requested()) {
            const auto start = Stopwatch::now();
            grpc::Status status;
            if (part == 0) status = player.Send({Action(Names::Game::Bootstrap)});
            if (part == 1) status = player.Send({Action(Names::MainLoop::Sync, sync)});
            if (part == 2) status = player.LogIn(10);
            const double seconds = SecondsSince(start);
            const bool refused = !status.ok() && status.error_code() != grpc::StatusCode::FAILED_PRECONDITION;
            if (refused && part != 2) player.StartSession();
            if (m_counting) {
                const std::scoped_lock lock(m_mutex);
                m_latencies.push_back(seconds);
                if (status.ok()) m_acknowledged.push_back(start);
                if (refused) {
                    ++m_failed;
                    m_refusals[Format("{0}: {1}", static_cast<int>(status.error_code()), status.error_message())]++;
                }
            }
            std::this_thread::sleep_until(start + Pauses[part]);
        }
    }

public:
    // The reasons given for the calls refused while counted, and how many each.
    std::map<std::string, int> Refusals() {
        const std::scoped_lock lock(m_mutex);
        return m_refusals;
    }

private:
    std::map<std::string, int> m_refusals;
    std::vector<std::unique_ptr<Player>> m_players;
    std::atomic<bool> m_counting = false;
    std::mutex m_mutex;
    std::vector<double> m_latencies;
    std::vector<Stopwatch::time_point> m_acknowledged;
    int m_failed = 0;
    std::vector<std::jthread> m_threads;
};

// What a storm has to work with.
struct Ground {
    int port = 0;
    const Tls* tls = nullptr;
    std::vector<Credentials> accounts;
    std::map<std::string, double>& figures;
    std::string name;
    // The server's data folder.
    Path data;
    HonestPlayers* honest = nullptr;
    // A client that has never connected, for the storms that time one while they last.
    Credentials newcomer;
};

struct Trial {
    std::string name;
    bool tls = false;
    rlim_t openFiles = 0;
    bool undrainedErrors = false;
    // Accounts for the storm itself, made beforehand.
    int accounts = 1;
    std::function<void(Ground&)> storm;
    // Whether a newcomer can be served once the storm ends, as it can unless the storm took the server's data.
    bool servesAfter = true;
    int honestClients = HonestClients;
    // The storms from many addresses: honest players in parts, and the goals that hold no call refused and the
    // memory settled closer to the start.
    bool fromMany = false;
    // Done to the data folder, with the storm's accounts, before the server starts.
    std::function<void(const Path& data, const std::vector<Credentials>& accounts)> prepare;
};

// The goals of the storms from many addresses.
constexpr double FromManySettledMib = 40;

// A client that has never connected: logged in and in a session on a new connection.
double SecondsUntilServed(int port, const Tls* tls, const Credentials& account) {
    const auto start = Stopwatch::now();
    while (SecondsSince(start) < RecoveryLimitSeconds) {
        Player player(port, tls, account);
        if (player.Join(1, false)) return SecondsSince(start);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return RecoveryLimitSeconds;
}

void RunTrial(const std::string& program, const Trial& trial, std::map<std::string, double>& figures) {
    const TemporaryFolder folder;
    const Path data = folder.Location() / "data";
    std::filesystem::create_directories(data);
    std::optional<Tls> tls;
    if (trial.tls) tls = MakeCertificate(folder.Location());
    std::vector<Credentials> accounts = MakeAccounts(data, HonestClients + 1 + trial.accounts);
    const std::vector<Credentials> honest(accounts.begin(), accounts.begin() + trial.honestClients);
    const Credentials newcomer = accounts[HonestClients];
    accounts.erase(accounts.begin(), accounts.begin() + HonestClients + 1);

    if (trial.prepare) trial.prepare(data, accounts);
    ServerProcess server({program, data, tls ? &*tls : nullptr, trial.openFiles, trial.undrainedErrors});
    Sampler sampler(server);
    HonestPlayers players(server.Port(), tls ? &*tls : nullptr, honest, trial.fromMany);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const auto [startMib, startThreads] = server.Usage();
    Ground ground{server.Port(), tls ? &*tls : nullptr, std::move(accounts), figures, trial.name, data, &players,
                  newcomer};
    players.StartCounting();
    const double cpuBefore = server.CpuSeconds();
    const auto stormStart = Stopwatch::now();
    trial.storm(ground);
    const double stormSeconds = SecondsSince(stormStart);
    const double cpu = server.CpuSeconds() - cpuBefore;
    players.StopCounting();
    const double served = trial.servesAfter ? SecondsUntilServed(server.Port(), ground.tls, newcomer) : -1;
    std::this_thread::sleep_for(Seconds(SettleSeconds));
    const auto [settledMib, settledThreads] = server.Usage();
    const auto [peakMib, peakThreads] = sampler.Peak();
    const std::string& name = trial.name;
    figures[name + "_honest_p99_ms"] = players.P99Ms();
    figures[name + "_honest_failed"] = players.Failed();
    if (trial.servesAfter) figures[name + "_new_client_s"] = served;
    figures[name + "_start_mib"] = startMib;
    figures[name + "_peak_mib"] = peakMib;
    figures[name + "_settled_mib"] = settledMib;
    figures[name + "_start_threads"] = startThreads;
    figures[name + "_peak_threads"] = peakThreads;
    figures[name + "_settled_threads"] = settledThreads;
    figures[name + "_server_cpu_s"] = cpu;
    figures[name + "_server_cpu_percent"] = 100 * cpu / std::max(stormSeconds, 1e-9);
    if (trial.fromMany) {
        figures[name + "_goal_strict"] = 1;
        figures[name + "_honest_calls"] = players.Calls();
        for (const auto& [reason, count] : players.Refusals())
            std::cerr << name << " refused " << count << " honest calls: " << reason << "\n";
    }
}

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Non-blocking connections to the port, those that connect within the time.
std::vector<int> Connect(int port, int count, double seconds) {
    std::vector<int> sockets;
    const sockaddr_in address = Loopback(port);
    for (int i = 0; i < count; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (fd < 0) break;
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        sockets.push_back(fd);
    }
    const auto start = Stopwatch::now();
    std::vector<int> connected;
    std::set<int> waiting(sockets.begin(), sockets.end());
    while (!waiting.empty() && SecondsSince(start) < seconds) {
        std::vector<pollfd> polls;
        for (const int fd : waiting) {
            polls.push_back({fd, POLLOUT, 0});
        }
        poll(polls.data(), polls.size(), 100);
        for (const pollfd& each : polls) {
            if (each.revents == 0) continue;
            int error = 0;
            socklen_t length = sizeof error;
            getsockopt(each.fd, SOL_SOCKET, SO_ERROR, &error, &length);
            waiting.erase(each.fd);
            if (error == 0) {
                connected.push_back(each.fd);
            } else {
                close(each.fd);
            }
        }
    }
    for (const int fd : waiting) {
        close(fd);
    }
    return connected;
}

void CloseAll(const std::vector<int>& sockets) {
    for (const int fd : sockets) {
        close(fd);
    }
}

// 1: idle connections past the server's open files, held and then closed.
void IdleConnections(Ground& ground) {
    const std::vector<int> sockets = Connect(ground.port, 1100, 10);
    std::this_thread::sleep_for(std::chrono::seconds(5));
    CloseAll(sockets);
}

// A connection from the storms' loopback address source, made or on its way; -1 when no socket is left. One
// waited for gives up after 5 s, as when the server's queue of connections to take is full.
int ConnectFrom(int port, int source, bool wait) {
    const int fd = socket(AF_INET, SOCK_STREAM | (wait ? 0 : SOCK_NONBLOCK), 0);
    if (fd < 0) return -1;
    const timeval giveUp{5, 0};
    if (wait) setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &giveUp, sizeof giveUp);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(StormFirst + static_cast<std::uint32_t>(source));
    const sockaddr_in to = Loopback(port);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0 ||
        (connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS)) {
        close(fd);
        return -1;
    }
    return fd;
}

// Asks the time on the channel with the login token, as a player at play does; whether it was answered in the seconds
// given.
bool AskTime(const std::shared_ptr<grpc::Channel>& channel, const std::string& token, int seconds = 5) {
    grpc::ClientContext call;
    call.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(seconds));
    call.AddMetadata("authorization", "Bearer " + token);
    pb::Timestamp time;
    return qs::GameService::NewStub(channel)->timeSync(&call, pb::Timestamp(), &time).ok();
}

// One account logged in on as many connections as the server takes, from the first sixteen addresses, each then idle.
std::vector<std::shared_ptr<grpc::Channel>> LoggedInCrowd(Ground& ground, const Player& owner) {
    constexpr int Connections = 1000;
    constexpr int Sources = 16;
    std::vector<std::shared_ptr<grpc::Channel>> crowd;
    for (int i = 0; i < Connections; ++i) {
        const int fd = ConnectFrom(ground.port, i % Sources, true);
        if (fd < 0) break;
        auto channel = grpc::CreateInsecureChannelFromFd(Format("127.0.0.1:{0}", ground.port), fd);
        if (AskTime(channel, owner.LoginToken(), 2)) crowd.push_back(std::move(channel));
    }
    ground.figures[ground.name + "_logged_in"] = static_cast<double>(crowd.size());
    return crowd;
}

// 6: that crowd; a newcomer is timed while they stay.
void LoggedInIdle(Ground& ground) {
    Player owner(ground.port, ground.tls, ground.accounts.at(0));
    if (!owner.Join(30)) return;
    const auto crowd = LoggedInCrowd(ground, owner);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ground.figures[ground.name + "_during_new_client_s"] = SecondsUntilServed(ground.port, ground.tls, ground.newcomer);
    std::this_thread::sleep_for(std::chrono::seconds(3));
}

// Idle connections from the storms' addresses first on, that never log in, each opened again as soon as the
// server closes it, looking every so many milliseconds, until stopped; counts the connections opened again.
void Churn(Ground& ground, int connections, int sources, int first, int lookMs, const std::atomic<bool>& stop,
           std::atomic<int>& reopened) {
    std::vector<std::pair<int, int>> sockets;  // fd and source
    for (int i = 0; i < connections; ++i) {
        if (const int fd = ConnectFrom(ground.port, first + i % sources, false); fd >= 0)
            sockets.emplace_back(fd, first + i % sources);
    }
    while (!stop) {
        std::vector<pollfd> polls;
        for (const auto& [fd, source] : sockets) {
            polls.push_back({fd, POLLIN, 0});
        }
        poll(polls.data(), polls.size(), lookMs);
        for (size_t i = 0; i < polls.size(); ++i) {
            if (polls[i].revents == 0) continue;
            char byte = 0;
            // The server's settings are read and left unanswered; an end or an error is the connection closed.
            if (recv(polls[i].fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) > 0 && !(polls[i].revents & (POLLHUP | POLLERR))) {
                char drained[4096];
                while (recv(polls[i].fd, drained, sizeof drained, MSG_DONTWAIT) > 0) {
                }
                continue;
            }
            close(sockets[i].first);
            sockets[i].first = ConnectFrom(ground.port, sockets[i].second, false);
            ++reopened;
        }
        std::erase_if(sockets, [](const auto& each) { return each.first < 0; });
    }
    for (const auto& [fd, source] : sockets) {
        close(fd);
    }
}

// 7: idle connections from sixteen addresses that never log in, each opened again as soon as the server closes it;
// a newcomer is timed once the server has closed the first of them.
void ReopenedIdle(Ground& ground) {
    constexpr auto Lasting = std::chrono::seconds(20);
    std::atomic<bool> stop = false;
    std::atomic<int> reopened = 0;
    std::jthread storm([&] { Churn(ground, 1000, 16, 0, 50, stop, reopened); });
    const auto start = Stopwatch::now();
    std::this_thread::sleep_for(std::chrono::seconds(12));
    ground.figures[ground.name + "_during_new_client_s"] = SecondsUntilServed(ground.port, ground.tls, ground.newcomer);
    std::this_thread::sleep_until(start + Lasting);
    stop = true;
    storm.join();
    ground.figures[ground.name + "_reopened"] = reopened;
}

// 8: the server's data folder removed while players play. Counts the packets answered as done that were sent after
// it was gone, which no restart can give back.
void DataFolderRemoved(Ground& ground) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::filesystem::remove_all(ground.data);
    const auto removed = Stopwatch::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    // A packet sent within moments of the removal may have been saved, and answered, before it.
    ground.figures[ground.name + "_acknowledged_lost"] =
        ground.honest->AcknowledgedSince(removed + std::chrono::milliseconds(20));
    Player newcomer(ground.port, ground.tls, ground.newcomer);
    qs::AccountCredentials request;
    request.set_id(ground.newcomer.id);
    request.set_secret(ground.newcomer.secret);
    qs::LoginResponse login;
    grpc::ClientContext call;
    call.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(5));
    const grpc::Status status = newcomer.Auth().login(&call, request, &login);
    ground.figures[ground.name + "_newcomer_told"] = status.error_code() == grpc::StatusCode::UNAVAILABLE &&
                                                     status.error_message().find("no longer") != std::string::npos;
}

// Many copies of one packet at once, on one connection, waiting for them all within a bound.
void SendCopies(Player& player, const qs::PacketRequest& packet, int copies) {
    grpc::CompletionQueue queue;
    struct Call {
        grpc::ClientContext context;
        qs::PacketResponse reply;
        grpc::Status status;
        std::unique_ptr<grpc::ClientAsyncResponseReader<qs::PacketResponse>> reader;
    };
    std::vector<std::unique_ptr<Call>> calls;
    const auto deadline = std::chrono::system_clock::now() + std::chrono::seconds(60);
    for (int i = 0; i < copies; ++i) {
        auto call = std::make_unique<Call>();
        player.Sign(call->context);
        call->context.set_deadline(deadline);
        call->reader = player.Game().PrepareAsyncexecute(&call->context, packet, &queue);
        call->reader->StartCall();
        call->reader->Finish(&call->reply, &call->status, call.get());
        calls.push_back(std::move(call));
    }
    for (int left = copies; left > 0; --left) {
        void* tag = nullptr;
        bool ok = false;
        if (!queue.Next(&tag, &ok)) break;
        // The reply is dropped as soon as it comes, as a client that asked a thousand times would.
        static_cast<Call*>(tag)->reply.Clear();
    }
    queue.Shutdown();
    void* tag = nullptr;
    bool ok = false;
    while (queue.Next(&tag, &ok)) {
    }
}

rpc::cheats::AddCurrenciesCheatRequest Grant(int currencyId, std::int64_t amount) {
    rpc::cheats::AddCurrenciesCheatRequest request;
    (*request.mutable_currencies())[currencyId] = amount;
    return request;
}

// A packet of the player's answered with a reply of megabytes, stored for it and sent again to whoever sends it again,
// and the reply's size in MiB.
std::pair<qs::PacketRequest, double> LargeStoredReply(Player& player) {
    // All but the last few that fit beside the heroes that a new player has.
    const int times = server::Inventory::kMostHeroes / server::Inventory::kMostItemsAtOnce - 1;
    player.Send(Actions(times, Action(Names::Mission::Collect, Grant(HeroId, server::Inventory::kMostItemsAtOnce))));
    qs::PacketResponse one;
    player.Send({Action(Names::Heroes::Get)}, &one);
    const size_t each = std::max<size_t>(one.ByteSizeLong(), 1);
    const int count = std::clamp(static_cast<int>(server::GameServer::kLongestReply * 9 / 10 / each), 1,
                                 server::GameServer::kMostActionsAtOnce);
    const Actions large(count, Action(Names::Heroes::Get));
    qs::PacketResponse reply;
    const int packetId = player.NextPacketId();
    player.Send(large, &reply, 60);
    return {player.Packet(large, packetId), static_cast<double>(reply.ByteSizeLong()) / (1 << 20)};
}

// 2a: a packet answered with a reply of megabytes, sent again a thousand times at once.
void StoredReply(Ground& ground) {
    Player player(ground.port, ground.tls, ground.accounts.at(0));
    if (!player.Join(30)) return;
    const auto [packet, mib] = LargeStoredReply(player);
    ground.figures["stored_reply_mib"] = mib;
    SendCopies(player, packet, 1000);
}

// 2b: a packet of as many actions as allowed, sent two thousand times at once.
void WidePackets(Ground& ground) {
    Player player(ground.port, ground.tls, ground.accounts.at(0));
    if (!player.Join(30)) return;
    const Actions wide(server::GameServer::kMostActionsAtOnce, Action(Names::Heroes::GetWithGear));
    SendCopies(player, player.Packet(wide, player.NextPacketId()), 2000);
}

// 3: TLS handshakes that send their first message and never go on, held and then closed.
void HalfOpenHandshakes(Ground& ground) {
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    std::vector<int> sockets = Connect(ground.port, 3000, 10);
    std::vector<SSL*> handshakes;
    for (const int fd : sockets) {
        SSL* ssl = SSL_new(context);
        SSL_set_fd(ssl, fd);
        SSL_set_tlsext_host_name(ssl, "localhost");
        SSL_connect(ssl);
        handshakes.push_back(ssl);
    }
    std::this_thread::sleep_for(std::chrono::seconds(5));
    for (SSL* ssl : handshakes) {
        SSL_free(ssl);
    }
    CloseAll(sockets);
    SSL_CTX_free(context);
}

// Past this the server has given way already, and a storm of frames stops short, sparing the machine.
constexpr double StormStopsAtMib = 3072;
constexpr std::string_view TimeSync = "/velmora.quastel.rpc.GameService/timeSync";

// What a storm of frames did: the streams or frames it sent, the connections it opened, and how many of those the
// server told to calm down with a GOAWAY.
struct FrameTally {
    int sent = 0;
    int connections = 0;
    int calmed = 0;
    // The server's SETTINGS frames, its acknowledgements among them.
    int settingsAnswered = 0;
    bool stoppedShort = false;

    void Into(Ground& ground, const std::string& name, double seconds) const {
        ground.figures[name + "_sent_per_s"] = sent / std::max(seconds, 1e-9);
        ground.figures[name + "_connections"] = connections;
        ground.figures[name + "_calmed"] = calmed;
        if (stoppedShort) ground.figures[name + "_stopped_short"] = 1;
    }
};

// A login token of the storm's account, or empty.
std::string LoginToken(Ground& ground) {
    qs::AccountCredentials request;
    request.set_id(ground.accounts.at(0).id);
    request.set_secret(ground.accounts.at(0).secret);
    qs::LoginResponse login;
    grpc::ClientContext call;
    call.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(10));
    qs::AuthService::NewStub(NewChannel(ground.port, ground.tls))->login(&call, request, &login);
    return login.token();
}

// One hostile client on connections of its own, each opened again as soon as the server closes it, for the seconds
// given: with a token, each connection first asks the time as a player would, and counts as logged in. Each round
// sends what the frames give, a batch at a time.
using Frames = std::function<int(test::RawHttp2&, std::uint32_t& stream)>;

void FrameStorm(Ground& ground, const std::string& token, double seconds, FrameTally& tally, const Frames& frames,
                std::uint32_t source = INADDR_LOOPBACK, const Frames& opening = {}) {
    const auto until = Stopwatch::now() + std::chrono::duration_cast<Stopwatch::duration>(Seconds(seconds));
    while (Stopwatch::now() < until && !tally.stoppedShort) {
        test::RawHttp2 raw(ground.port, nullptr, source);
        ++tally.connections;
        std::uint32_t stream = 1;
        if (!token.empty()) {
            raw.Headers(stream, TimeSync, "Bearer " + token);
            raw.Message(stream, "");
            stream += 2;
        }
        if (opening) tally.sent += opening(raw, stream);
        while (raw.Open() && Stopwatch::now() < until) {
            tally.sent += frames(raw, stream);
            raw.Send();
            if (ServerProcess::Latest()->Usage().first > StormStopsAtMib) {
                tally.stoppedShort = true;
                break;
            }
        }
        raw.Read(100);
        tally.settingsAnswered += raw.Received(test::RawHttp2::kSettings);
        if (raw.GoAwayError() == test::RawHttp2::kEnhanceYourCalm) ++tally.calmed;
    }
}

// A hundred streams opened and reset at once, each asking the time with the authorization given.
Frames OpenAndReset(std::string authorization) {
    return [authorization = std::move(authorization)](test::RawHttp2& raw, std::uint32_t& stream) {
        constexpr int Batch = 100;
        for (int i = 0; i < Batch; ++i, stream += 2) {
            raw.Headers(stream, TimeSync, authorization);
            raw.Message(stream, "");
            raw.Reset(stream);
        }
        return Batch;
    };
}

// 9a: streams opened and reset at once, as fast as one client sends them, with a made-up token.
void RapidReset(Ground& ground) {
    constexpr double Lasting = 10;
    FrameTally tally;
    FrameStorm(ground, {}, Lasting, tally, OpenAndReset("Bearer made-up"));
    tally.Into(ground, "rapid_reset", Lasting);
}

// 9b: the same in bursts of 3 s on new connections, 2 s apart.
void RapidResetBursts(Ground& ground) {
    constexpr int Bursts = 4;
    constexpr double Burst = 3;
    constexpr double Pause = 2;
    FrameTally tally;
    for (int i = 0; i < Bursts && !tally.stoppedShort; ++i) {
        if (i > 0) std::this_thread::sleep_for(Seconds(Pause));
        FrameStorm(ground, {}, Burst, tally, OpenAndReset("Bearer made-up"));
    }
    tally.Into(ground, "rapid_reset_bursts", Bursts * Burst);
}

// 9c: the same on connections that have logged in, with the account's own token.
void RapidResetLoggedIn(Ground& ground) {
    constexpr double Lasting = 8;
    const std::string token = LoginToken(ground);
    if (token.empty()) return;
    FrameTally tally;
    FrameStorm(ground, token, Lasting, tally, OpenAndReset("Bearer " + token));
    tally.Into(ground, "rapid_reset_logged_in", Lasting);
}

// 9d: SETTINGS frames as fast as one client sends them, on connections that have logged in.
void SettingsFlood(Ground& ground) {
    constexpr double Lasting = 10;
    const std::string token = LoginToken(ground);
    if (token.empty()) return;
    FrameTally tally;
    FrameStorm(ground, token, Lasting, tally, [](test::RawHttp2& raw, std::uint32_t&) {
        constexpr int Batch = 1000;
        for (int i = 0; i < Batch; ++i) {
            raw.Settings();
        }
        return Batch;
    });
    tally.Into(ground, "settings_flood", Lasting);
    ground.figures["settings_flood_answered"] = tally.settingsAnswered;
}

// The same frame, a thousand at a time, on the connection or on the stream opened last.
Frames Repeated(std::uint8_t type, bool onTheStreamOpened, std::string payload = {}) {
    return [=](test::RawHttp2& raw, std::uint32_t& next) {
        constexpr int Batch = 1000;
        for (int i = 0; i < Batch; ++i) {
            raw.Frame(type, 0, onTheStreamOpened ? next - 2 : 0, payload);
        }
        return Batch;
    };
}

// A stream of the storm's own, left open: its headers not ended, or its call waiting for its message.
Frames OpenStream(bool endHeaders) {
    return [=](test::RawHttp2& raw, std::uint32_t& stream) {
        raw.Frame(test::RawHttp2::kHeaders, endHeaders ? 0x4 : 0, stream, "\x83\x86");
        stream += 2;
        return 1;
    };
}

// Frame storms on connections that have logged in, from as many threads as given at once, spread over as many of the
// storms' addresses, none the honest clients'; a newcomer is timed halfway through.
void FrameStorms(Ground& ground, int threads, int addresses, double seconds, const Frames& frames,
                 const Frames& opening = {}) {
    const std::string token = LoginToken(ground);
    if (token.empty()) return;
    std::vector<FrameTally> tallies(threads);
    {
        std::vector<std::jthread> storms;
        for (int i = 0; i < threads; ++i) {
            storms.emplace_back([&, i] {
                FrameStorm(ground, token, seconds, tallies[i], frames, StormFirst + i % addresses, opening);
            });
        }
        std::this_thread::sleep_for(Seconds(seconds / 2));
        ground.figures[ground.name + "_during_new_client_s"] =
            SecondsUntilServed(ground.port, ground.tls, ground.newcomer);
    }
    FrameTally total;
    for (const FrameTally& each : tallies) {
        total.sent += each.sent;
        total.connections += each.connections;
        total.calmed += each.calmed;
        total.stoppedShort = total.stoppedShort || each.stoppedShort;
    }
    total.Into(ground, ground.name, seconds);
}

// 11a: frames of a type unknown after a login, as fast as two connections send them.
void UnknownFrames(Ground& ground) {
    FrameStorms(ground, 2, 1, 10, Repeated(0x20, false));
}

// 11b: empty CONTINUATION frames that never end the headers of a stream.
void EmptyContinuation(Ground& ground) {
    FrameStorms(ground, 2, 1, 10, Repeated(test::RawHttp2::kContinuation, true), OpenStream(false));
}

// 11c: empty DATA frames on a stream whose call waits for its message.
void EmptyData(Ground& ground) {
    FrameStorms(ground, 2, 1, 10, Repeated(test::RawHttp2::kData, true), OpenStream(true));
}

// 11d: PING frames from eight addresses.
void PingFlood(Ground& ground) {
    FrameStorms(ground, 8, 8, 10, Repeated(test::RawHttp2::kPing, false, std::string(8, 'p')));
}

// 10a: TLS handshakes from 47 addresses that stop where they are: before sending anything, after a byte, partway
// through the client's first message or after all of it, held while a newcomer is timed and then closed.
void PendingHandshakes(Ground& ground) {
    constexpr int Connections = 3000;
    constexpr int Sources = 47;
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    const std::string hello = test::TlsClientHello(context);
    SSL_CTX_free(context);
    const std::size_t stops[] = {0, 1, hello.size() / 2, hello.size()};
    std::vector<int> sockets;
    for (int i = 0; i < Connections; ++i) {
        const int fd = ConnectFrom(ground.port, i % Sources, true);
        if (fd < 0) break;
        send(fd, hello.data(), stops[i % 4], MSG_NOSIGNAL);
        sockets.push_back(fd);
    }
    ground.figures[ground.name + "_held"] = static_cast<double>(sockets.size());
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ground.figures[ground.name + "_during_new_client_s"] = SecondsUntilServed(ground.port, ground.tls, ground.newcomer);
    std::this_thread::sleep_for(std::chrono::seconds(4));
    CloseAll(sockets);
}

// 10b: whole TLS handshakes as fast as sixteen addresses make them, two at a time each, every connection closed once
// its handshake is done; a newcomer is timed halfway through.
void HandshakeFlood(Ground& ground) {
    constexpr int Sources = 16;
    constexpr double Lasting = 10;
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    std::atomic<int> done = 0;
    {
        const auto until = Stopwatch::now() + std::chrono::duration_cast<Stopwatch::duration>(Seconds(Lasting));
        std::vector<std::jthread> storms;
        for (int i = 0; i < 2 * Sources; ++i) {
            storms.emplace_back([&, i] {
                while (Stopwatch::now() < until) {
                    const int fd = ConnectFrom(ground.port, i % Sources, true);
                    if (fd < 0) continue;
                    SSL* ssl = SSL_new(context);
                    SSL_set_fd(ssl, fd);
                    if (SSL_connect(ssl) == 1) ++done;
                    SSL_free(ssl);
                    close(fd);
                }
            });
        }
        std::this_thread::sleep_for(Seconds(Lasting / 2));
        ground.figures[ground.name + "_during_new_client_s"] =
            SecondsUntilServed(ground.port, ground.tls, ground.newcomer);
    }
    SSL_CTX_free(context);
    ground.figures[ground.name + "_per_s"] = done / Lasting;
}

// 4: refused and malformed packets as fast as sixteen clients send them, while nobody reads the server's errors.
void Flood(Ground& ground) {
    std::vector<std::jthread> threads;
    for (int i = 0; i < 16; ++i) {
        threads.emplace_back([&, i] {
            Player player(ground.port, ground.tls, ground.accounts.at(i % ground.accounts.size()));
            if (!player.Join(30)) return;
            auto stranger = qs::GameService::NewStub(player.Channel());
            const auto start = Stopwatch::now();
            for (int number = 0; SecondsSince(start) < 10; ++number) {
                qs::PacketRequest packet;
                packet.set_packetid(player.NextPacketId());
                switch (number % 4) {
                    case 0: packet.add_actions()->set_name(Format("\xff\xfe{0}\xc0", number)); break;
                    case 1: packet.add_actions()->set_name(Format("no/such/action{0}", number)); break;
                    case 2:
                        *packet.add_actions() = player.Packet({Action(Names::Heroes::Get)}, 0).actions(0);
                        packet.mutable_actions(0)->mutable_args()->set_type_url("type.googleapis.com/x.Nothing");
                        break;
                    default: packet.set_packetid(number + 100000); break;
                }
                grpc::ClientContext call;
                player.Sign(call);
                call.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(2));
                qs::PacketResponse reply;
                stranger->execute(&call, packet, &reply);
            }
        });
    }
}

// Packets from many accounts at once, one each, sent by a few threads.
void FromEach(Ground& ground, int count, const std::function<Actions(const Credentials&)>& actions) {
    std::atomic<int> next = 0;
    std::vector<std::jthread> threads;
    for (int i = 0; i < 16; ++i) {
        threads.emplace_back([&] {
            for (int at; (at = next++) < count;) {
                Player player(ground.port, ground.tls, ground.accounts.at(at));
                if (player.Join(10)) player.Send(actions(player.Account()));
            }
        });
    }
}

template <class Response, class Request>
int Listed(Ground& ground, protocol::ActionName<Request, Response> action, const Request& request,
           const std::function<int(const Response&)>& count) {
    Player target(ground.port, ground.tls, ground.accounts.at(0));
    if (!target.Join(30)) return -1;
    qs::PacketResponse reply;
    if (!target.Send({Action(action, request)}, &reply).ok() || reply.actions_size() != 1) return -1;
    return count(protocol::Unpack<Response>(reply.actions(0).response()));
}

// 5a: a thousand kinfolds invite one player.
void Invitations(Ground& ground) {
    const std::string target = ground.accounts.at(0).id;
    const int count = static_cast<int>(ground.accounts.size()) - 1;
    std::rotate(ground.accounts.begin(), ground.accounts.begin() + 1, ground.accounts.end());
    FromEach(ground, count, [&](const Credentials& account) {
        rpc::kinfolds::invitations::InviteRequest invite;
        invite.set_kinfoldid(account.kinfoldId);
        invite.set_uuid(target);
        return Actions{Action(Names::Kinfolds::Invitations::Invite, invite)};
    });
    std::rotate(ground.accounts.rbegin(), ground.accounts.rbegin() + 1, ground.accounts.rend());
    ground.figures["invitations_held"] = Listed<rpc::kinfolds::invitations::GetIncomingResponse>(
        ground, Names::Kinfolds::Invitations::Incoming, {},
        [](const auto& reply) { return reply.incominginvitations_size(); });
}

// 5b: a thousand and one players apply to one kinfold.
void Applications(Ground& ground) {
    const Credentials target = ground.accounts.at(0);
    const int count = static_cast<int>(ground.accounts.size()) - 1;
    std::rotate(ground.accounts.begin(), ground.accounts.begin() + 1, ground.accounts.end());
    FromEach(ground, count, [&](const Credentials&) {
        rpc::kinfolds::applications::ApplyRequest apply;
        apply.set_kinfoldid(target.kinfoldId);
        return Actions{Action(Names::Kinfolds::Applications::Apply, apply)};
    });
    std::rotate(ground.accounts.rbegin(), ground.accounts.rbegin() + 1, ground.accounts.rend());
    rpc::kinfolds::applications::GetIncomingRequest request;
    request.set_kinfoldid(target.kinfoldId);
    ground.figures["applications_held"] = Listed<rpc::kinfolds::applications::GetIncomingResponse>(
        ground, Names::Kinfolds::Applications::Incoming, request,
        [](const auto& reply) { return reply.incomingapplications_size(); });
}

// The middle of a few account creations over the wire, in milliseconds; within what one address may make at once.
double CreationMs(Ground& ground) {
    auto auth = qs::AuthService::NewStub(NewChannel(ground.port, ground.tls));
    std::vector<double> times;
    for (int i = 0; i < 19; ++i) {
        grpc::ClientContext call;
        call.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(10));
        call.set_wait_for_ready(true);
        qs::AccountCredentials made;
        const auto start = Stopwatch::now();
        if (auth->init(&call, pb::Empty(), &made).ok()) times.push_back(SecondsSince(start) * 1000);
    }
    return Percentile(times, 0.5);
}

// Newcomers, one every half second while it lasts, each timed from its first try until it is served; the figure is
// the slowest.
class Newcomers {
public:
    explicit Newcomers(const Ground& ground) {
        m_thread = std::jthread([this, &ground](const std::stop_token& stop) {
            while (!stop.stop_requested()) {
                const double seconds = SecondsUntilServed(ground.port, ground.tls, ground.newcomer);
                {
                    const std::scoped_lock lock(m_mutex);
                    m_seconds.push_back(seconds);
                }
                for (int i = 0; i < 10 && !stop.stop_requested(); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }

    void Into(Ground& ground) {
        m_thread = {};
        ground.figures[ground.name + "_during_new_client_s"] =
            m_seconds.empty() ? RecoveryLimitSeconds : *std::ranges::max_element(m_seconds);
        ground.figures[ground.name + "_during_newcomers"] = static_cast<double>(m_seconds.size());
    }

private:
    std::mutex m_mutex;
    std::vector<double> m_seconds;
    std::jthread m_thread;
};

// Runs the work on as many threads as given, each told its number, timing a newcomer every half second until all
// are done.
void OnThreadsTimingNewcomers(Ground& ground, int threads, const std::function<void(int thread)>& work) {
    Newcomers newcomers(ground);
    {
        std::vector<std::jthread> running;
        for (int t = 0; t < threads; ++t)
            running.emplace_back([&work, t] { work(t); });
    }
    newcomers.Into(ground);
}

std::uint32_t LoopbackSource(int source) {
    return StormFirst + static_cast<std::uint32_t>(source);
}

constexpr std::string_view Login = "/velmora.quastel.rpc.AuthService/login";
constexpr std::string_view Execute = "/velmora.quastel.rpc.GameService/execute";

// Connections from the addresses given that set their flow-control window to nothing and then make sixteen calls,
// whose answers they never take, each opened again as soon as the server closes it, for the seconds given; a newcomer
// is timed throughout.
void UnreadAnswers(Ground& ground, int connections, int sources, double seconds,
                   const std::function<void(test::RawHttp2&, std::uint32_t stream)>& call) {
    const auto until = Stopwatch::now() + std::chrono::duration_cast<Stopwatch::duration>(Seconds(seconds));
    std::atomic<int> opened = 0;
    std::atomic<int> closed = 0;
    Newcomers newcomers(ground);
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < connections; ++i) {
            threads.emplace_back([&, i] {
                while (Stopwatch::now() < until) {
                    test::RawHttp2 raw(ground.port, nullptr, LoopbackSource(i % sources));
                    ++opened;
                    raw.Settings(std::string("\0\x4\0\0\0\0", 6));  // SETTINGS_INITIAL_WINDOW_SIZE 0
                    for (std::uint32_t stream = 1; stream < 32; stream += 2)
                        call(raw, stream);
                    raw.Send();
                    while (raw.Read(100) && Stopwatch::now() < until) {
                    }
                    if (!raw.Open()) ++closed;
                    // A refused connection is not tried again at once.
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
            });
        }
    }
    newcomers.Into(ground);
    ground.figures[ground.name + "_connections"] = opened;
    ground.figures[ground.name + "_closed"] = closed;
}

// 10a: sixteen connections from eight addresses, each sending sixteen logins with valid credentials, for 20 s.
void UnreadLogins(Ground& ground) {
    qs::AccountCredentials credentials;
    credentials.set_id(ground.accounts.at(0).id);
    credentials.set_secret(ground.accounts.at(0).secret);
    const std::string login = credentials.SerializeAsString();
    UnreadAnswers(ground, 16, 8, 20, [&](test::RawHttp2& raw, std::uint32_t stream) {
        raw.Headers(stream, Login);
        raw.Message(stream, login);
    });
}

// 10b: 144 connections from nine addresses, each asking sixteen times for a stored reply of megabytes, for 20 s.
void UnreadReplies(Ground& ground) {
    Player player(ground.port, ground.tls, ground.accounts.at(0));
    if (!player.Join(30)) return;
    const auto [packet, mib] = LargeStoredReply(player);
    ground.figures[ground.name + "_reply_mib"] = mib;
    const std::string bytes = packet.SerializeAsString();
    const std::string authorization = player.Authorization();
    UnreadAnswers(ground, 144, 9, 20, [&](test::RawHttp2& raw, std::uint32_t stream) {
        raw.Headers(stream, Execute, authorization);
        raw.Message(stream, bytes);
    });
}

// 11a: 256 addresses each opening and resetting 95 streams at once on a new connection, every 5 s for 15 s.
void ResetsFromMany(Ground& ground) {
    constexpr int Sources = 256;
    constexpr int Threads = 16;
    constexpr int Rounds = 3;
    constexpr int Each = 95;
    std::atomic<int> connections = 0;
    std::atomic<int> calmed = 0;
    OnThreadsTimingNewcomers(ground, Threads, [&](int t) {
        for (int round = 0; round < Rounds; ++round) {
            const auto next = Stopwatch::now() + std::chrono::seconds(5);
            std::vector<std::unique_ptr<test::RawHttp2>> raws;
            for (int source = t; source < Sources; source += Threads) {
                auto& raw =
                    *raws.emplace_back(std::make_unique<test::RawHttp2>(ground.port, nullptr, LoopbackSource(source)));
                ++connections;
                for (std::uint32_t stream = 1; stream < 2 * Each; stream += 2) {
                    raw.Headers(stream, TimeSync, "Bearer made-up");
                    raw.Message(stream, "");
                    raw.Reset(stream);
                }
                raw.Send();
            }
            while (Stopwatch::now() < next) {
                for (auto& raw : raws)
                    raw->Read(0);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            for (auto& raw : raws)
                calmed += raw->GoAwayError() == test::RawHttp2::kEnhanceYourCalm;
        }
    });
    ground.figures[ground.name + "_connections"] = connections;
    ground.figures[ground.name + "_calmed"] = calmed;
}

// 11b: 64 addresses each opening sixteen streams that ask the time with a login token, then closing the connection
// under them and opening another at once, for 10 s.
void ClosedOnStreams(Ground& ground) {
    constexpr int Sources = 64;
    constexpr int Threads = 16;
    constexpr double Lasting = 10;
    const std::string token = LoginToken(ground);
    if (token.empty()) return;
    const auto until = Stopwatch::now() + std::chrono::duration_cast<Stopwatch::duration>(Seconds(Lasting));
    std::atomic<int> connections = 0;
    OnThreadsTimingNewcomers(ground, Threads, [&](int t) {
        for (int source = t; Stopwatch::now() < until; source = (source + Threads) % Sources) {
            test::RawHttp2 raw(ground.port, nullptr, LoopbackSource(source));
            ++connections;
            for (std::uint32_t stream = 1; stream < 32; stream += 2) {
                raw.Headers(stream, TimeSync, "Bearer " + token);
                raw.Message(stream, "");
            }
            raw.Send();
        }
    });
    ground.figures[ground.name + "_connections_per_s"] = connections / Lasting;
}

// 11c: 1,000 connections from sixteen addresses that never log in, each opened again the moment the server closes
// it, against 1,024 open files, for 20 s; newcomers are timed throughout.
void ChurnedIdle(Ground& ground) {
    std::atomic<bool> stop = false;
    std::atomic<int> reopened = 0;
    Newcomers newcomers(ground);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] { Churn(ground, 250, 4, 4 * t, 1, stop, reopened); });
        std::this_thread::sleep_for(std::chrono::seconds(20));
        stop = true;
    }
    newcomers.Into(ground);
    ground.figures[ground.name + "_reopened_per_s"] = reopened / 20.0;
}

// 11d: the logged-in crowd of storm 6 filling the server, beside four threads that churn connections that never log
// in, each thread so many from so many addresses more, for 20 s; newcomers are timed throughout.
void ChurnBesideFull(Ground& ground, int connectionsEach, int sourcesEach) {
    Player owner(ground.port, ground.tls, ground.accounts.at(0));
    if (!owner.Join(30)) return;
    const auto crowd = LoggedInCrowd(ground, owner);
    std::atomic<bool> stop = false;
    std::atomic<int> reopened = 0;
    Newcomers newcomers(ground);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back(
                [&, t] { Churn(ground, connectionsEach, sourcesEach, 16 + t * sourcesEach, 1, stop, reopened); });
        std::this_thread::sleep_for(std::chrono::seconds(20));
        stop = true;
    }
    newcomers.Into(ground);
    ground.figures[ground.name + "_reopened_per_s"] = reopened / 20.0;
}

// What an honest call costs with no storm: one client asking the time on one connection, one call after another,
// for 5 s.
void SmallCalls(Ground& ground) {
    Player player(ground.port, ground.tls, ground.newcomer);
    if (!player.Join(30)) return;
    std::vector<double> seconds;
    const auto start = Stopwatch::now();
    while (SecondsSince(start) < 5) {
        grpc::ClientContext call;
        call.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(5));
        call.AddMetadata("authorization", "Bearer " + player.LoginToken());
        pb::Timestamp time;
        const auto sent = Stopwatch::now();
        if (player.Game().timeSync(&call, pb::Timestamp(), &time).ok()) seconds.push_back(SecondsSince(sent));
    }
    ground.figures["small_calls_per_s"] = static_cast<double>(seconds.size()) / SecondsSince(start);
    ground.figures["small_calls_p50_ms"] = Percentile(seconds, 0.5) * 1000;
    ground.figures["small_calls_p99_ms"] = Percentile(seconds, 0.99) * 1000;
}

// A gRPC channel on a connection from the storms' loopback address source; none when no socket is left.
std::shared_ptr<grpc::Channel> ChannelFrom(const Ground& ground, int source) {
    const int fd = ConnectFrom(ground.port, source, true);
    if (fd < 0) return nullptr;
    return grpc::CreateInsecureChannelFromFd(Format("127.0.0.1:{0}", ground.port), fd);
}

Stopwatch::time_point After(double seconds) {
    return Stopwatch::now() + std::chrono::duration_cast<Stopwatch::duration>(Seconds(seconds));
}

// Connections each asking for one answer with a window of nothing, which they open by 1 KB every 2 s, so that no
// rule on answers left untaken for long closes them; each opened again once the server closes it, until the time.
class SlowTakers {
public:
    struct Asker {
        int source;
        std::string authorization;
        std::string packet;
    };

    void Add(const Ground& ground, Asker asker) {
        auto& taker = m_takers.emplace_back(Taker{std::move(asker), nullptr});
        Open(ground, taker);
    }

    void Hold(const Ground& ground, Stopwatch::time_point until) {
        for (auto next = Stopwatch::now(); Stopwatch::now() < until; next += std::chrono::seconds(2)) {
            for (Taker& taker : m_takers) {
                if (!taker.raw->Open()) {
                    ++m_closed;
                    Open(ground, taker);
                    continue;
                }
                taker.raw->WindowUpdate(1, 1024);
                taker.raw->WindowUpdate(0, 1024);
                taker.raw->Send();
            }
            while (Stopwatch::now() < std::min(next + std::chrono::seconds(2), until)) {
                for (Taker& taker : m_takers)
                    taker.raw->Read(0);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    }

    int Closed() const { return m_closed; }

private:
    struct Taker {
        Asker asker;
        std::unique_ptr<test::RawHttp2> raw;
    };

    static void Open(const Ground& ground, Taker& taker) {
        taker.raw = std::make_unique<test::RawHttp2>(ground.port, nullptr, LoopbackSource(taker.asker.source));
        taker.raw->Settings(std::string("\0\x4\0\0\0\0", 6));  // SETTINGS_INITIAL_WINDOW_SIZE 0
        taker.raw->Headers(1, Execute, taker.asker.authorization);
        taker.raw->Message(1, taker.asker.packet);
        taker.raw->Send();
    }

    std::vector<Taker> m_takers;
    int m_closed = 0;
};

// 12a: one account's stored reply of megabytes asked again from 256 addresses, each taking it a kilobyte every 2 s;
// then 23 addresses more, each with an account of its own and nothing else waiting, ask for an answer of some 42 KiB
// taken as slowly; 30 s in all, newcomers timed throughout.
void WaitingAnswersFromMany(Ground& ground) {
    constexpr std::size_t OtherAnswerBytes = 42 * 1024;
    constexpr int Sources = 256;
    constexpr int Others = 23;
    constexpr int Threads = 8;
    Player owner(ground.port, ground.tls, ground.accounts.at(0));
    if (!owner.Join(30)) return;
    const auto [packet, mib] = LargeStoredReply(owner);
    ground.figures[ground.name + "_reply_mib"] = mib;
    std::vector<SlowTakers> takers(Threads);
    for (int source = 0; source < Sources; ++source)
        takers[source % Threads].Add(ground, {source, owner.Authorization(), packet.SerializeAsString()});
    const auto until = After(30);
    std::atomic<int> closed = 0;
    Newcomers newcomers(ground);
    {
        std::vector<std::jthread> threads;
        for (SlowTakers& each : takers) {
            threads.emplace_back([&] {
                each.Hold(ground, until);
                closed += each.Closed();
            });
        }
        std::this_thread::sleep_for(std::chrono::seconds(3));
        SlowTakers others;
        double answerKib = 0;
        for (int i = 0; i < Others; ++i) {
            Player other(ground.port, ground.tls, ground.accounts.at(1 + i));
            if (!other.Join(10)) continue;
            // As many lists of the account's heroes as make some 42 KiB.
            qs::PacketResponse one;
            other.Send({Action(Names::Heroes::Get)}, &one);
            const Actions lists(
                std::clamp<int>(static_cast<int>(OtherAnswerBytes / std::max<size_t>(one.ByteSizeLong(), 1)), 1,
                                server::GameServer::kMostActionsAtOnce),
                Action(Names::Heroes::Get));
            qs::PacketResponse reply;
            other.Send(lists, &reply);
            answerKib = static_cast<double>(reply.ByteSizeLong()) / 1024;
            others.Add(ground, {Sources + i, other.Authorization(),
                                other.Packet(lists, other.NextPacketId()).SerializeAsString()});
        }
        ground.figures[ground.name + "_other_answer_kib"] = answerKib;
        others.Hold(ground, until);
        closed += others.Closed();
    }
    newcomers.Into(ground);
    ground.figures[ground.name + "_closed"] = closed;
}

// TLS clients from the honest address, one every 100 ms while it lasts, each sending its first message only so long
// after it connects; prints how many were not served and the longest from their first message to the handshake done.
class TlsNewcomers {
public:
    TlsNewcomers(const Ground& ground, std::chrono::milliseconds silentFor)
        : m_context(SSL_CTX_new(TLS_client_method())) {
        m_thread = std::jthread([this, &ground, silentFor](const std::stop_token& stop) {
            std::vector<std::jthread> clients;
            for (auto next = Stopwatch::now(); !stop.stop_requested(); next += std::chrono::milliseconds(100)) {
                std::this_thread::sleep_until(next);
                ++m_clients;
                clients.emplace_back([this, &ground, silentFor] { Shake(ground.port, silentFor); });
            }
        });
    }
    TlsNewcomers(const TlsNewcomers&) = delete;
    TlsNewcomers& operator=(const TlsNewcomers&) = delete;
    ~TlsNewcomers() {
        m_thread = {};
        SSL_CTX_free(m_context);
    }

    void Into(Ground& ground, const std::string& name) {
        m_thread = {};
        ground.figures[ground.name + "_" + name + "s"] = m_clients;
        ground.figures[ground.name + "_" + name + "s_unserved"] = m_clients - static_cast<double>(m_seconds.size());
        ground.figures[ground.name + "_" + name + "_max_s"] =
            m_seconds.empty() ? RecoveryLimitSeconds : *std::ranges::max_element(m_seconds);
    }

private:
    void Shake(int port, std::chrono::milliseconds silentFor) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in to = Loopback(port);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
            close(fd);
            return;
        }
        std::this_thread::sleep_for(silentFor);
        const timeval giveUp{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &giveUp, sizeof giveUp);
        SSL* ssl = SSL_new(m_context);
        SSL_set_fd(ssl, fd);
        const auto sent = Stopwatch::now();
        if (SSL_connect(ssl) == 1) {
            const std::scoped_lock lock(m_mutex);
            m_seconds.push_back(SecondsSince(sent));
        }
        SSL_free(ssl);
        close(fd);
    }

    SSL_CTX* m_context;
    std::mutex m_mutex;
    std::vector<double> m_seconds;
    int m_clients = 0;
    std::jthread m_thread;
};

// The kinds of handshakes that go nowhere.
enum Stall { SendsNothing = 0, Drips = 1, SendsHello = 2 };

// 12b: TLS handshakes from as many addresses as given, so many each, that send nothing, a byte of the first message a
// second, or all of it and then nothing, as the kinds given, each opened again once the server closes it, for 20 s;
// newcomers timed throughout.
void PendingFromMany(Ground& ground, int sources, int Each = 8,
                     std::vector<Stall> kinds = {SendsNothing, Drips, SendsHello}) {
    constexpr int Threads = 4;
    TlsNewcomers handshakes(ground, std::chrono::milliseconds(0));
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    const std::string hello = test::TlsClientHello(context);
    SSL_CTX_free(context);
    const auto until = After(20);
    std::atomic<int> reopened = 0;
    OnThreadsTimingNewcomers(ground, Threads, [&](int t) {
        struct Pending {
            int fd;
            int source;
            int kind;
            std::size_t sent = 0;
        };
        const auto open = [&](Pending& pending) {
            pending.fd = ConnectFrom(ground.port, pending.source, true);
            pending.sent = pending.kind == SendsHello ? hello.size() : 0;
            if (pending.fd >= 0 && pending.sent > 0) send(pending.fd, hello.data(), pending.sent, MSG_NOSIGNAL);
        };
        std::vector<Pending> pendings;
        for (int i = t; i < sources * Each; i += Threads) {
            open(pendings.emplace_back(
                Pending{-1, i % sources, kinds[static_cast<std::size_t>(i / sources) % kinds.size()]}));
        }
        for (auto second = Stopwatch::now(); Stopwatch::now() < until;) {
            std::vector<pollfd> polls;
            for (const Pending& pending : pendings)
                polls.push_back({pending.fd, POLLIN, 0});
            poll(polls.data(), polls.size(), 100);
            const bool dripping = Stopwatch::now() >= second;
            if (dripping) second += std::chrono::seconds(1);
            for (std::size_t i = 0; i < pendings.size(); ++i) {
                Pending& pending = pendings[i];
                char drained[4096];
                const bool closed =
                    pending.fd < 0 || (polls[i].revents & (POLLHUP | POLLERR)) ||
                    ((polls[i].revents & POLLIN) && recv(pending.fd, drained, sizeof drained, MSG_DONTWAIT) <= 0);
                if (closed) {
                    if (pending.fd >= 0) close(pending.fd);
                    open(pending);
                    ++reopened;
                } else if (dripping && pending.kind == Drips && pending.sent < hello.size()) {
                    send(pending.fd, hello.data() + pending.sent++, 1, MSG_NOSIGNAL);
                }
            }
        }
        for (const Pending& pending : pendings) {
            if (pending.fd >= 0) close(pending.fd);
        }
    });
    ground.figures[ground.name + "_reopened"] = reopened;
    handshakes.Into(ground, "tls_newcomer");
}

// 12c: 512 connections spread over as many addresses as given, each keeping sixteen calls of one account under way,
// half of them session starts of one account and half logins of another, for 15 s; newcomers timed throughout.
void StartsFromMany(Ground& ground, int sources) {
    constexpr int Connections = 512;
    constexpr int Calls = 16;
    constexpr int Threads = 8;
    Player starter(ground.port, ground.tls, ground.accounts.at(0));
    if (!starter.Join(30)) return;
    qs::AccountCredentials credentials;
    credentials.set_id(ground.accounts.at(1).id);
    credentials.set_secret(ground.accounts.at(1).secret);
    const auto until = After(15);
    std::atomic<int> answered = 0;
    std::atomic<int> refused = 0;
    OnThreadsTimingNewcomers(ground, Threads, [&](int t) {
        struct Call {
            int connection;
            bool login;
            grpc::ClientContext context;
            qs::SessionResponse session;
            qs::LoginResponse token;
            grpc::Status status;
            std::unique_ptr<grpc::ClientAsyncResponseReader<qs::SessionResponse>> starting;
            std::unique_ptr<grpc::ClientAsyncResponseReader<qs::LoginResponse>> logging;
        };
        grpc::CompletionQueue queue;
        std::vector<std::shared_ptr<grpc::Channel>> channels;
        std::vector<std::unique_ptr<qs::GameService::Stub>> games;
        std::vector<std::unique_ptr<qs::AuthService::Stub>> auths;
        const auto connect = [&](int connection) {
            const int at = connection / Threads;
            channels[at] = ChannelFrom(ground, connection % sources);
            games[at] = channels[at] ? qs::GameService::NewStub(channels[at]) : nullptr;
            auths[at] = channels[at] ? qs::AuthService::NewStub(channels[at]) : nullptr;
        };
        const auto call = [&](int connection, bool login) {
            const int at = connection / Threads;
            if (!games[at]) return false;
            auto* made = new Call{connection, login};
            made->context.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(10));
            if (login) {
                made->logging = auths[at]->Asynclogin(&made->context, credentials, &queue);
                made->logging->Finish(&made->token, &made->status, made);
            } else {
                made->context.AddMetadata("authorization", "Bearer " + starter.LoginToken());
                made->starting = games[at]->AsyncstartSession(&made->context, pb::Empty(), &queue);
                made->starting->Finish(&made->session, &made->status, made);
            }
            return true;
        };
        int inFlight = 0;
        for (int connection = t; connection < Connections; connection += Threads) {
            channels.emplace_back();
            games.emplace_back();
            auths.emplace_back();
            connect(connection);
            for (int i = 0; i < Calls; ++i)
                inFlight += call(connection, i % 2 == 1);
        }
        while (inFlight > 0) {
            void* tag = nullptr;
            bool ok = false;
            if (!queue.Next(&tag, &ok)) break;
            std::unique_ptr<Call> done(static_cast<Call*>(tag));
            --inFlight;
            if (done->status.ok()) {
                ++answered;
            } else {
                ++refused;
            }
            if (Stopwatch::now() >= until) continue;
            if (done->status.error_code() == grpc::StatusCode::UNAVAILABLE) {
                const int at = done->connection / Threads;
                if (channels[at] && channels[at]->GetState(false) == GRPC_CHANNEL_SHUTDOWN) connect(done->connection);
                if (channels[at] && channels[at]->GetState(false) == GRPC_CHANNEL_TRANSIENT_FAILURE)
                    connect(done->connection);
            }
            inFlight += call(done->connection, done->login);
        }
        queue.Shutdown();
        void* tag = nullptr;
        bool ok = false;
        while (queue.Next(&tag, &ok)) {
            delete static_cast<Call*>(tag);
        }
    });
    ground.figures[ground.name + "_answered"] = answered;
    ground.figures[ground.name + "_refused"] = refused;
}

// The storm's accounts given this many heroes each, copies of the first that each has.
void GiveHeroes(const Path& data, const std::vector<Credentials>& accounts, int heroes) {
    server::Database database(data);
    for (const Credentials& account : accounts) {
        const auto rows = database.Read("SELECT record FROM players WHERE id = ?", {account.id});
        server::records::Player player;
        if (rows.empty() || !player.ParseFromString(rows[0][0]) || player.heroes().empty()) continue;
        const auto first = player.heroes(0);
        for (int i = player.heroes_size(); i < heroes; ++i) {
            auto& hero = *player.add_heroes();
            hero = first;
            hero.set_instanceid(Format("siege-hero-{0}", i));
        }
        database.Run("UPDATE players SET record = ? WHERE id = ?",
                     {server::Database::Blob{player.SerializeAsString()}, account.id});
    }
}

constexpr int CostlyAccounts = 32;
constexpr int CostlyHeroes = 8000;

// The storm's accounts bootstrapping back to back, one at a time each, from one address or each from an address of its
// own, for 20 s.
void BootstrapsBackToBack(Ground& ground, int accounts, bool fromMany) {
    const auto until = After(20);
    std::atomic<int> bootstraps = 0;
    OnThreadsTimingNewcomers(ground, accounts, [&](int i) {
        Player player(ChannelFrom(ground, fromMany ? i : 0), ground.accounts.at(i));
        if (!player.Join(10)) return;
        while (Stopwatch::now() < until) {
            if (player.Send({Action(Names::Game::Bootstrap)}, nullptr, 10).ok()) ++bootstraps;
        }
    });
    ground.figures[ground.name + "_bootstraps_per_s"] = bootstraps / 20.0;
}

// 12d: the 32 accounts of 8,000 heroes each bootstrapping back to back from one address.
void CostlyBootstraps(Ground& ground) {
    BootstrapsBackToBack(ground, CostlyAccounts, false);
}

// 12e: silent connections from 1,024 addresses, a thousand new ones a second, each closed by its client after 2 s,
// beside TLS clients from the honest address that send their first message only 0.6 s after they connect, as a slow
// mobile link does, for 20 s.
void SlowHellosBesideChurn(Ground& ground) {
    constexpr int Sources = 1024;
    constexpr int PerSecond = 1000;
    constexpr double Lasting = 20;
    const auto until = After(Lasting);
    std::atomic<int> opened = 0;
    std::jthread storm([&] {
        std::deque<std::pair<int, Stopwatch::time_point>> open;
        for (auto next = Stopwatch::now(); Stopwatch::now() < until; next += std::chrono::milliseconds(10)) {
            std::this_thread::sleep_until(next);
            for (int i = 0; i < PerSecond / 100; ++i) {
                const int fd = ConnectFrom(ground.port, opened++ % Sources, false);
                if (fd >= 0) open.emplace_back(fd, Stopwatch::now() + std::chrono::seconds(2));
            }
            while (!open.empty() && open.front().second <= Stopwatch::now()) {
                close(open.front().first);
                open.pop_front();
            }
        }
        for (const auto& [fd, closeAt] : open)
            close(fd);
    });
    std::this_thread::sleep_for(std::chrono::seconds(1));
    {
        TlsNewcomers slow(ground, std::chrono::milliseconds(600));
        std::this_thread::sleep_until(until - std::chrono::seconds(1));
        slow.Into(ground, "slow_hello");
    }
    storm.join();
    ground.figures[ground.name + "_opened_per_s"] = opened / Lasting;
}

// 12f: 200 addresses that each hold one connection marked logged in by one login token, which asks the time at once
// and then every 2 s as a player at play does, and churn three connections that never log in, each closed by its client
// after 0.8 s, against 1,024 open files, for 20 s. Prints the players whose calls failed, as they all do once their
// connection is closed, and the calls that failed.
void StrangersBesidePlayers(Ground& ground) {
    constexpr int Sources = 200;
    constexpr int StrangersEach = 3;
    constexpr double Lasting = 20;
    const std::string token = LoginToken(ground);
    if (token.empty()) return;
    const auto timeSync = [&](const std::shared_ptr<grpc::Channel>& channel) { return AskTime(channel, token); };
    std::vector<std::shared_ptr<grpc::Channel>> players;
    for (int source = 0; source < Sources; ++source) {
        // Logged in by its first call, and at play from its second, as a game that logs in and starts at once.
        auto channel = ChannelFrom(ground, source);
        if (channel && timeSync(channel) && timeSync(channel)) players.push_back(std::move(channel));
    }
    ground.figures[ground.name + "_players"] = static_cast<double>(players.size());
    const auto until = After(Lasting);
    int failed = 0;
    int closed = 0;
    std::vector<bool> lost(players.size());
    std::atomic<int> churned = 0;
    Newcomers newcomers(ground);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                std::deque<std::pair<int, Stopwatch::time_point>> open;
                for (int source = t; source < Sources; source += 4) {
                    for (int i = 0; i < StrangersEach; ++i)
                        open.emplace_back(ConnectFrom(ground.port, source, false),
                                          Stopwatch::now() + std::chrono::milliseconds(800));
                }
                while (Stopwatch::now() < until) {
                    std::this_thread::sleep_until(open.front().second);
                    const auto [fd, closeAt] = open.front();
                    open.pop_front();
                    if (fd >= 0) close(fd);
                    const int source = t + 4 * (churned++ % (Sources / 4));
                    open.emplace_back(ConnectFrom(ground.port, source, false),
                                      Stopwatch::now() + std::chrono::milliseconds(800));
                }
                for (const auto& [fd, closeAt] : open) {
                    if (fd >= 0) close(fd);
                }
            });
        }
        for (auto next = Stopwatch::now(); next < until; next += std::chrono::seconds(2)) {
            std::this_thread::sleep_until(next);
            // A channel on a socket of its own cannot connect again, so each call fails once its connection is closed.
            for (std::size_t i = 0; i < players.size(); ++i) {
                if (timeSync(players[i])) continue;
                ++failed;
                if (!lost[i]) ++closed;
                lost[i] = true;
            }
        }
    }
    newcomers.Into(ground);
    ground.figures[ground.name + "_churned_per_s"] = churned / Lasting;
    ground.figures[ground.name + "_players_closed"] = closed;
    ground.figures[ground.name + "_player_calls_failed"] = failed;
}

constexpr int ManyCostlyAccounts = 128;
constexpr int ManyCostlyHeroes = 2000;

// 12g: 128 accounts of 2,000 heroes each bootstrapping back to back, each from an address of its own.
void CostlyBootstrapsFromMany(Ground& ground) {
    BootstrapsBackToBack(ground, ManyCostlyAccounts, true);
}

// A proxy or a carrier's NAT in front of 240 players, all from one address, while the server has room for them:
// they all come back at once, as after an outage, each on a connection of its own, log in with one token and call
// every 2 s for 20 s, beside the honest players. A player refused as it comes, or closed since, counts as closed.
void ProxyCrowd(Ground& ground) {
    constexpr int Players = 240;
    constexpr int Threads = 8;
    constexpr double Lasting = 20;
    const std::string token = LoginToken(ground);
    if (token.empty()) return;
    const auto timeSync = [&](const std::shared_ptr<grpc::Channel>& channel) { return AskTime(channel, token); };
    std::vector<std::shared_ptr<grpc::Channel>> players(Players);
    Newcomers newcomers(ground);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < Threads; ++t) {
            threads.emplace_back([&, t] {
                for (int i = t; i < Players; i += Threads) {
                    auto channel = ChannelFrom(ground, 0);
                    if (channel && timeSync(channel) && timeSync(channel)) players[i] = std::move(channel);
                }
            });
        }
    }
    int closed = static_cast<int>(std::ranges::count(players, nullptr));
    ground.figures[ground.name + "_players"] = Players - closed;
    int failed = 0;
    std::vector<bool> lost(players.size());
    for (auto next = Stopwatch::now(), until = After(Lasting); next < until; next += std::chrono::seconds(2)) {
        std::this_thread::sleep_until(next);
        // A channel on a socket of its own cannot connect again, so each call fails once its connection is closed.
        for (std::size_t i = 0; i < players.size(); ++i) {
            if (!players[i] || timeSync(players[i])) continue;
            ++failed;
            if (!lost[i]) ++closed;
            lost[i] = true;
        }
    }
    newcomers.Into(ground);
    ground.figures[ground.name + "_players_closed"] = closed;
    ground.figures[ground.name + "_player_calls_failed"] = failed;
}

constexpr const char* Help = R"(Usage: bench_server_siege [--server PROGRAM] [--only NAME,...]

Runs storms that one hostile host can raise against the real server, each against a fresh server at its default
limits with honest clients playing beside it, and prints "figure value" lines: the honest clients' p99 during the
storm and the calls of theirs that failed, the seconds from its end until a new client is served (30 is never), the
server's memory (MiB) at the start, at the peak and settled, its threads, the processor time that it took during the
storm, and account creation at 10 and at 10,000 accounts.

Storms of HTTP/2 frames, which also print what the storm sent each second, its connections, and those that the server
told to calm down: rapid_reset, rapid_reset_bursts, rapid_reset_logged_in, settings_flood, unknown_frames,
empty_continuation, empty_data, ping_flood.

Storms of TLS handshakes, which also time a newcomer while they last: pending_handshakes, handshake_flood.

Storms of clients that take none of their answers, which also print their connections and those that the server
closed, and storms of bursts and churn from many addresses, which also print how they went; each times a newcomer
every half second while it lasts: unread_logins, unread_replies, resets_from_many, closed_on_streams, churned_idle,
churn_beside_full.

Storms from many addresses, beside honest players who bootstrap every 20 ms, write every 50 ms or log in anew every
half second, none of whose calls may be refused, each timing a newcomer every half second while it lasts:
waiting_answers_256, pending_handshakes_64, pending_handshakes_128, whole_hellos_1024, slow_hellos_beside_churn,
strangers_beside_players, session_starts_8, session_starts_64, costly_bootstraps, costly_bootstraps_128,
churn_from_512, proxy_crowd. The storms of handshakes also time a TLS handshake from the honest address every 100 ms, and print
those not served and the longest (slow_hellos_beside_churn one whose first message comes 0.6 s late);
strangers_beside_players prints the players whose calls failed, and those calls; proxy_crowd, 240 players from one
address that come at once while the server has room, prints those refused or closed, and the calls that failed.

small_calls: no storm and no honest players, one client's calls one after another on one connection, as calls a
second and the p50 and p99 of one.

Storms: idle_plain, idle_tls, stored_reply, wide_packets, half_open_tls, log_flood, invitations, applications,
logged_in_idle, reopened_idle, data_folder_removed, creation.

  --server PROGRAM   the server to run; kinfolds-server beside this program by default
  --only NAMES       run only these storms, separated by commas
  --cores LIST       the cores that the server runs on, separated by commas; the last two of this machine by
                     default, "all" for any
)";

}  // namespace

int main(int argc, char** argv) {
    std::string program = (std::filesystem::path(argv[0]).parent_path() / "kinfolds-server").string();
    std::set<std::string> only;
    bool coresGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help") {
            std::cout << Help;
            return 0;
        }
        if (argument == "--server" && i + 1 < argc) {
            program = argv[++i];
        } else if (argument == "--cores" && i + 1 < argc) {
            const std::string list = argv[++i];
            std::stringstream cores(list);
            coresGiven = true;
            for (std::string core; list != "all" && std::getline(cores, core, ',');) {
                ServerProcess::s_cores.push_back(std::stoi(core));
            }
        } else if (argument == "--only" && i + 1 < argc) {
            std::stringstream names(argv[++i]);
            for (std::string name; std::getline(names, name, ',');) {
                only.insert(name);
            }
        } else {
            std::cerr << "bench_server_siege: unknown argument " << argument << "\n";
            return 2;
        }
    }
    if (!coresGiven) {
        const int cores = static_cast<int>(std::thread::hardware_concurrency());
        ServerProcess::s_cores = {std::max(0, cores - 2), std::max(0, cores - 1)};
    }
    std::cout << "server_cores " << ServerProcess::s_cores.size() << "\n";
    // The storms need more sockets than a shell gives; the server gets its own limit back.
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    const rlim_t serverOpenFiles = limit.rlim_cur;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    signal(SIGPIPE, SIG_IGN);
    // The malformed names would make this side's library complain too.
    google::protobuf::SetLogHandler(nullptr);

    std::map<std::string, double> figures;
    const std::vector<Trial> trials = {
        {"idle_plain", false, 1024, false, 1, IdleConnections},
        {"idle_tls", true, 1024, false, 1, IdleConnections},
        {"stored_reply", false, serverOpenFiles, false, 1, StoredReply},
        {"wide_packets", false, serverOpenFiles, false, 1, WidePackets},
        {"half_open_tls", true, serverOpenFiles, false, 1, HalfOpenHandshakes},
        {"rapid_reset", false, serverOpenFiles, false, 1, RapidReset},
        {"rapid_reset_bursts", false, serverOpenFiles, false, 1, RapidResetBursts},
        {"rapid_reset_logged_in", false, serverOpenFiles, false, 1, RapidResetLoggedIn},
        {"settings_flood", false, serverOpenFiles, false, 1, SettingsFlood},
        {"pending_handshakes", true, serverOpenFiles, false, 1, PendingHandshakes},
        {"handshake_flood", true, serverOpenFiles, false, 1, HandshakeFlood},
        {"unknown_frames", false, serverOpenFiles, false, 1, UnknownFrames},
        {"empty_continuation", false, serverOpenFiles, false, 1, EmptyContinuation},
        {"empty_data", false, serverOpenFiles, false, 1, EmptyData},
        {"ping_flood", false, serverOpenFiles, false, 1, PingFlood},
        {"log_flood", false, serverOpenFiles, true, 16, Flood},
        {"invitations", false, serverOpenFiles, false, 1001, Invitations},
        {"applications", false, serverOpenFiles, false, 1002, Applications},
        {"logged_in_idle", false, 1024, false, 1, LoggedInIdle},
        {"reopened_idle", false, 1024, false, 1, ReopenedIdle},
        {"data_folder_removed", false, serverOpenFiles, false, 1, DataFolderRemoved, false},
        {"unread_logins", false, serverOpenFiles, false, 1, UnreadLogins},
        {"unread_replies", false, serverOpenFiles, false, 1, UnreadReplies},
        {"resets_from_many", false, serverOpenFiles, false, 1, ResetsFromMany},
        {"closed_on_streams", false, serverOpenFiles, false, 1, ClosedOnStreams},
        {"churned_idle", false, 1024, false, 1, ChurnedIdle},
        {"churn_beside_full", false, 1024, false, 1, [](Ground& g) { ChurnBesideFull(g, 64, 1); }},
        {"small_calls", false, serverOpenFiles, false, 1, SmallCalls, true, 0},
        {"waiting_answers_256", false, serverOpenFiles, false, 24, WaitingAnswersFromMany, true, HonestClients, true},
        {"pending_handshakes_64", true, serverOpenFiles, false, 1, [](Ground& g) { PendingFromMany(g, 64); }, true,
         HonestClients, true},
        {"pending_handshakes_128", true, serverOpenFiles, false, 1, [](Ground& g) { PendingFromMany(g, 128); }, true,
         HonestClients, true},
        {"whole_hellos_1024", true, serverOpenFiles, false, 1,
         [](Ground& g) { PendingFromMany(g, 1024, 2, {SendsHello}); }, true, HonestClients, true},
        {"slow_hellos_beside_churn", true, serverOpenFiles, false, 1, SlowHellosBesideChurn, true, HonestClients, true},
        {"strangers_beside_players", false, 1024, false, 1, StrangersBesidePlayers, true, HonestClients, true},
        {"session_starts_8", false, serverOpenFiles, false, 2, [](Ground& g) { StartsFromMany(g, 8); }, true,
         HonestClients, true},
        {"session_starts_64", false, serverOpenFiles, false, 2, [](Ground& g) { StartsFromMany(g, 64); }, true,
         HonestClients, true},
        {"costly_bootstraps", false, serverOpenFiles, false, CostlyAccounts, CostlyBootstraps, true, HonestClients,
         true,
         [](const Path& data, const std::vector<Credentials>& accounts) { GiveHeroes(data, accounts, CostlyHeroes); }},
        {"costly_bootstraps_128", false, serverOpenFiles, false, ManyCostlyAccounts, CostlyBootstrapsFromMany, true,
         HonestClients, true,
         [](const Path& data, const std::vector<Credentials>& accounts) {
             GiveHeroes(data, accounts, ManyCostlyHeroes);
         }},
        {"churn_from_512", false, 1024, false, 1, [](Ground& g) { ChurnBesideFull(g, 128, 128); }, true, HonestClients,
         true},
        {"proxy_crowd", false, 1024, false, 1, ProxyCrowd, true, HonestClients, true},
    };
    for (const Trial& trial : trials) {
        if (only.empty() || only.contains(trial.name)) RunTrial(program, trial, figures);
    }
    if (only.empty() || only.contains("creation")) {
        // One address may make only a few accounts at once, so each server makes a few, in turns.
        constexpr int Rounds = 3;
        std::map<int, std::vector<double>> creation;
        for (int round = 0; round < Rounds; ++round) {
            for (const int existing : {10, 10'000}) {
                const std::string name = Format("creation_{0}", existing);
                RunTrial(program,
                         {name, false, serverOpenFiles, false, existing,
                          [&](Ground& ground) { creation[existing].push_back(CreationMs(ground)); }},
                         figures);
            }
        }
        for (const auto& [existing, times] : creation) {
            figures[Format("creation_at_{0}_ms", existing)] = Percentile(times, 0.5);
        }
        figures["creation_ratio"] = figures["creation_at_10000_ms"] / std::max(figures["creation_at_10_ms"], 1e-9);
    }

    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    std::cout << "machine_load " << Format("{0:F1}", load) << "\n";
    bool met = true;
    for (const auto& [name, value] : figures) {
        std::cout << name << " " << Format("{0:F2}", value) << "\n";
        if (name.ends_with("_new_client_s")) met = met && value <= 1;
        if (name.ends_with("_honest_p99_ms")) met = met && value <= 100;
        if (name.ends_with("_peak_mib")) met = met && value <= 300;
        if (name.ends_with("_acknowledged_lost")) met = met && value == 0;
        if (name.ends_with("_slow_hello_max_s") || name.ends_with("_tls_newcomer_max_s")) met = met && value <= 1;
        if (name.ends_with("_slow_hellos_unserved") || name.ends_with("_tls_newcomers_unserved"))
            met = met && value == 0;
        if (name.ends_with("_players_closed") || name.ends_with("_player_calls_failed")) met = met && value == 0;
        if (name.ends_with("_settled_mib")) {
            const std::string trial = name.substr(0, name.size() - std::string("_settled_mib").size());
            const bool strict = figures.contains(trial + "_goal_strict");
            met = met && value <= figures[trial + "_start_mib"] + (strict ? FromManySettledMib : 50);
        }
        if (name.ends_with("_honest_failed")) {
            const std::string trial = name.substr(0, name.size() - std::string("_honest_failed").size());
            met = met && (value == 0 || !figures.contains(trial + "_goal_strict"));
        }
    }
    if (figures.contains("creation_ratio")) met = met && figures["creation_ratio"] <= 1.5;
    std::cout << "goal " << (met ? "met" : "missed") << "\n";
    return met ? 0 : 1;
}
