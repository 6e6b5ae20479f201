/*
 * Declares what the pre-battle screens and their panel may ask of the game, and the controller
 * that answers through services. The screen first makes a loop live, polls until it is registered,
 * then moves the camera and opens the panel. The panel reads the loop's data, refreshes the hero
 * buffer and lists its heroes. At launch the chosen team comes back as slot indices from 0, while
 * the loop side counts battle slots from 1. The hero buffer is the one piece of state kept here
 * besides the services.
 */
#pragma once

#include "loops/secondary/secondary_loops_service.h"
#include "ui/view_models/fwd.h"

namespace kinfolds::foundation {
class IMessengerService;
class IPersistenceService;
}  // namespace kinfolds::foundation
namespace kinfolds::presentation {
class ICameraKinfoldsService;
class LoopView;
}  // namespace kinfolds::presentation

namespace kinfolds::ui {

// Slot index, from 0, to hero instance id. Battle slots count from 1.
using HeroesBySlotIndex = OrderedMap<int, std::string>;

// What the pre-battle screens and their panel ask of the game.
class ISecLoopsPreBattleScreenController {
public:
    using ErrorCallback = std::function<void(const std::string& text)>;

    virtual ~ISecLoopsPreBattleScreenController() = default;

    // The screen and the panel dereference the result straight away, so an implementation must
    // return a DTO. For a campaign loop it must be a UICampaignLoopDTO, because the panel casts it
    // to that type to build its title.
    virtual UISecondaryLoopDTOPtr GetSecondaryLoopData(int loopContentId, int stageLevel = -1) = 0;
    // Takes a battle slot, not a panel index: the hero at index 0 of a HeroesBySlotIndex belongs
    // in battle slot 1, the one at index 2 in battle slot 3.
    virtual void AddHeroToLoop(int loopContentId, int battleSlot, const std::string& heroInstanceId) = 0;
    virtual void ClearHeroesFromLoop(int loopContentId) = 0;
    // Without those that can no longer join it.
    virtual HeroesBySlotIndex GetLastUsedHeroesForLoop(int loopContentId) = 0;
    virtual void DestroySecondaryLoopsView() = 0;
    // The loop need not be on show when this returns. The screen waits for
    // IsSecondaryLoopRegistered and for a live controller before it touches the camera or the
    // loop's view.
    virtual void SetLiveSecondaryLoop(int loopContentId) = 0;
    virtual bool IsSecondaryLoopRegistered(int loopContentId) = 0;
    // The start waits for the stage's narrative, if one is due. Callbacks may be empty; bind them to their owner.
    virtual void StartLoop(int loopContentId, const HeroesBySlotIndex& assignedSlots, Action onRequestSent,
                           Action onResponseReceived, ErrorCallback onError, bool triggerNarrativeIfNeeded) = 0;
    // The strongest first, as of the last UpdateOwnedHeroesDataBuffer.
    virtual const std::vector<UIHeroSelectableDTOPtr>& ownedHeroes() const = 0;
    // Call this before reading ownedHeroes, as the panel does each time it fills. A reference
    // taken earlier sees the new contents, so code that sorts or filters the list must work on a
    // copy.
    virtual void UpdateOwnedHeroesDataBuffer(int loopContentId) = 0;
    virtual engine::Ref<presentation::LoopView> GetLoopView(int loopContentId) = 0;
    // The move may be a blend, so slots placed on screen before it ends would be off. The screen
    // waits for the blend before it opens the panel.
    virtual void ChangeCameraToPrebattle(int loopContentId) = 0;
};

// It is also an Owner, so its own callbacks can be bound to its lifetime.
class SecLoopsPreBattleScreenController : public ISecLoopsPreBattleScreenController, public Owner {
public:
    using StartLoopError = loops::ISecondaryLoopsService::StartLoopError;

    struct TIDs {
        static constexpr const char* TID_SECONDARY_LOOP_ERROR_NOT_ENOUGH_HEROES =
            "#Cannot start secondary loop. Not enough heroes.";
        static constexpr const char* TID_SECONDARY_LOOP_ERROR_TOO_MANY_HEROES =
            "#Cannot start secondary loop. Too many heroes.";
        static constexpr const char* TID_SECONDARY_LOOP_ERROR_SELECTED_HERO_ALREADY_USED =
            "#Cannot start secondary loop. Selected hero already in use.";
        static constexpr const char* TID_SECONDARY_LOOP_ERROR_NOT_ENOUGH_CURRENCY =
            "#Cannot start secondary loop. Not enough currency.";
        static constexpr const char* TID_SECONDARY_LOOP_ERROR_ITS_NOT_AVAILABLE =
            "#Cannot start secondary loop. It is not available.";
        static constexpr const char* TID_SECONDARY_LOOP_ERROR_NOT_CORRECT_AMOUNT_OF_HEROES =
            "#Cannot start secondary loop. Not correct amount of heroes.";
        static constexpr const char* TID_SECONDARY_LOOP_ERROR_LOOP_ALREADY_ACTIVE =
            "#Cannot start secondary loop. Loop already active.";
        // %U0 stands for the loop and %U1 for its current state; a changed wording must keep both
        // placeholders in their roles.
        static constexpr const char* TID_SECONDARY_LOOP_ERROR_LOOP_INVALID_STATE =
            "#Cannot start secondary loop. Loop %U0 is not in the right state to be started (current state is %U1).";
        static constexpr const char* TID_UNKOWN_ERROR = "TID_GEN_ERROR";
    };

    // Default arguments follow the static type of the pointer and not the override that runs, so
    // this -1 must match the one in the interface.
    UISecondaryLoopDTOPtr GetSecondaryLoopData(int loopContentId, int stageLevel = -1) override;
    void AddHeroToLoop(int loopContentId, int battleSlot, const std::string& heroInstanceId) override;
    void ClearHeroesFromLoop(int loopContentId) override;
    HeroesBySlotIndex GetLastUsedHeroesForLoop(int loopContentId) override;
    void DestroySecondaryLoopsView() override { m_secondaryLoopsService->ClearLoopView(); }
    void SetLiveSecondaryLoop(int loopContentId) override;
    bool IsSecondaryLoopRegistered(int loopContentId) override;
    void StartLoop(int loopContentId, const HeroesBySlotIndex& assignedSlots, Action onRequestSent,
                   Action onResponseReceived, ErrorCallback onError, bool triggerNarrativeIfNeeded) override;
    const std::vector<UIHeroSelectableDTOPtr>& ownedHeroes() const override { return m_ownedHeroes; }
    void UpdateOwnedHeroesDataBuffer(int loopContentId) override;
    engine::Ref<presentation::LoopView> GetLoopView(int loopContentId) override;
    void ChangeCameraToPrebattle(int loopContentId) override;

    // These three are not in the interface, so the screens, which hold an interface pointer,
    // cannot call them.
    void ChangeCameraToPreview(int loopContentId);
    std::string GetLoopNameLocalized(int loopContentId) const;
    std::string OnStartLoopError(StartLoopError error, const loops::SecondaryLoopData* loopData) const;

private:
    // Slot indices from 0, as the panel keeps them.
    void PutTeamInLoop(int loopContentId, const HeroesBySlotIndex& team);

    foundation::ServiceWrapper<loops::ISecondaryLoopsService> m_secondaryLoopsService;
    foundation::ServiceWrapper<state::IContentService> m_contentService;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messengerService;
    foundation::ServiceWrapper<presentation::ICameraKinfoldsService> m_cameraKinfoldsService;
    foundation::ServiceWrapper<foundation::IPersistenceService> m_persistenceService;
    // ownedHeroes returns this vector by reference, so its order is what the panel shows and what
    // the auto-fill starts from.
    std::vector<UIHeroSelectableDTOPtr> m_ownedHeroes;
};

// Neither kind of loop needs more than the common controller, which is the one that the screens make.
class ICampaignPreBattleScreenController {};
class IRegularPreBattleScreenController {};
class CampaignPreBattleScreenController : public SecLoopsPreBattleScreenController,
                                          public ICampaignPreBattleScreenController {};
class RegularPreBattleScreenController : public SecLoopsPreBattleScreenController,
                                         public IRegularPreBattleScreenController {};

}  // namespace kinfolds::ui
