/*
 * Holds small scene components for lighting, effects, tooltips, animation and logging. They work
 * separately, but several change state shared by the whole program, such as shader keywords,
 * global shader values and the time scale. What one of them sets there outlasts the call and
 * affects other objects too. The rest act on objects they find or are given, and mostly do nothing
 * when an optional one is missing.
 */
#include "devtools/scene_scripts.h"

#include "base/enum_names.h"
#include "base/frame_time.h"
#include "engine/animation/animator.h"
#include "engine/animation/timeline.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/ui/rect_transform.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "ui/widgets/tooltips/ui_tooltip.h"

namespace kinfolds::devtools {

namespace {

// Switches one keyword of the group on and every other off.
template <class Mode>
void SwitchKeywords(Mode mode, int& lastApplied) {
    // Skips the work when the mode is already in force. The caller keeps one remembered value per
    // group, so shadow and fog modes don't hide each other's changes.
    if (static_cast<int>(mode) == lastApplied) return;
    engine::GraphicsSettings& settings = engine::GraphicsSettings::Get();
    // The names of the enum entries are the keywords, so renaming an entry changes the keyword
    // that is switched. The loop turns off the chosen one as well, which is why enabling comes
    // after it.
    for (const EnumEntry& entry : EnumEntries<Mode>()) {
        settings.DisableKeyword(entry.name);
    }
    settings.EnableKeyword(EnumName(mode));
    lastApplied = static_cast<int>(mode);
}

}  // namespace

void CustomLitSettings::Describe(engine::Fields<CustomLitSettings>& fields) {
    fields.Optional("m_shadowsMode", &CustomLitSettings::m_shadowsMode);
    fields.Optional("m_shadowColor", &CustomLitSettings::m_shadowColor);
    fields.Optional("m_fogMode", &CustomLitSettings::m_fogMode);
    fields.Optional("m_fogGradient", &CustomLitSettings::m_fogGradient);
}

// Applies the settings once, so later changes to the color, gradient or light aren't picked up
// here.
void CustomLitSettings::Start() {
    switchShadowMode(m_shadowsMode);
    const auto light = GetComponent<engine::Light>();
    // A light that is missing, disabled or at intensity 0 counts as unlit, and white then replaces
    // the configured shadow color.
    const bool lit = light && light->IsEnabled() && light->intensity != 0;
    engine::GraphicsSettings::Get().SetColor("_ShadowColor", lit ? m_shadowColor : engine::Color::White());
    switchFogMode(m_fogMode);
    // Without a gradient the global texture keeps whatever was set before.
    if (m_fogGradient) engine::GraphicsSettings::Get().SetTexture("_FogGradient", m_fogGradient->texture);
}

void CustomLitSettings::switchShadowMode(ShadowsMode mode) {
    SwitchKeywords(mode, m_lastShadowMode);
}

void CustomLitSettings::switchFogMode(FogMode mode) {
    SwitchKeywords(mode, m_lastFogMode);
}

void FX_Billboard::Describe(engine::Fields<FX_Billboard>& fields) {
    fields.Optional("target", &FX_Billboard::target);
}

// Turns toward the target again on each update, so it follows a moving one. Without a target the
// rotation is left alone.
void FX_Billboard::Update() {
    if (target) GetTransform().LookAt(target->Position());
}

// Operations are offered under their string names, so renaming a method here also affects whatever
// calls it by name.
void FX_SP_TimeScaleMagicToucher::Describe(engine::Fields<FX_SP_TimeScaleMagicToucher>& fields) {
    fields.Operation("modifyTime", &FX_SP_TimeScaleMagicToucher::modifyTime);
    fields.Operation("resetTime", &FX_SP_TimeScaleMagicToucher::resetTime);
}

// The scale is global and stays in force until something sets it again, such as resetTime.
void FX_SP_TimeScaleMagicToucher::modifyTime(float newScale) {
    Time::SetTimeScale(newScale);
}

void FX_SP_TimeScaleMagicToucher::resetTime() {
    Time::SetTimeScale(1);
}

void UITooltipTest::Describe(engine::Fields<UITooltipTest>& fields) {
    fields.Required("m_toolTip", &UITooltipTest::m_toolTip);
    fields.Required("m_stickyToolTip", &UITooltipTest::m_stickyToolTip);
    fields.Required("m_anchor", &UITooltipTest::m_anchor);
    fields.Operation("ShowTooltip", &UITooltipTest::ShowTooltip);
    fields.Operation("HideTooltip", &UITooltipTest::HideTooltip);
}

// Shows both kinds of tooltip at the same anchor with different offsets, so they can be compared
// side by side.
void UITooltipTest::ShowTooltip() {
    ui::UITooltip::PlaceAndShowTooltip(m_toolTip, m_anchor, {0, 65}, true, true);
    // The anchor and offset are passed in before the tooltip is shown.
    m_stickyToolTip->Init(m_anchor, {20, 0});
    m_stickyToolTip->Show();
}

void UITooltipTest::HideTooltip() {
    m_toolTip->Hide();
}

void EditorPlayAnimation::Describe(engine::Fields<EditorPlayAnimation>& fields) {
    fields.Optional("m_animationClip", &EditorPlayAnimation::m_animationClip);
    fields.Operation("OnPlayed", &EditorPlayAnimation::OnPlayed);
}

// Either lookup may find nothing. Without a timeline player no listener is added, and without an
// animator OnPlayed does nothing.
void EditorPlayAnimation::Awake() {
    m_director = engine::FindObjectOfType<engine::TimelinePlayer>();
    if (m_director) m_director->played.Add(this, [this](engine::TimelinePlayer&) { OnPlayed(); });
    m_animator = GetComponent<engine::Animator>();
}

void EditorPlayAnimation::OnPlayed() {
    if (m_animator) m_animator->Play(m_animationClip, 0, 0);
}

void EditorPlayTimeline::Describe(engine::Fields<EditorPlayTimeline>& fields) {
    fields.Optional("m_replayButton", &EditorPlayTimeline::m_replayButton);
    fields.Operation("PlayTimeline", &EditorPlayTimeline::PlayTimeline);
}

void EditorPlayTimeline::Awake() {
    m_director = engine::FindObjectOfType<engine::TimelinePlayer>();
}

void EditorPlayTimeline::SetReplayButtonVisibility(bool visible) {
    if (m_replayButton) m_replayButton->SetActive(visible);
}

void EditorPlayTimeline::PlayTimeline() {
    SetReplayButtonVisibility(false);
    if (!m_director) return;
    // Rewinds first, so a replay starts from the beginning instead of where the last run ended.
    m_director->SetTime(0);
    // Added before Play, so that even a very short run can't end unnoticed.
    m_director->stopped.Add(this, [this](engine::TimelinePlayer&) { OnStopped(); });
    m_director->Play();
}

void EditorPlayTimeline::OnStopped() {
    // Removes the listener added for this run; otherwise each replay would add one more and
    // OnStopped would run several times.
    if (m_director) m_director->stopped.RemoveAll(this);
    SetReplayButtonVisibility(true);
}

void QXTQuickTest::Describe(engine::Fields<QXTQuickTest>& fields) {
    fields.Operation("OnTest1", &QXTQuickTest::OnTest1);
    fields.Operation("OnTest2", &QXTQuickTest::OnTest2);
    fields.Operation("OnTest3", &QXTQuickTest::OnTest3);
}

// Builds the list on first use and returns the same one afterwards. The reference points into this
// component, and the callbacks use it too, so neither may outlive it.
const std::vector<QXTQuickTest::Button>& QXTQuickTest::buttons() {
    if (m_buttons.empty()) {
        m_buttons = {{"TEST 1", Bind(this, [this] { OnTest1(); })},
                     {"TEST 2", Bind(this, [this] { OnTest2(); })},
                     {"TEST 3", Bind(this, [this] { OnTest3(); })}};
    }
    return m_buttons;
}

void QXTQuickTest::OnTest1() {
    foundation::QsLogger::Instance().LogInformation("TEST 1");
}

void QXTQuickTest::OnTest2() {
    foundation::QsLogger::Instance().LogInformation("TEST 2");
}

void QXTQuickTest::OnTest3() {
    foundation::QsLogger::Instance().LogInformation("TEST 3");
}

}  // namespace kinfolds::devtools
