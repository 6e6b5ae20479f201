#pragma once

#include <string>
#include <vector>

#include "engine/assets/node.h"

namespace kinfolds::engine {

// The documents that one load is inside of, each with the `use` that led on from it. A document that uses itself,
// directly or through others, is named as a cycle at the `use` of the cycle's first document by address, so that the
// fault has one place whichever of its documents a load begins with.
class UseChain {
public:
    // `kind` names the documents in a fault, as "templates".
    explicit UseChain(std::string kind) : m_kind(std::move(kind)) {}

    // Before following `use`, written in the document `from`, to the address that it names. Fails if that document
    // is already being read.
    void Follow(const std::string& from, const Node& use);
    // After the document that the last `use` named has been read.
    void Leave() { m_steps.pop_back(); }
    // Follows the `use` at the top of each document from `address` on, and fails if it comes back. A cycle can show
    // first as another fault, such as arguments that the document reached in the middle of it has no parameters for.
    void RefuseCycleFrom(const std::string& address) const;

private:
    struct Step {
        std::string from;
        Node use;
    };

    [[noreturn]] void FailCycle(std::vector<Step> cycle) const;

    std::string m_kind;
    std::vector<Step> m_steps;
};

}  // namespace kinfolds::engine
