// Loads every asset of assets/ as the game would, and names the file and line of each mistake as a compiler names
// one: an unknown field, component, binding, address or text id, or a value of the wrong kind, such as a colour that
// the theme does not know. The build runs it whenever an asset or a text changes, so that a broken asset stops the
// build as a broken table does.

#include <CLI/CLI.hpp>
#include <iostream>
#include <regex>
#include <set>

#include "base/console.h"
#include "base/files.h"
#include "base/format.h"
#include "engine/assets/asset_check.h"
#include "engine/scene/engine.h"
#include "launcher/game_launch.h"
#include "platform/folders.h"

namespace kinfolds {
namespace {

// A loader's message starts with the file and line where it knows them, and with those of each template that led
// there before them: the mistake is at the last, so that is the place put first, as "FILE:LINE: error:".
std::string Diagnostic(const engine::AssetFault& fault) {
    static const std::regex place(R"(^([^\s:]+:[0-9]+): )");
    std::string_view rest = fault.message;
    std::string where = fault.address;
    for (std::match_results<std::string_view::const_iterator> found;
         std::regex_search(rest.begin(), rest.end(), found, place);) {
        where = found[1].str();
        rest.remove_prefix(static_cast<std::size_t>(found.length(0)));
    }
    return Format("{0}: error: {1}", where, rest);
}

int Check() {
    Console::SetEchoLevel(LogType::Exception);
    std::vector<std::string> logged;
    const ConsoleListener listener([&logged](LogType type, std::string_view line) {
        if (type >= LogType::Error) logged.push_back(Console::StripTags(line));
    });
    const TemporaryFolder data;
    const platform::DataFolder folder(data.Location());
    const engine::Engine engine;
    launcher::GameLaunch::RegisterTypes();
    // One mistake in a template fails every asset that uses it; it is named once.
    const std::vector<engine::AssetFault> faults = engine::CheckAssets();
    std::set<std::string> named;
    for (const engine::AssetFault& fault : faults) {
        if (const std::string line = Diagnostic(fault); named.insert(line).second) std::cerr << line << '\n';
    }
    for (const std::string& line : logged) {
        std::cerr << "assets: error: " << line << '\n';
    }
    if (!faults.empty())
        std::cerr << Format("{0} {1} to load.\n", faults.size(), faults.size() == 1 ? "asset fails" : "assets fail");
    return faults.empty() && logged.empty() ? 0 : 1;
}

}  // namespace
}  // namespace kinfolds

int main(int argc, char** argv) {
    CLI::App command("Loads every asset as the game would and names the file and line of each mistake.",
                     "check_assets");
    command.failure_message(
        [](const CLI::App*, const CLI::Error& error) { return std::string("check_assets: ") + error.what() + "\n"; });
    CLI11_PARSE(command, argc, argv);
    try {
        return kinfolds::Check();
    } catch (const std::exception& failure) {
        std::cerr << "check_assets: " << failure.what() << '\n';
        return 1;
    }
}
