/*
 * Builds and recognises package paths by text alone, so "a.b" and "x.asset" give
 * "Packages/a.b/x.asset", with separators and letter case left as they come.
 */
#pragma once

#include <string>
#include <string_view>

// Asset paths inside packages.
namespace kinfolds::foundation::QsAssetUtility {

inline constexpr char PACKAGES_PATH_ROOT[] = "Packages/";

inline std::string GetAssetInPackagePath(const std::string& packageName, const std::string& path) {
    return PACKAGES_PATH_ROOT + packageName + "/" + path;
}

inline bool IsPathInPackageSpace(std::string_view path) {
    return path.starts_with(PACKAGES_PATH_ROOT);
}

}  // namespace kinfolds::foundation::QsAssetUtility
