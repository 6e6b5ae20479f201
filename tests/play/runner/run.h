#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "base/clock.h"
#include "base/console.h"
#include "base/exceptions.h"
#include "base/random.h"
#include "engine/scene/engine.h"
#include "engine/scene/fwd.h"
#include "platform/folders.h"

namespace kinfolds::play {

struct Options {
    std::uint64_t seed = 1;
    // A temporary folder when empty.
    Path dataFolder;
    Path shotFolder;
    std::string server;
    // A PEM file whose certificates that server may show; then the game speaks TLS to it.
    Path trustedCertificates;
    std::string scene;
    // Pixels of the display; the default one when zero.
    glm::ivec2 displaySize{0, 0};
    bool tutorial = false;
    bool dev = false;
};

// What a script expected did not happen.
class PlayFailure : public Exception {
public:
    using Exception::Exception;
};

// One run of a script: an engine on a stepped clock, and the errors logged so far that the script has yet to expect.
class Run : public Owner {
public:
    static constexpr int kFramesPerSecond = 30;
    // The seconds of game time that a verb waits for what it needs.
    static constexpr double kPatience = 60;

    explicit Run(Options runOptions);
    ~Run() override;

    // The clock waits for workers and requests before each frame. Against a server run apart, which keeps the
    // system's time, it also waits for the system's clock, so that the game's never runs ahead of the server's.
    void Step(int frames = 1);
    void Play(double seconds);
    bool PlayUntil(const std::function<bool()>& condition, double seconds = kPatience);
    // Fails with "gave up waiting for ..." when the condition does not come to hold.
    void WaitFor(const std::string& what, const std::function<bool()>& condition);
    // Pauses the game, lets the time pass without frames, and resumes it.
    void Away(double seconds);
    // Lets the time pass while the game runs. Frames come at their rate for a moment, and while the game waits on
    // the server, whose replies would come long before its wait ran out; the rest of the time passes in one frame.
    void PassTime(double seconds);
    // Quits the engine and makes a new one. The clock and the data folder stay.
    void RestartEngine();
    // Quits the engine for good, as the game does when the player leaves it.
    void End();

    // Forgets the logged errors that hold the text; false when there are none.
    bool TakeErrors(const std::string& piece);
    void FailOnErrors();
    // While they are tolerated only exceptions fail the run. Those still unexpected at the end are forgotten.
    void TolerateErrors(bool tolerate);

    const Options options;
    SteppedClock clock;
    // What a script noted from the screen, by name, for "$NAME" in its later lines.
    std::map<std::string, std::string> notes;
    // Raised between the engine's quit notices and its destruction, for whatever must not outlive it.
    Event<> engineEnding;
    // The controls that the monkey leaves alone.
    std::function<bool(const engine::SceneObject&)> monkeyAvoids;
    // What the monkey may do now and then beyond the input: make the server refuse or lose a request, restart.
    std::function<void(Random& random)> monkeyMischief;
    // Pieces of the errors that the game logs by design for what the monkey may do, and for time away while it
    // waits on the server.
    std::vector<std::string> monkeyExpects;
    std::vector<std::string> monkeyExpectsAfterAway;
    // Pieces of the errors that follow from an expected one, as the actions after a refused one in its packet.
    std::vector<std::string> followingErrors;
    // Whether the game is waiting on the server against the real-time clock, as its start-up does.
    std::function<bool()> waitsOnServer;

private:
    void StartEngine();
    void EndEngine();

    // When the clock keeps to the system's: the moment at which its time was the system's.
    std::optional<std::chrono::steady_clock::time_point> m_pacedFrom;
    TemporaryFolder m_temporary;
    platform::DataFolder m_dataFolder;
    std::mutex m_errorsMutex;
    std::vector<std::string> m_errors;
    bool m_toleratesErrors = false;
    std::optional<std::string> m_untoleratedException;
    ConsoleListener m_listener;
    std::unique_ptr<engine::Engine> m_engine;
};

}  // namespace kinfolds::play
