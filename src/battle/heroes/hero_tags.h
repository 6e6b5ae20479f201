#pragma once

#include "content/tables/fwd.h"

#include <array>
#include <string>
#include <string_view>

namespace kinfolds::battle {

// A tag as heroes and passives compare it: its sku, and its id in the tag table once it has been looked up there. Two
// tags that were both looked up compare by id, which spares comparing texts in every change of wave; the table gives
// -1 for a sku it lacks, and two such tags, or one that was never looked up, compare by sku.
struct TagKey {
    static constexpr int NotLookedUp = -2;

    // Looks the sku up in the table; without a table it stays not looked up.
    static TagKey In(const content::ITagTable* table, std::string_view sku);

    std::string_view sku;
    int id = NotLookedUp;

    friend bool operator==(TagKey a, TagKey b) {
        if (a.id >= 0 && b.id >= 0) return a.id == b.id;
        const bool byId = a.id != NotLookedUp && b.id != NotLookedUp && (a.id >= 0 || b.id >= 0);
        return byId ? a.id == b.id : a.sku == b.sku;
    }
};

// A tag that keeps its own sku, for what outlives the row that named it.
struct Tag {
    Tag() = default;
    Tag(const content::ITagTable* table, std::string sku) : sku(std::move(sku)), id(TagKey::In(table, this->sku).id) {}

    TagKey key() const { return {sku, id}; }

    std::string sku;
    int id = TagKey::NotLookedUp;
};

// A hero kind's tags, split once out of its row's list. The view points into the row, which the catalogue keeps for as
// long as its heroes live. The ids of the first few are kept without asking for memory, and their skus are read in the
// list where a comparison needs them; a longer list is read in place. Every hero of every wave gets a copy, so it is
// kept small.
class HeroTags {
public:
    HeroTags() = default;
    // As the tables split a list: an empty text holds no tag, and two separators in a row hold an empty one. Each tag
    // is looked up in the table, when there is one.
    explicit HeroTags(std::string_view list, const content::ITagTable* table = nullptr);

    bool Holds(TagKey tag) const {
        // A tag that was looked up matches one of these by id alone.
        if (tag.id < 0 || !m_allLookedUp || m_count > Room) return HoldsByKey(tag);
        for (std::size_t i = 0; i < m_count; ++i) {
            if (m_ids[i] == tag.id) return true;
        }
        return false;
    }

private:
    bool HoldsByKey(TagKey tag) const;
    bool ListHolds(std::string_view sku) const;

    static constexpr std::size_t Room = 8;
    std::string_view m_list;
    // Those of the first tags of the list, which every change of wave asks for.
    std::array<int, Room> m_ids{};
    std::size_t m_count = 0;
    // Whether every one of them was looked up in the table, whether it was found there or not.
    bool m_allLookedUp = true;
};

}  // namespace kinfolds::battle
