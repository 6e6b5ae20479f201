#pragma once

#include "foundation/kernel/item_instances.h"
#include "foundation/messaging/messenger_service.h"
#include "foundation/services/service_locator.h"
#include "ui/framework/screens/screen.h"
#include "ui/widgets/fwd.h"

namespace kinfolds::engine {
class Animator;
class Image;
class Text;
}  // namespace kinfolds::engine

namespace kinfolds::state {
class GearService;
class IContentService;
class StatsService;
}  // namespace kinfolds::state

namespace kinfolds::presentation {
class GameVisualsService;
}

namespace kinfolds::loops {
class IMainLoopService;
}

namespace kinfolds::foundation {
class ILocalizationService;
}

namespace kinfolds::device {
class IAssetRefsService;
}

namespace kinfolds::ui {

class HeroRankUpTitleView;
class DragControl;

struct HeroScreenParameters : ScreenParameters {
    explicit HeroScreenParameters(std::string heroId = "") : heroId(std::move(heroId)) {}
    std::string heroId;
};

struct HeroLevelUpScreenParameters : ScreenParameters {
    explicit HeroLevelUpScreenParameters(std::string heroId, std::optional<std::string> gearIdToRemove = {})
        : heroId(std::move(heroId)), gearIdToRemove(std::move(gearIdToRemove)) {}
    std::string heroId;
    // The piece just taken off this hero, whose stats the screen shows as lost.
    std::optional<std::string> gearIdToRemove;
};

struct HeroRankUpScreenParameters : ScreenParameters {
    explicit HeroRankUpScreenParameters(std::string heroId = "") : heroId(std::move(heroId)) {}
    std::string heroId;
};

using HeroList = std::vector<UIHeroSelectableDTOPtr>;

// How the hero lists are ordered. Both power orders put rank first, then level, then power, then the lower content id.
enum class SortingOptions { DoNotSort, SortByPowerAscending, SortByPowerDescending };

// Stable throughout, so heroes equal on every key keep the order of the record. With DoNotSort and no selectables
// first, the list comes back as it was given.
HeroList SortHeroes(HeroList heroes, SortingOptions options, bool selectablesFirst);

// What the hero screens read of the player's heroes.
class IHeroScreenController {
public:
    virtual ~IHeroScreenController() = default;

    // Null for an unknown id. The power includes the equipped gear.
    virtual UIHeroSelectableDTOPtr GetHero(const std::string& heroId) = 0;
    // Empty for an unknown id.
    virtual std::vector<UIGearDTOPtr> GetEquippedGear(const std::string& heroId) = 0;
    virtual HeroList GetOwnedHeroes() = 0;
    virtual bool CanRankUp(const std::string& heroId) = 0;
};

class HeroScreenController : public virtual IHeroScreenController {
public:
    HeroScreenController();

    UIHeroSelectableDTOPtr GetHero(const std::string& heroId) override;
    std::vector<UIGearDTOPtr> GetEquippedGear(const std::string& heroId) override;
    HeroList GetOwnedHeroes() override;
    bool CanRankUp(const std::string& heroId) override;

protected:
    std::shared_ptr<foundation::HeroInstance> m_heroModel;
    std::shared_ptr<loops::IMainLoopService> m_loopsService;
    std::shared_ptr<state::IContentService> m_contentService;
    std::shared_ptr<presentation::GameVisualsService> m_gameVisualsService;
    std::shared_ptr<state::GearService> m_gearService;
    std::shared_ptr<state::StatsService> m_statsService;
};

// The base of the screens that show one owned hero at a time: a carousel of the owned heroes with two arrows, the
// hero's panel, and its model standing in the screen, turned by dragging, which leaves to one side when the carousel
// moves. The shown hero's view model is a snapshot, renewed on each refresh of the panel.
class HeroScreen : public Screen {
public:
    enum class ScrollDirection { Right, Left };
    static constexpr float ModelSwapDelaySecs = 0.3f;
    static constexpr const char* IdleState = "collection_idle";

    static void Describe(engine::Fields<HeroScreen>& fields);

    const HeroList& ownedHeroes();
    const UIHeroSelectableDTOPtr& Hero() const { return m_hero; }
    const std::string& heroId() const { return m_heroId; }
    int heroIndex() const { return m_heroIndex; }

    virtual void RefreshHeroStats();
    virtual void SelectHero(const std::string& heroId);
    virtual void OnClickLeftArrow();
    virtual void OnClickRightArrow();

    void OnHeroSelected(const UIHeroDTOPtr& hero);
    UIHeroSelectableDTOPtr GetPreviousHero() const;
    UIHeroSelectableDTOPtr GetNextHero() const;
    const engine::Ref<engine::SceneObject>& heroModel() const { return m_heroModel; }

protected:
    void LoadController() override;
    void OnInitialize() override;
    void OnConfigureWithParams(const ScreenParametersPtr& parameters) override;
    void OnGetFocus() override;
    void OnRefresh() override;

    void UpdateOwnedHeroesList();
    void RefreshArrows();
    void RefreshHero3DModel();
    void ClearHeroModel();
    void InstantiateNewHeroModel(const engine::Ref<engine::SceneObject>& asset);
    void AnimateScrollHeroModel();
    void ResetModelPoseAndRotation();
    void ToggleErrorMessage(bool show, const std::string& tid = "", std::vector<std::string> replacements = {});
    // Keeps the index in step with the shown hero: 0 when it is not in the list.
    void SyncHeroIndex();

    engine::Ref<engine::SceneObject> m_heroInfoBox;
    engine::Ref<QsText> m_heroName;
    engine::Ref<QsText> m_roleText;
    engine::Ref<QsText> m_infoMessageText;
    engine::Ref<HeroRankUpTitleView> m_rankDescription;
    engine::Ref<engine::Text> m_powerStat;
    engine::Ref<engine::Text> m_healthStat;
    engine::Ref<engine::Text> m_attackStat;
    engine::Ref<engine::Text> m_defenseStat;
    engine::Ref<engine::Text> m_heroLevel;
    engine::Ref<engine::Image> m_roleIcon;
    engine::Ref<engine::SceneObject> m_nextHeroButton;
    engine::Ref<engine::SceneObject> m_previousHeroButton;
    SortingOptions m_sortingOptions = SortingOptions::SortByPowerDescending;
    bool m_selectablesFirst = false;
    engine::Ref<ShowHideAnimator> m_infoMessageAnim;
    engine::Ref<DragControl> m_heroDragControl;
    engine::Ref<engine::Animator> m_heroModelAnimator;

    std::shared_ptr<IHeroScreenController> m_controller;
    std::optional<HeroList> m_ownedHeroes;
    engine::Ref<engine::SceneObject> m_heroModel;
    std::string m_currentHeroModelInstanceId;
    std::string m_heroId;
    UIHeroSelectableDTOPtr m_hero;
    int m_heroIndex = 0;
    int m_uiLayer = -1;
    bool m_pendingHeroShowAnimation = false;
    ScrollDirection m_scrollDirection = ScrollDirection::Right;
    std::shared_ptr<foundation::ILocalizationService> m_localizationService;
    std::shared_ptr<device::IAssetRefsService> m_assetRefsService;

private:
    void OnHeroModelLoaded(const engine::Ref<engine::SceneObject>& asset);
    void OnRoleIconLoaded(std::shared_ptr<engine::Sprite> icon);
    void PlayIdle();

    // Renewed for each model request, so that a late load for an earlier hero is dropped.
    Owner m_modelLoad;
    Owner m_roleIconLoad;
};

// The service registered under T, or none, without the locator's complaint, where it is not.
template <class T>
std::shared_ptr<T> FindService() {
    auto& locator = foundation::ServiceLocator::Instance();
    return locator.IsRegistered<T>() ? locator.Get<T>() : nullptr;
}

// A hero's stat as every hero screen writes it: whole, with thousands separators, and shortened from 100,000 on.
std::string FormatStat(float value);

// Localises a text id for a toast.
std::string LocaliseTid(const std::string& tid, const std::vector<std::string>& replacements = {});

}  // namespace kinfolds::ui
