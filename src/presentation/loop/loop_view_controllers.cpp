/*
 * Manages what a battle loop's view shows beyond its heroes: one controller spawns, tracks and
 * despawns effects, the other dims the screen while allies perform. The effects controller passes
 * itself as owner when it spawns, and keeps two lists: owned views, filled through the IVFXOwner
 * overrides, and timed handles, which Update checks against the loop's clock. The dimming
 * controller keeps a list of registered heroes. Its first entry opens the overlay, its last
 * removal closes it, and SetVFXLayer reads the same list to choose a layer for an effect.
 */
#include "presentation/loop/loop_view_controllers.h"

#include "base/random.h"
#include "battle/loops/loop_model.h"
#include "foundation/constants.h"
#include "foundation/extensions/scene_extensions.h"
#include "foundation/kernel/float3_extensions.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/messaging/messenger_events.h"
#include "loops/control/battle_commander.h"
#include "loops/control/loop_client_controller_base.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "loops/ports/screen_states.h"
#include "presentation/config/hero_visuals_config.h"
#include "presentation/effects/pool_service.h"
#include "presentation/hero/hero_battle_instance_view.h"
#include "presentation/loop/loop_view.h"
#include "presentation/optional_service.h"
#include "state/features/feature_service.h"

namespace kinfolds::presentation {

using engine::Ref;
using engine::Vector3;
namespace Events = foundation::MessengerEvents;
namespace Layers = foundation::Constants::Game::Layers;

namespace {

// Just clear of the ground.
constexpr float kDropHeight = 0.1f;

// A view is also switched off when the application ends, after the messenger has gone.
void TellOverlay(const char* event) {
    if (const auto messenger = FindService<foundation::IMessengerService>()) messenger->Broadcast(event);
}

// A hero without a view can still be registered or released; just the layer change is skipped.
void SetModelLayer(const HeroBattleInstanceClient& hero, int layer) {
    if (hero.heroView) hero.heroView->SetModelLayer(layer);
}

}  // namespace

LoopViewVfxController::LoopViewVfxController(LoopView& loopView) : m_loopView(loopView) {}

// Reads m_loopView without a check, so the view must be live here. With no loop controller the
// clock reads 0.
double LoopViewVfxController::LoopClock() const {
    const LoopClientControllerBase* controller = m_loopView->loopController();
    return controller ? controller->GetLoopModel()->currentTimeStamp : 0;
}

void LoopViewVfxController::Update() {
    if (!m_loopView) return;
    const double now = LoopClock();
    // Going backwards keeps the indexes still to be visited valid when an entry is erased. An
    // empty list starts at -1 and ends at once.
    for (int i = Count(m_vfxToDespawn) - 1; i >= 0; --i) {
        if (now < m_vfxToDespawn[i].despawnAt) continue;
        m_loopView->poolService()->DespawnVFX(m_vfxToDespawn[i].effect);
        m_vfxToDespawn.erase(m_vfxToDespawn.begin() + i);
    }
}

VFXHandle LoopViewVfxController::SpawnVfx(const engine::AssetReference& asset, Vector3 position, float duration) {
    const VFXHandle effect = m_loopView->poolService()->SpawnVFX(asset, &m_loopView->GetTransform(), position, this);
    // Despawn time is fixed at spawn: at clock 12 with a duration of 1.5 it is 13.5, so Update
    // keeps the effect at 13.4 and despawns it at 13.5. While the loop's clock stands still, the
    // effect stays.
    if (effect) m_vfxToDespawn.push_back({effect, LoopClock() + duration});
    return effect;
}

void LoopViewVfxController::SpawnOnHitGroundDrops(Vector3 heroPos, const HeroVisualsConfig& visualsConfig) {
    if (!m_loopView)
        return foundation::LogChannels::Loops().LogInformation(
            "Could not spawn ground drops because loop view was null");
    const auto& blood = visualsConfig.bloodSettings;
    if (!blood || !blood->groundDropsActive) return;
    const float spread = blood->dropsSpreadRadius;
    // x and z are drawn separately, so drops land in a square around the hero, not a circle. With
    // the hero at x = 4 and a spread of 0.5, x falls between 3.5 and 4.5.
    const float x = Random::Shared().Range(heroPos.x - spread, heroPos.x + spread);
    const float z = Random::Shared().Range(heroPos.z - spread, heroPos.z + spread);
    const Vector3 position(x, kDropHeight, z);
    // Ownership has already hidden it if the loop runs in the background, where it would show behind another battle.
    const VFXHandle drop =
        m_loopView->poolService()->SpawnVFX(blood->groundDropsVFX, &m_loopView->GetTransform(), position, this);
    if (!drop) return;
    drop->GetTransform().SetPosition(position);
    // A drop gets no entry in m_vfxToDespawn, so Update does not end it. This handler takes it off
    // the owned list once it despawns.
    drop->onVfxDespawned.Add(this, &LoopViewVfxController::OnDropDespawned);
}

void LoopViewVfxController::SetVisibility(bool visible) {
    for (const Ref<VFXView>& effect : m_ownedVfx) {
        if (effect) effect->SetVisible(visible);
    }
}

void LoopViewVfxController::ClearAllVfx() {
    // The list is emptied before the walk, so a RemoveFromOwnedList call during a despawn changes
    // the new empty list and not the one being iterated.
    for (const Ref<VFXView>& effect : std::exchange(m_ownedVfx, {})) {
        if (effect) m_loopView->poolService()->DespawnVFX(effect);
    }
    // A timed effect that has since gone back to its pool is a stale handle, which does nothing.
    for (auto entry = m_vfxToDespawn.rbegin(); entry != m_vfxToDespawn.rend(); ++entry) {
        m_loopView->poolService()->DespawnVFX(entry->effect);
    }
    m_vfxToDespawn.clear();
}

// Records the owned effects still alive, with address, spawn time, position and rotation. Planned
// despawn times are not part of the record.
std::vector<battle::VfxData> LoopViewVfxController::ParseControllerToRawData() const {
    using foundation::Float3Extensions;
    std::vector<battle::VfxData> data;
    for (const Ref<VFXView>& effect : m_ownedVfx) {
        if (!effect) continue;
        const engine::Transform& transform = effect->GetTransform();
        data.push_back({effect->addressReference.Address(), effect->tracker().spawnTimestamp(),
                        Float3Extensions::ToFloat3(transform.Position()),
                        Float3Extensions::ToFloat3(transform.EulerAngles())});
    }
    return data;
}

void LoopViewVfxController::RemoveFromOwnedList(VFXView& effect) {
    std::erase(m_ownedVfx, &effect);
}

void LoopViewVfxController::AddToOwnedList(VFXView& effect) {
    if (!Contains(m_ownedVfx, &effect)) m_ownedVfx.emplace_back(effect);
}

bool LoopViewVfxController::IsOwnerVisible() const {
    return m_loopView && !m_loopView->IsRunInBackground();
}

Ref<engine::Transform> LoopViewVfxController::GetOwnerTransform() const {
    return m_loopView ? &m_loopView->GetTransform() : nullptr;
}

// Falls back to normal speed when the view or its loop controller is gone.
float LoopViewVfxController::GetTimeScale() const {
    const LoopClientControllerBase* controller = m_loopView ? m_loopView->loopController() : nullptr;
    return controller ? controller->loopTimeManager().loopTimeScale : 1;
}

// The main loop is refused before the feature flag is read. If no screen service is registered,
// the pre-battle screen does not count as closed and darkening is allowed.
bool LoopViewDarkerController::CheckForDarker(bool isMainLoop) const {
    if (isMainLoop || !m_featureService->abilitiesDarkScreenEnabled()) return false;
    const auto screens = FindService<IScreenStates>();
    return !screens || !screens->IsScreenClosed(IScreenStates::kPreBattleScreen);
}

bool LoopViewDarkerController::MayDarken(const HeroBattleInstanceClient& hero) const {
    return hero.HasBattleCommander() && CheckForDarker(hero.battleCommander().loopController.isMainLoop());
}

bool LoopViewDarkerController::IsHeroRegistered(const HeroBattleInstanceClient& hero) const {
    return std::ranges::any_of(m_registeredHeroes, [&](const ClientHeroPtr& each) { return each.get() == &hero; });
}

// A second call for the same hero does nothing, so one hero cannot open the overlay twice or need
// two releases.
void LoopViewDarkerController::BattleDarkerOn(HeroBattleInstanceClient& hero) {
    if (IsHeroRegistered(hero) || !hero.IsAlly() || !MayDarken(hero)) return;
    m_registeredHeroes.push_back(hero.SharedThis());
    // Tested after the push: hero A makes the size 1 and opens the overlay, hero B makes it 2 and
    // sends nothing.
    if (m_registeredHeroes.size() == 1) TellOverlay(Events::OpenBattleDarker);
    SetModelLayer(hero, Layers::SpecialFx());
}

void LoopViewDarkerController::BattleDarkerOff(HeroBattleInstanceClient& hero) {
    if (!IsHeroRegistered(hero) || !MayDarken(hero)) return;
    // Taken before the erase, so the hero is still held when its layer is set back below.
    const ClientHeroPtr leaving = hero.SharedThis();
    std::erase(m_registeredHeroes, leaving);
    if (m_registeredHeroes.empty()) TellOverlay(Events::CloseBattleDarker);
    SetModelLayer(hero, Layers::Hero());
}

void LoopViewDarkerController::Clear() {
    for (const ClientHeroPtr& hero : std::exchange(m_registeredHeroes, {})) {
        SetModelLayer(*hero, Layers::Hero());
    }
    // Sent even if no hero was registered, so the overlay is told to reset in either case.
    TellOverlay(Events::ClearBattleDarker);
}

void LoopViewDarkerController::SetVFXLayer(engine::SceneObject& effect, const HeroBattleInstanceClient& hero) const {
    foundation::SetLayerRecursively(effect, IsHeroRegistered(hero) ? Layers::SpecialFx() : Layers::Default());
}

}  // namespace kinfolds::presentation
