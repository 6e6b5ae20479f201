#pragma once

#include "heroes/heroesActions.pb.h"
#include "secondaryloops/secondaryLoopsActions.pb.h"
#include "shops/shopActions.pb.h"
#include "state/tutorial_override/server_action_mock.h"
#include "tutorial/tutorialActions.pb.h"

// The mocks that the tutorial's settings can name, each for the action of its name.
namespace kinfolds::state {

class Heroes_LevelUp : public ServerActionMock_NoMockedResponse<NetworkActionsNames::Heroes::LevelUp> {
public:
    // The player's hero one level up. The override never asks for it.
    TResponse GetMockResponseTo(const TRequest& request) override;
};

// Tells the server of no rewards; the sender grants what its request holds, so it grants none either.
class SecondaryLoops_CollectRewards
    : public ServerActionMock_NoMockedResponse<NetworkActionsNames::SecondaryLoops::CollectRewards> {
public:
    void PreProcessRequest(TRequest& request) override;
};

// This and the next two clear the refresh times of the shops in their reply.
class Shops_GetAll : public ServerActionMock_JsonFile<NetworkActionsNames::Shops::GetAll> {
public:
    TResponse GetMockResponse() override;
};

class Shops_PurchaseAllItems : public ServerActionMock_JsonFile<NetworkActionsNames::Shops::PurchaseAllItems> {
public:
    TResponse GetMockResponse() override;
};

class Shops_PurchaseNormalItem : public ServerActionMock_JsonFile<NetworkActionsNames::Shops::PurchaseNormalItem> {
public:
    TResponse GetMockResponseTo(const TRequest& request) override;
};

// Sells the slots of the authored shop in an authored order, creating the heroes or gear that they hold. Without an
// order it gives the reply as authored.
class Shops_PurchaseRandomItem : public ServerActionMock_JsonFile<NetworkActionsNames::Shops::PurchaseRandomItem> {
public:
    static void Describe(engine::Fields<Shops_PurchaseRandomItem>& fields) {
        fields.Base<ServerActionMock_JsonFile>();
        fields.Optional("m_purchasedSlotsOrder", &Shops_PurchaseRandomItem::m_purchasedSlotsOrder);
    }

    void Reset() override { m_executionCount = 0; }
    TResponse GetMockResponseTo(const TRequest& request) override;

private:
    void SellNextSlot(TResponse& response) const;

    std::vector<int> m_purchasedSlotsOrder;
    int m_executionCount = 0;
};

class Shops_Refresh : public ServerActionMock_JsonFile<NetworkActionsNames::Shops::Refresh> {};

class Tutorial_StepCompleted : public ServerActionMock_NoMockedResponse<NetworkActionsNames::Tutorial::StepCompleted> {
};

}  // namespace kinfolds::state
