#pragma once

#include "base/event.h"
#include "base/task.h"
#include "content/framework/definition.h"

namespace kinfolds::content {

enum class SyncWarningType {
    NONE,
    INVALID_CONTENT,
    INACTIVE_CONTENT,
    UNSTABLE_CONTENT,
    VERSION_MISMATCH,
    ERROR,
    OTHER
};

// Told of every cell that is patched or reverted. They answer whether the table concerns them.
using SetAttributeByDefinitionIdDelegate = std::function<bool(std::string_view tableName, int definitionId,
                                                              std::string_view attName, const AttributeText& attValue)>;
using SetAttributeByDefinitionSkuDelegate =
    std::function<bool(std::string_view tableName, std::string_view definitionSku, std::string_view attName,
                       const AttributeText& attValue)>;

// Lays the server's patches over the shipped tables and texts.
class IContentUpdater {
public:
    virtual ~IContentUpdater() = default;

    // Applies the cached patches.
    virtual Task<> LoadAsync() = 0;
    virtual Task<> SyncAsync() = 0;
    virtual void Unload() = 0;

    virtual AttributeText GetAttributeByDefinitionId(std::string_view tableName, int definitionId,
                                                     std::string_view attName) = 0;
    virtual AttributeText GetAttributeByDefinitionSku(std::string_view tableName, std::string_view definitionSku,
                                                      std::string_view attName) = 0;

    // A writer comes bound to its owner, and is removed by naming that owner.
    virtual void AddSetAttributeByDefinitionIdDelegate(const Owner* owner,
                                                       SetAttributeByDefinitionIdDelegate writer) = 0;
    virtual void RemoveSetAttributeByDefinitionIdDelegate(const Owner* owner) = 0;
    virtual void AddSetAttributeByDefinitionSkuDelegate(const Owner* owner,
                                                        SetAttributeByDefinitionSkuDelegate writer) = 0;
    virtual void RemoveSetAttributeByDefinitionSkuDelegate(const Owner* owner) = 0;

    Event<SyncWarningType> SyncWarning;
    Event<> ContentUpdateAvailable;
};

}  // namespace kinfolds::content
