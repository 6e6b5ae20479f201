/*
 * Formats a point and an interval as text through the shared Format helper.
 */
#include "foundation/kernel/value_types.h"

#include "base/format.h"

namespace kinfolds::foundation {

std::string Float3::ToString() const {
    return Format("({0}, {1}, {2})", x, y, z);
}

std::string Range::ToString() const {
    return Format("[{0} - {1}]", min, max);
}

}  // namespace kinfolds::foundation
