/*
 * Implements five sections of the cheats panel: player profile, joining a kinfold, game speed and
 * battle display, window shape, and loading report with memory overlay. Each follows the same
 * path: Describe registers its widgets, SetUpSection resolves services and attaches listeners, and
 * handlers then act on a service, the stored preferences or the engine. Sections with a refresh
 * method read the values back from their source after a change, so the widgets show what is in
 * effect. Choices that outlast the session go through the shared cheats preferences, which the
 * code allows to be missing.
 */
#include "devtools/cheats/player_cheats.h"

#include <fmt/format.h>

#include "base/format.h"
#include "base/frame_time.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/currency/currency_table.h"
#include "content/tables/currency_plain.h"
#include "device/prefs/player_prefs.h"
#include "engine/scene/engine.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "foundation/application/application_service.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/messaging/messenger_events.h"
#include "kinfold/kinfold_service.h"
#include "network/network_service.h"
#include "platform/desktop.h"
#include "state/content/content_service.h"
#include "state/features/feature_service.h"
#include "state/player/player_profile_service.h"
#include "state/wallet/currency_service.h"

namespace kinfolds::devtools {

using engine::Fields;
using foundation::LogChannels;
using foundation::ServiceLocator;

namespace Events = foundation::MessengerEvents;

// Player profile ----------------------------------------------------------------------------------------------------

void CheatsSectionPlayerProfile::Describe(Fields<CheatsSectionPlayerProfile>& fields) {
    fields.Base<CheatsUISection>();
    fields.Required("m_playerLevelLabel", &CheatsSectionPlayerProfile::m_playerLevelLabel);
    fields.Required("m_expLabel", &CheatsSectionPlayerProfile::m_expLabel);
    fields.Required("m_levelUpButton", &CheatsSectionPlayerProfile::m_levelUpButton);
    fields.Required("m_resetUserButton", &CheatsSectionPlayerProfile::m_resetUserButton);
    fields.Required("m_resetConfirmDialog", &CheatsSectionPlayerProfile::m_resetConfirmDialog);
    fields.Required("m_minutesToRewindField", &CheatsSectionPlayerProfile::m_minutesToRewindField);
    fields.Required("m_rewindButton", &CheatsSectionPlayerProfile::m_rewindButton);
    fields.Required("m_24HoursButton", &CheatsSectionPlayerProfile::m_24HoursButton);
    fields.Required("m_7DaysHoursButton", &CheatsSectionPlayerProfile::m_7DaysHoursButton);
}

void CheatsSectionPlayerProfile::SetUpSection() {
    m_networkService = Resolve<network::INetworkService>();
    m_currencyService = Resolve<state::ICurrencyService>();
    m_playerProfileService = Resolve<state::IPlayerProfileService>();
    m_cheatsPlayerPrefs = cheatsPlayerPrefs();
    m_applicationService = Resolve<foundation::IApplicationService>();
    if (const auto content = Resolve<state::IContentService>())
        m_currencyPlainTable = content->catalog()->CurrencyPlainTable();
    m_levelUpButton->onClick.Add(this, &CheatsSectionPlayerProfile::OnLevelUp);
    m_resetUserButton->onClick.Add(this, &CheatsSectionPlayerProfile::OnResetUser);
    // The dialog starts out hidden; OnResetUser is what opens it.
    m_resetConfirmDialog->Close();
    m_rewindButton->onClick.Add(this, &CheatsSectionPlayerProfile::OnRewind);
    // 1440 minutes is one day and 10080 below is seven. These buttons fill in the field and leave
    // the rewind itself to its own button.
    m_24HoursButton->onClick.Add(this, [this] { m_minutesToRewindField->SetText("1440"); });
    m_7DaysHoursButton->onClick.Add(this, [this] { m_minutesToRewindField->SetText("10080"); });
    RefreshLevel();
}

void CheatsSectionPlayerProfile::OnSectionOpen() {
    CheatsUISection::OnSectionOpen();
    RefreshLevel();
}

// Shows total experience against the total at which the next level begins, not progress within the
// level. At level 4 with 350 experience, and level 5 starting at 500, the label reads 350/500.
void CheatsSectionPlayerProfile::RefreshLevel() {
    if (!m_playerProfileService) return;
    const int level = m_playerProfileService->GetPlayerLevel();
    m_playerLevelLabel->SetText(std::to_string(level));
    m_expLabel->SetText(
        Format("{0}/{1}", m_playerProfileService->GetPlayerXp(), m_playerProfileService->GetLevelBaseXp(level + 1)));
}

// Levels up by granting exactly the missing experience instead of setting a level. With 350
// experience and a next level that starts at 500, it asks for 150. The amounts are unsigned, so
// without the early return a player already past 500 would get a huge wrapped difference.
void CheatsSectionPlayerProfile::OnLevelUp() {
    const int level = m_playerProfileService->GetPlayerLevel();
    const uint64_t experience = m_playerProfileService->GetPlayerXp();
    const uint64_t nextLevelStart = m_playerProfileService->GetLevelBaseXp(level + 1);
    // Past the start of the next level there is nothing to make up.
    if (nextLevelStart <= experience) return;
    const int playerXp = m_currencyPlainTable->GetIdFromSku(content::CurrencyDefinition::SkuPlayerXp);
    // Labels are refreshed from the callback of the request, not right after the call, when the
    // profile may still hold the old experience.
    m_currencyService->SendCheatAddCurrenciesRequest({{playerXp, nextLevelStart - experience}},
                                                     Bind(this, [this] { RefreshLevel(); }));
    // Comes after the request so that the flush covers it.
    m_networkService->FlushGameActions();
}

// Nothing is erased here: this just prepares the dialog and shows it. The first callback carries
// out the reset, the second closes the dialog. Setup precedes Open so that the text and both
// callbacks are in place once the dialog is visible.
void CheatsSectionPlayerProfile::OnResetUser() {
    m_resetConfirmDialog->Setup(
        "RESET USER", "Will erase all progress for this user and generate a new user Id.\n\nThe app will restart.",
        Bind(this,
             [this] {
                 // The restart hangs on the callback of the reset request. Restarting straight
                 // after sending could end the app before the request has been dealt with.
                 m_playerProfileService->SendCheatResetProgressionRequest(
                     Bind(this, [this] { m_applicationService->RestartApp(); }));
                 m_networkService->FlushGameActions();
             }),
        Bind(this, [this] { m_resetConfirmDialog->Close(); }));
    m_resetConfirmDialog->Open();
}

// Stores the number of minutes and quits; the rewind itself is not done in this session. An empty
// or unreadable field leaves the stored value as it was.
void CheatsSectionPlayerProfile::OnRewind() {
    if (m_minutesToRewindField->GetText().empty()) return;
    const std::optional<int> minutes = ReadNumber(m_minutesToRewindField);
    if (!minutes) return;
    // Written before the quit is requested, so the value is in the preferences by the time the app
    // shuts down.
    if (m_cheatsPlayerPrefs) m_cheatsPlayerPrefs->SetInt(Prefs::MinutesToRewindPlayerSession, *minutes);
    // Zero is stored without quitting, which makes it a way to cancel a rewind entered earlier.
    if (*minutes > 0) engine::Engine::Get().RequestQuit();
}

// Join a kinfold ----------------------------------------------------------------------------------------------------

void CheatsSectionJoinKinfoldById::Describe(Fields<CheatsSectionJoinKinfoldById>& fields) {
    fields.Base<CheatsUISection>();
    fields.Required("m_myKinfoldIdLabel", &CheatsSectionJoinKinfoldById::m_myKinfoldIdLabel);
    fields.Required("m_pasteClipboardButton", &CheatsSectionJoinKinfoldById::m_pasteClipboardButton);
    fields.Required("m_copyClipboardButton", &CheatsSectionJoinKinfoldById::m_copyClipboardButton);
    fields.Required("m_idToJoinInputField", &CheatsSectionJoinKinfoldById::m_idToJoinInputField);
    fields.Required("m_sendJoinButton", &CheatsSectionJoinKinfoldById::m_sendJoinButton);
}

void CheatsSectionJoinKinfoldById::SetUpSection() {
    m_kinfoldService = Resolve<kinfold::IKinfoldService>();
    m_networkService = Resolve<network::INetworkService>();
    // The label is filled once, at set-up, whereas OnCopy asks the service for the id each time.
    m_myKinfoldIdLabel->SetText(m_kinfoldService->GetKinfoldId());
    m_copyClipboardButton->onClick.Add(this, &CheatsSectionJoinKinfoldById::OnCopy);
    m_pasteClipboardButton->onClick.Add(this, &CheatsSectionJoinKinfoldById::OnPaste);
    m_sendJoinButton->onClick.Add(this, &CheatsSectionJoinKinfoldById::OnSend);
}

void CheatsSectionJoinKinfoldById::OnCopy() {
    platform::Desktop::SetClipboard(m_kinfoldService->GetKinfoldId());
}

void CheatsSectionJoinKinfoldById::OnPaste() {
    const std::string text = platform::Desktop::ReadClipboard();
    // An empty clipboard leaves whatever was already typed in the field.
    if (!text.empty()) m_idToJoinInputField->SetText(text);
}

// Sends the id as typed, with no check beyond its being non-empty, then flushes so the request
// does not wait for a later flush.
void CheatsSectionJoinKinfoldById::OnSend() {
    const std::string id = m_idToJoinInputField->GetText();
    if (id.empty()) return;
    m_kinfoldService->SendJoinKinfoldRequest(id);
    m_networkService->FlushGameActions();
    // The messenger is optional: its registration is tested before it is resolved, and without it
    // the request still goes out but the panel is not told to close.
    if (ServiceLocator::Instance().IsRegistered<foundation::IMessengerService>())
        Resolve<foundation::IMessengerService>()->Broadcast(Events::CloseCheats);
}

// Game --------------------------------------------------------------------------------------------------------------

void CheatsSectionGame::Describe(Fields<CheatsSectionGame>& fields) {
    fields.Base<CheatsUISection>();
    fields.Required("m_currentSpeedLabel", &CheatsSectionGame::m_currentSpeedLabel);
    fields.Required("m_speedSlider", &CheatsSectionGame::m_speedSlider);
    fields.Required("m_resetSpeedButton", &CheatsSectionGame::m_resetSpeedButton);
    fields.Required("m_allyFlyingNumberToggle", &CheatsSectionGame::m_allyFlyingNumberToggle);
    fields.Required("m_enemyFlyingNumberToggle", &CheatsSectionGame::m_enemyFlyingNumberToggle);
    fields.Required("m_allyLifeBarsToggle", &CheatsSectionGame::m_allyLifeBarsToggle);
    fields.Required("m_enemyLifeBarsToggle", &CheatsSectionGame::m_enemyLifeBarsToggle);
    fields.Required("m_bloodToggle", &CheatsSectionGame::m_bloodToggle);
}

void CheatsSectionGame::SetUpSection() {
    m_prefsCheatLocals = cheatsPlayerPrefs();
    // The feature service may be unregistered, so this pointer can stay null and each use below
    // checks it.
    if (ServiceLocator::Instance().IsRegistered<state::FeatureService>())
        m_featureService = Resolve<state::FeatureService>();
    m_speedSlider->onValueChanged.Add(this, &CheatsSectionGame::SetSpeed);
    m_resetSpeedButton->onClick.Add(this, &CheatsSectionGame::ResetSpeed);
    BindSwitch(m_allyFlyingNumberToggle, PrefsAllyFlyingNumber);
    BindSwitch(m_enemyFlyingNumberToggle, PrefsEnemyFlyingNumber);
    BindSwitch(m_allyLifeBarsToggle, PrefsAllyLifeBars);
    BindSwitch(m_enemyLifeBarsToggle, PrefsEnemyLifeBars);
    // Blood lives in the settings of the feature service and not in the preferences, so it does
    // not go through BindSwitch.
    m_bloodToggle->onValueChanged.Add(this, [this](bool on) {
        if (m_featureService) m_featureService->settings->blood = on;
        // Reads the value back. Without a feature service Refresh reports blood as on, so
        // switching the toggle off makes it jump back.
        Refresh();
    });
    Refresh();
}

// Stores the toggle under the given key. The listener keeps the bare pointer to the key, so the
// key must outlive the section; the callers pass static string constants. The toggle reference is
// used during this call and is not captured.
void CheatsSectionGame::BindSwitch(const engine::Ref<engine::Toggle>& toggle, const char* key) {
    toggle->onValueChanged.Add(this, [this, key](bool on) {
        if (m_prefsCheatLocals) m_prefsCheatLocals->SetBool(key, on);
        Refresh();
    });
}

// The time scale is global and is not saved to the preferences here. Both the slider and
// ResetSpeed end up in this method.
void CheatsSectionGame::SetSpeed(float speed) {
    Time::SetTimeScale(speed);
    Refresh();
}

// Copies the real state into the widgets. The WithoutNotify setters matter: a notifying one would
// call the listeners, which call Refresh again.
void CheatsSectionGame::Refresh() {
    m_speedSlider->SetValueWithoutNotify(Time::TimeScale());
    // The number is formatted first to fix it at two decimals, then put into the label text: a
    // scale of 1.5 gives "Game speed 1.50x".
    m_currentSpeedLabel->SetText(Format(GameSpeedString, fmt::format("{:.2f}", Time::TimeScale())));
    // A switch counts as on when there are no preferences or nothing is stored under its key.
    const auto stored = [this](const char* key) {
        return !m_prefsCheatLocals || m_prefsCheatLocals->GetBool(key, true);
    };
    m_allyFlyingNumberToggle->SetIsOnWithoutNotify(stored(PrefsAllyFlyingNumber));
    m_enemyFlyingNumberToggle->SetIsOnWithoutNotify(stored(PrefsEnemyFlyingNumber));
    m_allyLifeBarsToggle->SetIsOnWithoutNotify(stored(PrefsAllyLifeBars));
    m_enemyLifeBarsToggle->SetIsOnWithoutNotify(stored(PrefsEnemyLifeBars));
    m_bloodToggle->SetIsOnWithoutNotify(!m_featureService || m_featureService->blood());
}

// Display -----------------------------------------------------------------------------------------------------------

void CheatsSectionPCSettings::Describe(Fields<CheatsSectionPCSettings>& fields) {
    fields.Base<CheatsUISection>();
    fields.Optional("m_resolutionDropdown", &CheatsSectionPCSettings::m_resolutionDropdown);
    fields.Optional("m_aspectRatioDropdown", &CheatsSectionPCSettings::m_aspectRatioDropdown);
}

// Turns the two stored indexes into a height and a ratio, each checked separately. Indexes 2 and 1
// give 1440 and 9:18, so Width() is 720. A stored ratio index of 5 is past the end of the five
// ratios and becomes index 0, 9:16, while the height keeps its stored choice.
CheatsSectionPCSettings::Resolution CheatsSectionPCSettings::StoredResolution() const {
    const auto prefs = cheatsPlayerPrefs();
    int height = prefs ? prefs->GetInt(SelectedResolutionKey, DEFAULT_HEIGHT_IDX) : DEFAULT_HEIGHT_IDX;
    int ratio = prefs ? prefs->GetInt(SelectedAspectRatioKey, DEFAULT_AR_IDX) : DEFAULT_AR_IDX;
    // A stored index may come from another build with other choices.
    if (height < 0 || height >= static_cast<int>(std::size(HEIGHTS))) height = DEFAULT_HEIGHT_IDX;
    if (ratio < 0 || ratio >= static_cast<int>(std::size(ASPECT_RATIOS))) ratio = DEFAULT_AR_IDX;
    return {HEIGHTS[height], ASPECT_RATIOS[ratio]};
}

void CheatsSectionPCSettings::SetUpSection() {
    const auto prefs = cheatsPlayerPrefs();
    // Applies the same range rule as StoredResolution, so the entry shown in a dropdown agrees
    // with the resolution that would be used.
    const auto storedIndex = [&](const char* key, int fallback, int count) {
        const int index = prefs ? prefs->GetInt(key, fallback) : fallback;
        return index >= 0 && index < count ? index : fallback;
    };
    // Each dropdown is optional and set up independently of the other.
    if (m_resolutionDropdown) {
        std::vector<std::string> options;
        for (int height : HEIGHTS)
            options.push_back(std::to_string(height));
        // Clears existing entries first, because the index of an entry is used directly as an
        // index into HEIGHTS; a leftover option would shift them all.
        m_resolutionDropdown->ClearOptions();
        m_resolutionDropdown->AddOptions(options);
        m_resolutionDropdown->onValueChanged.Add(this, [this](int index) { OnChanged(SelectedResolutionKey, index); });
        // Set without notifying, otherwise setting up the section would run OnChanged and resize
        // the window.
        m_resolutionDropdown->SetValueWithoutNotify(
            storedIndex(SelectedResolutionKey, DEFAULT_HEIGHT_IDX, static_cast<int>(std::size(HEIGHTS))));
    }
    if (m_aspectRatioDropdown) {
        std::vector<std::string> options;
        // Options follow the order of ASPECT_RATIOS, as the chosen index is what gets stored.
        for (const auto& [x, y] : ASPECT_RATIOS)
            options.push_back(Format("{0}:{1}", x, y));
        m_aspectRatioDropdown->ClearOptions();
        m_aspectRatioDropdown->AddOptions(options);
        m_aspectRatioDropdown->onValueChanged.Add(this,
                                                  [this](int index) { OnChanged(SelectedAspectRatioKey, index); });
        m_aspectRatioDropdown->SetValueWithoutNotify(
            storedIndex(SelectedAspectRatioKey, DEFAULT_AR_IDX, static_cast<int>(std::size(ASPECT_RATIOS))));
    }
}

// Handles both dropdowns; the key tells which one changed. The index is stored first and both are
// then read back, so changing the height keeps the chosen ratio and the other way round.
void CheatsSectionPCSettings::OnChanged(const char* key, int index) {
    if (const auto prefs = cheatsPlayerPrefs()) prefs->SetInt(key, index);
    const Resolution resolution = StoredResolution();
    platform::Desktop::ResizeWindow(resolution.Width(), resolution.Height);
}

// Tech --------------------------------------------------------------------------------------------------------------

void CheatsSectionTech::Describe(Fields<CheatsSectionTech>& fields) {
    fields.Base<CheatsUISection>();
    fields.Required("m_loadingTextLabel", &CheatsSectionTech::m_loadingTextLabel);
    fields.Required("m_totalTimeLabel", &CheatsSectionTech::m_totalTimeLabel);
    fields.Optional("m_memoryProfilerRoot", &CheatsSectionTech::m_memoryProfilerRoot);
    // Exposed by name because this section attaches no listener for it in SetUpSection.
    fields.Operation("OnToggleMemoryProfiler", &CheatsSectionTech::OnToggleMemoryProfiler);
}

// Applies the remembered visibility. Without preferences or a stored value the overlay is hidden.
// It runs both from InitializeBeforeAwake and from SetUpSection, and repeating it is harmless
// because it sets a state instead of toggling one.
void CheatsSectionTech::RestoreMemoryProfiler() {
    if (!m_memoryProfilerRoot) return;
    const auto prefs = cheatsPlayerPrefs();
    m_memoryProfilerRoot->SetActive(prefs && prefs->GetBool(PlayerPrefsMemoryProfilerToggled, false));
}

void CheatsSectionTech::SetUpSection() {
    RestoreMemoryProfiler();
    const auto prefs = cheatsPlayerPrefs();
    // The report is read once, at set-up; when none is stored the text is empty and the time is 0.
    m_loadingTextLabel->SetText(prefs ? prefs->GetString(PlayerPrefsLoadingText, "") : "");
    m_totalTimeLabel->SetText(Format("{0}", prefs ? prefs->GetFloat(PlayerPrefsLoadingTotalTime, 0) : 0.0f));
}

void CheatsSectionTech::OnToggleMemoryProfiler() {
    // The root is registered as optional, so a prefab without it still loads; the absence is
    // reported here, when someone tries to use it.
    if (!m_memoryProfilerRoot) {
        LogChannels::Cheats().LogErrorFormat(
            "Attempting to toggle the memory profiler widget, but it is not assigned - please check {0} prefab setup",
            GetSceneObject().Name());
        return;
    }
    // The new state is derived from the object itself and not from the preference, then stored so
    // that RestoreMemoryProfiler brings it back later.
    const bool shown = !m_memoryProfilerRoot->ActiveSelf();
    m_memoryProfilerRoot->SetActive(shown);
    if (const auto prefs = cheatsPlayerPrefs()) prefs->SetBool(PlayerPrefsMemoryProfilerToggled, shown);
}

}  // namespace kinfolds::devtools
