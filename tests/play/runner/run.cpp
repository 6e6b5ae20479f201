/*
 * Drives the engine frame by frame on a clock that moves only when told to, and collects the
 * errors logged meanwhile. Playing and waiting come down to Step, which lets pending work finish,
 * advances the clock and then runs the frame; Away and PassTime also move the clock without
 * frames. After End there is no engine, so no more time can be played.
 */
#include "play/runner/run.h"

#include <thread>

#include "base/dispatcher.h"
#include "base/numbers.h"
#include "base/text.h"
#include "engine/assets/assets.h"
#include "engine/render/display.h"

namespace kinfolds::play {

// The members are initialised in the order of their declaration: the temporary folder before the
// data folder that may lie in it, and the error list with its mutex before the listener that
// writes to them.
Run::Run(Options runOptions)
    : options(std::move(runOptions)),
      clock(options.seed),
      m_dataFolder(options.dataFolder.empty() ? m_temporary / "data" : options.dataFolder),
      m_listener([this](LogType type, std::string_view line) {
          const std::lock_guard lock(m_errorsMutex);
          if (type >= LogType::Error) m_errors.push_back(Console::StripTags(line));
          // Kept apart from the list, so that neither TakeErrors nor TolerateErrors removes it.
          if (type == LogType::Exception && m_toleratesErrors) m_untoleratedException = m_errors.back();
      }) {
    // A server run apart keeps the system's time, and the game's starts from it.
    if (!options.server.empty()) {
        const std::chrono::duration<double> sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        clock.SetUtcNow(DateTime::UnixEpoch() + TimeSpan::FromSeconds(sinceEpoch.count()));
        m_pacedFrom = std::chrono::steady_clock::now();
    }
    StartEngine();
}

Run::~Run() {
    EndEngine();
}

void Run::StartEngine() {
    m_engine = std::make_unique<engine::Engine>();
    if (options.displaySize.x > 0 && options.displaySize.y > 0) engine::Display::SetSize(options.displaySize);
    engine::Assets::AddFolder(ShareFolder() / "tests/play/assets");
}

void Run::EndEngine() {
    // Makes a second call harmless, as when the destructor follows End.
    if (!m_engine) return;
    m_engine->Quit();
    engineEnding.InvokeGuarded();
    m_engine.reset();
}

void Run::End() {
    EndEngine();
}

void Run::RestartEngine() {
    EndEngine();
    StartEngine();
}

void Run::Step(int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        if (m_engine->IsQuitting()) throw PlayFailure("the game has quit");
        if (!PendingWork::WaitUntilNone()) throw PlayFailure("a worker or a request does not come to an end");
        // The division drops the fraction of a tick; the added tick keeps thirty frames from
        // falling short of a second.
        clock.Advance(TimeSpan(TimeSpan::TicksPerSecond / kFramesPerSecond + 1));
        if (m_pacedFrom) {
            const std::chrono::duration<double> played(clock.Realtime());
            std::this_thread::sleep_until(*m_pacedFrom +
                                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(played));
        }
        m_engine->RunFrame();
        // What stays on screen for a while, as a message waiting for a tap, is seen at this pace.
        constexpr int kFramesBetweenInvariants = 15;
        if (invariant && ++m_framesRun % kFramesBetweenInvariants == 0) invariant();
    }
}

void Run::Play(double seconds) {
    Step(CeilToInt(seconds * kFramesPerSecond));
}

bool Run::PlayUntil(const std::function<bool()>& condition, double seconds) {
    // The condition is tested before the first frame and again after the last, so a limit of zero
    // seconds just tests it once.
    for (int frames = CeilToInt(seconds * kFramesPerSecond); !condition(); --frames) {
        if (frames <= 0) return false;
        Step();
    }
    return true;
}

void Run::WaitFor(const std::string& what, const std::function<bool()>& condition) {
    if (!PlayUntil(condition)) throw PlayFailure("gave up waiting for " + what);
}

void Run::Away(double seconds) {
    m_engine->SetPaused(true);
    PendingWork::WaitUntilNone();
    clock.Advance(seconds);
    m_engine->SetPaused(false);
    Step();
}

// Ten seconds with no wait on the server run about two seconds as frames, and the other eight pass
// at once. While the game does wait, frames go on for up to kPatience.
void Run::PassTime(double seconds) {
    constexpr double kFrame = 1.0 / kFramesPerSecond;
    // What a running game finishes within moments, such as a screen showing what the tutorial waits for.
    constexpr double kMoments = 2;
    const auto waits = [this](double played) {
        return played < kMoments || (played < kPatience && waitsOnServer && waitsOnServer());
    };
    double left = seconds;
    for (double played = 0; left > kFrame && waits(played); played += kFrame) {
        Step();
        left -= kFrame;
    }
    // One frame is held back because the Step below adds it; the maximum keeps the clock from
    // being turned back when less than a frame is left.
    clock.Advance(std::max(left - kFrame, 0.0));
    Step();
}

bool Run::TakeErrors(const std::string& piece) {
    const std::lock_guard lock(m_errorsMutex);
    return std::erase_if(m_errors, [&](const std::string& error) { return ContainsText(error, piece); }) > 0;
}

void Run::FailOnErrors() {
    const std::lock_guard lock(m_errorsMutex);
    if (m_untoleratedException) throw PlayFailure("an exception was logged: " + *m_untoleratedException);
    if (!m_toleratesErrors && !m_errors.empty()) throw PlayFailure("an error was logged: " + m_errors.front());
}

void Run::TolerateErrors(bool tolerate) {
    const std::lock_guard lock(m_errorsMutex);
    // Clears the list only if errors were tolerated until now, so switching tolerance on keeps
    // those that were already logged.
    if (std::exchange(m_toleratesErrors, tolerate)) m_errors.clear();
}

}  // namespace kinfolds::play
