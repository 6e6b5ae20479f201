/*
 * Keeps the player's privacy answers in PlayerPrefs, one key per answer, through two Store
 * overloads that write the value and save at once. Reading turns a missing or unreadable entry
 * into a value that callers can test, such as -1, Undetermined or null. The rules document travels
 * as JSON text, with "null" standing for no rules in both directions.
 */
#include "analytics/privacy/privacy_storage.h"

#include "base/exceptions.h"
#include "base/format.h"
#include "engine/assets/player_prefs.h"

namespace kinfolds::analytics {
namespace {

using engine::PlayerPrefs;

void Store(const std::string& key, int value) {
    PlayerPrefs::SetInt(key, value);
    PlayerPrefs::Save();
}

// An empty text removes the key instead of storing an empty entry, so clearing the location leaves
// nothing behind.
void Store(const std::string& key, const std::string& value) {
    value.empty() ? PlayerPrefs::DeleteKey(key) : PlayerPrefs::SetString(key, value);
    PlayerPrefs::Save();
}

// Gives each checkbox an entry of its own by adding it to the shared prefix, so writing and
// reading must both build the key here.
std::string KeyOf(PrivacyCheckboxType checkbox) {
    return Format("{0}_{1}", LocalStorageProvider::KeyFeatureEnabled, checkbox);
}

}  // namespace

void LocalStorageProvider::StoreUserAge(int userAge) {
    Store(KeyUserAge, userAge);
}

int LocalStorageProvider::ReadStoredUserAge() const {
    return PlayerPrefs::GetInt(KeyUserAge, -1);
}

void LocalStorageProvider::StoreUserLocation(const std::string& location) {
    Store(KeyUserLocation, location);
}

std::string LocalStorageProvider::ReadStoredLocation() const {
    return PlayerPrefs::GetString(KeyUserLocation);
}

void LocalStorageProvider::StoreLegalRulesVersion(int editionNumber) {
    Store(KeyVelmoraLegalRulesEdition, editionNumber);
}

int LocalStorageProvider::ReadStoredLegalRulesVersion() const {
    return PlayerPrefs::GetInt(KeyVelmoraLegalRulesEdition, 1);
}

void LocalStorageProvider::StorePrivacyFlowCompleted(bool isCompleted) {
    Store(KeyPrivacyFlowCompleted, isCompleted ? 1 : 0);
}

// Exactly 1 counts as completed; any other number reads as not completed.
bool LocalStorageProvider::ReadPrivacyFlowCompleted() const {
    return PlayerPrefs::GetInt(KeyPrivacyFlowCompleted) == 1;
}

void LocalStorageProvider::StoreCheckboxStatus(PrivacyCheckboxType checkbox, bool enabled) {
    Store(KeyOf(checkbox), enabled ? 1 : 0);
}

// The stored numbers are not those of PrivacyCheckboxStatus: a refusal is stored as 0 but returned
// as Denied, which is 2. The fallback of -1 keeps a question never answered apart from a refusal.
PrivacyCheckboxStatus LocalStorageProvider::ReadStoredCheckboxStatus(PrivacyCheckboxType checkbox) const {
    switch (PlayerPrefs::GetInt(KeyOf(checkbox), -1)) {
        case 1: return PrivacyCheckboxStatus::Allowed;
        case 0: return PrivacyCheckboxStatus::Denied;
        default: return PrivacyCheckboxStatus::Undetermined;
    }
}

PrivacyRulesPtr LocalStorageProvider::ReadStoredPrivacyRules() const {
    try {
        return PrivacyRules::FromJson(PlayerPrefs::GetString(KeySavedPrivacyRules));
    } catch (const FormatException&) {
        return nullptr;
    }
}

void LocalStorageProvider::StorePrivacyRules(const PrivacyRules* rules) {
    Store(KeySavedPrivacyRules, rules ? rules->ToJson() : "null");
}

void SecureStorageProvider::Refuse() {
    throw InvalidOperationException("The method or operation is not implemented.");
}

}  // namespace kinfolds::analytics
