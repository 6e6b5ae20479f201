#pragma once

#include <string>

#include "base/event.h"

namespace kinfolds::ui {

// What the tutorial asks of the screen that presents a newly acquired hero.
class INewHeroPresentation {
public:
    virtual ~INewHeroPresentation() = default;

    virtual bool isAnimationFinished() const = 0;
    // Raised when the presentation animation has finished.
    virtual Event<>& animationFinished() = 0;
};

// What the tutorial asks of the hero level-up screen: to show one of the player's heroes.
class IHeroSelectionScreen {
public:
    virtual ~IHeroSelectionScreen() = default;

    virtual void SelectHero(const std::string& heroInstanceId) = 0;
};

}  // namespace kinfolds::ui
