#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "base/files.h"
#include "engine/assets/node.h"
#include "engine/audio/audio_mixer.h"
#include "engine/render/gl/texture.h"
#include "engine/render/window/window.h"
#include "platform/folders.h"
#include "support/engine/test_engine.h"

namespace kinfolds::engine {
namespace {

// Lets a read that waits on the pipe for a writer go on after a while, so that a test of it ends, and tells whether
// it had to.
class PipeRelease {
public:
    explicit PipeRelease(Path pipe)
        : m_thread([this, pipe = std::move(pipe)] {
              std::unique_lock lock(m_mutex);
              if (m_done.wait_for(lock, std::chrono::seconds(30), [this] { return m_over; })) return;
              m_released = true;
              close(open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
          }) {}
    // Whether the read waited.
    bool End() {
        {
            const std::lock_guard lock(m_mutex);
            m_over = true;
        }
        m_done.notify_one();
        m_thread.join();
        return m_released;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_over = false;
    bool m_released = false;
    std::thread m_thread;
};

// A pipe where a shipped document, picture or sound should be is answered as a file that cannot be read, at once,
// rather than waited on for a writer that never comes.
TEST(ShippedFiles, APipeInPlaceOfAShippedFileIsRefusedWithoutWaiting) {
    const TemporaryFolder data;
    const platform::DataFolder folder(data.Location());
    const test::TestEngine engine;
    Window::RequireContext();
    const Path pipe = data / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::function<void()> read;
    };
    for (const auto& [name, read] : {
             Case{"a document", [&] { Node::ParseFile(pipe, "assets/pipe.asset"); }},
             Case{"a picture", [&] { Texture(pipe).Bind(); }},
             Case{"a sound", [&] { MeasureSound(pipe); }},
         }) {
        PipeRelease release(pipe);
        bool refused = false;
        try {
            read();
        } catch (const Exception&) {
            refused = true;
        }
        EXPECT_FALSE(release.End()) << name << " waited on the pipe";
        EXPECT_TRUE(refused) << name;
    }
}

}  // namespace
}  // namespace kinfolds::engine
