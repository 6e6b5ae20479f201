#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <grpcpp/server_builder.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <thread>

#include "base/address.h"
#include "base/exceptions.h"
#include "base/format.h"
#include "server/rpc/connection_gate.h"
#include "support/base/log_capture.h"

namespace kinfolds::server {
namespace {

using namespace std::chrono_literals;

// Stands for the library: keeps each connection it is handed until told to let it go.
class KeptConnections final : public grpc::experimental::ExternalConnectionAcceptor {
public:
    ~KeptConnections() override {
        for (const int fd : m_fds)
            close(fd);
        for (const int fd : m_others)
            close(fd);
    }

    void HandleNewConnection(NewConnectionParameters* handed) override {
        const std::scoped_lock lock(m_mutex);
        // The gate hands each on from the thread that accepts, so what it shut to let this one in is closed before the
        // next one comes. The library's other files take the numbers that come free, so the next connection comes on
        // another.
        if (closesShut) {
            std::erase_if(m_fds, [this](int fd) {
                pollfd event{fd, POLLRDHUP, 0};
                if (poll(&event, 1, 0) <= 0 || !(event.revents & (POLLHUP | POLLRDHUP))) return false;
                const int other = eventfd(0, 0);
                dup2(other, fd);
                close(other);
                m_others.push_back(fd);
                return true;
            });
        }
        m_fds.push_back(handed->fd);
        ++m_handed;
    }

    // Closes each connection that the gate has shut, as the library does, before it takes the next.
    std::atomic<bool> closesShut = false;

    // Those handed on, closed since or not.
    int Handed() {
        const std::scoped_lock lock(m_mutex);
        return m_handed;
    }

    int Count() {
        const std::scoped_lock lock(m_mutex);
        return static_cast<int>(m_fds.size());
    }

    // Closes the connection handed on first, and says which number it had.
    int CloseOldest() {
        const std::scoped_lock lock(m_mutex);
        const int fd = m_fds.front();
        close(fd);
        m_fds.erase(m_fds.begin());
        return fd;
    }

    void CloseAll() {
        const std::scoped_lock lock(m_mutex);
        for (const int fd : m_fds)
            close(fd);
        m_fds.clear();
    }

private:
    std::mutex m_mutex;
    std::vector<int> m_fds;
    // The numbers of those closed, taken for files of its own.
    std::vector<int> m_others;
    int m_handed = 0;
};

// A client's end of a connection, from one of the loopback addresses.
class Client {
public:
    Client(int port, int source, uint16_t sourcePort = 0) : m_fd(socket(AF_INET, SOCK_STREAM, 0)) {
        const int on = 1;
        setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in from{AF_INET, htons(sourcePort), {htonl(INADDR_LOOPBACK + source)}, {}};
        bind(m_fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
        sockaddr_in to{AF_INET, htons(static_cast<uint16_t>(port)), {htonl(INADDR_LOOPBACK)}, {}};
        connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    ~Client() {
        if (m_fd >= 0) close(m_fd);
    }

    // Resets the connection, so that its port may be used again at once.
    void Abort() {
        const linger now{1, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
        close(m_fd);
        m_fd = -1;
    }

    // Whether the server has closed its end.
    bool Closed(std::chrono::milliseconds within) const {
        pollfd event{m_fd, POLLIN, 0};
        if (poll(&event, 1, static_cast<int>(within.count())) <= 0) return false;
        char byte = 0;
        return recv(m_fd, &byte, 1, MSG_DONTWAIT) <= 0;
    }

    // As the library names this client in its calls.
    std::string Peer() const {
        sockaddr_in local{};
        socklen_t length = sizeof local;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &length);
        std::array<char, INET_ADDRSTRLEN> text{};
        inet_ntop(AF_INET, &local.sin_addr, text.data(), text.size());
        return Format("ipv4:{0}:{1}", text.data(), ntohs(local.sin_port));
    }

private:
    int m_fd;
};

bool Eventually(const std::function<bool()>& condition) {
    for (const auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
        if (condition()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

class ConnectionGateTest : public testing::Test {
protected:
    void Open(ConnectionGate::Limits limits) {
        gate = std::make_unique<ConnectionGate>(HostAndPort{"127.0.0.1", 0}, limits, uses);
        auto acceptor = std::make_unique<KeptConnections>();
        kept = acceptor.get();
        gate->Open(std::move(acceptor));
    }

    std::vector<std::unique_ptr<Client>> Connect(int count, int source) {
        std::vector<std::unique_ptr<Client>> made;
        for (int i = 0; i < count; ++i)
            made.push_back(std::make_unique<Client>(gate->Port(), source));
        return made;
    }

    // One more client from the source, once the gate has handed it on; as the library names it.
    std::string Join(int source) {
        clients.push_back(std::make_unique<Client>(gate->Port(), source));
        const int count = static_cast<int>(clients.size());
        EXPECT_TRUE(Eventually([&] { return kept->Handed() == count; }));
        return clients.back()->Peer();
    }

    ConnectionUses uses;
    std::unique_ptr<ConnectionGate> gate;
    KeptConnections* kept = nullptr;
    // The clients of a test, in the order they connected.
    std::vector<std::unique_ptr<Client>> clients;
};

TEST_F(ConnectionGateTest, ConnectionsBeyondTheWholeAreClosedAndTheirPlacesComeBackWhenOthersEnd) {
    struct Case {
        const char* bound;
        ConnectionGate::Limits limits;
        std::vector<std::pair<int, bool>> sourcesAndKept;
    };
    for (const Case& each : {Case{"in all", {100, 3, 1h}, {{1, true}, {2, true}, {3, true}, {4, false}, {1, false}}}}) {
        SCOPED_TRACE(each.bound);
        Open(each.limits);
        clients.clear();
        // With a call under way on each, none gives way to a newcomer.
        std::vector<std::unique_ptr<ConnectionUses::Busy>> calls;
        int held = 0;
        for (const auto& [source, isKept] : each.sourcesAndKept) {
            const Client& client = *clients.emplace_back(std::make_unique<Client>(gate->Port(), source));
            if (isKept) {
                ++held;
                EXPECT_TRUE(Eventually([&] { return kept->Count() == held; }));
                calls.push_back(std::make_unique<ConnectionUses::Busy>(uses, client.Peer()));
            } else {
                EXPECT_TRUE(client.Closed(5s));
            }
        }
        EXPECT_FALSE(clients[0]->Closed(0ms));
        EXPECT_EQ(gate->Connections(), held);

        calls.clear();
        kept->CloseAll();
        ASSERT_TRUE(Eventually([&] { return gate->Connections() == 0; }));
        const auto again = Connect(3, 1);
        EXPECT_TRUE(Eventually([&] { return kept->Count() == 3; }));
        gate.reset();
    }
}

// A proxy or a carrier's NAT in front of many players, one address or many of one /24, holds as many connections as
// it opens while the gate has room, far past its share. Once the gate is full, its players give way, those who call
// included, one to each newcomer from elsewhere, until it holds its share; its own newcomers are closed meanwhile, and
// so is anyone's once nobody past a share is left to give way.
TEST_F(ConnectionGateTest, AProxyHoldsAsManyAsItOpensWhileThereIsRoomAndGivesWayToItsShareOnceFull) {
    constexpr int kCrowd = 200;
    constexpr int kShare = 3;
    struct Case {
        const char* proxy;
        ConnectionGate::Limits limits;
        std::function<int(int)> source;
    };
    const ConnectionGate::Limits byAddress{.perAddress = kShare,
                                           .total = kCrowd,
                                           .loginWithin = 1h,
                                           .idleAfterLogin = 1h,
                                           .loginGrace = 1h,
                                           .newPerSecond = 1,
                                           .perPrefix = 100'000};
    ConnectionGate::Limits byPrefix = byAddress;
    byPrefix.perAddress = 100'000;
    byPrefix.perPrefix = kShare;
    for (const Case& each : {Case{"one address", byAddress, [](int) { return 1; }},
                             Case{"one /24", byPrefix, [](int i) { return 1 + i % 200; }}}) {
        SCOPED_TRACE(each.proxy);
        Open(each.limits);
        kept->closesShut = true;
        clients.clear();
        const auto play = [&](const std::string& peer) {
            uses.LoggedIn(peer);
            uses.Enter(peer);
        };
        for (int i = 0; i < kCrowd; ++i) {
            clients.push_back(std::make_unique<Client>(gate->Port(), each.source(i)));
        }
        ASSERT_TRUE(Eventually([&] { return kept->Handed() == kCrowd; })) << kept->Handed();
        for (const auto& client : clients) {
            ASSERT_FALSE(client->Closed(0ms));
            play(client->Peer());
        }
        EXPECT_EQ(gate->Connections(), kCrowd);

        // Full: newcomers, each of a /24 of its own, take the crowd's places one by one.
        const auto crowdClosed = [&] {
            return std::ranges::count_if(clients.begin(), clients.begin() + kCrowd,
                                         [](const auto& client) { return client->Closed(0ms); });
        };
        for (int newcomer = 0; newcomer < kCrowd - kShare; ++newcomer) {
            play(Join(256 * (1 + newcomer) + 1));
            if (newcomer % 50 == 0) {
                const Client ownNewcomer(gate->Port(), each.source(0));
                EXPECT_TRUE(ownNewcomer.Closed(5s)) << newcomer;
            }
            ASSERT_TRUE(Eventually([&] { return crowdClosed() == newcomer + 1; })) << newcomer;
        }
        // At its share, nobody past one is left: with every player calling, the next newcomer is closed.
        const Client late(gate->Port(), 256 * 250 + 1);
        EXPECT_TRUE(late.Closed(5s));
        EXPECT_EQ(crowdClosed(), kCrowd - kShare);
        EXPECT_TRUE(Eventually([&] { return gate->Connections() == kCrowd; })) << gate->Connections();
        gate.reset();
    }
}

// An address's allowance of new connections holds only while the server is pressed: a crowd behind one address that
// comes back at once, again and again, is let in while the gate has room, and once the gate is full the address past
// its allowance is refused for it, where another address is let in.
TEST_F(ConnectionGateTest, AnAddressThatOpensConnectionsTooFastIsRefusedOnlyWhileTheGateIsFull) {
    const test::LogCapture log;
    constexpr int kRound = 60;
    Open({.perAddress = 100, .total = kRound, .loginWithin = 1h, .idleAfterLogin = 1h, .newPerSecond = 0});
    // Four rounds, past the allowance of twice the share at once.
    for (int round = 0; round < 4; ++round) {
        const auto crowd = Connect(kRound, 1);
        ASSERT_TRUE(Eventually([&] { return kept->Handed() == (round + 1) * kRound; })) << round;
        for (const auto& client : crowd)
            ASSERT_FALSE(client->Closed(0ms)) << round;
        kept->CloseAll();
        ASSERT_TRUE(Eventually([&] { return gate->Connections() == 0; }));
    }
    const auto crowd = Connect(kRound, 1);
    ASSERT_TRUE(Eventually([&] { return gate->Connections() == kRound; }));
    const auto refusedForRate = [&] {
        return std::ranges::count_if(log.Lines(), [](const auto& line) {
            return line.text.find("faster than any client would") != std::string::npos;
        });
    };
    EXPECT_EQ(refusedForRate(), 0);
    const Client beyond(gate->Port(), 1);
    EXPECT_TRUE(beyond.Closed(5s));
    EXPECT_EQ(refusedForRate(), 1);
    const Client other(gate->Port(), 2);
    EXPECT_FALSE(other.Closed(300ms));
    EXPECT_TRUE(Eventually([&] { return kept->Handed() == 5 * kRound + 1; }));
}

TEST_F(ConnectionGateTest, AnIdleConnectionThatNeverLoggedInIsClosedAndOneThatDidStays) {
    Open({10, 100, 300ms});
    const Client idle(gate->Port(), 1);
    const Client player(gate->Port(), 1);
    const Client calling(gate->Port(), 1);
    ASSERT_TRUE(Eventually([&] { return kept->Count() == 3; }));
    uses.LoggedIn(player.Peer());
    const auto busy = uses.Enter(calling.Peer());
    EXPECT_TRUE(idle.Closed(5s));
    EXPECT_FALSE(player.Closed(1s));
    EXPECT_FALSE(calling.Closed(0ms));
}

TEST_F(ConnectionGateTest, ALoggedInConnectionIdleForLongIsClosedToo) {
    Open({10, 100, 1h, 300ms});
    const Client player(gate->Port(), 1);
    const Client calling(gate->Port(), 1);
    ASSERT_TRUE(Eventually([&] { return kept->Count() == 2; }));
    uses.LoggedIn(player.Peer());
    uses.LoggedIn(calling.Peer());
    const auto busy = uses.Enter(calling.Peer());
    EXPECT_TRUE(player.Closed(5s));
    EXPECT_FALSE(calling.Closed(0ms));
}

// Each newcomer to a full gate takes the place of one that has no call under way: one that never logged in first,
// then the one idle longest. When every connection has a call under way, the newcomer is closed.
TEST_F(ConnectionGateTest, AFullGateLetsANewcomerInInThePlaceOfTheConnectionIdleLongest) {
    Open({100, 3, 1h, 1h, 0ms});
    const auto connect = [&] { return Join(static_cast<int>(clients.size()) + 1); };
    const auto closed = [&] {
        std::vector<int> which;
        for (int i = 0; i < std::ssize(clients); ++i) {
            if (clients[i]->Closed(0ms)) which.push_back(i);
        }
        return which;
    };
    uses.LoggedIn(connect());  // 0: idle longest
    connect();                 // 1: never logged in
    const auto busy = uses.Enter(connect());
    uses.LoggedIn(connect());
    EXPECT_TRUE(clients[1]->Closed(5s));
    uses.LoggedIn(connect());
    EXPECT_TRUE(clients[0]->Closed(5s));
    EXPECT_EQ(closed(), (std::vector{0, 1}));

    const ConnectionUses::Busy third(uses, clients[3]->Peer());
    const ConnectionUses::Busy fourth(uses, clients[4]->Peer());
    clients.push_back(std::make_unique<Client>(gate->Port(), 9));
    EXPECT_TRUE(clients.back()->Closed(5s));
    EXPECT_EQ(closed(), (std::vector{0, 1, 5}));
}

// A newcomer let into a full gate keeps its place while it logs in, though another address churns connections that
// never log in, and so does the idle player who did log in: the churned ones go, oldest first.
TEST_F(ConnectionGateTest, AFullGateKeepsANewcomerJustLetInWhileAnotherAddressChurns) {
    Open({100, 4, 1h, 1h, 1h});
    uses.LoggedIn(Join(1));
    Join(2);
    Join(2);
    Join(3);  // the newcomer
    for (int i = 0; i < 4; ++i)
        Join(2);
    for (const int churned : {1, 2, 4, 5})
        EXPECT_TRUE(clients[churned]->Closed(5s)) << churned;
    for (const int stays : {0, 3, 6, 7})
        EXPECT_FALSE(clients[stays]->Closed(stays == 0 ? 200ms : 0ms)) << stays;
}

// Strangers from addresses of their own, each opening again at once what the full gate closes, as a client that
// churns connections from many addresses does: each is turned away again and again, and loses the place that a
// newcomer keeps while it logs in, so that neither the newcomer nor the player is closed for them.
TEST_F(ConnectionGateTest, AFullGateKeepsANewcomerJustLetInWhileManyAddressesChurn) {
    Open({100, 4, 1h, 1h, 1h});
    std::vector<int> sources;
    const auto connect = [&](int source) {
        sources.push_back(source);
        return Join(source);
    };
    uses.LoggedIn(connect(1));
    for (int source = 2; source < 5; ++source)
        connect(source);
    connect(10);
    const std::size_t newcomer = clients.size() - 1;
    std::set<std::size_t> reopened;
    for (int round = 0; round < 9; ++round) {
        std::size_t closed = 0;
        ASSERT_TRUE(Eventually([&] {
            for (std::size_t i = 0; i < clients.size(); ++i) {
                if (!reopened.contains(i) && clients[i]->Closed(0ms)) {
                    closed = i;
                    return true;
                }
            }
            return false;
        }));
        ASSERT_NE(closed, newcomer) << round;
        ASSERT_NE(closed, 0U) << round;
        reopened.insert(closed);
        connect(sources[closed]);
    }
    EXPECT_FALSE(clients[newcomer]->Closed(200ms));
    EXPECT_FALSE(clients[0]->Closed(0ms));
}

// Strangers who never logged in, each from an address of its own and just let in, as a client that churns
// connections from many addresses makes them, give way to newcomers before any player who logged in does, however
// long the player has been idle.
TEST_F(ConnectionGateTest, AFullGateClosesAStrangerJustLetInBeforeAnIdlePlayer) {
    Open({100, 4, 1h, 1h, 1h});
    uses.LoggedIn(Join(1));
    uses.LoggedIn(Join(2));
    Join(3);
    Join(4);
    for (int source = 5; source < 9; ++source)
        Join(source);
    for (const int stranger : {2, 3, 4, 5})
        EXPECT_TRUE(clients[stranger]->Closed(5s)) << stranger;
    for (const int stays : {0, 1, 6, 7})
        EXPECT_FALSE(clients[stays]->Closed(stays == 0 ? 200ms : 0ms)) << stays;
}

// A newcomer just let in from an address whose player is in, as a house's next player is, keeps its place though
// strangers from many addresses come one after another, each just let in too, so that no other stranger is there to
// give way: the churned ones, and the crowd of players of another address, go instead.
TEST_F(ConnectionGateTest, AFullGateKeepsANewcomerOfAnAddressWithAPlayerInWhileManyAddressesChurn) {
    Open({100, 4, 1h, 1h, 1h});
    kept->closesShut = true;
    uses.LoggedIn(Join(1));
    for (int i = 0; i < 3; ++i)
        uses.LoggedIn(Join(2));
    Join(1);  // the newcomer
    std::vector<std::pair<std::size_t, int>> churned;
    for (int source = 10; source < 14; ++source) {
        Join(source);
        churned.emplace_back(clients.size() - 1, source);
    }
    for (int round = 0; round < 12; ++round) {
        ASSERT_TRUE(Eventually([&] {
            for (auto& [index, source] : churned) {
                if (clients[index]->Closed(0ms)) {
                    Join(source);
                    index = clients.size() - 1;
                    return true;
                }
            }
            return false;
        })) << round;
        ASSERT_FALSE(clients[0]->Closed(0ms)) << round;
        ASSERT_FALSE(clients[4]->Closed(0ms)) << round;
    }
    EXPECT_FALSE(clients[4]->Closed(200ms));
}

// An address whose strangers were closed to make room again and again takes the place of no player: once only
// players are left, its next connection is closed.
TEST_F(ConnectionGateTest, AnAddressTurnedAwayTooOftenTakesNoPlayersPlace) {
    Open({100, 2, 1h, 1h, 1h});
    uses.LoggedIn(Join(1));
    // Twice closed while a newcomer, then once more as the churning address that it has become.
    for (int i = 0; i < 4; ++i)
        Join(9);
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(clients[i]->Closed(5s)) << i;
    uses.LoggedIn(Join(2));
    EXPECT_TRUE(clients[4]->Closed(5s));
    const Client late(gate->Port(), 9);
    EXPECT_TRUE(late.Closed(5s));
    EXPECT_FALSE(clients[0]->Closed(0ms));
    EXPECT_FALSE(clients[5]->Closed(0ms));
}

// A newcomer just let in from an address whose player is in, as a house's next player is, gives way to no address
// that churns, though nobody else may: the churning address's connection is closed.
TEST_F(ConnectionGateTest, AnAddressTurnedAwayTooOftenTakesNoPlaceOfAHousesNewcomer) {
    Open({100, 2, 1h, 1h, 1h});
    const std::string player = Join(1);
    uses.LoggedIn(player);
    uses.Enter(player);
    // Twice closed while a newcomer, then once more as the churning address that it has become.
    for (int i = 0; i < 4; ++i)
        Join(9);
    const std::string house = Join(1);
    EXPECT_TRUE(clients[4]->Closed(5s));
    const Client late(gate->Port(), 9);
    EXPECT_TRUE(late.Closed(5s));
    EXPECT_FALSE(clients[0]->Closed(0ms));
    EXPECT_FALSE(clients[5]->Closed(0ms));
}

// Those closed to make room hold their files until the library closes them, and the gate takes only a few such at
// once; once the library has closed them, newcomers keep coming in, however soon after one another.
TEST_F(ConnectionGateTest, AFullGateLetsNewcomersInAsSoonAsThoseItClosedHaveEnded) {
    Open({100, 1, 1h, 1h, 0ms});
    kept->closesShut = true;
    for (int i = 0; i < 40; ++i)
        clients.push_back(std::make_unique<Client>(gate->Port(), 1 + i % 8));
    EXPECT_TRUE(Eventually([&] { return kept->Handed() == 40; })) << kept->Handed();
    EXPECT_FALSE(clients.back()->Closed(0ms));
}

TEST_F(ConnectionGateTest, AClientBackOnThePortOfAConnectionNotYetClosedIsStillClosedWhenIdle) {
    Open({10, 100, 1s});
    auto first = std::make_unique<Client>(gate->Port(), 1);
    ASSERT_TRUE(Eventually([&] { return kept->Count() == 1; }));
    const std::string peer = first->Peer();
    const auto port = static_cast<uint16_t>(std::stoi(peer.substr(peer.rfind(':') + 1)));
    std::optional<ConnectionUses::Busy> call(std::in_place, uses, peer);
    first->Abort();
    // The library has not yet closed the first connection, so the second has another number, and the first's call
    // ends after the second has come.
    const Client again(gate->Port(), 1, port);
    ASSERT_EQ(again.Peer(), peer);
    ASSERT_TRUE(Eventually([&] { return kept->Count() == 2; }));
    call.reset();
    kept->CloseOldest();
    EXPECT_TRUE(again.Closed(5s));
}

// A client that logs in on every connection it opens gives way, connection by connection, before a player of another
// address who has been idle longer.
TEST_F(ConnectionGateTest, AFullGateClosesThePlayersOfTheAddressThatHoldsTheMostFirst) {
    Open({100, 4, 1h, 1h, 1h});
    uses.LoggedIn(Join(1));
    for (int i = 0; i < 3; ++i)
        uses.LoggedIn(Join(2));
    for (int i = 0; i < 2; ++i)
        uses.LoggedIn(Join(3));
    for (const int many : {1, 2})
        EXPECT_TRUE(clients[many]->Closed(5s)) << many;
    EXPECT_FALSE(clients[0]->Closed(200ms));
}

// Players who have called since they logged in, each behind an address whose strangers churn, as one token marks a
// connection of each address in a storm: no stranger takes a player's place, whatever the stranger's address holds;
// the strangers just let in give way to each other, and once their addresses churn, those that come are closed.
TEST_F(ConnectionGateTest, APlayerWhoCallsIsNeverClosedForAStranger) {
    constexpr int kAddresses = 4;
    Open({100, 2 * kAddresses, 1h, 1h, 1h});
    kept->closesShut = true;
    for (int address = 1; address <= kAddresses; ++address) {
        const std::string player = Join(address);
        uses.LoggedIn(player);
        uses.Enter(player);
    }
    for (int address = 1; address <= kAddresses; ++address)
        Join(address);
    for (int i = 0; i < 3 * kAddresses; ++i) {
        const int handed = kept->Handed();
        const Client& stranger = *clients.emplace_back(std::make_unique<Client>(gate->Port(), 1 + i % kAddresses));
        // Let in in the place of a stranger just let in, or, once its address churns, closed.
        ASSERT_TRUE(Eventually([&] { return kept->Handed() > handed || stranger.Closed(0ms); })) << i;
    }
    for (int player = 0; player < kAddresses; ++player)
        EXPECT_FALSE(clients[player]->Closed(0ms)) << player;
}

// A storm of refusals spread over the addresses of one /24 writes one line while it lasts, however many addresses it
// names, and the lines of another prefix are written as before.
TEST_F(ConnectionGateTest, AStormOfRefusalsFromOnePrefixWritesOneLine) {
    const test::LogCapture log;
    constexpr int kAddresses = 40;
    // Full, so that each address's share holds.
    Open({1, kAddresses + 1, 1h});
    for (int i = 0; i < kAddresses; ++i)
        Join(10 + i);
    Join(10 + 256);
    for (int i = 0; i < kAddresses; ++i) {
        const Client beyond(gate->Port(), 10 + i);
        EXPECT_TRUE(beyond.Closed(5s)) << i;
    }
    const Client beyond(gate->Port(), 10 + 256);
    EXPECT_TRUE(beyond.Closed(5s));
    const auto refused = [&](std::string_view address) {
        return std::ranges::count_if(log.Lines(), [&](const auto& line) {
            return line.text.find(address) != std::string::npos && line.text.find("was refused") != std::string::npos;
        });
    };
    EXPECT_EQ(refused("127.0.0."), 1);
    EXPECT_EQ(refused("127.0.1."), 1);
}

// The library has closed a connection and the process has given its number to another socket before the gate has
// swept: closing that connection leaves the other socket alone.
TEST_F(ConnectionGateTest, ClosingAConnectionWhoseNumberWasHandedOutAgainLeavesTheNewSocketAlone) {
    Open({10, 100, 1h});
    const Client client(gate->Port(), 1);
    ASSERT_TRUE(Eventually([&] { return kept->Count() == 1; }));
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    const int reused = kept->CloseOldest();
    ASSERT_EQ(dup2(pair[0], reused), reused);
    close(pair[0]);
    gate->CloseIdle();
    ASSERT_EQ(send(pair[1], "x", 1, MSG_NOSIGNAL), 1);
    char byte = 0;
    EXPECT_EQ(recv(reused, &byte, 1, MSG_DONTWAIT), 1) << "the new socket was shut";
    close(reused);
    close(pair[1]);
}

TEST_F(ConnectionGateTest, TheProbeReplacesAThreadThatStoppedAcceptingAndKeepsTheClientsThatWait) {
    Open({});
    const Client before(gate->Port(), 1);
    ASSERT_TRUE(Eventually([&] { return kept->Count() == 1; }));
    gate->Stall();
    const auto waiting = Connect(3, 2);
    EXPECT_TRUE(Eventually([&] { return kept->Count() == 4; }));
    EXPECT_EQ(gate->Restarts(), 1);
    EXPECT_FALSE(before.Closed(0ms));
    // The thread given up ends, with its stack, once it comes out of what held it.
    EXPECT_TRUE(Eventually([&] { return gate->Shifts() == 1; }));
}

// One host may take any number of addresses of its IPv6 network, and an IPv4 client of a dual listener comes as IPv6.
TEST(ClientNetworks, AreIPv4AddressesAsTheyAreAndTheSlash64OfIPv6Ones) {
    for (const auto& [address, network] : std::vector<std::pair<std::string, std::string>>{
             {"10.0.0.7", "ipv4:10.0.0.7"},
             {"::ffff:10.0.0.7", "ipv4:10.0.0.7"},
             {"2001:db8:1:2::1", "ipv6:[2001:db8:1:2::]/64"},
             {"2001:db8:1:2:ffff:eeee:dddd:cccc", "ipv6:[2001:db8:1:2::]/64"},
             {"2001:db8:1:3::1", "ipv6:[2001:db8:1:3::]/64"},
             {"::1", "ipv6:[::]/64"}}) {
        EXPECT_EQ(ClientNetwork(address), network) << address;
    }
}

// The /48 of an IPv6 address bounds a site that makes /64s of its own; IPv4 addresses have none.
TEST(ClientPrefixes, AreTheSlash24OfIPv4AddressesAndTheSlash48OfIPv6Ones) {
    for (const auto& [address, prefix] : std::vector<std::pair<std::string, std::string>>{
             {"10.0.0.7", "ipv4:10.0.0.0/24"},
             {"10.0.0.255", "ipv4:10.0.0.0/24"},
             {"10.0.1.7", "ipv4:10.0.1.0/24"},
             {"::ffff:10.0.0.7", "ipv4:10.0.0.0/24"},
             {"2001:db8:1:2::1", "ipv6:[2001:db8:1::]/48"},
             {"2001:db8:1:ffff:eeee:dddd:cccc:bbbb", "ipv6:[2001:db8:1::]/48"},
             {"2001:db8:2:2::1", "ipv6:[2001:db8:2::]/48"},
             {"localhost", "localhost"}}) {
        EXPECT_EQ(ClientPrefix(address), prefix) << address;
    }
}

// Plain text beyond these is warned of.
TEST(LoopbackAddresses, AreTheLoopbackNetworksOfBothFamiliesAndNoOther) {
    for (const char* loopback : {"127.0.0.1", "127.8.9.10", "::1", "::ffff:127.0.0.1"}) {
        EXPECT_TRUE(IsLoopbackAddress(loopback)) << loopback;
    }
    for (const char* beyond : {"0.0.0.0", "::", "10.0.0.7", "128.0.0.1", "::ffff:10.0.0.7", "fe80::1", "localhost"}) {
        EXPECT_FALSE(IsLoopbackAddress(beyond)) << beyond;
    }
}

TEST_F(ConnectionGateTest, AnAddressInUseOrNotOfThisMachineIsSaidSo) {
    Open({});
    EXPECT_FALSE(gate->ListensBeyondLoopback());
    const auto refusal = [&](const HostAndPort& address) {
        try {
            ConnectionGate second(address, {}, uses);
        } catch (const IoException& failure) {
            return std::string(failure.what());
        }
        return std::string();
    };
    EXPECT_THAT(refusal({"127.0.0.1", gate->Port()}), testing::HasSubstr("another program listens there"));
    EXPECT_THAT(refusal({"192.0.2.1", 0}), testing::HasSubstr("is not an address of this machine"));
    EXPECT_THAT(refusal({"no-such-host.invalid", 0}), testing::HasSubstr("cannot be found"));
}

}  // namespace
}  // namespace kinfolds::server
