#pragma once

namespace kinfolds::loops {

// Lists the components, settings and behaviour tasks of live battles by name. Repeating it is harmless.
void RegisterLoopsTypes();

}  // namespace kinfolds::loops
