/*
 * Loads models from short texts and checks what is built from them: the surface mesh, the pieces
 * with their colours, the bounds and the order around a rim. Load goes through the asset system,
 * so faults surface as an AssetException from it. The tests of the figure and the materials spawn
 * objects instead and look at their renderers.
 */
#include "engine/render/model/model.h"

#include <gmock/gmock.h>

#include "engine/render/model/mesh_renderer.h"
#include "support/engine/test_engine.h"

namespace kinfolds::engine {
namespace {

class ModelTest : public testing::Test {
protected:
    // The counter gives each text a file name of its own, as several are loaded in one engine.
    std::shared_ptr<Model> Load(const std::string& yaml) {
        return Assets::Load<Model>(m_engine.AddAsset("Test" + std::to_string(++m_count) + ".model", yaml));
    }

    test::TestEngine m_engine;
    int m_count = 0;
};

// Only a closed surface whose faces all point outwards gives its true volume this way.
float VolumeOf(const Mesh& mesh) {
    float volume = 0;
    for (std::size_t i = 0; i < mesh.triangles.size(); i += 3) {
        const auto corner = [&](std::size_t k) { return mesh.vertices[mesh.triangles[i + k]]; };
        // The signed volume of the tetrahedron between this triangle and the origin. Over a closed
        // surface the parts outside it cancel out, while a face turned inwards counts with the
        // wrong sign.
        volume += glm::dot(corner(0), glm::cross(corner(1), corner(2))) / 6;
    }
    return volume;
}

TEST_F(ModelTest, PrimitivesAreClosedAndFaceOutwardsEvenWhenMirrored) {
    // Volumes of a single shape. The tapered box, for instance, shrinks from side 1 to side 0.5
    // and holds (1 + 0.5 + 0.25) / 3 = 0.583; the plate is 3 by 2 with a notch of 1, which leaves
    // 5.
    const std::pair<const char*, float> cases[] = {
        {"box: [1, 2, 3]", 6},
        {"box: 2, round: 0.2", 7.75f},
        {"box: 1, taper: 0.5", 0.583f},
        {"ball: 2, sides: 48", 4.19f},
        {"dome: [2, 1, 2], sides: 48", 2.09f},
        {"cylinder: 2, sides: 48", 6.28f},
        {"cone: 2, sides: 48", 2.09f},
        {"ring: [5, 1, 5], sides: 48", 6.28f},
        {"plate: [[0, 0], [0, 2], [1, 2], [1, 1], [2, 1], [2, 2], [3, 2], [3, 0]], depth: 1", 5},
    };
    for (const auto& [shape, volume] : cases) {
        // Mirroring adds a second copy, hence twice the volume below. Reflection turns the winding
        // of triangles round, so unless it is turned back the copy would cancel the first.
        const auto model = Load(std::string("parts: {all: [{at: [3, 4, 5], mirror: true, ") + shape + "}]}");
        EXPECT_NEAR(VolumeOf(model->Surface()), 2 * volume, volume * 0.04f) << shape;
    }
}

TEST_F(ModelTest, AModelReplacesListsAndColoursOfTheOneItUses) {
    m_engine.AddAsset("Base.model", R"(
joints: {Body: {at: [0, 1, 0]}, Arm: {parent: Body, at: [1, 0, 0], pair: true}}
colors: {main: "#0000ff", sleeve: main}
parts: {Arm: [{box: 1, at: [0.5, 0, 0], color: sleeve}], Body.hat: [{box: 9}]})");
    const auto model = Load(R"(
use: Assets/Base.model
joints: {Arm: {at: [2, 0, 0]}}
colors: {main: "#ff0000"}
parts: {Body.hat: []})");

    ASSERT_EQ(model->pieces.size(), 2u);
    // The sleeve is defined as main, and the name is resolved after main has been replaced, so it
    // turns red too.
    EXPECT_EQ(model->pieces[1].style.color, Vector4(1, 0, 0, 1));
    // The arm's joint moves to x = 2 and its box reaches from 2 to 3; the pair adds the same on
    // the left. The empty list has removed the hat, whose size of 9 would have widened these
    // bounds.
    EXPECT_EQ(model->RestBounds().min, Vector3(-3, 0.5f, -0.5f));
    EXPECT_EQ(model->RestBounds().max, Vector3(3, 1.5f, 0.5f));
}

TEST_F(ModelTest, FaultsAreReportedWithTheirLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"parts:\n  a: [{box: 1, colour: red}]", "colour"},
        {"parts:\n  a: [{box: 1, color: nothing}]", "unknown colour"},
        {"parts:\n  a: [{group: tree}]", "no group 'tree'"},
        {"parts:\n  Haed: [{box: 1}]\njoints: {Head: {}}", "no joint"},
        {"parts: {a: [{group: loop}]}\ngroups: {loop: [{group: loop}]}", "contains itself"},
    };
    for (const auto& fault : cases) {
        // Each faulty text has its mistake on the second line, so the message must point there.
        EXPECT_THAT([&] { Load(fault.first); }, testing::ThrowsMessage<AssetException>(testing::AllOf(
                                                    testing::HasSubstr(".model:2"), testing::HasSubstr(fault.second))));
    }
}

TEST_F(ModelTest, TheSharedRigTakesTheProportionsOfItsFigure) {
    const auto figure = m_engine.Spawn("use: Assets/Art/Figures/Figure.mould\nwith: {model: Cypher}");
    const auto renderer = figure->GetComponentInChildren<FigureRenderer>();
    // The fourth column of each matrix is the joint's position, which the spawned object of the
    // same name must match.
    const std::vector<Matrix4> pose = renderer->model->RestPose();
    for (std::size_t i = 0; i < pose.size(); ++i) {
        const std::string& name = renderer->model->joints[i].name;
        EXPECT_TRUE(Approximately(figure->GetTransform().FindDeep(name)->Position(), pose[i][3])) << name;
    }
    EXPECT_EQ(figure->GetTransform().FindDeep("Laser")->Parent()->Name(), "Head");
}

TEST_F(ModelTest, ChangingARenderersMaterialLeavesOthersAlone) {
    const auto first =
        m_engine.Spawn("MeshRenderer: {material: {colors: {_Tint: [1, 0, 0]}}}")->GetComponent<Renderer>();
    // The copy is made before the change, so both start from the same red tint.
    const auto second = Instantiate(first);
    first->GetMaterial()->SetColor("_Tint", Color::Black());
    EXPECT_EQ(first->ShownTint(), Color::Black());
    EXPECT_EQ(second->ShownTint(), (Color{1, 0, 0, 1}));

    MaterialPropertyBlock dissolve, blood;
    dissolve.SetFloat("_DISSOLVE", 0);
    blood.SetFloat("_BloodValue", 0.5f);
    first->SetPropertyBlock(dissolve);
    first->SetPropertyBlock(blood);
    // The second block replaces the first as a whole, so the 0 is gone and the fallback of 1 comes
    // back.
    EXPECT_EQ(first->ShownFloat("_DISSOLVE", 1), 1);
}

// A stall's awning reaches past the next post along the rim, but the stall stays one run of the meshes, at its place.
TEST_F(ModelTest, PiecesAroundACircleRunAlongItAStallAtATime) {
    // The angle is x divided by the radius: -3, 2 and 5 give -0.3, 0.2 and 0.5. The stall's second
    // box lies at 5 - 4 = 1 and would sort at 0.1 by itself, before the red box, but it takes the
    // angle of its stall.
    const auto model = Load(R"(
around: 10
parts:
  rim:
    - {at: [5, 0, 0], parts: [{box: 1}, {box: 1, at: [-4, 0, 0]}]}
    - {box: 1, at: [2, 0, 0], color: "#ff0000"}
    - {box: 1, at: [-3, 0, 0]})");
    ASSERT_EQ(model->pieces.size(), 4u);
    EXPECT_THAT(model->rimAngles,
                testing::ElementsAre(testing::FloatNear(-0.3f, 1e-5f), testing::FloatNear(0.2f, 1e-5f),
                                     testing::FloatNear(0.5f, 1e-5f), testing::FloatNear(0.5f, 1e-5f)));
    EXPECT_EQ(model->pieces[1].style.color, Vector4(1, 0, 0, 1));
    // The end of the span is exclusive: pieces 2 and 3 are the stall, and they close the mesh.
    const IndexSpan stall = model->SurfaceSpan(2, 4);
    EXPECT_EQ(stall.first + stall.count, model->Surface().triangles.size());
    EXPECT_EQ(stall.count, 2 * model->SurfaceSpan(0, 1).count) << "two boxes";
    EXPECT_EQ(model->HullSpan(0, 4).count, model->Hull().triangles.size());
}

}  // namespace
}  // namespace kinfolds::engine
