#pragma once

#include "protocol/actions.h"
#include "server/game/action_context.h"

namespace kinfolds::server {

// The game actions that a server answers, by name.
class ActionHandlers {
public:
    // Cheat and test actions are there only for `dev`.
    explicit ActionHandlers(bool dev);

    // `handler` takes the context and the action's request, and answers its reply.
    template <class Request, class Response, class Handler>
    void Add(protocol::ActionName<Request, Response> action, Handler handler) {
        m_handlers[std::string(action.name)] = [handler](ActionContext& context, const pb::Any& arguments) {
            Request request;
            RefuseUnless(arguments.UnpackTo(&request), "The request is not of the action's type.");
            const Response response = handler(context, request);
            return protocol::Pack(response);
        };
    }

    // Throws Refusal.
    pb::Any Run(ActionContext& context, const std::string& name, const pb::Any& arguments) const;

private:
    std::map<std::string, std::function<pb::Any(ActionContext&, const pb::Any&)>> m_handlers;
};

void AddPlayerActions(ActionHandlers& handlers);
void AddHeroActions(ActionHandlers& handlers);
void AddGearActions(ActionHandlers& handlers);
void AddShopActions(ActionHandlers& handlers);
void AddMainLoopActions(ActionHandlers& handlers);
void AddSecondaryLoopActions(ActionHandlers& handlers);
void AddCampaignActions(ActionHandlers& handlers);
void AddKinfoldActions(ActionHandlers& handlers);
void AddRecruitingActions(ActionHandlers& handlers);
void AddDeveloperActions(ActionHandlers& handlers);

// Shared with the developer actions.
rpc::cheats::AddCurrenciesCheatResponse GiveCurrencies(ActionContext& context,
                                                       const rpc::cheats::AddCurrenciesCheatRequest& request);
rpc::dtos::campaigns::CampaignDTO& CallersCampaign(ActionContext& context, int campaignId);

}  // namespace kinfolds::server
