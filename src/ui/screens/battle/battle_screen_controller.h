#pragma once

#include "foundation/services/service_locator.h"
#include "loops/secondary/fwd.h"
#include "state/state_fwd.h"
#include "ui/view_models/fwd.h"

namespace kinfolds::presentation {
class ICameraKinfoldsService;
}

namespace kinfolds::ui {

class IUIService;

// What the battle screens and their portraits ask of the running loops. Loops are named by their content id. For a loop
// without a controller nothing is done, and the answers are 0 and false.
class ISecLoopsBattleScreenController {
public:
    virtual ~ISecLoopsBattleScreenController() = default;

    // An empty regular loop, which reads as running, when there is no record.
    virtual UISecondaryLoopDTOPtr GetSecondaryLoopData(int loopContentId, int stageLevel) = 0;
    // By the server's clock, and by the battle's own.
    virtual float GetLoopElapsedSecs(int loopContentId) = 0;
    virtual float GetLoopModelElapsedSecs(int loopContentId) = 0;
    virtual void SetAutoAbilities(int loopContentId, bool value) = 0;
    virtual bool GetAutoAbilities(int loopContentId) = 0;
    virtual void ActivateHeroAbility(int loopContentId, int heroSlot) = 0;
    virtual std::shared_ptr<presentation::HeroVisualsConfig> GetHeroVisualsConfig(const std::string& heroSku) = 0;
    virtual const presentation::RoleVisualsConfig& GetRoleVisualsConfig(const std::string& roleSku) = 0;
    virtual const presentation::HeroRarityConfig& GetHeroRarityConfig(const std::string& rankSku) = 0;
    virtual void ChangeCameraToPrebattle(int loopContentId) = 0;
    virtual void SetLiveSecondaryLoop(int loopContentId) = 0;
    virtual bool IsSecondaryLoopRegistered(int loopContentId) = 0;
    virtual void ClearSecondaryLoopsView() = 0;
    // Whether the loop is running or completed. It must have a record.
    virtual bool GetSecondaryLoopDataActive(int loopContentId) = 0;
};

class IRegularBattleScreenController {
public:
    virtual ~IRegularBattleScreenController() = default;

    virtual void TriggerNarrativeIfNeeded(int loopContentId) = 0;
};

class SecLoopsBattleScreenController : public ISecLoopsBattleScreenController {
public:
    UISecondaryLoopDTOPtr GetSecondaryLoopData(int loopContentId, int stageLevel) override;
    float GetLoopElapsedSecs(int loopContentId) override;
    float GetLoopModelElapsedSecs(int loopContentId) override;
    void SetAutoAbilities(int loopContentId, bool value) override;
    bool GetAutoAbilities(int loopContentId) override;
    void ActivateHeroAbility(int loopContentId, int heroSlot) override;
    std::shared_ptr<presentation::HeroVisualsConfig> GetHeroVisualsConfig(const std::string& heroSku) override;
    const presentation::RoleVisualsConfig& GetRoleVisualsConfig(const std::string& roleSku) override;
    const presentation::HeroRarityConfig& GetHeroRarityConfig(const std::string& rankSku) override;
    void ChangeCameraToPrebattle(int loopContentId) override;
    void SetLiveSecondaryLoop(int loopContentId) override;
    bool IsSecondaryLoopRegistered(int loopContentId) override;
    void ClearSecondaryLoopsView() override;
    bool GetSecondaryLoopDataActive(int loopContentId) override;

protected:
    foundation::ServiceWrapper<loops::ISecondaryLoopsService> m_secondaryLoopsService;

private:
    // Null for a loop without a controller.
    battle::LoopModel* FindModel(int loopContentId) const;

    foundation::ServiceWrapper<presentation::GameVisualsService> m_visualsService;
    foundation::ServiceWrapper<network::INetworkService> m_networkService;
    foundation::ServiceWrapper<presentation::ICameraKinfoldsService> m_cameraService;
};

class CampaignBattleScreenController : public SecLoopsBattleScreenController {};

class RegularBattleScreenController : public SecLoopsBattleScreenController,
                                      public IRegularBattleScreenController,
                                      public virtual Owner {
public:
    // Tells the loop's story, unless it has been told. The panel of loops is out of the way meanwhile.
    void TriggerNarrativeIfNeeded(int loopContentId) override;

private:
    void OnSequenceFinished();

    foundation::ServiceWrapper<IUIService> m_uiService;
};

class SimulatorBattleScreenController : public SecLoopsBattleScreenController, public IRegularBattleScreenController {
public:
    void TriggerNarrativeIfNeeded(int) override {}
};

}  // namespace kinfolds::ui
