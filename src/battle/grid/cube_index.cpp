/*
 * Does the arithmetic of hex cells and reduces offsets to unit directions. Sums and magnitudes are
 * worked out in 64 bits and then cut back to 32, so extreme coordinates wrap instead of
 * overflowing a signed int.
 */
#include "battle/grid/cube_index.h"

#include "base/format.h"

#include <cstdint>
#include <cstdlib>

namespace kinfolds::battle {
namespace {

int Sign(int value) {
    return static_cast<int>(value > 0) - static_cast<int>(value < 0);
}

std::int64_t Wide(int value) {
    return value;
}

CubeIndex Wrapped(std::int64_t x, std::int64_t y, std::int64_t z) {
    return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(z)};
}

}  // namespace

// Takes the signs, then clears the part of smallest magnitude: (3,-1,-2) has signs (1,-1,-1) and y
// is smallest, giving (1,0,-1). An offset of zero stays zero.
CubeIndex CubeIndex::GetNormalizedDirection(CubeIndex direction) {
    CubeIndex unit(Sign(direction.x), Sign(direction.y), Sign(direction.z));
    if (unit.x == 0 || unit.y == 0 || unit.z == 0) {
        return unit;
    }
    const auto x = std::abs(Wide(direction.x));
    const auto y = std::abs(Wide(direction.y));
    const auto z = std::abs(Wide(direction.z));
    // On a tie y is cleared before z, and z before x.
    int& smallest = x >= z ? (z >= y ? unit.y : unit.z) : (x < y ? unit.x : unit.y);
    smallest = 0;
    return unit;
}

CubeIndex CubeIndex::GetNormalizedDirection(CubeIndex origin, CubeIndex destination) {
    return GetNormalizedDirection(destination - origin);
}

bool CubeIndex::IsDirectionNormalized() const {
    return Wide(x) + y + z == 0 && std::abs(Wide(x)) + std::abs(Wide(y)) + std::abs(Wide(z)) == 2;
}

// The x part is not read, so normalize first. The codes in use are 1, 2, 4, 6, 8 and 9.
int CubeIndex::ToDirectionIndex() const {
    return (y == -1 ? 1 : 0) | (z == -1 ? 2 : 0) | (y == 1 ? 4 : 0) | (z == 1 ? 8 : 0);
}

// Leaves out z, which x and y determine on a real tile.
int CubeIndex::GetHashCode() const {
    constexpr std::int64_t Scatter = 663608942;
    return x ^ static_cast<int>(y + Wide(x) * 64 + (x >> 2) + Scatter);
}

std::string CubeIndex::ToString() const {
    return Format("[{0},{1},{2}]", x, y, z);
}

CubeIndex CubeIndex::operator+(CubeIndex other) const {
    return Wrapped(Wide(x) + other.x, Wide(y) + other.y, Wide(z) + other.z);
}

CubeIndex CubeIndex::operator-(CubeIndex other) const {
    return Wrapped(Wide(x) - other.x, Wide(y) - other.y, Wide(z) - other.z);
}

CubeIndex CubeIndex::operator*(int scale) const {
    return Wrapped(Wide(x) * scale, Wide(y) * scale, Wide(z) * scale);
}

// Each part rounds towards zero, so the sum can stop being 0: (1,1,-2) / 2 is (0,0,-1).
CubeIndex CubeIndex::operator/(int scale) const {
    return scale == 0 ? *this : Wrapped(Wide(x) / scale, Wide(y) / scale, Wide(z) / scale);
}

}  // namespace kinfolds::battle
