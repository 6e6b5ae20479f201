#pragma once

#include "ui/framework/screens/screen.h"

namespace kinfolds::ui {

// The parameters of the two screens that the UI service opens by itself. Each screen names its own as `Params`.

struct CurrencyInfoPopupParams : ScreenParameters {
    int currencyId = 0;
    int currencyTypeId = 0;
};

struct NewHeroScreenParams : ScreenParameters {
    enum class Mode { PreviewShopHero, ShowNewHeroesAcquired };

    Mode mode = Mode::PreviewShopHero;
    // When new heroes are shown, 0 or less stands for the next one in the queue.
    int heroId = 0;
};

}  // namespace kinfolds::ui
