#pragma once

#include <optional>

#include "foundation/services/service_locator.h"
#include "game/gameActions.pb.h"
#include "protocol/fwd.h"
#include "state/state_fwd.h"

namespace kinfolds::kinfold {
class IKinfoldService;
}

namespace kinfolds::ui {
class IUIService;
}

namespace kinfolds::app {

// Fetches the server's summary of the player once in each start-up, and applies it when asked to.
class IBootstrapService : public virtual foundation::IService {
public:
    enum class RequestState { None = 0, WaitingForResponse = 1, Success = 2, Error = 3 };

    virtual RequestState bootstrapRequestState() const = 0;
    virtual const std::optional<rpc::game::BootstrapResponse>& bootstrapResponse() const = 0;
    // Does not flush.
    virtual void SendBootstrapRequest() = 0;
    // Without a reply it does nothing.
    virtual void ProcessBootstrapResponse() = 0;
};

// The reply replaces the name, the seeds, the balances, the level and the kinfold. A player who was moved to another
// kinfold while away is welcomed to it.
class BootstrapService : public IBootstrapService {
public:
    struct Dependencies {
        std::shared_ptr<network::INetworkService> network;
        std::shared_ptr<ui::IUIService> ui;
        std::shared_ptr<kinfold::IKinfoldService> kinfold;
        std::shared_ptr<state::ISocialService> social;
        std::shared_ptr<state::RandomService> random;
        std::shared_ptr<state::ICurrencyService> currency;
        std::shared_ptr<state::IPlayerProfileService> playerProfile;
        std::function<bool()> isInitialSequenceCompleted;
    };

    explicit BootstrapService(Dependencies dependencies) : m_services(std::move(dependencies)) {}

    RequestState bootstrapRequestState() const override { return m_state; }
    const std::optional<rpc::game::BootstrapResponse>& bootstrapResponse() const override { return m_response; }
    void SendBootstrapRequest() override;
    void ProcessBootstrapResponse() override;
    void Dispose() override { m_state = RequestState::None; }

private:
    void ProcessProfile(const rpc::dtos::player::ProfileDTO& profile) const;
    void ProcessKinfold(const rpc::dtos::kinfolds::KinfoldDTO& kinfold) const;

    Dependencies m_services;
    RequestState m_state = RequestState::None;
    std::optional<rpc::game::BootstrapResponse> m_response;
};

}  // namespace kinfolds::app
