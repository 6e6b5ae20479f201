#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "base/exceptions.h"

namespace kinfolds::foundation {

struct UnauthorizedAccessException : Exception {
    using Exception::Exception;
};

// The seam between persistence and the file system, so that a double can fail on demand. Failures
// are UnauthorizedAccessException when access is denied, and IoException otherwise.
class IDiskDriver {
public:
    using FileInfo = std::filesystem::path;

    virtual ~IDiskDriver() = default;

    virtual bool Directory_Exists(const std::string& path) = 0;
    // Creates missing parents too.
    virtual FileInfo Directory_CreateDirectory(const std::string& path) = 0;
    // With everything in it.
    virtual void Directory_Delete(const std::string& path) = 0;
    // The full paths of the files directly in the folder, sorted.
    virtual std::vector<std::string> Directory_GetFiles(const std::string& path) = 0;

    // As UTF-8, whatever encoding the file's byte-order mark names.
    virtual std::string File_ReadAllText(const std::string& path) = 0;
    virtual std::vector<uint8_t> File_ReadAllBytes(const std::string& path) = 0;
    // Replaces the file in one step: a failure or a kill leaves the earlier content whole.
    virtual void File_WriteAllText(const std::string& path, const std::string& content) = 0;
    virtual void File_Write(std::ostream& stream, std::span<const uint8_t> bytes, size_t offset, size_t count) = 0;
    virtual bool File_Exists(const std::string& path) = 0;
    virtual FileInfo File_GetInfo(const std::string& path) = 0;
    // The stream's flags stand for mode and access; files are always shared.
    virtual std::fstream File_Open(const FileInfo& file, std::ios::openmode mode) = 0;
    virtual void File_Delete(const std::string& path) = 0;
    // Replaces the destination if it exists.
    virtual void File_Move(const std::string& from, const std::string& to) = 0;
};

class ProductionDiskDriver : public IDiskDriver {
public:
    bool Directory_Exists(const std::string& path) override;
    FileInfo Directory_CreateDirectory(const std::string& path) override;
    void Directory_Delete(const std::string& path) override;
    std::vector<std::string> Directory_GetFiles(const std::string& path) override;
    std::string File_ReadAllText(const std::string& path) override;
    std::vector<uint8_t> File_ReadAllBytes(const std::string& path) override;
    void File_WriteAllText(const std::string& path, const std::string& content) override;
    void File_Write(std::ostream& stream, std::span<const uint8_t> bytes, size_t offset, size_t count) override;
    bool File_Exists(const std::string& path) override;
    FileInfo File_GetInfo(const std::string& path) override { return path; }
    std::fstream File_Open(const FileInfo& file, std::ios::openmode mode) override;
    void File_Delete(const std::string& path) override;
    void File_Move(const std::string& from, const std::string& to) override;
};

}  // namespace kinfolds::foundation
