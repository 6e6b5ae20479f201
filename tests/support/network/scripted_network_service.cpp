/*
 * Records each sent action in a deque and answers it later, by hand or from a standing handler.
 * Success passes through Succeed and failure through Report, which mark the action, run its
 * callback and then broadcast the result. Answered actions stay in the record, so a test can still
 * count and inspect them.
 */
#include "support/network/scripted_network_service.h"

#include "base/format.h"
#include "network/network_events.h"

namespace kinfolds::test {

using namespace network;

namespace {

// The action is marked before the callback runs, so a callback that looks for unanswered actions
// no longer finds this one.
void Report(ScriptedNetworkService::SentAction& action, const ResponseStatus& status) {
    action.answered = true;
    InvokeIfSet(action.callbackKO, status);
    BroadcastActionError(action.name, status);
}

}  // namespace

std::vector<std::string> ScriptedNetworkService::Names() const {
    std::vector<std::string> names;
    for (const SentAction& action : sent)
        names.push_back(action.name);
    return names;
}

int ScriptedNetworkService::Count(std::string_view name) const {
    return static_cast<int>(std::ranges::count(sent, name, &SentAction::name));
}

const ScriptedNetworkService::SentAction& ScriptedNetworkService::LastSent(std::string_view name) const {
    // Searches from the newest back, and takes answered actions into account too.
    for (auto action = sent.rbegin(); action != sent.rend(); ++action) {
        if (action->name == name) return *action;
    }
    throw InvalidOperationException(Format("'{0}' was never sent", name));
}

bool ScriptedNetworkService::HasGameActionsUnanswered() const {
    return std::ranges::any_of(sent, [](const SentAction& action) { return !action.answered; });
}

void ScriptedNetworkService::Fail(std::string_view name, const ResponseStatus& status) {
    Report(Unanswered(name), status);
}

void ScriptedNetworkService::Deliver() {
    // By index, because a callback may send more.
    for (size_t i = 0; i < sent.size(); ++i) {
        const auto handler = m_handlers.find(sent[i].name);
        // An action with no handler stays unanswered for a later Reply or Fail. Succeed holds a
        // reference into the deque, which remains valid when a callback appends to it.
        if (!sent[i].answered && handler != m_handlers.end()) Succeed(sent[i], handler->second(sent[i].request));
    }
}

void ScriptedNetworkService::FlushGameActions() {
    ++flushCount;
    // Flushing marks what has been sent so far and answers nothing. An action sent afterwards
    // starts unflushed.
    for (SentAction& action : sent)
        action.flushed = true;
}

DateTime ScriptedNetworkService::ServerTimeUTC() const {
    return serverTime.value_or(DateTime::UtcNow()).WithKind(DateTimeKind::Utc);
}

DateTime ScriptedNetworkService::ServerTimeLocal() const {
    return ServerTimeUTC().ToLocalTime();
}

void ScriptedNetworkService::Send(GameAction action) {
    // The request is packed at once, so the record holds its content as it was when sent.
    sent.push_back({.name = std::string(action.messageId),
                    .request = protocol::Pack(action.request),
                    .callbackOK = std::move(action.callbackOK),
                    .callbackKO = std::move(action.callbackKO)});
}

ScriptedNetworkService::SentAction& ScriptedNetworkService::Unanswered(std::string_view name) {
    // Takes the oldest match: of two waiting actions with the same name, the first answer goes to
    // the first sent and the next answer to the second.
    for (SentAction& action : sent) {
        if (action.name == name && !action.answered) return action;
    }
    throw InvalidOperationException(Format("No '{0}' is waiting for an answer", name));
}

void ScriptedNetworkService::Succeed(SentAction& action, const pb::Any& response) {
    action.answered = true;
    // When the success callback throws, the success event is skipped, and the error callback and
    // error event follow instead.
    try {
        InvokeIfSet(action.callbackOK, response);
        BroadcastActionSuccess(action.name, response);
    } catch (const std::exception& failure) {
        Report(action, {StatusCode::InternalError, std::string("Error processing action callback: ") + failure.what()});
    }
}

}  // namespace kinfolds::test
