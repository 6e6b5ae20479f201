// Links: server
//
// Whether one player can slow down everybody else on a shared server. Fifty clients each send 200 ordinary packets,
// 10 ms apart, to a server in a process of its own: once alone, and once while another client sends, one after another,
// the costliest packets that the server lets through. Prints the ordinary clients' latencies in both runs and the
// server's peak memory; then how many packets a second the fifty get answered when each sends the next at once, alone
// and beside the costly one. All of it twice: with every client from one address, as players behind a proxy or a
// carrier's NAT come, and with the fifty from fifty loopback addresses and the costly one from another of its own.

#include <arpa/inet.h>
#include <google/rpc/status.pb.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/create_channel_posix.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include "base/files.h"
#include "base/format.h"
#include "bench_arguments.h"
#include "cheats/cheats.pb.h"
#include "content/content_set.h"
#include "content/tables/gear.h"
#include "game/gameActions.pb.h"
#include "gear/gearActions.pb.h"
#include "heroes/heroesActions.pb.h"
#include "mainloop/mainLoopActions.pb.h"
#include "protocol/actions.h"
#include "protocol/messages.h"
#include "server/game/inventory.h"
#include "server/game_server.h"
#include "server/local_server.h"
#include "shops/shopActions.pb.h"
#include "tutorial/tutorialActions.pb.h"
#include "velmora/quastel/protobuf/gameService.grpc.pb.h"

namespace {

using namespace kinfolds;
using Stopwatch = std::chrono::steady_clock;
namespace Names = NetworkActionsNames;

constexpr int Clients = 50;
constexpr int PacketsEach = 200;
constexpr auto Pause = std::chrono::milliseconds(10);
// A tank, and gloves that a tank wears.
constexpr int HeroId = 20001;
constexpr const char* GlovesSku = "gear_tank_hands_rare";

struct Account {
    std::string id;
    std::string token;
    int nextPacketId = 0;
};

// The server, in a child process that made the accounts itself and ends when its pipe is closed.
struct ServerProcess {
    pid_t pid = 0;
    int port = 0;
    std::vector<Account> accounts;
    int stop = -1;

    double PeakMib() const {
        std::ifstream status(Format("/proc/{0}/status", pid));
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024;
        }
        return 0;
    }

    void End() {
        close(stop);
        waitpid(pid, nullptr, 0);
    }
};

[[noreturn]] void Serve(const Path& folder, int report, int stop, int accounts) {
    {
        server::LocalServer server({folder, "127.0.0.1:0"});
        std::string lines = Format("{0}\n", server.Port());
        for (int i = 0; i < accounts; ++i) {
            const qs::AccountCredentials credentials = server.Game().CreateAccount();
            server.Game().LogIn(credentials);
            const qs::SessionResponse session = server.Game().StartSession(credentials.id());
            lines += Format("{0} {1} {2}\n", credentials.id(), session.sessiontoken(), session.nextpacketid());
        }
        if (write(report, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size())) _exit(1);
        close(report);
        char ignored = 0;
        while (read(stop, &ignored, 1) > 0) {
        }
    }
    _exit(0);
}

ServerProcess StartServer(const Path& folder, int accounts) {
    int report[2];
    int stop[2];
    if (pipe(report) != 0 || pipe(stop) != 0) throw IoException("No pipe.");
    ServerProcess process;
    process.pid = fork();
    if (process.pid == 0) {
        // A new program, since the library keeps threads that a fork does not copy.
        close(report[0]);
        close(stop[1]);
        const std::string arguments = Format("{0} {1} {2}", report[1], stop[0], accounts);
        execl("/proc/self/exe", "bench_server_load", "--serve", folder.c_str(), arguments.c_str(), nullptr);
        _exit(1);
    }
    close(report[1]);
    close(stop[0]);
    process.stop = stop[1];
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(report[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, got);
    }
    close(report[0]);
    std::istringstream lines(text);
    lines >> process.port;
    for (Account account; lines >> account.id >> account.token >> account.nextPacketId;) {
        process.accounts.push_back(account);
    }
    if (Count(process.accounts) != accounts) throw IoException("The server did not start.");
    return process;
}

// A channel on a connection of its own from the loopback address 127.0.0.`source`.
std::shared_ptr<grpc::Channel> ChannelFrom(int port, int source, const grpc::ChannelArguments& arguments) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in from{AF_INET, 0, {htonl(INADDR_LOOPBACK - 1 + source)}, {}};
    const sockaddr_in to{AF_INET, htons(static_cast<uint16_t>(port)), {htonl(INADDR_LOOPBACK)}, {}};
    // As the library sets on the connections that it makes itself, so that no small frame waits for an ack.
    const int noDelay = 1;
    if (fd >= 0) setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0 ||
        connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        if (fd >= 0) close(fd);
        throw IoException(Format("No connection from 127.0.0.{0}.", source));
    }
    return grpc::CreateCustomInsecureChannelFromFd(Format("127.0.0.1:{0}", port), fd, arguments);
}

// One client with a connection of its own, from 127.0.0.1 unless another loopback address is given.
class Client {
public:
    Client(int port, Account account, int source = 0) : m_account(std::move(account)) {
        grpc::ChannelArguments arguments;
        arguments.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
        arguments.SetInt(GRPC_ARG_ENABLE_HTTP_PROXY, 0);
        arguments.SetMaxReceiveMessageSize(-1);
        m_stub = qs::GameService::NewStub(source == 0
                                              ? grpc::CreateCustomChannel(Format("127.0.0.1:{0}", port),
                                                                          grpc::InsecureChannelCredentials(), arguments)
                                              : ChannelFrom(port, source, arguments));
    }

    template <class Request, class Response>
    static std::pair<std::string_view, pb::Any> Action(protocol::ActionName<Request, Response> action,
                                                       const Request& request = {}) {
        return {action.name, protocol::Pack(request)};
    }

    // Answers the seconds that the call took, and the reply when there was one.
    double Send(const std::vector<std::pair<std::string_view, pb::Any>>& actions, qs::PacketResponse* reply = nullptr) {
        qs::PacketRequest packet;
        packet.set_packetid(m_account.nextPacketId);
        for (const auto& [name, arguments] : actions) {
            auto& action = *packet.add_actions();
            action.set_name(std::string(name));
            *action.mutable_args() = arguments;
        }
        qs::PacketResponse response;
        grpc::ClientContext call;
        call.AddMetadata("authorization", Format("Session {0} {1}", m_account.id, m_account.token));
        call.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(60));
        // Fifty connections at once can take a moment to be accepted.
        call.set_wait_for_ready(true);
        const auto start = Stopwatch::now();
        const grpc::Status status = m_stub->execute(&call, packet, &response);
        const double seconds = std::chrono::duration<double>(Stopwatch::now() - start).count();
        if (status.ok()) {
            m_account.nextPacketId = response.nextpacketid();
        } else if (status.error_code() == grpc::StatusCode::FAILED_PRECONDITION) {
            ++refused;
            google::rpc::Status rich;
            qs::PacketResponse partial;
            if (rich.ParseFromString(status.error_details()) && rich.details_size() == 1 &&
                rich.details(0).UnpackTo(&partial)) {
                m_account.nextPacketId = partial.nextpacketid();
            }
        } else {
            throw IoException(
                Format("A packet failed: {0} {1}", static_cast<int>(status.error_code()), status.error_message()));
        }
        if (reply) *reply = std::move(response);
        return seconds;
    }

    int refused = 0;

private:
    Account m_account;
    std::unique_ptr<qs::GameService::Stub> m_stub;
};

rpc::cheats::AddCurrenciesCheatRequest Grant(int currencyId, std::int64_t amount) {
    rpc::cheats::AddCurrenciesCheatRequest request;
    (*request.mutable_currencies())[currencyId] = amount;
    return request;
}

// A main-loop sync as a playing client sends it, now and then with something else.
std::vector<std::pair<std::string_view, pb::Any>> OrdinaryPacket(int number) {
    rpc::mainLoop::SyncRequest sync;
    sync.add_killedenemies(1);
    sync.add_killedenemies(2);
    (*sync.mutable_rewardstosync()->mutable_rewards())[160001] = 3;
    std::vector actions{Client::Action(Names::MainLoop::Sync, sync)};
    if (number % 4 == 0) actions.push_back(Client::Action(Names::Heroes::GetWithGear));
    if (number % 10 == 0) actions.push_back(Client::Action(Names::Game::Bootstrap));
    if (number % 25 == 0) actions.push_back(Client::Action(Names::Shops::GetAll));
    return actions;
}

// The costliest packets that the server lets through, over and over: it fills the inventory to the top, asks for
// more than a reply may hold, dresses one hero in thousands of items and then gives everything away again.
class Hostile {
public:
    Hostile(int port, Account account, int source) : m_client(port, std::move(account), source) {}

    void Run(const std::atomic<bool>& done) {
        while (!done) {
            Fill(HeroId);
            Fill(m_gloves);
            Time({std::vector(server::GameServer::kMostActionsAtOnce, Client::Action(Names::Heroes::GetWithGear))});
            Time({std::vector(server::GameServer::kMostActionsAtOnce,
                              Client::Action(Names::Mission::Collect, Grant(HeroId, 1)))});
            const auto [heroes, gear] = Holdings();
            DressInEverything(heroes.at(0), gear);
            GiveAway(heroes, gear);
        }
    }

    int Packets() const { return packets; }
    double MeanMs() const { return seconds / std::max(packets, 1) * 1000; }

private:
    void Time(const std::vector<std::pair<std::string_view, pb::Any>>& actions, qs::PacketResponse* reply = nullptr) {
        seconds += m_client.Send(actions, reply);
        ++packets;
    }

    void Fill(int currencyId) {
        const int times = server::Inventory::kMostHeroes / server::Inventory::kMostItemsAtOnce;
        Time(std::vector(
            times, Client::Action(Names::Mission::Collect, Grant(currencyId, server::Inventory::kMostItemsAtOnce))));
    }

    std::pair<std::vector<std::string>, std::vector<std::string>> Holdings() {
        qs::PacketResponse reply;
        Time({Client::Action(Names::Heroes::Get), Client::Action(Names::Gear::GetAll)}, &reply);
        std::vector<std::string> heroes;
        std::vector<std::string> gear;
        if (reply.actions_size() != 2) return {{""}, {}};
        const auto heroReply = protocol::Unpack<rpc::heroes::GetResponse>(reply.actions(0).response());
        for (const auto& hero : heroReply.heroes()) {
            if (hero.contentid() == HeroId) heroes.push_back(hero.instanceid());
        }
        const auto gearReply = protocol::Unpack<rpc::gear::GetAllResponse>(reply.actions(1).response());
        for (const auto& item : gearReply.gear()) {
            gear.push_back(item.instanceid());
        }
        if (heroes.empty()) heroes.emplace_back();
        return {heroes, gear};
    }

    // As many as fit in the 4 MiB that a server takes in one message.
    void DressInEverything(const std::string& hero, const std::vector<std::string>& gear) {
        constexpr int Times = 45;
        rpc::gear::SetGearRequest request;
        request.set_heroinstanceid(hero);
        for (const std::string& id : gear | std::views::take(server::Inventory::kMostItemsAtOnce)) {
            request.add_gearinstanceids(id);
        }
        Time(std::vector(Times, Client::Action(Names::Gear::SetGear, request)));
    }

    void GiveAway(const std::vector<std::string>& heroes, const std::vector<std::string>& gear) {
        std::vector<std::pair<std::string_view, pb::Any>> actions;
        for (const auto* ids : {&heroes, &gear}) {
            for (size_t from = 0; from < ids->size(); from += server::Inventory::kMostItemsAtOnce) {
                rpc::tutorial::StepCompletedRequest step;
                step.set_tutorialstepsku(Format("step{0}", m_steps++));
                auto& items =
                    (*step.mutable_rewardsconsumed()->mutable_nonfungible())[ids == &heroes ? HeroId : m_gloves];
                for (size_t i = from; i < std::min(ids->size(), from + server::Inventory::kMostItemsAtOnce); ++i) {
                    items.add_nonfungibledtos()->set_uuid((*ids)[i]);
                }
                actions.push_back(Client::Action(Names::Tutorial::StepCompleted, step));
            }
        }
        Time(actions);
    }

    Client m_client;
    const int m_gloves =
        content::ContentUtils::CreateContentServiceWithGameContent()->Catalog()->GearTable()->GetIdFromSku(GlovesSku);
    int m_steps = 0;
    int packets = 0;
    double seconds = 0;
};

struct Figures {
    double packetsPerSecond = 0;
    double p50 = 0;
    double p99 = 0;
    double peakMib = 0;
    double hostilePackets = 0;
    double hostileMeanMs = 0;
};

double Percentile(std::vector<double> values, double fraction) {
    std::ranges::sort(values);
    return values.at(static_cast<size_t>(fraction * static_cast<double>(values.size() - 1)));
}

// Where the clients come from: every one from 127.0.0.1, or the fifty from 127.0.0.2 on and the costly one from an
// address of its own after them.
enum class Spread { OneAddress, ManyAddresses };

Figures Measure(Spread spread, bool withHostile, std::chrono::milliseconds pause = Pause) {
    const TemporaryFolder folder;
    ServerProcess server = StartServer(folder.Location(), Clients + 1);
    std::vector<std::vector<double>> latencies(Clients);
    std::atomic<bool> done = false;
    const auto source = [spread](int client) { return spread == Spread::OneAddress ? 0 : 2 + client; };
    Hostile hostile(server.port, server.accounts.back(), source(Clients));
    std::jthread attacker;
    if (withHostile) attacker = std::jthread([&] { hostile.Run(done); });
    const auto start = Stopwatch::now();
    {
        std::vector<std::jthread> clients;
        for (int i = 0; i < Clients; ++i) {
            clients.emplace_back([&, i] {
                Client client(server.port, server.accounts[i], source(i));
                for (int number = 0; number < PacketsEach; ++number) {
                    latencies[i].push_back(client.Send(OrdinaryPacket(number)));
                    std::this_thread::sleep_for(pause);
                }
            });
        }
    }
    const double seconds = std::chrono::duration<double>(Stopwatch::now() - start).count();
    done = true;
    if (attacker.joinable()) attacker.join();
    Figures figures;
    figures.packetsPerSecond = Clients * PacketsEach / seconds;
    figures.peakMib = server.PeakMib();
    server.End();
    std::vector<double> all;
    for (const auto& each : latencies) {
        all.insert(all.end(), each.begin(), each.end());
    }
    figures.p50 = Percentile(all, 0.5) * 1000;
    figures.p99 = Percentile(all, 0.99) * 1000;
    figures.hostilePackets = hostile.Packets();
    figures.hostileMeanMs = hostile.MeanMs();
    return figures;
}

double Median(std::vector<double> values) {
    return Percentile(std::move(values), 0.5);
}

}  // namespace

// The machine's other work moves the figures from run to run, so each is the median of a few runs, taken in turns.
int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--serve") {
        std::istringstream numbers(argv[3]);
        int report = 0;
        int stop = 0;
        int accounts = 0;
        numbers >> report >> stop >> accounts;
        Serve(argv[2], report, stop, accounts);
    }
    CLI::App command(
        "Whether one player can slow down everybody else on a shared server: fifty clients' latencies "
        "alone and beside one who sends the costliest packets allowed, and the server's peak memory. Ends "
        "non-zero when the goal is missed.",
        "bench_server_load");
    if (const auto status = kinfolds::bench::ParseArguments(command, argc, argv)) return *status;
    constexpr int Rounds = 3;
    std::map<std::string, std::vector<double>> figures;
    const std::vector<std::pair<Spread, std::string>> spreads{{Spread::OneAddress, "one_address"},
                                                              {Spread::ManyAddresses, "fifty_addresses"}};
    for (int round = 0; round < Rounds; ++round) {
        for (const auto& [spread, name] : spreads) {
            const auto figure = [&figures, &name](const std::string& of) -> std::vector<double>& {
                return figures[name + "_" + of];
            };
            for (const bool withHostile : {false, true}) {
                const Figures measured = Measure(spread, withHostile);
                const std::string run = withHostile ? "beset" : "alone";
                figure(run + "_p50_ms").push_back(measured.p50);
                figure(run + "_p99_ms").push_back(measured.p99);
                figure(run + "_packets_per_s").push_back(measured.packetsPerSecond);
                figure(run + "_server_peak_mib").push_back(measured.peakMib);
                if (withHostile) {
                    figure("hostile_packets").push_back(measured.hostilePackets);
                    figure("hostile_packet_ms").push_back(measured.hostileMeanMs);
                }
                // Without the pauses, only the server bounds how fast the packets go.
                figure((withHostile ? "beset" : "alone") + std::string("_flat_out_packets_per_s"))
                    .push_back(Measure(spread, withHostile, std::chrono::milliseconds(0)).packetsPerSecond);
            }
            figure("p50_ratio").push_back(figure("beset_p50_ms").back() / figure("alone_p50_ms").back());
            figure("p99_ratio").push_back(figure("beset_p99_ms").back() / figure("alone_p99_ms").back());
            figure("beset_flat_out_ratio")
                .push_back(figure("beset_flat_out_packets_per_s").back() / figure("beset_packets_per_s").back());
        }
    }
    // Figures taken on a busy machine read differently.
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    std::cout << "machine_load " << Format("{0:F1}", load) << "\n";
    for (const auto& [name, values] : figures) {
        std::cout << name << " " << Format("{0:F2}", Median(values)) << "\n";
    }
    // Beside the costliest player, for clients from one address and from many: the p99 within five times that alone,
    // and flat out at least 1.7 times the paced rate.
    bool met = true;
    for (const auto& [spread, name] : spreads) {
        met = met && Median(figures[name + "_p99_ratio"]) <= 5 &&
              Median(figures[name + "_beset_flat_out_ratio"]) >= 1.7 && Median(figures[name + "_beset_p99_ms"]) < 100 &&
              std::ranges::max(figures[name + "_beset_server_peak_mib"]) < 500;
    }
    std::cout << "goal " << (met ? "met" : "missed") << "\n";
    return met ? 0 : 1;
}
