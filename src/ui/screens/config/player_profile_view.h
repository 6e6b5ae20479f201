/*
 * Splits the profile tab into a view that owns the widgets and a controller that reaches the
 * services. The view knows the controller only by its interface, and creates it in LoadModel.
 */
#pragma once

#include "ui/screens/config/config_screen.h"

namespace kinfolds::analytics {
// Declarations are enough here, since this header only names these types as template arguments.
// The source file includes what it needs to call them.
class IAnalyticsService;
}
namespace kinfolds::engine {
class InputField;
class Text;
}  // namespace kinfolds::engine
namespace kinfolds::state {
class IGameSettingsService;
class ISocialService;
}  // namespace kinfolds::state

namespace kinfolds::ui {

class IPlayerProfileScreenController {
public:
    // The message is for the player, and empty when the server has refused.
    using OnError = std::function<void(const std::string& message)>;

    virtual ~IPlayerProfileScreenController() = default;

    virtual std::string GetPlayerName() const = 0;
    // The outcome comes through the callbacks and not as a return value, so what they capture must
    // last until then.
    virtual void ChangePlayerName(const std::string& name, Action onSuccess, OnError onError) = 0;
    virtual std::string GetUserID() const = 0;
    virtual std::string GetTrackingId() const = 0;
};

// Keeps no copy of the name or the ids. Each getter asks its service again, so a changed name
// shows at the next read.
class PlayerProfileScreenController : public IPlayerProfileScreenController {
public:
    std::string GetPlayerName() const override;
    void ChangePlayerName(const std::string& name, Action onSuccess, OnError onError) override;
    std::string GetUserID() const override;
    std::string GetTrackingId() const override;

private:
    foundation::ServiceWrapper<state::ISocialService> m_socialService;
    foundation::ServiceWrapper<analytics::IAnalyticsService> m_analyticsService;
};

// The player's name, which they can change, and the ids and version that support asks for.
class PlayerProfileView : public engine::UiComponent, public IConfigView {
public:
    static void Describe(engine::Fields<PlayerProfileView>& fields);

    void LoadModel(Screen& screen) override;
    void OnGetFocus() override;
    // Drops the input field's listeners, which OnGetFocus adds again.
    void OnLoseFocus() override { m_whileFocused.RenewLifetime(); }
    void CopyToClipboard() const;

private:
    void OnEndEdit();
    std::string TrackingIdText() const;
    std::string VersionText() const;

    engine::Ref<engine::InputField> m_nameInputField;
    engine::Ref<engine::Text> m_userIdText;
    engine::Ref<engine::Text> m_trackingIdText;
    engine::Ref<engine::Text> m_versionText;
    // The popup that holds this tab, set in LoadModel. The view refreshes it and shows
    // notifications through it.
    engine::Ref<Screen> m_screen;
    foundation::ServiceWrapper<state::IGameSettingsService> m_gameSettingsService;
    std::shared_ptr<IPlayerProfileScreenController> m_controller;
    // The listeners of the input field hang on this owner, and renewing its lifetime cuts them all
    // off.
    Owner m_whileFocused;
};

}  // namespace kinfolds::ui
