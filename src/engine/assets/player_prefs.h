#pragma once

#include <string>

namespace kinfolds::engine {

// The preference store: one map from keys to an integer, a float or a text, kept in the data folder. A value read as
// another type gives the fallback. A damaged file reads as empty. Changes reach the disk at Save and when the engine
// ends.
class PlayerPrefs {
public:
    static bool HasKey(const std::string& key);
    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0);
    static std::string GetString(const std::string& key, const std::string& fallback = {});
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes only when something has changed. A failure is logged.
    static void Save();
};

}  // namespace kinfolds::engine
