#pragma once

#include <string>
#include <typeinfo>

namespace kinfolds::foundation {

// "kinfolds::state::IHeroesService"
std::string FullTypeName(const std::type_info& type);

// "IHeroesService": without namespaces, enclosing classes or template arguments.
std::string SimpleTypeName(const std::type_info& type);

}  // namespace kinfolds::foundation
