/*
 * Declares the player, kinfold, game, window and tech sections of the cheats panel, with the
 * preference keys and choice tables they use. All derive from CheatsUISection and override
 * SetUpSection, where services are resolved and listeners attached. The services are held as
 * shared pointers and may be null where a section can do without them.
 */
#pragma once

#include "devtools/cheats/currency_cheats.h"

namespace kinfolds::content {
class ICurrencyPlainTable;
}
namespace kinfolds::engine {
class Slider;
class Toggle;
}  // namespace kinfolds::engine
namespace kinfolds::foundation {
class IApplicationService;
}
namespace kinfolds::kinfold {
class IKinfoldService;
}
namespace kinfolds::state {
class FeatureService;
class IPlayerProfileService;
}  // namespace kinfolds::state

namespace kinfolds::devtools {

// The player's level, levelling up, starting over as a new player, and minutes to rewind before quitting.
class CheatsSectionPlayerProfile : public CheatsUISection {
public:
    struct Prefs {
        // The key under which OnRewind leaves the minutes; code reading the value must use the
        // same string.
        static constexpr const char* MinutesToRewindPlayerSession = "MinutesToRewindPlayerSession";
    };

    KINFOLDS_CHEATS_SECTION_NAME(CheatsSectionPlayerProfile)
    static void Describe(engine::Fields<CheatsSectionPlayerProfile>& fields);

    void OnSectionOpen() override;
    void OnSectionClose() override {}
    void OnLevelUp();
    void OnResetUser();
    void OnRewind();

protected:
    void SetUpSection() override;

private:
    void RefreshLevel();

    engine::Ref<engine::Text> m_playerLevelLabel;
    engine::Ref<engine::Text> m_expLabel;
    engine::Ref<engine::Button> m_levelUpButton;
    engine::Ref<engine::Button> m_resetUserButton;
    engine::Ref<CheatsUIDialog> m_resetConfirmDialog;
    engine::Ref<engine::InputField> m_minutesToRewindField;
    engine::Ref<engine::Button> m_rewindButton;
    engine::Ref<engine::Button> m_24HoursButton;
    engine::Ref<engine::Button> m_7DaysHoursButton;
    std::shared_ptr<network::INetworkService> m_networkService;
    std::shared_ptr<state::ICurrencyService> m_currencyService;
    std::shared_ptr<state::IPlayerProfileService> m_playerProfileService;
    std::shared_ptr<device::IQsPlayerPrefs> m_cheatsPlayerPrefs;
    std::shared_ptr<foundation::IApplicationService> m_applicationService;
    // Filled from the content catalog during set-up and not owned; OnLevelUp uses it to find the
    // id of the experience currency.
    const content::ICurrencyPlainTable* m_currencyPlainTable = nullptr;
};

// The player's kinfold id, to copy, and joining another kinfold by its id.
class CheatsSectionJoinKinfoldById : public CheatsUISection {
public:
    KINFOLDS_CHEATS_SECTION_NAME(CheatsSectionJoinKinfoldById)
    static void Describe(engine::Fields<CheatsSectionJoinKinfoldById>& fields);

    void OnCopy();
    void OnPaste();
    void OnSend();

protected:
    void SetUpSection() override;

private:
    engine::Ref<engine::Text> m_myKinfoldIdLabel;
    engine::Ref<engine::Button> m_pasteClipboardButton;
    engine::Ref<engine::Button> m_copyClipboardButton;
    engine::Ref<engine::InputField> m_idToJoinInputField;
    engine::Ref<engine::Button> m_sendJoinButton;
    std::shared_ptr<kinfold::IKinfoldService> m_kinfoldService;
    std::shared_ptr<network::INetworkService> m_networkService;
};

// Game speed, the battle's damage numbers and life bars, and blood.
class CheatsSectionGame : public CheatsUISection {
public:
    static constexpr const char* PrefsAllyFlyingNumber = "PrefsAllyFlyingNumber";
    static constexpr const char* PrefsEnemyFlyingNumber = "PrefsEnemyFlyingNumber";
    // The stored key is this exact string, which differs from the constant's name. Changing it
    // would make the game ignore a choice already saved under it.
    static constexpr const char* PrefsAllyLifeBars = "PrefsAlliLifeBars";
    static constexpr const char* PrefsEnemyLifeBars = "PrefsEnemyLifeBars";
    // {0} receives the speed already formatted as text, so the number of decimals is decided in
    // Refresh.
    static constexpr const char* GameSpeedString = "Game speed {0}x";

    KINFOLDS_CHEATS_SECTION_NAME(CheatsSectionGame)
    static void Describe(engine::Fields<CheatsSectionGame>& fields);

    void SetSpeed(float speed);
    // A time scale of 1 is normal speed.
    void ResetSpeed() { SetSpeed(1); }

protected:
    void SetUpSection() override;

private:
    void Refresh();
    void BindSwitch(const engine::Ref<engine::Toggle>& toggle, const char* key);

    engine::Ref<engine::Text> m_currentSpeedLabel;
    engine::Ref<engine::Slider> m_speedSlider;
    engine::Ref<engine::Button> m_resetSpeedButton;
    engine::Ref<engine::Toggle> m_allyFlyingNumberToggle;
    engine::Ref<engine::Toggle> m_enemyFlyingNumberToggle;
    engine::Ref<engine::Toggle> m_allyLifeBarsToggle;
    engine::Ref<engine::Toggle> m_enemyLifeBarsToggle;
    engine::Ref<engine::Toggle> m_bloodToggle;
    std::shared_ptr<device::IQsPlayerPrefs> m_prefsCheatLocals;
    // Null when the service is not registered; blood then shows as on and changes to it are
    // dropped.
    std::shared_ptr<state::FeatureService> m_featureService;
};

// The window's resolution and shape, as on the phones the game is made for.
class CheatsSectionPCSettings : public CheatsUISection {
public:
    // Window heights in pixels. The preferences hold an index into this array and not the height,
    // so reordering it or inserting in the middle changes what a stored choice means; new heights
    // belong at the end.
    static constexpr int HEIGHTS[] = {800, 1080, 1440};
    // Index 1 is 1080. It is also the fallback for a bad stored index, so it must stay within
    // HEIGHTS.
    static constexpr int DEFAULT_HEIGHT_IDX = 1;
    // Width to height, each narrower than tall. The same rule on order applies as for HEIGHTS,
    // since the index is stored.
    static constexpr std::pair<float, float> ASPECT_RATIOS[] = {{9, 16}, {9, 18}, {9, 19}, {9, 21}, {10, 16}};
    static constexpr int DEFAULT_AR_IDX = 0;
    static constexpr const char* SelectedResolutionKey = "ChetosSectionPCSettings.SelectedResolution";
    static constexpr const char* SelectedAspectRatioKey = "ChetosSectionPCSettings.SelectedAspectRatio";

    struct Resolution {
        int Height = 1080;
        std::pair<float, float> AspectRatio{9, 16};
        // Derives the width from the height and drops the fraction: 9:16 at 1080 is 607.5 and
        // gives 607, and 9:21 at 800 is about 342.9 and gives 342. The pair holds floats, so the
        // division keeps its fraction; with integers 9 / 16 would be 0.
        int Width() const {
            return static_cast<int>(AspectRatio.first / AspectRatio.second * static_cast<float>(Height));
        }
        float AspectRatioAsFloat() const { return AspectRatio.first / AspectRatio.second; }
    };

    KINFOLDS_CHEATS_SECTION_NAME(CheatsSectionPCSettings)
    static void Describe(engine::Fields<CheatsSectionPCSettings>& fields);

    // The stored choice, with the default for an index that is out of range.
    Resolution StoredResolution() const;

protected:
    void SetUpSection() override;

private:
    // Receives the preference key of the dropdown that changed and the index picked in it.
    void OnChanged(const char* key, int index);

    // Both dropdowns may be unassigned; SetUpSection skips the one that is missing.
    engine::Ref<engine::Dropdown> m_resolutionDropdown;
    engine::Ref<engine::Dropdown> m_aspectRatioDropdown;
};

// The last loading's report, and the memory overlay.
class CheatsSectionTech : public CheatsUISection {
public:
    // This section reads the two loading keys and does not write them; the toggled key below is
    // both read and written here.
    static constexpr const char* PlayerPrefsLoadingText = "loading_text";
    static constexpr const char* PlayerPrefsLoadingTotalTime = "loading_total_time";
    static constexpr const char* PlayerPrefsMemoryProfilerToggled = "memory_profiler_toggled";

    KINFOLDS_CHEATS_SECTION_NAME(CheatsSectionTech)
    static void Describe(engine::Fields<CheatsSectionTech>& fields);

    // Restores the overlay ahead of SetUpSection, so its remembered state does not depend on the
    // section having been set up.
    void InitializeBeforeAwake() override { RestoreMemoryProfiler(); }
    void OnToggleMemoryProfiler();

protected:
    void SetUpSection() override;

private:
    void RestoreMemoryProfiler();

    engine::Ref<engine::Text> m_loadingTextLabel;
    engine::Ref<engine::Text> m_totalTimeLabel;
    // Optional; it is checked for null before each use.
    engine::Ref<engine::SceneObject> m_memoryProfilerRoot;
};

}  // namespace kinfolds::devtools
