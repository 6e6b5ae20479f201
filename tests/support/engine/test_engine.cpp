#include "support/engine/test_engine.h"

#include "base/dispatcher.h"
#include "base/format.h"
#include "base/numbers.h"

namespace kinfolds::test {

void TestEngine::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        PendingWork::WaitUntilNone();
        clock.Advance(TimeSpan(CeilToInt(kFrame * TimeSpan::TicksPerSecond)));
        engine.RunFrame();
    }
}

void TestEngine::Run(double seconds) {
    Step(RoundToInt(seconds / kFrame));
}

bool TestEngine::RunUntil(const std::function<bool()>& condition, double seconds) {
    for (int frames = RoundToInt(seconds / kFrame); !condition(); --frames) {
        if (frames <= 0) return false;
        Step();
    }
    return true;
}

std::string TestEngine::AddAsset(const std::string& name, std::string_view content) {
    WriteFileAtomically(folder / "assets" / name, content);
    return "Assets/" + name;
}

engine::Ref<engine::SceneObject> TestEngine::Spawn(std::string_view yaml, engine::Transform* parent) {
    const std::string address = AddAsset(Format("Spawned{0}.mould", ++m_spawned), yaml);
    return engine::Instantiate(engine::Assets::Load<engine::SceneObject>(address), parent);
}

}  // namespace kinfolds::test
