/*
 * Owns the tutorial sequences of the game and is where other code plays, resets and queries them.
 * On construction it builds the sequences from the content tables and the saved record, then the
 * triggers for tutorials not yet completed. Events of the sequences come back here to set the back
 * button and, when the main tutorial ends, to store a flag in the player prefs. It also keeps the
 * register of UI elements by id. Dispose undoes all these links and may be called before the
 * destructor.
 */
#include "tutorial/tutorial_service.h"

#include "content/catalog/consumer_content_catalog.h"
#include "content/tutorial/tutorial_tables.h"
#include "device/prefs/player_prefs.h"
#include "foundation/application/engine_events_service.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/time/real_time_stop_watch.h"
#include "state/content/content_service.h"
#include "state/records/persistence_data_tutorial.h"
#include "tutorial/tutorial_sequence.h"
#include "tutorial/tutorial_step.h"
#include "tutorial/tutorial_triggers.h"
#include "ui/framework/ui_service.h"

namespace kinfolds::tutorial {
namespace {

namespace Events = foundation::MessengerEvents;
using foundation::LogChannels;
using SequenceState = TutorialSequence::State;

}  // namespace

void TutorialServiceSettings::Describe(engine::Fields<TutorialServiceSettings>& fields) {
    fields.Optional("initialSequenceSku", &TutorialServiceSettings::initialSequenceSku);
    fields.Optional("triggeredTutorials", &TutorialServiceSettings::triggeredTutorials);
}

// The order matters: the steps are handed the stop watch, the services and their saved data while
// the sequences are built, so these are set before. The back button comes last, as it depends on
// the state of the built sequences. The engine events, the player prefs and the UI service may be
// null; the messenger and the content service are used unchecked.
TutorialService::TutorialService(std::shared_ptr<TutorialServiceSettings> settings,
                                 std::shared_ptr<state::IContentService> content,
                                 std::shared_ptr<foundation::IMessengerService> messenger,
                                 std::shared_ptr<network::INetworkService> network, std::shared_ptr<ui::IUIService> ui,
                                 std::shared_ptr<state::PersistenceDataTutorial> persistenceData,
                                 std::shared_ptr<analytics::IAnalyticsService> analytics,
                                 std::shared_ptr<foundation::IEngineEventsService> engineEvents,
                                 std::shared_ptr<device::IQsPlayerPrefs> playerPrefs)
    : m_settings(settings ? std::move(settings) : std::make_shared<TutorialServiceSettings>()) {
    // Static, so that a service built again in the same run uses the channel already created.
    static foundation::LogChannel& stopWatchChannel =
        foundation::QsLogger::Instance().CreateChannel("TutorialStopWatch", "green");
    m_stopWatch = std::make_unique<foundation::RealTimeStopWatch>(stopWatchChannel);
    m_stopWatch->Start();

    m_dependencies = {std::move(content), std::move(messenger), std::move(network), std::move(ui),
                      std::move(analytics)};
    m_engineEventsService = std::move(engineEvents);
    if (m_engineEventsService) m_engineEventsService->ApplicationPause.Add(this, &TutorialService::OnApplicationPause);
    m_persistenceData = std::move(persistenceData);
    m_playerPrefs = std::move(playerPrefs);

    m_dependencies.messengerService->AddListener(Events::TutorialSequenceFinished, this);

    BuildSequencesFromContent();
    BuildTriggers();
    UpdateBackButtonBehaviour();
}

TutorialService::~TutorialService() {
    Dispose();
}

// The initial sequence is built first, so that its steps have the lowest numbers. If its chain has
// three steps they are 1 to 3, and the next sequence goes on from 4, because one counter runs
// through the whole pass. Without a table there are no sequences.
void TutorialService::BuildSequencesFromContent() {
    m_sequencesBySku.clear();
    m_stepsBySku.clear();
    const auto* table = m_dependencies.contentService->catalog()->TutorialSequenceTable();
    if (!table) return;
    int stepCounter = 0;
    const int initialId = table->GetIdFromSku(m_settings->initialSequenceSku);
    // An id of -1 means that the table has no such sku; the other sequences are built all the
    // same.
    if (initialId != -1) BuildSequence(initialId, stepCounter);
    for (int id : table->GetDefinitionIds())
        BuildSequence(id, stepCounter);
}

void TutorialService::BuildSequence(int sequenceId, int& stepCounter) {
    const auto* table = m_dependencies.contentService->catalog()->TutorialSequenceTable();
    const auto* definition = table->GetDefinition(sequenceId);
    // The pass over the table meets the initial sequence a second time, and it must not be built
    // or numbered again.
    if (m_sequencesBySku.contains(definition->Sku())) return;
    auto sequence =
        TutorialSequence::CreateFromDef(definition, m_persistenceData->GetOrCreateSequenceData(definition->Sku()),
                                        m_dependencies, stepCounter, m_stopWatch.get());
    for (const auto& [stepSku, step] : sequence->stepsBySku()) {
        // Step skus have to be unique across sequences, not just within one, because GetStep looks
        // them up without naming a sequence. This map holds plain pointers to steps that the
        // sequences own, so the two maps are cleared together.
        if (m_stepsBySku.contains(stepSku)) throw content::DuplicateKeyException(stepSku);
        m_stepsBySku[stepSku] = step.get();
    }
    sequence->onStateChanged.Add(
        this, [this](TutorialSequence&, SequenceState, SequenceState) { UpdateBackButtonBehaviour(); });
    // Needed beside the state change: a sequence becomes Running before its first step is
    // launched, so at that moment hasLaunchedStep is still false and the back button would stay at
    // its default.
    sequence->onFirstStepLaunched.Add(this, [this](TutorialSequence&) { UpdateBackButtonBehaviour(); });
    m_sequencesBySku[definition->Sku()] = std::move(sequence);
}

// A completed sequence gets no trigger. The old triggers go first, so that building again does not
// leave two for one tutorial.
void TutorialService::BuildTriggers() {
    ClearTriggers();
    for (const auto& config : m_settings->triggeredTutorials) {
        if (m_persistenceData->IsSequenceCompleted(config.sequenceSku)) continue;
        // The trigger gets its own copy of the config, but this service as a plain pointer, so it
        // is cleared when the service is disposed.
        auto trigger = std::make_shared<TutorialTrigger>(std::make_shared<TutorialTriggerConfig>(config), this);
        trigger->Initialize();
        m_triggers.push_back(std::move(trigger));
    }
}

void TutorialService::ClearTriggers() {
    // Cleared explicitly, because dropping the pointer would not stop a trigger that is still held
    // elsewhere.
    for (const auto& trigger : m_triggers)
        trigger->Clear();
    m_triggers.clear();
}

// A sequence saved as Running counts only once it has launched a step in this run of the game: a story that a
// restart interrupted would otherwise hold the back button on every screen until it is played again.
void TutorialService::UpdateBackButtonBehaviour() {
    if (!m_dependencies.uiService) return;
    // One sequence in play is enough to change the button, whichever it is.
    const bool running = std::ranges::any_of(m_sequencesBySku, [](const auto& entry) {
        return entry.second->state() == SequenceState::Running && entry.second->hasLaunchedStep();
    });
    m_dependencies.uiService->SetBackButtonBehaviour(running ? ui::IUIService::BackButtonBehaviour::ExitGame
                                                             : ui::IUIService::BackButtonBehaviour::Default);
}

// Null for an unknown sku. The sequence stays owned by this service, so the pointer must not be
// kept beyond Dispose.
TutorialSequence* TutorialService::GetSequence(const std::string& sequenceSku) const {
    const auto found = m_sequencesBySku.find(sequenceSku);
    return found == m_sequencesBySku.end() ? nullptr : found->second.get();
}

TutorialStep* TutorialService::GetStep(const std::string& stepSku) const {
    const auto found = m_stepsBySku.find(stepSku);
    return found == m_stepsBySku.end() ? nullptr : found->second;
}

// This and the queries below read the saved record and not the live sequences, and answer false
// once Dispose has let go of the record.
bool TutorialService::IsInitialSequenceCompleted() const {
    return m_persistenceData && m_persistenceData->IsSequenceCompleted(m_settings->initialSequenceSku);
}

bool TutorialService::IsSequenceStarted(const std::string& sequenceSku) const {
    return m_persistenceData && m_persistenceData->IsSequenceStarted(sequenceSku);
}

bool TutorialService::IsSequenceCompleted(const std::string& sequenceSku) const {
    return m_persistenceData && m_persistenceData->IsSequenceCompleted(sequenceSku);
}

bool TutorialService::IsStepCompleted(const std::string& stepSku) const {
    return m_persistenceData && m_persistenceData->IsStepCompleted(stepSku);
}

// The first element with an id keeps it, and a second one is refused with a warning. Just the
// address is stored, so an element has to unregister before it is destroyed.
bool TutorialService::RegisterUIElement(ui::TutorialUIElement& element) {
    if (m_uiElementsById.contains(element.id())) {
        LogChannels::Tutorial().LogWarningFormat("There is already one UI Element with Id \"{0}\" registered!",
                                                 element.id());
        return false;
    }
    m_uiElementsById[element.id()] = &element;
    // Sent after the element is in the map, so that a listener can already look it up by its id.
    m_dependencies.messengerService->Broadcast(Events::TutorialUIElementRegistered, &element);
    return true;
}

bool TutorialService::UnregisterUIElement(ui::TutorialUIElement& element) {
    const auto found = m_uiElementsById.find(element.id());
    // The address is compared as well as the id: if B was refused because A holds the same id, B's
    // own unregistering must not remove A.
    if (found == m_uiElementsById.end() || found->second != &element) return false;
    m_uiElementsById.erase(found);
    m_dependencies.messengerService->Broadcast(Events::TutorialUIElementUnregistered, &element);
    return true;
}

bool TutorialService::IsUIElementRegistered(const std::string& id) const {
    return m_uiElementsById.contains(id);
}

// Warns when the id is missing, so code that merely wants to know whether an element is there
// should ask IsUIElementRegistered.
ui::TutorialUIElement* TutorialService::GetUIElement(const std::string& id) const {
    const auto found = m_uiElementsById.find(id);
    if (found != m_uiElementsById.end()) return found->second;
    LogChannels::Tutorial().LogWarningFormat("{0}: no element with id {1} was registered", "GetUIElement", id);
    return nullptr;
}

void TutorialService::ResetSequence(const std::string& sku) {
    if (TutorialSequence* sequence = GetSequence(sku)) sequence->Reset();
}

// Starts or resumes a sequence and calls back when it finishes. An unknown sku does nothing, and
// the callback is then not called. A sequence that is already Finished does not start, so a replay
// needs ResetSequence first.
void TutorialService::PlaySequence(const std::string& sku, Action onFinished) {
    TutorialSequence* sequence = GetSequence(sku);
    if (!sequence) return;
    if (onFinished) {
        // Once only: the story's screen subscribes anew each time it plays it.
        auto id = std::make_shared<ListenerId>(0);
        *id = sequence->onFinished.AddUnowned([sequence, id, onFinished](TutorialSequence&) {
            // The id sits in shared storage because the lambda is made before AddUnowned returns
            // it. Removing the listener first keeps a callback that replays the story from being
            // called again through this same subscription.
            sequence->onFinished.Remove(*id);
            onFinished();
        });
    }
    // Comes after subscribing, since a sequence with no step left finishes within this very call.
    sequence->StartFromLastCheckpoint();
}

// The state of the live step; empty when no built sequence has a step with this sku.
std::optional<state::PersistenceDataTutorialStep::State> TutorialService::GetStepState(
    const std::string& stepSku) const {
    const TutorialStep* step = GetStep(stepSku);
    return step ? std::optional(step->state()) : std::nullopt;
}

void TutorialService::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) {
    if (eventName != Events::TutorialSequenceFinished) return;
    // The message carries a pointer to the sequence, so this is a pointer to that pointer, and
    // both are checked. Endings of sequences other than the initial one are ignored.
    const auto* sequence = data.TryAs<TutorialSequence*>();
    if (!sequence || !*sequence || (*sequence)->sku() != m_settings->initialSequenceSku) return;
    if (!m_playerPrefs) return;
    m_playerPrefs->SetBool(Prefs::MainTutorialCompletedKey, true);
    // Saved at once, so that the flag does not depend on a later save.
    m_playerPrefs->Save();
}

// Time spent with the application paused is kept out of the stop watch that the steps share. After
// Dispose there is no watch left to pause.
void TutorialService::OnApplicationPause(bool paused) {
    if (!m_stopWatch) return;
    if (paused) {
        m_stopWatch->Pause();
    } else {
        m_stopWatch->Resume();
    }
}

void TutorialService::Dispose() {
    // The destructor calls this too, so a second call has to do nothing.
    if (std::exchange(m_disposed, true)) return;
    if (m_dependencies.messengerService) {
        m_dependencies.messengerService->RemoveListener(Events::TutorialSequenceFinished, this);
    }
    // The callbacks point to this service; a sequence still held elsewhere could otherwise call it
    // after its end.
    for (const auto& [sku, sequence] : m_sequencesBySku) {
        sequence->onStateChanged.RemoveAll(this);
        sequence->onFirstStepLaunched.RemoveAll(this);
    }
    if (m_engineEventsService) m_engineEventsService->ApplicationPause.RemoveAll(this);
    m_sequencesBySku.clear();
    m_stepsBySku.clear();
    m_uiElementsById.clear();
    ClearTriggers();
    // Released after the listeners are removed and the sequences and triggers are gone, as the
    // steps above were built with these services.
    m_dependencies = {};
    m_persistenceData.reset();
    m_playerPrefs.reset();
    if (m_stopWatch) m_stopWatch->Reset();
    // The watch goes last, because the steps were given a plain pointer to it.
    m_stopWatch.reset();
}

}  // namespace kinfolds::tutorial
