#include "foundation/tooling/numeric_type.h"

#include "foundation/kernel/logging/qs_logger.h"

namespace kinfolds::foundation {
namespace {

// Calls the visitor with a zero of the given kind. False when the kind is not numeric.
template <class Visitor>
bool VisitKind(std::type_index kind, Visitor visitor) {
    const auto tryEach = [&](auto... zeros) { return ((kind == typeid(zeros) && (visitor(zeros), true)) || ...); };
    return tryEach(int8_t{}, uint8_t{}, int16_t{}, uint16_t{}, int32_t{}, uint32_t{}, int64_t{}, uint64_t{}, 0.0f, 0.0,
                   0.0L);
}

template <class T>
T ReadAs(const std::any& value) {
    T result{};
    const bool isNumber =
        VisitKind(value.type(), [&]<class Kind>(Kind) { result = static_cast<T>(std::any_cast<Kind>(value)); });
    if (!isNumber) throw NumericTypeExpectedException("A NumericType holds something that is not a number.");
    return result;
}

}  // namespace

bool TypeUtilities::IsNumbericType(const std::type_info& type) {
    return VisitKind(type, [](auto) {});
}

bool TypeUtilities::IsNumbericType(const std::any& value) {
    return IsNumbericType(value.type());
}

NumericType::NumericType(std::any value) : m_value(std::move(value)), m_type(m_value.type()) {
    if (!TypeUtilities::IsNumbericType(m_value)) {
        throw NumericTypeExpectedException("The type of object in the NumericType constructor must be numeric.");
    }
}

size_t NumericType::GetHashCode() const {
    size_t hash = 0;
    VisitKind(m_value.type(), [&]<class Kind>(Kind) { hash = std::hash<Kind>()(std::any_cast<Kind>(m_value)); });
    return hash;
}

std::string NumericType::ToString() const {
    std::string text;
    VisitKind(m_value.type(), [&]<class Kind>(Kind) {
        using Shown = std::conditional_t<std::is_same_v<Kind, long double>, double, decltype(+Kind{})>;
        text = Format("{0}", ReadAs<Shown>(m_value));
    });
    return text;
}

bool NumericType::Equals(const std::any& other) const {
    const auto* wrapper = std::any_cast<NumericType>(&other);
    return wrapper ? *this == *wrapper : &other == &m_value;
}

bool NumericType::IsLess(const std::any& left, const std::any& right) const {
    bool isLess = false;
    VisitKind(m_type, [&]<class Kind>(Kind) { isLess = ReadAs<Kind>(left) < ReadAs<Kind>(right); });
    return isLess;
}

LogChannel& EditorGuiUtilsLogger::Channel() {
    static LogChannel& channel = QsLogger::Instance().CreateQuastelChannel("EditorGuiUtils");
    return channel;
}

}  // namespace kinfolds::foundation
