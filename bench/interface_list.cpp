// Links: engine
// The cost of a frame of a scrolling list, up to the triangles handed to the graphics card, by its number of rows.
#include <chrono>
#include <iostream>

#include "base/clock.h"
#include "bench_arguments.h"
#include "engine/assets/fields.h"
#include "engine/scene/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/recycling_list.h"
#include "engine/ui/drawing/draw_list.h"
#include "engine/ui/text/text.h"

namespace {

using namespace kinfolds;
using namespace kinfolds::engine;

// Scrolls a list in a real engine and canvas but stops at the collected triangles, so no window or
// drawing is needed. Rows supplies the list with its cells, Measure builds the scene and times the
// frames, and main does so for a short and a long list so that the two costs can be compared.
struct Rows : Component, ListSource {
    int GetNumberOfCells(RecyclingList&) override { return count; }
    float GetCellViewSize(RecyclingList&, int) override { return 130; }
    Ref<ListCell> GetCellView(RecyclingList& list, int dataIndex, int) override {
        Ref<ListCell> view = list.TakeCellView(cell);
        view->GetComponentInChildren<Text>()->SetText("Stage " + std::to_string(dataIndex));
        return view;
    }

    int count = 0;
    Ref<ListCell> cell;
};

void Measure(int rowCount) {
    constexpr int kFrames = 5000;
    SteppedClock clock;
    Engine engine;
    RectTransform& root = RectTransform::Create("Canvas", nullptr);
    const auto canvas = root.GetSceneObject().AddComponent<Canvas>();
    const auto list = Instantiate(Assets::Load<RecyclingList>("Assets/Moulds/UI/Kit/RecyclingList.mould"), &root);
    const auto rows = list->GetSceneObject().AddComponent<Rows>();
    // The count and the template cell are set before the list gets its source, since it may ask
    // for them from then on.
    rows->count = rowCount;
    rows->cell =
        Instantiate(Assets::Load<SceneObject>("Assets/Moulds/UI/Kit/PlainButton.mould"))->AddComponent<ListCell>();
    list->SetSource(rows);

    DrawList triangles;
    const auto runFrames = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            // Swings between 1000 and 0 by 20 a frame: frame 0 gives 1000, frame 50 gives 0, frame
            // 99 gives 980. Both lists follow the same path, and at 130 a row a new one comes up
            // about every 6.5 frames.
            list->SetScrollPosition(static_cast<float>(std::abs(frame % 100 - 50) * 20));
            clock.Advance(1.0 / 60);
            engine.RunFrame();
            // Without this the triangles of all frames would pile up, and the batches counted at
            // the end would not be those of the last frame.
            triangles.Clear();
            canvas->Collect(triangles);
        }
    };
    // One full swing before the timer starts, so that first-time work stays out of the mean.
    runFrames(100);
    const auto start = std::chrono::steady_clock::now();
    runFrames(kFrames);
    const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
    std::cout << "frame_us_" << rowCount << "_rows " << elapsed.count() / kFrames << '\n';
    std::cout << "draw_calls_" << rowCount << "_rows " << triangles.Batches().size() << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App command(
        "Times a frame of a scrolling list of 20 and of 1,000 rows, up to the triangles handed to the "
        "graphics card, and counts its draw calls.",
        "bench_interface_list");
    if (const auto status = bench::ParseArguments(command, argc, argv)) return *status;
    Measure(20);
    Measure(1000);
}
