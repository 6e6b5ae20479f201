#pragma once

#include <optional>
#include <string>

#include "foundation/messaging/messenger_service.h"
#include "tutorial/tutorial_action.h"
#include "ui/framework/ui_service.h"

namespace kinfolds::loops {
class ISecondaryLoopsService;
}
namespace kinfolds::state {
class IContentService;
class IHeroesService;
}  // namespace kinfolds::state

namespace kinfolds::tutorial {

// The base of the actions on one of the player's heroes, named by instance id or, failing that, by hero sku; by sku
// it is the strongest such hero, the first in the record among equals.
template <class TDefinition>
class TutorialActionHero : public TypedTutorialAction<TDefinition> {
public:
    using TypedTutorialAction<TDefinition>::TypedTutorialAction;

protected:
    // Empty, with an error, when there is none.
    virtual std::optional<std::string> FindTargetHero() const;
};

// The name of the class of the screen in front; empty when none is open.
std::string CurrentScreenClassName(const ui::IUIService& uiService);

class TutorialActionAddRewardsToMainLoop final
    : public TypedTutorialAction<content::TutorialActionAddRewardsToMainLoopDefinition> {
public:
    using TypedTutorialAction::TypedTutorialAction;
    bool instantAction() const override { return true; }

protected:
    void OnExecute() override;
};

class TutorialActionAssignHeroToLoop final
    : public TutorialActionHero<content::TutorialActionAssignHeroToLoopDefinition> {
public:
    using TutorialActionHero::TutorialActionHero;
    bool instantAction() const override { return false; }

protected:
    void OnExecute() override { Run().Forget(); }

private:
    Task<> Run();

    foundation::ServiceWrapper<ui::IUIService> m_uiService;
};

class TutorialActionChangeBattleStats final
    : public TypedTutorialAction<content::TutorialActionChangeBattleStatsDefinition> {
public:
    using TypedTutorialAction::TypedTutorialAction;
    bool instantAction() const override { return true; }
    // Clearing the modifier gives the enemies back their own stats.
    bool closingAction() const override { return typedDefinition()->StatsModifierSku.empty(); }

protected:
    void OnExecute() override;

private:
    foundation::ServiceWrapper<loops::ISecondaryLoopsService> m_sloopsService;
    foundation::ServiceWrapper<state::IContentService> m_contentService;
};

// Finalizes the actions of its own step that carry one of the named action ids, in any batch.
class TutorialActionFinalize final : public TypedTutorialAction<content::TutorialActionFinalizeDefinition> {
public:
    using TypedTutorialAction::TypedTutorialAction;
    bool instantAction() const override { return true; }

protected:
    void OnExecute() override;
};

class TutorialActionPauseBattle final : public TypedTutorialAction<content::TutorialActionPauseBattleDefinition> {
public:
    using TypedTutorialAction::TypedTutorialAction;
    bool instantAction() const override { return true; }
    bool closingAction() const override { return !typedDefinition()->Pause; }

protected:
    void OnExecute() override;
};

class TutorialActionRefreshShop final : public TypedTutorialAction<content::TutorialActionRefreshShopDefinition> {
public:
    using TypedTutorialAction::TypedTutorialAction;
    bool instantAction() const override { return true; }

protected:
    void OnExecute() override;
};

class TutorialActionSelectHero final : public TutorialActionHero<content::TutorialActionSelectHeroDefinition> {
public:
    using TutorialActionHero::TutorialActionHero;
    bool instantAction() const override { return false; }

protected:
    void OnExecute() override;

private:
    foundation::ServiceWrapper<ui::IUIService> m_uiService;
};

class TutorialActionSetActiveShop final : public TypedTutorialAction<content::TutorialActionSetActiveShopDefinition> {
public:
    using TypedTutorialAction::TypedTutorialAction;
    bool instantAction() const override { return true; }

protected:
    void OnExecute() override;

private:
    foundation::ServiceWrapper<ui::IUIService> m_uiService;
};

class TutorialActionSetAllyStartingAbilityCooldown final
    : public TypedTutorialAction<content::TutorialActionSetAllyStartingAbilityCooldownDefinition> {
public:
    using TypedTutorialAction::TypedTutorialAction;
    bool instantAction() const override { return true; }

protected:
    void OnExecute() override;
};

class TutorialActionSetHeroIsDiscoverFlag final
    : public TypedTutorialAction<content::TutorialActionSetHeroIsDiscoverFlagDefinition> {
public:
    using TypedTutorialAction::TypedTutorialAction;
    bool instantAction() const override { return true; }

protected:
    void OnExecute() override;
};

class TutorialActionSetMainLoopHero final
    : public TutorialActionHero<content::TutorialActionSetMainLoopHeroDefinition> {
public:
    using TutorialActionHero::TutorialActionHero;
    bool instantAction() const override { return true; }

protected:
    void OnExecute() override;
};

// Starts the scripted first battle behind the fake loading screen and shows it.
class TutorialActionStartInRunningBattle final
    : public TypedTutorialAction<content::TutorialActionStartInRunningBattleDefinition> {
public:
    static constexpr int LoopContentId = 1140001;

    using TypedTutorialAction::TypedTutorialAction;
    bool instantAction() const override { return false; }

protected:
    void OnExecute() override { Run().Forget(); }

private:
    Task<> Run();

    foundation::ServiceWrapper<ui::IUIService> m_uiService;
    foundation::ServiceWrapper<loops::ISecondaryLoopsService> m_secondaryLoopsService;
    foundation::ServiceWrapper<state::IHeroesService> m_heroService;
};

}  // namespace kinfolds::tutorial
