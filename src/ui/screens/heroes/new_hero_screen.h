#pragma once

#include "base/event.h"
#include "device/assets/address_references.h"
#include "ui/framework/screens/preview_parameters.h"
#include "ui/framework/screens/screen.h"
#include "ui/ports/tutorial_screens.h"
#include "ui/widgets/fwd.h"

namespace kinfolds::engine {
class Animator;
}

namespace kinfolds::state {
class IHeroesService;
}

namespace kinfolds::ui {

// Heroes to present by content id. The screen itself reads NewHeroScreenParams.
struct NewHeroScreenParameters : ScreenParameters {
    std::vector<int> heroContentIds;
};

class INewHeroScreenController {
public:
    virtual ~INewHeroScreenController() = default;

    virtual UIHeroDTOPtr GetHeroDTO(int heroContentId) = 0;
    // The front of the queue of heroes met for the first time, taken from it; 0 when it is empty.
    virtual int DequeueNextHeroToShow() = 0;
};

class NewHeroScreenController : public INewHeroScreenController {
public:
    UIHeroDTOPtr GetHeroDTO(int heroContentId) override;
    int DequeueNextHeroToShow() override;

private:
    foundation::ServiceWrapper<state::IHeroesService> m_heroesService;
};

// Presents one hero of the hero table: its model, name, rank, role, stats and ability. As a preview it just shows
// the hero; for heroes the player has just met it plays a reveal under a band, and its continue button walks the
// queue of them until it is empty and the screen closes.
class NewHeroScreen : public Screen, public INewHeroPresentation {
public:
    using Mode = NewHeroScreenParams::Mode;
    using Params = NewHeroScreenParams;

    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::NewHero::PF_NewHeroScreen;
    static constexpr int BandRepeats = 10;

    static void Describe(engine::Fields<NewHeroScreen>& fields);

    int heroContentId() const { return m_heroContentId; }
    bool isAnimationFinished() const override { return m_isAnimationFinished; }
    Event<>& animationFinished() override { return onAnimationFinished; }
    Event<> onAnimationFinished;

    // Called by the reveal at its end.
    void OnAnimationFinished();
    void OnClickContinue();

private:
    void LoadController() override;
    void OnInitialize() override;
    void OnConfigureWithParams(const ScreenParametersPtr& parameters) override;
    void OnOpen() override;
    void OnGetFocus() override;
    void OnRefresh() override;

    void PlayReveal();
    void ShowModel();
    void ShowColours();
    std::string LocaliseText(const std::string& tid) const;

    engine::Ref<engine::SceneObject> m_band;
    engine::Ref<QsText> m_bandText;
    engine::Ref<QsText> m_nameText;
    engine::Ref<QsText> m_rankText;
    engine::Ref<QsText> m_roleText;
    engine::Ref<QsText> m_abilityNameText;
    engine::Ref<QsText> m_abilityDescriptionText;
    engine::Ref<HeroPill> m_heroPill;
    engine::Ref<engine::Image> m_roleIcon;
    engine::Ref<engine::Text> m_healthText;
    engine::Ref<engine::Text> m_attackText;
    engine::Ref<engine::Text> m_defenseText;
    engine::Ref<engine::Transform> m_modelAnchor;
    std::vector<engine::Ref<engine::Image>> m_primaryColorImages;
    std::vector<engine::Ref<engine::Image>> m_secondaryColorImages;
    engine::Ref<engine::Animator> m_animator;
    engine::Ref<engine::SceneObject> m_contentPanel;
    bool m_useMockData = false;
    std::shared_ptr<engine::Asset> m_mockModel;

    std::shared_ptr<INewHeroScreenController> m_controller;
    int m_heroContentId = 0;
    bool m_isAnimationFinished = false;
    engine::Ref<engine::SceneObject> m_model;
    UIHeroDTOPtr m_hero;
    int m_uiLayer = -1;
    std::shared_ptr<Params> m_params;
    // Renewed for each hero, so that a late load for an earlier one is dropped.
    Owner m_loads;
};

}  // namespace kinfolds::ui
