#pragma once

#include <set>
#include <unordered_map>

#include "base/clock.h"
#include "base/collections.h"
#include "base/exceptions.h"
#include "content/catalog/consumer_content_catalog.h"
#include "foundation/kernel/random_md5.h"
#include "protocol/messages.h"
#include "server/storage/record_store.h"

namespace kinfolds::server {

// Fails an action and undoes all that it did. Actions whose reply has a status of its own answer with that instead.
class Refusal : public Exception {
public:
    using Exception::Exception;
};

inline void RefuseUnless(bool condition, const std::string& reason) {
    if (!condition) throw Refusal(reason);
}

// Refuses when what a request names does not exist.
template <class T>
T& Known(T* found, const char* what) {
    RefuseUnless(found != nullptr, std::string("There is no such ") + what + ".");
    return *found;
}

// A reply that says only how the action ended.
template <class Reply, class Status>
Reply WithStatus(Status status) {
    Reply reply;
    if constexpr (requires { reply.set_status(status); }) {
        reply.set_status(status);
    } else if constexpr (requires { reply.set_error(status); }) {
        reply.set_error(status);
    } else {
        reply.set_errors(status);
    }
    return reply;
}

// The first item of a repeated field that passes the test, or null.
template <class Item, class Test>
Item* FindIn(pb::RepeatedPtrField<Item>* items, Test test) {
    const auto found = std::find_if(items->begin(), items->end(), test);
    return found == items->end() ? nullptr : &*found;
}

template <class Item, class Test>
void EraseFrom(pb::RepeatedPtrField<Item>* items, Test test) {
    items->erase(std::remove_if(items->begin(), items->end(), test), items->end());
}

// Where a player's heroes and gear are, by instance id, and what each hero wears, so that finding one does not walk the
// whole inventory. The
// inventory builds it when first asked and keeps it in step with its own changes; code that changes the lists in
// another way forgets it.
struct ItemIndex {
    bool built = false;
    std::unordered_map<std::string, rpc::dtos::heroes::HeroDTO*> heroes;
    std::unordered_map<std::string, rpc::dtos::gear::GearDTO*> gear;
    // Hero instance id to the gear that it wears.
    std::unordered_map<std::string, std::set<std::string>> worn;
};

// What the actions of one packet share: the records that they read and change, and the indexes kept beside them.
struct Workspace {
    explicit Workspace(Database& database) : store(database) {}

    // Forgets every change.
    void Discard() {
        store.Discard();
        items.clear();
    }

    RecordStore store;
    // By player id.
    std::map<std::string, ItemIndex> items;
};

// The random stream from which the player's game draws a won stage's reward. The bootstrap hands out its seed and the
// server follows it draw for draw, so that both pick the same reward.
inline constexpr const char* kCampaignRewardsStream = "CAMPAIGN_LOOP_REWARDS";

// What one action runs with: the content, the records, the caller, the moment and a source of chance.
struct ActionContext {
    records::Player& Caller() { return store.GetPlayer(callerId); }
    records::Kinfold& CallersKinfold() { return store.GetKinfold(Caller().kinfold_id()); }
    pb::Timestamp Timestamp() const { return protocol::ToTimestamp(now); }
    bool HasPassed(const pb::Timestamp& since, int seconds) const {
        return now >= protocol::ToDateTime(since).AddSeconds(seconds);
    }

    // The caller's named stream where the game holds it too. Whoever draws from it hands it back with KeepStream, so
    // that the game's next draw and the server's are the same. One that no bootstrap seeded starts anew.
    foundation::RandomMD5 Stream(const std::string& name) {
        const auto& streams = Caller().random_streams();
        const auto found = streams.find(name);
        return foundation::RandomMD5(found != streams.end() ? found->second : random.GetSeed());
    }
    // The state of the caller's named stream, when a bootstrap has seeded it.
    std::optional<std::int64_t> KeptStream(const std::string& name) {
        const auto& streams = Caller().random_streams();
        const auto found = streams.find(name);
        return found != streams.end() ? std::optional(found->second) : std::nullopt;
    }
    void KeepStream(const std::string& name, const foundation::RandomMD5& stream) {
        (*Caller().mutable_random_streams())[name] = stream.GetSeed();
    }

    const content::IConsumerContentCatalog& catalog;
    RecordStore& store;
    std::map<std::string, ItemIndex>& items;
    std::string callerId;
    DateTime now = DateTime::UtcNow();
    foundation::RandomMD5 random{static_cast<std::int64_t>(Clock::Current().NextSeed())};
};

}  // namespace kinfolds::server
