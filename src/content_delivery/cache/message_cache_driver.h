#pragma once

#include "device/cache/cache_manager.h"
#include "protocol/fwd.h"

namespace kinfolds::content_delivery {

// An area of the file cache whose documents are messages in their JSON form. Only the types of one schema, and of those
// it imports, may be packed in them. A document that cannot be read back counts as absent.
class MessageCacheDriver : public device::AbstractCacheDriver {
public:
    static constexpr int kMaxNesting = 20;

protected:
    MessageCacheDriver(std::string rootFolder, const pb::Descriptor& typeOfSchema);

    template <class TDriver>
    static Task<std::shared_ptr<TDriver>> Create(std::optional<device::CacheSettings> settings) {
        const auto driver = std::make_shared<TDriver>();
        co_await driver->InitAsync(settings);
        co_return driver;
    }

    template <class T>
    Task<std::optional<T>> Read(std::string key, std::string filter = {}) {
        const auto text = co_await device::CacheManager::GetDataAsync(GetRelativeCacheFilepath(key), filter);
        T message;
        if (!text || !TryParse(*text, message, key, filter)) co_return std::nullopt;
        co_return message;
    }
    // Throws for a packed message of a foreign type.
    Task<> Write(const std::string& key, const pb::Message& message, const std::string& filter = {});
    void Delete(const std::string& key, const std::string& filter = {});

    virtual void OnDamaged(const std::string& key, const std::string& filter, const std::string& reason) = 0;

private:
    bool TryParse(const std::string& text, pb::Message& message, const std::string& key, const std::string& filter);
    void Check(const pb::Message& message, int depth) const;

    const pb::Descriptor& m_typeOfSchema;
};

}  // namespace kinfolds::content_delivery
