#include <arpa/inet.h>
#include <google/protobuf/timestamp.pb.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/create_channel_posix.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>

#include "base/console.h"
#include "base/files.h"
#include "base/format.h"
#include "base/text.h"
#include "protocol/fwd.h"
#include "server/local_server.h"
#include "support/server/power_cut_disk.h"
#include "velmora/quastel/protobuf/authService.grpc.pb.h"
#include "velmora/quastel/protobuf/gameService.grpc.pb.h"

namespace kinfolds::server {
namespace {

std::chrono::system_clock::time_point InSeconds(int seconds) {
    return std::chrono::system_clock::now() + std::chrono::seconds(seconds);
}

// A channel on a connection of its own, made from one of the loopback addresses.
std::shared_ptr<grpc::Channel> ChannelFrom(int source, int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in from{AF_INET, 0, {htonl(INADDR_LOOPBACK + source)}, {}};
    const sockaddr_in to{AF_INET, htons(static_cast<uint16_t>(port)), {htonl(INADDR_LOOPBACK)}, {}};
    if (bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0 ||
        connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        close(fd);
        return nullptr;
    }
    return grpc::CreateInsecureChannelFromFd(Format("127.0.0.1:{0}", port), fd);
}

// One account logs in on every connection that the server may hold, from several addresses, and then waits: a
// newcomer is still served, in the place of one of them.
TEST(LocalServerTest, ANewcomerLogsInWhileTheBoundIsFullOfLoggedInIdleConnections) {
    constexpr int kBound = 24;
    const TemporaryFolder folder;
    LocalServer::Options options{folder.Location()};
    options.connections = {.perAddress = 64, .total = kBound};
    const LocalServer server(options);

    const auto first = grpc::CreateChannel(Format("127.0.0.1:{0}", server.Port()), grpc::InsecureChannelCredentials());
    qs::AccountCredentials account;
    qs::LoginResponse login;
    {
        grpc::ClientContext made;
        made.set_deadline(InSeconds(10));
        ASSERT_TRUE(qs::AuthService::NewStub(first)->init(&made, pb::Empty(), &account).ok());
        grpc::ClientContext loggedIn;
        loggedIn.set_deadline(InSeconds(10));
        ASSERT_TRUE(qs::AuthService::NewStub(first)->login(&loggedIn, account, &login).ok());
    }
    // With the first, they fill the bound.
    std::vector<std::shared_ptr<grpc::Channel>> crowd;
    for (int i = 0; std::ssize(crowd) < kBound - 1 && i < 2 * kBound; ++i) {
        const auto channel = ChannelFrom(2 + i % 4, server.Port());
        if (!channel) continue;
        grpc::ClientContext call;
        call.set_deadline(InSeconds(10));
        call.AddMetadata("authorization", "Bearer " + login.token());
        pb::Timestamp time;
        if (qs::GameService::NewStub(channel)->timeSync(&call, pb::Timestamp(), &time).ok()) crowd.push_back(channel);
    }
    ASSERT_EQ(std::ssize(crowd), kBound - 1);

    const auto newcomer = ChannelFrom(9, server.Port());
    ASSERT_TRUE(newcomer);
    grpc::ClientContext call;
    call.set_deadline(InSeconds(5));
    qs::LoginResponse again;
    EXPECT_TRUE(qs::AuthService::NewStub(newcomer)->login(&call, account, &again).ok());
}

// The server goes on from the file that it had, but answers no write as saved: the player is told why, and so is
// whoever reads its log.
TEST(LocalServerTest, ARemovedDataFolderIsRefusedAndTold) {
    const TemporaryFolder parent;
    const Path data = parent / "data";
    const LocalServer server({data});
    std::mutex mutex;
    std::vector<std::string> errors;
    const ConsoleListener listener([&](LogType type, std::string_view line) {
        const std::scoped_lock lock(mutex);
        if (type == LogType::Error) errors.emplace_back(line);
    });
    const auto auth = qs::AuthService::NewStub(
        grpc::CreateChannel(Format("127.0.0.1:{0}", server.Port()), grpc::InsecureChannelCredentials()));
    const auto call = [&](const std::function<grpc::Status(grpc::ClientContext&)>& send) {
        grpc::ClientContext context;
        context.set_deadline(InSeconds(10));
        return send(context);
    };
    qs::AccountCredentials account;
    ASSERT_TRUE(call([&](auto& context) { return auth->init(&context, pb::Empty(), &account); }).ok());

    std::filesystem::remove_all(data);
    qs::LoginResponse login;
    const grpc::Status refused = call([&](auto& context) { return auth->login(&context, account, &login); });
    EXPECT_EQ(refused.error_code(), grpc::StatusCode::UNAVAILABLE);
    EXPECT_TRUE(ContainsText(refused.error_message(), "is no longer where it was")) << refused.error_message();
    qs::AccountCredentials another;
    EXPECT_FALSE(call([&](auto& context) { return auth->init(&context, pb::Empty(), &another); }).ok());
    const std::scoped_lock lock(mutex);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], refused.error_message());
    EXPECT_FALSE(std::filesystem::exists(data));
}

// One account sends as many session starts, or logins, at once as its connection carries while the disk is slow to
// answer: the first waits for the disk with no thread held, and another player is served meanwhile; the other starts
// are refused at once, and the other logins are answered with the first's once the disk has it.
TEST(LocalServerTest, StartsAndLoginsWaitingForTheDiskHoldNoThreadAndOneAccountMakesOneAtATime) {
    struct Case {
        const char* name;
        bool login;
    };
    for (const Case& each : {Case{"session starts", false}, Case{"logins", true}}) {
        SCOPED_TRACE(each.name);
        test::PowerCutDisk disk;
        const TemporaryFolder folder;
        const LocalServer server({folder.Location()});
        const auto channel =
            grpc::CreateChannel(Format("127.0.0.1:{0}", server.Port()), grpc::InsecureChannelCredentials());
        const auto game = qs::GameService::NewStub(channel);
        const auto auth = qs::AuthService::NewStub(channel);
        const auto makeAccount = [&] {
            grpc::ClientContext made;
            made.set_deadline(InSeconds(10));
            qs::AccountCredentials account;
            EXPECT_TRUE(auth->init(&made, pb::Empty(), &account).ok());
            return account;
        };
        const auto logIn = [&](const qs::AccountCredentials& account) {
            grpc::ClientContext loggedIn;
            loggedIn.set_deadline(InSeconds(10));
            qs::LoginResponse login;
            EXPECT_TRUE(auth->login(&loggedIn, account, &login).ok());
            return login.token();
        };
        const qs::AccountCredentials account = makeAccount();
        const std::string token = logIn(account);
        const std::string another = logIn(makeAccount());

        disk.HoldSyncs(true);
        std::mutex mutex;
        std::condition_variable answered;
        int answers = 0;
        std::vector<std::future<grpc::Status>> calls;
        for (int i = 0; i < 16; ++i) {
            calls.push_back(std::async(std::launch::async, [&] {
                grpc::ClientContext call;
                call.set_deadline(InSeconds(30));
                grpc::Status status;
                if (each.login) {
                    qs::LoginResponse login;
                    status = auth->login(&call, account, &login);
                } else {
                    call.AddMetadata("authorization", "Bearer " + token);
                    qs::SessionResponse session;
                    status = game->startSession(&call, pb::Empty(), &session);
                }
                const std::scoped_lock lock(mutex);
                ++answers;
                answered.notify_all();
                return status;
            }));
        }
        // The session starts beyond the first are refused at once; the logins sent again all wait for the first's
        // answer.
        const int answeredAtOnce = each.login ? 0 : 15;
        {
            std::unique_lock lock(mutex);
            answered.wait_for(lock, std::chrono::seconds(10), [&] { return answers >= answeredAtOnce; });
            EXPECT_FALSE(answered.wait_for(lock, std::chrono::milliseconds(200), [&] {
                return answers > answeredAtOnce;
            })) << "the first waits for the disk";
            EXPECT_EQ(answers, answeredAtOnce);
        }
        grpc::ClientContext call;
        call.set_deadline(InSeconds(5));
        call.AddMetadata("authorization", "Bearer " + another);
        pb::Timestamp time;
        // On a connection of its own, since the logins that wait fill all the streams that theirs carries.
        grpc::ChannelArguments ownConnection;
        ownConnection.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
        const auto otherGame = qs::GameService::NewStub(grpc::CreateCustomChannel(
            Format("127.0.0.1:{0}", server.Port()), grpc::InsecureChannelCredentials(), ownConnection));
        const grpc::Status synced = otherGame->timeSync(&call, pb::Timestamp(), &time);
        EXPECT_TRUE(synced.ok()) << synced.error_message();
        disk.HoldSyncs(false);

        std::map<grpc::StatusCode, int> outcomes;
        for (auto& made : calls)
            ++outcomes[made.get().error_code()];
        using Outcomes = std::map<grpc::StatusCode, int>;
        const Outcomes expected = each.login
                                      ? Outcomes{{grpc::StatusCode::OK, 16}}
                                      : Outcomes{{grpc::StatusCode::OK, 1}, {grpc::StatusCode::RESOURCE_EXHAUSTED, 15}};
        EXPECT_EQ(outcomes, expected);
    }
}

}  // namespace
}  // namespace kinfolds::server
