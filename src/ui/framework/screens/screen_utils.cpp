/*
 * Keeps the registry that leads from a screen's id to its class and template address; registration
 * fills it and the lookups read it.
 */
#include "ui/framework/screens/screen_utils.h"

#include "foundation/kernel/logging/log_channels.h"

namespace kinfolds::ui {

OrderedMap<std::string, ScreenType>& ScreenUtils::Table() {
    // Built on first use, so registration during static initialisation finds it ready.
    static OrderedMap<std::string, ScreenType> s_screenTypesByName;
    return s_screenTypesByName;
}

std::vector<std::string> ScreenUtils::screenIds() {
    std::vector<std::string> ids;
    for (const auto& [id, type] : Table()) {
        ids.push_back(id);
    }
    return ids;
}

const ScreenType* ScreenUtils::GetScreenType(const std::string& screenId) {
    const ScreenType* found = FindValue(Table(), screenId);
    if (!found)
        foundation::QsLogger::Instance().LogError("Could not find a Screen Type for ID: " + screenId +
                                                  ". Returning null.");
    return found;
}

bool ScreenUtils::Register(ScreenType screenType) {
    // emplace leaves an existing entry alone, so `kept` is the new record or the earlier one.
    // Comparing the types then tells a harmless repeat from two classes with one name.
    const ScreenType& kept = Table().emplace(screenType.id, screenType).first->second;
    if (*kept.type == *screenType.type) return true;
    foundation::LogChannels::UI().LogErrorFormat("There shouldn't be more than one screen with the same name: {0}",
                                                 screenType.id);
    return false;
}

}  // namespace kinfolds::ui
