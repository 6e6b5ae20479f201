/*
 * Declares the common base of the preference channels and two kinds that write nothing to a store.
 * QsPlayerPrefs makes its setters, deletes and Save final and routes them to Extended hooks, so a
 * new kind of channel supplies the hooks, the getters, HasKey, GetType and ToString. Saving rests
 * on two flags: AutomaticSave tells the owning service whether to save at the end of a frame, and
 * Save does nothing unless NeedsToSave is true.
 */
#pragma once

#include <array>
#include <map>
#include <string_view>
#include <utility>

#include "base/collections.h"
#include "device/prefs/player_prefs.h"

namespace kinfolds::foundation {
class LogChannel;
}

namespace kinfolds::device {

// The base of every preference channel. The engine's store cannot list its keys, so each channel
// keeps an index of its own, as the text "key:Int,other:String"; this class knows that format.
class QsPlayerPrefs : public IQsPlayerPrefs {
public:
    // Keys are written into the index without escaping, so a key that held either separator could
    // not be told apart from two entries or from its type.
    static constexpr char STORED_KEYS_KEY_SEPARATOR = ',';
    static constexpr char STORED_KEYS_TOKEN_SEPARATOR = ':';
    // Each word stands at the numeric value of its EType, which both conversions below rely on. A
    // new type needs its word at the same position.
    static constexpr std::array<std::string_view, 6> TYPE_KEYS{"Bool", "Float", "Int", "Long", "String", "None"};

    static EType KeyToEType(std::string_view token);
    // Throws std::out_of_range for a value that has no word in TYPE_KEYS.
    static std::string_view ETypeToKey(EType type);
    // Returns the text with one more entry. It does not search the text, so adding a key twice
    // lists it twice.
    static std::string AddRawStoredKey(const std::string& key, EType type, std::string indexText);

    // Without a logger the channel makes one of its own.
    explicit QsPlayerPrefs(std::string channel, foundation::LogChannel* logger = nullptr, bool isVerbose = false);

    const std::string& Channel() const final { return m_channel; }
    foundation::LogChannel& Logger() const { return m_logger; }
    bool IsVerbose() const { return m_isVerbose; }

    void DeleteAll() final;
    void DeleteKey(const std::string& key) final;
    Value GetAsObject(const std::string& key) const final;

    bool AutomaticSave() const final { return m_automaticSave; }
    void SetAutomaticSave(bool value) final { m_automaticSave = value; }
    // Virtual, unlike AutomaticSave, so a channel can keep this state in its own way; Save reads
    // and clears it through these two calls.
    bool NeedsToSave() const override { return m_needsToSave; }
    void SetNeedsToSave(bool value) override { m_needsToSave = value; }
    void Save() final;
    // The service calls this before each round of saving, even for a channel with automatic saving
    // off, so work per frame belongs here.
    void Update() override {}

    // The setters only pass the value on. Marking the channel with SetNeedsToSave is left to the
    // hooks.
    void SetBool(const std::string& key, bool value) final { ExtendedSetBool(key, value); }
    void SetFloat(const std::string& key, float value) final { ExtendedSetFloat(key, value); }
    void SetInt(const std::string& key, int value) final { ExtendedSetInt(key, value); }
    void SetLong(const std::string& key, int64_t value) final { ExtendedSetLong(key, value); }
    void SetString(const std::string& key, const std::string& value) final { ExtendedSetString(key, value); }

protected:
    using KeyTypes = OrderedMap<std::string, EType>;

    // Joins the entries with AddRawStoredKey in the map's order; an empty map gives an empty text.
    static std::string BuildRawStoredKeys(const KeyTypes& keys);

    // The value as ToString shows it.
    std::string ValueText(const std::string& key) const;
    // For the index "a:Int" and a value of 3 it gives "StoredKeys: a:Int", a line break and
    // "Content: a:3". Keys that HasKey denies are left out of the content.
    std::string Describe(const std::string& indexText, const KeyTypes& keys) const;

    virtual void ExtendedDeleteAll() = 0;
    virtual void ExtendedDeleteKey(const std::string& key) = 0;
    // Save calls this only after NeedsToSave was true and the flag has been cleared.
    virtual void ExtendedSave() = 0;
    virtual void ExtendedSetBool(const std::string& key, bool value) = 0;
    virtual void ExtendedSetFloat(const std::string& key, float value) = 0;
    virtual void ExtendedSetInt(const std::string& key, int value) = 0;
    virtual void ExtendedSetLong(const std::string& key, int64_t value) = 0;
    virtual void ExtendedSetString(const std::string& key, const std::string& value) = 0;

private:
    // Must stay declared before m_logger: members are initialized in this order, and the name of
    // the default logger is built from m_channel.
    std::string m_channel;
    // Held by reference for the channel's whole life, so a logger passed in must outlive the
    // channel.
    foundation::LogChannel& m_logger;
    bool m_isVerbose;
    bool m_automaticSave = true;
    bool m_needsToSave = false;
};

// Values in memory. A key holds one value for each type that it was set with.
class TypedPrefValues {
public:
    using EType = IQsPlayerPrefs::EType;

    void Set(const std::string& key, IQsPlayerPrefs::Value value);
    void Erase(const std::string& key, EType type) { m_values.erase({key, type}); }
    void Clear() { m_values.clear(); }
    // Null when the key has no value of that type. The pointer lasts until that entry is erased or
    // the map is cleared.
    const IQsPlayerPrefs::Value* Find(const std::string& key, EType type) const;

    template <class T>
    T Get(const std::string& key, T defaultValue) const {
        // T picks the entry, since the default is converted to a Value to find its type. With 5
        // stored as an int under "a", Get("a", 0) gives 5 but Get("a", 1.5f) gives 1.5.
        const auto* value = Find(key, TypeOf(defaultValue));
        // std::get cannot throw here: Set files each value under its own type, so whatever Find
        // returns holds a T.
        return value ? std::get<T>(*value) : defaultValue;
    }

    static EType TypeOf(const IQsPlayerPrefs::Value& value);

private:
    std::map<std::pair<std::string, EType>, IQsPlayerPrefs::Value> m_values;
};

// A channel that lives in memory only and leaves no trace.
class QsPlayerPrefs_Memory final : public QsPlayerPrefs {
public:
    using QsPlayerPrefs::QsPlayerPrefs;

    bool GetBool(const std::string& key, bool defaultValue = false) const override {
        return m_values.Get(key, defaultValue);
    }
    float GetFloat(const std::string& key, float defaultValue = 0) const override {
        return m_values.Get(key, defaultValue);
    }
    int GetInt(const std::string& key, int defaultValue = 0) const override { return m_values.Get(key, defaultValue); }
    int64_t GetLong(const std::string& key, int64_t defaultValue = 0) const override {
        return m_values.Get(key, defaultValue);
    }
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const override {
        return m_values.Get(key, defaultValue);
    }
    // True whatever type the key was set with, so a getter of another type can still give its
    // default.
    bool HasKey(const std::string& key) const override { return m_storedKeys.count(key) != 0; }
    EType GetType(const std::string& key) const override;
    std::string ToString() const override { return Describe(BuildRawStoredKeys(m_storedKeys), m_storedKeys); }

private:
    void ExtendedDeleteAll() override;
    void ExtendedDeleteKey(const std::string& key) override;
    // There is no store behind the values, so Save on this channel does no more than clear the
    // flag.
    void ExtendedSave() override {}
    void ExtendedSetBool(const std::string& key, bool value) override { Set(key, value); }
    void ExtendedSetFloat(const std::string& key, float value) override { Set(key, value); }
    // The argument becomes the Value alternative of its own type, so an int and an int64_t under
    // one key take separate entries.
    void ExtendedSetInt(const std::string& key, int value) override { Set(key, value); }
    void ExtendedSetLong(const std::string& key, int64_t value) override { Set(key, value); }
    void ExtendedSetString(const std::string& key, const std::string& value) override { Set(key, value); }
    void Set(const std::string& key, Value value);

    // Each key with the type of its first set; later sets with other types leave it as it is.
    KeyTypes m_storedKeys;
    TypedPrefValues m_values;
};

// A channel that stores nothing and answers every read with the caller's default.
class QsPlayerPrefs_Dummy final : public QsPlayerPrefs {
public:
    using QsPlayerPrefs::QsPlayerPrefs;

    bool GetBool(const std::string&, bool defaultValue = false) const override { return defaultValue; }
    float GetFloat(const std::string&, float defaultValue = 0) const override { return defaultValue; }
    int GetInt(const std::string&, int defaultValue = 0) const override { return defaultValue; }
    int64_t GetLong(const std::string&, int64_t defaultValue = 0) const override { return defaultValue; }
    std::string GetString(const std::string&, const std::string& defaultValue = {}) const override {
        return defaultValue;
    }
    bool HasKey(const std::string&) const override { return false; }
    // With None, GetAsObject returns the empty value without calling a getter.
    EType GetType(const std::string&) const override { return EType::None; }
    std::string ToString() const override { return {}; }

private:
    // The base still logs DeleteAll and DeleteKey before it reaches these empty hooks.
    void ExtendedDeleteAll() override {}
    void ExtendedDeleteKey(const std::string&) override {}
    void ExtendedSave() override {}
    void ExtendedSetBool(const std::string&, bool) override {}
    void ExtendedSetFloat(const std::string&, float) override {}
    void ExtendedSetInt(const std::string&, int) override {}
    void ExtendedSetLong(const std::string&, int64_t) override {}
    void ExtendedSetString(const std::string&, const std::string&) override {}
};

}  // namespace kinfolds::device
