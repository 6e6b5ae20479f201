/*
 * Steps in before an action is sent and lets an authored mock answer or alter it while its
 * tutorial window is open. The constructor groups the entries by message id, and Send looks there
 * for a mock that applies. Without one the action goes to the base class unchanged. With one the
 * request is edited first; then either the mock's own reply goes straight to the callback, or the
 * server's reply is edited on its way back.
 */
#include "state/tutorial_override/network_service_tutorial.h"

#include "foundation/kernel/logging/log_channels.h"
#include "foundation/messaging/messenger_service.h"
#include "platform/reachability.h"

namespace kinfolds::state {
namespace {

using network::GameAction;
using StepState = PersistenceDataTutorialStep::State;

const foundation::LogChannel& Log() {
    return foundation::LogChannels::ServerActions();
}

// Compares the state with an inclusive range, so it depends on the order of the enum's values.
// Both ends of the window use it with different ranges.
bool StepIsIn(const ITutorialSteps& tutorial, const std::string& stepSku, StepState first, StepState last) {
    if (stepSku.empty()) return true;
    const auto state = tutorial.GetStepState(stepSku);
    if (!state)
        Log().LogErrorFormat("A tutorial override names the step '{0}', which the tutorial does not have", stepSku);
    return state && *state >= first && *state <= last;
}

bool FitsAction(const ServerActionMock& mock, const GameAction& action) {
    // Protobuf has one descriptor for each message type in a pool, so comparing the pointers
    // compares the types. A mismatch is refused before the mock is handed messages of another
    // type.
    const bool fits = mock.requestType() == action.request.GetDescriptor() &&
                      mock.responseType() == action.responseType.GetDescriptor();
    if (!fits)
        Log().LogErrorFormat("The tutorial override of '{0}' has other message types than the action",
                             action.messageId);
    return fits;
}

void AnswerLocally(ServerActionMock& mock, const GameAction& action) {
    std::unique_ptr<pb::Message> reply;
    // Only making and editing the reply is guarded. callbackOK runs after the try block, so an
    // exception thrown by the caller's own callback is not reported through callbackKO as well.
    try {
        reply = mock.GetMockResponseGeneric(&action.request);
        mock.PostProcessResponseGeneric(*reply);
    } catch (const std::exception& failure) {
        const std::string detail =
            Format("The tutorial override cannot answer '{0}': {1}", action.messageId, failure.what());
        Log().LogError(detail);
        return InvokeIfSet(action.callbackKO, network::ResponseStatus(network::StatusCode::InternalError, detail));
    }
    InvokeIfSet(action.callbackOK, protocol::Pack(*reply));
}

network::ReplyCallback<pb::Any> PostProcessing(std::shared_ptr<ServerActionMock> mock, const GameAction& action) {
    // The shared pointer keeps the mock alive until the reply arrives, even if Dispose has emptied
    // the map. The response prototype is held by plain pointer and must outlive the request. The
    // original callbackOK is copied, so Send can then replace it without the wrapper calling
    // itself.
    return [mock = std::move(mock), responseType = &action.responseType,
            callbackOK = action.callbackOK](const pb::Any& packed) {
        // The type is known only at run time, so the prototype makes an empty message of its own
        // type to unpack into.
        const std::unique_ptr<pb::Message> reply(responseType->New());
        protocol::UnpackInto(packed, *reply);
        mock->PostProcessResponseGeneric(*reply);
        InvokeIfSet(callbackOK, protocol::Pack(*reply));
    };
}

}  // namespace

bool TutorialServerActionMock::CheckConditions(const ITutorialSteps& tutorialService) const {
    // With the start step Finished and the end step Running, both tests pass. With the start step
    // still in Standby the first test fails and the end step is not looked up.
    return StepIsIn(tutorialService, startTutorialStepSku, StepState::WaitingForScreenChange, StepState::Finished) &&
           StepIsIn(tutorialService, endTutorialStepSku, StepState::Standby, StepState::Running);
}

Task<std::shared_ptr<NetworkServiceTutorial>> NetworkServiceTutorial::CreateAsync(
    std::string gameVersion, network::Environment networkEnvironment,
    std::shared_ptr<NetworkServiceTutorialSettings> settings, std::weak_ptr<ITutorialSteps> tutorialService,
    std::shared_ptr<device::IQsPlayerPrefs> localPlayerPrefs,
    std::shared_ptr<foundation::IMessengerService> messenger) {
    auto service = std::make_shared<NetworkServiceTutorial>(gameVersion, networkEnvironment, settings, tutorialService,
                                                            localPlayerPrefs, messenger);
    // The service is handed out only after its start has completed; the local pointer keeps it
    // alive while this waits.
    co_await service->StartAsync();
    co_return service;
}

NetworkServiceTutorial::NetworkServiceTutorial(std::string gameVersion, network::Environment networkEnvironment,
                                               std::shared_ptr<NetworkServiceTutorialSettings> settings,
                                               std::weak_ptr<ITutorialSteps> tutorialService,
                                               std::shared_ptr<device::IQsPlayerPrefs> localPlayerPrefs,
                                               std::shared_ptr<foundation::IMessengerService> messenger)
    : NetworkServiceQuastel(std::move(gameVersion), std::move(networkEnvironment), std::move(localPlayerPrefs)),
      m_settings(NotNull(std::move(settings), "settings")),
      m_tutorialService(std::move(tutorialService)),
      m_messengerService(NotNull(std::move(messenger), "messenger")) {
    for (const auto& entry : m_settings->actionMocks) {
        if (!entry) {
            foundation::QsLogger::Instance().LogWarning(
                "Attempting to load TutorialServerActionMock in NetworkServiceTutorial but object is null, skipping.");
        } else if (!entry->actionMock) {
            Log().LogErrorFormat("The tutorial override that starts at '{0}' has no mock", entry->startTutorialStepSku);
        } else {
            // Entries of one message id keep the order of the settings, which decides between
            // overlapping windows. The entry is copied but its mock is shared with the settings,
            // so anything a mock remembers would pass to the next service made from them.
            m_actionMocksByMessageId[std::string(entry->actionMock->messageId())].push_back(*entry);
            entry->actionMock->Reset();
        }
    }
}

void NetworkServiceTutorial::Dispose() {
    // With the map empty, a later lookup returns null before it needs the tutorial service.
    m_actionMocksByMessageId.clear();
    m_tutorialService.reset();
    m_settings = nullptr;
    NetworkServiceQuastel::Dispose();
}

std::shared_ptr<ServerActionMock> NetworkServiceTutorial::FindActiveMock(const GameAction& action) const {
    const auto entries = m_actionMocksByMessageId.find(action.messageId);
    // Actions without an entry leave here, so they can be sent before the tutorial service is
    // injected.
    if (entries == m_actionMocksByMessageId.end()) return nullptr;
    // Locking keeps the tutorial service alive through the loop; it gives null when none was
    // injected or when it is already gone.
    const auto tutorial = m_tutorialService.lock();
    if (!tutorial) {
        throw InvalidOperationException(
            Format("Action {0} has a tutorial override mock defined, but ITutorialService has not yet been injected to "
                   "the NetworkServiceTutorial",
                   action.messageId));
    }
    for (const TutorialServerActionMock& entry : entries->second) {
        // The window is tested first, so a type mismatch is logged only for an entry that would
        // otherwise apply, and the search then goes on to the next one.
        if (entry.CheckConditions(*tutorial) && FitsAction(*entry.actionMock, action)) return entry.actionMock;
    }
    return nullptr;
}

void NetworkServiceTutorial::Send(GameAction action) {
    if (const auto mock = FindActiveMock(action)) {
        // Tested for local answers too, although they need no network. When unreachable, the
        // action ends here: the event is broadcast, the mock is not used and neither callback is
        // run.
        if (!platform::Reachability::IsReachable())
            return m_messengerService->Broadcast(foundation::MessengerEvents::ConnectionLost);
        mock->PreProcessRequestGeneric(action.request);
        if (mock->hasMockedResponse()) return AnswerLocally(*mock, action);
        // Only the success callback is wrapped; callbackKO goes on as the caller gave it.
        action.callbackOK = PostProcessing(mock, action);
    }
    NetworkServiceQuastel::Send(std::move(action));
}

}  // namespace kinfolds::state
