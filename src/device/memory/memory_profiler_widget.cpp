/*
 * Draws a panel of memory counters as text pills and three bars. Awake copies the recorder table
 * into shared recorders, gives each a pill, and hands some of them to bar segments, so pills and
 * bars read the same objects. While the panel is enabled, a routine updates the recorders'
 * extremes, then the pills, then the bars. Each bar lays its segments end to end by passing a
 * running start position from one to the next.
 */
#include "device/memory/memory_profiler_widget.h"

#include "base/waits.h"

namespace kinfolds::device {
namespace {

using engine::Color;
using engine::Ref;
using Ids = MemoryRecorder::Ids;
using Segment = MemoryProfilerWidgetBarSegment;
using DualSegment = MemoryProfilerWidgetBarDualSegment;
using Pill = MemoryProfilerWidgetRecorderPill;

namespace Colors {
const Color Coral{0.74f, 0.41f, 0.4f, 1};
const Color Orange{0.95f, 0.62f, 0.1f, 1};
const Color Yellow{0.94f, 0.82f, 0.27f, 1};
const Color Green{0.3f, 0.56f, 0.14f, 1};
const Color Cyan{0.46f, 0.85f, 0.76f, 1};
const Color SkyBlue{0.32f, 0.8f, 0.95f, 1};
const Color Blue{0.2f, 0.5f, 0.77f, 1};
const Color Teal{0, 0.57f, 0.57f, 1};
const Color Purple{0.5f, 0.41f, 0.78f, 1};

Color Darken(Color color, float amount) {
    return {std::lerp(color.r, 0.0f, amount), std::lerp(color.g, 0.0f, amount), std::lerp(color.b, 0.0f, amount),
            std::lerp(color.a, 1.0f, amount)};
}
}  // namespace Colors

// The order here is the order of the pills, and an empty entry is a separator. A recorder without
// a colour, such as System, can have a pill but not a bar segment, because the segment demands the
// colour.
std::vector<MemoryRecorder> Recorders() {
    using namespace Colors;
    return {
        {Ids::TotalUsed, "Total Used", Color{0.5f, 0.5f, 0.5f, 1}},
        {Ids::TotalReserved, "Total Reserved", Color{0.25f, 0.25f, 0.25f, 1}},
        {},
        {Ids::GcUsed, "GC (code)", Teal},
        {Ids::GfxUsed, "Gfx", Coral},
        {Ids::Texture, "Textures", Purple},
        {Ids::Mesh, "Meshes", Blue},
        {Ids::Material, "Materials", SkyBlue},
        {Ids::AnimationClip, "Animations", Cyan},
        {Ids::AudioUsed, "Audio", Orange},
        {Ids::VideoUsed, "Video", Green},
        {Ids::ProfilerUsed, "Profiler", Yellow},
        {},
        {Ids::GcReserved, "GC Reserved", Darken(Teal, 0.5f)},
        {Ids::GfxReserved, "Gfx Reserved", Darken(Coral, 0.5f)},
        {Ids::AudioReserved, "Audio Reserved", Darken(Orange, 0.5f)},
        {Ids::VideoReserved, "Video Reserved", Darken(Green, 0.5f)},
        {Ids::ProfilerReserved, "Profiler Reserved", Darken(Yellow, 0.5f)},
        {},
        {Ids::SystemUsed, "System", std::nullopt},
    };
}

template <class T>
Ref<T> ShowCopy(const Ref<T>& hidden, const Ref<engine::Transform>& container) {
    const Ref<T> copy = engine::Instantiate(hidden, container.get());
    // The copy of a hidden template is hidden too, so it has to be switched on.
    copy->GetSceneObject().SetActive(true);
    return copy;
}

template <class T>
void DestroyObjectOf(const Ref<T>& component) {
    // Destroys the whole scene object, not just the component; null is ignored.
    if (component) engine::Destroy(&component->GetSceneObject());
}

}  // namespace

void Segment::Describe(engine::Fields<Segment>& fields) {
    // Optional, hence the null check wherever m_fill is used.
    fields.Optional("m_fill", &Segment::m_fill);
}

// Also detaches the recorder, so a segment that only has a colour counts as size 0 unless it is
// given a size explicitly.
void Segment::InitWithColor(Color color) {
    m_recorder = nullptr;
    if (m_fill) m_fill->SetColor(color);
}

void Segment::InitWithRecorder(const RecorderPtr& recorder) {
    InitWithColor(recorder->displayColor.value());
    // Must follow InitWithColor, which clears m_recorder.
    m_recorder = recorder;
}

double Segment::Refresh(double start, double total) {
    const double size = m_recorder ? m_recorder->LastValue() : 0;
    // This is the virtual overload, so a dual segment also lays out its child here.
    Refresh(start, total, size);
    return size;
}

// Turns bytes into horizontal anchors, as fractions of the parent. Start 200 and size 300 of a
// total of 1000 give anchors 0.2 and 0.5. A total of 0 gives 0 for both, so the segment has no
// width instead of dividing by zero. Zero offsets make the rectangle end exactly at its anchors.
void Segment::Refresh(double start, double total, double size) {
    const auto share = [total](double bytes) { return total > 0 ? static_cast<float>(bytes / total) : 0; };
    GetRectTransform().SetAnchors({share(start), 0}, {share(start + size), 1});
    GetRectTransform().SetOffsets({0, 0}, {0, 0});
}

void DualSegment::Describe(engine::Fields<DualSegment>& fields) {
    fields.Base<Segment>();
    fields.Required("m_childSegment", &DualSegment::m_childSegment);
}

void DualSegment::InitWithColor(Color color) {
    Segment::InitWithColor(color);
    m_childSegment->InitWithColor(color);
}

void DualSegment::InitWithRecorder(const RecorderPtr&) {
    throw InvalidOperationException("Shouldn't use this initializer with MemoryProfilerWidgetBarDualSegment");
}

// The main recorder has to come first: its initialiser calls the virtual InitWithColor, which
// paints the child in the main colour and detaches the child's recorder. The second call then
// gives the child its own.
void DualSegment::InitWithRecorders(const RecorderPtr& main, const RecorderPtr& child) {
    Segment::InitWithRecorder(main);
    m_childSegment->InitWithRecorder(child);
}

void DualSegment::Refresh(double start, double total, double size) {
    Segment::Refresh(start, total, size);
    // The child is measured against this segment and not the whole bar. With 400 reserved and 100
    // used, it spans 0 to 0.25 of its parent.
    m_childSegment->Refresh(0, size);
}

void MemoryProfilerWidgetBar::Describe(engine::Fields<MemoryProfilerWidgetBar>& fields) {
    fields.Required("m_barSegmentTemplate", &MemoryProfilerWidgetBar::m_barSegmentTemplate);
    fields.Required("m_barDualSegmentTemplate", &MemoryProfilerWidgetBar::m_barDualSegmentTemplate);
    fields.Required("m_segmentsContainer", &MemoryProfilerWidgetBar::m_segmentsContainer);
    fields.Optional("m_fillColor", &MemoryProfilerWidgetBar::m_fillColor);
}

void MemoryProfilerWidgetBar::Awake() {
    m_barSegmentTemplate->GetSceneObject().SetActive(false);
    m_barDualSegmentTemplate->GetSceneObject().SetActive(false);
    m_fillSegment = CreateSegment();
    m_fillSegment->InitWithColor(m_fillColor);
}

Ref<Segment> MemoryProfilerWidgetBar::CreateSegment() const {
    return ShowCopy(m_barSegmentTemplate, m_segmentsContainer);
}

// Removes the fill segment as well. Only Awake creates one, which is why Refresh checks for null.
void MemoryProfilerWidgetBar::Clear() {
    for (const auto& segment : std::exchange(m_segments, {}))
        DestroyObjectOf(segment);
    DestroyObjectOf(std::exchange(m_fillSegment, nullptr));
}

void MemoryProfilerWidgetBar::AddSegment(const RecorderPtr& recorder) {
    m_segments.emplace_back(CreateSegment())->InitWithRecorder(recorder);
}

void MemoryProfilerWidgetBar::AddDualSegment(const RecorderPtr& main, const RecorderPtr& child) {
    const Ref<DualSegment> segment = ShowCopy(m_barDualSegmentTemplate, m_segmentsContainer);
    segment->InitWithRecorders(main, child);
    m_segments.push_back(segment);
}

// Segments of 200 and 300 in a total of 1000 start at 0 and 200, and the fill takes the 500 left
// from position 500. If the segments add up to more than the total, the fill shrinks to zero and
// never becomes negative.
void MemoryProfilerWidgetBar::Refresh(double total) {
    double start = 0;
    for (const auto& segment : m_segments)
        start += segment->Refresh(start, total);
    if (m_fillSegment) m_fillSegment->Refresh(start, total, std::max(0.0, total - start));
}

void Pill::Describe(engine::Fields<Pill>& fields) {
    fields.Optional("m_colorPreview", &Pill::m_colorPreview);
    fields.Optional("m_text", &Pill::m_text);
}

void Pill::InitWithRecorder(const RecorderPtr& recorder) {
    m_recorder = recorder;
    // Without a colour the preview becomes fully transparent, as happens for System.
    if (m_colorPreview) m_colorPreview->SetColor(recorder->displayColor.value_or(Color{1, 1, 1, 0}));
    // The bare name stays until the first Refresh replaces it with the recorder's text.
    if (m_text) m_text->SetText(recorder->displayName);
}

void Pill::Refresh() {
    if (m_text) m_text->SetText(m_recorder->ToString());
}

void MemoryProfilerWidget::Describe(engine::Fields<MemoryProfilerWidget>& fields) {
    fields.Required("m_recorderPillTemplate", &MemoryProfilerWidget::m_recorderPillTemplate);
    fields.Required("m_separatorPillTemplate", &MemoryProfilerWidget::m_separatorPillTemplate);
    fields.Required("m_recorderPillsContainer", &MemoryProfilerWidget::m_recorderPillsContainer);
    fields.Required("m_totalMemoryBar", &MemoryProfilerWidget::m_totalMemoryBar);
    fields.Required("m_segmentedMemoryBar", &MemoryProfilerWidget::m_segmentedMemoryBar);
    fields.Required("m_segmentedReservedMemoryBar", &MemoryProfilerWidget::m_segmentedReservedMemoryBar);
}

void MemoryProfilerWidget::Awake() {
    // Must precede FillBars, whose lookups in m_recordersById throw when an id is absent.
    CreatePills();
    FillBars();
    foundation::ServiceWrapper<foundation::IMessengerService>()->AddListener(
        foundation::MessengerEvents::ProfilingResetMinMax, this);
}

// Adds one recorder and one pill per table entry, separators included, so that both lists share
// their indexes. PeriodicRefresh depends on this. Separators stay out of the map by id.
void MemoryProfilerWidget::CreatePills() {
    for (const MemoryRecorder& entry : Recorders()) {
        const RecorderPtr recorder = m_recorders.emplace_back(std::make_shared<MemoryRecorder>(entry));
        if (!recorder->IsSeparator()) m_recordersById[recorder->recorderId] = recorder;
        m_pills.push_back(ShowCopy(recorder->IsSeparator() ? m_separatorPillTemplate : m_recorderPillTemplate,
                                   m_recorderPillsContainer));
        m_pills.back()->InitWithRecorder(recorder);
    }
    // Hidden only after the copying, which works either way because ShowCopy activates each copy.
    m_recorderPillTemplate->GetSceneObject().SetActive(false);
    m_separatorPillTemplate->GetSceneObject().SetActive(false);
}

void MemoryProfilerWidget::FillBars() {
    m_totalMemoryBar->Clear();
    m_totalMemoryBar->AddSegment(m_recordersById.at(Ids::TotalUsed));
    m_segmentedMemoryBar->Clear();
    for (const char* id : {Ids::GcUsed, Ids::GfxUsed, Ids::Texture, Ids::Mesh, Ids::Material, Ids::AnimationClip,
                           Ids::AudioUsed, Ids::VideoUsed, Ids::ProfilerUsed}) {
        m_segmentedMemoryBar->AddSegment(m_recordersById.at(id));
    }
    m_segmentedReservedMemoryBar->Clear();
    // Each pair is the reserved counter, then the used one drawn inside it.
    for (const auto& [reserved, used] : {std::pair<const char*, const char*>{Ids::GcReserved, Ids::GcUsed},
                                         {Ids::GfxReserved, Ids::GfxUsed},
                                         {Ids::AudioReserved, Ids::AudioUsed},
                                         {Ids::VideoReserved, Ids::VideoUsed},
                                         {Ids::ProfilerReserved, Ids::ProfilerUsed}}) {
        m_segmentedReservedMemoryBar->AddDualSegment(m_recordersById.at(reserved), m_recordersById.at(used));
    }
}

// The listener is bound to this component and ends with it.
void MemoryProfilerWidget::OnDestroy() {
    m_recorders.clear();
    for (const auto& pill : std::exchange(m_pills, {}))
        DestroyObjectOf(pill);
}

// Has no end of its own: OnDisable stops it and OnEnable starts a new one. It refreshes before it
// waits, so values don't lag by half a second at the start.
engine::Routine MemoryProfilerWidget::KeepRefreshing() {
    while (true) {
        PeriodicRefresh();
        co_await WaitForSeconds(RefreshFrequency);
    }
}

void MemoryProfilerWidget::PeriodicRefresh() {
    for (std::size_t index = 0; index < m_recorders.size(); ++index) {
        m_recorders[index]->UpdateMinMax();
        // A recorder that is not valid leaves its pill's text as it was.
        if (m_recorders[index]->IsValid()) m_pills[index]->Refresh();
    }
    // The total and reserved bars are scaled to all reserved memory, the middle bar to used memory
    // only. With 300 used of 400 reserved, the total bar is filled to 0.75, while a counter of 75
    // takes 0.25 of the middle bar.
    const double reserved = m_recordersById.at(Ids::TotalReserved)->LastValue();
    m_totalMemoryBar->Refresh(reserved);
    m_segmentedMemoryBar->Refresh(m_recordersById.at(Ids::TotalUsed)->LastValue());
    m_segmentedReservedMemoryBar->Refresh(reserved);
}

void MemoryProfilerWidget::ResetMinMax() {
    for (const RecorderPtr& recorder : m_recorders)
        recorder->ResetMinMax();
}

void MemoryProfilerWidget::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData&) {
    if (eventName == foundation::MessengerEvents::ProfilingResetMinMax) ResetMinMax();
}

}  // namespace kinfolds::device
