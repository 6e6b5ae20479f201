#pragma once

#include "foundation/messaging/messenger_service.h"
#include "network/network_events.h"
#include "ui/framework/panels/action_error_popup.h"
#include "ui/framework/ui_service.h"

namespace kinfolds::foundation {
class IApplicationService;
class IEngineEventsService;
class LogChannel;
class QsLogger;
}  // namespace kinfolds::foundation

namespace kinfolds::network {
class INetworkService;
}

namespace kinfolds::app {

using ButtonFlags = ui::ActionErrorPopupParameters::ButtonFlags;

class IErrorDispatcherService : public virtual foundation::IService {
public:
    virtual void ShowErrorPopup(const std::string& description, const std::string& extendedDescription,
                                ButtonFlags buttons) = 0;
};

// Turns network trouble into blocking messages whose one button restarts the game or opens its store page, and a save
// that fails into a message that the player can dismiss. A message
// that comes before the texts and the interface exist waits for them; only the latest is kept, except that a server
// that does not know the account or is not trusted stays told.
class ErrorDispatcherService : public IErrorDispatcherService, public foundation::IMessageListener {
public:
    // Shows developers every failure, with its details and ways to recover.
    static inline bool EnableDebugPopup = false;

    ErrorDispatcherService(std::shared_ptr<foundation::IMessengerService> messengerService,
                           std::shared_ptr<ui::IUIService> uiService,
                           std::shared_ptr<foundation::IApplicationService> applicationService,
                           std::shared_ptr<foundation::IEngineEventsService> engineEventsService,
                           std::shared_ptr<network::INetworkService> networkService, foundation::QsLogger& logger);

    void ShowErrorPopup(const std::string& description, const std::string& extendedDescription,
                        ButtonFlags buttons) override;
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;
    void Dispose() override;

private:
    using Reason = ui::IUIService::ModalPanelReason;

    struct Message {
        Reason reason;
        std::string title;
        std::string text;
        // Whether the title and the text are text ids.
        bool localised;
        std::string buttonTid;
        Action onButton;
        // What "{0}" of a localised text stands for.
        std::string argument = {};
    };

    void OnActionError(const network::NetworkActionErrorData& error);
    void OnServiceEvent(const network::NetworkServiceEventData& event);
    void OnServiceEventForDevelopers(const network::NetworkServiceEventData& event);
    void OnActionSuccess();
    void OnTimeDiscrepancy();
    void OnApplicationPause(bool paused);

    void ShowLostConnection();
    void ShowOutOfSync();
    void ShowUpdateRequired();
    // TID_TITLE and TID_TEXT say why the server cannot be played on.
    void ShowRefused(const std::string& tid);
    void ShowSaveFailed();
    void Show(Message message);
    void ShowPending();
    Action RestartAction();

    std::shared_ptr<foundation::IMessengerService> m_messengerService;
    std::shared_ptr<ui::IUIService> m_uiService;
    std::shared_ptr<foundation::IApplicationService> m_applicationService;
    std::shared_ptr<network::INetworkService> m_networkService;
    foundation::LogChannel& m_logChannel;
    engine::Ref<ui::ModalPanel> m_modalPanel;
    std::optional<Message> m_pending;
    // Since a save failed: the server's failures are then told as the disk's.
    bool m_diskFailing = false;
    // Since the server was refused: nothing else is told over it.
    bool m_refused = false;
};

}  // namespace kinfolds::app
