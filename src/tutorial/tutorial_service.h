#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/collections.h"
#include "engine/assets/assets.h"
#include "foundation/messaging/messenger_service.h"
#include "loops/ports/tutorial_progress.h"
#include "state/tutorial_override/network_service_tutorial.h"
#include "tutorial/tutorial_dependencies.h"
#include "tutorial/tutorial_triggers.h"
#include "ui/ports/narratives.h"
#include "ui/widgets/tutorial_ui_element.h"

namespace kinfolds::device {
class IQsPlayerPrefs;
}
namespace kinfolds::foundation {
class IEngineEventsService;
class RealTimeStopWatch;
}  // namespace kinfolds::foundation
namespace kinfolds::state {
class PersistenceDataTutorial;
}

namespace kinfolds::tutorial {

class TutorialSequence;
class TutorialStep;
class TutorialTrigger;

// The tutorial's settings asset.
class TutorialServiceSettings : public engine::Asset {
public:
    static constexpr const char* kAddress = "Assets/Settings/TutorialServiceSettings.asset";

    static void Describe(engine::Fields<TutorialServiceSettings>& fields);

    // The main tutorial, which a new player plays first.
    std::string initialSequenceSku;
    // The sequences that start by themselves when their conditions hold.
    std::vector<TutorialTriggerConfig> triggeredTutorials;
};

// The scripted tutorial as the rest of the game sees it: the sequences and steps by sku, questions about progress
// answered from the "tutorial" record, and the registry of the elements that scripts point at, where the first element
// of an id keeps it.
class ITutorialService : public loops::ITutorialProgress,
                         public ui::ITutorialUIElementRegistry,
                         public ui::INarrativeSequences,
                         public state::ITutorialSteps {
public:
    using SequencesBySku = OrderedMap<std::string, std::shared_ptr<TutorialSequence>>;
    using StepsBySku = OrderedMap<std::string, TutorialStep*>;

    virtual const std::shared_ptr<TutorialServiceSettings>& settings() const = 0;
    virtual const SequencesBySku& sequencesBySku() const = 0;
    virtual const StepsBySku& stepsBySku() const = 0;
    // Null when there is none, without a log.
    virtual TutorialSequence* GetSequence(const std::string& sequenceSku) const = 0;
    virtual TutorialStep* GetStep(const std::string& stepSku) const = 0;

    virtual bool IsSequenceStarted(const std::string& sequenceSku) const = 0;
    bool IsSequenceCompleted(const std::string& sequenceSku) const override = 0;
    virtual bool IsStepCompleted(const std::string& stepSku) const = 0;

    virtual bool IsUIElementRegistered(const std::string& id) const = 0;
    // Null, with a warning, for an id that nothing holds.
    virtual ui::TutorialUIElement* GetUIElement(const std::string& id) const = 0;
};

// Runs the scripts: builds the sequences and steps from the content, arms the triggers of the sequences that start by
// themselves, and makes the back button open the exit dialog while a sequence runs. It launches nothing by itself
// but through its triggers.
class TutorialService final : public ITutorialService, public foundation::IMessageListener {
public:
    using Dependencies = TutorialDependencies;

    struct Prefs {
        static constexpr const char* MainTutorialCompletedKey = "TEMP.TutorialCompleted";
        static constexpr const char* CinematicPlayedKey = "cinematic_played";
    };

    TutorialService(std::shared_ptr<TutorialServiceSettings> settings, std::shared_ptr<state::IContentService> content,
                    std::shared_ptr<foundation::IMessengerService> messenger,
                    std::shared_ptr<network::INetworkService> network, std::shared_ptr<ui::IUIService> ui,
                    std::shared_ptr<state::PersistenceDataTutorial> persistenceData,
                    std::shared_ptr<analytics::IAnalyticsService> analytics,
                    std::shared_ptr<foundation::IEngineEventsService> engineEvents,
                    std::shared_ptr<device::IQsPlayerPrefs> playerPrefs);
    ~TutorialService() override;

    const std::shared_ptr<TutorialServiceSettings>& settings() const override { return m_settings; }
    void SetSettings(std::shared_ptr<TutorialServiceSettings> value) { m_settings = std::move(value); }
    const SequencesBySku& sequencesBySku() const override { return m_sequencesBySku; }
    const StepsBySku& stepsBySku() const override { return m_stepsBySku; }
    TutorialSequence* GetSequence(const std::string& sequenceSku) const override;
    TutorialStep* GetStep(const std::string& stepSku) const override;

    bool IsInitialSequenceCompleted() const override;
    bool IsSequenceStarted(const std::string& sequenceSku) const override;
    bool IsSequenceCompleted(const std::string& sequenceSku) const override;
    bool IsStepCompleted(const std::string& stepSku) const override;

    bool RegisterUIElement(ui::TutorialUIElement& element) override;
    bool UnregisterUIElement(ui::TutorialUIElement& element) override;
    bool IsUIElementRegistered(const std::string& id) const override;
    ui::TutorialUIElement* GetUIElement(const std::string& id) const override;

    // For the story screens.
    bool HasSequence(const std::string& sku) const override { return GetSequence(sku) != nullptr; }
    void ResetSequence(const std::string& sku) override;
    void PlaySequence(const std::string& sku, Action onFinished) override;

    // For the tutorial network service.
    std::optional<state::PersistenceDataTutorialStep::State> GetStepState(const std::string& stepSku) const override;

    const std::vector<std::shared_ptr<TutorialTrigger>>& triggers() const { return m_triggers; }

    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;
    void Dispose() override;

private:
    void BuildSequencesFromContent();
    void BuildSequence(int sequenceId, int& stepCounter);
    void BuildTriggers();
    void ClearTriggers();
    void UpdateBackButtonBehaviour();
    void OnApplicationPause(bool paused);

    std::shared_ptr<TutorialServiceSettings> m_settings;
    SequencesBySku m_sequencesBySku;
    StepsBySku m_stepsBySku;
    std::map<std::string, ui::TutorialUIElement*, std::less<>> m_uiElementsById;
    std::vector<std::shared_ptr<TutorialTrigger>> m_triggers;
    Dependencies m_dependencies;
    std::shared_ptr<foundation::IEngineEventsService> m_engineEventsService;
    std::shared_ptr<state::PersistenceDataTutorial> m_persistenceData;
    std::unique_ptr<foundation::RealTimeStopWatch> m_stopWatch;
    std::shared_ptr<device::IQsPlayerPrefs> m_playerPrefs;
    bool m_disposed = false;
};

// Stands in when the tutorial is switched off: everything counts as done, and nothing is known or registered.
class TutorialServiceDummy final : public ITutorialService {
public:
    explicit TutorialServiceDummy(std::shared_ptr<TutorialServiceSettings> settings)
        : m_settings(std::move(settings)) {}

    const std::shared_ptr<TutorialServiceSettings>& settings() const override { return m_settings; }
    const SequencesBySku& sequencesBySku() const override { return m_sequences; }
    const StepsBySku& stepsBySku() const override { return m_steps; }
    TutorialSequence* GetSequence(const std::string&) const override { return nullptr; }
    TutorialStep* GetStep(const std::string&) const override { return nullptr; }

    bool IsInitialSequenceCompleted() const override { return true; }
    bool IsSequenceStarted(const std::string&) const override { return true; }
    bool IsSequenceCompleted(const std::string&) const override { return true; }
    bool IsStepCompleted(const std::string&) const override { return true; }

    bool RegisterUIElement(ui::TutorialUIElement&) override { return false; }
    bool UnregisterUIElement(ui::TutorialUIElement&) override { return false; }
    bool IsUIElementRegistered(const std::string&) const override { return false; }
    ui::TutorialUIElement* GetUIElement(const std::string&) const override { return nullptr; }

    bool HasSequence(const std::string&) const override { return false; }
    void ResetSequence(const std::string&) override {}
    void PlaySequence(const std::string&, Action) override {}
    std::optional<state::PersistenceDataTutorialStep::State> GetStepState(const std::string&) const override {
        return std::nullopt;
    }

    void Dispose() override {}

private:
    std::shared_ptr<TutorialServiceSettings> m_settings;
    SequencesBySku m_sequences;
    StepsBySku m_steps;
};

}  // namespace kinfolds::tutorial
