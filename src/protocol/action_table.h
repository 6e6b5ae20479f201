#pragma once

#include <span>
#include <string_view>

#include "protocol/fwd.h"

namespace kinfolds::protocol {

enum class ActionKind { Game, Cheat, Test, Framework };

// One game action, for code that meets actions by name at run time. The two messages are
// prototypes: New() on one makes a message of its type.
struct ActionInfo {
    std::string_view name;
    ActionKind kind;
    const pb::Message* request;
    const pb::Message* response;
};

// Every action of protocol/actions.h.
std::span<const ActionInfo> ActionTable();

// Null when no action has exactly this name.
const ActionInfo* FindAction(std::string_view name);

}  // namespace kinfolds::protocol
