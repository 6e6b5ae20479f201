#include <grpcpp/create_channel.h>
#include <gtest/gtest.h>

#include "base/console.h"
#include "base/files.h"
#include "base/format.h"
#include "base/text.h"
#include "protocol/fwd.h"
#include "server/local_server.h"
#include "support/base/error_pipe.h"
#include "velmora/quastel/protobuf/authService.grpc.pb.h"
#include "velmora/quastel/protobuf/gameService.grpc.pb.h"

namespace kinfolds::server {
namespace {

// A stranger chooses how often the protobuf library complains, by sending names that are not UTF-8. With nobody
// reading standard error, no call may wait for it: every packet is answered, and so is a new player after them.
TEST(StalledLog, PacketsThatTheLibraryComplainsOfHoldUpNoCallWhileNobodyReadsErrors) {
    const TemporaryFolder folder;
    Console::SetEchoLevel(LogType::Warning);
    test::ErrorPipe errors;
    const LocalServer server({folder.Location()});
    const auto channel =
        grpc::CreateChannel(Format("127.0.0.1:{0}", server.Port()), grpc::InsecureChannelCredentials());
    const auto game = qs::GameService::NewStub(channel);
    const auto deadline = [] { return std::chrono::system_clock::now() + std::chrono::seconds(10); };

    int unanswered = 0;
    // Each line is over a hundred bytes, so these are many times what a pipe holds.
    for (int i = 0; i < 2000 && unanswered == 0; ++i) {
        qs::PacketRequest packet;
        packet.add_actions()->set_name(Format("\xff{0}\xc0", i));
        grpc::ClientContext call;
        call.set_deadline(deadline());
        qs::PacketResponse reply;
        if (game->execute(&call, packet, &reply).error_code() == grpc::StatusCode::DEADLINE_EXCEEDED) ++unanswered;
    }
    grpc::ClientContext call;
    call.set_deadline(deadline());
    qs::AccountCredentials made;
    const bool newcomerServed = qs::AuthService::NewStub(channel)->init(&call, pb::Empty(), &made).ok();

    const std::string text = errors.ReadAll();
    Console::SetEchoLevel(LogType::Error);
    EXPECT_EQ(unanswered, 0);
    EXPECT_TRUE(newcomerServed);
    EXPECT_TRUE(ContainsText(text, "warning: protobuf: "));
    EXPECT_TRUE(ContainsText(text, "more times"));
}

}  // namespace
}  // namespace kinfolds::server
