#pragma once

#include <map>
#include <optional>
#include <set>

#include "base/collections.h"
#include "foundation/kernel/item_instances.h"
#include "foundation/messaging/messenger_service.h"
#include "tutorial/tutorial_action.h"
#include "ui/framework/screens/screen_utils.h"
#include "ui/framework/ui_service.h"

namespace kinfolds::tutorial {

namespace wait_actions {
void ToggleBlocker(bool show);
}

// Holds its step until something happens in the game, with all input blocked meanwhile unless the definition says
// otherwise. A delay that ends after the action was completed, finalized or run again leaves it alone.
template <class TDefinition>
class TutorialActionWait : public TypedTutorialAction<TDefinition>, public foundation::IMessageListener {
public:
    using TypedTutorialAction<TDefinition>::TypedTutorialAction;
    using State = TutorialAction::State;

    bool instantAction() const override { return false; }
    void OnBroadcastMessage(const std::string&, const foundation::MessageData&) override {}

protected:
    void OnExecute() override {
        ++m_execution;
        wait_actions::ToggleBlocker(this->typedDefinition()->LockUI);
    }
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
    void OnExecute() override;
    void OnCompleted() override;
};

class TutorialActionWaitForFrames final : public TutorialActionWait<content::TutorialActionWaitForFramesDefinition> {
public:
    using TutorialActionWait::TutorialActionWait;

protected:
    void OnExecute() override;
};

class TutorialActionWaitForSeconds final : public TutorialActionWait<content::TutorialActionWaitForSecondsDefinition> {
public:
    using TutorialActionWait::TutorialActionWait;

protected:
    void OnExecute() override;
};

// Waits for one of the heroes of a kind that the player owns when it starts to reach a level.
class TutorialActionWaitForHeroLevel final
    : public TutorialActionWait<content::TutorialActionWaitForHeroLevelDefinition> {
public:
    using TutorialActionWait::TutorialActionWait;
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

protected:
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
    void OnExecute() override;
    void OnCompleted() override;

private:
    bool IsScreenOpen() const;

    const ui::ScreenType* m_screenType = nullptr;
};

}  // namespace kinfolds::tutorial
