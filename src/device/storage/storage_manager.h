#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/task.h"

namespace kinfolds::device {

// Whole-file access under the persistent-data folder. Nothing here throws for a file-system failure:
// each outcome is a status, with a warning on the device channel. Bytes travel as std::string. The
// asynchronous forms move them on a worker and end on the calling thread.
class StorageManager {
public:
    static constexpr int BufferSize = 8192;

    struct FileDescriptor {
        std::string FilePath;
        // The file lives in a folder named after the application's version.
        bool IsVersioned = false;
        // These three travel with the descriptor; no operation reads them.
        bool IsEncrypted = false;
        bool IsCompressed = false;
        bool HasBackup = false;
    };

    enum class OperationStatus { Ok, NotFound, PermissionError, DiskFull, Corrupted, OtherError };

    struct ReadResult {
        std::optional<std::string> Bytes;
        OperationStatus Status = OperationStatus::Ok;
    };

    struct WriteResult {
        int64_t Bytes = 0;
        OperationStatus Status = OperationStatus::Ok;
    };

    static std::string GetDataPath();
    // A path that is already absolute stays as it is. An unusable one gives an empty text.
    static std::string GetAbsolutePath(const std::string& path, bool isRelative = true);
    static std::string GetAbsolutePath(const FileDescriptor& descriptor);
    static std::string GetVersionedPath(const FileDescriptor& descriptor);
    static bool FileExists(const std::string& path, bool isRelative = true);
    static bool FileExists(const FileDescriptor& descriptor);
    static int64_t GetFreeDiskSpace();

    static ReadResult ReadFile(const std::string& path, bool isRelative = true);
    // Creates missing folders and replaces the file in one step. Text is UTF-8, or else UTF-16 with the low byte first.
    static WriteResult WriteFile(const std::string& bytes, const std::string& destinationPath, bool isRelative,
                                 bool allowOverride);
    static WriteResult WriteFile(const std::string& text, bool isUtf8, const std::string& destinationPath,
                                 bool isRelative, bool allowOverride);
    static WriteResult CopyFile(const std::string& fromPath, const std::string& toPath, bool pathsAreRelative,
                                bool allowOverride);
    static OperationStatus DeleteFile(const std::string& path, bool isRelative = true);
    static OperationStatus DeleteFile(const FileDescriptor& descriptor);
    // Only an empty one.
    static OperationStatus DeleteDirectory(const std::string& path, bool isRelative = true);

    static Task<ReadResult> ReadFileAsync(std::string path, bool isRelative = true);
    static Task<ReadResult> ReadFileAsync(const FileDescriptor& descriptor);
    // Unlike the blocking form, these append when they may not override, and report the file's new length.
    static Task<WriteResult> WriteFileAsync(std::string bytes, std::string destinationPath, bool isRelative,
                                            bool allowOverride);
    static Task<WriteResult> WriteFileAsync(const std::string& text, bool isUtf8, const std::string& destinationPath,
                                            bool isRelative, bool allowOverride);
    static Task<WriteResult> WriteFileAsync(std::string bytes, const FileDescriptor& descriptor, bool allowOverride);
    static Task<WriteResult> WriteFileAsync(const std::string& text, bool isUtf8, const FileDescriptor& descriptor,
                                            bool allowOverride);
    static Task<WriteResult> CopyFileAsync(std::string fromPath, std::string toPath, bool pathsAreRelative,
                                           bool allowOverride);
    static Task<WriteResult> CopyFileAsync(const FileDescriptor& from, const FileDescriptor& to, bool allowOverride);
};

}  // namespace kinfolds::device
