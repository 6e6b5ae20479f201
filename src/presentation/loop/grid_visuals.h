#pragma once

#include "battle/grid/grid_serializable_dictionary.h"
#include "battle/grid/navigation_tile.h"
#include "engine/assets/assets.h"
#include "engine/scene/color.h"
#include "engine/scene/component.h"
#include "loops/hero/hero_battle_systems.h"

namespace kinfolds::presentation {

enum class MapShape { Rectangle = 0, Hexagon = 1, Parrallelogram = 2, Triangle = 3 };
enum class HexOrientation { Pointy = 0, Flat = 1 };
enum class PreparationConstraint { OnlyMelee = 0, OnlyRanged = 1, All = 2 };

// The middle of the cell at axial (q, r), on the plane of its grid (x across, y along), for cells of the given radius.
// A battlefield on screen and a battle replayed without one both stand heroes here.
engine::Vector2 HexCentre(int q, int r, float radius, HexOrientation orientation);

// The layout of a battlefield.
class GridData : public engine::Asset {
public:
    static void Describe(engine::Fields<GridData>& fields);

    // The cells that are more than plain ground. In the asset a cell's key is "q,r".
    battle::GridSerializableDictionary<battle::NavigationTile> grid;
    engine::Vector3 localPosition{0};
    MapShape mapShape = MapShape::Rectangle;
    int mapWidth = 24;
    int mapHeight = 24;
    HexOrientation tileOrientation = HexOrientation::Pointy;
    // From the centre to a corner.
    float tileRadius = 1;
    PreparationConstraint preparationConstraint = PreparationConstraint::OnlyRanged;
};

// One flat hexagon, as four triangles.
struct HexMesh {
    std::string name;
    std::vector<engine::Vector3> vertices;
    std::vector<int> triangles;
    std::vector<engine::Vector2> uv;
    std::vector<engine::Vector3> normals;
};

// One generated cell.
class Tile : public engine::Component {
public:
    static HexMesh GetHexMesh(float radius, HexOrientation orientation);
    static engine::Vector3 Corner(engine::Vector3 origin, float radius, int corner, HexOrientation orientation);

    battle::NavigationTile navigationTile;
};

// Lays out the hexagons of an environment. The loop view calls LoadGridData, GenerateGrid and ApplyGridConstraints, and
// copies the result into its loop.
class GridVisuals : public engine::Component {
public:
    // For tools that draw the grid.
    static constexpr engine::Color WalkableColor{0.125f, 0.29f, 0.341f, 0.5f};
    static constexpr engine::Color ObstacleColor{0, 0, 0, 1};
    static constexpr engine::Color AttackLineColor{0.6f, 0.6f, 0.6f, 1};
    static constexpr engine::Color OnlyFlyingColor{0, 0, 0, 0.5f};
    static constexpr engine::Color EnemyInstantiatePointColor{0.9f, 0.9f, 0.9f, 0.5f};
    static constexpr engine::Color EnemySpawnPointColor{0.8f, 0, 0, 0.75f};
    static constexpr engine::Color EnemyPreparationPointColor{0.9f, 0.4f, 0.4f, 1};
    static constexpr engine::Color HeroSpawnPointColor{0, 0.8f, 0, 0.75f};
    static constexpr engine::Color HeroPreparationPointColor{0.5f, 0.9f, 0.5f, 1};
    static constexpr engine::Color HeroOnTileColor{1, 0, 0, 1};

    void LoadGridData(const GridData& gridData);
    void GenerateGrid();
    void ApplyGridConstraints(const GridData& gridData);
    // Destroys the tiles' objects too.
    void ClearGrid();
    void ClearGridHelpers();
    void GetMesh() { m_hexMesh = Tile::GetHexMesh(hexRadius, hexOrientation); }

    const OrderedMap<battle::CubeIndex, engine::Ref<Tile>>& tiles() const { return m_grid; }

    // The special tiles of the loop that the grid was last copied into.
    battle::TileList enemyInstantiatePoint;
    battle::TileList enemySpawnPoint;
    battle::TileList heroSpawnPoint;
    battle::TileList enemyPreparationPoint;
    battle::TileList heroPreparationPoint;

    MapShape mapShape = MapShape::Rectangle;
    int mapWidth = 14;
    int mapHeight = 14;
    HexOrientation hexOrientation = HexOrientation::Pointy;
    float hexRadius = 1.25f;
    PreparationConstraint preparationConstraint = PreparationConstraint::OnlyRanged;

private:
    void GenRectShape();
    void GenHexShape();
    void GenParrallShape();
    void GenTriShape();
    void AddCell(int q, int r);
    Tile& CreateHexGO(engine::Vector3 position, std::string name);

    OrderedMap<battle::CubeIndex, engine::Ref<Tile>> m_grid;
    HexMesh m_hexMesh;
};

// For development: keeps the tile under its object busy, so that heroes walk around it.
class DebugTileObstacle : public engine::Component {
private:
    void Update() override;

    std::weak_ptr<battle::LoopModel> m_loopModel;
    std::optional<HeroBattleNavigationSystem> m_navigationSystem;
};

}  // namespace kinfolds::presentation
