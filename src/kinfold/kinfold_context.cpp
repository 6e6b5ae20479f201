/*
 * Carries the steps that the kinfold modules share: reading kinfold messages into the record,
 * telling the player about a status, and logging failures. Handle is the barrier for exceptions:
 * work that throws becomes an error line and a false result, which the SetNewKinfold methods pass
 * on to their callers.
 */
#include "kinfold/kinfold_context.h"

namespace kinfolds::kinfold {

void KinfoldContext::FlushOnce(bool& isFirstTime) const {
    if (std::exchange(isFirstTime, false)) network->FlushGameActions();
}

// A status that is not in the list shows nothing, so callers list just the numbers worth a
// message.
void KinfoldContext::Notice(int status, Notices notices) const {
    for (const auto& [number, text] : notices) {
        if (number == status) Notice(text);
    }
}

// With 60 seconds counted from 12:00:00, a server time of 12:00:45 leaves 15 seconds, and 12:01:10
// leaves zero.
TimeSpan KinfoldContext::RemainingCooldown(DateTime since, int seconds) const {
    return std::max(since.AddSeconds(seconds) - network->ServerTimeUTC(), TimeSpan::Zero());
}

bool KinfoldContext::ValidateKinfold(const char* operation) const {
    if (!record->kinfoldId().empty()) return true;
    Log().LogErrorFormat("\"{0}\": Kinfold is not yet initialized for this player, skipping.", operation);
    return false;
}

bool KinfoldContext::SetNewKinfold(const rpc::dtos::kinfolds::KinfoldDTO& kinfold) const {
    // The right side of the assignment is evaluated first, so when Parse throws, Change() has not
    // been called.
    return Handle("The kinfold cannot be read and is ignored: {0}",
                  [&] { record->Change() = KinfoldInstance::Parse(kinfold); });
}

bool KinfoldContext::SetNewKinfoldAndMainLoop(const rpc::dtos::kinfolds::KinfoldDTO& kinfold,
                                              const rpc::dtos::mainLoop::MainLoopDTO& loop) const {
    if (!SetNewKinfold(kinfold)) return false;
    // The result tells whether the kinfold was taken over; it is true even when the main loop is
    // already gone.
    if (const auto service = mainLoop.lock()) service->SetMainLoopFromServer(loop, kinfold);
    return true;
}

bool KinfoldContext::Handle(const char* errorLine, const Action& work) {
    try {
        work();
        return true;
    } catch (const std::exception& failure) {
        // Two of the lines have a place for a stack trace.
        Log().LogErrorFormat(errorLine, failure.what(), "");
        return false;
    }
}

void KinfoldContext::Fail(const char* errorLine, const network::ResponseStatus& status, const Action& onFailure) {
    foundation::LogChannels::ServerActions().LogErrorFormat(errorLine, status.ErrorDetail);
    InvokeIfSet(onFailure);
}

}  // namespace kinfolds::kinfold
