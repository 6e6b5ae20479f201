#pragma once

#include <string>
#include <vector>

namespace kinfolds::engine {

// The two sources that a drawing program is linked from.
struct ProgramSources {
    std::string vertex;
    std::string fragment;
};

// Every program that the engine draws with, from the same sources that each drawing links its own from: the build links
// them all ahead, so that a start links none of them from its sources. Each drawing lists its own beside them.
std::vector<ProgramSources> DrawingPrograms();

// Those of the painter: each mix of a surface's features, the outline and the quads of the effects.
std::vector<ProgramSources> PainterPrograms();
// Those of the sky and the ground.
std::vector<ProgramSources> SceneryPrograms();
// Those of the interface, plain and recoloured.
std::vector<ProgramSources> DrawListPrograms();

}  // namespace kinfolds::engine
