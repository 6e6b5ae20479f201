#pragma once

#include <string>

#include "base/exceptions.h"

namespace kinfolds::engine {
class Node;
}

namespace kinfolds::device {

// The address of one asset. Those that the game knows are in device/assets/address_references.h,
// which is generated from addresses.txt: AddressReferences::Scenes::SC_Game.
struct AddressReference {
    AddressReference() = default;
    explicit AddressReference(std::string address) : Reference(std::move(address)) {
        if (Reference.empty())
            throw ArgumentException("Attempted AddressReference initialization with a null or empty string.");
    }

    const std::string& ToString() const { return Reference; }
    bool operator==(const AddressReference&) const = default;

    std::string Reference;
};

// One label of the asset system, which narrows an address to some of its variants.
struct AddressLabel {
    AddressLabel() = default;
    explicit AddressLabel(std::string label) : Label(std::move(label)) {
        if (Label.empty())
            throw ArgumentException("Attempted AddressLabel initialization with a null or empty string.");
    }

    const std::string& ToString() const { return Label; }

    std::string Label;
};

// In an asset both are written as plain text.
void ReadValue(const engine::Node& node, AddressReference& value);
void ReadValue(const engine::Node& node, AddressLabel& value);

// Marks a reference field for checking in an editor.
struct ValidateReference {};

}  // namespace kinfolds::device
