#pragma once

#include "ui/widgets/pills/hero_pill.h"

namespace kinfolds::engine {
class CanvasGroup;
}

namespace kinfolds::ui {

// A plain hero card with one look for each reason that a hero can or cannot be picked. It stays LOADING until its
// portrait and its hero view template have both arrived.
class PrebattleSelectHeroPill : public HeroInfoView {
public:
    enum class PillState {
        LOADING,
        IDLE,
        SELECTED,
        CHOSEN,
        ALREADY_IN_MAINLOOP,
        ALREADY_IN_SECONDARYLOOP,
        INVALID_FACTION,
        INVISIBLE
    };

    static void Describe(engine::Fields<PrebattleSelectHeroPill>& fields);

    // The view model must be a UIHeroSelectableDTO.
    void InitWithData(UIHeroDTOPtr heroDTO) override;
    // Takes what another pill has loaded.
    void Initialize(const PrebattleSelectHeroPill& source);
    void ChangeState(PillState newState);
    bool IsInteractable() const;
    PillState GetStateForHero() const;

    const engine::Ref<engine::SceneObject>& heroViewTemplate() const { return m_heroViewTemplate; }
    const UIHeroSelectableDTOPtr& hero() const { return m_hero; }

    PillState state = PillState::IDLE;

private:
    void OnAssetLoaded();
    void ShowIconAndName();

    engine::AssetReference m_heroView;
    engine::Ref<engine::CanvasGroup> m_canvasGroup;
    engine::Ref<engine::SceneObject> m_mainLoopImage;
    engine::Ref<engine::SceneObject> m_secondaryLoopImage;
    engine::Ref<engine::SceneObject> m_choosenImage;
    engine::Ref<engine::SceneObject> m_spinnerWidget;
    // Indexed by state.
    std::vector<engine::Ref<engine::SceneObject>> m_visualConfiguration;

    std::shared_ptr<engine::Sprite> m_heroSpriteAsset;
    engine::Ref<engine::SceneObject> m_heroViewTemplate;
    UIHeroSelectableDTOPtr m_hero;
    int m_pendingLoads = 0;
    Owner m_loads;
};

}  // namespace kinfolds::ui
