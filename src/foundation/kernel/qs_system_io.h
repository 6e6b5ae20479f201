#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kinfolds::foundation {

// Paths and folders, with "/" between segments. The operations that touch the disk throw
// IoException when it refuses; the two existence tests never throw.
struct QsSystemIO {
    static std::string NormalizePath(std::string_view path);

    static bool File_Exists(const std::string& path);
    static bool Directory_Exists(const std::string& path);
    // The files directly inside the folder.
    static int Directory_FileCount(const std::string& path);

    // Creates every missing folder along the path.
    static void CreateDirectory(const std::string& path);
    // Copies the whole tree, replacing files that exist.
    static void CopyDirectory(const std::string& sourcePath, const std::string& destinationPath);
    // Does nothing without a source, and never replaces the destination.
    static void CopyFile(const std::string& sourcePath, const std::string& destinationPath);

    // At any depth, sorted by path; empty when the folder does not exist.
    static std::vector<std::string> GetAllFiles(const std::string& path, bool includeDirectories);

    // The tail of the path from the first segment named `directory`: empty when there is no such
    // segment, nothing when either argument is empty.
    static std::optional<std::string> GetPathFromDirectory(std::string_view path, std::string_view directory,
                                                           bool includeDirectory);
    static std::string GetPathLastEntry(std::string_view path);
};

}  // namespace kinfolds::foundation
