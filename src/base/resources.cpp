/*
 * Finds resource files by trying the root folders in order, overlays first. Load reads the first
 * match; LoadAll merges one folder across the roots. ResourceOverlay changes the shared overlay
 * list under the mutex that Roots holds while copying it, so the searches themselves run without
 * the lock.
 */
#include "base/resources.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>

namespace kinfolds {
namespace {

// Tried in this order within a root; the empty one matches a name given with its extension.
constexpr std::array kExtensions = {".bytes", ".json", ".txt", ".asset", ".yaml", ".csv", ""};

std::mutex s_mutex;
std::vector<Path> s_overlays;

std::vector<Path> Roots() {
    const std::scoped_lock lock(s_mutex);
    // Reversed, so the overlay added last is searched first.
    std::vector<Path> roots(s_overlays.rbegin(), s_overlays.rend());
    roots.push_back(ShareFolder() / "resources");
    roots.push_back(ShareFolder() / "data/resources");
    return roots;
}

// An absolute path would replace the root when joined to it. A ".." part is refused even in
// "a/../b", which would stay inside.
bool StaysInside(const Path& path) {
    return path.is_relative() && std::find(path.begin(), path.end(), "..") == path.end();
}

}  // namespace

std::optional<Path> Resources::Locate(std::string_view path) {
    if (!StaysInside(path)) return std::nullopt;
    // The root outranks the extension: an overlay's hero.csv is found before a shipped hero.bytes.
    for (const Path& root : Roots()) {
        for (const char* extension : kExtensions) {
            const Path file = root / (std::string(path) + extension);
            std::error_code ignored;
            if (std::filesystem::is_regular_file(file, ignored)) return file;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::Load(std::string_view path) {
    const auto file = Locate(path);
    return file ? TryReadFile(*file) : std::nullopt;
}

std::vector<Resources::Entry> Resources::LoadAll(std::string_view folder) {
    if (!StaysInside(folder)) return {};
    std::map<std::string, Path> files;
    for (const Path& root : Roots()) {
        std::error_code ignored;
        for (const auto& file : std::filesystem::directory_iterator(root / folder, ignored)) {
            // emplace keeps an entry already there, so a file in an earlier root hides later ones
            // with the same stem.
            if (file.is_regular_file()) files.emplace(file.path().stem(), file.path());
        }
    }
    std::vector<Entry> entries;
    entries.reserve(files.size());
    for (const auto& [name, file] : files) {
        entries.push_back({name, ReadFile(file)});
    }
    return entries;
}

ResourceOverlay::ResourceOverlay(Path folder) : m_folder(std::move(folder)) {
    const std::scoped_lock lock(s_mutex);
    s_overlays.push_back(m_folder);
}

ResourceOverlay::~ResourceOverlay() {
    const std::scoped_lock lock(s_mutex);
    std::erase(s_overlays, m_folder);
}

}  // namespace kinfolds
