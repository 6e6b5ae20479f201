/*
 * Declares the one function that registers the state types.
 */
#pragma once

namespace kinfolds::state {

void RegisterStateTypes();

}
