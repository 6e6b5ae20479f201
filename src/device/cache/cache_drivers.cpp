/*
 * Converts protobuf messages to and from JSON text, and implements the driver that finds its cache
 * files by key. Reads, saves and invalidations turn the key into a path through the map given to
 * SetFileTypes, then leave the work to CacheManager. The map is consulted on each call, so entries
 * changed later count from the next one.
 */
#include "device/cache/cache_drivers.h"

#include <google/protobuf/util/json_util.h>

#include "base/json.h"

namespace kinfolds::device {

// The default parse options reject unknown fields, so cached text with a field that the message
// type no longer has throws instead of loading in part.
void ParseCachedMessage(const std::string& text, google::protobuf::Message& message) {
    const auto status = google::protobuf::util::JsonStringToMessage(text, &message);
    if (!status.ok()) throw FormatException(status.ToString());
}

std::string FormatCachedMessage(const google::protobuf::Message& message) {
    google::protobuf::util::JsonPrintOptions options;
    options.always_print_primitive_fields = true;
    std::string text;
    const auto status = google::protobuf::util::MessageToJsonString(message, &text, options);
    if (!status.ok()) throw FormatException(status.ToString());
    return text;
}

// The parameters are taken by value because the coroutine can outlive the caller's arguments.
Task<std::shared_ptr<ConsumerCacheDriver>> ConsumerCacheDriver::CreateAsync(std::string rootFolder,
                                                                            std::optional<CacheSettings> settings) {
    auto driver = std::make_shared<ConsumerCacheDriver>();
    driver->RootFolder = std::move(rootFolder);
    co_await driver->InitAsync(settings);
    co_return driver;
}

Task<std::optional<std::string>> ConsumerCacheDriver::GetDataAsync(const std::string& key, const std::string& filter) {
    const auto path = PathOf(key);
    return path ? CacheManager::GetDataAsync(*path, filter) : FromResult(std::optional<std::string>());
}

Task<> ConsumerCacheDriver::SaveDataAsync(const std::string& key, const Json& dataObject, const std::string& filter) {
    // This is no coroutine: the key is resolved and the object turned into text during the call,
    // before the task is awaited.
    const auto path = PathOf(key);
    return path ? CacheManager::UpdateDataAsync(*path, JsonText(dataObject), filter) : CompletedTask();
}

void ConsumerCacheDriver::InvalidateData(const std::string& key, const std::string& filter) {
    if (const auto path = PathOf(key)) CacheManager::InvalidateFile(*path, filter);
}

ConsumerCacheDriver::FileTypes& ConsumerCacheDriver::Filepaths() const {
    if (!m_filepaths) throw InvalidOperationException("SetFileTypes must be called before a key is used.");
    return *m_filepaths;
}

std::optional<std::string> ConsumerCacheDriver::PathOf(const std::string& key) const {
    const auto found = Filepaths().find(key);
    if (found == Filepaths().end()) return std::nullopt;
    return GetRelativeCacheFilepath(found->second);
}

}  // namespace kinfolds::device
