#include "foundation/triggers/conditional_trigger.h"

#include "base/console.h"
#include "base/dispatcher.h"

namespace kinfolds::foundation {

void ConditionalTriggerConfig::Describe(engine::Fields<ConditionalTriggerConfig>& fields) {
    fields.Optional("id", &ConditionalTriggerConfig::id);
    fields.Optional("conditions", &ConditionalTriggerConfig::conditions);
}

void ConditionalTrigger::Initialize() {
    if (m_isInitialized) {
        throw InvalidOperationException(
            "Calling Initialize on a ConditionalTrigger with id " + id() +
            ", but it is already initialized! If that's an intended behaviour, Clear should be called first.");
    }
    OnInitialize();
    for (const auto& condition : conditions()) {
        condition->onCheckRequired.Add(this, &ConditionalTrigger::OnCheckRequired);
    }
    m_isEnabled ? Enable() : Disable();
    CheckInternal(false);
    m_isInitialized = true;
}

void ConditionalTrigger::Clear() {
    for (const auto& condition : conditions()) {
        condition->onCheckRequired.Remove(this, &ConditionalTrigger::OnCheckRequired);
        condition->OnDisable();
        condition->Clear();
    }
    m_delayedCheckScheduled = false;
    m_isInitialized = false;
}

void ConditionalTrigger::Enable() {
    m_isEnabled = true;
    for (const auto& condition : conditions()) {
        condition->OnEnable();
    }
}

void ConditionalTrigger::Disable() {
    for (const auto& condition : conditions()) {
        condition->OnDisable();
    }
    m_isEnabled = false;
    m_delayedCheckScheduled = false;
}

bool ConditionalTrigger::Check() {
    if (!m_isInitialized)
        throw InvalidOperationException("ConditionalTrigger with id " + id() + " is not yet initialized!");
    return CheckInternal(true);
}

// Here and below, a listener may destroy the trigger.
bool ConditionalTrigger::CheckAndTrigger() {
    const LifetimeToken self = Token();
    if (!Check()) return false;
    if (self.IsAlive()) TriggerActionInternal();
    return true;
}

bool ConditionalTrigger::CheckInternal(bool notifyListeners) {
    if (!PerformAdditionalChecksInternal()) return false;
    const TriggerConditions all = conditions();
    if (!std::ranges::all_of(all, &TriggerCondition::Check)) return false;

    m_isCheckSuccessful = true;
    if (notifyListeners) onSuccessfulCheck.Invoke();
    for (const auto& condition : all) {
        condition->Reset();
    }
    return true;
}

bool ConditionalTrigger::PerformAdditionalChecksInternal() {
    bool allowed = true;
    onPerformAdditionalChecks.Invoke(allowed);
    return allowed && PerformAdditionalChecks();
}

void ConditionalTrigger::TriggerActionInternal() {
    const LifetimeToken self = Token();
    onTrigger.Invoke();
    if (self.IsAlive()) TriggerAction();
}

void ConditionalTrigger::OnCheckRequired() {
    if (!m_isEnabled || std::exchange(m_delayedCheckScheduled, true)) return;
    Dispatcher::Current()->Post(Bind(this, &ConditionalTrigger::RunDelayedCheck));
}

void ConditionalTrigger::RunDelayedCheck() {
    if (!m_delayedCheckScheduled) return;
    const LifetimeToken self = Token();
    Guarded([this] { CheckAndTrigger(); });
    // Only now, so that requests raised by the check itself are dropped.
    if (self.IsAlive()) m_delayedCheckScheduled = false;
}

}  // namespace kinfolds::foundation
