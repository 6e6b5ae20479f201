#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "base/clock.h"
#include "base/files.h"
#include "base/format.h"
#include "base/numbers.h"
#include "base/text.h"
#include "server/game_server.h"
#include "support/server/power_cut_disk.h"
#include "support/server/server_client.h"

namespace kinfolds::server {
namespace {

// A packet sent through the form of Execute that answers once the packet is on the disk, waited for here.
PacketResult SendAndWaitForTheAnswer(GameServer& server, test::ServerClient& player) {
    std::promise<PacketResult> answer;
    server.Execute(player.Id(), player.session.sessiontoken(), player.Packet({}),
                   [&](PacketResult result, std::exception_ptr failure) {
                       if (failure) {
                           answer.set_exception(failure);
                       } else {
                           answer.set_value(std::move(result));
                       }
                   });
    PacketResult result = answer.get_future().get();
    player.session.set_nextpacketid(result.response.nextpacketid());
    return result;
}

// Players play until the disk's power is cut under them, and the server stops with the disk gone. Whatever it told
// them was done, a new account, a session or a packet, must be in the database that the disk kept. Half of them are
// answered through the form of Execute that hands its answer on, and half through the one that waits.
TEST(PowerCut, EveryPacketAnsweredBeforeTheDiskWentIsThereAfterTheRestart) {
    constexpr int kPlayers = 4;
    constexpr int kAnsweredBeforeTheCut = 80;
    const SteppedClock clock;
    const TemporaryFolder folder;
    test::PowerCutDisk disk;
    std::vector<std::string> ids;
    std::vector<std::atomic<int>> answered(kPlayers);
    {
        GameServer server(folder.Location(), false);
        std::vector<std::unique_ptr<test::ServerClient>> players;
        for (int i = 0; i < kPlayers; ++i) {
            players.push_back(std::make_unique<test::ServerClient>(server));
            ids.push_back(players.back()->Id());
        }
        std::atomic<int> allAnswered = 0;
        std::vector<std::jthread> playing;
        for (int i = 0; i < kPlayers; ++i) {
            playing.emplace_back([&, i] {
                test::ServerClient& player = *players[i];
                try {
                    for (int packet = 0; packet < 10'000; ++packet) {
                        const PacketResult result =
                            i % 2 == 0 ? player.Send(player.Packet({})) : SendAndWaitForTheAnswer(server, player);
                        if (result.outcome != PacketResult::Outcome::Done) return;
                        ++answered[i];
                        ++allAnswered;
                    }
                } catch (const IoException&) {
                    // The disk is gone.
                }
            });
        }
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (allAnswered < kAnsweredBeforeTheCut && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        disk.Cut();
        playing.clear();
        EXPECT_GE(allAnswered, kAnsweredBeforeTheCut);
    }
    disk.Restore();

    Database database(folder.Location());
    for (int i = 0; i < kPlayers; ++i) {
        const auto rows = database.Read("SELECT next_packet FROM accounts WHERE id = ?", {ids[i]});
        ASSERT_EQ(rows.size(), 1u) << "The account of player " << i << " is gone";
        // A session's packets count from 1.
        EXPECT_GE(Parse<int>(rows[0][0]), 1 + answered[i]) << "Packets answered to player " << i << " are gone";
    }
}

// A disk that failed to take a sync may have dropped what it held, and a later sync that succeeds says nothing of
// that: from the failure on nothing is answered as saved, even once the disk takes syncs again.
TEST(PowerCut, NothingIsSavedAfterASyncFailedEvenOnceTheDiskTakesSyncsAgain) {
    test::PowerCutDisk disk;
    const TemporaryFolder folder;
    Database database(folder.Location());
    const char* insert = "INSERT INTO kinfold_looks (id, skeleton) VALUES (?, 'three hats')";
    database.Run(insert, {std::string("synced")});
    EXPECT_NO_THROW(database.AwaitSaved());

    disk.FailSyncs(true);
    database.Run(insert, {std::string("unsynced")});
    EXPECT_THROW(database.AwaitSaved(), IoException);
    std::promise<std::exception_ptr> told;
    database.WhenSaved([&](std::exception_ptr failure) { told.set_value(failure); });
    EXPECT_TRUE(told.get_future().get());

    disk.FailSyncs(false);
    try {
        database.Run(insert, {std::string("after")});
        ADD_FAILURE() << "A write was taken after a sync failed";
    } catch (const IoException& refusal) {
        EXPECT_TRUE(ContainsText(refusal.what(), "cannot be saved to its disk: disk I/O error")) << refusal.what();
    }
    EXPECT_THROW(database.AwaitSaved(), IoException);
}

// After a failed sync the log may hold pages that never reached the disk: none of it is copied into the file, even once
// the disk takes syncs again, nor is the log removed at the stop, and the next start applies it to the file, whole.
TEST(PowerCut, AfterAFailedSyncTheLogStaysOutOfTheFileUntilTheRestart) {
    test::PowerCutDisk disk;
    const TemporaryFolder folder;
    const Path file = folder / "server.db";
    const char* insert = "INSERT INTO players (id, name, record) VALUES (?, 'Ana', ?)";
    const std::string record(2000, 'r');
    std::string fileAfterTheFailure;
    {
        Database database(folder.Location());
        for (int i = 0; i < 50; ++i) {
            database.Run(insert, {Format("synced{0}", i), Database::Blob{record}});
        }
        database.AwaitSaved();
        disk.FailSyncs(true);
        database.Run(insert, {std::string("unsynced"), Database::Blob{record}});
        EXPECT_THROW(database.AwaitSaved(), IoException);
        fileAfterTheFailure = ReadFile(file);
        disk.FailSyncs(false);
    }
    EXPECT_TRUE(ReadFile(file) == fileAfterTheFailure) << "The log was copied into the file after the failure";
    EXPECT_TRUE(std::filesystem::exists(Path(file) += "-wal"));

    Database reopened(folder.Location());
    EXPECT_EQ(reopened.Read("PRAGMA integrity_check")[0][0], "ok");
    EXPECT_EQ(reopened.Read("SELECT count(*) FROM players WHERE id LIKE 'synced%'")[0][0], "50");
    EXPECT_FALSE(std::filesystem::exists(Path(file) += "-wal.bad"));
}

}  // namespace
}  // namespace kinfolds::server
