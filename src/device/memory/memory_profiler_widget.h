#pragma once

#include "device/memory/memory_recorder.h"
#include "engine/scene/component.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "foundation/messaging/messenger_service.h"

namespace kinfolds::device {

using RecorderPtr = std::shared_ptr<MemoryRecorder>;

// A stretch of a bar, as wide as its counter's share of the total.
class MemoryProfilerWidgetBarSegment : public engine::UiComponent {
public:
    static void Describe(engine::Fields<MemoryProfilerWidgetBarSegment>& fields);

    virtual void InitWithColor(engine::Color color);
    // The recorder must have a colour.
    virtual void InitWithRecorder(const RecorderPtr& recorder);
    // Answers its size.
    double Refresh(double start, double total);
    virtual void Refresh(double start, double total, double size);

private:
    engine::Ref<engine::Image> m_fill;
    RecorderPtr m_recorder;
};

// What is reserved, with the part of it that is used inside.
class MemoryProfilerWidgetBarDualSegment : public MemoryProfilerWidgetBarSegment {
public:
    using MemoryProfilerWidgetBarSegment::Refresh;
    static void Describe(engine::Fields<MemoryProfilerWidgetBarDualSegment>& fields);

    void InitWithColor(engine::Color color) override;
    // Throws: it needs both of its recorders.
    void InitWithRecorder(const RecorderPtr& recorder) override;
    void InitWithRecorders(const RecorderPtr& main, const RecorderPtr& child);
    void Refresh(double start, double total, double size) override;

private:
    engine::Ref<MemoryProfilerWidgetBarSegment> m_childSegment;
};

// Segments side by side, and what they leave of the total.
class MemoryProfilerWidgetBar : public engine::Component {
public:
    static void Describe(engine::Fields<MemoryProfilerWidgetBar>& fields);

    void Clear();
    void AddSegment(const RecorderPtr& recorder);
    void AddDualSegment(const RecorderPtr& main, const RecorderPtr& child);
    void Refresh(double total);

private:
    void Awake() override;
    engine::Ref<MemoryProfilerWidgetBarSegment> CreateSegment() const;

    engine::Ref<MemoryProfilerWidgetBarSegment> m_barSegmentTemplate;
    engine::Ref<MemoryProfilerWidgetBarDualSegment> m_barDualSegmentTemplate;
    engine::Ref<engine::Transform> m_segmentsContainer;
    engine::Color m_fillColor{0, 0, 0, 1};
    std::vector<engine::Ref<MemoryProfilerWidgetBarSegment>> m_segments;
    engine::Ref<MemoryProfilerWidgetBarSegment> m_fillSegment;
};

// One counter as a line of text.
class MemoryProfilerWidgetRecorderPill : public engine::Component {
public:
    static void Describe(engine::Fields<MemoryProfilerWidgetRecorderPill>& fields);

    void InitWithRecorder(const RecorderPtr& recorder);
    void Refresh();

private:
    engine::Ref<engine::Image> m_colorPreview;
    engine::Ref<engine::Text> m_text;
    RecorderPtr m_recorder;
};

// The developers' panel of memory counters. Its minima and maxima start again when loading ends.
class MemoryProfilerWidget : public engine::Component, public foundation::IMessageListener {
public:
    // Seconds.
    static constexpr float RefreshFrequency = 0.5f;

    static void Describe(engine::Fields<MemoryProfilerWidget>& fields);

    void PeriodicRefresh();
    void ResetMinMax();
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

private:
    void Awake() override;
    void OnEnable() override { m_refreshing = StartRoutine(KeepRefreshing()); }
    void OnDisable() override { m_refreshing.Stop(); }
    void OnDestroy() override;
    engine::Routine KeepRefreshing();
    void CreatePills();
    void FillBars();

    engine::Ref<MemoryProfilerWidgetRecorderPill> m_recorderPillTemplate;
    engine::Ref<MemoryProfilerWidgetRecorderPill> m_separatorPillTemplate;
    engine::Ref<engine::Transform> m_recorderPillsContainer;
    engine::Ref<MemoryProfilerWidgetBar> m_totalMemoryBar;
    engine::Ref<MemoryProfilerWidgetBar> m_segmentedMemoryBar;
    engine::Ref<MemoryProfilerWidgetBar> m_segmentedReservedMemoryBar;
    std::vector<RecorderPtr> m_recorders;
    std::map<std::string, RecorderPtr> m_recordersById;
    std::vector<engine::Ref<MemoryProfilerWidgetRecorderPill>> m_pills;
    engine::RoutineHandle m_refreshing;
};

}  // namespace kinfolds::device
