#pragma once

#include <set>
#include <span>
#include <string>

namespace kinfolds::engine {

// Starts reading the documents of these addresses on workers, so that the loads about to run find them parsed.
// Addresses that name no document are passed over.
void PrefetchDocuments(std::span<const std::string> addresses);
// The same, and as each document is read, the documents that it names whose extensions are among these, and what they
// name in turn: for documents whose loads read what they name at once.
void PrefetchDocuments(std::span<const std::string> addresses, const std::set<std::string>& namedExtensions);

}  // namespace kinfolds::engine
