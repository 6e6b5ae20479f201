/*
 * Pins the value and file helpers to exact results: formatted text, checked numbers, dates,
 * repeatable seeds, JSON and files in a temporary folder. Bad input is expected to come back as an
 * empty optional, a clamped value or an exception, depending on the helper. Some tests change
 * state that others share, such as environment variables, the current clock and the resource
 * folder, and undo this by hand or by scope.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "base/exceptions.h"
#include "base/files.h"
#include "base/format.h"
#include "base/json.h"
#include "base/numbers.h"
#include "base/random.h"
#include "base/resources.h"
#include "base/scratch_list.h"
#include "base/stored_file.h"

namespace kinfolds {
namespace {

// A negative value, a gap before 7 and an underscore: shapes that a lookup of names must cope
// with.
enum class Mood { Unknown = -1, Calm, Very_Angry = 7 };

TEST(ScratchList, NestedUsesGetListsOfTheirOwnAndLaterOnesKeepTheRoom) {
    const int* room = nullptr;
    {
        ScratchList<int> outer;
        outer->assign(100, 1);
        room = outer->data();
        ScratchList<int> inner;
        inner->push_back(2);
        EXPECT_NE(inner->data(), outer->data());
        EXPECT_EQ(outer->size(), 100u);
    }
    ScratchList<int> first;
    ScratchList<int> second;
    EXPECT_TRUE(first->empty());
    EXPECT_TRUE(second->empty());
    // Either of the two may receive the outer list's room again, so both are asked.
    EXPECT_TRUE(first->capacity() >= 100 || second->capacity() >= 100);
    EXPECT_TRUE(first->data() == room || second->data() == room);
}

// A game started without HOME, from whatever folder, saves where it will find the game again.
TEST(DataFolder, WithoutAHomeIsTheAccountsOwn) {
    const char* home = std::getenv("HOME");
    // Copied at once, because setenv and unsetenv may invalidate what getenv returned. The pointer
    // itself serves below just to tell unset from empty.
    const std::string kept = home ? home : "";
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const std::string keptDataHome = dataHome ? dataHome : "";
    unsetenv("XDG_DATA_HOME");
    std::vector<Path> folders;
    for (const char* value : std::array<const char*, 3>{"/home/ana", "", nullptr}) {
        value ? setenv("HOME", value, 1) : unsetenv("HOME");
        folders.push_back(DefaultDataFolder());
    }
    home ? setenv("HOME", kept.c_str(), 1) : unsetenv("HOME");
    if (dataHome) setenv("XDG_DATA_HOME", keptDataHome.c_str(), 1);
    EXPECT_EQ(folders[0], Path("/home/ana/.local/share/kinfolds"));
    // The account's folder from the system's list of accounts; an account that the list lacks, as in some
    // containers, keeps the folder that the game was started from.
    const passwd* account = getpwuid(getuid());
    const Path own = account && account->pw_dir && *account->pw_dir ? Path(account->pw_dir) : Path(".");
    EXPECT_EQ(folders[1], own / ".local/share/kinfolds");
    EXPECT_EQ(folders[2], folders[1]);
}

TEST(Format, WritesValuesWithoutALocale) {
    EXPECT_EQ(Format("{1} of {0} {{{2}}}", 3, "two", true), "two of 3 {True}");
    // A float is written by its own precision: widened to double first, 0.1f would no longer read
    // 0.1.
    EXPECT_EQ(Format("{0} {1} {2} {3}", 0.1f, 0.3, 1e16, 2.0f), "0.1 0.3 1E+16 2");
    // 0.25 with one decimal gives 0.3: the half moves away from zero.
    EXPECT_EQ(Format("{0:N0} {1:F1} {2:00} {3:0.##} {4:D3}", -1234567, 0.25f, 7, 1.5, 12), "-1,234,567 0.3 07 1.5 012");
    // A result that rounds to zero drops its sign, so -0.2 gives 0.
    EXPECT_EQ(Format("{0:N0} {1:F0} {2:N0}", 999.5, -0.2, UINT64_MAX), "1,000 0 18,446,744,073,709,551,615");
    for (const char* broken : {"{1}", "{0", "}", "{x}"}) {
        EXPECT_THROW(Format(broken, 1), FormatException) << broken;
    }
}

TEST(EnumNames, FollowTheCode) {
    EXPECT_EQ(Format("{0} {1} {2}", Mood::Unknown, Mood::Very_Angry, Mood{3}), "Unknown Very_Angry 3");
    EXPECT_EQ(ParseEnum<Mood>("calm", true), Mood::Calm);
    EXPECT_EQ(ParseEnum<Mood>("calm"), std::nullopt);
    EXPECT_EQ(EnumValues<Mood>().size(), 3u);
}

TEST(Numbers, ParsingAndConversionAreChecked) {
    EXPECT_EQ(TryParse<int>(" +12 "), 12);
    // 2147483648 is one more than an int holds and is refused, whereas ToInt below clamps what is
    // out of range and turns NaN into 0.
    for (const char* broken : {"", "1.5", "12x", "2147483648", "+-1"}) {
        EXPECT_EQ(TryParse<int>(broken), std::nullopt) << broken;
    }
    EXPECT_EQ(ToInt(NAN), 0);
    EXPECT_EQ(ToInt(3e9f), INT32_MAX);
    EXPECT_EQ(ToInt<std::uint64_t>(-1.0), 0u);
    // The tie 2.5 gives 2 here, where std::round would give 3.
    EXPECT_EQ(RoundToInt(2.5f), 2);
}

TEST(DateTime, ReadsAndWritesBothForms) {
    // The offset is taken off on reading: 23:30 at +02:00 is 21:30 UTC, still the 29th.
    const DateTime leap = DateTime::Parse("2024-02-29T23:30:05.25+02:00");
    EXPECT_EQ(leap.ToRoundTripString(), "2024-02-29T21:30:05.2500000Z");
    EXPECT_EQ(leap.WeekDay(), DayOfWeek::Thursday);
    // ToString leaves out the fraction of a second, hence the 250 milliseconds taken off.
    EXPECT_EQ(DateTime::Parse(leap.ToString()), leap.AddMilliseconds(-250));
    EXPECT_EQ(DateTime().AddDays(-1).ToString(), "01/01/0001 00:00:00");
    // Going past either end stops at the last or first moment instead of overflowing.
    EXPECT_EQ(leap.AddDays(1e300).ToString(), "12/31/9999 23:59:59");
    EXPECT_EQ(DateTime::UnixEpoch().Ticks(), 621355968000000000);
    for (const char* broken : {"", "02/30/2024", "2024-01-01T25:00:00", "2024-01-01 junk"}) {
        EXPECT_EQ(DateTime::TryParse(broken), std::nullopt) << broken;
    }
}

TEST(SteppedClock, ConvertsAcrossDaylightSavingAndRepeatsItsChance) {
    const auto draw = [] {
        // While this clock lives, ids and shared chance follow its seed, so two clocks with seed 5
        // must give the same text.
        const SteppedClock clock(5);
        return NewGuid() + ToText(Random::Shared().Range(0, 1000));
    };
    EXPECT_EQ(draw(), draw());

    SteppedClock clock;
    const DateTime change(2026, 3, 29, 1, 0, 0, DateTimeKind::Utc);
    clock.SetTimeZone([&](DateTime utc) { return TimeSpan::FromHours(utc < change ? 1 : 2); });
    // Half an hour before the change is 00:30 UTC and 01:30 local; half an hour after it is 01:30
    // UTC and 03:30 local. Local time skips from 02:00 to 03:00, so the way back must choose the
    // offset of the right side.
    for (const double hours : {-0.5, 0.5}) {
        EXPECT_EQ(change.AddHours(hours).ToLocalTime().ToUniversalTime(), change.AddHours(hours));
    }
}

// A server's thread may ask before the game's or after it; neither gets another seed for it.
TEST(SteppedClock, GivesEachThreadItsSeedsWhicheverAsksFirst) {
    const auto draws = [](int aheadOfTheOther) {
        SteppedClock clock(7);
        std::vector<std::uint64_t> own;
        std::uint64_t other = 0;
        for (int draw = 0; draw < aheadOfTheOther; ++draw)
            own.push_back(clock.NextSeed());
        // Joined before own goes on, which fixes the order: with 2 the other thread asks last,
        // with 0 it asks first.
        std::thread([&] { other = Clock::Current().NextSeed(); }).join();
        for (int draw = aheadOfTheOther; draw < 2; ++draw)
            own.push_back(clock.NextSeed());
        return std::pair(own, other);
    };
    const auto [own, other] = draws(2);
    EXPECT_EQ(draws(0), std::pair(own, other));
    EXPECT_NE(own[0], own[1]);
    EXPECT_NE(other, own[0]);
}

TEST(Json, RefusesRubbishAndDeepNesting) {
    EXPECT_FALSE(TryParseJson("{\"a\":"));
    // Well formed, but 5,000 levels deep; a recursive parser without a limit could exhaust the
    // stack.
    EXPECT_FALSE(TryParseJson(std::string(5000, '[') + std::string(5000, ']')));
    EXPECT_EQ(JsonText(*TryParseJson(R"({"b":1,"a":2})")), R"({"b":1,"a":2})");
    EXPECT_EQ(JsonText(JsonFloat(0.1f)), "0.1");
}

TEST(Resources, TellMissingFromEmptyAndStayInTheirFolder) {
    const TemporaryFolder folder;
    WriteFileAtomically(folder / "root/Notes/b.txt", "");
    WriteFileAtomically(folder / "root/Notes/a.json", "1");
    WriteFileAtomically(folder / "secret.txt", "x");
    const ResourceOverlay overlay(folder / "root");
    // An empty file is an empty text, a missing one no value at all. Names are given without their
    // extension.
    EXPECT_EQ(Resources::Load("Notes/b"), "");
    EXPECT_EQ(Resources::Load("Notes/c"), std::nullopt);
    EXPECT_EQ(Resources::Load("../secret"), std::nullopt);
    EXPECT_EQ(Resources::LoadAll("Notes").at(0).name, "a");
    EXPECT_THROW(RequireWritableFolder(folder / "secret.txt/below"), IoException);
}

TEST(Files, AProbeOfTheFolderClearsTheDraftsOfKilledProbesAndNothingElse) {
    const TemporaryFolder folder;
    // The first name has both the probe's prefix and a number; the others lack one or both and
    // stay.
    for (const char* name : {".write-test.4242.tmp", "heroes.4242.tmp", ".write-test.x.tmp", "notes.txt"})
        WriteFileAtomically(folder / name, "x");
    RequireWritableFolder(folder.Location());
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Location()))
        left.push_back(entry.path().filename());
    // A directory is listed in no particular order.
    std::ranges::sort(left);
    EXPECT_EQ(left, (std::vector<std::string>{".write-test.x.tmp", "heroes.4242.tmp", "notes.txt"}));
}

// Whatever stands in the place of a file the game keeps is answered at once: nothing waits on a pipe that no one
// writes, and nothing reads a device or a file far longer than the game writes until memory runs out.
TEST(Files, AStoredFileIsReadOnlyWhenItIsAPlainFileOfSaneSize) {
    const TemporaryFolder folder;
    const Path file = folder / "kept";
    constexpr std::uintmax_t kLongest = 8;
    EXPECT_EQ(ReadStoredFile(file, kLongest), std::nullopt);
    // A plain file where its folder should be leaves nothing of that name either: not damage to keep aside.
    WriteFileAtomically(folder / "folder", "");
    EXPECT_EQ(ReadStoredFile(folder / "folder" / "kept"), std::nullopt);
    // Eight bytes just fit the limit of 8; the ninth makes the read throw.
    WriteFileAtomically(file, "12345678");
    EXPECT_EQ(ReadStoredFile(file, kLongest), "12345678");
    WriteFileAtomically(file, "123456789");
    EXPECT_THROW(ReadStoredFile(file, kLongest), IoException);

    // The sparse file is grown by resize_file to one byte past the limit, so its length can be
    // tested without writing that much.
    const std::vector<std::pair<const char*, std::function<void()>>> damage{
        {"pipe", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
        {"device", [&] { std::filesystem::create_symlink("/dev/zero", file); }},
        {"link loop", [&] { std::filesystem::create_symlink(file, file); }},
        {"folder", [&] { std::filesystem::create_directory(file); }},
        {"sparse file",
         [&] { std::filesystem::resize_file((WriteFileAtomically(file, ""), file), kLongestStoredFile + 1); }},
    };
    for (const auto& [kind, make] : damage) {
        // Removes a link and not its target, so /dev/zero is left alone.
        std::filesystem::remove(file);
        make();
        EXPECT_THROW(ReadStoredFile(file), IoException) << kind;
        EXPECT_EQ(TryReadStoredFile(file), std::nullopt) << kind;
    }
    // The reason stays in errno for a caller that tells a denied access from other failures.
    std::filesystem::remove(file);
    std::filesystem::create_symlink(file, file);
    // Cleared so that the ELOOP below cannot be left over from an earlier call.
    errno = 0;
    EXPECT_THROW(ReadStoredFile(file), IoException);
    EXPECT_EQ(errno, ELOOP);
    // Nor does a line of a log wait for a reader of a pipe in its place.
    std::filesystem::remove(file);
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    EXPECT_THROW(AppendToFile(file, "line\n"), IoException);
}

}  // namespace
}  // namespace kinfolds
