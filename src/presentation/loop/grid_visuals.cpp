/*
 * Builds a map of hexagonal tiles and lays authored cell data over it. LoadGridData takes over the
 * shape, size and position, GenerateGrid then creates one tile object for each cell of that shape,
 * and ApplyGridConstraints last writes the authored flags into the tiles that exist. Cells are
 * named by q and r with a third coordinate that brings the sum to zero, and this index links
 * authored data to tiles. A debug component uses the running loop's navigation graph to follow the
 * tile nearest to its object.
 */
#include "presentation/loop/grid_visuals.h"

#include "base/format.h"
#include "base/text.h"
#include "engine/assets/fields.h"
#include "foundation/kernel/float3_extensions.h"
#include "loops/control/loop_client_controller_base.h"
#include "presentation/loop/loop_view.h"

namespace kinfolds::presentation {

using battle::CubeIndex;
using battle::NavigationTile;
using engine::Vector3;
using foundation::Float3Extensions;

namespace {

constexpr float kSqrt3 = 1.7320508f;

// Takes exactly two whole numbers: "2,-1" gives {2, -1, -1}, while "2" and "1,2,3" fail for their
// number of parts.
CubeIndex ReadIndex(const std::string& key, const engine::Node& where) {
    const std::vector<std::string> parts = Split(key, ',');
    const auto q = parts.size() == 2 ? TryParse<int>(parts[0]) : std::nullopt;
    const auto r = parts.size() == 2 ? TryParse<int>(parts[1]) : std::nullopt;
    if (!q || !r) where.Fail(Format("\"{0}\" is not a cell; write \"q,r\"", key));
    return {*q, *r, -*q - *r};
}

NavigationTile ReadTile(const engine::Node& node) {
    node.AllowOnly({"obstacle", "allowFlyingOnly", "attackLine", "enemySpawnPoint", "heroSpawnPoint",
                    "heroPreparationPoint", "enemyPreparationPoint"});
    NavigationTile tile;
    tile.obstacle = node.Get("obstacle", false);
    tile.allowFlyingOnly = node.Get("allowFlyingOnly", false);
    tile.attackLine = node.Get("attackLine", false);
    // -1 stands for no point, which is what ApplyConstraints tests for; 0 is a valid number.
    tile.enemySpawnPoint = node.Get("enemySpawnPoint", -1);
    tile.heroSpawnPoint = node.Get("heroSpawnPoint", -1);
    tile.heroPreparationPoint = node.Get("heroPreparationPoint", -1);
    tile.enemyPreparationPoint = node.Get("enemyPreparationPoint", -1);
    return tile;
}

// Most fields are overwritten, so an authored cell with defaults clears them. Two go one way only:
// attackLine is set but not cleared, and enemyInstantiatePoint is cleared but not set.
void ApplyConstraints(const NavigationTile& authored, NavigationTile& tile) {
    tile.obstacle = authored.obstacle;
    // An obstacle wins over the other flags: a cell authored as both obstacle and allowFlyingOnly
    // ends up as an obstacle only, and its attackLine is not applied.
    tile.allowFlyingOnly = !authored.obstacle && authored.allowFlyingOnly;
    if (!tile.obstacle && !tile.allowFlyingOnly && authored.attackLine) tile.attackLine = true;
    tile.enemySpawnPoint = authored.enemySpawnPoint;
    if (tile.enemySpawnPoint != -1) tile.enemyInstantiatePoint = false;
    tile.heroSpawnPoint = authored.heroSpawnPoint;
    tile.heroPreparationPoint = authored.heroPreparationPoint;
    tile.enemyPreparationPoint = authored.enemyPreparationPoint;
}

}  // namespace

void GridData::Describe(engine::Fields<GridData>& fields) {
    fields.Shorthand("grid", [](GridData& data, const engine::Node& cells) {
        for (const auto& [key, cell] : cells.Entries()) {
            data.grid[ReadIndex(key, cell)] = ReadTile(cell);
        }
    });
    fields.Optional("localPosition", &GridData::localPosition);
    fields.Optional("mapShape", &GridData::mapShape);
    fields.Optional("mapWidth", &GridData::mapWidth);
    fields.Optional("mapHeight", &GridData::mapHeight);
    fields.Optional("tileOrientation", &GridData::tileOrientation);
    fields.Optional("tileRadius", &GridData::tileRadius);
    fields.Optional("preparationConstraint", &GridData::preparationConstraint);
}

// Each step along one axis also shifts the cell by half a step along the other. With radius 1,
// cell (1, 2) lies at (3.46, 3) when pointy, from 1.732 * (1 + 1) and 1.5 * 2, and at (1.5, 4.33)
// when flat.
engine::Vector2 HexCentre(int q, int r, float radius, HexOrientation orientation) {
    const auto column = static_cast<float>(q);
    const auto row = static_cast<float>(r);
    return orientation == HexOrientation::Pointy
               ? engine::Vector2(radius * kSqrt3 * (column + row / 2), radius * 1.5f * row)
               : engine::Vector2(radius * 1.5f * column, radius * kSqrt3 * (row + column / 2));
}

Vector3 Tile::Corner(Vector3 origin, float radius, int corner, HexOrientation orientation) {
    // Pointy hexagons are turned by 30 degrees, which puts corner 1 at 90 degrees, straight along
    // Z. Flat ones have corner 0 straight along X.
    const float angle =
        glm::radians(60.0f * static_cast<float>(corner) + (orientation == HexOrientation::Pointy ? 30.0f : 0.0f));
    return origin + Vector3(std::cos(angle), 0, std::sin(angle)) * radius;
}

HexMesh Tile::GetHexMesh(float radius, HexOrientation orientation) {
    // Four triangles span the six corners without a vertex in the middle. All are wound the same
    // way, to match the upward normals, and both the indices and the uv rely on the corner order
    // of the loop below.
    HexMesh mesh{.name = "Hexagonal Plane",
                 .triangles = {0, 2, 1, 0, 5, 2, 2, 5, 3, 3, 5, 4},
                 .uv = {{0.5f, 1}, {1, 0.75f}, {1, 0.25f}, {0.5f, 0}, {0, 0.25f}, {0, 0.75f}}};
    for (int corner = 0; corner < 6; ++corner) {
        mesh.vertices.push_back(Corner(Vector3(0), radius, corner, orientation));
    }
    // All its triangles lie in the ground plane and face up.
    mesh.normals.assign(mesh.vertices.size(), engine::kUp);
    return mesh;
}

// Creates no tiles, and those of the previous map stay until GenerateGrid. The position has to be
// set before that call, since CreateHexGO adds it to every cell.
void GridVisuals::LoadGridData(const GridData& gridData) {
    ClearGridHelpers();
    GetTransform().SetLocalPosition(gridData.localPosition);
    mapShape = gridData.mapShape;
    mapWidth = gridData.mapWidth;
    mapHeight = gridData.mapHeight;
    hexOrientation = gridData.tileOrientation;
    hexRadius = gridData.tileRadius;
}

void GridVisuals::ClearGridHelpers() {
    for (battle::TileList* points :
         {&enemyInstantiatePoint, &enemySpawnPoint, &heroSpawnPoint, &enemyPreparationPoint, &heroPreparationPoint}) {
        points->clear();
    }
}

void GridVisuals::ClearGrid() {
    for (const auto& [index, tile] : m_grid) {
        // The link is tested because a tile's object may have gone before the grid is cleared.
        if (tile) engine::Destroy(tile->GetSceneObject());
    }
    m_grid.clear();
}

void GridVisuals::GenerateGrid() {
    ClearGrid();
    GetMesh();
    switch (mapShape) {
        case MapShape::Rectangle: return GenRectShape();
        case MapShape::Hexagon: return GenHexShape();
        case MapShape::Parrallelogram: return GenParrallShape();
        case MapShape::Triangle: return GenTriShape();
    }
}

void GridVisuals::GenRectShape() {
    const bool pointy = hexOrientation == HexOrientation::Pointy;
    const int lines = pointy ? mapHeight : mapWidth;
    const int length = pointy ? mapWidth : mapHeight;
    for (int line = 0; line < lines; ++line) {
        for (int along = -(line / 2); along < length - line / 2; ++along) {
            pointy ? AddCell(along, line) : AddCell(line, along);
        }
    }
}

// The larger dimension counts the rings around the centre cell. The bounds on r also keep the
// third coordinate within -size to size, which cuts off two corners: size 1 gives 2 + 3 + 2 = 7
// cells.
void GridVisuals::GenHexShape() {
    const int size = std::max(mapWidth, mapHeight);
    for (int q = -size; q <= size; ++q) {
        for (int r = std::max(-size, -q - size); r <= std::min(size, size - q); ++r) {
            AddCell(q, r);
        }
    }
}

// Both ends are included, unlike in the rectangle: width 2 and height 3 give 3 * 4 = 12 cells.
void GridVisuals::GenParrallShape() {
    for (int q = 0; q <= mapWidth; ++q) {
        for (int r = 0; r <= mapHeight; ++r) {
            AddCell(q, r);
        }
    }
}

void GridVisuals::GenTriShape() {
    const int size = std::max(mapWidth, mapHeight);
    for (int q = 0; q <= size; ++q) {
        // Each column is one cell shorter than the last: size 2 gives 3 + 2 + 1 = 6 cells.
        for (int r = 0; r <= size - q; ++r) {
            AddCell(q, r);
        }
    }
}

void GridVisuals::AddCell(int q, int r) {
    const engine::Vector2 centre = HexCentre(q, r, hexRadius, hexOrientation);
    const Vector3 position(centre.x, 0, centre.y);
    // Derived as in ReadIndex, so that authored cells find their tile.
    const CubeIndex index(q, r, -q - r);
    Tile& tile = CreateHexGO(position, Format("Hex[{0},{1},{2}]", index.x, index.y, index.z));
    tile.navigationTile.index = index;
    // Read back after the object has been placed, so navigation gets the world position rather
    // than the offset within the grid.
    tile.navigationTile.position = Float3Extensions::ToFloat3(tile.GetTransform().Position());
    m_grid[index] = tile;
}

Tile& GridVisuals::CreateHexGO(Vector3 position, std::string name) {
    const auto object = engine::SceneObject::Create(std::move(name), &GetTransform());
    object->GetTransform().SetPosition(position + GetTransform().LocalPosition());
    return *object->AddComponent<Tile>();
}

// Needs the generated tiles. Authored cells outside the shape are skipped, and tiles without an
// authored cell keep their values.
void GridVisuals::ApplyGridConstraints(const GridData& gridData) {
    for (const auto& [index, authored] : gridData.grid) {
        if (const auto tile = ValueOr(m_grid, index)) ApplyConstraints(authored, tile->navigationTile);
    }
}

void DebugTileObstacle::Update() {
    // True before the first lookup and again once the loop's model is gone. In between, the scene
    // is not searched on every update.
    if (m_loopModel.expired()) {
        const auto view = engine::FindObjectOfType<LoopView>();
        if (!view || !view->loopController()) return;
        m_loopModel = view->loopController()->sharedLoopModel();
        // Built anew for each model, as the graph of the old one does not describe the new loop.
        m_navigationSystem.emplace(nullptr, m_loopModel.lock());
    }
    const battle::TilePtr closest =
        m_navigationSystem->graph.GetClosestTile(Float3Extensions::ToFloat3(GetTransform().Position()), true);
    // The tile is set only when the nearest one changes, not on every update.
    if (closest != m_navigationSystem->tile()) m_navigationSystem->SetTile(closest);
}

}  // namespace kinfolds::presentation
