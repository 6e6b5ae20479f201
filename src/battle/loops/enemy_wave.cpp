/*
 * Keeps the throw and its message formatting out of the header, whose inline placement loops call
 * it.
 */
#include "battle/loops/enemy_wave.h"

#include "base/exceptions.h"
#include "base/format.h"

namespace kinfolds::battle {

void EnemyWave::ThrowPositionTaken(int battlePosition) {
    throw ArgumentException(Format("The wave already has an enemy on battle position {0}.", battlePosition));
}

}  // namespace kinfolds::battle
