#pragma once

#include "device/assets/address_references.h"
#include "loops/secondary/fwd.h"
#include "ui/framework/screens/screen.h"
#include "ui/view_models/fwd.h"

namespace kinfolds::engine {
class Button;
class ScrollView;
class Text;
}  // namespace kinfolds::engine
namespace kinfolds::state {
class ICurrencyService;
}

namespace kinfolds::ui {

class LoopRankPill;
class PriceButton;
class QsText;

class ISecondaryLoopsRankUpPopupController {
public:
    virtual ~ISecondaryLoopsRankUpPopupController() = default;

    virtual std::shared_ptr<UIRegularLoopDTO> GetLoopData(int loopContentId) = 0;
    virtual std::shared_ptr<UISecondaryLoopRankUpDTO> GetLoopRankUpData(int loopContentId) = 0;
    // Blocks input until the request has ended, and says why if it failed.
    virtual void RankUpLoop(int secLoopContentId) = 0;
};

class SecondaryLoopsRankUpPopupController : public ISecondaryLoopsRankUpPopupController, public Owner {
public:
    std::shared_ptr<UIRegularLoopDTO> GetLoopData(int loopContentId) override;
    std::shared_ptr<UISecondaryLoopRankUpDTO> GetLoopRankUpData(int loopContentId) override;
    void RankUpLoop(int secLoopContentId) override;

private:
    foundation::ServiceWrapper<loops::ISecondaryLoopsService> m_secondaryLoopsService;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messengerService;
    foundation::ServiceWrapper<IUIService> m_uiService;
};

// One row of a rank's properties: a value, or the step to it from the rank below.
class RankUpProperties : public engine::Component {
public:
    static void Describe(engine::Fields<RankUpProperties>& fields);

    void ShowStatic(const std::string& value);
    // The row is hidden when the two are equal.
    void ShowIncrease(const std::string& previousValue, const std::string& value);

    engine::Ref<engine::SceneObject> propertyGroup;
    engine::Ref<engine::SceneObject> staticValueGroup;
    engine::Ref<engine::Text> staticValue;
    engine::Ref<engine::SceneObject> increasingValueGroup;
    engine::Ref<engine::Text> initialValue;
    engine::Ref<engine::Text> finalValue;
};

// The ranking road of a regular loop: what each rank changes, and the button that buys the next one.
class SecondaryLoopsRankUpPopup : public Popup, public foundation::IMessageListener {
public:
    struct Params : ScreenParameters {
        explicit Params(int loopId = 0) : loopContentId(loopId) {}

        int loopContentId;
    };

    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::SecondaryLoops::PF_SecondaryLoopsRankUpPopup;

    static void Describe(engine::Fields<SecondaryLoopsRankUpPopup>& fields);

    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

private:
    void LoadController() override;
    void OnInitialize() override;
    void OnConfigureWithParams(const ScreenParametersPtr& parameters) override;
    void OnOpen() override;
    void OnClose() override;
    void OnGetFocus() override;
    void OnLoseFocus() override;
    void OnRefresh() override;

    void ReadRankUpData();
    const UISecondaryLoopRankDTO& Rank(int rank) const;
    void RefreshRoad();
    void RefreshProperties();
    void RefreshRankUpButton();
    void RefreshBehindFade();
    void BringSelectedRankIntoView();

    void OnClickClose();
    void OnClickRankingRoadPill(int rank);
    void OnClickRankUpButton();
    void OnLoopRankedUp();

    // The popup closes through the template's binding of this animator's hide.
    engine::Ref<ShowHideAnimator> m_animatorRoot;
    engine::Ref<engine::Transform> m_rankingRoadContainer;
    engine::Ref<engine::ScrollView> m_rankingRoadScrollRect;
    engine::Ref<LoopRankPill> m_rankingRoadPillTemplate;
    engine::Ref<PriceButton> m_rankUpButton;
    engine::Ref<ShowHideAnimator> m_rankUpButtonAnim;
    engine::Ref<engine::Button> m_backgroundButton;
    engine::Ref<engine::Button> m_closeButton;
    engine::Ref<ShowHideAnimator> m_propertiesContainerAnimator;
    engine::Ref<RankUpProperties> m_rankLevelProperty;
    engine::Ref<RankUpProperties> m_timeProperty;
    engine::Ref<RankUpProperties> m_startingWaveProperty;
    engine::Ref<RankUpProperties> m_heroCapacityProperty;
    engine::Ref<RankUpProperties> m_rewardsProperty;
    engine::Ref<QsText> m_maxReachedWaveText;
    engine::Ref<QsText> m_rankUpRequirementText;
    engine::Ref<engine::SceneObject> m_buttonLockIcon;
    bool m_useMockData = false;
    std::shared_ptr<engine::Asset> m_mockModel;

    std::shared_ptr<ISecondaryLoopsRankUpPopupController> m_controller;
    Params m_params;
    std::shared_ptr<UIRegularLoopDTO> m_loopData;
    std::shared_ptr<UISecondaryLoopRankUpDTO> m_loopRankUpData;
    // Null at the top rank.
    std::shared_ptr<UISecondaryLoopRankDTO> m_nextRankData;
    // -1 lets the next refresh select the next rank.
    int m_selectedIdx = -1;
    bool m_bringSelectedRankIntoView = false;
    bool m_showRankUpAnimation = false;
    engine::Ref<LoopRankPill> m_selectedPill;
    int m_maxRank = -1;
    // Also true when the next rank asks for no wave.
    bool m_waveRequirementsMet = true;
    foundation::ServiceWrapper<state::ICurrencyService> m_currencyService;
};

}  // namespace kinfolds::ui
