/*
 * Tests loggers that take their settings from a JSON file, and the version numbers and shared
 * logging functions beside them. The fixture lays a temporary folder over the resources, a test
 * writes its settings there, and a listener collects each console line with its type. Settings
 * have to be written before the first line is logged, since that is when they take effect.
 */
#include <gmock/gmock.h>

#include "base/exceptions.h"
#include "base/resources.h"
#include "foundation/kernel/logging/debug.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/kernel/logging/logger_settings.h"
#include "support/base/log_capture.h"

namespace kinfolds::foundation {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

// A logger of its own, which reads the settings suite that the test gives it.
struct LoggerTest : testing::Test {
    void GiveSettings(const std::string& properties) {
        WriteFileAtomically(folder / "quastelSettings.json", R"({"m_properties": [)" + properties + "]}");
    }

    // The order of these members matters: the overlay needs the folder's location, and the
    // listener writes into the lines, so each is built after what it uses and destroyed before it.
    TemporaryFolder folder;
    ResourceOverlay overlay{folder.Location()};
    QsLogger logger;
    std::vector<std::pair<LogType, std::string>> lines;
    ConsoleListener listener{[this](LogType type, std::string_view line) { lines.emplace_back(type, line); }};
};

TEST_F(LoggerTest, TagsAndColoursLinesAndPassesEveryLevel) {
    GiveSettings(R"({"type": "PlayerLoggerProperty", "m_minLogLevel": "Error"})");
    // The lowest level is set to Error above, yet this information line is still expected.
    logger.CreateQuastelChannel("Cache").LogInformationFormat("{0} of {1}", 1, true);
    logger.CreateChannel("Plain").LogWarning("w");
    logger.LogCritical("bare");
    logger.ChannelLogError("One", "a");
    logger.ChannelLogDebugFormat("Two", "{0}", 'b');
    // Leaves no line at all, unlike the critical message, which arrives as an error.
    logger.LogAssertion("ignored");

    EXPECT_THAT(lines, ElementsAre(Pair(LogType::Info, "<color=#4E85E1>[[QS_Cache]] 1 of True</color>"),
                                   Pair(LogType::Warning, "[Plain] w"), Pair(LogType::Error, "bare"),
                                   Pair(LogType::Error, "[One] a"), Pair(LogType::Info, "[Two] b")));
}

TEST_F(LoggerTest, StaysSilentWithoutAPropertyOrAtLevelNone) {
    // Each round needs a new logger, because the settings differ. Neither an empty list nor the
    // level None lets even a critical line through.
    for (const char* properties : {"", R"({"type": "PlayerLoggerProperty", "m_minLogLevel": "None"})"}) {
        GiveSettings(properties);
        QsLogger().LogCritical("unheard");
    }
    EXPECT_THAT(lines, IsEmpty());
}

TEST_F(LoggerTest, PresetAppliesToTheVeryFirstLineUntilItIsReplaced) {
    GiveSettings(R"({"type": "PlayerLoggerProperty", "m_channelsPreset": {"m_otherChannels": false,
        "m_channelSettings": [{"name": "UI", "enabled": true}, {"name": "Heroes", "enabled": false}]}})");
    const auto logOnAll = [&] {
        for (const char* name : {"Heroes", "UI", "Other"}) {
            logger.ChannelLogInformation(name, "x");
        }
    };
    // The preset lets only "UI" through, as "Heroes" is off and "Other" falls under
    // m_otherChannels.
    logOnAll();
    logger.DisableAllChannels();
    logOnAll();
    // Replaces the preset as well: the excepted "UI" is now silent and "Other" speaks, which gives
    // the second and last line.
    logger.EnableAllChannelsExcept(QsLogger::ChannelNames{"UI", "Heroes"});
    logOnAll();
    LogChannel& off = logger.CreateChannel("Off");
    // The switch on the channel itself holds back errors too.
    off.IsEnabled = false;
    off.LogError("x");

    EXPECT_THAT(lines, ElementsAre(Pair(LogType::Info, "[UI] x"), Pair(LogType::Info, "[Other] x")));
}

TEST_F(LoggerTest, SuiteAnswersTheFirstPropertyOfExactlyThatType) {
    struct Derived : PlayerPipelineJobProperty {};
    // An entry of an unknown type is skipped without spoiling the rest, and of the two versions
    // the first one answers.
    GiveSettings(
        R"({"type": "Unknown"}, {"type": "PlayerVersionProperty", "m_version": "1.4.2"}, {"type": "PlayerVersionProperty", "m_version": "9"})");
    const auto suite = PlayerPackageSuite::Load();
    suite->AddProperty(std::make_shared<Derived>());

    EXPECT_EQ(suite->GetProperty<PlayerVersionProperty>()->Version.ToString(), "1.4.2");
    // The suite holds only a derived property, which does not count as its base type.
    EXPECT_EQ(suite->GetProperty<PlayerPipelineJobProperty>(), nullptr);
}

TEST(Version, MissingPatchIsOneAndAnUnreadablePartIsZero) {
    const std::pair<const char*, const char*> cases[] = {{"", "0.0.1"},      {"2", "2.0.1"},     {"2.5", "2.5.1"},
                                                         {"2.5.0", "2.5.0"}, {"2.x.3", "2.0.3"}, {"1.2.3.4", "1.2.3"}};
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(Version(text).ToString(), expected);
    }
    // The missing patch is read as 1, so "1.2" means 1.2.1 and ranks above 1.2.0.
    EXPECT_GT(Version("1.2"), Version("1.2.0"));
}

TEST(SharedLog, FacadeDropsItsSwitchedOffFormsAndTablesUseChannelNames) {
    test::LogCapture log;
    // This call and the next two write nothing, so only the warning and the server error are
    // counted below.
    Debug::Log("off");
    Debug::LogDebugFormat("{0}", "off");
    Debug::LogException(Exception("off"));
    Debug::LogWarning(Debug::FormatTextInUserContext("abc"));
    LogChannels::LogServerActionError(LogChannels::ServerActions(), "shop/buy", "refused");

    // Stops the test here if the count is wrong, as the next lines index into the list.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text, "'abc'");
    EXPECT_EQ(log.Lines()[1].text, "[Actions] shop/buy Action Response: ERROR! refused");
}

}  // namespace
}  // namespace kinfolds::foundation
