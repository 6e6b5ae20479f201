/*
 * Lets tests run a tutorial service over small JSON scripts and check which action callbacks ran
 * and which steps were reported to the network. String helpers assemble a script from the inside
 * out, actions into steps and steps into a sequence, and Build parses the result into content
 * tables and constructs the service on them. Two action classes registered with the factory write
 * to one shared trace, which the fixture's constructor empties. Build has to come before Restart
 * and the lookups, since they all use the service it creates.
 */
#pragma once

#include <gmock/gmock.h>

#include "content/catalog/consumer_content_catalog.h"
#include "content/tutorial/tutorial_action_definitions.h"
#include "content/tutorial/tutorial_tables.h"
#include "device/prefs/player_prefs.h"
#include "device/prefs/qs_player_prefs.h"
#include "protocol/actions.h"
#include "protocol/messages.h"
#include "state/records/persistence_data_tutorial.h"
#include "support/base/log_capture.h"
#include "support/state/test_state.h"
#include "support/tutorial/test_overlay.h"
#include "support/ui/test_ui.h"
#include "tutorial/tutorialActions.pb.h"
#include "tutorial/tutorial_action.h"
#include "tutorial/tutorial_actions_factory.h"
#include "tutorial/tutorial_sequence.h"
#include "tutorial/tutorial_service.h"
#include "tutorial/tutorial_step.h"

namespace kinfolds::tutorial::test {

// What the test actions did, in order: "step/type_n execute", "... complete", "... finalize".
inline std::vector<std::string>& Trace() {
    // One vector for the whole process, so entries outlive the fixture that caused them until the
    // next fixture is constructed.
    static std::vector<std::string> trace;
    return trace;
}

// Keeps the part of DebugId before its first space. With no space, find returns npos and substr
// keeps the whole id.
inline void Note(const TutorialAction& action, const std::string& what) {
    const std::string& id = action.definition()->DebugId;
    Trace().push_back(id.substr(0, id.find(' ')) + " " + what);
}

// "waitForEvent" in these tests: it runs until the test completes it.
class HeldAction : public TypedTutorialAction<content::TutorialActionWaitForEventDefinition> {
public:
    using TypedTutorialAction::TypedTutorialAction;
    bool instantAction() const override { return false; }
    void OnExecute() override { Note(*this, "execute"); }
    void OnCompleted() override { Note(*this, "complete"); }
    void OnFinalize() override { Note(*this, "finalize"); }
    void OnTimeOut() override { Note(*this, "timeout"); }
};

// "waitForFrames" in these tests: done as soon as it runs.
class InstantAction : public TypedTutorialAction<content::TutorialActionWaitForFramesDefinition> {
public:
    using TypedTutorialAction::TypedTutorialAction;
    bool instantAction() const override { return true; }
    // This is the only callback that records anything here, so an InstantAction leaves no
    // "complete" or "finalize" entry in the trace.
    void OnExecute() override { Note(*this, "execute"); }
};

// The extra text lands right after the last value, so it has to bring its own leading comma:
// Held(R"(, "k": 1)") gives {"type": "waitForEvent", "eventName": "E", "k": 1}.
inline std::string Held(const std::string& extra = "") {
    return R"({"type": "waitForEvent", "eventName": "E")" + extra + "}";
}
inline std::string Instant(const std::string& extra = "") {
    return R"({"type": "waitForFrames", "amount": 1)" + extra + "}";
}

// A step of a script: Step("a", "b", {Held()}) is step "a" followed by "b".
inline std::string Step(const std::string& sku, const std::string& next, const std::vector<std::string>& actions,
                        const std::string& extra = "") {
    // Strings are pasted in without JSON escaping, so a sku containing a quote or backslash would
    // break the script.
    std::string text = R"({"sku": ")" + sku + R"(", "nextStepSku": ")" + next + R"(", "actions": [)";
    // The separator goes before every element but the first; an empty list leaves "[]".
    for (size_t i = 0; i < actions.size(); ++i)
        text += (i ? ", " : "") + actions[i];
    // Here extra follows the closing bracket of the actions, so it adds fields to the step itself
    // and again starts with a comma.
    return text + "]" + extra + "}";
}

inline std::string Script(const std::string& sku, const std::string& initial, const std::vector<std::string>& steps) {
    std::string text = R"({"sku": ")" + sku + R"(", "initialStepSku": ")" + initial + R"(", "steps": [)";
    for (size_t i = 0; i < steps.size(); ++i)
        text += (i ? ", " : "") + steps[i];
    return text + "]}";
}

// The tutorial service over scripts written by the test, with the game's state services, its interface and a network
// that answers when told to.
class TutorialTest : public testing::Test {
protected:
    TutorialTest() {
        // The factory's registrations are shared by the process while a fixture is constructed for
        // each test, so the static initializer adds the two kinds only once.
        static const bool added = [] {
            TutorialActionsFactory::AddKind(TutorialActionsFactory::KindOf<HeldAction>());
            TutorialActionsFactory::AddKind(TutorialActionsFactory::KindOf<InstantAction>());
            return true;
        }();
        (void)added;
        Trace().clear();
    }

    // Builds the service over these scripts; the first is the main tutorial unless told otherwise.
    TutorialService& Build(const std::vector<std::string>& scripts, std::string initialSku = "main",
                           std::vector<TutorialTriggerConfig> triggers = {}) {
        // Kept so that Restart can build again. Restart passes m_scripts itself, which makes this
        // a harmless self-assignment.
        m_scripts = scripts;
        m_triggers = triggers;
        auto sequences = std::make_shared<content::TutorialSequenceTable>();
        auto steps = std::make_shared<content::TutorialStepTable>();
        // Each script fills both tables: the sequence goes into one and its steps into the other.
        for (const std::string& script : scripts)
            sequences->AddDefinitionFromJson(script, *steps);
        catalog->SetTutorialSequenceTable(sequences);
        catalog->SetTutorialStepTable(steps);
        // Both arguments were taken by value, so Restart can pass the current initialSequenceSku
        // and have it moved back into the same field.
        settings->initialSequenceSku = std::move(initialSku);
        settings->triggeredTutorials = std::move(triggers);
        // As at a restart of the game, where the locator starts empty.
        auto& locator = foundation::ServiceLocator::Instance();
        locator.Unregister<ITutorialService>();
        locator.Unregister<ui::ITutorialUIElementRegistry>();
        // The constructor runs before the assignment, so a previous service is still held by the
        // fixture while the new one is created.
        service =
            std::make_shared<TutorialService>(settings, contentService, services.messenger, services.network,
                                              ui.service, record, services.analytics, services.engineEvents, prefs);
        // The same object is registered under both interfaces, after the old entries were removed
        // above.
        services.Add<ITutorialService>(service);
        services.Add<ui::ITutorialUIElementRegistry>(service);
        return *service;
    }

    // The record as the next start of the game reads it back.
    void Restart() {
        // Needs an earlier Build, as service is null until then. Disposing comes before the save,
        // so anything the service writes to the record while shutting down is in the saved text.
        service->Dispose();
        const std::string saved = record->ToText();
        // Clearing the record before reading means that only what ToText wrote can come back. The
        // prefs, the trace and the list of sent requests are not reset here and carry over.
        record->Reset();
        record->ReadFromText(saved);
        Build(m_scripts, settings->initialSequenceSku, m_triggers);
    }

    // These lookups dereference the result directly, so the sku must exist in the scripts given to
    // Build. Fetch the references again after a Restart, which replaces the service.
    TutorialSequence& Sequence(const std::string& sku) const { return *service->GetSequence(sku); }
    TutorialStep& StepOf(const std::string& sku) const { return *service->GetStep(sku); }
    TutorialAction& Action(const std::string& stepSku, size_t index) const {
        return *StepOf(stepSku).actions().at(index);
    }

    // Step skus in the order their completion requests were sent, duplicates included; requests
    // with other names are skipped.
    std::vector<std::string> Reported() const {
        std::vector<std::string> skus;
        for (const auto& sent : services.network->sent) {
            if (sent.name == protocol::NetworkActionsNames::Tutorial::StepCompleted.name) {
                skus.push_back(protocol::Unpack<rpc::tutorial::StepCompletedRequest>(sent.request).tutorialstepsku());
            }
        }
        return skus;
    }

    ::kinfolds::test::TestInterface game;
    ::kinfolds::test::TestState services;
    ::kinfolds::test::TestUi ui{game};
    // Members are initialized in declaration order, so ui has to stay above this line, just as
    // catalog precedes contentService and services precedes record.
    engine::Ref<TutorialUIRoot> overlay = ::kinfolds::test::AddTutorialOverlay(ui);
    ::kinfolds::test::LogCapture log;
    std::shared_ptr<content::ConsumerContentCatalog> catalog = std::make_shared<content::ConsumerContentCatalog>();
    std::shared_ptr<state::ContentService> contentService = std::make_shared<state::ContentService>(catalog);
    std::shared_ptr<state::PersistenceDataTutorial> record =
        services.persistence->GetPersistence<state::PersistenceDataTutorial>();
    std::shared_ptr<device::IQsPlayerPrefs> prefs = std::make_shared<device::QsPlayerPrefs_Memory>("tutorial");
    std::shared_ptr<TutorialServiceSettings> settings = std::make_shared<TutorialServiceSettings>();
    std::shared_ptr<TutorialService> service;
    std::vector<std::string> m_scripts;
    std::vector<TutorialTriggerConfig> m_triggers;
};

}  // namespace kinfolds::tutorial::test
