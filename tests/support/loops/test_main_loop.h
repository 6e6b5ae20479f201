#pragma once

#include "kinfold/kinfold_service.h"
#include "loops/main_loop/loops_mediator.h"
#include "loops/main_loop/main_loop_controller_client.h"
#include "loops/main_loop/main_loop_service.h"
#include "support/loops/test_stage.h"
#include "support/server/server_client.h"

namespace kinfolds::test {

// A new player's main loop as the game runs it, with its loader, kinfold and mediator. What it sends is answered by
// the real server at the end of the frame.
class TestMainLoop {
public:
    // Over the shipped content unless it is given other content.
    explicit TestMainLoop(std::uint64_t seed = 1, std::shared_ptr<content::IConsumerContentCatalog> catalog = nullptr);

    // Fetches the loop and runs until its loader has built it, in the background.
    void Start();
    // Gives the server everything that is unanswered, and the game its replies.
    void Exchange();
    // False when that takes longer.
    bool RunUntilState(const std::string& name, double seconds = 120);
    void PauseFor(double seconds);

    TestEngine game;
    std::shared_ptr<loops::LoopsMediator> mediator = std::make_shared<loops::LoopsMediator>();
    TestState state;
    TestStage stage{game, state};
    server::GameServer server{game.folder / "server", true};
    ServerClient account{server};
    // While false, requests stay unanswered.
    bool isServerAnswering = true;

    // The player's three heroes; the first fights from the start.
    std::vector<std::string> heroIds;
    std::shared_ptr<loops::MainLoopService> service;
    std::shared_ptr<kinfold::KinfoldService> kinfold;
    std::shared_ptr<loops::MainLoopControllerClient> controller;

private:
    Owner m_exchanges;
};

}  // namespace kinfolds::test
