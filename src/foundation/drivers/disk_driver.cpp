/*
 * Carries out the disk operations on the real file system and turns their failures into the two
 * exception types of the interface. Folder operations, deletion and moving get a std::error_code
 * and pass it to ThrowIfFailed. Reading, writing and opening run inside TellingDeniedAccess, which
 * consults errno instead. The existence checks report any failure as false.
 */
#include "foundation/drivers/disk_driver.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <cerrno>

#include "base/files.h"
#include "base/format.h"
#include "base/stored_file.h"

namespace kinfolds::foundation {
namespace {

namespace fs = std::filesystem;

// The comparison with std::errc goes through portable error conditions, so it also recognizes the
// platform's own codes for denied access.
void ThrowIfFailed(const std::error_code& error, const std::string& path) {
    if (!error) return;
    const std::string message = path + ": " + error.message();
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
        throw UnauthorizedAccessException(message);
    throw IoException(message);
}

// The base file operations report every failure as an IoException.
template <class Operation>
auto TellingDeniedAccess(Operation operation) {
    try {
        // Cleared first, so that a denial left in errno by some earlier call is not taken for the
        // cause of this failure.
        errno = 0;
        return operation();
    } catch (const IoException& failure) {
        if (errno == EACCES || errno == EPERM) throw UnauthorizedAccessException(failure.what());
        throw;
    }
}

// The saved records are small: anything in their place that is not a plain file of sane size is damage, which is not
// waited on or read until memory runs out.
std::string ReadRecordFile(const std::string& path) {
    std::optional<std::string> bytes = ReadStoredFile(path);
    // ENOENT only supplies the text of the message; errno itself is not set here.
    if (!bytes) throw IoException(Format("Cannot open {0}: {1}", path, std::generic_category().message(ENOENT)));
    return std::move(*bytes);
}

// A UTF-8 mark is cut off, and text without a mark is passed on unchanged. A UTF-16 mark leads to
// conversion: the bytes FF FE 41 00 become "A", with ICU taking the byte order from the mark.
std::string DecodeText(std::string bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return bytes.substr(3);
    if (!bytes.starts_with("\xFF\xFE") && !bytes.starts_with("\xFE\xFF")) return bytes;
    std::string text;
    return icu::UnicodeString(bytes.data(), static_cast<int32_t>(bytes.size()), "UTF-16").toUTF8String(text);
}

}  // namespace

bool ProductionDiskDriver::Directory_Exists(const std::string& path) {
    std::error_code ignored;
    return fs::is_directory(path, ignored);
}

IDiskDriver::FileInfo ProductionDiskDriver::Directory_CreateDirectory(const std::string& path) {
    std::error_code error;
    // A folder that already exists is no error.
    fs::create_directories(path, error);
    ThrowIfFailed(error, path);
    return path;
}

void ProductionDiskDriver::Directory_Delete(const std::string& path) {
    std::error_code error;
    // Without this check a missing folder would pass silently, and a plain file at the path would
    // be deleted, since remove_all accepts both.
    if (!fs::is_directory(path, error)) throw IoException(path + ": no such folder");
    fs::remove_all(path, error);
    ThrowIfFailed(error, path);
}

std::vector<std::string> ProductionDiskDriver::Directory_GetFiles(const std::string& path) {
    std::error_code error;
    const fs::directory_iterator entries(path, error);
    ThrowIfFailed(error, path);
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : entries) {
        // Subfolders are skipped, as are entries whose type cannot be determined.
        if (entry.is_regular_file(error)) files.push_back(entry.path().string());
    }
    std::ranges::sort(files);
    return files;
}

std::string ProductionDiskDriver::File_ReadAllText(const std::string& path) {
    return DecodeText(TellingDeniedAccess([&] { return ReadRecordFile(path); }));
}

std::vector<uint8_t> ProductionDiskDriver::File_ReadAllBytes(const std::string& path) {
    const std::string bytes = TellingDeniedAccess([&] { return ReadRecordFile(path); });
    return {bytes.begin(), bytes.end()};
}

void ProductionDiskDriver::File_WriteAllText(const std::string& path, const std::string& content) {
    TellingDeniedAccess([&] { WriteFileAtomically(path, content); });
}

void ProductionDiskDriver::File_Write(std::ostream& stream, std::span<const uint8_t> bytes, size_t offset,
                                      size_t count) {
    // Subtracting avoids the overflow that offset + count could have. With 10 bytes and offset 4,
    // a count of 6 passes and 7 throws.
    if (offset > bytes.size() || count > bytes.size() - offset)
        throw ArgumentOutOfRangeException("The range lies outside the bytes.");
    if (!stream.write(reinterpret_cast<const char*>(bytes.data() + offset), static_cast<std::streamsize>(count))) {
        throw IoException("Could not write to the stream.");
    }
}

bool ProductionDiskDriver::File_Exists(const std::string& path) {
    std::error_code ignored;
    return fs::is_regular_file(path, ignored);
}

std::fstream ProductionDiskDriver::File_Open(const FileInfo& file, std::ios::openmode mode) {
    return TellingDeniedAccess([&] {
        // Binary mode keeps line ends as they are on every platform.
        std::fstream stream(file, mode | std::ios::binary);
        if (!stream) throw IoException("Could not open " + file.string());
        return stream;
    });
}

void ProductionDiskDriver::File_Delete(const std::string& path) {
    std::error_code error;
    // Removing a missing file sets no error, so it counts as success.
    fs::remove(path, error);
    ThrowIfFailed(error, path);
}

void ProductionDiskDriver::File_Move(const std::string& from, const std::string& to) {
    std::error_code error;
    // Renaming does not copy, so a move between file systems can fail.
    fs::rename(from, to, error);
    ThrowIfFailed(error, from);
}

}  // namespace kinfolds::foundation
