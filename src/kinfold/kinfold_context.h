#pragma once

#include <set>

#include "foundation/kernel/logging/log_channels.h"
#include "foundation/messaging/messenger_service.h"
#include "kinfold/kinfold_ports.h"
#include "kinfold/model/persistence_data_kinfold.h"
#include "network/network_service.h"
#include "state/settings/game_settings_service.h"
#include "state/state_fwd.h"

namespace kinfolds::foundation {
class ILocalizationService;
}

namespace kinfolds::kinfold {

// What the kinfold service and its modules share. Replies are bound to it, so none is handled after Dispose.
struct KinfoldContext : Owner {
    // What to tell the player for each number of a reply's status.
    using Notices = std::initializer_list<std::pair<int, const char*>>;

    // The lines logged when handling a reply throws, and when the action fails. {0} is the reason.
    struct ErrorLines {
        const char* inReply;
        const char* onFailure;
    };

    template <class Request, class Response>
    void Send(protocol::ActionName<Request, Response> action, std::type_identity_t<Request> request, ErrorLines lines,
              network::ReplyCallback<Response> onReply, Action onFailure = {}) {
        network->SendGameAction(
            action, request,
            Bind(this, [lines, onReply = std::move(onReply)](
                           const Response& reply) { Handle(lines.inReply, [&] { InvokeIfSet(onReply, reply); }); }),
            Bind(this, [lines, onFailure = std::move(onFailure)](const network::ResponseStatus& status) {
                Fail(lines.onFailure, status, onFailure);
            }));
    }

    // Flushes the first time that it is called with this flag.
    void FlushOnce(bool& isFirstTime) const;
    void Notice(const std::string& text) const { ui->ShowTextNotification(text); }
    void Notice(int status, Notices notices) const;
    void Broadcast(std::string_view eventName, const foundation::MessageData& data = {}) const {
        messenger->Broadcast(eventName, data);
    }
    // Never negative; counted on the server's clock.
    TimeSpan RemainingCooldown(DateTime since, int seconds) const;
    MemberPtr ThePlayer() const { return record->GetKinfoldMemberInstanceByUuid(network->GetUUID()); }

    // False, with an error line that names the operation, while the player has no kinfold.
    bool ValidateKinfold(const char* operation) const;
    // False, with an error line and the old kinfold kept, when the message cannot be read.
    bool SetNewKinfold(const rpc::dtos::kinfolds::KinfoldDTO& kinfold) const;
    bool SetNewKinfoldAndMainLoop(const rpc::dtos::kinfolds::KinfoldDTO& kinfold,
                                  const rpc::dtos::mainLoop::MainLoopDTO& loop) const;

    static const foundation::LogChannel& Log() { return foundation::LogChannels::KinfoldManagement(); }
    // False when the work threw.
    static bool Handle(const char* errorLine, const Action& work);

    std::shared_ptr<PersistenceDataKinfold> record;
    std::shared_ptr<IKinfoldLoopsMediator> loopsMediator;
    std::shared_ptr<network::INetworkService> network;
    std::shared_ptr<foundation::IMessengerService> messenger;
    std::shared_ptr<IKinfoldUI> ui;
    std::shared_ptr<state::IGameSettingsService> gameSettings;
    // It holds the kinfold service in turn.
    std::weak_ptr<IKinfoldMainLoop> mainLoop;
    std::shared_ptr<state::PersistenceDataHeroes> heroes;
    std::shared_ptr<state::IContentService> content;
    std::shared_ptr<foundation::ILocalizationService> localization;
    // The slot keys that the player has changed since the last main-loop sync was sent. That sync's reply was made
    // before those changes reached the server, so it says nothing true of these slots.
    std::set<int> slotsChangedSinceSync;
    // Likewise for the kinfold's own card (its name, privacy and wanted roles) once the player has changed it.
    bool cardChangedSinceSync = false;

private:
    static void Fail(const char* errorLine, const network::ResponseStatus& status, const Action& onFailure);
};

}  // namespace kinfolds::kinfold
