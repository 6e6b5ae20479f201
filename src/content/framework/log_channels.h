#pragma once

#include "foundation/kernel/logging/qs_logger.h"

namespace kinfolds::content {

// The log channels of the content framework. All but Content can be replaced.
class LogChannels {
public:
    static foundation::LogChannel& Content();
    static foundation::LogChannel& Updater();
    static foundation::LogChannel& Customizer();
    static foundation::LogChannel& Localiser();

    static void SetUpdater(foundation::LogChannel& channel);
    static void SetCustomizer(foundation::LogChannel& channel);
    static void SetLocaliser(foundation::LogChannel& channel);
};

}  // namespace kinfolds::content
