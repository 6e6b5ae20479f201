/*
 * Fills the widgets of the loop screen: a hero's portrait with its life bar, and the developer's
 * panels. Life drives the portrait's look, since a life of zero or less picks the dead colours and
 * a higher one the normal colours. The panels come from a template that loads asynchronously, so
 * their pool exists only once that load has succeeded.
 */
#include "ui/screens/main_loop/main_loop_widgets.h"

#include "device/assets/asset_refs_service.h"
#include "engine/assets/fields.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "ui/screens/battle/overlays/life_bars.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using namespace engine;

void HeroPortrait::Describe(Fields<HeroPortrait>& fields) {
    fields.Required("m_portrait", &HeroPortrait::m_portrait);
    fields.Required("m_lifebar", &HeroPortrait::m_lifebar);
    fields.Optional("m_abilityCooldownBar", &HeroPortrait::m_abilityCooldownBar);
    fields.Optional("m_colorFX", &HeroPortrait::m_colorFX);
    fields.Optional("m_normalEffectSetup", &HeroPortrait::m_normalEffectSetup);
    fields.Optional("m_deadEffectSetup", &HeroPortrait::m_deadEffectSetup);
}

void HeroPortrait::SetPortrait(const AssetReference& portrait) {
    // Clear hides the image but keeps the address, so showing the same picture again only switches
    // the object back on and starts no second load.
    if (portrait.Address() == m_currentPortrait.Address()) return m_portrait->SetObjectActive(true);
    m_currentPortrait = portrait;
    m_portraitLoad.RenewLifetime();
    ShowSprite(&m_portraitLoad, m_portrait, portrait);
}

void HeroPortrait::SetHeroName(const std::string& name) {
    m_lifebar->SetName(name);
}

void HeroPortrait::ResetHeroName() {
    m_lifebar->ResetName();
}

void HeroPortrait::UpdateLifebar(float percentage) {
    m_lifebar->SetLifePercentage(percentage);
    ToggleDeadEffect(percentage <= 0);
}

void HeroPortrait::ToggleDeadEffect(bool dead) {
    const UIColorFX::Setup& setup = dead ? m_deadEffectSetup : m_normalEffectSetup;
    // Compares addresses, not contents: both setups are members, so the pointer tells which was
    // applied last, and repeated life updates don't apply it again.
    if (&setup != m_lastAppliedEffectSetup) Apply(setup);
}

void HeroPortrait::Apply(const UIColorFX::Setup& setup) {
    if (!m_colorFX) return;
    m_colorFX->Apply(setup);
    m_lastAppliedEffectSetup = &setup;
}

void HeroPortrait::Clear() {
    m_portrait->SetObjectActive(false);
    SetHeroName("");
    m_lifebar->SetLifePercentage(0);
    // Clear sets the bar itself because UpdateLifebar(0) would turn the portrait grey, while an
    // empty one is to have the normal colours.
    ToggleDeadEffect(false);
}

void HeroStatsPanelDebug::Describe(Fields<HeroStatsPanelDebug>& fields) {
    fields.Required("m_debugText", &HeroStatsPanelDebug::m_debugText);
}

void HeroStatsPanelDebug::SetDebugMessage(const std::string& text) {
    m_debugText->SetText(text);
}

void LoopScreenDebugAddon::Describe(Fields<LoopScreenDebugAddon>& fields) {
    fields.Required("m_heroStatsPanelTemplate", &LoopScreenDebugAddon::m_heroStatsPanelTemplate);
}

void LoopScreenDebugAddon::Start() {
    foundation::ServiceWrapper<device::IAssetRefsService>()->LoadAssetAsync<SceneObject>(
        m_heroStatsPanelTemplate, Bind(this, [this](const Ref<SceneObject>& loaded) {
            if (!loaded) return;
            m_heroStatsPanelInstance = loaded->GetComponent<HeroStatsPanelDebug>();
            m_heroStatsPanelPool.emplace([this] { return Instantiate(m_heroStatsPanelInstance, &GetTransform()); });
        }));
}

}  // namespace kinfolds::ui
