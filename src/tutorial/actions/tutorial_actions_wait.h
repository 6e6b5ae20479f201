#pragma once

#include <map>
#include <optional>
#include <set>

#include "base/collections.h"
#include "base/format.h"
#include "foundation/kernel/item_instances.h"
#include "foundation/messaging/messenger_service.h"
#include "foundation/routines/coroutine_manager.h"
#include "tutorial/tutorial_action.h"
#include "ui/framework/screens/screen_utils.h"
#include "ui/framework/ui_service.h"

namespace kinfolds::tutorial {

namespace wait_actions {
void ToggleBlocker(bool show);
}

// Holds its step until something happens in the game, with all input blocked meanwhile unless the definition says
// otherwise. A delay that ends after the action was completed, finalized or run again leaves it alone.
//
// While it blocks all input, the player can do nothing for what it waits for, so it holds for a bound in game time at
// most: its time-out, or LockedWaitBound when the script gives none. Past it the step cannot go on and ends as done. A
// wait that leaves input free waits at the player's pace, and a wait for seconds or frames ends by itself.
template <class TDefinition>
class TutorialActionWait : public TypedTutorialAction<TDefinition>, public foundation::IMessageListener {
public:
    static constexpr float LockedWaitBound = 10.0f;

    using TypedTutorialAction<TDefinition>::TypedTutorialAction;
    using State = TutorialAction::State;

    bool instantAction() const override { return false; }
    void OnBroadcastMessage(const std::string&, const foundation::MessageData&) override {}

protected:
    void OnExecute() override {
        ++m_execution;
        const TDefinition& definition = *this->typedDefinition();
        wait_actions::ToggleBlocker(definition.LockUI);
        if (!definition.LockUI || definition.Timeout > 0 || endsByItself()) return;
        const int execution = m_execution;
        foundation::CoroutineManager::DelayedCall(
            this,
            [this, execution] {
                if (execution != m_execution || this->state() != State::Running) return;
                this->GiveUp(
                    Format("{0} did not come within {1} s, while all input was blocked", Awaited(), LockedWaitBound));
            },
            LockedWaitBound, true);
    }

    // What it waits for, in the line that says it gave up.
    virtual std::string Awaited() const = 0;
    virtual bool endsByItself() const { return false; }
    void OnCompleted() override {
        if (this->typedDefinition()->LockUI) wait_actions::ToggleBlocker(false);
    }

    // Completes the action, unless it has since stopped running or started a new run.
    void CompleteIfStillRunning(int execution) {
        if (execution == m_execution && this->state() == State::Running) this->Complete();
    }

    void Listen(std::string_view eventName, bool listen) {
        if (listen) {
            m_messengerService->RemoveListener(eventName, this);
            m_messengerService->AddListener(eventName, this);
        } else {
            m_messengerService->RemoveListener(eventName, this);
        }
    }

    int m_execution = 0;
    foundation::ServiceWrapper<ui::IUIService> m_uiService;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messengerService;
};

class TutorialActionWaitForEvent final : public TutorialActionWait<content::TutorialActionWaitForEventDefinition> {
public:
    using TutorialActionWait::TutorialActionWait;
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

protected:
    std::string Awaited() const override { return "the event " + typedDefinition()->EventName; }
    void OnExecute() override;
    void OnCompleted() override;
};

class TutorialActionWaitForFrames final : public TutorialActionWait<content::TutorialActionWaitForFramesDefinition> {
public:
    using TutorialActionWait::TutorialActionWait;

protected:
    std::string Awaited() const override { return "the frames"; }
    bool endsByItself() const override { return true; }
    void OnExecute() override;
};

class TutorialActionWaitForSeconds final : public TutorialActionWait<content::TutorialActionWaitForSecondsDefinition> {
public:
    using TutorialActionWait::TutorialActionWait;

protected:
    std::string Awaited() const override { return "the seconds"; }
    bool endsByItself() const override { return true; }
    void OnExecute() override;
};

// Waits for one of the heroes of a kind that the player owns when it starts to reach a level.
class TutorialActionWaitForHeroLevel final
    : public TutorialActionWait<content::TutorialActionWaitForHeroLevelDefinition> {
public:
    using TutorialActionWait::TutorialActionWait;
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

protected:
    std::string Awaited() const override;
    void OnExecute() override;
    void OnCompleted() override;

private:
    void Check();

    std::vector<std::shared_ptr<foundation::HeroInstance>> m_targetHeroInstances;
};

// Waits for a secondary loop to stop running.
class TutorialActionWaitForLoop final : public TutorialActionWait<content::TutorialActionWaitForLoopDefinition> {
public:
    using TutorialActionWait::TutorialActionWait;
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

protected:
    std::string Awaited() const override { return "the end of the loop " + typedDefinition()->LoopSku; }
    void OnExecute() override;
    void OnCompleted() override;

private:
    void Check();

    int m_loopContentId = -1;
};

// Waits for the player to line up a suitable team on a loop's pre-battle board. It looks at slot changes only.
class TutorialActionWaitForLoopTeam final
    : public TutorialActionWait<content::TutorialActionWaitForLoopTeamDefinition> {
public:
    using TutorialActionWait::TutorialActionWait;

    void InitFromDefinition(std::shared_ptr<const content::TutorialActionDefinition> definition,
                            TutorialStep* parentStep) override;
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

    template <class Map, class K>
    static void AddAmountToDictionary(Map& map, const K& key, int amount) {
        map[key] += amount;
    }
    template <class Map, class K>
    static int GetAmountFromDictionary(const Map& map, const K& key) {
        const auto found = map.find(key);
        return found == map.end() ? 0 : found->second;
    }

protected:
    std::string Awaited() const override { return "a team on the pre-battle board"; }
    void OnExecute() override;
    void OnCompleted() override;

private:
    bool IsTeamSuitable(const std::vector<std::string>& heroInstanceIds);

    int m_targetLoopContentId = -1;
    std::optional<std::map<int, int>> m_requiredHeroesAmountByContentId;
    std::optional<std::set<int>> m_acceptedHeroesContentIds;
    // In the order in which the heroes were first placed.
    OrderedMap<int, int> m_equippedHeroesAmountByContentId;
};

// Waits for a screen to be open, in front or behind another.
class TutorialActionWaitForScreen final : public TutorialActionWait<content::TutorialActionWaitForScreenDefinition> {
public:
    using TutorialActionWait::TutorialActionWait;
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

protected:
    std::string Awaited() const override;
    void OnExecute() override;
    void OnCompleted() override;

private:
    bool IsScreenOpen() const;

    const ui::ScreenType* m_screenType = nullptr;
};

}  // namespace kinfolds::tutorial
