#pragma once

#include <stdexcept>
#include <string>

namespace kinfolds {

// The root of everything this program throws on purpose.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ArgumentException : public Exception {
public:
    using Exception::Exception;
};

// A required argument is absent; the message names it.
class ArgumentNullException : public ArgumentException {
public:
    explicit ArgumentNullException(const std::string& name) : ArgumentException("Value cannot be null: " + name) {}
};

class ArgumentOutOfRangeException : public ArgumentException {
public:
    using ArgumentException::ArgumentException;
};

class InvalidOperationException : public Exception {
public:
    using Exception::Exception;
};

class NullReferenceException : public Exception {
public:
    using Exception::Exception;
};

class KeyNotFoundException : public Exception {
public:
    using Exception::Exception;
};

class FormatException : public Exception {
public:
    using Exception::Exception;
};

class OverflowException : public Exception {
public:
    using Exception::Exception;
};

class IoException : public Exception {
public:
    using Exception::Exception;
};

class OperationCanceledException : public Exception {
public:
    OperationCanceledException() : Exception("The operation was canceled.") {}
};

// Passes a constructor's dependency through, or fails naming it: m_shop(NotNull(std::move(shop), "shop")).
template <class Pointer>
Pointer NotNull(Pointer pointer, const char* name) {
    if (!pointer) throw ArgumentNullException(name);
    return pointer;
}

}  // namespace kinfolds
