#pragma once

#include "engine/scene/component.h"
#include "foundation/triggers/conditional_trigger.h"

namespace kinfolds::foundation {

// A trigger authored on a scene object. It checks each time it is enabled, and listens while it stays so.
class ConditionalTriggerComponent : public engine::Component {
public:
    static void Describe(engine::Fields<ConditionalTriggerComponent>& fields);

    virtual bool Check();
    // Applies the failure action when the conditions do not hold. Later checks that fail change nothing.
    virtual bool CheckAndTrigger();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    virtual bool PerformAdditionalChecks() { return true; }
    virtual void TriggerAction() = 0;
    virtual void FailureAction() {}

    TriggerConditions m_conditions;

private:
    ConditionalTrigger& Trigger() const;

    std::unique_ptr<ConditionalTrigger> m_conditionalTrigger;
};

// Shows objects, or hides them, once the conditions hold.
class ShowConditionalTrigger : public ConditionalTriggerComponent {
public:
    static void Describe(engine::Fields<ShowConditionalTrigger>& fields);

private:
    void TriggerAction() override { Apply(true); }
    void FailureAction() override { Apply(false); }
    void Apply(bool fired) const;

    std::vector<engine::Ref<engine::SceneObject>> m_targetObjects;
    bool m_hideInsteadOfShow = false;
};

// Enables components once the conditions hold.
class EnableComponentConditionalTrigger : public ConditionalTriggerComponent {
public:
    static void Describe(engine::Fields<EnableComponentConditionalTrigger>& fields);

private:
    void TriggerAction() override { Apply(true); }
    void FailureAction() override { Apply(false); }
    void Apply(bool fired) const;

    std::vector<engine::Ref<engine::Component>> m_targetComponents;
};

}  // namespace kinfolds::foundation
