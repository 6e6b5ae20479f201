/*
 * Packs asset files into one run of bytes and unpacks such bytes into a temporary folder whose
 * files then answer to their addresses. Load goes from checksum to parsing to writing, and only
 * then adds the folder and records the name, so a failure at an earlier step returns null with
 * nothing registered. The table of names holds weak pointers, so a loaded bundle lives only as
 * long as someone keeps its shared_ptr. The cache functions work apart from this: they keep packed
 * bytes on disk under a path made from name and hash.
 */
#include "engine/assets/bundles/asset_bundle.h"

#include <zlib.h>

#include "base/console.h"
#include "base/numbers.h"
#include "engine/assets/assets.h"
#include "engine/scene/engine.h"
#include "platform/folders.h"
#include "platform/http_client.h"

namespace kinfolds::engine {
namespace {

// After this line, each file is its address on a line, its size on a line, and its bytes.
constexpr std::string_view kSignature = "Kinfolds bundle 1\n";
constexpr std::string_view kAddressPrefix = "Assets/";

struct LoadedBundles {
    std::map<std::string, std::weak_ptr<AssetBundle>> byName;
};

// Cuts the first line off `bytes`. Without a newline the rest counts as the line, and the min
// keeps the cut in range: "12\nab" gives "12" and leaves "ab", while "12" gives "12" and leaves
// nothing.
std::string_view TakeLine(std::string_view& bytes) {
    const std::string_view line = bytes.substr(0, bytes.find('\n'));
    bytes.remove_prefix(std::min(line.size() + 1, bytes.size()));
    return line;
}

// The caller must have checked the prefix, as substr throws for a shorter address. "Assets/../x"
// fails for its "..", "Assets//x" because "/x" is not relative, and "Assets/a/" because it names
// no file.
bool StaysInside(const std::string& address) {
    const Path relative = address.substr(kAddressPrefix.size());
    return relative.is_relative() && relative.has_filename() && std::count(relative.begin(), relative.end(), "..") == 0;
}

std::optional<AssetBundle::Files> Unpack(std::string_view bytes) {
    if (!bytes.starts_with(kSignature)) return std::nullopt;
    bytes.remove_prefix(kSignature.size());
    AssetBundle::Files files;
    while (!bytes.empty()) {
        const std::string address(TakeLine(bytes));
        const auto size = TryParse<std::int64_t>(TakeLine(bytes));
        if (!address.starts_with(kAddressPrefix) || !StaysInside(address) || !size || *size < 0 ||
            *size > std::ssize(bytes))
            return std::nullopt;
        // Content is cut by its size and not by a newline, so it may hold any bytes. When an
        // address comes twice, the later content wins.
        files[address] = bytes.substr(0, *size);
        bytes.remove_prefix(*size);
    }
    return files;
}

// Names and hashes come from a catalogue, so nothing of them may steer the path.
std::string FileNameFor(const std::string& text) {
    return "_" + platform::PercentEncode(text, "-_");
}

}  // namespace

std::string AssetBundle::Pack(const Files& files) {
    std::string bytes(kSignature);
    // The map iterates in address order, so equal files give equal bytes and an equal checksum.
    for (const auto& [address, content] : files)
        bytes += address + "\n" + std::to_string(content.size()) + "\n" + content;
    return bytes;
}

std::uint32_t AssetBundle::Crc(std::string_view bytes) {
    return crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
}

std::shared_ptr<AssetBundle> AssetBundle::Load(std::string name, std::string_view bytes, std::uint32_t crc) {
    const auto files = crc == 0 || crc == Crc(bytes) ? Unpack(bytes) : std::nullopt;
    if (!files) return nullptr;
    const auto bundle = std::make_shared<AssetBundle>();
    const Path& folder = bundle->m_folder.emplace().Location();
    try {
        for (const auto& [address, content] : *files) {
            WriteFileAtomically(folder / address.substr(kAddressPrefix.size()), content);
            bundle->m_addresses.push_back(address);
        }
    } catch (const IoException&) {
        return nullptr;
    }
    Assets::AddFolder(folder);
    Engine::System<LoadedBundles>().byName[std::move(name)] = bundle;
    return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::Find(const std::string& name) {
    const auto bundle = Engine::System<LoadedBundles>().byName[name].lock();
    // An unloaded bundle that someone still holds has no folder and counts as not found.
    return bundle && bundle->m_folder ? bundle : nullptr;
}

Path BundleCache::FileOf(const std::string& name, const std::string& hash) {
    return platform::Folders::PersistentData() / "bundles" / FileNameFor(name) / FileNameFor(hash);
}

bool BundleCache::IsVersionCached(const std::string& name, const std::string& hash) {
    std::error_code absent;
    // The error_code overload makes a missing file answer false instead of throwing.
    return !hash.empty() && std::filesystem::is_regular_file(FileOf(name, hash), absent);
}

void BundleCache::Store(const std::string& name, const std::string& hash, std::string_view bytes) {
    Guarded([&] { WriteFileAtomically(FileOf(name, hash), bytes); });
}

void BundleCache::ClearCachedVersion(const std::string& name, const std::string& hash) {
    std::error_code absent;
    std::filesystem::remove(FileOf(name, hash), absent);
}

void BundleCache::ClearOtherCachedVersions(const std::string& name, const std::string& hash) {
    const Path kept = FileOf(name, hash);
    std::error_code absent;
    // Each name has a folder of its own, so the siblings of the kept file are the other versions
    // of the same bundle. A folder that does not exist gives an empty iteration.
    for (const auto& version : std::filesystem::directory_iterator(kept.parent_path(), absent)) {
        if (version.path() != kept) std::filesystem::remove(version.path(), absent);
    }
}

}  // namespace kinfolds::engine
