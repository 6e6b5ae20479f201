#pragma once

#include <optional>

#include "device/prefs/qs_player_prefs.h"

namespace kinfolds::device {

// What the two channels over the engine's preference store share: the key scheme "<channel>.<key>",
// the index with its repair, the stored forms of bools and longs, and one disk write for all
// channels in a save pass.
class QsPlayerPrefs_Engine_Base : public QsPlayerPrefs {
public:
    static constexpr const char* KEY_STORED_KEYS = "__storedKeys";

    QsPlayerPrefs_Engine_Base(std::string channel, foundation::LogChannel* logger, bool isVerbose);

    std::string GetFullKey(const std::string& key) const { return Channel() + "." + key; }
    std::string StoredKeysFullKey() const { return GetFullKey(KEY_STORED_KEYS); }
    EType GetType(const std::string& key) const final;
    void SetNeedsToSave(bool value) final;

protected:
    static int BoolToInt(bool value) { return value ? 1 : 0; }
    static bool IntToBool(int value) { return value == 1; }
    static std::string LongToString(int64_t value) { return std::to_string(value); }
    std::optional<int64_t> StringToLong(const std::string& key, const std::string& text) const;

    void WriteValue(const std::string& key, const Value& value);
    void UpdateRawStoredKeys();

    KeyTypes m_storedKeys;

private:
    void ExtendedSave() final;
    void LoadStoredKeys();
    bool LoadStoredKey(std::string_view entry, const std::string& indexText);

    static inline bool s_needsToSave = false;
};

// Writes every change to the engine's store at once and reads the store on every get. Bools are
// stored, and indexed, as integers.
class QsPlayerPrefs_Engine final : public QsPlayerPrefs_Engine_Base {
public:
    explicit QsPlayerPrefs_Engine(std::string channel, foundation::LogChannel* logger = nullptr, bool isVerbose = false)
        : QsPlayerPrefs_Engine_Base(std::move(channel), logger, isVerbose) {}

    bool GetBool(const std::string& key, bool defaultValue = false) const override;
    float GetFloat(const std::string& key, float defaultValue = 0) const override;
    int GetInt(const std::string& key, int defaultValue = 0) const override;
    int64_t GetLong(const std::string& key, int64_t defaultValue = 0) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const override;
    bool HasKey(const std::string& key) const override;
    std::string ToString() const override { return Describe(RawStoredKeys(), m_storedKeys); }

    std::string RawStoredKeys() const { return GetString(KEY_STORED_KEYS); }

private:
    void ExtendedDeleteAll() override;
    void ExtendedDeleteKey(const std::string& key) override;
    void ExtendedSetBool(const std::string& key, bool value) override { ExtendedSetInt(key, BoolToInt(value)); }
    void ExtendedSetFloat(const std::string& key, float value) override { Set(key, value); }
    void ExtendedSetInt(const std::string& key, int value) override { Set(key, value); }
    void ExtendedSetLong(const std::string& key, int64_t value) override;
    void ExtendedSetString(const std::string& key, const std::string& value) override { Set(key, value); }
    void Set(const std::string& key, const Value& value);
    void AddStoredKey(const std::string& key, EType type);

    std::map<std::string, int64_t> m_longValues;
};

// Reads the engine's store once, answers from memory, and writes what changed in one flush for each frame.
class QsPlayerPrefs_Engine_Cached final : public QsPlayerPrefs_Engine_Base {
public:
    explicit QsPlayerPrefs_Engine_Cached(std::string channel, foundation::LogChannel* logger = nullptr,
                                         bool isVerbose = false);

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
    // A deleted key still counts until the next flush.
    bool HasKey(const std::string& key) const override { return m_storedKeys.count(key) != 0; }
    std::string ToString() const override;

    // The flush.
    void Update() override;
    bool IsDirty() const { return m_isDirty; }

private:
    enum class Status { OK, DIRTY, DELETED };

    void ExtendedDeleteAll() override;
    void ExtendedDeleteKey(const std::string& key) override;
    void ExtendedSetBool(const std::string& key, bool value) override { Set(key, value); }
    void ExtendedSetFloat(const std::string& key, float value) override { Set(key, value); }
    void ExtendedSetInt(const std::string& key, int value) override { Set(key, value); }
    void ExtendedSetLong(const std::string& key, int64_t value) override { Set(key, value); }
    void ExtendedSetString(const std::string& key, const std::string& value) override { Set(key, value); }
    void Set(const std::string& key, Value value);
    void LoadValue(const std::string& key, EType type);
    Status ValueStatus(const std::string& key) const;

    TypedPrefValues m_values;
    std::map<std::string, Status> m_pending;
    // The index as loaded or last flushed, with the keys added since then.
    std::string m_rawStoredKeys;
    bool m_isDirty = false;
};

}  // namespace kinfolds::device
