#pragma once

#include "tutorial/actions/tutorial_action_ui.h"
#include "tutorial/overlay/tutorial_ui_highlight.h"
#include "tutorial/overlay/tutorial_ui_root.h"
#include "ui/widgets/drag/drag_item.h"

namespace kinfolds::engine {
class Button;
}
namespace kinfolds::ui {
class ExtendedButton;
class PrebattleDragAndDropSystem;
}  // namespace kinfolds::ui

namespace kinfolds::tutorial {

// Switches the extended button of each target on or off. It is instant: it completes at once, and switches its
// targets as soon as they are there. A target without such a button is left as it is.
template <class TDefinition>
class TutorialActionEnableDisable : public TutorialActionToggle<TDefinition> {
public:
    using TutorialActionToggle<TDefinition>::TutorialActionToggle;
    bool instantAction() const override { return true; }

protected:
    Task<bool> OnExecuteAsync() override {
        m_targetExtendedButtonsByUIElementId.clear();
        return TutorialActionToggle<TDefinition>::OnExecuteAsync();
    }
    bool GetToggleState(ui::TutorialUIElement& element) override;
    void SetToggleState(ui::TutorialUIElement& element, bool state) override;

private:
    engine::Ref<ui::ExtendedButton> FindButton(ui::TutorialUIElement& element);

    std::map<std::string, engine::Ref<ui::ExtendedButton>> m_targetExtendedButtonsByUIElementId;
};

// Shows or hides each target's own object. It is instant, like enabling.
template <class TDefinition>
class TutorialActionToggleSceneObject : public TutorialActionToggle<TDefinition> {
public:
    using TutorialActionToggle<TDefinition>::TutorialActionToggle;
    bool instantAction() const override { return true; }

protected:
    bool GetToggleState(ui::TutorialUIElement& element) override { return element.GetSceneObject().ActiveSelf(); }
    void SetToggleState(ui::TutorialUIElement& element, bool state) override {
        if (!element.isBeingDestroyed) element.GetSceneObject().SetActive(state);
    }
};

class TutorialActionEnable final : public TutorialActionEnableDisable<content::TutorialActionEnableDefinition> {
public:
    using TutorialActionEnableDisable::TutorialActionEnableDisable;
};
class TutorialActionDisable final : public TutorialActionEnableDisable<content::TutorialActionDisableDefinition> {
public:
    using TutorialActionEnableDisable::TutorialActionEnableDisable;
};
class TutorialActionShow final : public TutorialActionToggleSceneObject<content::TutorialActionShowDefinition> {
public:
    using TutorialActionToggleSceneObject::TutorialActionToggleSceneObject;
};
class TutorialActionHide final : public TutorialActionToggleSceneObject<content::TutorialActionHideDefinition> {
public:
    using TutorialActionToggleSceneObject::TutorialActionToggleSceneObject;
};

// Puts a highlight of the definition's kind over the targets, after an optional delay in game time, with a message
// beside it when a layout is named. Without a kind it takes this action's targets out of every highlight instead. The
// highlight stays until the action is finalized or the definition's hide event is broadcast.
template <class TDefinition>
class TutorialActionHighlightBase : public TutorialActionUI<TDefinition> {
public:
    using TutorialActionUI<TDefinition>::TutorialActionUI;
    using State = TutorialAction::State;

    bool instantAction() const override { return false; }

    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override {
        TutorialActionUI<TDefinition>::OnBroadcastMessage(eventName, data);
        const std::string& hideEvent = this->typedDefinition()->HideWithEvent;
        if (!hideEvent.empty() && eventName == hideEvent) ClearHighlights();
    }

    const engine::Ref<TutorialUIHighlight>& highlight() const { return m_highlight; }

protected:
    Task<bool> OnExecuteAsync() override {
        const TDefinition& definition = *this->typedDefinition();
        if (definition.Delay > 0) LaunchDelayTask(definition.Delay);
        if (!co_await TutorialActionUI<TDefinition>::OnExecuteAsync()) co_return false;
        m_highlight = nullptr;
        if (definition.HighlightType.empty()) {
            const CancellationToken cancelled = m_delayTaskCancellationToken.Token();
            if (m_delayTask.IsValid()) co_await m_delayTask;
            if (cancelled.IsCancellationRequested()) co_return true;
            DisposeDelayTask();
            ClearHighlights();
            co_return true;
        }
        const auto root = ui_actions::OverlayRoot();
        if (!root) co_return true;
        root->highlightsLoader->GetInstanceAsync(definition.HighlightType,
                                                 Bind(this, &TutorialActionHighlightBase::OnHighlightLoaded));
        if (!definition.Layout.empty()) root->popupLayoutsLoader->GetInstanceAsync(definition.Layout);
        co_return true;
    }

    void OnHighlightLoaded(engine::Ref<TutorialUIHighlight> highlight) { OnHighlightLoadedAsync(highlight).Forget(); }

    virtual Task<> OnHighlightLoadedAsync(engine::Ref<TutorialUIHighlight> highlight) {
        if (this->IsFinished()) co_return;
        if (!highlight) {
            foundation::LogChannels::Tutorial().LogErrorFormat(
                "Cannot execute \"{0}\" action, the highlight \"{1}\" could not be loaded.\nAction will be skipped.",
                this->typedDefinition()->DebugId, this->typedDefinition()->HighlightType);
            this->Complete();
            co_return;
        }
        const TDefinition& definition = *this->typedDefinition();
        m_highlight = highlight;
        m_highlight->FitTo(this->m_targetElements);
        ListenToHideEvent(true);
        if (m_delayTask.IsValid() && !m_delayTask.IsCompleted()) {
            m_highlight->Hide();
            const CancellationToken cancelled = m_delayTaskCancellationToken.Token();
            co_await m_delayTask;
            if (cancelled.IsCancellationRequested() || !m_highlight) co_return;
            DisposeDelayTask();
        }
        if (definition.Layout.empty()) {
            m_highlight->Show();
        } else {
            m_highlight->Show(
                TutorialUIHighlight::OverlayLayoutConfig{definition.Layout, definition.TidMessage, definition.Animate});
        }
        m_highlight->SetLockUI(definition.LockUI);
        if (definition.Type() == content::TutorialActionHighlightDefinition::TypeId) this->Complete();
    }

    void OnTargetElementAdded(ui::TutorialUIElement&) override { Refit(); }
    void OnTargetElementRemoved(ui::TutorialUIElement&) override { Refit(); }

    void OnCompleted() override { DisposeDelayTask(); }

    void OnFinalize() override {
        TutorialActionUI<TDefinition>::OnFinalize();
        DisposeDelayTask();
        ClearHighlights();
        ListenToHideEvent(false);
    }

    void ClearHighlights() {
        const auto root = ui_actions::OverlayRoot();
        if (!root) return;
        for (const auto& element : std::vector(this->m_targetElements)) {
            if (!element) continue;
            for (const auto& highlight : root->GetHighlightsOnElement(*element))
                highlight->RemoveTarget(*element);
        }
    }

    void Refit() {
        if (m_highlight) m_highlight->FitTo(this->m_targetElements);
    }

    void LaunchDelayTask(float delaySeconds) {
        DisposeDelayTask();
        m_delayTaskCancellationToken = CancellationSource();
        m_delayTask = RunDelay(ui_actions::ToMilliseconds(delaySeconds), m_delayTaskCancellationToken.Token());
    }

    // Cancels a pending delay; whoever awaits it then goes no further.
    void DisposeDelayTask() {
        if (m_delayTask.IsValid() && !m_delayTask.IsCompleted()) m_delayTaskCancellationToken.Cancel();
        m_delayTask = {};
    }

    engine::Ref<TutorialUIHighlight> m_highlight;
    Task<> m_delayTask;
    CancellationSource m_delayTaskCancellationToken;

private:
    // In the game's scaled time, so that it stands still while time does.
    static Task<> RunDelay(int milliseconds, CancellationToken cancellation) {
        try {
            co_await WaitForSeconds(milliseconds / 1000.0, cancellation);
        } catch (const OperationCanceledException&) {
        }
    }

    void ListenToHideEvent(bool listen) {
        const std::string& hideEvent = this->typedDefinition()->HideWithEvent;
        if (hideEvent.empty()) return;
        this->m_messengerService->SetListening({hideEvent}, this, m_listeningToHideEvent, listen);
    }

    bool m_listeningToHideEvent = false;
};

class TutorialActionHighlight final : public TutorialActionHighlightBase<content::TutorialActionHighlightDefinition> {
public:
    using TutorialActionHighlightBase::TutorialActionHighlightBase;
};

// Highlights the targets until the player taps one of their buttons; the tap goes through to the button.
class TutorialActionTap final : public TutorialActionHighlightBase<content::TutorialActionTapDefinition> {
public:
    using TutorialActionHighlightBase::TutorialActionHighlightBase;

    const std::vector<engine::Ref<engine::Button>>& targetButtons() const { return m_targetButtons; }

protected:
    Task<bool> OnExecuteAsync() override;
    void OnTargetElementAdded(ui::TutorialUIElement& element) override;
    void OnTargetElementRemoved(ui::TutorialUIElement& element) override;
    void OnTimeOut() override;
    void OnCompleted() override;

private:
    void AddTargetButton(ui::TutorialUIElement& element);
    static engine::Ref<engine::Button> GetTargetButton(ui::TutorialUIElement& element);
    void OnTargetClick();
    // A hero pill dragged onto the board instead of tapped has done what the tap asked.
    void OnTargetItemStateChanged(ui::DragItem& item, ui::DragItem::State from, ui::DragItem::State to);

    std::vector<engine::Ref<engine::Button>> m_targetButtons;
    std::vector<engine::Ref<ui::DragItem>> m_targetItems;
};

// Shows a drag from one slot of the pre-battle board to another and waits for the player to make it. Meanwhile every
// other slot is blocked, and taps on heroes and drags off the board do nothing; all of that is put back when it ends.
class TutorialActionDragHero final : public TutorialActionHighlightBase<content::TutorialActionDragHeroDefinition> {
public:
    using TutorialActionHighlightBase::TutorialActionHighlightBase;

    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

protected:
    Task<bool> OnExecuteAsync() override;
    Task<> OnHighlightLoadedAsync(engine::Ref<TutorialUIHighlight> highlight) override;
    void OnCompleted() override;

private:
    bool Fail(const std::string& message);
    void LockBoard();
    void RestoreBoard();
    void ListenToSlots(bool listen);

    engine::Ref<ui::PrebattleDragAndDropSystem> m_dragAndDropSystem;
    std::vector<bool> m_slotsDisabledStateBackup;
    bool m_allowClickingBackup = true;
    bool m_unassignItemWhenDraggingOutsideBackup = true;
    bool m_listeningToSlots = false;
};

// Highlights the targets while a secondary loop's battle runs, and completes when it stops running.
class TutorialActionHighlightDuringBattle final
    : public TutorialActionHighlightBase<content::TutorialActionHighlightDuringBattleDefinition> {
public:
    using TutorialActionHighlightBase::TutorialActionHighlightBase;

    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

protected:
    void OnExecute() override;
    void OnCompleted() override;
    void OnFinalize() override;

private:
    bool IsLoopRunning() const;
    void ListenToLoops(bool listen);

    int m_loopContentId = -1;
    bool m_listeningToLoops = false;
};

// Waits until every target is registered.
class TutorialActionWaitForUIElements final
    : public TutorialActionUI<content::TutorialActionWaitForUIElementsDefinition> {
public:
    using TutorialActionUI::TutorialActionUI;
    bool instantAction() const override { return false; }

protected:
    bool waitForAllElements() const override { return true; }
    Task<bool> OnExecuteAsync() override;
};

}  // namespace kinfolds::tutorial
