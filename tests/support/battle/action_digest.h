#pragma once

#include <bit>
#include <cstdint>

#include "battle/standalone/hero_battle_instance_standalone.h"

namespace kinfolds::test {

// FNV-1a over every field of each action taken, in order. The recorded replays hold its values, so it changes only
// with them.
class ActionDigest {
public:
    void Add(const battle::HeroBattleAction& action) {
        Mix(std::bit_cast<std::uint64_t>(action.timeStamp));
        Mix(static_cast<std::uint64_t>(action.idOwner));
        Mix(static_cast<std::uint64_t>(action.idTarget));
        Mix(static_cast<std::uint64_t>(action.type));
        Mix(static_cast<std::uint64_t>(action.statusIndex));
    }
    std::uint64_t value() const { return m_value; }

private:
    void Mix(std::uint64_t word) {
        for (int byte = 0; byte < 8; ++byte) {
            m_value = (m_value ^ ((word >> (8 * byte)) & 0xff)) * 0x100000001b3;
        }
    }

    std::uint64_t m_value = 0xcbf29ce484222325;
};

}  // namespace kinfolds::test
