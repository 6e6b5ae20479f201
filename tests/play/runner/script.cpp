#include "play/runner/script.h"

#include <algorithm>
#include <iomanip>
#include <regex>
#include <sstream>

#include "base/format.h"
#include "base/text.h"

namespace kinfolds::play {
namespace {

struct Line {
    std::string place;
    const Verb* verb;
    Arguments arguments;
};

Arguments SplitWords(const std::string& line) {
    Arguments words;
    std::istringstream stream(line);
    for (std::string word; stream >> std::ws && stream.peek() != '#' && stream >> std::quoted(word);) {
        words.push_back(word);
    }
    return words;
}

const Verb& FindVerb(const Verbs& verbs, const std::string& name, std::size_t argumentCount) {
    const auto verb = std::ranges::find(verbs, name, &Verb::Name);
    if (verb == verbs.end()) throw PlayFailure("there is no such verb");
    const std::size_t most = Split(verb->usage, ' ', true).size() - 1;
    const std::size_t least = Split(verb->usage.substr(0, verb->usage.find('[')), ' ', true).size() - 1;
    if (argumentCount < least || argumentCount > most) throw PlayFailure("write it as: " + verb->usage);
    return *verb;
}

void At(const std::string& place, const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& failure) {
        throw PlayFailure(place + ": " + failure.what());
    }
}

// The whole script is read first, so that a slip on its last line does not cost a whole run.
std::vector<Line> ReadLines(const Verbs& verbs, const std::string& name, const std::string& script) {
    std::vector<Line> lines;
    int number = 0;
    for (const std::string& text : Split(script, '\n')) {
        const std::string place = Format("{0}:{1}: {2}", name, ++number, Trim(text));
        const Arguments words = SplitWords(text);
        if (words.empty()) continue;
        At(place, [&] {
            lines.push_back({place, &FindVerb(verbs, words[0], words.size() - 1), {words.begin() + 1, words.end()}});
        });
    }
    return lines;
}

// "$NAME" stands for what was noted under that name when the line is performed, not when it is read.
Arguments WithNotes(const Run& run, const Arguments& arguments) {
    static const std::regex kNote(R"(\$(\w+))");
    Arguments filled;
    for (const std::string& argument : arguments) {
        std::string text;
        auto from = argument.cbegin();
        for (std::sregex_iterator note(argument.begin(), argument.end(), kNote), end; note != end; ++note) {
            const auto found = run.notes.find((*note)[1]);
            if (found == run.notes.end()) throw PlayFailure(Format("nothing was noted as {0}", note->str()));
            text.append(from, (*note)[0].first).append(found->second);
            from = (*note)[0].second;
        }
        filled.push_back(text.append(from, argument.cend()));
    }
    return filled;
}

}  // namespace

void PerformScript(Run& run, const Verbs& verbs, const std::string& name, const std::string& script) {
    const std::vector<Line> lines = ReadLines(verbs, name, script);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        At(lines[i].place, [&] {
            lines[i].verb->perform(run, WithNotes(run, lines[i].arguments));
            if (i + 1 < lines.size() && lines[i + 1].verb->Name() == "expect-error") return;
            // What the expected errors bring with them goes once the last of them has come.
            if (lines[i].verb->Name() == "expect-error") {
                for (const std::string& following : run.followingErrors) {
                    run.TakeErrors(following);
                }
            }
            run.FailOnErrors();
        });
    }
    // What the game logs as it ends counts as much as what it logs while it plays.
    At(name + ": the end", [&] {
        run.End();
        run.FailOnErrors();
    });
}

}  // namespace kinfolds::play
