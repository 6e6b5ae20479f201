#pragma once

#include <cstdint>

#include "engine/assets/asset_handle.h"
#include "engine/assets/node.h"
#include "engine/scene/scene_object.h"

namespace kinfolds::engine {

// Something loaded from a file and shared by all who ask for its address: a picture, a clip, a settings object. A
// settings type derives from it, has a Describe and is registered; its ".asset" file holds `type: Name` and its fields.
class Asset : public virtual Owner {
public:
    // The file's name without its extension, unless the file states a `name`.
    std::string name;
    std::string address;

    // Runs once its fields have been read.
    virtual void OnLoaded() {}
};

// What a ".mould" file holds: objects that never run, there to be instantiated.
class Template : public Asset {
public:
    Ref<SceneObject> root;
};

// How a loaded T is held: a template's root object or one of its components by Ref, any other asset by shared_ptr.
template <class T>
using AssetPtr = std::conditional_t<std::is_base_of_v<Asset, T>, std::shared_ptr<T>, Ref<T>>;

template <class T>
using AssetHandle = OperationHandle<AssetPtr<T>>;

enum class MergeMode { UseFirst, Union, Intersection };

// Assets by address. "Assets/X" is the file X under assets/, or what the build rendered under that name. Each is loaded
// once and kept for as long as the engine runs.
class Assets {
public:
    // Makes the asset of an address whose file has been found.
    using Loader = std::function<std::shared_ptr<Asset>(const std::string& address, const Path& file)>;
    static void RegisterLoader(const std::string& extension, Loader loader);
    static bool HasLoader(const std::string& address);

    // Throws AssetException when the asset is missing, faulty or not a T.
    template <class T>
    static AssetPtr<T> Load(const std::string& address) {
        return Convert<T>(LoadAny(address));
    }
    static std::shared_ptr<Asset> LoadAny(const std::string& address);

    // Ends in a later frame. A failure is logged and leaves the handle Failed.
    template <class T>
    static AssetHandle<T> LoadAsync(const std::string& address) {
        return AssetHandle<T>::Start(address, [address] { return Load<T>(address); });
    }

    // Every T that the keys select. A key is an address or a label of assets/labels.yaml.
    template <class T>
    static OperationHandle<std::vector<AssetPtr<T>>> LoadAllAsync(const std::vector<std::string>& keys,
                                                                  MergeMode mode) {
        return OperationHandle<std::vector<AssetPtr<T>>>::Start("Load by keys", [keys, mode] {
            std::vector<AssetPtr<T>> assets;
            for (const std::string& address : Select(keys, mode)) {
                assets.push_back(Load<T>(address));
            }
            return assets;
        });
    }

    // A built-in asset under assets/Resources, by its path without the extension; empty when there is none.
    template <class T>
    static AssetPtr<T> LoadResource(const std::string& path) {
        const auto address = ResourceAddress(path);
        return address ? Load<T>(*address) : nullptr;
    }

    template <class T>
    static AssetPtr<T> Convert(const std::shared_ptr<Asset>& asset) {
        AssetPtr<T> converted;
        if constexpr (std::is_base_of_v<Asset, T>) {
            converted = std::dynamic_pointer_cast<T>(asset);
        } else if (const auto* mould = dynamic_cast<const Template*>(asset.get())) {
            if constexpr (std::is_same_v<T, SceneObject>) {
                converted = mould->root;
            } else {
                converted = mould->root->GetComponent<T>();
            }
        }
        if (asset && !converted) ThrowWrongType(*asset, typeid(T));
        return converted;
    }

    static std::optional<Path> Locate(const std::string& address);
    // Changes whenever a file of the assets changes, comes or goes.
    static std::uint64_t Fingerprint();
    // Starts working the fingerprint out on a worker, for a first use to come. A folder added meanwhile is taken into
    // account.
    static void ReadFingerprintAhead();
    static bool Exists(const std::string& address) { return Locate(address).has_value(); }
    // Every address, sorted.
    static std::vector<std::string> Keys();
    static std::vector<std::string> Select(const std::vector<std::string>& keys, MergeMode mode);
    static std::string SceneAddress(const std::string& nameOrAddress);
    // The parsed YAML of an address.
    static Node Document(const std::string& address);

    // Until the engine ends, the files of this folder hide shipped assets of the same address.
    static void AddFolder(const Path& folder);
    // Puts an asset made in code at an address.
    static void Provide(const std::string& address, std::shared_ptr<Asset> asset);

private:
    static std::optional<std::string> ResourceAddress(const std::string& path);
    [[noreturn]] static void ThrowWrongType(const Asset& asset, const std::type_info& wanted);
};

// A field that names an asset to be loaded later. It remembers its own load; a copy shares that load.
class AssetReference {
public:
    AssetReference() = default;
    explicit AssetReference(std::string address) : m_address(std::move(address)) {}

    // The address, which also serves as its key and its unique id.
    const std::string& Address() const { return m_address; }
    std::string ToString() const { return m_address; }
    bool RuntimeKeyIsValid() const { return !m_address.empty(); }
    // Whether it holds a load.
    bool IsValid() const { return m_operation->IsValid(); }
    bool IsDone() const { return m_operation->IsDone(); }
    const OperationHandle<std::shared_ptr<Asset>>& Operation() const { return *m_operation; }

    // Starts its own load unless it holds one, and answers a handle that ends just after it.
    template <class T>
    AssetHandle<T> LoadAssetAsync() const {
        if (!IsValid()) *m_operation = Assets::LoadAsync<Asset>(m_address);
        return Assets::LoadAsync<T>(m_address);
    }
    // The result of its own load; empty before that has succeeded.
    template <class T>
    AssetPtr<T> LoadedAsset() const {
        return Assets::Convert<T>(m_operation->Result());
    }
    void ReleaseAsset() const { *m_operation = {}; }

    bool operator==(const AssetReference& other) const { return m_address == other.m_address; }

private:
    using Handle = OperationHandle<std::shared_ptr<Asset>>;
    std::string m_address;
    std::shared_ptr<Handle> m_operation = std::make_shared<Handle>();
};

}  // namespace kinfolds::engine
