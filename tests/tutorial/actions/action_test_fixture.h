/*
 * Gives tutorial action tests a complete interface, player state and element registry, and a way
 * to turn script text into an initialised action. The registry is a small working map from id to
 * element that broadcasts its changes, while the sequence and step queries give fixed answers. The
 * fixture's members are built in an order that matters: types, engine, services, UI, overlay. Its
 * constructor body then puts the one registry object in the locator under two interfaces.
 */
#pragma once

#include <gmock/gmock.h>

#include <map>

#include "content/tutorial/tutorial_action_definitions.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "support/base/log_capture.h"
#include "support/engine/test_interface.h"
#include "support/state/test_state.h"
#include "support/tutorial/test_overlay.h"
#include "support/ui/test_ui.h"
#include "tutorial/actions/tutorial_actions_ui.h"
#include "tutorial/overlay/tutorial_ui_root.h"
#include "tutorial/register_types.h"
#include "tutorial/tutorial_actions_factory.h"
#include "tutorial/tutorial_service.h"

namespace kinfolds::tutorial::test {

// The registry of elements alone; every other question gets the answer of a player with no tutorial.
class ElementRegistry final : public ITutorialService {
public:
    const std::shared_ptr<TutorialServiceSettings>& settings() const override { return m_settings; }
    const SequencesBySku& sequencesBySku() const override { return m_sequences; }
    const StepsBySku& stepsBySku() const override { return m_steps; }
    TutorialSequence* GetSequence(const std::string&) const override { return nullptr; }
    TutorialStep* GetStep(const std::string&) const override { return nullptr; }
    bool IsInitialSequenceCompleted() const override { return true; }
    bool IsSequenceStarted(const std::string&) const override { return true; }
    bool IsSequenceCompleted(const std::string&) const override { return true; }
    bool IsStepCompleted(const std::string&) const override { return true; }
    bool HasSequence(const std::string&) const override { return false; }
    void ResetSequence(const std::string&) override {}
    // Nothing is played, and the Action passed in is dropped unused.
    void PlaySequence(const std::string&, Action) override {}
    std::optional<state::PersistenceDataTutorialStep::State> GetStepState(const std::string&) const override {
        return std::nullopt;
    }
    void Dispose() override {}

    bool RegisterUIElement(ui::TutorialUIElement& element) override {
        // The first element with an id keeps it: a second one with the same id is refused with
        // false, and nothing is broadcast.
        if (!m_elements.try_emplace(element.id(), &element).second) return false;
        // Sent after the map has changed, so a listener can already look the element up by its id.
        m_messenger->Broadcast(foundation::MessengerEvents::TutorialUIElementRegistered, &element);
        return true;
    }
    bool UnregisterUIElement(ui::TutorialUIElement& element) override {
        const auto found = m_elements.find(element.id());
        // The pointer is compared as well as the id. If A holds "x" and B was refused for it,
        // unregistering B returns false and leaves A in place.
        if (found == m_elements.end() || found->second != &element) return false;
        // Erased before the broadcast, so a listener that asks for the id no longer finds it,
        // while the element itself is still alive as the message's argument.
        m_elements.erase(found);
        m_messenger->Broadcast(foundation::MessengerEvents::TutorialUIElementUnregistered, &element);
        return true;
    }
    bool IsUIElementRegistered(const std::string& id) const override { return m_elements.contains(id); }
    ui::TutorialUIElement* GetUIElement(const std::string& id) const override {
        const auto found = m_elements.find(id);
        return found == m_elements.end() ? nullptr : found->second;
    }

private:
    std::shared_ptr<TutorialServiceSettings> m_settings = std::make_shared<TutorialServiceSettings>();
    SequencesBySku m_sequences;
    StepsBySku m_steps;
    // The elements are not owned. Each must be unregistered before it is destroyed, or its pointer
    // here dangles.
    std::map<std::string, ui::TutorialUIElement*> m_elements;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messenger;
};

// The game's interface with its tutorial overlay, the player's state and a registry of elements, in which actions are
// made from script text and run without a step.
class ActionTest : public testing::Test {
protected:
    ActionTest() {
        // The same object goes under both interfaces, so an element registered through one is
        // found through the other. This runs after the overlay member has been installed.
        services.Add<ITutorialService>(registry);
        services.Add<ui::ITutorialUIElementRegistry>(registry);
    }

    // The shipped kind, also where a test of the engine has put a stand-in before it.
    std::shared_ptr<TutorialAction> Make(const std::string& script) {
        // Kept in the fixture, so the definition lives at least until the test ends, even if the
        // action is dropped sooner.
        definitions.push_back(content::TutorialActionDefinitionFactory::CreateFromJsonText(script));
        const std::string type = definitions.back()->Type();
        for (const TutorialActionsFactory::Kind& kind : TutorialActionsFactory::Kinds()) {
            if (kind.typeId != type) continue;
            auto action = kind.create(&foundation::QsLogger::Instance());
            // The null stands where a step would go, so an action made here belongs to none.
            action->InitFromDefinition(definitions.back(), nullptr);
            return action;
        }
        // A script whose type matches no kind stops the test here instead of giving back a null
        // action.
        throw InvalidOperationException("No kind " + type);
    }

    // Shows controls, each YAML object indented by two, on a canvas of their own.
    engine::Ref<engine::SceneObject> Show(const std::string& children) { return game.ShowCanvas(children); }

    TutorialUIRoot& Overlay() const { return *overlay; }
    // The highlight of a kind, once something has asked for it.
    engine::Ref<TutorialUIHighlight> HighlightOf(const std::string& kind) const {
        // Only looks among the loaded highlights and loads none itself, so a kind that has not
        // been asked for gives null.
        const auto& loaded = Overlay().highlightsLoader->loadedInstances;
        const auto found = loaded.find(kind);
        return found == loaded.end() ? nullptr : found->second;
    }

    // A member that does its work in its constructor, because registration has to come before the
    // other members are built and the fixture's constructor body would be too late.
    struct Types {
        Types() { RegisterTutorialTypes(); }
    };

    // The order of these members is a rule. The services need the engine before them, the UI looks
    // for services in the locator, and the overlay is installed through the UI. Destruction runs
    // the other way round.
    Types types;
    kinfolds::test::TestInterface game;
    kinfolds::test::TestState services;
    kinfolds::test::TestUi ui{game};
    engine::Ref<TutorialUIRoot> overlay = kinfolds::test::AddTutorialOverlay(ui);
    std::shared_ptr<ElementRegistry> registry = std::make_shared<ElementRegistry>();
    std::vector<std::shared_ptr<const content::TutorialActionDefinition>> definitions;
};

}  // namespace kinfolds::tutorial::test
