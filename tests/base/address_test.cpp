/*
 * Settles which address texts and folder arguments are accepted, and how a folder without room is
 * refused. The first test compares parse results and explanations case by case; the second asks a
 * real temporary folder's disk for more room than it has and reads the thrown message.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/address.h"
#include "base/exceptions.h"
#include "base/files.h"

namespace kinfolds {
namespace {

TEST(HostAndPort, TakesOnlyAHostAndAPortInRange) {
    // An IPv6 host needs brackets: in ::1:7700 nothing tells where the address ends and the port
    // begins.
    const std::pair<const char*, bool> cases[] = {
        {"127.0.0.1:7700", true},   {"example.org:1", true}, {"[::1]:65535", true},    {"127.0.0.1:99999", false},
        {"127.0.0.1:65536", false}, {"127.0.0.1:0", false},  {"127.0.0.1:", false},    {"127.0.0.1", false},
        {":7700", false},           {"127.0.0.1:-1", false}, {"127.0.0.1:+80", false}, {"127.0.0.1: 80", false},
        {"::1:7700", false},        {"[::1:7700", false},    {"[]:7700", false},       {"host:0007700", false},
    };
    for (const auto& [text, usable] : cases) {
        EXPECT_EQ(HostAndPort::TryParse(text).has_value(), usable) << text;
    }
    EXPECT_EQ(HostAndPort::TryParse("[::1]:80")->host, "[::1]");
    // The second argument lowers the least port: 0 is refused in the table above and taken here.
    EXPECT_EQ(HostAndPort::TryParse("127.0.0.1:0", 0)->port, 0);
    EXPECT_EQ(ExplainAddressArgument("a:1"), "");
    EXPECT_NE(ExplainAddressArgument("a:99999").find("from 1 to 65535"), std::string::npos);
    EXPECT_NE(ExplainFolderArgument(""), "");
    EXPECT_EQ(ExplainFolderArgument("."), "");
}

TEST(Files, AFolderOnANearlyFullDiskIsRefusedWithWhatItHasAndWhatIsNeeded) {
    const TemporaryFolder folder;
    const std::uintmax_t available = std::filesystem::space(folder.Location()).available;
    RequireWritableFolder(folder.Location(), 0);
    try {
        // One TiB beyond the free space, so files deleted meanwhile hardly matter.
        RequireWritableFolder(folder.Location(), available + (std::uintmax_t{1} << 40));
        ADD_FAILURE() << "A folder without room was taken";
    } catch (const IoException& error) {
        EXPECT_THAT(error.what(), testing::MatchesRegex(".*cannot be used: its disk has [0-9]+\\.[0-9] MiB free, and "
                                                        "[0-9]+ MiB are needed\\."));
    }
}

}  // namespace
}  // namespace kinfolds
