#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"

namespace kinfolds {

// The files shipped with the program that are read at once, by a path without its extension ("Rules/hero"). They come
// from what the build wrote to share/resources and from data/resources. Any thread may read.
class Resources {
public:
    struct Entry {
        std::string name;
        std::string content;
    };

    // Nothing for a missing resource, and for a path that would leave the resource folders.
    static std::optional<std::string> Load(std::string_view path);
    static std::optional<Path> Locate(std::string_view path);
    // Every file directly in the folder, sorted by name.
    static std::vector<Entry> LoadAll(std::string_view folder);
};

// While it exists, the files of this folder hide shipped resources of the same path.
class ResourceOverlay {
public:
    explicit ResourceOverlay(Path folder);
    ResourceOverlay(const ResourceOverlay&) = delete;
    ResourceOverlay& operator=(const ResourceOverlay&) = delete;
    ~ResourceOverlay();

private:
    Path m_folder;
};

}  // namespace kinfolds
