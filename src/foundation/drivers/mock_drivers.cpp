/*
 * Decides whether a simulated failure is due and throws it before the production driver is
 * reached. GetExceptionTypeToThrow picks the failure, ThrowException raises it, and the operations
 * call both before they forward.
 */
#include "foundation/drivers/mock_drivers.h"

#include "base/collections.h"
#include "base/enum_names.h"

namespace kinfolds::foundation {

void MockDriver::ThrowException(EExceptionType type) {
    switch (type) {
        case EExceptionType::UnauthorizedAccess: throw UnauthorizedAccessException("Simulated denial of access.");
        case EExceptionType::IOException: throw IoException("Simulated input or output failure.");
        case EExceptionType::UriFormatException: throw UriFormatException("Simulated malformed address.");
        // Returning normally is what lets the caller go on to the production driver.
        case EExceptionType::None: break;
    }
}

// Fills only the "*" entries. Entries for exact parameters stay and still win, so passing None
// here does not lift them.
void MockDriver::SetExceptionTypeToThrow(EExceptionType type) {
    for (const EOp op : EnumValues<EOp>()) {
        SetExceptionTypeToThrow(op, "*", type);
    }
}

MockDriver::EExceptionType MockDriver::GetExceptionTypeToThrow(EOp op, const std::string& parameter) const {
    if (m_getExceptionTypeToThrowDelegate) return m_getExceptionTypeToThrowDelegate(op, parameter);
    // With IOException set for "a" and UnauthorizedAccess for "*", "a" yields the first and "b"
    // the second. An exact entry of None exempts its parameter from "*".
    return ValueOr(m_exceptionByOp, std::pair(op, parameter),
                   ValueOr(m_exceptionByOp, std::pair(op, std::string("*"))));
}

bool MockDiskDriver::RequiresDiskWriteAccess(EOp op) {
    return op == EOp::Directory_CreateDirectory || op == EOp::Directory_DeleteDirectory ||
           op == EOp::File_WriteAllText || op == EOp::File_Write;
}

ProductionDiskDriver& MockDiskDriver::Unless(EOp op, const std::string& parameter) {
    // Has to come before the return, so that a simulated failure leaves the disk untouched.
    ThrowException(GetExceptionTypeToThrow(op, parameter));
    return m_prodDriver;
}

platform::HttpRequest MockNetworkDriver::CreateHttpWebRequest(const std::string& url) {
    ThrowException(GetExceptionTypeToThrow(EOp::CreateHttpWebRequest, url));
    return m_prodDriver.CreateHttpWebRequest(url);
}

platform::HttpResponse MockNetworkDriver::GetResponse(const platform::HttpRequest& request) {
    // The address is not consulted here, so only a "*" entry or the decider can make this
    // operation fail.
    ThrowException(GetExceptionTypeToThrow(EOp::GetResponse, "*"));
    return m_prodDriver.GetResponse(request);
}

int64_t MockNetworkDriver::GetResponseContentLength(const platform::HttpResponse& response) const {
    // The mocked length replaces only this answer; the response itself stays as it was.
    return IsMockResponseContentLengthEnabled ? MockResponseContentLength
                                              : m_prodDriver.GetResponseContentLength(response);
}

int MockNetworkDriver::GetResponseStatusCodeAsInt(const platform::HttpResponse& response) const {
    return IsMockResponseStatusCodeEnabled ? MockResponseStatusCode : m_prodDriver.GetResponseStatusCodeAsInt(response);
}

}  // namespace kinfolds::foundation
