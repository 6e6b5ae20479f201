/*
 * Fills an error dialog from its parameters and carries out the recovery step the user picks.
 * Configuring sets the texts, turns each button on or off from a set of flags, and adds the game
 * version and user id, with fallbacks for services that do not exist yet. From OnOpen to OnClose
 * the popup listens for other screens that open or take the focus, and answers by opening itself
 * again with the same parameters.
 */
#include "ui/framework/panels/action_error_popup.h"

#include "device/native/native_device.h"
#include "device/prefs/player_prefs.h"
#include "engine/assets/fields.h"
#include "engine/scene/engine.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/text/text.h"
#include "foundation/application/application_service.h"
#include "foundation/persistence/persistence_service_local.h"
#include "network/network_service.h"
#include "network/settings/environment.h"
#include "platform/desktop.h"
#include "state/settings/game_settings_service.h"
#include "ui/framework/ui_service.h"

namespace kinfolds::ui {

using foundation::ServiceWrapper;
namespace MessengerEvents = foundation::MessengerEvents;

namespace {

// The failure may have come before start-up installed the service.
template <class T>
std::shared_ptr<T> IfRegistered() {
    const auto& locator = foundation::ServiceLocator::Instance();
    // Asking IsRegistered first turns a missing service into null, which each caller has to handle
    // with a fallback of its own.
    return locator.IsRegistered<T>() ? locator.Get<T>() : nullptr;
}

std::string GameVersionLine() {
    const auto settings = IfRegistered<state::IGameSettingsService>();
    if (!settings) return "Unknown version (Unknown Environment)";
    return Format("v:{0} ({1})", settings->GetGameVersion().ToString(),
                  EnumName(settings->GetNetworkEnvironment().Type));
}

std::string UserIdLine() {
    const auto network = IfRegistered<network::INetworkService>();
    // A missing network service and an empty id end the same way, as "User Id: -", so the line is
    // never left without a value.
    const std::string userId = network ? network->GetCachedUUID() : "";
    return "User Id: " + (userId.empty() ? "-" : userId);
}

}  // namespace

void ActionErrorPopup::Describe(engine::Fields<ActionErrorPopup>& fields) {
    fields.Base<Screen>();
    fields.Required("m_errorDescription", &ActionErrorPopup::m_errorDescription);
    fields.Required("m_extendedDescription", &ActionErrorPopup::m_extendedDescription);
    fields.Required("m_buttonsInfoText", &ActionErrorPopup::m_buttonsInfoText);
    fields.Required("m_userIdText", &ActionErrorPopup::m_userIdText);
    fields.Required("m_gameVersionText", &ActionErrorPopup::m_gameVersionText);
    fields.Required("m_clearPlayerPrefsButton", &ActionErrorPopup::m_clearPlayerPrefsButton);
    fields.Required("m_clearPersistencyButton", &ActionErrorPopup::m_clearPersistencyButton);
    fields.Required("m_restartAppButton", &ActionErrorPopup::m_restartAppButton);
    fields.Required("m_closeAppButton", &ActionErrorPopup::m_closeAppButton);
    fields.Required("m_ignoreButton", &ActionErrorPopup::m_ignoreButton);
    fields.Required("m_updateAppButton", &ActionErrorPopup::m_updateAppButton);
    fields.Optional("m_useMockData", &ActionErrorPopup::m_useMockData);
    fields.Optional("m_mockModel", &ActionErrorPopup::m_mockModel);
    fields.Operation("OnClickCopyTrace", &ActionErrorPopup::OnClickCopyTrace);
    fields.Operation("OnClickClearPlayerPrefs", &ActionErrorPopup::OnClickClearPlayerPrefs);
    fields.Operation("OnClickClearPersistence", &ActionErrorPopup::OnClickClearPersistence);
    fields.Operation("OnClickRestartApp", &ActionErrorPopup::OnClickRestartApp);
    fields.Operation("OnClickCloseApp", &ActionErrorPopup::OnClickCloseApp);
    fields.Operation("OnClickUpdateApp", &ActionErrorPopup::OnClickUpdateApp);
}

void ActionErrorPopup::LoadController() {
    m_controller =
        ChooseController<IActionErrorPopupController, ActionErrorPopupController>(m_useMockData, m_mockModel);
}

void ActionErrorPopup::OnConfigureWithParams(const ScreenParametersPtr& parameters) {
    auto error = ParametersAs<ActionErrorPopupParameters>(parameters);
    // Null parameters, or parameters of another type, still give a usable popup. The fresh object
    // keeps the default button set, All, so every recovery option is offered along with "Unknown
    // Error". OnInitialize relies on this when it passes null.
    if (!error) {
        error = std::make_shared<ActionErrorPopupParameters>();
        error->errorDescription = "Unknown Error";
    }
    m_errorDescription->SetText(error->errorDescription);
    m_extendedDescription->SetText(error->extendedDescription);
    ShowButtons(*error);
    m_gameVersionText->SetText(GameVersionLine());
    m_userIdText->SetText(UserIdLine());
}

void ActionErrorPopup::ShowButtons(const ActionErrorPopupParameters& parameters) const {
    using enum ActionErrorPopupParameters::ButtonFlags;
    // Each button is set in both directions, so configuring the popup again leaves nothing over
    // from the last error. With RestartWithOptions, which is 2 + 4 + 8 = 14, the two clear buttons
    // and the restart button show, while the tests against 16, 32 and 64 give zero and hide the
    // rest.
    m_clearPlayerPrefsButton->SetObjectActive(parameters.CheckButton(ClearPlayerPrefs));
    m_clearPersistencyButton->SetObjectActive(parameters.CheckButton(ClearPersistency));
    m_restartAppButton->SetObjectActive(parameters.CheckButton(RestartApp));
    m_closeAppButton->SetObjectActive(parameters.CheckButton(CloseApp));
    m_ignoreButton->SetObjectActive(parameters.CheckButton(Ignore));
    m_updateAppButton->SetObjectActive(parameters.CheckButton(UpdateApp));

    // Only the two buttons that delete data get an explanation. When neither is offered the text
    // stays empty, and setting it wipes the earlier one.
    std::string explanation;
    // The std::string is needed because two C strings cannot be joined with a plus.
    if (parameters.CheckButton(ClearPlayerPrefs)) explanation += std::string("\n") + ClearPlayerPrefsInfo;
    if (parameters.CheckButton(ClearPersistency)) explanation += std::string("\n") + ClearPersistencyInfo;
    m_buttonsInfoText->SetText(explanation);
}

void ActionErrorPopup::OnOpen() {
    // Both events matter: a screen may open above this one, or one that is already open may take
    // the focus. OnClose must remove the same pair.
    messengerService()->AddListener(MessengerEvents::ScreenOpened, this);
    messengerService()->AddListener(MessengerEvents::ScreenGotFocus, this);
}

void ActionErrorPopup::OnClose() {
    messengerService()->RemoveListener(MessengerEvents::ScreenOpened, this);
    messengerService()->RemoveListener(MessengerEvents::ScreenGotFocus, this);
}

void ActionErrorPopup::OnBroadcastMessage(const std::string&, const foundation::MessageData& data) {
    // Payloads that are not a screen are ignored. So is the popup itself, since its own opening
    // would otherwise set off another one without end.
    if (const auto* screen = data.TryAs<Screen*>(); screen && *screen != this) ReturnToFront();
}

Task<> ActionErrorPopup::ReturnToFront() {
    // Waiting a frame keeps the reopening out of the broadcast that caused it.
    co_await NextFrame();
    // Passing the stored parameters on keeps the same error and the same buttons on display.
    uiService()->OpenPopup<ActionErrorPopup>(configParameters());
}

void ActionErrorPopup::OnClickCopyTrace() const {
    // Reads the labels and not the parameters, so the copy matches what is on display, including
    // the fallback texts. The error and its details come first, each followed by a blank line,
    // then the user id and the version.
    platform::Desktop::SetClipboard(Format("{0}\n\n{1}\n\n{2}\n{3}\n", m_errorDescription->GetText(),
                                           m_extendedDescription->GetText(), m_userIdText->GetText(),
                                           m_gameVersionText->GetText()));
}

void ActionErrorPopup::OnClickClearPlayerPrefs() const {
    ServiceWrapper<device::IPlayerPrefsService>()->DeleteAll();
}

void ActionErrorPopup::OnClickClearPersistence() const {
    const auto local =
        std::dynamic_pointer_cast<foundation::PersistenceServiceLocal>(IfRegistered<foundation::IPersistenceService>());
    // Only the local implementation has a folder to empty. The cast gives null both for another
    // implementation and for a service that is not registered, and then nothing is deleted.
    if (!local) return;
    std::filesystem::remove_all(local->configuration().savePath);
    // remove_all takes away the folder itself along with its contents, so it is made again to give
    // later saves a place to go.
    std::filesystem::create_directories(local->configuration().savePath);
}

void ActionErrorPopup::OnClickRestartApp() const {
    ServiceWrapper<foundation::IApplicationService>()->RestartApp();
}

void ActionErrorPopup::OnClickCloseApp() const {
    engine::Engine::Get().RequestQuit();
}

void ActionErrorPopup::OnClickUpdateApp() const {
    device::NativeDevice::Instance().OpenAppInStore();
}

}  // namespace kinfolds::ui
