#pragma once

#include "content/tables/fwd.h"

// The catalogue, its tables and their rows, for headers that only name them.
namespace kinfolds::content {

class IConsumerContentCatalog;
class ICurrencyDefinition;
class ICurrencyTable;
class IKinfoldsContentCatalog;

}  // namespace kinfolds::content
