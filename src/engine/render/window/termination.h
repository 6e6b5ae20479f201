#pragma once

namespace kinfolds::engine {

// How the game answers SIGTERM and SIGINT. While it starts, either ends it at once, as they would end any program,
// whatever the start is busy with or waiting for: a start loses nothing by that, since every file is replaced whole.
// Once the main loop runs, either only asks the game to end, which it then does well at its next frame.
class Termination {
public:
    // From now on the start ends at either. Before any part of SDL is started, so that SDL keeps its own answer out.
    static void EndAtOnce();
    // From now on either only asks to end.
    static void AskFromNowOn();
    // Whether either came since AskFromNowOn.
    static bool Asked();
};

}  // namespace kinfolds::engine
