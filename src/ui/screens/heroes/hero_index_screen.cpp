/*
 * Shows the hero kinds grouped by rank, with a count of those the player owns. The screen builds a
 * controller, which filters the hero table once and creates a section for each rank that has
 * heroes; a section then makes one pill per hero. Ownership is worked out afresh from the owned
 * list whenever a section's heroes are fetched. A refresh only puts newly owned pills in a queue,
 * and opening the screen plays that queue.
 */
#include "ui/screens/heroes/hero_index_screen.h"

#include "content/definitions/extended_definitions.h"
#include "content/tables/hero.h"
#include "content/tables/rank.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/layout/layout_groups.h"
#include "engine/ui/text/text.h"
#include "foundation/extensions/scene_extensions.h"
#include "foundation/localization/localization_service.h"
#include "foundation/text/string_utils.h"
#include "presentation/config/game_visuals_service.h"
#include "presentation/config/interface_visuals.h"
#include "state/content/content_service.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/shop/shop_item_pill.h"
#include "ui/text/qs_text.h"
#include "ui/view_models/hero_dtos.h"
#include "ui/view_models/lookups.h"

namespace kinfolds::ui {

namespace {

constexpr const char* kRareSku = "rank_rare";
constexpr const char* kEliteSku = "rank_elite";
// Not a hero that a player can own.
constexpr const char* kExcludedHeroSku = "hero_brute";

}  // namespace

void HeroIndexSection::Describe(engine::Fields<HeroIndexSection>& fields) {
    fields.Required("m_pillTemplate", &HeroIndexSection::m_pillTemplate);
    fields.Required("m_rarityHeader", &HeroIndexSection::m_rarityHeader);
    fields.Required("m_rarityText", &HeroIndexSection::m_rarityText);
    fields.Optional("m_rareColor", &HeroIndexSection::m_rareColor);
    fields.Optional("m_eliteColor", &HeroIndexSection::m_eliteColor);
}

void HeroIndexSection::Initialize(const content::IRankDefinition& rank, const HeroList& heroes,
                                  engine::Ref<engine::ScrollView> scrollView, int sectionIndex, int previousCount) {
    m_raritySku = rank.Sku();
    m_rarityText->Localise(rank.Name());
    const auto text = m_rarityText->GetComponent<engine::Text>();
    // The two named ranks use the section's own colours. Any other rank takes the primary colour
    // of its first hero, and the text keeps its colour when there is no hero or no visual config.
    if (m_raritySku == kRareSku) {
        text->SetColor(m_rareColor);
    } else if (m_raritySku == kEliteSku) {
        text->SetColor(m_eliteColor);
    } else if (!heroes.empty() && heroes.front()->rarityVisualConfig) {
        text->SetColor(heroes.front()->rarityVisualConfig->primaryColor);
    }
    // Pills from an earlier call go, along with both lists that refer to them; the first child is
    // kept.
    foundation::DestroyAllChildrenExceptFirstOne(engine::Ref<engine::Transform>(&GetTransform()), true);
    m_heroPills.clear();
    m_heroPillsPendingToAnimate.clear();

    const auto grid = GetComponent<engine::GridLayout>();
    // At least one column, since the count is a divisor below.
    const int columns = std::max(1, grid->constraintCount);
    m_rarityHeader->SetOffsetMin({grid->padding.left, m_rarityHeader->OffsetMin().y});
    m_rarityHeader->SetOffsetMax({-grid->padding.right, m_rarityHeader->OffsetMax().y});
    if (heroes.empty()) return;

    const auto& visuals = lookups::Visuals();
    int row = sectionIndex + previousCount / columns;
    for (int i = 0; i < Count(heroes); ++i) {
        // A new row starts at every multiple of the column count except zero: with 3 columns and 7
        // heroes, the row rises at i = 3 and i = 6.
        if (i > 0 && i % columns == 0) ++row;
        const UIHeroSelectableDTO& hero = *heroes[i];
        const auto pill = engine::Instantiate(m_pillTemplate, &GetTransform());
        pill->GetSceneObject().SetName(hero.sku);
        const auto& frame = visuals.GetShopFrameForCurrency(content::CurrencyTypeDefinition::HeroId, hero.contentId);
        pill->Initialize(0, std::make_shared<UIShopItemDTO>(hero, hero.IsHeroOwned, frame), {}, false, true);
        pill->SetScrollRect(scrollView, sectionIndex, row);
        m_heroPills.push_back(pill);
    }
}

// Pills and heroes are paired by index, so the list must come in the order that Initialize
// received. The controller builds both lists with GetHeroesInSection from the same fixed set of
// heroes. The shorter list sets the limit.
void HeroIndexSection::Refresh(const HeroList& heroes) {
    for (int i = 0; i < Count(heroes) && i < Count(m_heroPills); ++i) {
        const auto& pill = m_heroPills[i];
        // Searching the queue keeps a pill from being added twice when several refreshes happen
        // before the animations play.
        if (pill->soldOut() && heroes[i]->IsHeroOwned && pill->animationNotPlayedYet() &&
            std::ranges::count(m_heroPillsPendingToAnimate, pill) == 0) {
            m_heroPillsPendingToAnimate.push_back(pill);
        }
    }
}

void HeroIndexSection::PlayPendingAnimations() {
    while (!m_heroPillsPendingToAnimate.empty()) {
        const auto pill = m_heroPillsPendingToAnimate.front();
        m_heroPillsPendingToAnimate.pop_front();
        if (pill) pill->PlayPendingAnimation();
    }
}

// m_ownedHeroes is filled through m_heroScreenController, which must stay declared before it in
// the class, as members are initialised in declaration order.
HeroIndexController::HeroIndexController()
    : m_catalog(foundation::ServiceWrapper<state::IContentService>()->catalog()),
      m_localiser(foundation::ServiceWrapper<foundation::ILocalizationService>()->localiser()),
      m_ownedHeroes(m_heroScreenController.GetSortedOwnedHeroes(SortingOptions::DoNotSort, false)) {
    const content::IHeroTable& heroes = *m_catalog->HeroTable();
    for (const int id : heroes.GetDefinitionIds()) {
        const auto& row = *heroes.GetDefinition(id);
        // Heroes dropped here get no pill and count in neither figure of the progress text.
        if (!row.Enabled() || row.Sku() == kExcludedHeroSku) continue;
        m_availableHeroes.push_back(std::make_shared<UIHeroSelectableDTO>(UIHeroDTO(id)));
    }
}

void HeroIndexController::CreateHeroIndexSections(const engine::Ref<HeroIndexSection>& sectionTemplate,
                                                  const engine::Ref<engine::Transform>& parent,
                                                  const engine::Ref<engine::ScrollView>& scrollView) {
    std::vector<int> rankIds = m_catalog->RankTable()->GetDefinitionIds();
    std::ranges::sort(rankIds, std::greater{});
    int previousCount = 0;
    for (const int id : rankIds) {
        const auto& rank = *m_catalog->RankTable()->GetDefinition(id);
        if (std::ranges::none_of(m_availableHeroes, [&](const auto& hero) { return hero->raritySku == rank.Sku(); }))
            continue;
        const auto section = engine::Instantiate(sectionTemplate, parent.get());
        section->GetSceneObject().SetName(rank.Sku());
        section->SetObjectActive(true);
        const HeroList heroes = GetHeroesInSection(rank.Sku());
        // The index is read before the section is added, so ranks without heroes leave no gap:
        // with ids 4, 3 and 2 and no hero of rank 3, ranks 4 and 2 get indexes 0 and 1.
        section->Initialize(rank, heroes, scrollView, Count(m_heroIndexSections), previousCount);
        previousCount = Count(heroes);
        m_heroIndexSections.push_back(section);
    }
}

bool HeroIndexController::IsOwned(int contentId) const {
    return std::ranges::any_of(m_ownedHeroes, [&](const auto& owned) { return owned->contentId == contentId; });
}

HeroList HeroIndexController::GetHeroesInSection(const std::string& raritySku) const {
    HeroList heroes;
    for (const auto& hero : m_availableHeroes) {
        if (hero->raritySku == raritySku) heroes.push_back(hero);
    }
    const auto name = [this](const UIHeroSelectableDTOPtr& hero) {
        return m_localiser ? m_localiser->Localise(hero->tidName) : hero->tidName;
    };
    std::ranges::stable_sort(heroes, [&](const auto& a, const auto& b) {
        return foundation::StringUtils::CompareInCulture(name(a), name(b)) < 0;
    });
    // Being stable, this second sort keeps the name order within a faction: B and A in a later
    // faction and C in an earlier one come out as C, A, B.
    std::ranges::stable_sort(heroes, std::less{}, &UIHeroDTO::faction);
    for (const auto& hero : heroes) {
        // The heroes are shared with m_availableHeroes, so the flag changes there too, although
        // the method is const.
        hero->IsHeroOwned = IsOwned(hero->contentId);
    }
    return heroes;
}

// Counts kinds, not owned copies: three copies of one hero add 1, and an owned hero outside the
// available list adds 0. The result thus never exceeds the available count.
int HeroIndexController::GetOwnedHeroesCount() const {
    return static_cast<int>(
        std::ranges::count_if(m_availableHeroes, [&](const auto& hero) { return IsOwned(hero->contentId); }));
}

void HeroIndexController::RefreshHeroIndexSections() {
    // The owned list has to be reloaded first, because GetHeroesInSection sets its flags from it.
    m_ownedHeroes = m_heroScreenController.GetSortedOwnedHeroes(SortingOptions::DoNotSort, false);
    for (const auto& section : m_heroIndexSections) {
        section->Refresh(GetHeroesInSection(section->GetRarity()));
    }
}

void HeroIndexController::PlayPendingAnimations() {
    for (const auto& section : m_heroIndexSections) {
        section->PlayPendingAnimations();
    }
}

void HeroIndexScreen::Describe(engine::Fields<HeroIndexScreen>& fields) {
    fields.Base<Screen>();
    fields.Required("m_heroIndexSectionParent", &HeroIndexScreen::m_heroIndexSectionParent);
    fields.Required("m_sectionTemplate", &HeroIndexScreen::m_sectionTemplate);
    fields.Required("m_heroesProgressionText", &HeroIndexScreen::m_heroesProgressionText);
    fields.Required("m_scrollRect", &HeroIndexScreen::m_scrollRect);
    fields.Required("m_heroesButton", &HeroIndexScreen::m_heroesButton);
    fields.Required("m_rankUpButton", &HeroIndexScreen::m_rankUpButton);
}

// Only starts the message subscription; the controller is built in OnInitialize. OnOpen and
// OnRefresh check for null, so a message that comes before then does nothing.
void HeroIndexScreen::LoadController() {
    m_lifetimeEvents.Listen();
}

void HeroIndexScreen::OnDestroy() {
    m_lifetimeEvents.Stop();
    Screen::OnDestroy();
}

void HeroIndexScreen::OnInitialize() {
    m_controller = std::make_unique<HeroIndexController>();
    m_controller->CreateHeroIndexSections(m_sectionTemplate, m_heroIndexSectionParent, m_scrollRect);
    SetHeroProgressionText();
    m_heroesButton->onClick.Add(this, [this] { uiService()->OpenScreen("HeroSelectionScreen"); });
    m_rankUpButton->onClick.Add(this, [this] { uiService()->OpenScreen("HeroRankUpSelectionScreen"); });
}

void HeroIndexScreen::OnOpen() {
    if (m_controller) m_controller->PlayPendingAnimations();
}

void HeroIndexScreen::OnRefresh() {
    if (!m_controller) return;
    m_controller->RefreshHeroIndexSections();
    SetHeroProgressionText();
}

void HeroIndexScreen::SetHeroProgressionText() {
    m_heroesProgressionText->SetText(
        Format("{0}/{1}", m_controller->GetOwnedHeroesCount(), m_controller->GetAvailableHeroesCount()));
}

// Both subscribed messages have the same effect, so the name and data are ignored. The refresh
// must come first, as it fills the queue that OnOpen then empties, letting a new hero be revealed
// without reopening the screen.
void HeroIndexScreen::OnBroadcastMessage(const std::string&, const foundation::MessageData&) {
    OnRefresh();
    OnOpen();
}

}  // namespace kinfolds::ui
