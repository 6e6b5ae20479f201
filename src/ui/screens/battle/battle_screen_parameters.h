#pragma once

#include "ui/framework/screens/screen.h"

namespace kinfolds::ui {

struct SecLoopsBattleScreenParameters : ScreenParameters {
    // -1 is none. The battle screens do not read it.
    int launchPrebattleSecLoopId = -1;
    int loopContentId = 0;
    // Set right after starting a loop: the campaign's screen then announces the stage.
    bool launchLoopTitleAnimation = false;
};

// What the popups at the end of a loop are opened with. Each names it `Params`.
struct LoopResultParams : ScreenParameters {
    LoopResultParams() = default;
    LoopResultParams(int loopId, bool playVictoryAnimation)
        : selectedLoopId(loopId), playVictoryAnimationSequence(playVictoryAnimation) {}

    int selectedLoopId = 0;
    bool playVictoryAnimationSequence = false;
};

}  // namespace kinfolds::ui
