/*
 * Turns a type_info into readable text by demangling it, and gets the short form by stripping the
 * full one.
 */
#include "foundation/kernel/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace kinfolds::foundation {

std::string FullTypeName(const std::type_info& type) {
    // The demangler returns a malloc buffer that free must release, or null on failure, and then
    // the mangled name is returned instead.
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr),
                                                           &std::free);
    return name ? name.get() : type.name();
}

std::string SimpleTypeName(const std::type_info& type) {
    std::string name;
    int templateDepth = 0;
    // Colons inside template arguments must not clear the name: "a::Box<b::Item>" gives "Box".
    for (const char c : FullTypeName(type)) {
        if (c == '<') {
            ++templateDepth;
        } else if (c == '>') {
            --templateDepth;
        } else if (templateDepth == 0 && c == ':') {
            name.clear();
        } else if (templateDepth == 0) {
            name += c;
        }
    }
    return name;
}

}  // namespace kinfolds::foundation
