#pragma once

#include "base/task.h"
#include "foundation/messaging/messenger_service.h"
#include "ui/framework/root/ui_container.h"
#include "ui/screens/loops/secondary_loop_pill.h"
#include "ui/widgets/tutorial_ids.h"

namespace kinfolds::engine {
class ScrollView;
}

namespace kinfolds::ui {

class IUIService;

// The strip of unlocked regular loops over the regular loops' screens. It holds the selection that those screens show,
// and broadcasts SecondaryLoopSelected when the player taps a pill.
class LoopSelectionWidget : public engine::Component, public ILoopSelectionPanel, public foundation::IMessageListener {
public:
    static void Describe(engine::Fields<LoopSelectionWidget>& fields);

    // The first opening loads the pills' template.
    void OpenPanel(bool animate);
    void OpenPanelWithoutAnimation() override { OpenPanel(false); }
    void ClosePanel(bool animate);
    // Also scrolls to the loop's pill, a few frames later.
    void SetSelectedLoop(int loopContentId);

    const engine::Ref<engine::Button>& backButton() const { return m_backButton; }
    // -1 is none.
    int selectedLoopContentId() const { return m_selectedLoopContentId; }
    bool isLoaded() const { return m_isLoaded; }
    bool pillsHaveBeenRefreshedOnce() const { return m_pills.HasPool(); }
    bool isOpen() const { return m_isOpen; }
    bool firstTimeRefreshingScrollView() const { return m_refreshCounter < 2; }

    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

    // For its users; the widget neither sets nor reads it.
    bool isInitialized = false;

private:
    void Awake() override;

    void OnShow();
    void OnHide();
    bool ShouldNotShow() const;
    bool IsScreenActive(const std::string& screenId) const;
    std::vector<UISecondaryLoopDTOPtr> GetAllSecondaryLoops() const;
    void RefreshPanel();
    void RefreshLoopPills() { m_pills.Reinitialise(GetAllSecondaryLoops(), m_selectedLoopContentId); }
    void RefreshLoopPillTimers() { m_pills.RefreshTimers(); }
    void OnClickLoopPill(SecondaryLoopPill& pill);
    Task<> CentreOn(engine::Ref<SecondaryLoopPill> pill);

    engine::Ref<ShowHideAnimator> m_animator;
    engine::AssetReference m_secLoopPillTemplate;
    engine::Ref<engine::ScrollView> m_scrollRect;
    engine::Ref<engine::Transform> m_pillsHolder;
    engine::Ref<engine::SceneObject> m_spinnerWidget;
    engine::Ref<engine::Button> m_backButton;

    bool m_isLoaded = false;
    bool m_isOpen = false;
    bool m_isShowing = false;
    int m_selectedLoopContentId = LoopPillList::kNoLoop;
    int m_refreshCounter = 0;
    LoopPillList m_pills{tutorial_ids::SecondaryLoopPill.start};
    engine::RoutineHandle m_timerRefresh;
    foundation::ServiceWrapper<loops::ISecondaryLoopsService> m_secondaryLoopsService;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messengerService;
    foundation::ServiceWrapper<IUIService> m_uiService;
};

// The messages after which a list of loops is rebuilt.
void ListenToLoopListChanges(foundation::IMessengerService& messenger, foundation::IMessageListener& listener);
bool ChangesLoopList(const std::string& eventName, const foundation::MessageData& data);

}  // namespace kinfolds::ui
