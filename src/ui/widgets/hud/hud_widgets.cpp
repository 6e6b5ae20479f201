/*
 * Widgets of the main screen and the battle: player name and experience, buttons that open the
 * settings screen, a fading dark layer, a coloured stat notice and a camera set-up for mockups.
 * The player view and the dark layer follow messenger events, and they add and remove themselves
 * as listeners when enabled and disabled. The player view keeps what it currently shows apart from
 * its target, so new experience can animate from the point already reached. The dark layer fades
 * between two colours taken from its image when it is enabled.
 */
#include "ui/widgets/hud/hud_widgets.h"

#include "engine/animation/tween_animation.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "foundation/application/engine_events_service.h"
#include "foundation/messaging/messenger_events.h"
#include "foundation/text/string_utils.h"
#include "presentation/camera/camera_kinfolds_service.h"
#include "state/features/feature_service.h"
#include "state/player/player_profile_service.h"
#include "state/player/social_service.h"
#include "ui/framework/ui_service.h"

namespace kinfolds::ui {

using namespace engine;
using foundation::PlayerXPData;
using foundation::ServiceLocator;
namespace Events = foundation::MessengerEvents;

namespace {

constexpr const char* kConfigScreenId = "ConfigScreen";
// Adding and removing listeners both walk this one list, so the two stay matched when an event is
// added.
constexpr std::array kDarkerEvents{Events::OpenBattleDarker, Events::CloseBattleDarker, Events::ClearBattleDarker};

}  // namespace

void PlayerInfoView::Describe(Fields<PlayerInfoView>& fields) {
    fields.Optional("m_picture", &PlayerInfoView::m_picture);
    fields.Optional("m_nameText", &PlayerInfoView::m_nameText);
    fields.Optional("m_levelText", &PlayerInfoView::m_levelText);
    fields.Optional("m_levelTextAnimation", &PlayerInfoView::m_levelTextAnimation);
    fields.Optional("m_xpBar", &PlayerInfoView::m_xpBar);
    fields.Optional("m_xpBarFillScale", &PlayerInfoView::m_xpBarFillScale);
    fields.Optional("m_xpAnimDurationPerLoop", &PlayerInfoView::m_xpAnimDurationPerLoop);
    fields.Operation("OnClick", &PlayerInfoView::OnClick);
}

void PlayerInfoView::OnEnable() {
    m_messengerService->AddListener(Events::PlayerNameChanged, this);
    m_messengerService->AddListener(Events::PlayerXPChanged, this);
    // Changes broadcast while the view was disabled were not heard, so the current values are read
    // afresh and shown without animation.
    Refresh(false);
}

void PlayerInfoView::OnDisable() {
    m_messengerService->RemoveListener(Events::PlayerNameChanged, this);
    m_messengerService->RemoveListener(Events::PlayerXPChanged, this);
}

// Chooses by the type of the data and not by the event's name, so a message with any other data
// changes nothing.
void PlayerInfoView::OnBroadcastMessage(const std::string&, const foundation::MessageData& data) {
    if (const auto* renamed = data.TryAs<foundation::PlayerNameChangedData>()) RefreshPlayerName(renamed->playerName);
    if (const auto* experience = data.TryAs<PlayerXPData>()) RefreshXP(*experience, true);
}

void PlayerInfoView::Refresh(bool animate) {
    RefreshPlayerName(m_socialService->GetPlayerName());
    const int level = m_playerProfileService->GetPlayerLevel();
    // Builds the same data that the experience event carries, so both routes share RefreshXP. The
    // base of the next level is the upper end of the bar.
    RefreshXP({.totalXp = m_playerProfileService->GetPlayerXp(),
               .level = level,
               .currentLevelBaseXp = m_playerProfileService->GetLevelBaseXp(level),
               .nextLevelBaseXp = m_playerProfileService->GetLevelBaseXp(level + 1)},
              animate);
}

void PlayerInfoView::RefreshPlayerName(const std::string& playerName) {
    if (!m_nameText) return;
    // With rich text off, markup typed into a player's name shows as plain characters.
    m_nameText->SetRichText(false);
    m_nameText->SetText(playerName);
}

// The share of the current level that is done: with a base of 1000, a next base of 1500 and a
// total of 1200 it is 200 / 500 = 0.4.
float PlayerInfoView::CalculateLevelProgress(const PlayerXPData& data) {
    return InverseLerp(static_cast<float>(data.currentLevelBaseXp), static_cast<float>(data.nextLevelBaseXp),
                       static_cast<float>(data.totalXp));
}

// Level and progress are joined into one number, so level 4 at 0.4 is 4.4 and a single tween can
// run across several levels. The target is recorded at once, while the shown values follow as the
// tween runs.
void PlayerInfoView::RefreshXP(const PlayerXPData& data, bool animate) {
    DisplayedInfo& shown = m_displayedInfo;
    // A tween still running would go on writing the bar alongside the new one. The shown total
    // stays where it stopped, and the next tween starts from there.
    std::exchange(m_xpBarTween, {}).Kill();
    shown.targetLevel = data.level;
    shown.targetTotalProgress = static_cast<float>(data.level) + CalculateLevelProgress(data);
    m_lastXpData = data;

    const float levelsToGo = shown.targetTotalProgress - shown.totalProgress;
    // The duration grows with the distance: from 3.5 to 5.25 at 1 second per loop takes 1.75
    // seconds. A total that is equal or lower is shown at once by the lines below, so the bar does
    // not run backwards.
    if (animate && levelsToGo > 0) {
        m_xpBarTween =
            Tweens::Value(*this, shown.totalProgress, shown.targetTotalProgress, m_xpAnimDurationPerLoop * levelsToGo,
                          [this](float value) { OnProgressStep(value); })
                .SetEase(Ease::OutQuint)
                .Play();
        return;
    }
    shown.level = data.level;
    shown.totalProgress = shown.targetTotalProgress;
    SetXpFill(shown.progress());
    SetLevelText(shown.level);
}

void PlayerInfoView::OnProgressStep(float totalProgress) {
    // The exchange stores the new level and returns the old one, so the text and its animation are
    // touched when the level changes and not at each step within it.
    if (const int level = ToInt(totalProgress); std::exchange(m_displayedInfo.level, level) != level) {
        SetLevelText(level);
        if (m_levelText && m_levelTextAnimation) m_levelTextAnimation->Restart();
    }
    m_displayedInfo.totalProgress = totalProgress;
    SetXpFill(m_displayedInfo.progress());
}

float PlayerInfoView::ScaleLevelProgress(float levelProgress) const {
    // Maps progress onto the range of slider values that the artwork uses: with a scale of (0.1,
    // 0.9), progress of 0.25 becomes 0.1 + 0.8 * 0.25 = 0.3.
    return Lerp(m_xpBarFillScale.x, m_xpBarFillScale.y, levelProgress);
}

void PlayerInfoView::SetXpFill(float levelProgress) {
    if (m_xpBar) m_xpBar->SetValue(ScaleLevelProgress(levelProgress));
}

void PlayerInfoView::SetLevelText(int level) {
    if (m_levelText) m_levelText->SetText(foundation::StringUtils::FormatNumber(level));
}

void PlayerInfoView::OnClick() {
    m_uiService->OpenScreen(kConfigScreenId);
}

void HudCurrenciesWidget::Describe(Fields<HudCurrenciesWidget>& fields) {
    fields.Required("m_openProfileButton", &HudCurrenciesWidget::m_openProfileButton);
}

void HudCurrenciesWidget::OnEnable() {
    m_openProfileButton->onClick.Add(this, &HudCurrenciesWidget::OnOpenProfileClick);
}

void HudCurrenciesWidget::OnDisable() {
    // The button may have been destroyed before this widget is disabled, as when a whole screen is
    // torn down.
    if (m_openProfileButton) m_openProfileButton->onClick.RemoveAll(this);
}

void HudCurrenciesWidget::OnOpenProfileClick() {
    m_uiService->OpenScreen(kConfigScreenId);
}

void SettingsButton::Awake() {
    // Cached here because OnEnable, which runs after Awake, uses it without a check.
    m_button = GetComponent<Button>();
}

void SettingsButton::OnEnable() {
    m_button->onClick.Add(this, &SettingsButton::OnButtonClick);
}

void SettingsButton::OnDisable() {
    if (m_button) m_button->onClick.RemoveAll(this);
}

void SettingsButton::OnButtonClick() {
    m_uiService->OpenScreen(kConfigScreenId);
}

void BattleDarkerUI::Describe(Fields<BattleDarkerUI>& fields) {
    fields.Required("m_canvas", &BattleDarkerUI::m_canvas);
    fields.Required("m_darkObject", &BattleDarkerUI::m_darkObject);
    fields.Required("m_darkImage", &BattleDarkerUI::m_darkImage);
    fields.Required("m_fadeToBlackSeconds", &BattleDarkerUI::m_fadeToBlackSeconds);
    fields.Optional("m_fadeToNormalSeconds", &BattleDarkerUI::m_fadeToNormalSeconds);
}

void BattleDarkerUI::Initialize(Ref<Camera> darkeningCamera) {
    m_canvas->worldCamera = std::move(darkeningCamera);
    m_canvas->planeDistance = 500;
    // The layer starts hidden, and an open event switches it on.
    m_darkObject->SetActive(false);
}

void BattleDarkerUI::OnEnable() {
    // The root is also built where there are no feature settings, and those leave it on.
    const auto& locator = ServiceLocator::Instance();
    if (locator.IsRegistered<state::FeatureService>() &&
        !locator.Get<state::FeatureService>()->abilitiesDarkScreenEnabled()) {
        return m_darkObject->SetActive(false);
    }
    for (const char* eventName : kDarkerEvents) {
        m_messengerService->AddListener(eventName, this);
    }
    // Records that the listeners were added. When the feature is off OnEnable returns before this,
    // and OnDisable then has nothing to remove.
    m_isListening = true;
    m_defaultColor = m_darkImage->GetColor();
    // Same colour with zero alpha, so a fade changes the opacity and not the tint.
    m_transparentColor = m_defaultColor.WithAlpha(0);
}

void BattleDarkerUI::OnDisable() {
    if (!std::exchange(m_isListening, false)) return;
    for (const char* eventName : kDarkerEvents) {
        m_messengerService->RemoveListener(eventName, this);
    }
}

void BattleDarkerUI::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData&) {
    if (eventName == Events::OpenBattleDarker) return OnOpenDarker();
    // The events other than opening both close the layer. Clearing does so at once, while a plain
    // close fades out.
    OnCloseDarker(eventName == Events::ClearBattleDarker);
}

void BattleDarkerUI::OnOpenDarker() {
    m_darkObject->SetActive(true);
    // The fade of an earlier close would otherwise go on writing the colour and switch the object
    // off at its end.
    Tweens::Kill(*m_darkImage);
    // Opening starts from transparent even if the layer was partly dark, since a cleared layer
    // keeps the colour it had when it was switched off.
    m_darkImage->SetColor(m_transparentColor);
    Tweens::Field(*m_darkImage, "color", m_defaultColor, m_fadeToBlackSeconds).SetEase(Ease::OutQuad).Play();
}

void BattleDarkerUI::OnCloseDarker(bool skipAnimation) {
    Tweens::Kill(*m_darkImage);
    if (skipAnimation) return m_darkObject->SetActive(false);
    // Starts from the present colour, so closing halfway through an opening fades out from there.
    // The object stays active until the fade is complete, or the fade would not be seen.
    Tweens::Field(*m_darkImage, "color", m_transparentColor, m_fadeToNormalSeconds)
        .SetEase(Ease::OutQuad)
        .OnComplete(Bind(this, [this] { m_darkObject->SetActive(false); }))
        .Play();
}

void StatIncrementNotification::Describe(Fields<StatIncrementNotification>& fields) {
    fields.Base<TextNotification>();
    fields.Required("m_positiveValueColor", &StatIncrementNotification::m_positiveValueColor);
    fields.Required("m_negativeValueColor", &StatIncrementNotification::m_negativeValueColor);
}

void StatIncrementNotification::Init(const std::string& text, float durationSecs) {
    TextNotification::Init(text, durationSecs);
    // The sign is read from the first character: "-5" takes the negative colour, while "+5", "5"
    // and "0" take the positive one. An empty text has no first character and leaves the colour as
    // it is.
    if (!text.empty()) m_textContent->SetColor(text.front() == '-' ? m_negativeValueColor : m_positiveValueColor);
}

void MockupController::Describe(Fields<MockupController>& fields) {
    fields.Required("m_cameraReferences", &MockupController::m_cameraReferences);
}

// Registers a camera service built from this object's own references, with a dummy in place of the
// engine events. Doing it in Awake makes the service available to components that look it up from
// Start onwards.
void MockupController::Awake() {
    ServiceLocator::Instance().Register<presentation::ICameraKinfoldsService>(
        std::make_shared<presentation::CameraKinfoldsService>(
            m_cameraReferences, std::make_shared<foundation::EngineEventsServiceDummy>()));
}

}  // namespace kinfolds::ui
