#pragma once

#include <deque>

#include "device/assets/address_references.h"
#include "ui/framework/screens/message_subscriptions.h"
#include "ui/screens/heroes/hero_selection_screens.h"

namespace kinfolds::content {
class IConsumerContentCatalog;
class IRankDefinition;
}  // namespace kinfolds::content

namespace kinfolds::engine {
class ScrollView;
}

namespace kinfolds::foundation {
class ILocaliser;
}

namespace kinfolds::ui {

class ShopItemPill;

// One rarity of the hero index: its header and a pill per hero kind, greyed while the player owns none of it.
class HeroIndexSection : public engine::UiComponent {
public:
    static void Describe(engine::Fields<HeroIndexSection>& fields);

    void Initialize(const content::IRankDefinition& rank, const HeroList& heroes,
                    engine::Ref<engine::ScrollView> scrollView, int sectionIndex, int previousCount);
    // Queues the reveal of each pill whose kind the player has come to own.
    void Refresh(const HeroList& heroes);
    void PlayPendingAnimations();
    const std::string& GetRarity() const { return m_raritySku; }
    const std::vector<engine::Ref<ShopItemPill>>& heroPills() const { return m_heroPills; }

private:
    engine::Ref<ShopItemPill> m_pillTemplate;
    engine::Ref<engine::RectTransform> m_rarityHeader;
    engine::Ref<QsText> m_rarityText;
    engine::Color m_rareColor{0, 1, 0, 1};
    engine::Color m_eliteColor{0, 0, 1, 1};
    std::vector<engine::Ref<ShopItemPill>> m_heroPills;
    std::deque<engine::Ref<ShopItemPill>> m_heroPillsPendingToAnimate;
    std::string m_raritySku;
};

// Builds the index's sections from the hero and rank tables and the owned heroes.
class HeroIndexController {
public:
    HeroIndexController();

    void CreateHeroIndexSections(const engine::Ref<HeroIndexSection>& sectionTemplate,
                                 const engine::Ref<engine::Transform>& parent,
                                 const engine::Ref<engine::ScrollView>& scrollView);
    // In faction order, then by localised name, with IsHeroOwned set.
    HeroList GetHeroesInSection(const std::string& raritySku) const;
    int GetOwnedHeroesCount() const;
    int GetAvailableHeroesCount() const { return Count(m_availableHeroes); }
    void RefreshHeroIndexSections();
    void PlayPendingAnimations();
    const std::vector<engine::Ref<HeroIndexSection>>& sections() const { return m_heroIndexSections; }

private:
    bool IsOwned(int contentId) const;

    std::vector<engine::Ref<HeroIndexSection>> m_heroIndexSections;
    HeroList m_availableHeroes;
    HeroSelectionScreenController m_heroScreenController;
    std::shared_ptr<content::IConsumerContentCatalog> m_catalog;
    std::shared_ptr<foundation::ILocaliser> m_localiser;
    HeroList m_ownedHeroes;
};

// The catalogue of hero kinds, by rarity from the highest, with how many of them the player owns. A kind obtained for
// the first time is revealed the next time the index is shown.
class HeroIndexScreen : public Screen, public foundation::IMessageListener {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::HeroIndex::PF_HeroIndexScreen;

    static void Describe(engine::Fields<HeroIndexScreen>& fields);

    bool screenIsRoot() const override { return true; }
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;
    const HeroIndexController* controller() const { return m_controller.get(); }

private:
    void LoadController() override;
    void OnInitialize() override;
    void OnDestroy() override;
    void OnOpen() override;
    void OnRefresh() override;
    void SetHeroProgressionText();

    engine::Ref<engine::Transform> m_heroIndexSectionParent;
    engine::Ref<HeroIndexSection> m_sectionTemplate;
    engine::Ref<engine::Text> m_heroesProgressionText;
    engine::Ref<engine::ScrollView> m_scrollRect;
    engine::Ref<engine::Button> m_heroesButton;
    engine::Ref<engine::Button> m_rankUpButton;
    std::unique_ptr<HeroIndexController> m_controller;
    MessageSubscriptions m_lifetimeEvents{this, {"NewHeroDiscovered", "HeroesCollectionUpdated"}};
};

}  // namespace kinfolds::ui
