#pragma once

#include "engine/ui/controls/recycling_list.h"
#include "ui/screens/loops/campaign/campaign_info_screen_controller.h"

namespace kinfolds::engine {
class Button;
class Image;
class Text;
}  // namespace kinfolds::engine

namespace kinfolds::ui {

// One stage on the campaign's map.
class CampaignStagePill : public engine::ListCell {
public:
    enum class StageType { None, Regular, Boss, Past, Current, CurrentBoss, Reward };

    static void Describe(engine::Fields<CampaignStagePill>& fields);

    // The callback is given the stage; bind it to its owner.
    void Init(StageType stageType, int stageLevel, bool showLevel, std::function<void(int)> onClick);
    void SetRewardIcon(const engine::AssetReference& icon);
    void ShowNarrativeIcon(bool show) { m_narrativeIcon->SetActive(show); }
    void OnClick() { InvokeIfSet(m_onClick, m_level); }

private:
    void RefreshStageTypeVisuals();

    engine::Ref<engine::Text> m_stageLabel;
    engine::Ref<engine::SceneObject> m_regularIcon;
    engine::Ref<engine::SceneObject> m_bossIcon;
    engine::Ref<engine::SceneObject> m_currentStageIcon;
    engine::Ref<engine::SceneObject> m_pastStageIcon;
    engine::Ref<engine::SceneObject> m_currentBossIcon;
    engine::Ref<engine::SceneObject> m_rewardIcon;
    engine::Ref<engine::SceneObject> m_narrativeIcon;
    engine::Ref<engine::Image> m_iconImage;
    StageType m_stageType = StageType::None;
    int m_level = 0;
    std::function<void(int)> m_onClick;
    Owner m_iconLoad;
};

// The stages of the current chapter along a road, which is drawn in one colour up to the current stage and in another
// beyond it. It sits on the object of its list, so as to hear the list's drags. Stages count from 1.
class CampaignLoopMap : public engine::Component, public engine::ListSource, public engine::DragHandler {
public:
    static void Describe(engine::Fields<CampaignLoopMap>& fields);
    static int StageIdxToDataIdx(int stage) { return stage - 1; }
    static int DataIdxToStageIdx(int index) { return index + 1; }

    // It jumps to the current stage in its next update.
    void Refresh(std::shared_ptr<UICampaignLoopDTO> campaignDTO, int selectedStage,
                 std::shared_ptr<ICampaignInfoScreenController> screenController);
    void ShowCursor(bool show) { m_stageCursor->SetObjectActive(show); }
    int selectedStage() const { return m_selectedStage; }
    void SetSelectedStage(int stage);
    void ScrollToStage(int stage);
    void JumpToStage(int stage);
    void RefreshCursor();
    void RefreshRoad();

    int GetNumberOfCells(engine::RecyclingList&) override { return m_stagesAmount; }
    float GetCellViewSize(engine::RecyclingList&, int) override { return static_cast<float>(m_pillWidthPx); }
    engine::Ref<engine::ListCell> GetCellView(engine::RecyclingList& list, int dataIndex, int cellIndex) override;
    void OnBeginDrag(const engine::PointerEvent&) override { onBeginDragAction.Invoke(); }

    Event<int> onStagePillClick;
    Event<> onClickBackToCurrentStageAction;
    Event<> onBeginDragAction;

private:
    void Awake() override;
    void Update() override;
    void OnScrolled(float scrollPosition);
    void OnClickStagePill(int stage) { onStagePillClick.Invoke(stage); }
    void OnClickBackToCurrentStage() { onClickBackToCurrentStageAction.Invoke(); }
    CampaignStagePill::StageType TypeOfStage(int stage, engine::AssetReference& rewardIcon) const;
    float ContentLength() const { return m_scroller->ScrollSize() + m_scroller->VisibleSize(); }
    float EndOfStage(int stage) const { return m_scroller->CellEnd(StageIdxToDataIdx(stage)); }

    int m_pillWidthPx = 20;
    engine::Ref<engine::RecyclingList> m_scroller;
    engine::Ref<engine::RectTransform> m_pastRoadMap;
    engine::Ref<engine::RectTransform> m_futureRoadMap;
    // Holds the road and the cursor. Its pivot is on its left edge.
    engine::Ref<engine::RectTransform> m_scrollableStuff;
    engine::Ref<CampaignStagePill> m_campaignStagePillTemplate;
    engine::Ref<engine::Transform> m_stageCursor;
    engine::Ref<engine::Button> m_backToCurrentStageButton;

    std::shared_ptr<UICampaignLoopDTO> m_campaignDTO;
    int m_currentStage = 0;
    int m_selectedStage = 0;
    std::shared_ptr<ICampaignInfoScreenController> m_screenController;
    int m_stagesAmount = 0;
    // -1 while no jump is pending.
    int m_stageToJump = -1;
};

}  // namespace kinfolds::ui
