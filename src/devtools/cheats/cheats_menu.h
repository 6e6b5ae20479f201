#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/scene/component.h"
#include "foundation/messaging/messenger_service.h"

namespace kinfolds::device {
class IQsPlayerPrefs;
}

namespace kinfolds::engine {
class Button;
class Dropdown;
class Image;
class RectTransform;
class Text;
}  // namespace kinfolds::engine

namespace kinfolds::devtools {

class CheatsUISection;

// The developers' panel over the game. It holds the menu root, which it shows and hides as a whole, and the button
// that opens it. The menu stays hidden until asked for, and the sections below it only get their early hook.
class CheatsController : public engine::Component, public foundation::IMessageListener {
public:
    static constexpr float kHoldSecondsToOpen = 3.0f;

    static void Describe(engine::Fields<CheatsController>& fields);

    bool isCheatMenuOpen() const;
    void Open() { Toggle(true); }
    void Close() { Toggle(false); }
    void Toggle() { Toggle(!isCheatMenuOpen()); }
    void Toggle(bool open);
    void OnCheatButtonClicked() { Toggle(); }
    // Opens the menu after the pointer is held for longer than three seconds. Whoever wants that calls it each frame.
    void CheckLongPressedToOpen();

    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    engine::Ref<engine::SceneObject> m_cheatMenu;
    float m_openTouchTimer = 0;
    std::shared_ptr<foundation::IMessengerService> m_messenger;
};

// The menu's title bar: closing, going back and hiding the game's interface under the menu.
class CheatsUIMenu : public engine::Component {
public:
    static void Describe(engine::Fields<CheatsUIMenu>& fields);

private:
    void Start() override;
    void BroadcastClose() const;
    void ToggleGameUI() const;

    engine::Ref<engine::Button> m_closeButton;
    engine::Ref<engine::Button> m_backToDebuggerButton;
    engine::Ref<engine::Button> m_toggleUIButton;
    std::shared_ptr<foundation::IMessengerService> m_messengerService;
};

// The header of a section: its title bar, which folds the section's body in and out. Whether a kind of section is
// unfolded is kept in the cheats preferences, so the menu opens as it was left.
class CheatsUISectionHeader : public engine::Component {
public:
    static constexpr const char* PrefsKeyPrefix = "CheatsSection.IsExpanded.";

    static void Describe(engine::Fields<CheatsUISectionHeader>& fields);

    bool isExpanded() const;
    void SetExpanded(bool expand) { ToggleExpanded(expand); }
    const std::string& prefsKey();
    // Throws when the header has no section above or below it.
    CheatsUISection& section();
    void SetSection(CheatsUISection* section);

    void ToggleExpanded(bool expand);
    void OnButtonClick() { ToggleExpanded(!isExpanded()); }

    Event<> onSectionOpen;
    Event<> onSectionClose;

private:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    engine::Ref<engine::SceneObject> m_content;
    engine::Ref<engine::Button> m_expandButton;
    engine::Ref<engine::Transform> m_arrowIcon;
    std::shared_ptr<device::IQsPlayerPrefs> m_localPlayerPrefs;
    std::string m_prefsKey;
    engine::Ref<CheatsUISection> m_section;
    bool m_started = false;
};

// The base of every section. A section is set up the first time it is opened, and opened again, to refresh, each time
// it is unfolded or the menu is shown with it unfolded.
class CheatsUISection : public engine::Component {
public:
    static void Describe(engine::Fields<CheatsUISection>& fields);

    // The cheats preferences, or null while there is no preference service.
    static std::shared_ptr<device::IQsPlayerPrefs> cheatsPlayerPrefs();

    // The name under which the section's unfolding is stored, as the class is known in saved preferences.
    virtual std::string className() const = 0;
    bool isSetUp() const { return m_initilized; }

    virtual void InitializeBeforeAwake() {}
    virtual void OnSectionOpen();
    virtual void OnSectionClose() {}

protected:
    virtual void SetUpSection() {}
    void Awake() override;
    void OnDestroy() override;

    engine::Ref<CheatsUISectionHeader> m_header;

private:
    bool m_initilized = false;
};

// A dropdown of texts whose choices are replaced as a whole.
class CheatsUIDropdown : public engine::Component {
public:
    static void Describe(engine::Fields<CheatsUIDropdown>& fields);

    const engine::Ref<engine::Dropdown>& dropdown() const { return m_dropdown; }
    const std::vector<std::string>& GetAllOptions() const;
    // The listener, which may be empty, is added after the first option is chosen, so it does not hear that choice.
    void SetUpDropdown(const std::vector<std::string>* options, std::function<void(int)> onValueChanged);
    void UpdateDropdownValues(const std::vector<std::string>& options);
    // Empty, with a log line, when there are no options.
    std::string GetCurrentTextValue() const;

private:
    void ReplaceOptions(const std::vector<std::string>* options);

    engine::Ref<engine::Dropdown> m_dropdown;
};

// A question with a confirm and a cancel button. Opening it lays it over the whole menu; neither answer closes it by
// itself, so the action given decides.
class CheatsUIDialog : public engine::Component {
public:
    static void Describe(engine::Fields<CheatsUIDialog>& fields);

    // Either action may be empty. This does not show the dialog.
    void Setup(const std::string& title, const std::string& message, Action onConfirm, Action onCancel);
    void Open() { Toggle(true); }
    void Close() { Toggle(false); }
    virtual void Toggle(bool toggle);
    virtual void OnConfirmClick();
    virtual void OnCancelClick();

private:
    void Start() override;

    engine::Ref<engine::Text> m_titleText;
    engine::Ref<engine::Text> m_messageText;
    engine::Ref<engine::Button> m_confirmButton;
    engine::Ref<engine::Button> m_cancelButton;
    engine::Ref<engine::Transform> m_parentBackup;
    Action m_onConfirm;
    Action m_onCancel;
};

// An icon beside an amount.
class CheatsUIIconAndAmount : public engine::Component {
public:
    static void Describe(engine::Fields<CheatsUIIconAndAmount>& fields);

    // Without an icon the picture is cleared.
    void SetValues(const engine::AssetReference* icon, const std::string& amount);

private:
    engine::Ref<engine::Image> m_iconImage;
    engine::Ref<engine::Text> m_amountLabel;
    // Counts the icons asked for, so that a late picture does not replace a newer one.
    int m_request = 0;
};

// An icon alone.
class CheatsUIIconImage : public engine::Component {
public:
    static void Describe(engine::Fields<CheatsUIIconImage>& fields);

    void SetIconImage(const engine::AssetReference* icon);

private:
    engine::Ref<engine::Image> m_iconImage;
    int m_request = 0;
};

// Loads an icon into an image; a request that is no longer the latest is dropped.
void LoadIconInto(const engine::Component& owner, engine::Ref<engine::Image> image, const engine::AssetReference* icon,
                  int& request);

}  // namespace kinfolds::devtools
