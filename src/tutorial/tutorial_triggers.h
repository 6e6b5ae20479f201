#pragma once

#include <vector>

#include "foundation/messaging/messenger_service.h"
#include "foundation/triggers/conditional_trigger.h"

namespace kinfolds::tutorial {

class ITutorialService;
class TutorialSequence;

// A sequence that starts by itself, with the conditions under which it does.
struct TutorialTriggerConfig : foundation::ConditionalTriggerConfig {
    static void Describe(engine::Fields<TutorialTriggerConfig>& fields);

    std::string sequenceSku;
};

// Starts its sequence from its last checkpoint when every condition holds. It fires for a sequence that is Standby,
// and for one saved as Running that has launched no step since the game started, so that a story interrupted by a
// restart is picked up again. Such a story is checked once more when the first screen of the game opens, since the
// events that its conditions wait for may long be past.
class TutorialTrigger final : public foundation::ConfiguredConditionalTrigger<TutorialTriggerConfig>,
                              public foundation::IMessageListener {
public:
    TutorialTrigger(std::shared_ptr<TutorialTriggerConfig> config, ITutorialService* tutorialService);
    ~TutorialTrigger() override;

    void Clear() override;
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

protected:
    void OnInitialize() override;
    bool PerformAdditionalChecks() override;
    void TriggerAction() override;

private:
    bool IsInterrupted() const;
    void WaitForFirstScreen(bool wait);

    ITutorialService* m_tutorialService;
    TutorialSequence* m_sequence = nullptr;
    std::shared_ptr<foundation::IMessengerService> m_messenger;
};

// A condition on tutorial progress. It is checked again whenever one of its events names its sequence or step. The
// service is looked up until one is registered.
class TutorialCondition : public foundation::TriggerCondition, public foundation::IMessageListener {
public:
    ITutorialService* tutorialService();
    void Clear() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

protected:
    virtual std::vector<const char*> watchedEvents() const = 0;
    // Whether an event's payload is the sequence or step this condition is about.
    virtual bool Concerns(const foundation::MessageData& data) const = 0;

private:
    std::shared_ptr<ITutorialService> m_tutorialService;
};

// Holds once the sequence is Running or Finished.
class TutorialSequenceStartedCondition final : public TutorialCondition {
public:
    static constexpr const char* Sku = "tutorialSequenceStarted";
    static void Describe(engine::Fields<TutorialSequenceStartedCondition>& fields);

    std::string sku() const override { return Sku; }
    bool Check() override;

    std::string sequenceSku;

private:
    std::vector<const char*> watchedEvents() const override;
    bool Concerns(const foundation::MessageData& data) const override;
};

class TutorialSequenceFinishedCondition final : public TutorialCondition {
public:
    static constexpr const char* Sku = "tutorialSequenceFinished";
    static void Describe(engine::Fields<TutorialSequenceFinishedCondition>& fields);

    std::string sku() const override { return Sku; }
    bool Check() override;

    std::string sequenceSku;

private:
    std::vector<const char*> watchedEvents() const override;
    bool Concerns(const foundation::MessageData& data) const override;
};

// Holds once the step has left Standby.
class TutorialStepStartedCondition final : public TutorialCondition {
public:
    static constexpr const char* Sku = "tutorialStepStarted";
    static void Describe(engine::Fields<TutorialStepStartedCondition>& fields);

    std::string sku() const override { return Sku; }
    bool Check() override;

    std::string stepSku;

private:
    std::vector<const char*> watchedEvents() const override;
    bool Concerns(const foundation::MessageData& data) const override;
};

class TutorialStepFinishedCondition final : public TutorialCondition {
public:
    static constexpr const char* Sku = "tutorialStepFinished";
    static void Describe(engine::Fields<TutorialStepFinishedCondition>& fields);

    std::string sku() const override { return Sku; }
    bool Check() override;

    std::string stepSku;

private:
    std::vector<const char*> watchedEvents() const override;
    bool Concerns(const foundation::MessageData& data) const override;
};

}  // namespace kinfolds::tutorial
