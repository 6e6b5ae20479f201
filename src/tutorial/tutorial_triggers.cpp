#include "tutorial/tutorial_triggers.h"

#include "foundation/services/service_locator.h"
#include "tutorial/tutorial_sequence.h"
#include "tutorial/tutorial_service.h"
#include "tutorial/tutorial_step.h"

namespace kinfolds::tutorial {
namespace {

namespace Events = foundation::MessengerEvents;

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

void TutorialTrigger::OnInitialize() {
    m_sequence = m_tutorialService && config ? m_tutorialService->GetSequence(config->sequenceSku) : nullptr;
}

bool TutorialTrigger::PerformAdditionalChecks() {
    if (!m_sequence) return false;
    const auto state = m_sequence->state();
    return state == TutorialSequence::State::Standby ||
           (state == TutorialSequence::State::Running && !m_sequence->hasLaunchedStep());
}

void TutorialTrigger::TriggerAction() {
    if (m_sequence) m_sequence->StartFromLastCheckpoint();
}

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

void TutorialSequenceStartedCondition::Describe(engine::Fields<TutorialSequenceStartedCondition>& fields) {
    fields.Optional("sequenceSku", &TutorialSequenceStartedCondition::sequenceSku);
}

bool TutorialSequenceStartedCondition::Check() {
    const auto service = tutorialService();
    return service && service->IsSequenceStarted(sequenceSku);
}

void TutorialSequenceStartedCondition::OnEnable() {
    m_messengerService->AddListener(Events::TutorialSequenceStarted, this);
}

void TutorialSequenceStartedCondition::OnDisable() {
    m_messengerService->RemoveListener(Events::TutorialSequenceStarted, this);
}

void TutorialSequenceStartedCondition::OnBroadcastMessage(const std::string&, const foundation::MessageData& data) {
    if (IsSequenceNamed(data, sequenceSku)) onCheckRequired.Invoke();
}

void TutorialSequenceFinishedCondition::Describe(engine::Fields<TutorialSequenceFinishedCondition>& fields) {
    fields.Optional("sequenceSku", &TutorialSequenceFinishedCondition::sequenceSku);
}

bool TutorialSequenceFinishedCondition::Check() {
    const auto service = tutorialService();
    return service && service->IsSequenceCompleted(sequenceSku);
}

void TutorialSequenceFinishedCondition::OnEnable() {
    m_messengerService->AddListener(Events::TutorialSequenceFinished, this);
}

void TutorialSequenceFinishedCondition::OnDisable() {
    m_messengerService->RemoveListener(Events::TutorialSequenceFinished, this);
}

void TutorialSequenceFinishedCondition::OnBroadcastMessage(const std::string&, const foundation::MessageData& data) {
    if (IsSequenceNamed(data, sequenceSku)) onCheckRequired.Invoke();
}

void TutorialStepStartedCondition::Describe(engine::Fields<TutorialStepStartedCondition>& fields) {
    fields.Optional("stepSku", &TutorialStepStartedCondition::stepSku);
}

bool TutorialStepStartedCondition::Check() {
    const auto service = tutorialService();
    const TutorialStep* step = service ? service->GetStep(stepSku) : nullptr;
    return step && step->state() != TutorialStep::State::Standby;
}

void TutorialStepStartedCondition::OnEnable() {
    m_messengerService->AddListener(Events::TutorialStepStarted, this);
    m_messengerService->AddListener(Events::TutorialStepFinished, this);
}

void TutorialStepStartedCondition::OnDisable() {
    m_messengerService->RemoveListener(Events::TutorialStepStarted, this);
    m_messengerService->RemoveListener(Events::TutorialStepFinished, this);
}

void TutorialStepStartedCondition::OnBroadcastMessage(const std::string&, const foundation::MessageData& data) {
    if (IsStepNamed(data, stepSku)) onCheckRequired.Invoke();
}

void TutorialStepFinishedCondition::Describe(engine::Fields<TutorialStepFinishedCondition>& fields) {
    fields.Optional("stepSku", &TutorialStepFinishedCondition::stepSku);
}

bool TutorialStepFinishedCondition::Check() {
    const auto service = tutorialService();
    return service && service->IsStepCompleted(stepSku);
}

void TutorialStepFinishedCondition::OnEnable() {
    m_messengerService->AddListener(Events::TutorialStepFinished, this);
}

void TutorialStepFinishedCondition::OnDisable() {
    m_messengerService->RemoveListener(Events::TutorialStepFinished, this);
}

void TutorialStepFinishedCondition::OnBroadcastMessage(const std::string&, const foundation::MessageData& data) {
    if (IsStepNamed(data, stepSku)) onCheckRequired.Invoke();
}

}  // namespace kinfolds::tutorial
