/*
 * Runs the cheat menu: a long press opens it, a CloseCheats broadcast closes it, and its foldable
 * sections keep their open or folded state in the cheat preferences. A header owns that state and
 * raises open and close events; its section listens to them and builds its content at the first
 * opening. The remaining classes are widgets for sections to use: a dropdown, a dialog that moves
 * to the root canvas while shown, and icons that load in the background.
 */
#include "devtools/cheats/cheats_menu.h"

#include "base/exceptions.h"
#include "base/frame_time.h"
#include "device/assets/asset_refs_service.h"
#include "device/prefs/player_prefs.h"
#include "engine/input/input.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text/text.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/messaging/messenger_events.h"
#include "ui/framework/ui_service.h"

namespace kinfolds::devtools {

using engine::Fields;
using engine::Ref;
using foundation::LogChannels;
using foundation::ServiceLocator;

namespace Events = foundation::MessengerEvents;

// The menu
// --------------------------------------------------------------------------------------------------------------

void CheatsController::Describe(Fields<CheatsController>& fields) {
    fields.Required("m_cheatMenu", &CheatsController::m_cheatMenu);
    fields.Operation("OnCheatButtonClicked", &CheatsController::OnCheatButtonClicked);
    fields.Operation("Open", &CheatsController::Open);
    fields.Operation("Close", &CheatsController::Close);
}

bool CheatsController::isCheatMenuOpen() const {
    return m_cheatMenu && m_cheatMenu->ActiveInHierarchy();
}

void CheatsController::Toggle(bool open) {
    if (m_cheatMenu) m_cheatMenu->SetActive(open);
}

void CheatsController::Awake() {
    m_cheatMenu->SetActive(false);
    // The true takes in inactive objects; sections under the menu, just hidden above, would
    // otherwise be passed over.
    for (const Ref<CheatsUISection>& section : GetComponentsInChildren<CheatsUISection>(true)) {
        section->InitializeBeforeAwake();
    }
}

void CheatsController::Start() {
    if (!ServiceLocator::Instance().IsRegistered<foundation::IMessengerService>()) return;
    m_messenger = ServiceLocator::Instance().Get<foundation::IMessengerService>();
    m_messenger->AddListener(Events::CloseCheats, this);
}

void CheatsController::OnDestroy() {
    // The messenger outlives the menu, which goes with every restart.
    if (m_messenger) m_messenger->RemoveListener(Events::CloseCheats, this);
    m_messenger.reset();
}

// Has to be called every frame, since it adds up frame times while the pointer is held: 50 frames
// of 0.02 seconds make one second. A new press starts from 0, so short taps do not add up.
void CheatsController::CheckLongPressedToOpen() {
    if (isCheatMenuOpen()) return;
    if (engine::Input::PointerPressed()) m_openTouchTimer = 0;
    if (!engine::Input::PointerHeld()) return;
    m_openTouchTimer += Time::DeltaTime();
    if (m_openTouchTimer > kHoldSecondsToOpen) Toggle();
}

void CheatsController::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData&) {
    if (eventName == Events::CloseCheats) Close();
}

void CheatsUIMenu::Describe(Fields<CheatsUIMenu>& fields) {
    fields.Required("m_closeButton", &CheatsUIMenu::m_closeButton);
    fields.Required("m_backToDebuggerButton", &CheatsUIMenu::m_backToDebuggerButton);
    fields.Required("m_toggleUIButton", &CheatsUIMenu::m_toggleUIButton);
}

void CheatsUIMenu::Start() {
    m_messengerService = ServiceLocator::Instance().Get<foundation::IMessengerService>();
    m_closeButton->onClick.Add(this, &CheatsUIMenu::BroadcastClose);
    m_backToDebuggerButton->onClick.Add(this, &CheatsUIMenu::BroadcastClose);
    m_toggleUIButton->onClick.Add(this, &CheatsUIMenu::ToggleGameUI);
}

// Hides nothing itself: the event reaches CheatsController::OnBroadcastMessage, which closes the
// menu.
void CheatsUIMenu::BroadcastClose() const {
    if (m_messengerService) m_messengerService->Broadcast(Events::CloseCheats);
}

void CheatsUIMenu::ToggleGameUI() const {
    const ServiceLocator& locator = ServiceLocator::Instance();
    if (!locator.IsRegistered<ui::IUIService>()) return;
    if (const Ref<engine::SceneObject> root = locator.Get<ui::IUIService>()->uiRoot()) {
        root->SetActive(!root->ActiveSelf());
    }
}

// Sections
// --------------------------------------------------------------------------------------------------------------

void CheatsUISection::Describe(Fields<CheatsUISection>& fields) {
    fields.Required("m_header", &CheatsUISection::m_header);
}

std::shared_ptr<device::IQsPlayerPrefs> CheatsUISection::cheatsPlayerPrefs() {
    // Asked anew each time: a restart replaces the preference service, and the channel with it.
    const ServiceLocator& locator = ServiceLocator::Instance();
    if (!locator.IsRegistered<device::IPlayerPrefsService>()) return nullptr;
    return locator.Get<device::IPlayerPrefsService>()->cheatsLocal();
}

// SetUpSection runs at the first opening, so a section that stays folded is not built. The flag is
// set after it, so a setup that throws is tried again at the next opening.
void CheatsUISection::OnSectionOpen() {
    if (m_initilized) return;
    SetUpSection();
    m_initilized = true;
}

void CheatsUISection::Awake() {
    m_header->SetSection(this);
    m_header->onSectionOpen.Add(this, [this] { OnSectionOpen(); });
    m_header->onSectionClose.Add(this, [this] { OnSectionClose(); });
}

void CheatsUISection::OnDestroy() {
    if (!m_header) return;
    m_header->onSectionOpen.RemoveAll(this);
    m_header->onSectionClose.RemoveAll(this);
}

void CheatsUISectionHeader::Describe(Fields<CheatsUISectionHeader>& fields) {
    fields.Required("m_content", &CheatsUISectionHeader::m_content);
    fields.Required("m_expandButton", &CheatsUISectionHeader::m_expandButton);
    fields.Required("m_arrowIcon", &CheatsUISectionHeader::m_arrowIcon);
    fields.Operation("OnButtonClick", &CheatsUISectionHeader::OnButtonClick);
}

// A key never stored reads as 0, so a section starts folded. The cast is needed because prefsKey
// fills its cache on first use.
bool CheatsUISectionHeader::isExpanded() const {
    return m_localPlayerPrefs &&
           m_localPlayerPrefs->GetInt(const_cast<CheatsUISectionHeader*>(this)->prefsKey(), 0) > 0;
}

// The key comes from the section's class name, so two sections of one class share their stored
// state, and renaming a class leaves its old state behind.
const std::string& CheatsUISectionHeader::prefsKey() {
    if (m_prefsKey.empty()) m_prefsKey = PrefsKeyPrefix + section().className();
    return m_prefsKey;
}

// The search serves a header that is asked before SetSection has been called. Parents are tried
// before children, inactive objects included, and the find is kept.
CheatsUISection& CheatsUISectionHeader::section() {
    if (!m_section) m_section = GetComponentInParent<CheatsUISection>(true);
    if (!m_section) m_section = GetComponentInChildren<CheatsUISection>(true);
    if (!m_section) {
        throw InvalidOperationException(
            "CheatsUISectionHeader: Couldn't find required component of type CheatsUISection in parent nor in "
            "children hierarchy.");
    }
    return *m_section;
}

void CheatsUISectionHeader::SetSection(CheatsUISection* section) {
    m_section = section;
}

void CheatsUISectionHeader::Awake() {
    if (!m_localPlayerPrefs) m_localPlayerPrefs = CheatsUISection::cheatsPlayerPrefs();
}

void CheatsUISectionHeader::Start() {
    m_expandButton->onClick.Add(this, &CheatsUISectionHeader::OnButtonClick);
    m_started = true;
    // Applies the state kept from last time: content and arrow are set, the same value is written
    // back, and the open or close event fires.
    ToggleExpanded(isExpanded());
}

void CheatsUISectionHeader::OnEnable() {
    // Before Start the stored state is applied there, which opens the section once.
    if (m_started && isExpanded()) onSectionOpen.Invoke();
}

// Hiding the menu tells an expanded section that it closes but leaves the stored value at 1, so
// OnEnable can open it again.
void CheatsUISectionHeader::OnDisable() {
    if (m_started && isExpanded()) onSectionClose.Invoke();
}

void CheatsUISectionHeader::ToggleExpanded(bool expand) {
    // Stored before the events, so a listener that asks isExpanded gets the new answer. Without
    // preferences the content and arrow still change, but isExpanded stays false.
    if (m_localPlayerPrefs) m_localPlayerPrefs->SetInt(prefsKey(), expand ? 1 : 0);
    m_content->SetActive(expand);
    m_arrowIcon->SetLocalEulerAngles({0, 0, expand ? 0.0f : 90.0f});
    expand ? onSectionOpen.Invoke() : onSectionClose.Invoke();
}

// Widgets
// ---------------------------------------------------------------------------------------------------------------

void CheatsUIDropdown::Describe(Fields<CheatsUIDropdown>& fields) {
    fields.Required("m_dropdown", &CheatsUIDropdown::m_dropdown);
}

const std::vector<std::string>& CheatsUIDropdown::GetAllOptions() const {
    return m_dropdown->Options();
}

void CheatsUIDropdown::SetUpDropdown(const std::vector<std::string>* options, std::function<void(int)> onValueChanged) {
    // The options go in first, so the value changes this makes do not reach the handler added
    // below.
    ReplaceOptions(options);
    if (onValueChanged) m_dropdown->onValueChanged.Add(this, std::move(onValueChanged));
}

void CheatsUIDropdown::UpdateDropdownValues(const std::vector<std::string>& options) {
    ReplaceOptions(&options);
}

void CheatsUIDropdown::ReplaceOptions(const std::vector<std::string>* options) {
    m_dropdown->ClearOptions();
    if (options) m_dropdown->AddOptions(*options);
    // The step to -1 keeps the 0 from being a repeat of the old selection, which may have been 0
    // in the former list.
    m_dropdown->SetValue(-1);
    m_dropdown->SetValue(0);
}

std::string CheatsUIDropdown::GetCurrentTextValue() const {
    const std::vector<std::string>& options = m_dropdown->Options();
    const int index = m_dropdown->Value();
    if (options.empty() || index < 0) {
        LogChannels::Cheats().LogInformationFormat("Dropdown {0} does not have any options", GetSceneObject().Name());
        return {};
    }
    // An index past the end gives the last option: value 5 with 3 options reads entry 2. The check
    // above for an empty list keeps size() - 1 from wrapping round.
    return options.at(std::min<std::size_t>(index, options.size() - 1));
}

void CheatsUIDialog::Describe(Fields<CheatsUIDialog>& fields) {
    fields.Required("m_titleText", &CheatsUIDialog::m_titleText);
    fields.Required("m_messageText", &CheatsUIDialog::m_messageText);
    fields.Required("m_confirmButton", &CheatsUIDialog::m_confirmButton);
    fields.Required("m_cancelButton", &CheatsUIDialog::m_cancelButton);
}

// Replaces the texts and both actions but shows nothing; Toggle does that. The click handlers look
// the actions up when clicked, so Setup can be called again for another question.
void CheatsUIDialog::Setup(const std::string& title, const std::string& message, Action onConfirm, Action onCancel) {
    m_titleText->SetText(title);
    m_messageText->SetText(message);
    m_onConfirm = std::move(onConfirm);
    m_onCancel = std::move(onCancel);
}

// Showing moves the dialog under the root canvas and stretches it over the whole of it, and hiding
// puts it back under its own parent.
void CheatsUIDialog::Toggle(bool toggle) {
    SetObjectActive(toggle);
    engine::Transform& transform = GetTransform();
    if (toggle) {
        // Taken once: at a second showing in a row the parent is already the root canvas, and
        // would be stored as the dialog's home.
        if (!m_parentBackup) m_parentBackup = transform.Parent();
        // The root of the menu's own interface: above it the menu may hang under objects that draw nothing.
        const Ref<engine::Canvas> canvas = m_parentBackup ? m_parentBackup->GetComponentInParent<engine::Canvas>(true)
                                                          : GetComponentInParent<engine::Canvas>(true);
        auto* root = canvas ? dynamic_cast<engine::RectTransform*>(&canvas->RootCanvas().GetTransform()) : nullptr;
        // With no root canvas, or when the dialog is that root itself, it is shown where it
        // stands.
        if (!root || root == &transform) return;
        transform.SetParent(root, false);
        if (auto* rect = dynamic_cast<engine::RectTransform*>(&transform)) {
            rect->SetAnchors({0, 0}, {1, 1});
            rect->SetOffsets({0, 0}, {0, 0});
        }
        transform.SetAsLastSibling();
    } else if (m_parentBackup) {
        transform.SetParent(m_parentBackup.get(), false);
    }
}

// Runs the action and no more; the dialog stays up until Toggle(false) is called.
void CheatsUIDialog::OnConfirmClick() {
    if (m_onConfirm) m_onConfirm();
}

void CheatsUIDialog::OnCancelClick() {
    if (m_onCancel) m_onCancel();
}

void CheatsUIDialog::Start() {
    m_confirmButton->onClick.Add(this, [this] { OnConfirmClick(); });
    m_cancelButton->onClick.Add(this, [this] { OnCancelClick(); });
}

// Puts a sprite that loads later into the image, unless a newer request has come since. The
// counter must live as long as owner, because the callback reads it through a pointer and is bound
// to that owner.
void LoadIconInto(const engine::Component& owner, Ref<engine::Image> image, const engine::AssetReference* icon,
                  int& request) {
    // Raised before any return, so clearing an icon also outdates a load under way: request 1 is
    // loading, a null icon raises the counter to 2, and the late sprite with mine at 1 is dropped.
    const int mine = ++request;
    if (!image) return;
    if (!icon || !icon->RuntimeKeyIsValid()) {
        image->SetSprite(nullptr);
        return;
    }
    const ServiceLocator& locator = ServiceLocator::Instance();
    if (!locator.IsRegistered<device::IAssetRefsService>()) return;
    const int* latest = &request;
    locator.Get<device::IAssetRefsService>()->LoadAssetAsync<engine::Sprite>(
        *icon, Bind(&owner, [image, mine, latest](std::shared_ptr<engine::Sprite> sprite) {
            if (image && mine == *latest) image->SetSprite(std::move(sprite));
        }));
}

void CheatsUIIconAndAmount::Describe(Fields<CheatsUIIconAndAmount>& fields) {
    fields.Required("m_iconImage", &CheatsUIIconAndAmount::m_iconImage);
    fields.Required("m_amountLabel", &CheatsUIIconAndAmount::m_amountLabel);
}

void CheatsUIIconAndAmount::SetValues(const engine::AssetReference* icon, const std::string& amount) {
    // The text shows at once, and the icon follows when it has loaded.
    m_amountLabel->SetText(amount);
    LoadIconInto(*this, m_iconImage, icon, m_request);
}

void CheatsUIIconImage::Describe(Fields<CheatsUIIconImage>& fields) {
    fields.Required("m_iconImage", &CheatsUIIconImage::m_iconImage);
}

void CheatsUIIconImage::SetIconImage(const engine::AssetReference* icon) {
    LoadIconInto(*this, m_iconImage, icon, m_request);
}

}  // namespace kinfolds::devtools
