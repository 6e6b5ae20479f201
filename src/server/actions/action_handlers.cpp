/*
 * Fills the handler table when constructed, then answers a call by looking up its name and running
 * the handler found.
 */
#include "server/actions/action_handlers.h"

#include "base/collections.h"

namespace kinfolds::server {

ActionHandlers::ActionHandlers(bool dev) {
    AddPlayerActions(*this);
    AddHeroActions(*this);
    AddGearActions(*this);
    AddShopActions(*this);
    AddMainLoopActions(*this);
    AddSecondaryLoopActions(*this);
    AddCampaignActions(*this);
    AddKinfoldActions(*this);
    AddRecruitingActions(*this);
    // Without dev these names never enter the table. Add assigns by name, so a name repeated here
    // would replace the earlier handler.
    if (dev) AddDeveloperActions(*this);
}

pb::Any ActionHandlers::Run(ActionContext& context, const std::string& name, const pb::Any& arguments) const {
    return Known(FindValue(m_handlers, name), "action on this server")(context, arguments);
}

}  // namespace kinfolds::server
