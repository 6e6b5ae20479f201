#include "engine/animation/ease.h"

#include <array>
#include <glm/gtx/easing.hpp>

namespace kinfolds::engine {

namespace {

using Function = float (*)(const float&);

// The "in" form of each family, in the order of Ease. The other two forms are its mirror images.
constexpr std::array<Function, 10> kFamilies{
    glm::sineEaseIn,        glm::quadraticEaseIn, glm::cubicEaseIn,   glm::quarticEaseIn, glm::quinticEaseIn,
    glm::exponentialEaseIn, glm::circularEaseIn,  glm::elasticEaseIn, glm::backEaseIn,    glm::bounceEaseIn};

}  // namespace

float EvaluateEase(Ease ease, float progress) {
    if (progress <= 0) return 0;
    if (!(progress < 1)) return 1;
    if (ease == Ease::Step) return 0;
    if (ease < Ease::InSine || ease > Ease::InOutBounce) return progress;

    const int index = static_cast<int>(ease) - static_cast<int>(Ease::InSine);
    const Function in = kFamilies[index / 3];
    switch (index % 3) {
        case 0: return in(progress);
        case 1: return 1 - in(1 - progress);
        default: return progress < 0.5f ? in(2 * progress) / 2 : 1 - in(2 - 2 * progress) / 2;
    }
}

}  // namespace kinfolds::engine
