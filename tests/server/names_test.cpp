/*
 * Sends names to a GameServer on a temporary folder, one action to a packet, and checks which it
 * takes and which it refuses. The reply is unpacked from the first action of the response, or the
 * packet's outcome is read where that is enough. Two tests stop the server and start it again on
 * the same folder, so that the later answers rest on what the database kept. The last test asks
 * the name rules directly, with no server.
 */
#include <gtest/gtest.h>

#include <utility>

#include "kinfolds/kinfoldsActions.pb.h"
#include "kinfolds/kinfoldsUpdateActions.pb.h"
#include "mainloop/mainLoopActions.pb.h"
#include "player/playerActions.pb.h"
#include "protocol/action_table.h"
#include "server/game/names.h"
#include "support/server/server_client.h"

namespace kinfolds::server {
namespace {

namespace Names = NetworkActionsNames;
using Check = rpc::kinfolds::NamecheckResponse;

class NamesTest : public testing::Test {
protected:
    // Request is deduced from both the action and the argument, so a request of the wrong type
    // does not compile. The result does not carry Response, so the caller names it again in
    // ReplyOf.
    template <class Request, class Response>
    PacketResult Send(protocol::ActionName<Request, Response> action, const Request& request) {
        return ana.Send(ana.Packet({{action.name, protocol::Pack(request)}}));
    }
    template <class Response>
    static Response ReplyOf(const PacketResult& result) {
        return protocol::Unpack<Response>(result.response.actions(0).response());
    }
    Check::NamecheckEnum CheckName(const std::string& name) {
        rpc::kinfolds::NamecheckRequest request;
        request.set_name(name);
        return ReplyOf<Check>(Send(Names::Kinfolds::CheckName, request)).result();
    }
    rpc::kinfolds::CreateResponse::CreateErrors Create(const std::string& name) {
        rpc::kinfolds::CreateRequest request;
        request.set_kinfoldname(name);
        return ReplyOf<rpc::kinfolds::CreateResponse>(Send(Names::Kinfolds::Create, request)).error();
    }

    SteppedClock clock;
    TemporaryFolder folder;
    // An optional, so that a test can restart the server. The new one is built in the same
    // storage, which keeps the *server that ana was made with good after emplace; between reset
    // and emplace, ana must not send.
    std::optional<GameServer> server{std::in_place, folder.Location(), false};
    test::ServerClient ana{*server};
};

TEST_F(NamesTest, NamesThatHideOrRearrangeTextAreInappropriate) {
    // The zero byte needs a string built with its length of 7, or the name would end at "Fox".
    // "Den" stands apart from \x01 because D and e are hexadecimal digits and would join the
    // escape. Blanks alone are too short rather than inappropriate, and "ab " is typed with three
    // characters but shows two.
    const std::pair<std::string, Check::NamecheckEnum> cases[] = {
        {"Lantern Keepers", Check::FREE},
        {"Ünïcødé Ærø", Check::FREE},
        {"Fox\x01"
         "Den",
         Check::INAPPROPIATE},
        {std::string("Fox\0Den", 7), Check::INAPPROPIATE},
        {"Fox\nDen", Check::INAPPROPIATE},
        {"Fox\x1b[31m"
         "Den",
         Check::INAPPROPIATE},
        {"Fox\u202eneD", Check::INAPPROPIATE},
        {"Fox\u2066Den\u2069", Check::INAPPROPIATE},
        {"Fox\u2028Den", Check::INAPPROPIATE},
        {"Fox\u200bDen", Check::INAPPROPIATE},
        {"\u00a0\u00a0\u00a0\u00a0", Check::ERROR_NAME_NOT_CORRECT_LENGTH},
        {"\u3164\u3164\u3164", Check::ERROR_NAME_NOT_CORRECT_LENGTH},
        {"ab ", Check::ERROR_NAME_NOT_CORRECT_LENGTH},
        {std::string(26, 'a'), Check::ERROR_NAME_NOT_CORRECT_LENGTH},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(CheckName(name), expected) << name;
    }
    EXPECT_EQ(Create("Fox\u202eneD"), rpc::kinfolds::CreateResponse::ERROR_UNKNOWN);
    rpc::kinfolds::update::NameRequest rename;
    // One zero-width space inside a visible name was inappropriate above, but a name of nothing
    // else is told as a wrong length, so the length has the first say.
    rename.set_name("\u200b\u200b\u200b");
    EXPECT_EQ(ReplyOf<rpc::kinfolds::update::NameResponse>(Send(Names::Kinfolds::Update::Name, rename)).status(),
              rpc::kinfolds::update::NameResponse::ERROR_NAME_NOT_CORRECT_LENGTH);
}

TEST_F(NamesTest, PlayerNamesFollowTheSameRules) {
    const auto changeName = [&](const std::string& name) {
        rpc::player::ChangeNameRequest request;
        request.set_name(name);
        return Send(Names::Player::ChangeName, request).outcome;
    };
    EXPECT_EQ(changeName("Ana\u202e"), PacketResult::Outcome::Refused);
    EXPECT_EQ(changeName("\u200b\u200b"), PacketResult::Outcome::Refused);
    EXPECT_EQ(changeName("\t\r\n"), PacketResult::Outcome::Refused);
    EXPECT_EQ(changeName("  Ana Ø  "), PacketResult::Outcome::Done);
    EXPECT_EQ(ana.Record().name(), "  Ana Ø  ");
}

// A name is kept as typed, so the characters that cannot be seen must not let a short name grow without end.
TEST_F(NamesTest, ANameHoldsAtMostAsManyUnseenCharactersAsItMayShow) {
    // U+FE0F draws nothing by itself and, unlike the zero-width space, is not refused for being
    // there. The count stops it: 3 letters and 47 selectors make 50 characters and pass, 51 do
    // not.
    const auto withSelectors = [](std::string name, int count) {
        for (int selector = 0; selector < count; ++selector)
            name += "\ufe0f";
        return name;
    };
    EXPECT_EQ(CheckName(withSelectors("Fox", 47)), Check::FREE);
    EXPECT_EQ(CheckName(withSelectors("Fox", 48)), Check::ERROR_NAME_NOT_CORRECT_LENGTH);
    EXPECT_EQ(CheckName("Fox" + std::string(300'000, ' ') + "Den"), Check::ERROR_NAME_NOT_CORRECT_LENGTH);
    EXPECT_EQ(Create(withSelectors("Fox", 300'000)), rpc::kinfolds::CreateResponse::ERROR_NAME_LENGTH);

    const auto changeName = [&](const std::string& name) {
        rpc::player::ChangeNameRequest request;
        request.set_name(name);
        return Send(Names::Player::ChangeName, request).outcome;
    };
    // Player names have a wider limit: 3 letters and 125 spaces make 128 characters and pass, 129
    // are refused.
    EXPECT_EQ(changeName("Ana" + std::string(125, ' ')), PacketResult::Outcome::Done);
    EXPECT_EQ(changeName("Ana" + std::string(126, ' ')), PacketResult::Outcome::Refused);
    EXPECT_EQ(changeName(withSelectors("Ana", 300'000)), PacketResult::Outcome::Refused);
}

// The look-alikes are taken for the original, which keeps its name as typed; so are the kinfolds of a database
// saved before looks were compared, once the server opens it again.
TEST_F(NamesTest, LookAlikeKinfoldNamesAreTaken) {
    ASSERT_EQ(Create("Brass Lanterns "), rpc::kinfolds::CreateResponse::OK);
    // The twins differ by the missing end space, by case and a doubled space, by a no-break space,
    // by a Cyrillic a, by capitals, by a blank Hangul filler, and by m for rn. Create still
    // answers for the name although ana has a kinfold by now.
    for (const char* twin : {"Brass Lanterns", "brass  lanterns", "Brass Lanterns\u00a0", "Brаss Lanterns",
                             "BRASS LANTERNS", "Brass Lanterns\u3164", "Brass Lantems"}) {
        EXPECT_EQ(CheckName(twin), Check::TAKEN) << twin;
        EXPECT_EQ(Create(twin), rpc::kinfolds::CreateResponse::ERROR_NAME_TAKEN) << twin;
    }
    EXPECT_EQ(CheckName("Brass Lanterns II"), Check::FREE);

    std::string stored;
    server->WithRecords(ana.Id(), [&](ActionContext& context) { stored = context.CallersKinfold().name(); });
    EXPECT_EQ(stored, "Brass Lanterns ");

    // The new name has the look of the kinfold's own, so a check that counted the kinfold itself
    // would call it taken.
    rpc::kinfolds::update::NameRequest rename;
    rename.set_name("brass lanterns");
    EXPECT_EQ(ReplyOf<rpc::kinfolds::update::NameResponse>(Send(Names::Kinfolds::Update::Name, rename)).status(),
              rpc::kinfolds::update::NameResponse::SUCCESS);

    server.reset();
    {
        Database database(folder.Location());
        // With no looks stored, the next server has to work them out from the kinfolds' names, or
        // the check after it would find the name free.
        database.Run("DELETE FROM kinfold_looks");
    }
    server.emplace(folder.Location(), false);
    EXPECT_EQ(CheckName("Brass Lanterns"), Check::TAKEN);
}

// The look of a name is kept only when the name changes, so play that changes the kinfold in other ways keeps it.
TEST_F(NamesTest, ARenamedKinfoldFreesItsOldNameAndTakesItsNewOne) {
    ASSERT_EQ(Create("Brass Lanterns"), rpc::kinfolds::CreateResponse::OK);
    rpc::mainLoop::SyncRequest sync;
    sync.add_killedenemies(1);
    ASSERT_EQ(Send(Names::MainLoop::Sync, sync).outcome, PacketResult::Outcome::Done);
    EXPECT_EQ(CheckName("Brass Lanterns"), Check::TAKEN);

    rpc::kinfolds::update::NameRequest rename;
    rename.set_name("Copper Bells");
    ASSERT_EQ(ReplyOf<rpc::kinfolds::update::NameResponse>(Send(Names::Kinfolds::Update::Name, rename)).status(),
              rpc::kinfolds::update::NameResponse::SUCCESS);
    // Saving the kinfold again for another reason must not bring the old look back; the restart
    // then makes the answers come from the disk.
    ASSERT_EQ(Send(Names::MainLoop::Sync, sync).outcome, PacketResult::Outcome::Done);
    server.reset();
    server.emplace(folder.Location(), false);
    EXPECT_EQ(CheckName("Brass Lanterns"), Check::FREE);
    EXPECT_EQ(CheckName("COPPER BELLS"), Check::TAKEN);
}

// Text that is not UTF-8 cannot come over the wire, but the rules do not count on that.
TEST(NameSkeletonTest, TellsApartWhatLooksDifferent) {
    EXPECT_EQ(names::Judge("Fox\xff\xfe", 1, 9), names::Verdict::Inappropriate);
    // The right-hand name has a Cyrillic a in both places.
    EXPECT_EQ(names::Skeleton("Paypal"), names::Skeleton("Pаypаl"));
    EXPECT_NE(names::Skeleton("Kettles"), names::Skeleton("Kettle"));
    EXPECT_EQ(names::Skeleton("\xff"), "");
}

}  // namespace
}  // namespace kinfolds::server
