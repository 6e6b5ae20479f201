/*
 * Keeps the trail of `use` links being followed, and turns an address that comes up again into a
 * fault that reads alike wherever the load began.
 */
#include "engine/assets/use_chain.h"

#include <algorithm>

#include "base/files.h"
#include "base/format.h"
#include "engine/assets/assets.h"

namespace kinfolds::engine {

void UseChain::Follow(const std::string& from, const Node& use) {
    m_steps.push_back({from, use});
    const std::string& to = use.Text();
    // The new step is already in the list, so a document that uses itself is found too. Steps
    // before the match only led there: a, b, c with c using b gives the cycle b, c.
    const auto start = std::ranges::find(m_steps, to, &Step::from);
    if (start != m_steps.end()) FailCycle({start, m_steps.end()});
}

void UseChain::RefuseCycleFrom(const std::string& address) const {
    UseChain probe(m_kind);
    // Ends even on a cycle, since Follow throws at the first repeated address.
    for (std::string at = address; Assets::Exists(at);) {
        const Node use = Assets::Document(at)["use"];
        if (!use || !use.IsScalar()) return;
        probe.Follow(at, use);
        at = use.Text();
    }
}

void UseChain::FailCycle(std::vector<Step> cycle) const {
    std::ranges::rotate(cycle, std::ranges::min_element(cycle, {}, &Step::from));
    std::string story = Path(cycle.front().from).filename().string();
    for (size_t i = 0; i < cycle.size(); ++i) {
        story += Format("{0} {1}", i == 0 ? " uses" : ", which uses", Path(cycle[i].use.Text()).filename().string());
    }
    cycle.front().use.Fail(Format("the {0} use one another: {1}", m_kind, story));
}

}  // namespace kinfolds::engine
