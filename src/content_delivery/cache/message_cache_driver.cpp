/*
 * Turns messages into JSON text for the file cache and back, and lets through only packed types
 * that the driver's schema file declares or imports. Write checks a message before it stores it;
 * TryParse, which the Read template calls, parses first and then runs the same check. Check walks
 * the whole message tree and opens each packed message through UnpackKnown. A failed write throws
 * to the caller, while a failed parse goes to OnDamaged.
 */
#include "content_delivery/cache/message_cache_driver.h"

#include "protocol/messages.h"

namespace kinfolds::content_delivery {
namespace {

// Searches depth first, so indirect imports count too, and a schema counts as importing itself.
// Files are told apart by address.
bool Imports(const pb::FileDescriptor& schema, const pb::FileDescriptor& wanted) {
    for (int index = 0; index < schema.dependency_count(); ++index) {
        if (Imports(*schema.dependency(index), wanted)) return true;
    }
    return &schema == &wanted;
}

std::unique_ptr<pb::Message> UnpackKnown(const pb::Any& packed, const pb::FileDescriptor& schema) {
    // Without a slash, rfind gives npos, and npos + 1 wraps to 0, so the whole text is taken as
    // the name.
    const std::string typeName = packed.type_url().substr(packed.type_url().rfind('/') + 1);
    const pb::Descriptor* type = schema.pool()->FindMessageTypeByName(typeName);
    if (!type || !Imports(schema, *type->file()))
        throw FormatException("The cache does not hold messages of type " + typeName + ".");
    std::unique_ptr<pb::Message> message(pb::MessageFactory::generated_factory()->GetPrototype(type)->New());
    protocol::UnpackInto(packed, *message);
    return message;
}

}  // namespace

MessageCacheDriver::MessageCacheDriver(std::string rootFolder, const pb::Descriptor& typeOfSchema)
    : m_typeOfSchema(typeOfSchema) {
    RootFolder = std::move(rootFolder);
}

Task<> MessageCacheDriver::Write(const std::string& key, const pb::Message& message, const std::string& filter) {
    // This is no coroutine, so a refused message throws at the call itself and nothing is written.
    Check(message, 1);
    return device::CacheManager::UpdateDataAsync(GetRelativeCacheFilepath(key),
                                                 protocol::ToJsonText(message, protocol::JsonDefaults::Write), filter);
}

void MessageCacheDriver::Delete(const std::string& key, const std::string& filter) {
    device::CacheManager::InvalidateFile(GetRelativeCacheFilepath(key), filter);
}

bool MessageCacheDriver::TryParse(const std::string& text, pb::Message& message, const std::string& key,
                                  const std::string& filter) {
    try {
        // The message may be half filled when this fails, so a caller must drop it on false.
        protocol::ParseJsonInto(text, message);
        Check(message, 1);
        return true;
    } catch (const std::exception& failure) {
        OnDamaged(key, filter, failure.what());
        return false;
    }
}

void MessageCacheDriver::Check(const pb::Message& message, int depth) const {
    if (depth > kMaxNesting) throw FormatException("The message is nested too deeply.");
    if (const auto* packed = pb::DynamicCastToGenerated<pb::Any>(&message)) {
        // An Any without a type is empty and passes. Unpacking costs a level too, so packing
        // cannot get round the limit.
        if (!packed->type_url().empty()) Check(*UnpackKnown(*packed, *m_typeOfSchema.file()), depth + 1);
        return;
    }
    const pb::Reflection& reflection = *message.GetReflection();
    std::vector<const pb::FieldDescriptor*> fields;
    reflection.ListFields(message, &fields);
    for (const pb::FieldDescriptor* field : fields) {
        if (!field->message_type()) continue;
        if (!field->is_repeated()) {
            Check(reflection.GetMessage(message, field), depth + 1);
            continue;
        }
        for (int index = 0; index < reflection.FieldSize(message, field); ++index)
            Check(reflection.GetRepeatedMessage(message, field, index), depth + 1);
    }
}

}  // namespace kinfolds::content_delivery
