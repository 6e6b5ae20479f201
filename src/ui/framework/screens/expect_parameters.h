/*
 * Casts a screen's parameters to the record it expects; the caller gets null both when nothing was
 * passed, which is not logged, and when the record is of another kind, which is.
 */
#pragma once

#include "engine/assets/fields.h"
#include "foundation/kernel/logging/log_channels.h"
#include "ui/framework/screens/screen.h"

namespace kinfolds::ui {

// As ParametersAs, and logs an error for parameters of another kind.
template <class T>
std::shared_ptr<T> ExpectParameters(const ScreenParametersPtr& parameters) {
    auto expected = ParametersAs<T>(parameters);
    if (const ScreenParameters* given = parameters.get(); given && !expected) {
        // ScreenParameters has a virtual destructor, so typeid(*given) names the record's real
        // class, not the base.
        foundation::LogChannels::UI().LogErrorFormat("Wrong parameter type sent! Expected {0}, got {1}",
                                                     engine::ShortTypeName(typeid(T)),
                                                     engine::ShortTypeName(typeid(*given)));
    }
    return expected;
}

}  // namespace kinfolds::ui
