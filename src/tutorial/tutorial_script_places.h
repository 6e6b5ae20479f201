#pragma once

#include <string>

namespace kinfolds::tutorial {

class TutorialAction;

// Where an action is written: the file of its script and the line of its "type", as "file:line". The scripts are read
// again for it, so it is meant for the rare message about a script that cannot go on. Without a script that holds the
// action's step (a script given as text), empty.
std::string PlaceOfAction(const TutorialAction& action);

// The line, from 1, of the action's "type" in a script's text: the actions of all the script's steps are counted in
// the order written. 0 when the script has no such step or action.
int LineOfAction(const std::string& scriptText, const std::string& stepSku, int actionIndex);

}  // namespace kinfolds::tutorial
