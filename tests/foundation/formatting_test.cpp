/*
 * Pins the exact text that the number, duration and string helpers return, along with the calendar
 * arithmetic and stored date forms of TimeUtils. The FormattingTest cases take their unit names
 * from a small fixed table in the fixture's localiser, so the expected texts do not hang on real
 * translations. Their tables go through one helper that compares pairs of actual and expected
 * text. The Calendar tests need no fixture, and the stopwatch test brings its own engine clock and
 * log capture.
 */
#include <gmock/gmock.h>
#include <google/protobuf/timestamp.pb.h>

#include "foundation/extensions/extension_methods.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/text/string_utils.h"
#include "foundation/time/real_time_stop_watch.h"
#include "foundation/time/time_utils.h"
#include "support/base/log_capture.h"
#include "support/engine/test_engine.h"
#include "support/foundation/test_services.h"

namespace kinfolds::foundation {
namespace {

using S = StringUtils;

struct FormattingTest : testing::Test {
    FormattingTest() {
        // The table has a plural entry for TID_HERO and none for TID_GEAR, the difference that the
        // PluralizeTid rows rest on.
        services.localiser->texts = {
            {"TID_GEN_TIME_HOURS_ABBR", "h"},  {"TID_GEN_TIME_MINUTES_ABBR", "m"},  {"TID_GEN_TIME_SECONDS_ABBR", "s"},
            {"TID_GEN_TIME_MINUTE", "minute"}, {"TID_GEN_TIME_SECONDS", "seconds"}, {"TID_GEN_FILESIZE_B", "B"},
            {"TID_GEN_FILESIZE_KB", "KB"},     {"TID_GEN_FILESIZE_MB", "MB"},       {"TID_HERO_PL", "Heroes"}};
    }

    // The whole list is built before the loop starts, so a formatter that throws ends the test
    // before any row is compared. A mismatch fails only its own row and the loop goes on.
    static void ExpectTexts(std::initializer_list<std::pair<std::string, const char*>> cases) {
        for (const auto& [actual, expected] : cases) {
            EXPECT_EQ(actual, expected);
        }
    }

    test::TestServices services;
};

TEST_F(FormattingTest, Numbers) {
    using enum FileSizePrecision;
    // Some rows pin rounding. As a double, 1.005 lies just below its decimal value, so rounding
    // the binary number would give 1.00, not 1.01. Likewise 0.1f widened to a double shows stray
    // digits by the ninth place, yet "0.1" is expected. In the size rows 1536 / 1024 is 1.5 KB,
    // while held to MB it is about 0.0015 and shows as 0.
    ExpectTexts({
        {S::FormatNumber(1234567), "1,234,567"},
        {S::FormatNumber(7, 3, false), "007"},
        {S::FormatNumber(2.5, 2), "2.5"},
        {S::FormatNumber(2.5, 2, 0, true, true), "2.50"},
        {S::FormatNumber(3.0, 2), "3"},
        {S::FormatNumber(2.5, 0), "3"},
        {S::FormatNumber(1.005, 2), "1.01"},
        {S::FormatNumber(0.1f, 9), "0.1"},
        {S::FormatBigNumber(1234567), "1.23M"},
        {S::FormatBigNumber(999), "999"},
        {S::FormatBigNumber(1500, 2, 9999), "1,500"},
        {S::FormatBigNumber(-2500, 1), "-2.5K"},
        {S::FormatBigNumber(1e24), "100s"},
        {S::FormatBigNumber(5e9, 2, 0, 1e6), "5,000M"},
        {S::MultiplierToPercentageIncrease(1.004, true), "+0.4%"},
        {S::MultiplierToPercentageIncrease(1, true), "+0%"},
        {S::MultiplierToPercentageIncrease(0.8, true), "-20%"},
        {S::MultiplierToPercentageIncrease(0.8, false), "20%"},
        {S::MultiplierToPercentage(12.5), "1,250%"},
        {S::FormatFileSize(1536, 1), "1.5 KB"},
        {S::FormatFileSize(1536, 1, 0, true, false, B, B), "1,536 B"},
        {S::FormatFileSize(1536, 1, 0, true, false, MB), "0 MB"},
    });

    // Set after the table, whose rows expect a comma between thousands and a point before
    // decimals; German swaps the two.
    services.localiser->culture = Culture::FromIsoCode("de-DE");
    EXPECT_EQ(S::FormatNumber(-1234.5, 1), "-1.234,5");
}

TEST_F(FormattingTest, Durations) {
    using enum EFormat;
    // A call through a function pointer gets no default arguments, so rows using it spell out all
    // five; the others call TimeUtils::FormatTime directly.
    const auto time = &TimeUtils::FormatTime;
    // 3725 is 1 h 2 min 5 s, and 90061 is one day, hour, minute and second. 3605 is 1 h 0 min 5 s:
    // with two units the zero minutes take the second place and the seconds drop out. -0.3 rounds
    // to zero but keeps its sign.
    ExpectTexts({
        {time(3725, Digits, 3, EPrecision::Hours, false), "1:02:05"},
        {time(3725, DigitsPadWithZeros, 3, EPrecision::Hours, false), "01:02:05"},
        {time(3725, DigitsPadWithZeros, 5, EPrecision::Years, true), "0000:00 01:02:05"},
        {TimeUtils::FormatTime(90061, Digits, 5), "1 01:01:01"},
        {time(400 * 86400, Digits, 1, EPrecision::Days, false), "400"},
        {TimeUtils::FormatTime(3605, AbbreviationsWithoutZeroValues, 3), "1h 5s"},
        {TimeUtils::FormatTime(3605, Abbreviations, 2), "1h 0m"},
        {TimeUtils::FormatTime(0, WordsWithoutZeroValues, 2), "0 seconds"},
        {TimeUtils::FormatTime(62, Words, 2), "1 minute 2 seconds"},
        {TimeUtils::FormatTime(-0.3, Digits, 1), "-0"},
        {TimeUtils::FormatTime(5, Digits, 0), ""},
        {TimeUtils::FormatTime(29.5, Digits, 1), "30"},
        {TimeUtils::FormatTime(29.4, Digits, 1), "29"},
    });
    // Two units of 3725 s are 1 h 2 min, so the 5 s are cut and 3720 remains.
    EXPECT_EQ(TimeUtils::RoundSeconds(3725, 2), 3720);
    EXPECT_EQ(TimeUtils::RoundSeconds(59, 3), 59);
    EXPECT_EQ(TimeUtils::RoundSeconds(59, 0), 0);
}

TEST_F(FormattingTest, Texts) {
    // Lengths count characters, not bytes: "aé" is two characters in three bytes. The emoji lies
    // above U+FFFF, so it is written as a surrogate pair of two escapes.
    ExpectTexts({
        {S::PluralizeTid("TID_HERO", 0), "TID_HERO"},
        {S::PluralizeTid("TID_HERO", 2), "TID_HERO_PL"},
        {S::PluralizeTid("TID_GEAR", 2), "TID_GEAR"},
        {S::SplitWords("maxHeroLevel", CapitalStyle::Default), "max Hero Level"},
        {S::SplitWords("maxHeroLevel", CapitalStyle::SentenceCase), "Max hero level"},
        {S::SplitWords("hero's maxHP"), "Hero's Max HP"},
        {S::Capitalize("GO! NOW.x", CapitalStyle::SentenceCase), "Go! Now.x"},
        {S::FirstLetterToUpper("élan"), "Élan"},
        {S::EncodeNonAsciiCharacters("é😀"), "\\u00e9\\ud83d\\ude00"},
        {S::DecodeEncodedNonAsciiCharacters("a\\u00e9\\ud83d\\ude00\\u1"), "aé😀\\u1"},
        {S::FormatPath((ShareFolder() / "assets").string() + "\\Art/a.b.png", PathFormat::ProjectRootWithoutExtension),
         "Assets/Art/a.b"},
        {Truncate("aébc", 2), "aé"},
        {Truncate("abc", 5), "abc"},
    });
    EXPECT_THROW(S::DecodeEncodedNonAsciiCharacters("\\u00zz"), FormatException);
    // The later a replaces the earlier one, b ends at its second equals sign, and "c?d=4" yields
    // no pair.
    EXPECT_THAT(S::GetURLParams("x?a=0&a=1&b=2=3&c?d=4"),
                testing::ElementsAre(testing::Pair("a", "1"), testing::Pair("b", "2")));
}

TEST_F(FormattingTest, NamesSortInTheOrderOfTheLanguage) {
    services.localiser->culture = Culture::FromIsoCode("en-GB");
    // Plain byte order would fail both checks: "B" comes before "a", and the bytes of U+00C5 come
    // after "Z".
    EXPECT_LT(S::CompareInCulture("apple", "Banana"), 0);
    EXPECT_LT(S::CompareInCulture("\u00c5sa", "Zoe"), 0);
    EXPECT_EQ(S::CompareInCulture("Zoe", "Zoe"), 0);
    // Swedish puts the ring after the last letter.
    services.localiser->culture = Culture::FromIsoCode("sv-SE");
    EXPECT_GT(S::CompareInCulture("\u00c5sa", "Zoe"), 0);
}

TEST(Calendar, DaysAndWeeks) {
    const DateTime sunday(2026, 3, 8, 23, 0, 0), monday(2026, 3, 9);
    EXPECT_EQ(TimeUtils::GetSecondsForTheWeekToFinish(sunday), 3600);
    EXPECT_EQ(TimeUtils::GetSecondsForTheWeekToFinish(monday), 604800);
    // The two moments are one hour apart, but midnight lies between them, so they count as one
    // day.
    EXPECT_EQ(TimeUtils::GetAmountNaturalDaysBetweenTimestamps(sunday, monday), 1);
    // The result is unsigned: a reversed pair gives 0 instead of wrapping round, and a span too
    // long for 32 bits stops at the maximum.
    EXPECT_EQ(TimeUtils::GetSecondsBetweenTimestamps(monday, sunday), 0u);
    EXPECT_EQ(TimeUtils::GetSecondsBetweenTimestamps(DateTime::MinValue(), monday), UINT32_MAX);

    EXPECT_FALSE(TimeUtils::AreThisTwoDatesInTheSameWeek(sunday, monday));
    EXPECT_TRUE(TimeUtils::AreThisTwoDatesInTheSameWeek(sunday, monday, DayOfWeek::Sunday));
    // These are a Wednesday and the Thursday after it, yet a change of year puts them in different
    // weeks.
    EXPECT_FALSE(TimeUtils::AreThisTwoDatesInTheSameWeek({2025, 12, 31}, {2026, 1, 1}));
}

TEST(Calendar, StoredAndSentForms) {
    const DateTime date(2026, 3, 5, 14, 7, 9);
    EXPECT_EQ(TimeUtils::DateTimeToTimestamp(date), "03/05/2026 14:07:09");
    EXPECT_EQ(TimeUtils::ServerTimestampToDateTime("03/05/2026 14:07:09"), date);
    EXPECT_EQ(TimeUtils::ServerTimestampToDateTime("soon"), DateTime::MinValue());
    EXPECT_EQ(TimeUtils::TimestampToDate(TimeUtils::DateToTimestamp(date)), date);

    // Nanos in a protobuf timestamp count forward and are not negative, so -0.25 s is stored as -1
    // s plus 0.75 s.
    const auto beforeEpoch = TimeUtils::DateTimeToServerTimestamp(DateTime::UnixEpoch().AddSeconds(-0.25));
    EXPECT_EQ(std::pair(beforeEpoch.seconds(), beforeEpoch.nanos()), std::pair(int64_t{-1}, 750'000'000));
    EXPECT_THROW(TimeUtils::DateTimeToServerTimestamp(date), ArgumentException);
}

TEST(RealTimeStopWatch, LeavesOutPausesAndLogsMisuse) {
    test::TestEngine engine;
    test::LogCapture log;
    RealTimeStopWatch watch(LogChannels::Tutorial());
    watch.Start();
    engine.clock.Advance(2);
    // The first split returns 0 although 2 s have passed, and starts the measuring. The next
    // covers 1 s before the pause and 1 s after it, leaving out the 5 s between.
    EXPECT_EQ(watch.Split("a"), 0);
    engine.clock.Advance(1);
    watch.Pause();
    engine.clock.Advance(5);
    watch.Resume();
    engine.clock.Advance(1);
    EXPECT_EQ(watch.Split("b"), 2);

    // Resuming a running watch and splitting a stopped one are the two misuses counted below.
    watch.Resume();
    watch.Stop();
    EXPECT_EQ(watch.Split("c"), -1);
    EXPECT_EQ(watch.Accumulated(), 2);
    EXPECT_EQ(log.Errors().size(), 2u);
}

}  // namespace
}  // namespace kinfolds::foundation
