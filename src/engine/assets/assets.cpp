#include "engine/assets/assets.h"

#include <condition_variable>
#include <mutex>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <set>

#include "base/collections.h"
#include "base/dispatcher.h"
#include "base/format.h"
#include "base/stored_file.h"
#include "engine/assets/document_prefetch.h"
#include "engine/assets/fields.h"
#include "engine/assets/packed_documents.h"
#include "engine/assets/template_builder.h"
#include "engine/scene/engine.h"
#include "platform/folders.h"

namespace kinfolds::engine {
namespace {

constexpr std::string_view kAddressPrefix = "Assets/";
const std::string kLabelsAddress = "Assets/labels.yaml";

// A document that a worker reads for a load about to run. Many are asked for at once, so the one a load needs may
// still wait behind others; the load then reads it itself, and the worker passes it over.
struct DocumentOnItsWay {
    std::mutex mutex;
    std::condition_variable read;
    bool begun = false;
    bool finished = false;
    std::optional<Node> node;
    std::exception_ptr failure;

    // For the worker: whether the document is still its to read.
    bool Begin() {
        const std::scoped_lock lock(mutex);
        return !std::exchange(begun, true);
    }

    // The document once the worker has read it, or none when the worker had not begun.
    std::optional<Node> Take() {
        std::unique_lock lock(mutex);
        if (!std::exchange(begun, true)) return std::nullopt;
        read.wait(lock, [this] { return finished; });
        if (failure) std::rethrow_exception(failure);
        return node;
    }
};

struct AssetStore {
    std::vector<Path> folders = {ShareFolder() / "assets", ShareFolder() / "rendered"};
    // The shipped documents as the build packed them.
    Path packedDocuments = ShareFolder() / "packed";
    std::map<std::string, std::shared_ptr<Asset>> loaded;
    std::map<std::string, Node> documents;
    std::map<std::string, std::shared_ptr<DocumentOnItsWay>> prefetched;
    std::set<std::string> loading;
    std::optional<std::uint64_t> fingerprint;
    // Of these folders, on its way from a worker.
    std::vector<Path> comingFingerprintOf;
    std::shared_future<std::uint64_t> comingFingerprint;
};

AssetStore& Store() {
    return Engine::System<AssetStore>();
}

std::shared_ptr<Asset> LoadTemplate(const std::string& address, const Path&) {
    auto mould = std::make_shared<Template>();
    mould->root = TemplateBuilder::Build(address);
    return mould;
}

std::shared_ptr<Asset> LoadSettings(const std::string& address, const Path&) {
    return ReadAsset(Assets::Document(address), {}, nullptr, Path(address).stem());
}

std::map<std::string, Assets::Loader>& Loaders() {
    static std::map<std::string, Assets::Loader> s_loaders = {{".mould", LoadTemplate}, {".asset", LoadSettings}};
    return s_loaders;
}

Path RequireFile(const std::string& address) {
    const auto file = Assets::Locate(address);
    if (!file) throw AssetException("There is no asset at " + address);
    return *file;
}

std::vector<std::string> AddressesOfKey(const std::string& key) {
    if (Assets::Exists(key)) return {key};
    return Assets::Exists(kLabelsAddress) ? Assets::Document(kLabelsAddress)[key].As<std::vector<std::string>>()
                                          : std::vector<std::string>();
}

}  // namespace

void Assets::RegisterLoader(const std::string& extension, Loader loader) {
    Loaders()[extension] = std::move(loader);
}

bool Assets::HasLoader(const std::string& address) {
    return Loaders().contains(Path(address).extension());
}

std::shared_ptr<Asset> Assets::LoadAny(const std::string& address) {
    if (const auto* known = FindValue(Store().loaded, address)) return *known;
    const Path file = RequireFile(address);
    const Loader* loader = FindValue(Loaders(), file.extension().string());
    if (!loader) throw AssetException("Nothing loads files like " + address);
    if (!Store().loading.insert(address).second) throw AssetException(address + " needs itself in order to load");
    try {
        const std::shared_ptr<Asset> asset = (*loader)(address, file);
        Store().loading.erase(address);
        Provide(address, asset);
        return asset;
    } catch (...) {
        Store().loading.erase(address);
        throw;
    }
}

void Assets::Provide(const std::string& address, std::shared_ptr<Asset> asset) {
    asset->address = address;
    if (asset->name.empty()) asset->name = Path(address).stem();
    Store().loaded[address] = std::move(asset);
}

void Assets::AddFolder(const Path& folder) {
    Store().folders.insert(Store().folders.begin(), folder);
    Store().fingerprint.reset();
}

namespace {

std::uint64_t FingerprintOf(const std::vector<Path>& folders) {
    std::string files;
    for (const Path& folder : folders) {
        std::error_code ignored;
        for (const auto& file : std::filesystem::recursive_directory_iterator(folder, ignored)) {
            if (!file.is_regular_file(ignored)) continue;
            const auto size = std::filesystem::file_size(file.path(), ignored);
            const auto changed = std::filesystem::last_write_time(file.path(), ignored).time_since_epoch().count();
            files += Format("{0} {1} {2}\n", file.path().string(), size, changed);
        }
    }
    return std::hash<std::string>{}(files);
}

}  // namespace

std::uint64_t Assets::Fingerprint() {
    AssetStore& store = Store();
    if (store.fingerprint) return *store.fingerprint;
    const bool isComing = store.comingFingerprint.valid() && store.comingFingerprintOf == store.folders;
    store.fingerprint = isComing ? store.comingFingerprint.get() : FingerprintOf(store.folders);
    store.comingFingerprint = {};
    return *store.fingerprint;
}

void Assets::ReadFingerprintAhead() {
    AssetStore& store = Store();
    if (store.fingerprint || store.comingFingerprint.valid()) return;
    store.comingFingerprintOf = store.folders;
    store.comingFingerprint = std::async(std::launch::async, FingerprintOf, store.folders).share();
}

std::optional<Path> Assets::Locate(const std::string& address) {
    if (!address.starts_with(kAddressPrefix)) return std::nullopt;
    const Path relative = address.substr(kAddressPrefix.size());
    if (relative.is_absolute() || Contains(relative, "..")) return std::nullopt;
    for (const Path& folder : Store().folders) {
        std::error_code ignored;
        if (std::filesystem::is_regular_file(folder / relative, ignored)) return folder / relative;
    }
    // A figure's portrait is drawn at run time, and answers to a picture's address like any other.
    if (relative.extension() == ".png") return Locate(Path(address).replace_extension(".portrait"));
    return std::nullopt;
}

std::vector<std::string> Assets::Keys() {
    std::set<std::string> keys;
    for (const Path& folder : Store().folders) {
        std::error_code ignored;
        for (const auto& file : std::filesystem::recursive_directory_iterator(folder, ignored)) {
            if (file.is_regular_file())
                keys.insert(std::string(kAddressPrefix) + file.path().lexically_relative(folder).string());
        }
    }
    return {keys.begin(), keys.end()};
}

std::vector<std::string> Assets::Select(const std::vector<std::string>& keys, MergeMode mode) {
    std::vector<std::string> selected;
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::vector<std::string> matches = AddressesOfKey(keys[i]);
        if (mode == MergeMode::Intersection && i > 0) {
            std::erase_if(selected, [&](const std::string& address) { return !Contains(matches, address); });
        } else if (mode != MergeMode::UseFirst || selected.empty()) {
            std::ranges::copy_if(matches, std::back_inserter(selected),
                                 [&](const std::string& address) { return !Contains(selected, address); });
        }
    }
    return selected;
}

std::string Assets::SceneAddress(const std::string& nameOrAddress) {
    if (nameOrAddress.starts_with(kAddressPrefix)) return nameOrAddress;
    if (std::string usual = Format("Assets/Scenes/{0}.scene", nameOrAddress); Exists(usual)) return usual;
    for (const std::string& key : Keys()) {
        if (key.ends_with("/" + nameOrAddress + ".scene")) return key;
    }
    throw AssetException("There is no scene named " + nameOrAddress);
}

std::optional<std::string> Assets::ResourceAddress(const std::string& path) {
    for (const char* extension : {".asset", ".mould", ".png"}) {
        std::string address = "Assets/Resources/" + path + extension;
        if (Store().loaded.contains(address) || Exists(address)) return address;
    }
    return std::nullopt;
}

namespace {

// A document parsed by an earlier run is kept with the player's data, packed, and read back when its text is the same:
// that takes a fraction of the time its parsing takes, at every start. The build packs the shipped documents the same
// way, so that a first start reads those too. Any failure to read or write one counts as not kept.
std::string PackedFileName(const std::string& name) {
    return Format("{0:X16}", static_cast<std::uint64_t>(std::hash<std::string>{}(name)));
}

std::string HashOf(std::string_view bytes) {
    return Format("{0:X16}", static_cast<std::uint64_t>(std::hash<std::string_view>{}(bytes)));
}

// The format of what follows and the text that it was parsed from, then the hash of the packed tree.
std::string PackedHead(const std::string& text) {
    return Format("document 1 {0} {1} ", text.size(), HashOf(text));
}

std::string PackedContent(const std::string& text, const Node& node) {
    const std::string packed = node.Pack();
    return PackedHead(text) + HashOf(packed) + "\n" + packed;
}

std::optional<Node> ReadPacked(const Path& file, const std::string& text, const std::string& name) {
    const std::string head = PackedHead(text);
    constexpr std::size_t kHashSize = 16;
    const auto kept = ReadCachedFile(file);
    // A pack of another text is merely out of date.
    if (!kept || !kept->starts_with(head)) return std::nullopt;
    const auto damaged = [&](std::string_view reason) -> std::optional<Node> {
        TellPassedOver(file, reason);
        return std::nullopt;
    };
    if (kept->size() <= head.size() + kHashSize) return damaged("it is cut short");
    const std::string_view packed = std::string_view(*kept).substr(head.size() + kHashSize + 1);
    if (kept->compare(head.size(), kHashSize, HashOf(packed)) != 0) return damaged("its hash does not match");
    auto node = Node::Unpack(packed, name);
    if (!node) return damaged("it is not a document's tree, or is nested too deeply");
    return node;
}

Node ParseDocument(const Path& file, const std::string& name, const Path& shippedPacks) {
    const std::string text = Node::ReadText(file, name);
    const std::string fileName = PackedFileName(name);
    if (auto shipped = ReadPacked(shippedPacks / fileName, text, name)) return *shipped;
    const Path keptFile = platform::Folders::TemporaryCache() / "documents" / fileName;
    if (auto kept = ReadPacked(keptFile, text, name)) return *kept;
    const Node node = Node::Parse(text, name);
    try {
        WriteFileAtomically(keptFile, PackedContent(text, node));
    } catch (const IoException&) {
    }
    return node;
}

bool IsDocument(const Path& file) {
    static const std::set<std::string> kDocuments = {".mould",    ".asset", ".scene", ".model",  ".portrait",
                                                     ".animator", ".clip",  ".tree",  ".sounds", ".yaml"};
    return kDocuments.contains(file.extension().string());
}

std::string DocumentName(const std::string& address) {
    return "assets/" + address.substr(kAddressPrefix.size());
}

void CollectAddresses(const Node& node, std::vector<std::string>& addresses) {
    if (node.IsScalar() && node.Text().starts_with(kAddressPrefix)) addresses.push_back(node.Text());
    if (node.IsList()) {
        for (const Node& item : node.Items()) {
            CollectAddresses(item, addresses);
        }
    }
    if (node.IsMap()) {
        for (const Node::Entry& entry : node.Entries()) {
            CollectAddresses(entry.value, addresses);
        }
    }
}

// A template, model or scene is built from the documents that it names, such as the templates it uses and the clips
// of its animator, so these are read on workers while it is built. Settings are left out: they list whole catalogues,
// most of which a start never reads.
void ReadAheadWhatItNames(const std::string& address, const Node& document) {
    static const std::set<std::string> kBuiltFromWhatTheyName = {".mould", ".scene", ".model", ".portrait",
                                                                 ".animator"};
    if (!kBuiltFromWhatTheyName.contains(Path(address).extension().string())) return;
    std::vector<std::string> named;
    CollectAddresses(document, named);
    PrefetchDocuments(named);
}

// What the templates that a template uses name once it has given them their parameters, as far as their documents
// are known: a figure's model, for one, is named only through a parameter. Those are read ahead too.
void CollectWhatItsUsesName(const Node& node, int depth, std::vector<std::string>& addresses) {
    constexpr int kDeepest = 24;
    if (depth > kDeepest) return;
    if (node.IsList()) {
        for (const Node& item : node.Items()) {
            CollectWhatItsUsesName(item, depth + 1, addresses);
        }
    }
    if (!node.IsMap()) return;
    const Node used = node["use"];
    const Node* document = used && used.IsScalar() ? FindValue(Store().documents, used.Text()) : nullptr;
    if (document && node["with"]) {
        const Node defaults = (*document)["params"];
        const Node body = document->Without("params");
        const Node filled = defaults ? FillParameters(body, defaults.MergedWith(node["with"])) : body;
        CollectAddresses(filled, addresses);
        CollectWhatItsUsesName(filled, depth + 1, addresses);
    }
    for (const Node::Entry& entry : node.Entries()) {
        if (entry.key != "with") CollectWhatItsUsesName(entry.value, depth + 1, addresses);
    }
}

void ReadAheadWhatItsUsesName(const std::string& address, const Node& document) {
    if (Path(address).extension() != ".mould") return;
    std::vector<std::string> named;
    try {
        CollectWhatItsUsesName(document, 0, named);
    } catch (const std::exception&) {
        // The template's own load will say what is wrong with it.
        return;
    }
    PrefetchDocuments(named);
}

// Documents that others are built upon stay parsed: the templates and models that others use, the scenes, the theme and
// the labels. The others (settings, clips, animators, trees, sounds, portraits) are read only by the loader of their
// asset, which is kept, so their trees would only take room.
bool IsBuiltUpon(const std::string& address) {
    static const std::set<std::string> kBuiltUpon = {".mould", ".model", ".scene", ".yaml"};
    return kBuiltUpon.contains(Path(address).extension().string());
}

}  // namespace

Node Assets::Document(const std::string& address) {
    if (const Node* known = FindValue(Store().documents, address)) return *known;
    const auto coming = Store().prefetched.extract(address);
    const std::optional<Node> readAhead = coming ? coming.mapped()->Take() : std::nullopt;
    const Node document =
        readAhead ? *readAhead : ParseDocument(RequireFile(address), DocumentName(address), Store().packedDocuments);
    if (IsBuiltUpon(address)) Store().documents[address] = document;
    ReadAheadWhatItNames(address, document);
    return document;
}

int PackedDocuments::Pack(const Path& assetsFolder, const Path& into) {
    int packed = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assetsFolder)) {
        if (!entry.is_regular_file() || !IsDocument(entry.path())) continue;
        const std::string name = "assets/" + entry.path().lexically_relative(assetsFolder).generic_string();
        const std::string text = ReadFile(entry.path());
        std::optional<Node> node;
        try {
            node = Node::Parse(text, name);
        } catch (const AssetException&) {
            // The asset check tells it, and so does the game when it loads it.
            continue;
        }
        WriteFileAtomically(into / PackedFileName(name), PackedContent(text, *node));
        ++packed;
        // A figure's portrait is read by the address of the picture it draws, and named by it.
        if (entry.path().extension() == ".portrait") {
            const std::string picture = Path(name).replace_extension(".png").generic_string();
            WriteFileAtomically(into / PackedFileName(picture), PackedContent(text, Node::Parse(text, picture)));
        }
    }
    return packed;
}

void PackedDocuments::Use(const Path& folder) {
    Store().packedDocuments = folder;
}

void PrefetchDocuments(std::span<const std::string> addresses) {
    PrefetchDocuments(addresses, {});
}

void PrefetchDocuments(std::span<const std::string> addresses, const std::set<std::string>& namedExtensions) {
    for (const std::string& address : addresses) {
        if (!address.starts_with(kAddressPrefix) || Store().documents.contains(address) ||
            Store().prefetched.contains(address) || Store().loaded.contains(address) || !IsDocument(Path(address))) {
            continue;
        }
        const auto file = Assets::Locate(address);
        if (!file) continue;
        auto coming = std::make_shared<DocumentOnItsWay>();
        Store().prefetched[address] = coming;
        auto named = std::make_shared<std::vector<std::string>>();
        kinfolds::detail::RunOnPool(
            [coming, named, namedExtensions, file = *file, name = DocumentName(address),
             packs = Store().packedDocuments] {
                if (!coming->Begin()) return;
                std::optional<Node> node;
                std::exception_ptr failure;
                try {
                    node = ParseDocument(file, name, packs);
                    if (!namedExtensions.empty()) {
                        CollectAddresses(*node, *named);
                        std::erase_if(*named, [&](const std::string& address) {
                            return !namedExtensions.contains(Path(address).extension().string());
                        });
                    }
                } catch (...) {
                    failure = std::current_exception();
                }
                const std::scoped_lock lock(coming->mutex);
                coming->node = std::move(node);
                coming->failure = failure;
                coming->finished = true;
                coming->read.notify_all();
            },
            // Back on the thread that asked, where the store may be touched.
            [coming, address, named, namedExtensions](const std::exception_ptr&) {
                if (!Engine::Exists()) return;
                if (!named->empty()) PrefetchDocuments(*named, namedExtensions);
                if (coming->node) ReadAheadWhatItsUsesName(address, *coming->node);
            });
    }
}

void Assets::ThrowWrongType(const Asset& asset, const std::type_info& wanted) {
    throw AssetException(Format("{0} holds no {1}", asset.address, ShortTypeName(wanted)));
}

}  // namespace kinfolds::engine
