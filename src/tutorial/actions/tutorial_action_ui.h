#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/frame_time.h"
#include "base/text.h"
#include "base/waits.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/messaging/messenger_service.h"
#include "tutorial/tutorial_action.h"
#include "tutorial/tutorial_step.h"
#include "ui/framework/ui_service.h"
#include "ui/widgets/tutorial_ui_element.h"

namespace kinfolds::tutorial {

class ITutorialService;
class TutorialUIRoot;

// Shared by the actions on registered interface elements.
namespace ui_actions {

ui::TutorialUIElement* FindRegisteredElement(const std::string& id);
engine::Ref<TutorialUIRoot> OverlayRoot();
void ToggleOverlayBlocker(bool show);
// The id of the screen in front, empty when none is open.
std::string CurrentScreenId();
// Whole milliseconds, truncated.
int ToMilliseconds(float seconds);

}  // namespace ui_actions

// The base of every action on interface elements named by tutorial id. It finds its targets in the tutorial service's
// registry, waits for those that are not there yet (blocking input meanwhile), and follows registrations and removals
// from its execution until it is finalized, also after it has completed.
template <class TDefinition>
class TutorialActionUI : public TypedTutorialAction<TDefinition>, public foundation::IMessageListener {
public:
    static constexpr float WaitForTargetElementsDefaultTimeout = 2.0f;

    using TypedTutorialAction<TDefinition>::TypedTutorialAction;
    using State = TutorialAction::State;

    void Execute() override {
        ListenToRegistry(true);
        TypedTutorialAction<TDefinition>::Execute();
    }

    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override {
        ui::TutorialUIElement* const* payload = data.TryAs<ui::TutorialUIElement*>();
        ui::TutorialUIElement* element = payload ? *payload : nullptr;
        if (!element) return;
        if (eventName == foundation::MessengerEvents::TutorialUIElementRegistered) {
            if (!IsTargetId(element->id())) return;
            m_targetElements.emplace_back(element);
            OnTargetElementAdded(*element);
        } else if (eventName == foundation::MessengerEvents::TutorialUIElementUnregistered) {
            const auto found =
                std::ranges::find_if(m_targetElements, [&](const auto& e) { return e.get() == element; });
            if (found == m_targetElements.end()) return;
            m_targetElements.erase(found);
            OnTargetElementRemoved(*element);
        }
    }

    const std::vector<engine::Ref<ui::TutorialUIElement>>& targetElements() const { return m_targetElements; }

protected:
    void OnExecute() override { OnExecuteAsync().Forget(); }
    void OnFinalize() override { ListenToRegistry(false); }

    // True when the targets are ready and the action's own work has started; false when it gave up, completing itself.
    virtual Task<bool> OnExecuteAsync() { return WaitForTargets(); }
    virtual void OnTargetElementAdded(ui::TutorialUIElement&) {}
    virtual void OnTargetElementRemoved(ui::TutorialUIElement&) {}

    std::vector<engine::Ref<ui::TutorialUIElement>> GetTargetElements() const {
        std::vector<engine::Ref<ui::TutorialUIElement>> found;
        for (const std::string& id : this->typedDefinition()->TargetElements) {
            if (auto* element = ui_actions::FindRegisteredElement(id)) found.emplace_back(element);
        }
        return found;
    }

    virtual bool waitForAllElements() const { return this->typedDefinition()->WaitForAllElements; }

    bool IsFinished() const { return this->state() == State::Completed || this->state() == State::Finalized; }

    Task<bool> WaitForTargets() {
        const TDefinition& definition = *this->typedDefinition();
        const bool waitForAll = waitForAllElements();
        m_targetElements = GetTargetElements();
        if (m_targetElements.empty()) LogNoneFound(waitForAll);
        if (!waitForAll && !m_targetElements.empty()) co_return true;

        const size_t wanted = waitForAll ? definition.TargetElements.size() : 1;
        const float timeout = definition.Timeout > 0 ? definition.Timeout : WaitForTargetElementsDefaultTimeout;
        const double deadline = Time::RealtimeSinceStartup() + ui_actions::ToMilliseconds(timeout) / 1000.0;
        ui_actions::ToggleOverlayBlocker(true);
        bool ready = m_targetElements.size() >= wanted;
        if (!ready) {
            // Ended meanwhile by its step (a jump, a time-out of another action), it holds the blocker no longer.
            const auto ended = [this] {
                return this->state() == State::Finalized || (!this->instantAction() && this->state() != State::Running);
            };
            co_await WaitUntil([this, wanted, deadline, ended] {
                return m_targetElements.size() >= wanted || Time::RealtimeSinceStartup() >= deadline || ended();
            });
            ready = m_targetElements.size() >= wanted;
        }
        ui_actions::ToggleOverlayBlocker(false);
        // Completed meanwhile by its time-out or a forced end: there is nothing left to do.
        if (this->state() == State::Finalized || (!this->instantAction() && this->state() != State::Running)) {
            co_return false;
        }
        if (!ready) {
            GiveUpStep(Format(
                "Timeout while waiting for target UI elements to be registered for UI action \"{0}\" of "
                "type \"{1}\". Skipping action.\nTarget Ids: {2}",
                definition.DebugId, engine::ShortTypeName(typeid(*this)), Join(definition.TargetElements, ", ")));
            co_return false;
        }
        co_return true;
    }

    std::vector<engine::Ref<ui::TutorialUIElement>> m_targetElements;
    foundation::ServiceWrapper<ui::IUIService> m_uiService;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messengerService;

private:
    // The rest of the step expects the player to have done what this action was to show: a wait for the screen that a
    // tap would open would hold the blocker over every button for ever, and again after a restart. So the step ends
    // here, as done, and leaves the player free.
    void GiveUpStep(const std::string& message) {
        // An instant action has completed already; the step that it holds up ends all the same.
        const TutorialStep* step = this->parentStep();
        if (this->state() == State::Running || !step || step->state() == TutorialStep::State::Running) {
            this->GiveUpSaying(message);
        }
    }

    bool IsTargetId(const std::string& id) const {
        const auto& ids = this->typedDefinition()->TargetElements;
        return std::ranges::find(ids, id) != ids.end();
    }

    void LogNoneFound(bool waitForAll) const {
        const auto& ids = this->typedDefinition()->TargetElements;
        const std::string message = Format(
            "None of the defined UI elements could be found (current screen is \"{0}\")\nTarget Ids: {1} at property "
            "{2}",
            ui_actions::CurrentScreenId(), Join(ids, ", "), "TargetElements");
        if (waitForAll) {
            foundation::LogChannels::Tutorial().LogWarning(message);
        } else {
            foundation::LogChannels::Tutorial().LogError(message);
        }
    }

    void ListenToRegistry(bool listen) {
        m_messengerService->SetListening({foundation::MessengerEvents::TutorialUIElementRegistered,
                                          foundation::MessengerEvents::TutorialUIElementUnregistered},
                                         this, m_listeningToRegistry, listen);
    }

    bool m_listeningToRegistry = false;
};

// Switches something of each target to the definition's value, remembering what each had, and puts that back at
// finalization when asked to. A state is saved once per run, so a target switched on arrival is restored to what it
// had before the action, not to its switched state.
template <class TDefinition>
class TutorialActionToggle : public TutorialActionUI<TDefinition> {
public:
    using TutorialActionUI<TDefinition>::TutorialActionUI;

protected:
    virtual void SetToggleState(ui::TutorialUIElement& element, bool state) = 0;
    virtual bool GetToggleState(ui::TutorialUIElement& element) = 0;

    Task<bool> OnExecuteAsync() override {
        // Forgotten before the search, since a target that registers during it is saved and switched on arrival.
        m_originalState.clear();
        if (!co_await TutorialActionUI<TDefinition>::OnExecuteAsync()) co_return false;
        for (const auto& element : std::vector(this->m_targetElements)) {
            if (element) SaveAndSwitch(*element);
        }
        co_return true;
    }

    void OnTargetElementAdded(ui::TutorialUIElement& element) override { SaveAndSwitch(element); }

    void OnTargetElementRemoved(ui::TutorialUIElement& element) override {
        const auto saved = m_originalState.find(&element);
        if (saved == m_originalState.end()) return;
        SetToggleState(element, saved->second);
        m_originalState.erase(saved);
    }

    void OnFinalize() override {
        if (this->typedDefinition()->AutoRestore) {
            for (const auto& element : this->m_targetElements) {
                const auto saved = element ? m_originalState.find(element.get()) : m_originalState.end();
                if (saved != m_originalState.end()) SetToggleState(*element, saved->second);
            }
        }
        TutorialActionUI<TDefinition>::OnFinalize();
    }

    std::map<const ui::TutorialUIElement*, bool> m_originalState;

private:
    void SaveAndSwitch(ui::TutorialUIElement& element) {
        m_originalState.try_emplace(&element, GetToggleState(element));
        SetToggleState(element, this->typedDefinition()->Toggle());
    }
};

}  // namespace kinfolds::tutorial
