#pragma once

#include "foundation/triggers/trigger_condition.h"

namespace kinfolds::foundation {

struct ConditionalTriggerConfig {
    static void Describe(engine::Fields<ConditionalTriggerConfig>& fields);

    std::string id;
    TriggerConditions conditions;
};

// Watches a list of conditions and fires when all of them hold at once. However many conditions ask
// for a check within a frame, it checks once, at the start of the next. After firing it goes on
// listening. Main thread only.
class ConditionalTrigger : public virtual Owner {
public:
    virtual std::string id() const = 0;
    virtual TriggerConditions conditions() const = 0;

    // Connects the conditions and makes a first check that tells nobody. Throws when already initialised.
    virtual void Initialize();
    // Disconnects everything, so that Initialize may be called again.
    virtual void Clear();
    void Enable();
    void Disable();

    // Both throw before Initialize.
    bool Check();
    bool CheckAndTrigger();

    bool isInitialized() const { return m_isInitialized; }
    // True from the first successful check on.
    bool isCheckSuccessful() const { return m_isCheckSuccessful; }
    bool isEnabled() const { return m_isEnabled; }

    Event<> onSuccessfulCheck;
    Event<> onTrigger;
    // A listener vetoes the check by setting the flag to false; the last one's answer counts.
    Event<bool&> onPerformAdditionalChecks;

protected:
    virtual void OnInitialize() = 0;
    virtual bool PerformAdditionalChecks() = 0;
    virtual void TriggerAction() = 0;

    bool CheckInternal(bool notifyListeners);
    bool PerformAdditionalChecksInternal();
    void TriggerActionInternal();

private:
    void OnCheckRequired();
    void RunDelayedCheck();

    bool m_isInitialized = false;
    bool m_isCheckSuccessful = false;
    bool m_isEnabled = true;
    bool m_delayedCheckScheduled = false;
};

// A trigger whose id and conditions come from a ConditionalTriggerConfig or a class derived from it.
template <class TConfig>
class ConfiguredConditionalTrigger : public ConditionalTrigger {
public:
    explicit ConfiguredConditionalTrigger(std::shared_ptr<TConfig> triggerConfig) : config(std::move(triggerConfig)) {}
    explicit ConfiguredConditionalTrigger(TConfig triggerConfig)
        : config(std::make_shared<TConfig>(std::move(triggerConfig))) {}

    std::string id() const override { return config ? config->id : std::string(); }
    TriggerConditions conditions() const override { return config ? config->conditions : TriggerConditions(); }

    std::shared_ptr<TConfig> config;
};

// A trigger that acts through its events alone.
class BasicConditionalTrigger : public ConfiguredConditionalTrigger<ConditionalTriggerConfig> {
public:
    using ConfiguredConditionalTrigger::ConfiguredConditionalTrigger;

protected:
    void OnInitialize() override {}
    bool PerformAdditionalChecks() override { return true; }
    void TriggerAction() override {}
};

}  // namespace kinfolds::foundation
