/*
 * Keeps the chosen data folder behind a mutex; nested DataFolder objects must end in reverse order
 * to restore it.
 */
#include "platform/folders.h"

#include <mutex>
#include <utility>

namespace kinfolds::platform {
namespace {

std::mutex s_mutex;
Path s_chosen;

}  // namespace

Path Folders::PersistentData() {
    const std::scoped_lock lock(s_mutex);
    return s_chosen.empty() ? DefaultDataFolder() : s_chosen;
}

DataFolder::DataFolder(const Path& folder) {
    RequireWritableFolder(folder);
    const std::scoped_lock lock(s_mutex);
    // Made absolute so that a later change of working directory does not move it.
    m_previous = std::exchange(s_chosen, std::filesystem::absolute(folder));
}

DataFolder::~DataFolder() {
    const std::scoped_lock lock(s_mutex);
    s_chosen = m_previous;
}

}  // namespace kinfolds::platform
