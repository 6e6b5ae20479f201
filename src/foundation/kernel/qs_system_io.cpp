#include "foundation/kernel/qs_system_io.h"

#include "base/exceptions.h"

#include <algorithm>
#include <filesystem>

namespace kinfolds::foundation {
namespace {

namespace fs = std::filesystem;

template <class Operation>
auto OnDisk(Operation operation) {
    try {
        return operation();
    } catch (const fs::filesystem_error& error) {
        throw IoException(error.what());
    }
}

}  // namespace

std::string QsSystemIO::NormalizePath(std::string_view path) {
    std::string normalized(path);
    std::ranges::replace(normalized, '\\', '/');
    return normalized;
}

bool QsSystemIO::File_Exists(const std::string& path) {
    std::error_code ignored;
    return fs::is_regular_file(path, ignored);
}

bool QsSystemIO::Directory_Exists(const std::string& path) {
    std::error_code ignored;
    return fs::is_directory(path, ignored);
}

int QsSystemIO::Directory_FileCount(const std::string& path) {
    return OnDisk([&] {
        return static_cast<int>(std::count_if(fs::directory_iterator(path), fs::directory_iterator(),
                                              [](const fs::directory_entry& entry) { return !entry.is_directory(); }));
    });
}

void QsSystemIO::CreateDirectory(const std::string& path) {
    if (!path.empty() && !Directory_Exists(path)) {
        OnDisk([&] { fs::create_directories(NormalizePath(path)); });
    }
}

void QsSystemIO::CopyDirectory(const std::string& sourcePath, const std::string& destinationPath) {
    CreateDirectory(destinationPath);
    OnDisk([&] {
        fs::copy(sourcePath, destinationPath, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    });
}

void QsSystemIO::CopyFile(const std::string& sourcePath, const std::string& destinationPath) {
    if (File_Exists(sourcePath)) {
        CreateDirectory(fs::path(destinationPath).parent_path().string());
        OnDisk([&] { fs::copy_file(sourcePath, destinationPath); });
    }
}

std::vector<std::string> QsSystemIO::GetAllFiles(const std::string& path, bool includeDirectories) {
    std::vector<std::string> paths;
    if (!Directory_Exists(path)) {
        return paths;
    }
    OnDisk([&] {
        for (const auto& entry : fs::recursive_directory_iterator(path)) {
            if (includeDirectories || !entry.is_directory()) {
                paths.push_back(entry.path().string());
            }
        }
    });
    std::ranges::sort(paths);
    return paths;
}

std::optional<std::string> QsSystemIO::GetPathFromDirectory(std::string_view path, std::string_view directory,
                                                            bool includeDirectory) {
    if (path.empty() || directory.empty()) {
        return std::nullopt;
    }
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
        if (path.substr(0, slash) == directory) {
            return std::string(includeDirectory ? path : rest);
        }
        path = rest;
    }
    return "";
}

std::string QsSystemIO::GetPathLastEntry(std::string_view path) {
    const std::string normalized = NormalizePath(path);
    const auto slash = normalized.rfind('/');
    return slash == std::string::npos ? normalized : normalized.substr(slash + 1);
}

}  // namespace kinfolds::foundation
