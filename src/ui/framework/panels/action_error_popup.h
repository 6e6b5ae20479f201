/*
 * Declares an error dialog and the parameters that decide its texts and buttons. A caller fills in
 * ActionErrorPopupParameters, joining button flags with the | operator, and the popup tests them
 * one at a time through CheckButton. The controller types have no behaviour of their own; they
 * only fit the popup into the scheme of real and mock controllers that LoadController uses.
 */
#pragma once

#include "device/assets/address_references.h"
#include "ui/framework/screens/screen.h"

namespace kinfolds::engine {
class Button;
class Text;
}  // namespace kinfolds::engine

namespace kinfolds::ui {

struct ActionErrorPopupParameters : ScreenParameters {
    // Each single option is a separate bit, so one int can hold any mix of them. A new option
    // needs the next free power of two, here 128.
    enum class ButtonFlags {
        None = 0,
        ClearPlayerPrefs = 2,
        ClearPersistency = 4,
        RestartApp = 8,
        CloseApp = 16,
        Ignore = 32,
        UpdateApp = 64,
        RestartWithOptions = ClearPlayerPrefs | ClearPersistency | RestartApp,
        // This is 2 + 4 + 16 = 22, the same pair of clear options with closing in place of
        // restarting.
        CloseWithOptions = ClearPlayerPrefs | ClearPersistency | CloseApp,
        // -1 has every bit set, so an option added later is included without a change here.
        All = -1,
    };

    // A scoped enum has no | of its own, so callers need this one to build a mix. The combined
    // values above do without it, because inside the enum's braces the enumerators still count as
    // ints.
    friend constexpr ButtonFlags operator|(ButtonFlags a, ButtonFlags b) {
        return static_cast<ButtonFlags>(static_cast<int>(a) | static_cast<int>(b));
    }
    // True when at least one bit is shared, so a combined flag passes if any of its parts is
    // present. With buttons at 14, RestartApp gives 14 & 8 = 8 and passes, while CloseApp gives 14
    // & 16 = 0 and does not. None never passes.
    bool CheckButton(ButtonFlags flag) const { return (static_cast<int>(buttons) & static_cast<int>(flag)) != 0; }

    // Parameters that say nothing about buttons offer them all.
    ButtonFlags buttons = ButtonFlags::All;
    std::string errorDescription;
    std::string extendedDescription;
};

class IActionErrorPopupController {
public:
    virtual ~IActionErrorPopupController() = default;
};
class ActionErrorPopupController : public IActionErrorPopupController {};
// Being an Asset as well lets a mock be held in m_mockModel.
class ActionErrorPopupControllerMock : public engine::Asset, public IActionErrorPopupController {};

// Reports a failure to a developer, with ways to recover from it. While it is open it keeps itself in front.
class ActionErrorPopup : public Popup, public foundation::IMessageListener {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::ActionErrorPopup::PF_ActionErrorPopup;
    static constexpr const char* ClearPlayerPrefsInfo =
        "- <u>Clear Player Prefs:</u> Reset your cached user Id and login credentials. Will most likely create a new "
        "user in the server.";
    static constexpr const char* ClearPersistencyInfo =
        "- <u>Clear Local Persistency:</u> Delete your local persistency files. Your profile should be recovered from "
        "server next time you log in. Could be useful if they are corrupted.";

    static void Describe(engine::Fields<ActionErrorPopup>& fields);

    void OnClickCopyTrace() const;
    void OnClickClearPlayerPrefs() const;
    void OnClickClearPersistence() const;
    void OnClickRestartApp() const;
    void OnClickCloseApp() const;
    void OnClickUpdateApp() const;

    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

private:
    void LoadController() override;
    // Puts the fallback error in place first, so the labels and buttons have a defined state
    // before real parameters arrive.
    void OnInitialize() override { OnConfigureWithParams(nullptr); }
    void OnConfigureWithParams(const ScreenParametersPtr& parameters) override;
    void OnOpen() override;
    void OnClose() override;

    void ShowButtons(const ActionErrorPopupParameters& parameters) const;
    // Runs on past the call that starts it, as it waits for the next frame before it reopens the
    // popup.
    Task<> ReturnToFront();

    engine::Ref<engine::Text> m_errorDescription;
    engine::Ref<engine::Text> m_extendedDescription;
    engine::Ref<engine::Text> m_buttonsInfoText;
    engine::Ref<engine::Text> m_userIdText;
    engine::Ref<engine::Text> m_gameVersionText;
    engine::Ref<engine::Button> m_clearPlayerPrefsButton;
    engine::Ref<engine::Button> m_clearPersistencyButton;
    engine::Ref<engine::Button> m_restartAppButton;
    engine::Ref<engine::Button> m_closeAppButton;
    engine::Ref<engine::Button> m_ignoreButton;
    engine::Ref<engine::Button> m_updateAppButton;
    bool m_useMockData = false;
    std::shared_ptr<engine::Asset> m_mockModel;
    std::shared_ptr<IActionErrorPopupController> m_controller;
};

}  // namespace kinfolds::ui
