#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "base/clock.h"
#include "engine/assets/assets.h"
#include "engine/render/gl/texture.h"
#include "engine/scene/engine.h"
#include "platform/folders.h"

namespace kinfolds::test {

// An engine on a stepped clock, with a data folder and an asset folder of its own. Use it as a fixture's first member.
class TestEngine {
public:
    static constexpr double kFrame = 1.0 / 30;

    explicit TestEngine(std::uint64_t seed = 1) : clock(seed) { engine::Assets::AddFolder(folder / "assets"); }

    // The clock waits for workers and requests before each frame.
    void Step(int frames = 1);
    void Run(double seconds);
    // False when the condition does not come to hold within that much game time.
    bool RunUntil(const std::function<bool()>& condition, double seconds = 60);

    // Writes an asset for this test and answers its address: AddAsset("Card.mould", "...") is "Assets/Card.mould".
    std::string AddAsset(const std::string& name, std::string_view content);
    // Instantiates a template written on the spot.
    engine::Ref<engine::SceneObject> Spawn(std::string_view yaml, engine::Transform* parent = nullptr);

    TemporaryFolder folder;
    platform::DataFolder dataFolder{folder / "data"};
    SteppedClock clock;
    engine::Engine engine;

private:
    int m_spawned = 0;
};

// Binds the texture and reads a rectangle of its largest level back, one RGBA quad a pixel, from the corner's row on.
std::vector<std::uint8_t> ReadTexture(engine::Texture& texture, glm::ivec2 corner, glm::ivec2 size, int level = 0);

}  // namespace kinfolds::test
