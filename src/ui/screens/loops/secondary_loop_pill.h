/*
 * Declares the card for a single loop and the pooled list that makes and feeds such cards. A pill
 * gets its loop through Init, shows one state panel at a time and reports a click by handing
 * itself to onClick. The list needs LoadTemplate first; after that it can be filled from loop
 * data, have its timers refreshed and be searched by content id. It keeps its pills and the loop
 * data in two separate vectors.
 */
#pragma once

#include "base/event.h"
#include "engine/scene/color.h"
#include "foundation/pools/pool.h"
#include "foundation/services/service_locator.h"
#include "loops/secondary/fwd.h"
#include "ui/view_models/fwd.h"

namespace kinfolds::engine {
class Button;
class Image;
class Text;
class TweenAnimation;
}  // namespace kinfolds::engine
namespace kinfolds::network {
class INetworkService;
}

namespace kinfolds::ui {

class QsText;
class ShowHideAnimator;
class TimerToSliderBinder;
class TutorialUIElement;

// The card of one regular loop, with a panel for each state and the countdown of a loop that runs.
class SecondaryLoopPill : public foundation::ComponentPoolItem {
public:
    static void Describe(engine::Fields<SecondaryLoopPill>& fields);

    SecondaryLoopPill();

    // The tutorial knows the pill by the prefix and the loop's sku.
    void Init(UISecondaryLoopDTOPtr loopUIData, bool selected, const std::string& tutorialIdPrefix);
    // Shows the loop's full duration until the next RefreshTimer.
    void Refresh();
    // Takes seconds as a double, the same unit as m_secondsToMakeTimerWarning.
    void RefreshTimer(double secondsLeftsToEnd);
    void SetPillHasCompleted();
    void PlayLockedFeedback();

    const engine::Ref<TutorialUIElement>& tutorialUIElement() const { return m_tutorialUIElement; }
    int loopContentId() const;
    loops::SecondaryLoopState State() const;

    // Passes the pill itself, so one handler can serve a whole list and ask the pill for its
    // loopContentId or State.
    Event<SecondaryLoopPill&> onClick;

private:
    // These four overrides are private, yet they are still reached through the virtual functions
    // of the base class. Code that holds a SecondaryLoopPill cannot call them directly.
    void Awake() override;
    void Update() override;
    void OnGetFromPool() override;
    void OnReturnToPool() override;

    void OnClick() { onClick.Invoke(*this); }
    void ShowPictures();
    void OnLockedState();
    void OnRunnableState();
    // Running needs no more than its panel here; the countdown comes in separately through
    // RefreshTimer.
    void OnRunningState() { HideAllPanelsExcept(m_runningState); }
    void OnCompletedState();
    // Takes the one panel to keep, so moving to another state needs no knowledge of which panel
    // was showing before.
    void HideAllPanelsExcept(const engine::Ref<engine::SceneObject>& shown);
    void RefreshTimerText(double seconds);
    bool IsLoopNew() const;
    const UIRegularLoopDTO* RegularLoop() const;

    engine::Ref<QsText> m_titleText;
    engine::Ref<engine::Image> m_backgroundImage;
    engine::Ref<engine::Image> m_foregroundImage;
    engine::Ref<engine::SceneObject> m_lockedState;
    engine::Ref<engine::SceneObject> m_newState;
    engine::Ref<engine::SceneObject> m_inactiveState;
    engine::Ref<engine::SceneObject> m_runningState;
    engine::Ref<engine::SceneObject> m_claimState;
    engine::Ref<engine::SceneObject> m_timer;
    engine::Ref<engine::Text> m_timerText;
    engine::Ref<engine::Image> m_timerClockImage;
    engine::Ref<engine::Image> m_iconImage;
    engine::Ref<engine::SceneObject> m_icon;
    engine::Ref<engine::SceneObject> m_generalInfo;
    engine::Ref<TimerToSliderBinder> m_sliderBinder;
    engine::Ref<engine::Button> m_pillButton;
    engine::Ref<ShowHideAnimator> m_animator;
    engine::Ref<TutorialUIElement> m_tutorialUIElement;
    engine::Ref<engine::Text> m_rankNumberText;
    engine::Ref<engine::Text> m_lockInfoText;
    engine::Ref<engine::TweenAnimation> m_lockedAnimation;
    int m_secondsToMakeTimerWarning = 20;
    // Full red, opaque.
    engine::Color m_warningColor{1, 0, 0, 1};

    UISecondaryLoopDTOPtr m_loopUIData;
    foundation::ServiceWrapper<presentation::GameVisualsService> m_gameVisualsService;
    Owner m_iconLoad;
};

// Adds nothing to its base, but is a type of its own, so templates and component lookups can tell
// the two apart.
class CampaignLoopPill : public SecondaryLoopPill {};

// The pooled pills of a list of loops, one for each regular loop. It shows nothing until its template has loaded.
class LoopPillList : public Owner {
public:
    using Pill = engine::Ref<SecondaryLoopPill>;
    // Stands for no loop at all, so no real loop may have the id -1.
    static constexpr int kNoLoop = -1;

    // Only stores the prefix. The pool pointer starts out null, so HasPool is false on a new list.
    explicit LoopPillList(std::string tutorialIdPrefix) : m_tutorialIdPrefix(std::move(tutorialIdPrefix)) {}

    // Bind both callbacks to their owner.
    void LoadTemplate(const engine::AssetReference& pillTemplate, engine::Ref<engine::Transform> parent,
                      std::function<void(SecondaryLoopPill&)> onClick, Action onLoaded);
    bool HasPool() const { return m_pillsPool != nullptr; }
    // True both without a pool and with a pool of size 0; ask HasPool to tell the two apart. The
    // null test has to come first, since it keeps Size from being called through a null pointer.
    bool IsPoolEmpty() const { return !m_pillsPool || m_pillsPool->Size() == 0; }

    void Recreate(std::vector<UISecondaryLoopDTOPtr> loopsData, int selectedLoopId);
    // Keeps the pills; one whose loop is no longer listed keeps its data.
    void Reinitialise(std::vector<UISecondaryLoopDTOPtr> loopsData, int selectedLoopId);
    void RefreshTimers();
    bool AnyLoopIsRunning() const;
    Pill Find(int loopContentId) const;
    // Refers to the list's own vector rather than a copy, so do not change the list while looping
    // over it.
    const std::vector<Pill>& pills() const { return m_pills; }

private:
    UISecondaryLoopDTOPtr DataOf(const SecondaryLoopPill& pill) const;

    std::string m_tutorialIdPrefix;
    std::unique_ptr<foundation::Pool<SecondaryLoopPill>> m_pillsPool;
    std::vector<Pill> m_pills;
    std::vector<UISecondaryLoopDTOPtr> m_loopsData;
    foundation::ServiceWrapper<loops::ISecondaryLoopsService> m_secondaryLoopsService;
    foundation::ServiceWrapper<network::INetworkService> m_networkService;
};

}  // namespace kinfolds::ui
