#pragma once

#include "engine/assets/assets.h"
#include "foundation/messaging/message_data.h"
#include "foundation/pools/pool.h"
#include "ui/utils/ui_color_fx.h"
#include "ui/widgets/fwd.h"

namespace kinfolds::ui {

class LifeBarUI;

// The picture, life and owner's name of one hero of the kinfold. It is drawn grey while the hero is down.
class HeroPortrait : public foundation::ComponentPoolItem {
public:
    static void Describe(engine::Fields<HeroPortrait>& fields);

    void SetPortrait(const engine::AssetReference& portrait);
    void SetHeroName(const std::string& name);
    // Back to the template's text, which the player's own heroes show.
    void ResetHeroName();
    void UpdateLifebar(float percentage);
    virtual void ToggleDeadEffect(bool dead);
    void Clear();
    void ToggleNormalSetup() { Apply(m_normalEffectSetup); }
    void ToggleDeadSetup() { Apply(m_deadEffectSetup); }

private:
    void Apply(const UIColorFX::Setup& setup);

    engine::Ref<engine::Image> m_portrait;
    engine::Ref<LifeBarUI> m_lifebar;
    engine::Ref<LifeBarUI> m_abilityCooldownBar;
    engine::Ref<UIColorFX> m_colorFX;
    UIColorFX::Setup m_normalEffectSetup;
    UIColorFX::Setup m_deadEffectSetup;
    engine::AssetReference m_currentPortrait;
    const UIColorFX::Setup* m_lastAppliedEffectSetup = nullptr;
    // Renewed for each new picture, so that the load of an earlier one is dropped.
    Owner m_portraitLoad;
};

// A panel for a developer's notes about one hero.
class HeroStatsPanelDebug : public foundation::ComponentPoolItem {
public:
    static void Describe(engine::Fields<HeroStatsPanelDebug>& fields);

    void SetDebugMessage(const std::string& text);

private:
    engine::Ref<engine::Text> m_debugText;
};

// Keeps a pool of such panels for a loop's screen.
class LoopScreenDebugAddon : public engine::Component {
public:
    static void Describe(engine::Fields<LoopScreenDebugAddon>& fields);

    // The game itself shows no panel.
    void UpdateAddon(const std::vector<foundation::HeroStatusData>& /*heroes*/) {}

private:
    void Start() override;
    void OnDestroy() override { m_heroStatsPanelPool.reset(); }

    engine::AssetReference m_heroStatsPanelTemplate;
    std::optional<foundation::SceneObjectPool<HeroStatsPanelDebug>> m_heroStatsPanelPool;
    engine::Ref<HeroStatsPanelDebug> m_heroStatsPanelInstance;
};

}  // namespace kinfolds::ui
