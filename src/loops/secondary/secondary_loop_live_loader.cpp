/*
 * Brings one secondary loop to life in the scene and watches all of them for news.
 * CreateSecondaryLoop requests the environment, and its callback, SetUpLoopWithEnvironment, fills
 * the view, builds the controller and hands it to the loops service. From then on Update drives
 * the controller every frame and reports the end of the loop once. Every few frames it also looks
 * through all entries for one that has timed out or is new, and broadcasts it.
 */
#include "loops/secondary/secondary_loop_live_loader.h"

#include "battle/content_rows.h"
#include "content/currency/loop_table.h"
#include "content/tables/secondary_loops.h"
#include "loops/controllers/campaign_loop_controller.h"
#include "loops/controllers/regular_loop_controller.h"
#include "loops/secondary/modules/module_support.h"
#include "loops/secondary/modules/secondary_loops_campaign_module.h"
#include "presentation/config/game_visuals_service.h"
#include "presentation/loop/environment_service.h"
#include "presentation/loop/loop_view.h"
#include "state/rewards/random_service.h"

namespace kinfolds::loops {

using namespace secondary;
namespace MessengerEvents = foundation::MessengerEvents;
using state::RandomService;

void SecondaryLoopLiveLoader::Describe(engine::Fields<SecondaryLoopLiveLoader>& fields) {
    fields.Required("m_liveLoopView", &SecondaryLoopLiveLoader::m_liveLoopView);
    // Counted in frames: the gap between two rounds of announcement checks in Update.
    fields.Optional("m_interval", &SecondaryLoopLiveLoader::m_interval);
}

// True implies that there is a controller, and UpdateLiveLoop relies on this when it uses the
// controller without a check of its own.
bool SecondaryLoopLiveLoader::IsLiveLoopRunning() const {
    if (!m_liveLoopController) return false;
    const SecondaryLoopDataPtr data = m_secondaryLoopsService->GetSecondaryLoopData(m_liveLoopContentId);
    return data && data->state == SecondaryLoopState::Running;
}

void SecondaryLoopLiveLoader::CreateSecondaryLoop(int loopContentId) {
    // Set before the request, because CreateLiveSecondaryLoop and the later callback read the id
    // from this member.
    m_liveLoopContentId = loopContentId;
    m_liveLoopController.reset();
    CreateLiveSecondaryLoop();
}

void SecondaryLoopLiveLoader::ClearLoopView() {
    // Comes first so that an environment still loading cannot set up a loop after the view has
    // been cleared.
    m_pendingEnvironment.RenewLifetime();
    // The local copy keeps the controller alive through ClearAllData, even if that call leads to
    // the member being reset.
    if (const auto controller = m_liveLoopController) controller->ClearAllData();
    m_liveLoopController.reset();
    // Sent last, so that listeners already find Controller() null.
    m_messengerService->Broadcast(MessengerEvents::SecondaryLoopViewDestroyed);
}

void SecondaryLoopLiveLoader::CreateLiveSecondaryLoop() {
    // Drops the callback of an earlier request. If loop 7 is requested and then loop 9, the late
    // environment of 7 would otherwise be set up under id 9.
    m_pendingEnvironment.RenewLifetime();
    const std::string sku =
        m_secondaryLoopsService->IsCampaignLoop(m_liveLoopContentId)
            ? m_secondaryLoopsService->GetCampaignModule().GetCurrentEnvironmentSku(m_liveLoopContentId)
            : battle::RequiredRow(m_contentService->catalog()->SecondaryLoopsTable(), m_liveLoopContentId)
                  .EnvironmentSku();
    // The sku is captured by value because the callback can run after this method has returned.
    const auto setUp = [this, sku](engine::Ref<LoopEnvironment> environment) {
        SetUpLoopWithEnvironment(sku, environment);
    };
    // Bound twice: the answer is used only while this component lives and the request has not been
    // superseded.
    m_environmentService->ActivateEnvironment(sku, Bind(this, Bind(&m_pendingEnvironment, setUp)), true);
}

void SecondaryLoopLiveLoader::SetUpLoopWithEnvironment(const std::string& environmentSku,
                                                       const engine::Ref<LoopEnvironment>& environment) {
    // The environment service has said why.
    if (!environment) return;
    Log().LogInformationFormat("Setting up environment scene {0} to loop {1}", environmentSku, m_liveLoopContentId);
    m_liveLoopView->SetEnvironment(environmentSku, environment);

    const auto& row = battle::RequiredRow(m_contentService->catalog()->LoopTable(), m_liveLoopContentId);
    const auto controller = CreateController(m_secondaryLoopsService->GetSecondaryLoopData(m_liveLoopContentId));
    // Null when the loop has no entry or one of neither known kind. The view then keeps the
    // environment, but no loop becomes live.
    if (!controller) {
        Log().LogErrorFormat("Could not find factory for loop type {0}", row.LoopTypeDef()->Id());
        return;
    }
    // Stored before the service is told, so that the comparison below can see whether a listener
    // has replaced or cleared it. Storing it afterwards would undo the listener's change.
    m_liveLoopController = controller;
    Log().LogInformationFormat("Controller created for: {0}. Type: {1}", row.Sku(), row.LoopTypeDef()->Sku());
    m_secondaryLoopsService->RegisterSecondaryLoop(m_liveLoopContentId, controller);
    m_secondaryLoopsService->SetLiveLoopController(controller, m_liveLoopContentId);
    // A loop that ended during the catch-up has been announced, and a listener may have moved on.
    if (m_liveLoopController != controller) return;
    m_liveLoopView->SetNavigationGrid(*environment,
                                      *m_gameVisualsService->GetEnvironmentBySku(environmentSku)->gridData);
}

// The class of the entry picks the factory, and a null entry fails both casts and gives null. Each
// kind passes its own two random service items, rewards first and enemies second.
std::shared_ptr<LoopClientControllerBase> SecondaryLoopLiveLoader::CreateController(
    const SecondaryLoopDataPtr& data) const {
    const auto& catalog = *m_contentService->catalog();
    std::shared_ptr<battle::LoopControllerBase> controller;
    if (auto campaign = std::dynamic_pointer_cast<CampaignLoopData>(data)) {
        controller = LoopFactoryCampaignClient(catalog, m_liveLoopView, std::move(campaign),
                                               m_randomService->Item(RandomService::CampaignLoopRewardsKey),
                                               m_randomService->Item(RandomService::CampaignLoopEnemiesKey))
                         .CreateController();
    } else if (auto regular = std::dynamic_pointer_cast<RegularLoopData>(data)) {
        controller = LoopFactoryRegularClient(catalog, m_liveLoopView, std::move(regular),
                                              m_randomService->Item(RandomService::SecLoopRewardsKey),
                                              m_randomService->Item(RandomService::SecLoopEnemiesKey))
                         .CreateController();
    }
    // Not checked at run time, so both factories must build controllers derived from
    // LoopClientControllerBase.
    return std::static_pointer_cast<LoopClientControllerBase>(controller);
}

void SecondaryLoopLiveLoader::Update() {
    // The scene can stand for a few frames before the services are installed, and after a restart has ended them.
    if (!foundation::ServiceLocator::Instance().IsRegistered<ISecondaryLoopsService>()) return;
    UpdateLiveLoop();
    // The lower bound of 1 prevents a division by zero. An interval of 5 checks on frames 5, 10
    // and 15; 0 checks on every frame.
    if (Time::FrameCount() % std::max(m_interval, 1) != 0) return;
    CheckForClaimableAdventureLoop();
    CheckForNewAdventureLoop();
}

void SecondaryLoopLiveLoader::UpdateLiveLoop() {
    // Held, because what happens in the battle can make a screen drop the loop.
    const auto controller = m_liveLoopController;
    if (!IsLiveLoopRunning()) {
        // Once the end has been reported and the entry is no longer Running, only the state
        // machine goes on, without the full Update.
        if (controller && m_liveLoopFinished) controller->UpdateLoopStateMachine();
    } else if (!controller->GetLoopModel()->HasReachEndCondition()) {
        // Arms the report below again, for a loop that follows a finished one.
        m_liveLoopFinished = false;
        // The full update runs only while the entry is Running and the end condition has not been
        // reached.
        controller->Update();
    } else if (!std::exchange(m_liveLoopFinished, true)) {
        // On the first frame at the end, exchange returns false and the call is made. On later
        // frames it returns true, so a loop whose entry is still Running is not reported twice.
        m_secondaryLoopsService->OnLiveLoopCompleted(m_liveLoopContentId, false);
    }
}

void SecondaryLoopLiveLoader::CheckForClaimableAdventureLoop() {
    // Taken once, so that all loops are measured against the same moment. Exactly 0 seconds left
    // counts as timed out.
    const DateTime now = m_networkService->ServerTimeUTC();
    const auto hasTimedOut = [&](const SecondaryLoopData& data) {
        return m_secondaryLoopsService->GetSecondsLeftToReachEndTimeCondition(data.loopContentId, now) <= 0;
    };
    AnnounceFirst(hasTimedOut, m_finishedAdventureLoopContentId, MessengerEvents::SecondaryLoopFinished);
}

void SecondaryLoopLiveLoader::CheckForNewAdventureLoop() {
    const auto isNew = [](const SecondaryLoopData& data) {
        // AddSecondaryLoop hands the last heroes on to a replacing entry, so a loop that has had
        // heroes does not become new again through a replacement.
        return data.state == SecondaryLoopState::Runnable && data.lastUsedHeroes.empty();
    };
    AnnounceFirst(isNew, m_newAdventureLoopContentId, MessengerEvents::SecondaryLoopUnlocked);
}

// With loops 12 and 15 matching, 12 is announced and then stays silent while it remains first.
// When 12 no longer matches, 15 is announced. The two checks keep separate ids, so neither
// silences the other.
void SecondaryLoopLiveLoader::AnnounceFirst(const std::function<bool(const SecondaryLoopData&)>& matches,
                                            int& announcedId, const char* eventName) {
    const auto& loops = m_secondaryLoopsService->GetAllSecondaryLoops();
    const auto first = std::ranges::find_if(loops, [&](const SecondaryLoopDataPtr& data) { return matches(*data); });
    if (first == loops.end()) {
        // With no match the memory is wiped, so the same loop can be announced again later.
        announcedId = -1;
    } else if (announcedId != (*first)->loopContentId) {
        announcedId = (*first)->loopContentId;
        // The id is passed from announcedId, and the iterator is not used after this, since a
        // listener may change the list.
        m_messengerService->Broadcast(eventName, announcedId);
    }
}

}  // namespace kinfolds::loops
