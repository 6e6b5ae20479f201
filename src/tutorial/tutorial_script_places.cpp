/*
 * Finds the file and line at which an action is written. The action's position in its step becomes
 * its position in the whole script, counted from the parsed JSON; the raw text is then scanned for
 * the "type" key with that same number, whose offset gives the line.
 */
#include "tutorial/tutorial_script_places.h"

#include <algorithm>
#include <regex>

#include "base/format.h"
#include "base/json.h"
#include "base/resources.h"
#include "content/catalog/game_content_factory.h"
#include "content/tutorial/tutorial_tables.h"
#include "tutorial/tutorial_action.h"
#include "tutorial/tutorial_step.h"

namespace kinfolds::tutorial {
namespace {

// Which action of the whole script, counted over its steps in order; -1 without that step.
int ActionOfScript(const Json& script, const std::string& stepSku, int actionIndex) {
    const auto steps = script.find("steps");
    if (steps == script.end() || !steps->is_array()) return -1;
    int before = 0;
    for (const Json& step : *steps) {
        const auto sku = step.find("sku");
        const auto actions = step.find("actions");
        // A step without an array of actions counts as zero, so it does not shift the actions
        // after it.
        const int count = actions != step.end() && actions->is_array() ? static_cast<int>(actions->size()) : 0;
        if (sku != step.end() && sku->is_string() && sku->get<std::string>() == stepSku) {
            // With steps of 3 and 2 actions, index 1 of the second step gives 3 + 1 = 4, while
            // index 2 is past that step's end and gives -1.
            return actionIndex < count ? before + actionIndex : -1;
        }
        before += count;
    }
    return -1;
}

}  // namespace

int LineOfAction(const std::string& scriptText, const std::string& stepSku, int actionIndex) {
    const std::optional<Json> script = TryParseJson(scriptText);
    if (!script || !script->is_object()) return 0;
    const int wanted = ActionOfScript(*script, stepSku, actionIndex);
    if (wanted < 0) return 0;
    // Each action has one "type", and the scripts use the key nowhere else.
    static const std::regex typeKey(R"re("type"\s*:)re");
    int seen = 0;
    for (auto found = std::sregex_iterator(scriptText.begin(), scriptText.end(), typeKey);
         found != std::sregex_iterator(); ++found) {
        // The wanted number counts from 0: for 4, four matches are passed and the fifth is taken.
        if (seen++ != wanted) continue;
        const auto at = scriptText.begin() + found->position();
        return 1 + static_cast<int>(std::count(scriptText.begin(), at, '\n'));
    }
    return 0;
}

std::string PlaceOfAction(const TutorialAction& action) {
    const TutorialStep* step = action.parentStep();
    if (!step) return {};
    const auto& actions = step->actions();
    // Compared by address, because two actions of a step may have equal definitions.
    const auto own = std::ranges::find_if(actions, [&](const auto& other) { return other.get() == &action; });
    if (own == actions.end()) return {};
    const int index = static_cast<int>(own - actions.begin());
    for (const char* folder : content::KinfoldsContentFactory::TutorialScriptsFolders) {
        for (const Resources::Entry& script : Resources::LoadAll(folder)) {
            const int line = LineOfAction(script.content, step->sku(), index);
            // This script lacks the step or the action, so the search goes on; the first script
            // that has both gives the place.
            if (line == 0) continue;
            const auto file = Resources::Locate(Format("{0}/{1}", folder, script.name));
            return Format("{0}:{1}", file ? file->string() : script.name + ".json", line);
        }
    }
    return {};
}

}  // namespace kinfolds::tutorial
