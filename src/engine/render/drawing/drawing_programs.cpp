/*
 * Joins the program sources of the painter, the scenery and the interface into one list, moving
 * the strings rather than copying them.
 */
#include "engine/render/drawing/drawing_programs.h"

namespace kinfolds::engine {

std::vector<ProgramSources> DrawingPrograms() {
    std::vector<ProgramSources> programs;
    for (auto list : {PainterPrograms, SceneryPrograms, DrawListPrograms}) {
        std::vector<ProgramSources> some = list();
        programs.insert(programs.end(), std::make_move_iterator(some.begin()), std::make_move_iterator(some.end()));
    }
    return programs;
}

}  // namespace kinfolds::engine
