#pragma once

#include "base/json.h"
#include "base/text.h"
#include "platform/reachability.h"
#include "platform/sdk/json_lines_file.h"

namespace kinfolds::test {

// What a stand-in has delivered so far; with a name, only the events of that name.
inline std::vector<Json> Delivered(const std::string& name = {}, const char* file = "events.jsonl") {
    std::vector<Json> events;
    for (const std::string& line : Split(TryReadFile(platform::TelemetryFolder() / file).value_or(""), '\n', true)) {
        if (Json event = ParseJson(line); name.empty() || event["name"] == name) events.push_back(std::move(event));
    }
    return events;
}

// Takes the network away for as long as it exists.
struct NoNetwork {
    NoNetwork() { platform::Reachability::Set(platform::NetworkReachability::NotReachable); }
    ~NoNetwork() { platform::Reachability::Set(platform::NetworkReachability::ReachableViaLocalAreaNetwork); }
};

}  // namespace kinfolds::test
