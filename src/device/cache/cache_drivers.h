#pragma once

#include <map>
#include <memory>

#include "device/cache/cache_manager.h"

namespace google::protobuf {
class Message;
}

namespace kinfolds::device {

// The two stored forms of a typed driver's object. Reading throws for text that is not a T.
template <class T>
struct JsonCacheForm {
    // The document type is a parameter so that only users of the form need base/json.h.
    template <class Document = Json>
    static T Parse(const std::string& text) {
        return Document::parse(text).template get<T>();
    }
    template <class Document = Json>
    static std::string Format(const T& data) {
        return Document(data).dump();
    }
};

// The standard JSON mapping, with fields that hold their default written too.
void ParseCachedMessage(const std::string& text, google::protobuf::Message& message);
std::string FormatCachedMessage(const google::protobuf::Message& message);

template <class T>
struct ProtobufCacheForm {
    static T Parse(const std::string& text) {
        T message;
        ParseCachedMessage(text, message);
        return message;
    }
    static std::string Format(const T& message) { return FormatCachedMessage(message); }
};

// Keeps one object in one file, with a variant for each filter.
template <class T, class Form>
class SingleObjectCacheDriver : public AbstractCacheDriver {
public:
    static Task<std::shared_ptr<SingleObjectCacheDriver>> CreateAsync(std::string rootFolder, std::string filePath,
                                                                      std::optional<CacheSettings> settings) {
        auto driver = std::make_shared<SingleObjectCacheDriver>();
        driver->RootFolder = std::move(rootFolder);
        driver->Filepath = std::move(filePath);
        co_await driver->InitAsync(settings);
        co_return driver;
    }

    Task<std::optional<T>> GetDataAsync(std::string filter = {}) {
        const auto text = co_await CacheManager::GetDataAsync(GetRelativeCacheFilepath(Filepath), filter);
        if (!text || text->empty()) co_return std::nullopt;
        co_return Form::Parse(*text);
    }

    Task<std::optional<std::string>> GetCrcAsync(std::string filter = {}) {
        const auto metadata = co_await CacheManager::GetFileMetadataAsync(GetRelativeCacheFilepath(Filepath), filter);
        if (!metadata) co_return std::nullopt;
        co_return metadata->Crc;
    }

    Task<> SaveDataAsync(const T& data, const std::string& filter = {}) {
        return CacheManager::UpdateDataAsync(GetRelativeCacheFilepath(Filepath), Form::Format(data), filter);
    }

    void InvalidateData(const std::string& filter = {}) {
        CacheManager::InvalidateFile(GetRelativeCacheFilepath(Filepath), filter);
    }

    std::string Filepath;
};

template <class T>
using GenericCacheDriver = SingleObjectCacheDriver<T, JsonCacheForm<T>>;

template <class T>
using GenericProtobufCacheDriver = SingleObjectCacheDriver<T, ProtobufCacheForm<T>>;

// Keeps any number of objects, each under a key that names its file. Unknown keys are ignored; using
// a key before SetFileTypes throws.
class ConsumerCacheDriver : public AbstractCacheDriver {
public:
    using FileTypes = std::map<std::string, std::string>;

    static Task<std::shared_ptr<ConsumerCacheDriver>> CreateAsync(std::string rootFolder,
                                                                  std::optional<CacheSettings> settings);

    // The map is shared with the caller.
    void SetFileTypes(std::shared_ptr<FileTypes> filepaths) { m_filepaths = std::move(filepaths); }
    void RegisterFileType(const std::string& key, const std::string& filepath) {
        Filepaths().try_emplace(key, filepath);
    }
    void UnregisterFileType(const std::string& key) { Filepaths().erase(key); }

    // The text as it was stored.
    Task<std::optional<std::string>> GetDataAsync(const std::string& key, const std::string& filter = {});
    Task<> SaveDataAsync(const std::string& key, const Json& dataObject, const std::string& filter = {});
    void InvalidateData(const std::string& key, const std::string& filter = {});

private:
    FileTypes& Filepaths() const;
    std::optional<std::string> PathOf(const std::string& key) const;

    std::shared_ptr<FileTypes> m_filepaths;
};

}  // namespace kinfolds::device
