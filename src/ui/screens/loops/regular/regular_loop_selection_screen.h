/*
 * Splits the list of regular loops between a controller, which owns the pills and asks the
 * services for loop data, and a screen, which ties them to opening, closing and broadcast
 * messages. The controller sits in the screen by value, so the pool outlives a close and the
 * template is not loaded again on the next open. The timer handle belongs to the screen, which
 * stops it in OnClose.
 */
#pragma once

#include "device/assets/address_references.h"
#include "ui/framework/screens/screen.h"
#include "ui/screens/loops/secondary_loop_pill.h"
#include "ui/widgets/tutorial_ids.h"

namespace kinfolds::ui {

// Keeps the pills of the list of regular loops, locked ones included, and opens the loop that is tapped.
class RegularLoopSelectionScreenController : public Owner {
public:
    bool PillsPoolIsEmpty() const { return m_pills.IsPoolEmpty(); }
    // True only once the load has finished, not while it is under way.
    bool HasLoadedPillTemplate() const { return m_pills.HasPool(); }
    // Bind the callback to its owner.
    void CreatePills(const engine::AssetReference& pillTemplate, engine::Ref<engine::Transform> pillsParent,
                     Action onPillsCreated);
    bool AnyLoopIsRunning() const { return m_pills.AnyLoopIsRunning(); }
    void RecreatePills();
    // Updates the existing pills in place; a loop that was added gets no pill here, which takes
    // RecreatePills.
    void RefreshPills() { m_pills.Reinitialise(GetLoopsData(), LoopPillList::kNoLoop); }
    void RefreshPillTimers() { m_pills.RefreshTimers(); }
    std::vector<UISecondaryLoopDTOPtr> GetLoopsData() const;

private:
    void OnClickPill(SecondaryLoopPill& pill);

    LoopPillList m_pills{tutorial_ids::RegularLoopPill.start};
    foundation::ServiceWrapper<loops::ISecondaryLoopsService> m_secondaryLoopsService;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messengerService;
    foundation::ServiceWrapper<IUIService> m_uiService;
};

// The list of all regular loops, with their countdowns.
class RegularLoopSelectionScreen : public Screen, public foundation::IMessageListener {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::SecLoopsBriefing::RegularLoops::PF_RegularLoopSelectionScreen;

    static void Describe(engine::Fields<RegularLoopSelectionScreen>& fields);

    bool screenIsRoot() const override { return true; }
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

private:
    void Awake() override;
    void OnOpen() override;
    void OnClose() override { m_timerRefresh.Stop(); }
    // Before the template is loaded this only stores the loop data, and CreatePills builds the
    // pills later from fresh data.
    void OnRefresh() override { m_controller.RecreatePills(); }

    engine::AssetReference m_pillTemplate;
    engine::Ref<engine::Transform> m_pillsParent;
    RegularLoopSelectionScreenController m_controller;
    engine::RoutineHandle m_timerRefresh;
};

}  // namespace kinfolds::ui
