#include "foundation/triggers/trigger_components.h"

namespace kinfolds::foundation {

void ConditionalTriggerComponent::Describe(engine::Fields<ConditionalTriggerComponent>& fields) {
    fields.Optional("m_conditions", &ConditionalTriggerComponent::m_conditions);
}

bool ConditionalTriggerComponent::Check() {
    return Trigger().Check();
}

bool ConditionalTriggerComponent::CheckAndTrigger() {
    const bool fired = Trigger().CheckAndTrigger();
    if (!fired) FailureAction();
    return fired;
}

void ConditionalTriggerComponent::OnEnable() {
    if (m_conditionalTrigger) {
        m_conditionalTrigger->Enable();
    } else {
        m_conditionalTrigger =
            std::make_unique<BasicConditionalTrigger>(ConditionalTriggerConfig{.conditions = m_conditions});
        m_conditionalTrigger->onPerformAdditionalChecks.Add(
            this, [this](bool& allowed) { allowed = PerformAdditionalChecks(); });
        m_conditionalTrigger->onTrigger.Add(this, &ConditionalTriggerComponent::TriggerAction);
        m_conditionalTrigger->Initialize();
    }
    CheckAndTrigger();
}

void ConditionalTriggerComponent::OnDisable() {
    if (m_conditionalTrigger) m_conditionalTrigger->Disable();
}

void ConditionalTriggerComponent::OnDestroy() {
    if (m_conditionalTrigger) m_conditionalTrigger->Clear();
}

ConditionalTrigger& ConditionalTriggerComponent::Trigger() const {
    if (!m_conditionalTrigger) throw InvalidOperationException("The trigger on " + Name() + " has never been enabled.");
    return *m_conditionalTrigger;
}

void ShowConditionalTrigger::Describe(engine::Fields<ShowConditionalTrigger>& fields) {
    fields.Base<ConditionalTriggerComponent>();
    fields.Required("m_targetObjects", &ShowConditionalTrigger::m_targetObjects);
    fields.Optional("m_hideInsteadOfShow", &ShowConditionalTrigger::m_hideInsteadOfShow);
}

void ShowConditionalTrigger::Apply(bool fired) const {
    for (const auto& target : m_targetObjects) {
        if (target) target->SetActive(fired != m_hideInsteadOfShow);
    }
}

void EnableComponentConditionalTrigger::Describe(engine::Fields<EnableComponentConditionalTrigger>& fields) {
    fields.Base<ConditionalTriggerComponent>();
    fields.Required("m_targetComponents", &EnableComponentConditionalTrigger::m_targetComponents);
}

void EnableComponentConditionalTrigger::Apply(bool fired) const {
    for (const auto& target : m_targetComponents) {
        if (target) target->SetEnabled(fired);
    }
}

}  // namespace kinfolds::foundation
