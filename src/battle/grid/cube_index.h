#pragma once

#include <functional>
#include <string>

namespace kinfolds::battle {

// The address of a hexagon in cube coordinates, or the offset between two. A real tile has
// x + y + z = 0. The arithmetic wraps around at 32 bits.
struct CubeIndex {
    int x = 0;
    int y = 0;
    int z = 0;

    constexpr CubeIndex() = default;
    constexpr CubeIndex(int x, int y, int z) : x(x), y(y), z(z) {}
    constexpr CubeIndex(int x, int z) : x(x), y(-x - z), z(z) {}

    static constexpr CubeIndex zero() { return {}; }

    // The unit direction nearest to an offset.
    static CubeIndex GetNormalizedDirection(CubeIndex direction);
    static CubeIndex GetNormalizedDirection(CubeIndex origin, CubeIndex destination);

    bool IsDirectionNormalized() const;
    // A four-bit code that tells the six unit directions apart.
    int ToDirectionIndex() const;

    bool Equals(CubeIndex other) const { return *this == other; }
    int GetHashCode() const;
    std::string ToString() const;

    CubeIndex operator+(CubeIndex other) const;
    CubeIndex operator-(CubeIndex other) const;
    CubeIndex operator*(int scale) const;
    // A scale of 0 counts as 1.
    CubeIndex operator/(int scale) const;
    friend bool operator==(const CubeIndex&, const CubeIndex&) = default;
};

// The address of a hexagon by row and column.
struct OffsetIndex {
    int row = 0;
    int col = 0;
};

}  // namespace kinfolds::battle

template <>
struct std::hash<kinfolds::battle::CubeIndex> {
    std::size_t operator()(kinfolds::battle::CubeIndex index) const {
        return static_cast<unsigned>(index.GetHashCode());
    }
};
