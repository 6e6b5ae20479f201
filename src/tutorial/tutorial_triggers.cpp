/*
 * Ties tutorial progress to the trigger system: a trigger starts a sequence, and conditions report
 * how far a sequence or step has come. The trigger looks up its sequence at initialization and
 * decides later by that sequence's state. For an interrupted sequence it also listens for opened
 * screens until the first that is not a popup, then posts another check. The conditions use events
 * only as a cue: a matching payload invokes onCheckRequired, while Check asks the tutorial service
 * for the actual state.
 */
#include "tutorial/tutorial_triggers.h"

#include "base/dispatcher.h"
#include "foundation/messaging/message_data.h"
#include "foundation/services/service_locator.h"
#include "tutorial/tutorial_sequence.h"
#include "tutorial/tutorial_service.h"
#include "tutorial/tutorial_step.h"
#include "ui/framework/screens/screen.h"

namespace kinfolds::tutorial {
namespace {

namespace Events = foundation::MessengerEvents;

// TryAs yields a pointer to the stored pointer, so both levels are tested: a payload of another
// type and a null sequence both count as no match.
bool IsSequenceNamed(const foundation::MessageData& data, const std::string& sku) {
    const auto* sequence = data.TryAs<TutorialSequence*>();
    return sequence && *sequence && (*sequence)->sku() == sku;
}

bool IsStepNamed(const foundation::MessageData& data, const std::string& sku) {
    const auto* step = data.TryAs<TutorialStep*>();
    return step && *step && (*step)->sku() == sku;
}

}  // namespace

void TutorialTriggerConfig::Describe(engine::Fields<TutorialTriggerConfig>& fields) {
    fields.Base<ConditionalTriggerConfig>();
    fields.Optional("sequenceSku", &TutorialTriggerConfig::sequenceSku);
}

TutorialTrigger::TutorialTrigger(std::shared_ptr<TutorialTriggerConfig> config, ITutorialService* tutorialService)
    : ConfiguredConditionalTrigger(std::move(config)), m_tutorialService(tutorialService) {}

TutorialTrigger::~TutorialTrigger() {
    // The messenger was given this object as a listener, so it must be deregistered before the
    // object goes away.
    WaitForFirstScreen(false);
}

void TutorialTrigger::OnInitialize() {
    // Without a service or a config the sequence is null; PerformAdditionalChecks then answers
    // false and TriggerAction does nothing.
    m_sequence = m_tutorialService && config ? m_tutorialService->GetSequence(config->sequenceSku) : nullptr;
    if (IsInterrupted()) WaitForFirstScreen(true);
}

void TutorialTrigger::Clear() {
    WaitForFirstScreen(false);
    ConfiguredConditionalTrigger::Clear();
}

bool TutorialTrigger::IsInterrupted() const {
    return m_sequence && m_sequence->state() == TutorialSequence::State::Running && !m_sequence->hasLaunchedStep();
}

// A sequence in another state, such as a finished one or a running one that has launched a step,
// is turned down, so it is not started over.
bool TutorialTrigger::PerformAdditionalChecks() {
    return m_sequence && (m_sequence->state() == TutorialSequence::State::Standby || IsInterrupted());
}

// A popup, such as a consent asked for while the game loads, is not yet the game.
void TutorialTrigger::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) {
    if (eventName != Events::ScreenOpened) return;
    const auto* screen = data.TryAs<ui::Screen*>();
    if (!screen || !*screen || dynamic_cast<const ui::Popup*>(*screen)) return;
    // Listening ends before the check is posted, so later screens do not queue further ones.
    WaitForFirstScreen(false);
    // The check is posted instead of made inside the broadcast. When it runs, the trigger may no
    // longer be initialized or its sequence may have launched a step, so both are tested at that
    // moment.
    Dispatcher::Current()->Post(Bind(this, [this] {
        if (isInitialized() && IsInterrupted()) CheckAndTrigger();
    }));
}

// m_messenger doubles as the flag for being registered: it is set together with AddListener and
// reset together with RemoveListener. Repeated calls therefore do not add or remove the listener
// twice, and the destructor, Clear and the screen handler can all call this.
void TutorialTrigger::WaitForFirstScreen(bool wait) {
    if (wait && !m_messenger) {
        const auto& locator = foundation::ServiceLocator::Instance();
        if (!locator.IsRegistered<foundation::IMessengerService>()) return;
        m_messenger = locator.Get<foundation::IMessengerService>();
        m_messenger->AddListener(Events::ScreenOpened, this);
    } else if (!wait && m_messenger) {
        m_messenger->RemoveListener(Events::ScreenOpened, this);
        m_messenger.reset();
    }
}

void TutorialTrigger::TriggerAction() {
    if (m_sequence) m_sequence->StartFromLastCheckpoint();
}

// The service found is held until Clear. Callers get a raw pointer, null while none is registered,
// and should ask again instead of storing it.
ITutorialService* TutorialCondition::tutorialService() {
    if (!m_tutorialService) {
        const auto& locator = foundation::ServiceLocator::Instance();
        if (locator.IsRegistered<ITutorialService>()) m_tutorialService = locator.Get<ITutorialService>();
    }
    return m_tutorialService.get();
}

void TutorialCondition::Clear() {
    TriggerCondition::Clear();
    m_tutorialService.reset();
}

void TutorialCondition::OnEnable() {
    for (const char* event : watchedEvents())
        m_messengerService->AddListener(event, this);
}

// Relies on watchedEvents giving the same list as in OnEnable; an event missing here would leave
// its listener registered.
void TutorialCondition::OnDisable() {
    for (const char* event : watchedEvents())
        m_messengerService->RemoveListener(event, this);
}

// The event name is ignored, since the payload alone tells whether the condition is concerned.
void TutorialCondition::OnBroadcastMessage(const std::string&, const foundation::MessageData& data) {
    if (Concerns(data)) onCheckRequired.Invoke();
}

void TutorialSequenceStartedCondition::Describe(engine::Fields<TutorialSequenceStartedCondition>& fields) {
    fields.Optional("sequenceSku", &TutorialSequenceStartedCondition::sequenceSku);
}

bool TutorialSequenceStartedCondition::Check() {
    const auto service = tutorialService();
    return service && service->IsSequenceStarted(sequenceSku);
}

std::vector<const char*> TutorialSequenceStartedCondition::watchedEvents() const {
    return {Events::TutorialSequenceStarted};
}

bool TutorialSequenceStartedCondition::Concerns(const foundation::MessageData& data) const {
    return IsSequenceNamed(data, sequenceSku);
}

void TutorialSequenceFinishedCondition::Describe(engine::Fields<TutorialSequenceFinishedCondition>& fields) {
    fields.Optional("sequenceSku", &TutorialSequenceFinishedCondition::sequenceSku);
}

bool TutorialSequenceFinishedCondition::Check() {
    const auto service = tutorialService();
    return service && service->IsSequenceCompleted(sequenceSku);
}

std::vector<const char*> TutorialSequenceFinishedCondition::watchedEvents() const {
    return {Events::TutorialSequenceFinished};
}

bool TutorialSequenceFinishedCondition::Concerns(const foundation::MessageData& data) const {
    return IsSequenceNamed(data, sequenceSku);
}

void TutorialStepStartedCondition::Describe(engine::Fields<TutorialStepStartedCondition>& fields) {
    fields.Optional("stepSku", &TutorialStepStartedCondition::stepSku);
}

// A finished step passes too, as anything but Standby counts. Without a service or a step the
// answer is false.
bool TutorialStepStartedCondition::Check() {
    const auto service = tutorialService();
    const TutorialStep* step = service ? service->GetStep(stepSku) : nullptr;
    return step && step->state() != TutorialStep::State::Standby;
}

// A step that finishes at once may never be seen started.
std::vector<const char*> TutorialStepStartedCondition::watchedEvents() const {
    return {Events::TutorialStepStarted, Events::TutorialStepFinished};
}

bool TutorialStepStartedCondition::Concerns(const foundation::MessageData& data) const {
    return IsStepNamed(data, stepSku);
}

void TutorialStepFinishedCondition::Describe(engine::Fields<TutorialStepFinishedCondition>& fields) {
    fields.Optional("stepSku", &TutorialStepFinishedCondition::stepSku);
}

bool TutorialStepFinishedCondition::Check() {
    const auto service = tutorialService();
    return service && service->IsStepCompleted(stepSku);
}

std::vector<const char*> TutorialStepFinishedCondition::watchedEvents() const {
    return {Events::TutorialStepFinished};
}

bool TutorialStepFinishedCondition::Concerns(const foundation::MessageData& data) const {
    return IsStepNamed(data, stepSku);
}

}  // namespace kinfolds::tutorial
