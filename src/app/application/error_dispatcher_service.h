#pragma once

#include <mutex>

#include "base/console.h"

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
    // Tells of content that the game cannot use, each problem by what and where it is, with one button that quits.
    // Only the first telling in a run is shown; after it, no other message is.
    virtual void ShowUnusableContent(const std::vector<std::string>& problems) = 0;
    // From now on, content that the game meets and cannot use is told as it is met: a failure of the content's kind
    // that a callback throws, or an asset that fails to load. What is met before waits until then, since the start-up
    // tells what stops it itself.
    virtual void WatchContent() = 0;
};

// Turns network trouble into blocking messages whose one button restarts the game or opens its store page, a save
// that fails into a message that the player can dismiss, and content that the game cannot use into one whose button
// quits. A message that comes before the texts and the interface exist waits for them; only the latest is kept, except
// that a server that does not know the account or is not trusted stays told, and unusable content stays told over all.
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
    void ShowUnusableContent(const std::vector<std::string>& problems) override;
    void WatchContent() override { m_watchesContent = true; }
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
        // Whether the button's is a text id, whatever the title and the text are.
        bool buttonLocalised = true;
    };

    void OnActionError(const network::NetworkActionErrorData& error);
    void OnServiceEvent(const network::NetworkServiceEventData& event);
    void OnServiceEventForDevelopers(const network::NetworkServiceEventData& event);
    void OnActionSuccess();
    void OnTimeDiscrepancy();
    void OnApplicationPause(bool paused);
    void Update();
    // Keeps a content failure that a callback threw, on whichever thread, for the next update to tell.
    void OnFailure(const std::exception_ptr& failure);
    void TellContentMet();

    void ShowLostConnection();
    void ShowOutOfSync();
    void ShowUpdateRequired();
    // TID_TITLE and TID_TEXT say why the server cannot be played on.
    void ShowRefused(const std::string& tid);
    void RestartAfterRefusal();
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
    // In the player's words, the changes that a refused server did not keep, which the next start tells.
    std::vector<std::string> m_notKept;
    bool m_watchesContent = false;
    bool m_contentUnusable = false;
    std::mutex m_contentMetLock;
    std::optional<std::string> m_contentMet;
    FailureListener m_failures{[this](const std::exception_ptr& failure) { OnFailure(failure); }};
};

}  // namespace kinfolds::app
