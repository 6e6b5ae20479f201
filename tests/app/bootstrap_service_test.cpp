/*
 * Feeds scripted server replies to the bootstrap service and checks what reaches the player's
 * name, level and kinfold. A request must be sent before the network double can answer or fail it,
 * and the outcome is applied when ProcessBootstrapResponse is called. The fixture counts the
 * welcomes that the service asks for on a change of kinfold.
 */
#include "app/application/bootstrap_service.h"

#include <gtest/gtest.h>

#include "foundation/kernel/logging/log_channels.h"
#include "state/player/player_profile_service.h"
#include "state/player/social_service.h"
#include "support/base/log_capture.h"
#include "support/loops/test_main_loop.h"

namespace kinfolds::app {
namespace {

using RequestState = IBootstrapService::RequestState;
namespace Game = NetworkActionsNames::Game;

class BootstrapTest : public testing::Test {
protected:
    static rpc::game::BootstrapResponse Reply(const std::string& name, int level, const std::string& kinfoldId) {
        rpc::game::BootstrapResponse reply;
        reply.mutable_profile()->set_name(name);
        reply.mutable_profile()->set_level(level);
        // With an empty ID the kinfold message is left unset, since calling mutable_kinfold()
        // would already mark it as present.
        if (kinfoldId.empty()) return reply;
        reply.mutable_kinfold()->mutable_publicinfo()->set_id(kinfoldId);
        // Called for its effect: it marks the private side as present even though no field in it
        // is set.
        reply.mutable_kinfold()->mutable_privateinfo();
        return reply;
    }

    void Exchange(const rpc::game::BootstrapResponse& reply) {
        bootstrap.SendBootstrapRequest();
        loop.state.network->Reply(Game::Bootstrap, reply);
        bootstrap.ProcessBootstrapResponse();
    }

    // Declared before the service, whose initialiser reads the state and kinfold out of it.
    test::TestMainLoop loop;
    int welcomes = 0;
    // The callback counts the call and, by the comma operator, returns false.
    BootstrapService bootstrap{{loop.state.network, nullptr, loop.kinfold, loop.state.social, loop.state.random,
                                loop.state.wallet, loop.state.profile, [this] { return ++welcomes, false; }}};
};

TEST_F(BootstrapTest, TheReplyGivesTheNameTheLevelAndTheKinfold) {
    Exchange(Reply("Ana", 7, "kinfold-1"));
    EXPECT_EQ(bootstrap.bootstrapRequestState(), RequestState::Success);
    EXPECT_EQ(loop.state.social->GetPlayerName(), "Ana");
    EXPECT_EQ(loop.state.profile->GetPlayerLevel(), 7);
    EXPECT_EQ(loop.kinfold->GetKinfoldId(), "kinfold-1");
    // A first kinfold is no change of kinfold, so nobody is welcomed to it.
    EXPECT_EQ(welcomes, 0);

    // An empty name keeps the one there is.
    Exchange(Reply("", 7, "kinfold-1"));
    EXPECT_EQ(loop.state.social->GetPlayerName(), "Ana");
    EXPECT_EQ(welcomes, 0);
    Exchange(Reply("Ana", 7, "kinfold-2"));
    EXPECT_EQ(loop.kinfold->GetKinfoldId(), "kinfold-2");
    EXPECT_EQ(welcomes, 1);
}

// A kinfold that says nothing of itself cannot be told apart from none, and must not wipe the one the player has.
TEST_F(BootstrapTest, AKinfoldWithoutItsPublicSideIsTakenForNone) {
    Exchange(Reply("Ana", 3, "kinfold-1"));
    rpc::game::BootstrapResponse reply = Reply("Ana", 3, "");
    // Creates a kinfold that has a private side and no public one, so the reply carries a kinfold
    // without an ID.
    reply.mutable_kinfold()->mutable_privateinfo();
    Exchange(reply);
    EXPECT_EQ(loop.kinfold->GetKinfoldId(), "kinfold-1");
    EXPECT_EQ(welcomes, 0);
}

TEST_F(BootstrapTest, AFailedRequestIsLoggedAndChangesNothing) {
    const test::LogCapture log;
    bootstrap.SendBootstrapRequest();
    EXPECT_EQ(bootstrap.bootstrapRequestState(), RequestState::WaitingForResponse);
    // The failure reaches the service in ProcessBootstrapResponse, as a reply would. There is then
    // no response to read, and the level is still 1.
    loop.state.network->Fail(Game::Bootstrap.name);
    bootstrap.ProcessBootstrapResponse();
    EXPECT_EQ(bootstrap.bootstrapRequestState(), RequestState::Error);
    EXPECT_FALSE(bootstrap.bootstrapResponse());
    EXPECT_EQ(loop.state.profile->GetPlayerLevel(), 1);
    EXPECT_TRUE(log.Has("Bootstrap information not received. Error ServiceUnavailable + scripted failure"));
    // Disposing clears the error as well, so the state returns to None and not to the last
    // outcome.
    bootstrap.Dispose();
    EXPECT_EQ(bootstrap.bootstrapRequestState(), RequestState::None);
}

}  // namespace
}  // namespace kinfolds::app
