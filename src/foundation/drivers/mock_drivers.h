/*
 * Provides disk and network drivers that pass calls on to production drivers they own, but can be
 * told to fail. MockDriver holds the settings: a table keyed by operation and parameter, or a
 * decider given at construction. Each disk operation goes through Unless, which throws the chosen
 * failure or hands back the production driver. Failures have to be set before the call they are
 * meant for, and they stay in force until overwritten or cleared.
 */
#pragma once

#include <functional>
#include <map>

#include "foundation/drivers/disk_driver.h"
#include "foundation/drivers/network_driver.h"

namespace kinfolds::foundation {

// The base of the drivers that fail on demand and otherwise do what the production ones do. A
// failure is set for an operation and a parameter (a path, a file name, an address) or "*" for any.
class MockDriver {
public:
    enum class EExceptionType { None, UnauthorizedAccess, IOException, UriFormatException };

    // The order matters: RequiresDiskAccess tests the range from Directory_Exists to File_Delete.
    // A new disk operation belongs inside that range, a network one after it.
    enum class EOp {
        None,
        Directory_Exists,
        Directory_CreateDirectory,
        Directory_DeleteDirectory,
        Directory_GetFiles,
        File_ReadAllText,
        File_ReadAllBytes,
        File_WriteAllText,
        File_Write,
        File_Exists,
        File_GetInfo,
        File_Open,
        File_Delete,
        CreateHttpWebRequest,
        GetResponse,
    };

    // One table entry as a value. Parameter does not default to "*", so a setting meant for every
    // parameter has to say so.
    struct ExceptionConf {
        EOp Op = EOp::None;
        std::string Parameter;
        EExceptionType ExceptionType = EExceptionType::None;
    };

    using Decider = std::function<EExceptionType(EOp op, const std::string& parameter)>;

    static void ThrowException(EExceptionType type);

    // A decider, when there is one, decides alone.
    explicit MockDriver(Decider decider = {}) : m_getExceptionTypeToThrowDelegate(std::move(decider)) {}
    virtual ~MockDriver() = default;

    // For every operation and parameter.
    void SetExceptionTypeToThrow(EExceptionType type);
    // A second call for the same pair overwrites the first, so each pair has one failure at a
    // time.
    void SetExceptionTypeToThrow(EOp op, const std::string& parameter, EExceptionType type) {
        m_exceptionByOp[{op, parameter}] = type;
    }
    void SetExceptionTypeToThrow(const ExceptionConf& conf) {
        SetExceptionTypeToThrow(conf.Op, conf.Parameter, conf.ExceptionType);
    }
    // Empties the table only; a decider given at construction stays in charge.
    void ClearAllExceptionTypeToThrow() { m_exceptionByOp.clear(); }
    // An entry for the exact parameter wins over "*".
    virtual EExceptionType GetExceptionTypeToThrow(EOp op, const std::string& parameter) const;

private:
    // An ordered map works with the pair as it is, while an unordered one would need a hash
    // written for it.
    std::map<std::pair<EOp, std::string>, EExceptionType> m_exceptionByOp;
    Decider m_getExceptionTypeToThrowDelegate;
};

// Combines the failure settings with the disk interface, so a test can configure the object as a
// MockDriver and pass it on as an IDiskDriver.
class MockDiskDriver : public MockDriver, public IDiskDriver {
public:
    // None comes before the range and the two network operations after it, so all three give
    // false.
    static bool RequiresDiskAccess(EOp op) { return op >= EOp::Directory_Exists && op <= EOp::File_Delete; }
    static bool RequiresDiskWriteAccess(EOp op);

    using MockDriver::MockDriver;

    bool Directory_Exists(const std::string& path) override {
        return Unless(EOp::Directory_Exists, path).Directory_Exists(path);
    }
    FileInfo Directory_CreateDirectory(const std::string& path) override {
        return Unless(EOp::Directory_CreateDirectory, path).Directory_CreateDirectory(path);
    }
    void Directory_Delete(const std::string& path) override {
        // The operation is called Directory_DeleteDirectory, although the method is
        // Directory_Delete; failures have to be set under the former.
        return Unless(EOp::Directory_DeleteDirectory, path).Directory_Delete(path);
    }
    std::vector<std::string> Directory_GetFiles(const std::string& path) override {
        return Unless(EOp::Directory_GetFiles, path).Directory_GetFiles(path);
    }
    std::string File_ReadAllText(const std::string& path) override {
        return Unless(EOp::File_ReadAllText, path).File_ReadAllText(path);
    }
    std::vector<uint8_t> File_ReadAllBytes(const std::string& path) override {
        return Unless(EOp::File_ReadAllBytes, path).File_ReadAllBytes(path);
    }
    bool File_Exists(const std::string& path) override { return Unless(EOp::File_Exists, path).File_Exists(path); }
    FileInfo File_GetInfo(const std::string& path) override {
        return Unless(EOp::File_GetInfo, path).File_GetInfo(path);
    }
    void File_Delete(const std::string& path) override { return Unless(EOp::File_Delete, path).File_Delete(path); }
    void File_WriteAllText(const std::string& path, const std::string& content) override {
        Unless(EOp::File_WriteAllText, path).File_WriteAllText(path, content);
    }
    void File_Write(std::ostream& stream, std::span<const uint8_t> bytes, size_t offset, size_t count) override {
        // A stream carries no path, so the lookup uses "*". A failure set for a particular file
        // under File_Write is not found here.
        Unless(EOp::File_Write, "*").File_Write(stream, bytes, offset, count);
    }
    std::fstream File_Open(const FileInfo& file, std::ios::openmode mode) override {
        // The lookup uses the file name alone: for "saves/a.json" the entry has to be set for
        // "a.json". The other operations that take a path look up the whole path.
        return Unless(EOp::File_Open, file.filename()).File_Open(file, mode);
    }
    // It fails where deleting the source would.
    void File_Move(const std::string& from, const std::string& to) override {
        // Moving has no operation of its own in EOp, and the destination is not looked up.
        Unless(EOp::File_Delete, from).File_Move(from, to);
    }

private:
    // The production driver, unless the operation is to fail.
    ProductionDiskDriver& Unless(EOp op, const std::string& parameter);

    ProductionDiskDriver m_prodDriver;
};

// Only creating a request and getting a response can be made to fail. Reachability and throttling
// are forwarded without a look at the settings.
class MockNetworkDriver : public MockDriver, public NetworkDriver {
public:
    using MockDriver::MockDriver;

    platform::NetworkReachability CurrentNetworkReachability() const override {
        return m_prodDriver.CurrentNetworkReachability();
    }
    platform::HttpRequest CreateHttpWebRequest(const std::string& url) override;
    platform::HttpResponse GetResponse(const platform::HttpRequest& request) override;
    int64_t GetResponseContentLength(const platform::HttpResponse& response) const override;
    int GetResponseStatusCodeAsInt(const platform::HttpResponse& response) const override;
    int GetThrottleSleepTime() const override { return m_prodDriver.GetThrottleSleepTime(); }

    // A mocked value counts only while its flag is true: a MockResponseStatusCode of 404 with the
    // flag off is ignored. Both are read on each call, so they can change between calls.
    bool IsMockResponseContentLengthEnabled = false;
    int64_t MockResponseContentLength = 0;
    bool IsMockResponseStatusCodeEnabled = false;
    int MockResponseStatusCode = 0;

private:
    ProductionNetworkDriver m_prodDriver;
};

}  // namespace kinfolds::foundation
