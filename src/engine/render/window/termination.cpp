#include "engine/render/window/termination.h"

#include <SDL2/SDL.h>

#include <csignal>

namespace kinfolds::engine {
namespace {

// Written by the handler, so only of a type that a signal may write.
volatile std::sig_atomic_t s_asking = 0;
volatile std::sig_atomic_t s_asked = 0;

extern "C" void OnTermination(int signal) {
    if (s_asking) {
        s_asked = 1;
        return;
    }
    // Ends as the signal would have without a handler, once this returns and the signal is no longer held.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void Termination::EndAtOnce() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    s_asking = 0;
    struct sigaction action{};
    action.sa_handler = OnTermination;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT}) {
        sigaction(signal, &action, nullptr);
    }
}

void Termination::AskFromNowOn() {
    s_asking = 1;
}

bool Termination::Asked() {
    return s_asked != 0;
}

}  // namespace kinfolds::engine
