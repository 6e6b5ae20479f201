/*
 * Holds the owned heroes in an ordered map by instance id, next to a list of discovered hero ids,
 * and converts both to and from JSON text. Saved text and server replies alike end in the sku
 * overload of AddHero, which checks the content before it stores anything, so the content service
 * has to be injected before either is loaded. Methods that change the record set m_dirty. A caller
 * that alters a hero through a returned pointer does not.
 */
#include "state/records/persistence_data_heroes.h"

#include "base/exceptions.h"
#include "content/tables/hero.h"
#include "foundation/kernel/logging/log_channels.h"
#include "heroes/heroesActions.pb.h"
#include "state/content/content_service.h"
#include "state/gear/gear_service.h"
#include "state/records/record_support.h"

namespace kinfolds::state {

using foundation::LogChannels;
using HeroPtr = PersistenceDataHeroes::HeroPtr;

void PersistenceDataHeroes::Reset() {
    m_heroesByInstanceId.clear();
    m_dirty = true;
}

void PersistenceDataHeroes::ReadFromText(const std::string& text) {
    // An empty text leaves the record as it stands, with no reset.
    if (text.empty()) return;
    const Json document = ParseJson(text);
    for (const Json& hero : OptionalArray(document, "heroes")) {
        // An entry whose content id has no row is dropped without a log, so the next saved text no
        // longer lists it.
        if (const auto* row = Table().GetDefinition(hero.value("contentId", 0))) {
            AddHero(OptionalText(hero, "instanceId"), row->Sku(), hero.value("level", 0), hero.value("rank", 0));
        }
    }
    // The list is stored as JSON text inside a string.
    const std::string discovered = OptionalText(document, "heroesDiscovered");
    // A stored "[3,7]" is therefore parsed a second time, into 3 and 7. A missing key or a value
    // that is not a string empties the list.
    m_heroesDiscovered = discovered.empty() ? std::vector<int>() : ParseJson(discovered).get<std::vector<int>>();
}

std::string PersistenceDataHeroes::ToText() const {
    Json heroes = Json::array();
    // The array follows the map's order and ReadFromText adds in that same order, so GetFirstHero
    // gives the same hero after a reload.
    for (const auto& [instanceId, hero] : m_heroesByInstanceId) {
        heroes.push_back(
            {{"instanceId", instanceId}, {"contentId", hero->contentId}, {"level", hero->level}, {"rank", hero->rank}});
    }
    return RecordText({{"heroes", heroes}, {"heroesDiscovered", JsonText(Json(m_heroesDiscovered))}});
}

std::vector<std::string> PersistenceDataHeroes::GetHeroInstanceIds() const {
    return KeysOf(m_heroesByInstanceId);
}

std::vector<HeroPtr> PersistenceDataHeroes::GetAllHeroes() const {
    return ValuesOf(m_heroesByInstanceId);
}

HeroPtr PersistenceDataHeroes::GetHero(const std::string& instanceId) const {
    return ValueOr(m_heroesByInstanceId, instanceId);
}

HeroPtr PersistenceDataHeroes::RequireHero(const std::string& instanceId) const {
    auto hero = GetHero(instanceId);
    if (!hero) throw KeyNotFoundException(Format("The player has no hero with instance id '{0}'.", instanceId));
    return hero;
}

HeroPtr PersistenceDataHeroes::GetFirstHero() const {
    if (m_heroesByInstanceId.empty()) {
        LogChannels::Persistence().LogWarning("There are no heroes in the persistence!");
        return nullptr;
    }
    return m_heroesByInstanceId.front().second;
}

void PersistenceDataHeroes::DiscoverHero(int heroId) {
    // Turning repeats away here is what lets UndiscoverHero stop at the first match.
    if (Contains(m_heroesDiscovered, heroId)) return;
    m_heroesDiscovered.push_back(heroId);
    m_dirty = true;
}

void PersistenceDataHeroes::UndiscoverHero(int heroId) {
    if (RemoveFirst(m_heroesDiscovered, heroId)) m_dirty = true;
}

HeroPtr PersistenceDataHeroes::AddHero(const std::string& uniqueId, const std::string& sku, int level, int rank) {
    const auto* row = Table().GetDefinitionBySku(sku);
    if (!row) {
        LogChannels::Heroes().LogErrorFormat(
            "Attempting to add a hero with sku {0}, but sku couldn't be found in the content. Aborting.", sku);
        return nullptr;
    }
    if (uniqueId.empty()) return nullptr;
    // This returns before m_dirty is set, and the level and rank passed in are ignored: a hero
    // held at level 4 and offered at level 9 stays at 4.
    if (auto stored = GetHero(uniqueId)) return stored;
    m_dirty = true;
    return m_heroesByInstanceId[uniqueId] =
               std::make_shared<foundation::HeroInstance>(uniqueId, row->Id(), sku, level, rank);
}

HeroPtr PersistenceDataHeroes::AddHero(const std::string& uniqueId, int contentId, int level, int rank) {
    const auto* row = Table().GetDefinition(contentId);
    if (!row) {
        LogChannels::Heroes().LogErrorFormat("Could not find hero with content id {0}", contentId);
        return nullptr;
    }
    // Going through the sku gives both overloads the same checks. A row with an empty sku ends in
    // null without a log.
    return row->Sku().empty() ? nullptr : AddHero(uniqueId, row->Sku(), level, rank);
}

// The id is taken by value, so it stays valid even if the caller passes a string that lives inside
// the erased hero.
void PersistenceDataHeroes::RemoveHero(std::string instanceId) {
    m_heroesByInstanceId.erase(instanceId);
    m_dirty = true;
}

void PersistenceDataHeroes::LevelUpHero(const std::string& heroInstanceId) {
    // An unknown id throws before m_dirty is touched. No upper limit is checked here.
    ++RequireHero(heroInstanceId)->level;
    m_dirty = true;
}

void PersistenceDataHeroes::RankUpHero(const std::string& heroInstanceId) {
    ++RequireHero(heroInstanceId)->rank;
    m_dirty = true;
}

void PersistenceDataHeroes::LoadFromRpc(const rpc::heroes::GetResponse& response) {
    // AddHero leaves held heroes unchanged, so without this reset the server's new levels and
    // ranks would be ignored.
    Reset();
    for (const auto& hero : response.heroes()) {
        AddDTO(hero);
    }
}

void PersistenceDataHeroes::LoadFromRpc(const rpc::heroes::GetWithGearResponse& response, GearService& gearService) {
    Reset();
    for (const auto& entry : response.heroes()) {
        if (!entry.has_hero()) {
            LogChannels::Heroes().LogError("The server listed gear without its hero. Skipping.");
            continue;
        }
        const HeroPtr hero = AddDTO(entry.hero());
        foundation::GearList worn;
        for (const auto& gearDTO : entry.gear()) {
            // The gear record is not reset here, so pieces already held have to be updated rather
            // than just added. Pieces are stored even when their hero was refused above.
            if (auto gear = gearService.gearPersistenceData()->AddOrUpdateDTO(gearDTO)) worn.push_back(std::move(gear));
        }
        // A hero listed without gear is given an empty list.
        if (hero) hero->EquipGear(worn);
    }
}

HeroPtr PersistenceDataHeroes::AddDTO(const rpc::dtos::heroes::HeroDTO& hero) {
    return AddHero(hero.instanceid(), hero.contentid(), hero.level(), hero.rank());
}

const content::IHeroTable& PersistenceDataHeroes::Table() const {
    return *NotNull(m_heroContentService.get(), "heroContentService")->heroTable();
}

}  // namespace kinfolds::state
