/*
 * Turns requests on paths into file operations that end in a status, with a warning logged for a
 * failure. Read, Write or Copy moves the bytes inside Attempt and hands back a Transfer, which
 * ReportRead, ReportWrite or ReportCopy turns into the caller's result. The blocking forms run
 * these stages in a row, while the asynchronous ones give just the moving of bytes to RunOnWorker,
 * so logging and the query for free space stay out of the worker. No state is kept between calls.
 */
#include "device/storage/storage_manager.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "base/dispatcher.h"
#include "base/exceptions.h"
#include "base/files.h"
#include "base/stored_file.h"
#include "device/native/native_device.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "foundation/kernel/qs_string.h"
#include "foundation/kernel/qs_system_io.h"
#include "platform/device_info.h"
#include "platform/folders.h"

namespace kinfolds::device {
namespace {

namespace fs = std::filesystem;
using Status = StorageManager::OperationStatus;
using ReadResult = StorageManager::ReadResult;
using WriteResult = StorageManager::WriteResult;

// What moving the bytes came to. It may happen on a worker, so it is reported afterwards.
struct Transfer {
    std::string content;
    // Set early in Write and Copy, so that after a failure ReportWrite can still compare it with
    // the free space.
    int64_t bytesToWrite = 0;
    int64_t bytesWritten = 0;
    std::optional<std::string> failure;
    int errorNumber = 0;
};

// Runs the steps and catches what they throw, so a failure leaves the worker as plain data. The
// steps fill the transfer by reference, so what they had set before throwing is still there for
// the report.
template <class Steps>
Transfer Attempt(Steps steps) {
    Transfer transfer;
    try {
        // Without this a number left by some earlier call could be taken for the cause, as library
        // calls do not clear errno on success.
        errno = 0;
        steps(transfer);
    } catch (const std::exception& failure) {
        // Read before the message is copied, since that may allocate and change errno.
        transfer.errorNumber = errno;
        transfer.failure = failure.what();
    }
    return transfer;
}

void Warn(const std::string& message) {
    DeviceLogger::Channel().LogWarning(message);
}

bool IsFile(const std::string& path) {
    std::error_code ignored;
    return fs::is_regular_file(path, ignored);
}

std::string TextBytes(const std::string& text, bool isUtf8) {
    const auto bytes = foundation::QsString::GetBytes(text, isUtf8);
    return {bytes.begin(), bytes.end()};
}

Status TransferStatus(const Transfer& transfer) {
    return transfer.errorNumber == ENOTSUP ? Status::PermissionError : Status::OtherError;
}

// Sorts the errno left by unlink or rmdir. Numbers not listed fall to the default: rmdir on a
// folder that still has files in it sets ENOTEMPTY, so the caller gets PermissionError.
Status DeleteStatus(int errorNumber) {
    switch (errorNumber) {
        case ENOENT:
        case ENOTDIR:
        case EINVAL:
        case ENAMETOOLONG:
        case ENOTSUP: return Status::NotFound;
        case ENOMEM: return Status::OtherError;
        default: return Status::PermissionError;
    }
}

// The cache holds metadata and data of this game's own writing: a file far longer than any of them is damage, and is
// not read until memory runs out.
Transfer Read(const std::string& path) {
    return Attempt([&](Transfer& transfer) {
        std::optional<std::string> content = ReadStoredFile(path);
        if (!content) {
            errno = ENOENT;
            throw IoException(path + ": no such file");
        }
        transfer.content = std::move(*content);
    });
}

// The count differs by mode: adding 4 bytes to a file of 10 reports 14, the new length, while
// replacing that file reports 4.
Transfer Write(const std::string& bytes, const std::string& path, bool append) {
    return Attempt([&](Transfer& transfer) {
        transfer.bytesToWrite = std::ssize(bytes);
        // GetAbsolutePath gives an empty path for an unusable one, which is stopped here before
        // any folder is made.
        if (path.empty()) throw ArgumentException("There is no path to write to.");
        // Made absolute first, because a bare file name has an empty parent path, and that cannot
        // be created.
        fs::create_directories(fs::absolute(path).parent_path());
        append ? AppendToFile(path, bytes) : WriteFileAtomically(path, bytes);
        transfer.bytesWritten = append ? static_cast<int64_t>(fs::file_size(path)) : std::ssize(bytes);
    });
}

Transfer Copy(const std::string& from, const std::string& to) {
    return Attempt([&](Transfer& transfer) {
        std::ifstream source(from, std::ios::binary);
        if (!source) throw IoException("Could not open " + from);
        transfer.bytesToWrite = static_cast<int64_t>(fs::file_size(from));
        // Opening the destination would empty the source.
        if (IsFile(to) && fs::equivalent(from, to)) throw IoException("Source and destination are the same file.");

        fs::create_directories(fs::absolute(to).parent_path());
        std::ofstream destination(to, std::ios::binary | std::ios::trunc);
        std::array<char, StorageManager::BufferSize> chunk{};
        // The last read usually comes up short and marks the stream as failed, yet gcount still
        // holds its bytes, so the count decides and not the stream. With the 8192-byte buffer a
        // file of 10000 bytes is read as 8192, 1808 and then 0, which ends the loop.
        while (destination && source.read(chunk.data(), chunk.size()).gcount() > 0) {
            destination.write(chunk.data(), source.gcount());
        }
        // The flush brings out late write errors and lets file_size below see all the bytes. A
        // normal end of file does not set the bad bit, so bad() singles out a real read error.
        if (!destination.flush() || source.bad()) throw IoException("Could not copy to " + to);
        transfer.bytesWritten = static_cast<int64_t>(fs::file_size(to));
    });
}

std::optional<ReadResult> RefuseRead(const std::string& path) {
    if (IsFile(path)) return std::nullopt;
    Warn("Error reading file: File " + path + " doesn't exist");
    return ReadResult{{}, Status::NotFound};
}

std::optional<WriteResult> RefuseCopy(const std::string& from, const std::string& to, bool allowOverride) {
    if (!IsFile(from)) {
        Warn("Error creating file copy: Source file " + from + " doesn't exist");
        return WriteResult{0, Status::NotFound};
    }
    if (!allowOverride && IsFile(to)) {
        Warn("Error creating file copy: Destination file " + to + " already exists and override is not allowed");
        return WriteResult{0, Status::OtherError};
    }
    return std::nullopt;
}

// On success Bytes holds a value even for an empty file, where it is an empty string. After a
// failure or a refusal it has no value at all.
ReadResult ReportRead(Transfer transfer, const std::string& path) {
    if (!transfer.failure) return {std::move(transfer.content), Status::Ok};
    Warn("Error reading file " + path + ": " + *transfer.failure);
    return {{}, TransferStatus(transfer)};
}

// Free space is asked for after a failure only, and outranks the error number: if 5000 bytes were
// to be written and 4096 are free, the status is DiskFull whatever errno said. The count is 0 on
// failure, even if some bytes reached the disk.
WriteResult ReportWrite(const Transfer& transfer, const char* heading = "Error writing file: ") {
    if (!transfer.failure) return {transfer.bytesWritten, Status::Ok};
    Warn(heading + *transfer.failure);
    return {0,
            StorageManager::GetFreeDiskSpace() < transfer.bytesToWrite ? Status::DiskFull : TransferStatus(transfer)};
}

WriteResult ReportCopy(const Transfer& transfer) {
    return ReportWrite(transfer, "Error creating file copy: ");
}

// The caller works out exists for the kind it wants, so DeleteFile on a folder ends as NotFound
// without a call to remove.
Status Delete(const std::string& kind, const std::string& path, bool exists, int (*remove)(const char*)) {
    if (!exists) {
        Warn("Error deleting " + kind + ": Path " + path + " doesn't exist");
        return Status::NotFound;
    }
    if (remove(path.c_str()) == 0) return Status::Ok;
    // Kept at once, because building and logging the warning may change errno.
    const int errorNumber = errno;
    Warn("Error deleting " + kind + ": " + std::strerror(errorNumber));
    return DeleteStatus(errorNumber);
}

}  // namespace

std::string StorageManager::GetDataPath() {
    return platform::Folders::PersistentData().string();
}

std::string StorageManager::GetAbsolutePath(const std::string& path, bool isRelative) {
    // A C call such as unlink in Delete would stop at the NUL and act on a different, shorter
    // path.
    if (path.find('\0') != std::string::npos) {
        DeviceLogger::Channel().LogError(
            "Invalid path (argument contains invalid characters): it holds a NUL character");
        return {};
    }
    // Joining with an absolute right-hand path drops the left one, which is how an absolute path
    // passes through although isRelative is set.
    return foundation::QsSystemIO::NormalizePath(isRelative ? (fs::path(GetDataPath()) / path).string() : path);
}

std::string StorageManager::GetAbsolutePath(const FileDescriptor& descriptor) {
    return GetAbsolutePath(GetVersionedPath(descriptor));
}

// The result is still relative to the data folder: with version 1.2, data/a.json becomes
// 1.2/data/a.json.
std::string StorageManager::GetVersionedPath(const FileDescriptor& descriptor) {
    return descriptor.IsVersioned ? (fs::path(platform::ApplicationInfo::Version()) / descriptor.FilePath).string()
                                  : descriptor.FilePath;
}

bool StorageManager::FileExists(const std::string& path, bool isRelative) {
    return IsFile(GetAbsolutePath(path, isRelative));
}

bool StorageManager::FileExists(const FileDescriptor& descriptor) {
    return FileExists(GetVersionedPath(descriptor));
}

int64_t StorageManager::GetFreeDiskSpace() {
    return NativeDevice::Instance().GetFreeDiskSpace(GetDataPath());
}

ReadResult StorageManager::ReadFile(const std::string& path, bool isRelative) {
    const std::string absolute = GetAbsolutePath(path, isRelative);
    if (const auto refusal = RefuseRead(absolute)) return *refusal;
    return ReportRead(Read(absolute), absolute);
}

WriteResult StorageManager::WriteFile(const std::string& bytes, const std::string& destinationPath, bool isRelative,
                                      bool allowOverride) {
    const std::string path = GetAbsolutePath(destinationPath, isRelative);
    if (!allowOverride && IsFile(path)) {
        Warn("Error writing file: " + path + " already exists and override is not allowed");
        return {0, Status::OtherError};
    }
    return ReportWrite(Write(bytes, path, false));
}

WriteResult StorageManager::WriteFile(const std::string& text, bool isUtf8, const std::string& destinationPath,
                                      bool isRelative, bool allowOverride) {
    return WriteFile(TextBytes(text, isUtf8), destinationPath, isRelative, allowOverride);
}

WriteResult StorageManager::CopyFile(const std::string& fromPath, const std::string& toPath, bool pathsAreRelative,
                                     bool allowOverride) {
    // Both paths are resolved once and the call is repeated with the flag off, so they are not
    // joined to the data folder again. Paths that come in with the flag off are used as given.
    if (pathsAreRelative) return CopyFile(GetAbsolutePath(fromPath), GetAbsolutePath(toPath), false, allowOverride);
    if (const auto refusal = RefuseCopy(fromPath, toPath, allowOverride)) return *refusal;
    return ReportCopy(Copy(fromPath, toPath));
}

Status StorageManager::DeleteFile(const std::string& path, bool isRelative) {
    const std::string absolute = GetAbsolutePath(path, isRelative);
    return Delete("file", absolute, IsFile(absolute), unlink);
}

Status StorageManager::DeleteFile(const FileDescriptor& descriptor) {
    return DeleteFile(GetVersionedPath(descriptor));
}

Status StorageManager::DeleteDirectory(const std::string& path, bool isRelative) {
    const std::string absolute = GetAbsolutePath(path, isRelative);
    std::error_code ignored;
    return Delete("directory", absolute, fs::is_directory(absolute, ignored), rmdir);
}

// The path is taken by value, since the coroutine may outlive the caller's argument and uses it
// again after the worker is done.
Task<ReadResult> StorageManager::ReadFileAsync(std::string path, bool isRelative) {
    path = GetAbsolutePath(path, isRelative);
    if (const auto refusal = RefuseRead(path)) co_return *refusal;
    co_return ReportRead(co_await RunOnWorker([path] { return Read(path); }), path);
}

// Not a coroutine itself: the descriptor is read before this returns, so the reference need not
// last until the task ends.
Task<ReadResult> StorageManager::ReadFileAsync(const FileDescriptor& descriptor) {
    return ReadFileAsync(GetVersionedPath(descriptor));
}

Task<WriteResult> StorageManager::WriteFileAsync(std::string bytes, std::string destinationPath, bool isRelative,
                                                 bool allowOverride) {
    const std::string path = GetAbsolutePath(destinationPath, isRelative);
    // Nothing is refused here: without leave to override, the inverted flag makes Write append.
    // The bytes are moved into the worker's function, which then owns them.
    co_return ReportWrite(co_await RunOnWorker(
        [bytes = std::move(bytes), path, allowOverride] { return Write(bytes, path, !allowOverride); }));
}

Task<WriteResult> StorageManager::WriteFileAsync(const std::string& text, bool isUtf8,
                                                 const std::string& destinationPath, bool isRelative,
                                                 bool allowOverride) {
    return WriteFileAsync(TextBytes(text, isUtf8), destinationPath, isRelative, allowOverride);
}

Task<WriteResult> StorageManager::WriteFileAsync(std::string bytes, const FileDescriptor& descriptor,
                                                 bool allowOverride) {
    return WriteFileAsync(std::move(bytes), GetVersionedPath(descriptor), true, allowOverride);
}

Task<WriteResult> StorageManager::WriteFileAsync(const std::string& text, bool isUtf8, const FileDescriptor& descriptor,
                                                 bool allowOverride) {
    return WriteFileAsync(TextBytes(text, isUtf8), descriptor, allowOverride);
}

Task<WriteResult> StorageManager::CopyFileAsync(std::string fromPath, std::string toPath, bool pathsAreRelative,
                                                bool allowOverride) {
    if (pathsAreRelative) {
        fromPath = GetAbsolutePath(fromPath);
        toPath = GetAbsolutePath(toPath);
    }
    if (const auto refusal = RefuseCopy(fromPath, toPath, allowOverride)) co_return *refusal;
    co_return ReportCopy(co_await RunOnWorker([fromPath, toPath] { return Copy(fromPath, toPath); }));
}

Task<WriteResult> StorageManager::CopyFileAsync(const FileDescriptor& from, const FileDescriptor& to,
                                                bool allowOverride) {
    return CopyFileAsync(GetVersionedPath(from), GetVersionedPath(to), true, allowOverride);
}

}  // namespace kinfolds::device
