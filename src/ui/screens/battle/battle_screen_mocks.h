/*
 * Supplies hand-written battle data through the same controller interface that the battle screens
 * use, so they can be driven without a running loop. Some calls are answered from the asset's own
 * fields, one setter is accepted and dropped, and the rest throw because no field backs them. The
 * component below holds a shared pointer to such an asset.
 */
#pragma once

#include "engine/assets/assets.h"
#include "engine/scene/component.h"
#include "foundation/messaging/message_data.h"
#include "presentation/config/interface_visuals.h"
#include "ui/screens/battle/battle_screen_controller.h"

namespace kinfolds::ui {

class HeroInteractablePortraitsModule;
class UISettings;

// Stands in for the battle screens' controller, for work on the interface without a battle. What it holds no data for
// throws InvalidOperationException.
class SecLoopsBattleScreenControllerMock : public engine::Asset, public ISecLoopsBattleScreenController {
public:
    struct Loop {
        static void Describe(engine::Fields<Loop>& fields);

        int loopContentId = 0;
        loops::SecondaryLoopState state = loops::SecondaryLoopState::Running;
        float endTimeCondition = 0;
        int currentWave = 0;
        std::string loopNameTid;
    };

    // Adds no data to HeroStatusData, only a Describe of its own.
    struct Hero : foundation::HeroStatusData {
        static void Describe(engine::Fields<Hero>& fields);
    };

    // Notes for whoever fills the asset in.
    struct GenerationSettings {
        static void Describe(engine::Fields<GenerationSettings>& fields);

        int ownedHeroesAmount = 0;
        int heroesInOtherSecLoopsAmount = 0;
    };

    static void Describe(engine::Fields<SecLoopsBattleScreenControllerMock>& fields);

    // Registers the few services that an interface needs.
    void Intitialize();

    // Null for a loop that is not listed.
    UISecondaryLoopDTOPtr GetSecondaryLoopData(int loopContentId, int stageLevel) override;
    // Accepts the call and drops it: GetAutoAbilities goes on answering the asset's value,
    // whatever was set here.
    void SetAutoAbilities(int, bool) override {}
    bool GetAutoAbilities(int) override { return m_autoAbilities; }
    // The argument is ignored: one config serves every hero, and the pointer is null until the
    // asset provides one.
    std::shared_ptr<presentation::HeroVisualsConfig> GetHeroVisualsConfig(const std::string&) override {
        return m_heroVisualsConfig;
    }
    // Answers a reference to a member, so the result must not outlive the mock. The argument makes
    // no difference here either.
    const presentation::RoleVisualsConfig& GetRoleVisualsConfig(const std::string&) override {
        return m_roleVisualsConfig;
    }
    const presentation::HeroRarityConfig& GetHeroRarityConfig(const std::string&) override {
        return m_heroRarityConfig;
    }

    // ThrowNotImplemented is marked noreturn, which lets these bodies promise a value without a
    // return statement.
    float GetLoopElapsedSecs(int) override { ThrowNotImplemented(); }
    float GetLoopModelElapsedSecs(int) override { ThrowNotImplemented(); }
    void ActivateHeroAbility(int, int) override { ThrowNotImplemented(); }
    void ChangeCameraToPrebattle(int) override { ThrowNotImplemented(); }
    void SetLiveSecondaryLoop(int) override { ThrowNotImplemented(); }
    bool IsSecondaryLoopRegistered(int) override { ThrowNotImplemented(); }
    void ClearSecondaryLoopsView() override { ThrowNotImplemented(); }
    bool GetSecondaryLoopDataActive(int) override { ThrowNotImplemented(); }
    float GetAllyTeamTotalHP(int) { ThrowNotImplemented(); }
    float GetEnemyTeamTotalHP(int) { ThrowNotImplemented(); }

    // Public, so code that holds the mock reaches the heroes without a getter.
    std::vector<Hero> heroesData;

private:
    [[noreturn]] static void ThrowNotImplemented();

    std::vector<Loop> m_secondaryLoops;
    bool m_autoAbilities = false;
    std::shared_ptr<presentation::HeroVisualsConfig> m_heroVisualsConfig;
    presentation::RoleVisualsConfig m_roleVisualsConfig;
    presentation::HeroRarityConfig m_heroRarityConfig;
    std::shared_ptr<UISettings> m_uiSettings;
    GenerationSettings m_generationSettings;
};

// Feeds the mock's heroes to a portraits module in a test scene.
class MockUIHeroAbilitiesController : public engine::Component {
public:
    static void Describe(engine::Fields<MockUIHeroAbilitiesController>& fields);

private:
    void Start() override;
    void Update() override;

    engine::Ref<HeroInteractablePortraitsModule> m_portraitsModule;
    int m_mockSelectedLoop = 1;
    // Shared, not copied: a change to the asset is seen by its other holders too.
    std::shared_ptr<SecLoopsBattleScreenControllerMock> m_mockData;
};

}  // namespace kinfolds::ui
