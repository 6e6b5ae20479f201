#include "base/stored_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "base/console.h"
#include "base/exceptions.h"
#include "base/format.h"

namespace kinfolds {
namespace {

[[noreturn]] void Fail(const Path& path, std::string_view reason) {
    throw IoException(Format("Cannot read {0}: {1}", path.string(), reason));
}

[[noreturn]] void FailWithErrno(const Path& path) {
    Fail(path, std::generic_category().message(errno));
}

class Descriptor {
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    // Callers tell failures apart by errno (a denied access from any other), which the close must leave as it is.
    ~Descriptor() {
        if (m_descriptor < 0) return;
        const int reason = errno;
        close(m_descriptor);
        errno = reason;
    }

    int Get() const { return m_descriptor; }

private:
    int m_descriptor;
};

}  // namespace

std::optional<std::string> ReadStoredFile(const Path& path, std::uintmax_t longest) {
    // Opening a pipe would wait for a writer; on a plain file the flag changes nothing.
    const Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    // A plain file where one of the folders on the way should be leaves no file of that name, as a missing one does.
    if (file.Get() < 0 && (errno == ENOENT || errno == ENOTDIR)) return std::nullopt;
    if (file.Get() < 0) FailWithErrno(path);
    struct stat status{};
    if (fstat(file.Get(), &status) != 0) FailWithErrno(path);
    if (!S_ISREG(status.st_mode)) Fail(path, "it is not a plain file");
    const std::string tooLong = Format("it is longer than {0} bytes", longest);
    if (static_cast<std::uintmax_t>(status.st_size) > longest) Fail(path, tooLong);
    // The file may grow while it is read, so the count stops one byte past the most that is taken.
    std::string content;
    std::array<char, 65536> buffer;
    while (content.size() <= longest) {
        const auto wanted = std::min<std::uintmax_t>(buffer.size(), longest - content.size() + 1);
        const ssize_t count = read(file.Get(), buffer.data(), static_cast<std::size_t>(wanted));
        if (count == 0) return content;
        if (count < 0 && errno != EINTR) FailWithErrno(path);
        if (count > 0) content.append(buffer.data(), static_cast<std::size_t>(count));
    }
    Fail(path, tooLong);
}

std::optional<std::string> TryReadStoredFile(const Path& path, std::uintmax_t longest) {
    try {
        return ReadStoredFile(path, longest);
    } catch (const IoException&) {
        return std::nullopt;
    }
}

std::optional<std::string> ReadCachedFile(const Path& path, std::uintmax_t longest) {
    try {
        return ReadStoredFile(path, longest);
    } catch (const IoException& failure) {
        Console::Warning(Format("{0}; it is passed over", failure.what()));
        return std::nullopt;
    }
}

void TellPassedOver(const Path& path, std::string_view reason) {
    Console::Warning(Format("{0} is passed over: {1}", path.string(), reason));
}

}  // namespace kinfolds
