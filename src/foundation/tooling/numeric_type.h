#pragma once

#include <any>
#include <string>
#include <typeindex>

#include "base/exceptions.h"

namespace kinfolds::foundation {

class LogChannel;

struct NumericTypeExpectedException : Exception {
    using Exception::Exception;
};
struct FieldNotFoundException : Exception {
    using Exception::Exception;
};
struct PropertyNotFoundException : Exception {
    using Exception::Exception;
};
struct PropertyOrFieldNotFoundException : Exception {
    using Exception::Exception;
};

namespace TypeUtilities {
// The integers of 8 to 64 bits, float, double and long double. Bool and char are not numeric.
bool IsNumbericType(const std::type_info& type);
bool IsNumbericType(const std::any& value);
}  // namespace TypeUtilities

// A number of any built-in kind, for tools that compare fields without knowing their type. Both
// operands are compared as the kind that the left one was made with, and two numbers are equal when
// neither is below the other, so NaN equals everything.
class NumericType {
public:
    // Throws NumericTypeExpectedException for anything but a number.
    explicit NumericType(std::any value);

    const std::any& GetValue() const { return m_value; }
    void SetValue(std::any value) { m_value = std::move(value); }
    std::type_index type() const { return m_type; }
    size_t GetHashCode() const;
    std::string ToString() const;

    // Beside wrappers that compare equal, only the very object held is equal.
    bool Equals(const std::any& other) const;

    bool operator<(const NumericType& other) const { return IsLess(m_value, other.m_value); }
    bool operator>(const NumericType& other) const { return IsLess(other.m_value, m_value); }
    bool operator==(const NumericType& other) const { return !(*this < other) && !(*this > other); }
    bool operator<=(const NumericType& other) const { return *this == other || *this < other; }
    bool operator>=(const NumericType& other) const { return *this == other || *this > other; }

private:
    bool IsLess(const std::any& left, const std::any& right) const;

    std::any m_value;
    std::type_index m_type;
};

// The same wrapper for a kind known when compiling.
template <class T>
class NumericTypeOf : public NumericType {
public:
    explicit NumericTypeOf(T value) : NumericType(Checked(std::move(value))) {}

    T GetValue() const { return std::any_cast<T>(GetValueAsObject()); }
    const std::any& GetValueAsObject() const { return NumericType::GetValue(); }
    void SetValue(T value) { NumericType::SetValue(std::move(value)); }

    bool Equals(const std::any& other) const {
        const auto* wrapper = std::any_cast<NumericTypeOf>(&other);
        return wrapper && *this == *wrapper;
    }

private:
    static std::any Checked(T value) {
        if (!TypeUtilities::IsNumbericType(typeid(T))) {
            throw NumericTypeExpectedException(
                "The type inputted into the NumericType generic must be a numeric type.");
        }
        return value;
    }
};

struct EditorGuiUtilsLogger {
    static LogChannel& Channel();
};

}  // namespace kinfolds::foundation
