/*
 * Draws the current chapter as a strip of recycled stage pills, with a two-coloured road and a
 * cursor laid over the same scroll range. Refresh takes the campaign and the controller, reloads
 * the list and leaves a jump pending, which Update carries out once the list is active. The list
 * calls back for each cell, and the stage's type is worked out then from the current stage and the
 * controller. The road and cursor aren't part of the list, so they are moved by hand whenever it
 * scrolls. Clicks on pills, the back button and drags leave the map as events for its owner.
 */
#include "ui/screens/loops/campaign/campaign_loop_map.h"

#include "engine/assets/fields.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "ui/view_models/loop_dtos.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using StageType = CampaignStagePill::StageType;

namespace {

// Used both for the position in the view and for the position in the cell, so the middle of the
// stage's pill lands in the middle of the list.
constexpr float kCentre = 0.5f;
constexpr float kScrollSeconds = 0.5f;

void SetLocalX(engine::Transform& transform, float x) {
    const engine::Vector3 position = transform.LocalPosition();
    transform.SetLocalPosition({x, position.y, position.z});
}

}  // namespace

void CampaignStagePill::Describe(engine::Fields<CampaignStagePill>& fields) {
    fields.Base<engine::ListCell>();
    fields.Required("m_stageLabel", &CampaignStagePill::m_stageLabel);
    fields.Required("m_regularIcon", &CampaignStagePill::m_regularIcon);
    fields.Required("m_bossIcon", &CampaignStagePill::m_bossIcon);
    fields.Required("m_currentStageIcon", &CampaignStagePill::m_currentStageIcon);
    fields.Required("m_pastStageIcon", &CampaignStagePill::m_pastStageIcon);
    fields.Required("m_currentBossIcon", &CampaignStagePill::m_currentBossIcon);
    fields.Required("m_rewardIcon", &CampaignStagePill::m_rewardIcon);
    fields.Required("m_narrativeIcon", &CampaignStagePill::m_narrativeIcon);
    fields.Required("m_iconImage", &CampaignStagePill::m_iconImage);
    fields.Operation("OnClick", &CampaignStagePill::OnClick);
}

// Pills are recycled, so everything that depends on the stage is set again here. The icons are
// switched just when the type changes; a new pill starts as None, so its first real type does
// switch them. A hidden label keeps its old text, which is harmless because showing it again sets
// the text first.
void CampaignStagePill::Init(StageType stageType, int stageLevel, bool showLevel, std::function<void(int)> onClick) {
    if (std::exchange(m_stageType, stageType) != stageType) RefreshStageTypeVisuals();
    m_level = stageLevel;
    if (showLevel) m_stageLabel->SetText(std::to_string(stageLevel));
    m_stageLabel->SetObjectActive(showLevel);
    m_onClick = std::move(onClick);
}

// The lifetime is renewed before each load, so that a load begun for the stage this recycled pill
// showed before is not carried over to the new one.
void CampaignStagePill::SetRewardIcon(const engine::AssetReference& icon) {
    m_iconLoad.RenewLifetime();
    ShowSprite(&m_iconLoad, m_iconImage, icon);
}

// The types exclude each other, so at most one of these icons is on, and none for None. The
// narrative icon is left out because it can accompany any type and is set separately.
void CampaignStagePill::RefreshStageTypeVisuals() {
    m_regularIcon->SetActive(m_stageType == StageType::Regular);
    m_bossIcon->SetActive(m_stageType == StageType::Boss);
    m_pastStageIcon->SetActive(m_stageType == StageType::Past);
    m_currentStageIcon->SetActive(m_stageType == StageType::Current);
    m_currentBossIcon->SetActive(m_stageType == StageType::CurrentBoss);
    m_rewardIcon->SetActive(m_stageType == StageType::Reward);
}

void CampaignLoopMap::Describe(engine::Fields<CampaignLoopMap>& fields) {
    fields.Optional("m_pillWidthPx", &CampaignLoopMap::m_pillWidthPx);
    fields.Optional("m_backToCurrentStageButton", &CampaignLoopMap::m_backToCurrentStageButton);
    fields.Required("m_scroller", &CampaignLoopMap::m_scroller);
    fields.Required("m_pastRoadMap", &CampaignLoopMap::m_pastRoadMap);
    fields.Required("m_futureRoadMap", &CampaignLoopMap::m_futureRoadMap);
    fields.Required("m_scrollableStuff", &CampaignLoopMap::m_scrollableStuff);
    fields.Required("m_campaignStagePillTemplate", &CampaignLoopMap::m_campaignStagePillTemplate);
    fields.Required("m_stageCursor", &CampaignLoopMap::m_stageCursor);
}

void CampaignLoopMap::Awake() {
    m_scroller->scrolled.Add(this, &CampaignLoopMap::OnScrolled);
    if (m_backToCurrentStageButton)
        m_backToCurrentStageButton->onClick.Add(this, &CampaignLoopMap::OnClickBackToCurrentStage);
}

// The view model and the controller must not be null. The stage count and current stage have to be
// in place before ReloadData, because the list reads them through GetNumberOfCells and
// GetCellView. The jump is left to Update, since the map may be refreshed while its list is still
// inactive.
void CampaignLoopMap::Refresh(std::shared_ptr<UICampaignLoopDTO> campaignDTO, int selectedStage,
                              std::shared_ptr<ICampaignInfoScreenController> screenController) {
    m_campaignDTO = std::move(campaignDTO);
    m_screenController = std::move(screenController);
    m_selectedStage = selectedStage;
    m_currentStage = m_campaignDTO->currentStage;
    m_stagesAmount = m_screenController->GetMaxStage(m_campaignDTO->loopContentId, m_campaignDTO->currentChapter);
    SetActiveIfSet(m_backToCurrentStageButton, false);
    m_scroller->SetSource(this);
    m_scroller->ReloadData();
    m_stageToJump = m_currentStage;
}

void CampaignLoopMap::Update() {
    // A pending jump survives here until the list is active in the hierarchy, however many updates
    // that takes.
    if (m_stageToJump < 0 || !m_scroller->GetSceneObject().ActiveInHierarchy()) return;
    m_stageToJump = -1;
    JumpToStage(m_currentStage);
}

// Moves the cursor without reloading the list, as a pill's type doesn't depend on the selection.
// Scrolling there is a separate call.
void CampaignLoopMap::SetSelectedStage(int stage) {
    m_selectedStage = stage;
    RefreshCursor();
}

void CampaignLoopMap::JumpToStage(int stage) {
    // Gives the strip its current length before the road is laid out, because the road's right end
    // is measured from the strip's right edge.
    OnScrolled(0);
    RefreshCursor();
    RefreshRoad();
    m_scroller->JumpToDataIndex(StageIdxToDataIdx(stage), kCentre, kCentre);
    // The list reports no scroll when it ends up where it last was.
    OnScrolled(m_scroller->ScrollPosition());
}

// Unlike JumpToStage it doesn't place the strip itself: the scroll events sent during the
// animation move it along with the list.
void CampaignLoopMap::ScrollToStage(int stage) {
    RefreshCursor();
    RefreshRoad();
    m_scroller->JumpToDataIndex(StageIdxToDataIdx(stage), kCentre, kCentre, true, engine::Ease::InOutSine,
                                kScrollSeconds);
}

void CampaignLoopMap::OnScrolled(float scrollPosition) {
    m_scrollableStuff->SetSize(engine::Horizontal, ContentLength());
    // Shifts the strip against the scroll so that it stays under the pills. The half view width
    // accounts for a pivot on the left edge: with 100 px visible and a scroll of 30, x becomes -30
    // - 50 = -80.
    SetLocalX(*m_scrollableStuff, -scrollPosition - m_scroller->VisibleSize() * 0.5f);
}

void CampaignLoopMap::RefreshCursor() {
    const int halfCell = m_pillWidthPx / 2;
    // Steps back from the cell's end to its middle. With 20 px pills laid end to end from 0, stage
    // 3 ends at 60 and the cursor stands at 50.
    SetLocalX(*m_stageCursor, EndOfStage(m_selectedStage) - static_cast<float>(halfCell));
}

void CampaignLoopMap::RefreshRoad() {
    const auto span = [this](engine::RectTransform& road, int fromStage, int toStage) {
        // The left offset counts from the strip's start and the right one from its end, hence the
        // subtraction. With ten 20 px pills end to end and current stage 4, the past road gets 20
        // and 80 - 200 = -120, the future road 80 and 200 - 200 = 0. The two meet at the end of
        // the current stage.
        road.SetOffsets({EndOfStage(fromStage), m_pastRoadMap->AnchorMin().y},
                        {EndOfStage(toStage) - ContentLength(), m_pastRoadMap->AnchorMax().y});
    };
    span(*m_pastRoadMap, 1, m_currentStage);
    span(*m_futureRoadMap, m_currentStage, m_stagesAmount);
}

engine::Ref<engine::ListCell> CampaignLoopMap::GetCellView(engine::RecyclingList& list, int dataIndex, int) {
    const int stage = DataIdxToStageIdx(dataIndex);
    engine::AssetReference rewardIcon;
    const StageType type = TypeOfStage(stage, rewardIcon);
    const bool showLevel = type == StageType::Past || type == StageType::Current || type == StageType::Regular;

    const auto pill = list.TakeCellView(m_campaignStagePillTemplate).As<CampaignStagePill>();
    if (type == StageType::Reward) pill->SetRewardIcon(rewardIcon);
    pill->Init(type, stage, showLevel, Bind(this, &CampaignLoopMap::OnClickStagePill));
    // Set for each cell, also when false, since a recycled pill may still show the icon of another
    // stage.
    pill->ShowNarrativeIcon(
        m_screenController->StageContainsNarrative(m_campaignDTO->loopContentId, m_campaignDTO->currentChapter, stage));
    return pill;
}

// The order of the checks decides. With current stage 5, stage 3 is Past even if it was a boss,
// stage 5 is Current or CurrentBoss even if it has a reward icon, and stage 7 with both an icon
// and a boss is Reward. The icon is left untouched for past and current stages.
StageType CampaignLoopMap::TypeOfStage(int stage, engine::AssetReference& rewardIcon) const {
    if (stage < m_currentStage) return StageType::Past;
    const int loopId = m_campaignDTO->loopContentId;
    const int chapter = m_campaignDTO->currentChapter;
    const bool isBoss = m_screenController->IsBossStage(loopId, chapter, stage);
    if (stage == m_currentStage) return isBoss ? StageType::CurrentBoss : StageType::Current;
    if (m_screenController->IsRewardStage(loopId, chapter, stage, rewardIcon)) return StageType::Reward;
    return isBoss ? StageType::Boss : StageType::Regular;
}

}  // namespace kinfolds::ui
