#pragma once

#include "kinfold/kinfold_context.h"

namespace kinfolds::kinfold {

// One list of applications or invitations together with the event that tells screens of its changes.
template <class Entry>
class WatchedList {
public:
    WatchedList(KinfoldContext& context, EntryList<Entry>& entries, const char* eventName)
        : m_context(context), m_entries(entries), m_eventName(eventName) {}

    void Announce() const { m_context.Broadcast(m_eventName); }

    void Add(Entry entry) const {
        m_entries.Add(std::move(entry));
        Announce();
    }

    void Remove(const std::string& id) const {
        m_entries.Remove(id);
        Announce();
    }

    void Clear() const {
        m_entries.Clear();
        Announce();
    }

    // Takes over a server's list, logging and skipping the entries that cannot be read.
    template <class Messages, class Parser>
    void Replace(const Messages& messages, Parser parse, const char* errorLine) const {
        m_entries.Clear();
        for (const auto& message : messages) {
            KinfoldContext::Handle(errorLine, [&] { m_entries.Add(parse(message)); });
        }
        Announce();
    }

private:
    KinfoldContext& m_context;
    EntryList<Entry>& m_entries;
    const char* m_eventName;
};

// A request that names a kinfold and, where it has a place for one, a player.
template <class Request>
Request RequestAbout(const std::string& kinfoldId, const std::string& playerId = {}) {
    Request request;
    request.set_kinfoldid(kinfoldId);
    if constexpr (requires { request.set_uuid(playerId); }) request.set_uuid(playerId);
    return request;
}

}  // namespace kinfolds::kinfold
