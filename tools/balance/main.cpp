// Prints how the first chapters of the campaign play for a player who levels and for one who never does, fought
// with the battle rules over the shipped tables. With --check it also fails when the content misses a goal.

#include <CLI/CLI.hpp>
#include <iostream>

#include "balance/campaign_balance.h"
#include "base/console.h"
#include "content/content_set.h"

int main(int argc, char** argv) {
    using namespace kinfolds;
    int chapters = 3;
    int seeds = 20;
    bool check = false;
    CLI::App command("Prints the balance of the campaign: enemies, teams and their wins, and what power costs.",
                     "balance");
    command.add_option("--chapters", chapters, "Measure this many chapters")->capture_default_str();
    command.add_option("--seeds", seeds, "Fight each battle with this many seeds")->capture_default_str();
    command.add_flag("--check", check, "Fail when the content misses one of its goals");
    command.failure_message(
        [](const CLI::App*, const CLI::Error& error) { return std::string("balance: ") + error.what() + "\n"; });
    CLI11_PARSE(command, argc, argv);
    if (chapters < 1 || seeds < 1) {
        std::cerr << "balance: --chapters and --seeds take a number from 1\n";
        return 2;
    }

    Console::SetEchoLevel(LogType::Error);
    const auto content = content::ContentUtils::CreateContentServiceWithGameContent();
    const balance::CampaignBalance measured = balance::MeasureCampaign(*content->Catalog(), chapters, seeds);
    std::cout << balance::FormatBalance(measured);
    const auto misses = measured.Misses();
    for (const std::string& miss : misses) {
        std::cout << "\n" << miss;
    }
    if (!misses.empty()) std::cout << "\n";
    return check && !misses.empty() ? 1 : 0;
}
