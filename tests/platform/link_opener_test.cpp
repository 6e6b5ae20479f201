#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "base/dispatcher.h"
#include "base/files.h"
#include "base/format.h"
#include "platform/link_opener.h"
#include "support/base/log_capture.h"

namespace kinfolds::platform {
namespace {

// An opener of the desktop's that notes the address it was given and ends with the given status, alone on PATH.
class DesktopOpener : public testing::Test {
protected:
    DesktopOpener() : m_path(std::getenv("PATH")) { setenv("PATH", folder.Location().c_str(), 1); }
    ~DesktopOpener() override { setenv("PATH", m_path.c_str(), 1); }

    void Install(int status) const {
        const Path opener = folder / "xdg-open";
        WriteFileAtomically(opener,
                            Format("#!/bin/sh\nprintf %s \"$1\" > \"{0}\"\nexit {1}\n", given.string(), status));
        chmod(opener.c_str(), 0755);
    }

    const TemporaryFolder folder;
    const Path given = folder / "given";
    test::LogCapture log;

private:
    std::string m_path;
};

TEST_F(DesktopOpener, OpensOnlyWhenTheOpenerSaysItHas) {
    EXPECT_FALSE(BlockOn(OpenWithDesktopOpener("https://example.test/privacy")));
    EXPECT_TRUE(log.Has("There is no xdg-open on PATH"));

    // What it answers when it finds no browser.
    Install(3);
    EXPECT_FALSE(BlockOn(OpenWithDesktopOpener("https://example.test/privacy")));
    EXPECT_EQ(TryReadFile(given), "https://example.test/privacy");
    EXPECT_TRUE(log.Has("could not open the address"));

    Install(0);
    EXPECT_TRUE(BlockOn(OpenWithDesktopOpener("https://example.test/a b;c")));
    EXPECT_EQ(TryReadFile(given), "https://example.test/a b;c");
}

}  // namespace
}  // namespace kinfolds::platform
