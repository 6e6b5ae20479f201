#pragma once

#include <span>
#include <string>

namespace kinfolds::engine {

// Starts reading the documents of these addresses on workers, so that the loads about to run find them parsed.
// Addresses that name no document are passed over.
void PrefetchDocuments(std::span<const std::string> addresses);

}  // namespace kinfolds::engine
