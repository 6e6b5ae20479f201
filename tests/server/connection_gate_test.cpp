#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <grpcpp/server_builder.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "base/address.h"
#include "base/exceptions.h"
#include "base/format.h"
#include "server/rpc/connection_gate.h"

namespace kinfolds::server {
namespace {

using namespace std::chrono_literals;

// Stands for the library: keeps each connection it is handed until told to let it go.
class KeptConnections final : public grpc::experimental::ExternalConnectionAcceptor {
public:
    ~KeptConnections() override {
        for (const int fd : m_fds)
            close(fd);
    }

    void HandleNewConnection(NewConnectionParameters* handed) override {
        const std::scoped_lock lock(m_mutex);
        m_fds.push_back(handed->fd);
    }

    int Count() {
        const std::scoped_lock lock(m_mutex);
        return static_cast<int>(m_fds.size());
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
};

// A client's end of a connection, from one of the loopback addresses.
class Client {
public:
    Client(int port, int source) : m_fd(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in from{AF_INET, 0, {htonl(INADDR_LOOPBACK + source)}, {}};
        bind(m_fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
        sockaddr_in to{AF_INET, htons(static_cast<uint16_t>(port)), {htonl(INADDR_LOOPBACK)}, {}};
        connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    ~Client() { close(m_fd); }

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
        std::vector<std::unique_ptr<Client>> clients;
        for (int i = 0; i < count; ++i)
            clients.push_back(std::make_unique<Client>(gate->Port(), source));
        return clients;
    }

    ConnectionUses uses;
    std::unique_ptr<ConnectionGate> gate;
    KeptConnections* kept = nullptr;
};

TEST_F(ConnectionGateTest, ConnectionsBeyondABoundAreClosedAndTheirPlacesComeBackWhenOthersEnd) {
    struct Case {
        const char* bound;
        ConnectionGate::Limits limits;
        std::vector<std::pair<int, bool>> sourcesAndKept;
    };
    for (const Case& each :
         {Case{"one address", {3, 100, 1h}, {{1, true}, {1, true}, {1, true}, {1, false}, {2, true}}},
          Case{"in all", {100, 3, 1h}, {{1, true}, {2, true}, {3, true}, {4, false}, {1, false}}}}) {
        SCOPED_TRACE(each.bound);
        Open(each.limits);
        std::vector<std::unique_ptr<Client>> clients;
        int held = 0;
        for (const auto& [source, isKept] : each.sourcesAndKept) {
            const Client& client = *clients.emplace_back(std::make_unique<Client>(gate->Port(), source));
            if (isKept) {
                ++held;
                EXPECT_TRUE(Eventually([&] { return kept->Count() == held; }));
            } else {
                EXPECT_TRUE(client.Closed(5s));
            }
        }
        EXPECT_FALSE(clients[0]->Closed(0ms));
        EXPECT_EQ(gate->Connections(), held);

        kept->CloseAll();
        ASSERT_TRUE(Eventually([&] { return gate->Connections() == 0; }));
        const auto again = Connect(3, 1);
        EXPECT_TRUE(Eventually([&] { return kept->Count() == 3; }));
        gate.reset();
    }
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

TEST_F(ConnectionGateTest, TheProbeReplacesAThreadThatStoppedAcceptingAndKeepsTheClientsThatWait) {
    Open({});
    const Client before(gate->Port(), 1);
    ASSERT_TRUE(Eventually([&] { return kept->Count() == 1; }));
    gate->Stall();
    const auto waiting = Connect(3, 2);
    EXPECT_TRUE(Eventually([&] { return kept->Count() == 4; }));
    EXPECT_EQ(gate->Restarts(), 1);
    EXPECT_FALSE(before.Closed(0ms));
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
