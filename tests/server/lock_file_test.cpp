#include "server/storage/lock_file.h"

#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "base/files.h"

namespace kinfolds::server {
namespace {

const FileIdentity kOwner{64769, 1234, 1767312000, 5};
const FileIdentity kLock{64769, 1235, 1767312000, 9};
const char* kDigest = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

// What a start reads from each line that a server may have left: its own, one of a server before generations, one cut
// short by a power cut, and one copied with its folder, which speaks of other files.
TEST(LockFileTest, ALineSaysWhoseTheJournalIsAndWhatTheFileHeldAsFarAsItGoes) {
    const LockFile::Word copying{kOwner, LockFile::Copying{}};
    const LockFile::Word at{kOwner, LockFile::At{4096 * 7, kDigest, 42}};
    const LockFile::Word before{kOwner, LockFile::At{4096 * 7, kDigest, 0}};
    const std::string line = LockFile::Line(at, kLock);
    EXPECT_EQ(line, std::string("journal-of 64769 1234 1767312000 5 in 64769 1235 1767312000 9 at 28672 ") + kDigest +
                        " 42 end\n");
    const std::string head = "journal-of 64769 1234 1767312000 5 in 64769 1235 1767312000 9 ";
    const std::vector<std::pair<std::string, std::optional<LockFile::Word>>> cases{
        {line, at},
        {LockFile::Line(copying, kLock), copying},
        {head + "at 28672 " + kDigest + " end\n", before},
        {head + "at 28672 " + kDigest + " 4", copying},
        {head + "at 28672 " + kDigest + " 42x end\n", copying},
        {head + "at 28672", copying},
        {head, copying},
        {LockFile::Line(at, kOwner), std::nullopt},
        {"journal-of 64769 1234", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, word] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(LockFile::Parse(text, kLock), word);
    }
}

// The word read back is the word written, in the lock file that the folder has.
TEST(LockFileTest, AWordWrittenIsReadBackAndAShorterOneLeavesNoTail) {
    const TemporaryFolder folder;
    const LockFile lock(folder.Location());
    const LockFile::Word at{kOwner, LockFile::At{1 << 20, kDigest, 4'000'000'000}};
    lock.Require(at, true);
    EXPECT_EQ(lock.Read(), at);
    const LockFile::Word copying{kOwner, LockFile::Copying{}};
    lock.Require(copying, false);
    EXPECT_EQ(lock.Read(), copying);
    EXPECT_THROW(LockFile{folder.Location()}, IoException);
}

}  // namespace
}  // namespace kinfolds::server
