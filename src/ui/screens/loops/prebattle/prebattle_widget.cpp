/*
 * Drives the pre-battle panel: hero cards that are dragged onto slots in the loop's scene, the
 * title and powers above them, and the launch, clear and back buttons. The first opening loads the
 * card template and builds a pool; later ones refill the panel from that pool. Each change of a
 * slot comes back through OnSlotChanged, which updates the button and the team's power and tells
 * the rest of the game. The auto-filler works through the same panel calls as the screen does when
 * it restores a team, picking the strongest heroes and lining them up by attack range.
 */
#include "ui/screens/loops/prebattle/prebattle_widget.h"

#include "battle/secondary_loops/campaign_loop_content.h"
#include "content/definitions/extended_definitions.h"
#include "content/tables/campaign_loop_stage.h"
#include "device/assets/asset_refs_service.h"
#include "engine/assets/fields.h"
#include "engine/render/rig/camera_brain.h"
#include "engine/ui/text/text.h"
#include "foundation/localization/localization_service.h"
#include "foundation/messaging/message_data.h"
#include "foundation/text/string_utils.h"
#include "loops/ports/tutorial_progress.h"
#include "loops/secondary/modules/secondary_loops_campaign_module.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/loops/prebattle/prebattle_hero_count_widget.h"
#include "ui/view_models/hero_dtos.h"
#include "ui/view_models/loop_dtos.h"
#include "ui/widgets/binders/number_binders.h"
#include "ui/widgets/buttons/extended_button.h"
#include "ui/widgets/hero_picker/selectable_hero_pill.h"
#include "ui/widgets/tutorial_ids.h"

namespace kinfolds::ui {

namespace MessengerEvents = foundation::MessengerEvents;
using foundation::Localise;
using foundation::ServiceLocator;
using foundation::StringUtils;

namespace {

// Without a registered progress service there is no tutorial to respect, so the answer is false.
bool IsInInitialTutorial() {
    const ServiceLocator& locator = ServiceLocator::Instance();
    return locator.IsRegistered<loops::ITutorialProgress>() &&
           !locator.Get<loops::ITutorialProgress>()->IsInitialSequenceCompleted();
}

}  // namespace

void PrebattleWidget::Describe(engine::Fields<PrebattleWidget>& fields) {
    fields.Optional("m_canvas", &PrebattleWidget::m_canvas);
    fields.Required("m_dragAndDropSystem", &PrebattleWidget::m_dragAndDropSystem);
    fields.Required("m_prebattleDragItemTemplate", &PrebattleWidget::m_prebattleDragItemTemplate);
    fields.Required("m_prebattleDragItemsHolder", &PrebattleWidget::m_prebattleDragItemsHolder);
    fields.Required("m_backButton", &PrebattleWidget::m_backButton);
    fields.Required("m_launchButton", &PrebattleWidget::m_launchButton);
    fields.Required("m_clearButton", &PrebattleWidget::m_clearButton);
    fields.Required("m_spinnerWidget", &PrebattleWidget::m_spinnerWidget);
    DescribeTutorialId(fields, "m_tutorialHeroIdPrefix", &PrebattleWidget::m_tutorialHeroIdPrefix,
                       TutorialIdForm::Follows::HeroSkuAndCopy, true);
    fields.Required("m_titleText", &PrebattleWidget::m_titleText);
    fields.Required("m_heroesPowerText", &PrebattleWidget::m_heroesPowerText);
    fields.Required("m_versusText", &PrebattleWidget::m_versusText);
    fields.Required("m_enemiesPowerText", &PrebattleWidget::m_enemiesPowerText);
    fields.Required("m_heroCountWidget", &PrebattleWidget::m_heroCountWidget);
    fields.Operation("OnClickBackButton", &PrebattleWidget::OnClickBackButton);
    fields.Operation("OnClickClearButton", &PrebattleWidget::OnClickClearButton);
    fields.Operation("OnClickLaunchButton", &PrebattleWidget::OnClickLaunchButton);
    fields.Operation("OnShowAnimationEnded", &PrebattleWidget::OnShowAnimationEnded);
}

void PrebattleWidget::Awake() {
    m_heroesPowerText->SetValue(0);
    m_enemiesPowerText->SetText("0");
}

void PrebattleWidget::OnDestroy() {
    // The member is emptied before the pool is cleared, so nothing that runs during the clearing
    // can reach a half-cleared pool through it.
    if (const auto pool = std::exchange(m_prebattleDragItemPool, nullptr)) pool->Clear();
}

void PrebattleWidget::Initialize(std::shared_ptr<ISecLoopsPreBattleScreenController> controller,
                                 Action onClickBackButton, Action onClickLaunchButton) {
    m_controller = std::move(controller);
    m_onClickBackButton = std::move(onClickBackButton);
    m_onClickLaunchButton = std::move(onClickLaunchButton);
    // Each call adds a listener, so Initialize belongs in the screen's one-time setup and not in
    // every opening.
    m_dragAndDropSystem->onSlotChanged.Add(this, &PrebattleWidget::OnSlotChanged);
}

void PrebattleWidget::OpenPanel(int selectedLoopContentId) {
    // A second call before ClosePanel does nothing; the line-up made so far stays.
    if (std::exchange(m_open, true)) return;
    if (const auto brain = engine::CameraBrain::Active()) {
        // Bound to m_cameraWatch and not to the panel, so that this one subscription can be ended
        // while the panel's other callbacks live on.
        brain->cameraUpdated.Add(&m_cameraWatch, Bind(this, &PrebattleWidget::OnCameraUpdatedEvent));
    }
    m_selectedLoopData = m_controller->GetSecondaryLoopData(selectedLoopContentId);
    m_loopView = m_controller->GetLoopView(selectedLoopContentId);
    ShowTitle();
    // Without a pool, filling has to wait for the template to load; createPool then does it.
    m_prebattleDragItemPool ? FillPanel() : LoadPillTemplate();
}

void PrebattleWidget::ClosePanel() {
    if (!std::exchange(m_open, false)) return;
    m_cameraWatch.RenewLifetime();
    // Slots cannot be emptied during a drag, and their figures must not stay behind in the scene.
    m_dragAndDropSystem->isDragging() ? m_dragAndDropSystem->Clear() : UnassignAllSlots();
}

bool PrebattleWidget::IsCampaign() const {
    // Reads the selected loop's data, so it may be called only after OpenPanel has set it.
    return m_selectedLoopData->loopTypeId == content::LoopTypeDefinition::CampaignLoopId;
}

void PrebattleWidget::ShowTitle() {
    m_enemiesPowerText->SetObjectActive(IsCampaign());
    m_versusText->SetObjectActive(IsCampaign());
    if (!IsCampaign()) return m_titleText->SetText(Localise(m_selectedLoopData->loopNameTid));

    // A cast to a reference throws std::bad_cast when the DTO is of another type, so a loop with
    // the campaign type id must come with a UICampaignLoopDTO.
    const auto& campaign = dynamic_cast<const UICampaignLoopDTO&>(*m_selectedLoopData);
    const auto& content = m_secondaryLoopsService->GetCampaignModule().GetCampaignLoopManagedContent();
    const auto* stage = content.GetStageDefinitionByCampaignChapterAndStage(
        campaign.loopContentId, campaign.currentChapter, campaign.currentStage);
    // A stage that has no definition shows an enemy power of 0.
    const int enemiesPower = stage ? m_secondaryLoopsService->GetEnemiesPowerFromCampaignStage(stage->Id()) : 0;
    m_enemiesPowerText->SetText(StringUtils::FormatBigNumber(enemiesPower));
    // With a chapter named Forest, the word Stage and stage 4, this gives "Forest <color=white>-
    // Stage 4</color>": only the part from the dash on is white.
    m_titleText->SetText(Format("{0} <color=white>- {1} {2}</color>", Localise(campaign.chapterNameTid),
                                Localise("TID_UI_CAMPAIGN_LOOP_STAGE"),
                                StringUtils::FormatNumber(campaign.currentStage)));
}

void PrebattleWidget::LoadPillTemplate() {
    m_spinnerWidget->SetActive(true);
    const auto createPool = [this](const Item& original) {
        // Closing and reopening the panel during the load starts a second one. The first to arrive
        // builds the pool and fills the panel; the other stops here and leaves the cards alone.
        if (m_prebattleDragItemPool) return;
        m_prebattleDragItemPool = std::make_unique<foundation::Pool<PrebattleDragItem>>(
            [original, holder = m_prebattleDragItemsHolder] { return engine::Instantiate(original, holder.get()); });
        // If the panel was closed in the meantime, only the pool is kept, and the next OpenPanel
        // fills from it.
        if (m_open) FillPanel();
        m_spinnerWidget->SetActive(false);
    };
    ServiceLocator::Instance().Get<device::IAssetRefsService>()->LoadAssetAsync<PrebattleDragItem>(
        m_prebattleDragItemTemplate, Bind(this, createPool));
}

void PrebattleWidget::FillPanel() {
    const int loopId = m_selectedLoopData->loopContentId;
    // Every card goes back before any is taken, so a refill reuses the earlier cards and makes new
    // ones only when there are more heroes than before.
    m_prebattleDragItemPool->ReturnAll();
    m_dragItems.clear();
    // Must precede the loop below, which would otherwise list the heroes as they were at the last
    // update.
    m_controller->UpdateOwnedHeroesDataBuffer(loopId);

    std::map<std::string, int> copiesSeen;
    for (const UIHeroSelectableDTOPtr& hero : m_controller->ownedHeroes()) {
        const Item item = m_prebattleDragItemPool->Get();
        // The count is read before the card is added, so the first hero gets index 0, and the
        // cards stand in the controller's order, the strongest first.
        item->GetTransform().SetSiblingIndex(Count(m_dragItems));
        m_dragItems.push_back(item);
        // Before it has its new hero, whose `selectable` must stand.
        item->ChangeState(DragItem::State::Available);
        // The copy number keeps ids apart when a player owns the same hero twice: two heroes with
        // sku "knight" end in "knight_0" and "knight_1". A new map entry starts at 0, and the
        // number rises after it is used.
        const std::string tutorialId = Format("{0}{1}_{2}", m_tutorialHeroIdPrefix, hero->sku, copiesSeen[hero->sku]++);
        item->selectHeroPill()->Init(hero, nullptr, false, tutorialId, IsCampaign());
    }

    const foundation::Range range = m_secondaryLoopsService->GetLoopRequiredHeroAmount(loopId);
    m_dragAndDropSystem->Configure(m_dragItems, m_controller, m_loopView, range);
    m_heroCountWidget->Setup(ToInt(range.min), ToInt(range.max));
    // Comes last because it reads the slots that Configure has just set up.
    RefreshLaunchInfo();
}

void PrebattleWidget::OnCameraUpdatedEvent(engine::CameraBrain& brain) {
    // Updates during the blend are ignored but keep the subscription, since the slots must be
    // placed for the camera's final view.
    if (brain.IsBlending() || !m_dragAndDropSystem) return;
    // Ends the subscription, so the slots are repositioned once per opening and not on each later
    // camera update.
    m_cameraWatch.RenewLifetime();
    m_dragAndDropSystem->RepositionSlots();
}

// Searches in slot order, so gaps are filled from the front: with slots 0 and 2 taken it gives 1.
// It gives -1 when all are taken.
int PrebattleWidget::GetFirstAvailableSlot() const {
    for (const auto& slot : m_dragAndDropSystem->slots()) {
        if (!slot->isOccupied()) return slot->slotIdx();
    }
    return -1;
}

HeroesBySlotIndex PrebattleWidget::GetAssignedSlots() const {
    HeroesBySlotIndex heroes;
    for (const auto& slot : m_dragAndDropSystem->slots()) {
        // Empty slots are left out but the others keep their index: heroes A and C on slots 0 and
        // 2 give {0: A, 2: C}.
        if (slot->isOccupied()) heroes[slot->slotIdx()] = slot->assignedItem()->HeroInstanceId();
    }
    return heroes;
}

// Drops the slot numbers, which the team's power does not need.
std::vector<std::shared_ptr<foundation::HeroInstance>> PrebattleWidget::GetAssignedSlotsHeroInstances() const {
    std::vector<std::shared_ptr<foundation::HeroInstance>> heroes;
    for (const auto& slot : m_dragAndDropSystem->slots()) {
        if (slot->isOccupied()) heroes.push_back(UIHeroDTO::CreateHeroInstanceFromDTO(*slot->assignedItem()->hero()));
    }
    return heroes;
}

void PrebattleWidget::RefreshLaunchInfo() {
    m_heroCountWidget->SetFilledSlots(*m_dragAndDropSystem);
    // The first tutorial decides for itself when the button works.
    if (!IsInInitialTutorial()) m_launchButton->SetDisabled(!m_dragAndDropSystem->IsLoopReadyToLaunch());
}

int PrebattleWidget::GetHeroPower(const std::string& heroInstanceId) const {
    // The service takes a list, so a single hero is asked for as a team of one.
    return m_secondaryLoopsService->GetPlayerHeroesPower(std::vector{heroInstanceId});
}

void PrebattleWidget::OnClickClearButton() {
    UnassignAllSlots();
    RefreshLaunchInfo();
}

void PrebattleWidget::OnClickLaunchButton() {
    // The loop may be gone from the service while the panel is still open, and then the click does
    // nothing.
    if (!m_selectedLoopData || !m_secondaryLoopsService->GetLoopById(m_selectedLoopData->loopContentId)) return;
    if (!m_dragAndDropSystem->IsLoopReadyToLaunch()) {
        // The message names the lower limit, the fewest heroes the loop can start with.
        const int needed = ToInt(m_dragAndDropSystem->requiredAssignedSlotsRange.min);
        return m_uiService->ShowTextNotification(
            Localise("TID_UI_SECONDARY_LOOPS_NEEDED_HEROES", {StringUtils::FormatNumber(needed)}));
    }
    // The figures must be visible before the callback, because the screen then hands them over to
    // the loop's view.
    m_dragAndDropSystem->ShowOccupiedSlotViews();
    // Readiness alone does not launch: at least one hero must stand on a slot.
    if (m_dragAndDropSystem->assignedSlotsCount() > 0) InvokeIfSet(m_onClickLaunchButton);
}

void PrebattleWidget::OnSlotChanged(PrebattleDragSlot& slot, Item oldItem, Item newItem) {
    // The slot already holds its new item here, so the button, the line-up and the power below all
    // describe the team after the change.
    RefreshLaunchInfo();

    foundation::LoopPrebattleData lineUp{m_selectedLoopData->loopContentId};
    for (const auto& each : m_dragAndDropSystem->slots()) {
        const std::string heroId = each->isOccupied() ? each->assignedItem()->HeroInstanceId() : std::string();
        if (each->isOccupied()) lineUp.heroesInstanceIds.push_back(heroId);
        // Takes one entry per slot, with an empty string for a free one, so that position tells
        // the slot. With A and C on the first and third of three slots, this list is A, empty, C,
        // while heroesInstanceIds is just A, C.
        lineUp.heroesInstanceIdsBySlot.push_back(heroId);
    }
    const auto heroData = [&](const Item& item) {
        return foundation::LoopPrebattleHeroData{lineUp.loopContentId, item->HeroInstanceId(), slot.slotIdx()};
    };
    if (const auto& messenger = m_messengerService.service()) {
        messenger->Broadcast(MessengerEvents::SecondaryLoopSlotChanged, lineUp);
        // When one hero replaces another, both messages go out, the leaving hero first. A listener
        // that tracks the team thus never counts two heroes on the slot.
        if (oldItem) messenger->Broadcast(MessengerEvents::SecondaryLoopHeroUnequipped, heroData(oldItem));
        if (newItem) messenger->Broadcast(MessengerEvents::SecondaryLoopHeroEquipped, heroData(newItem));
        if (m_dragAndDropSystem->IsLoopReadyToLaunch())
            messenger->Broadcast(MessengerEvents::SecondaryLoopReadyToLaunch, lineUp);
    }
    // Computed anew from the whole team and not adjusted by the difference, so it cannot drift
    // over many changes.
    m_heroesPowerText->SetValueAnimated(m_secondaryLoopsService->GetPlayerHeroesPower(GetAssignedSlotsHeroInstances()));
}

void AutoHeroSlotsFiller::FillSlots() {
    // The slots cannot be emptied nor filled during a drag.
    if (m_prebattleWidget->dragAndDropSystem()->isDragging()) return;
    m_prebattleWidget->UnassignAllSlots();
    // A copy, because the steps below remove and reorder heroes while the controller's list must
    // keep its order for the panel.
    std::vector<UIHeroSelectableDTOPtr> team = m_controller->ownedHeroes();
    std::erase_if(team, [](const auto& hero) { return !hero->selectable; });
    // By the power that the panel adds up, gear included, so that no other choice shows a higher total. A higher
    // rank is worth only the power it brings.
    std::ranges::stable_sort(team, std::greater(),
                             [&](const auto& hero) { return m_prebattleWidget->GetHeroPower(hero->instanceId); });
    // With 3 slots and 5 heroes the strongest 3 stay; with only 2 heroes both stay. The lower
    // bound turns a negative count into an empty team.
    team.resize(std::clamp(m_slotsCount, 0, Count(team)));
    // Sorted only after the cut, so range decides where a hero stands and not who is chosen.
    // Ranges 5, 1 and 3 go to slots 2, 0 and 1, the shortest reach first; equal ranges keep the
    // stronger hero in front.
    std::ranges::stable_sort(team, {}, [](const auto& hero) { return hero->stats->attackRange; });
    for (int i = 0; i < Count(team); ++i) {
        m_prebattleWidget->AssignHeroToSlot(team[i]->instanceId, i);
    }
}

}  // namespace kinfolds::ui
