/*
 * Declares the store for what the player answered about privacy, as one interface with two
 * implementations. Callers work against IPrivacyStorageProvider, so the location resolver and
 * others need not know where the answers are kept. LocalStorageProvider does the work, while
 * SecureStorageProvider meets the interface by throwing.
 */
#pragma once

#include <string>

#include "analytics/privacy/privacy_rules.h"

namespace kinfolds::analytics {

// The checkbox becomes part of a stored key, so a change to these members can cut off answers that
// players have already given.
enum class PrivacyCheckboxType { MarketingTracking = 0, AnalyticsTracking = 1 };
// Undetermined means that no answer is stored, which differs from Denied. These numbers are not
// the ones written to the store.
enum class PrivacyCheckboxStatus { Undetermined = 0, Allowed = 1, Denied = 2 };

// Keeps the player's privacy answers between runs.
class IPrivacyStorageProvider {
public:
    virtual ~IPrivacyStorageProvider() = default;

    virtual void StoreUserAge(int userAge) = 0;
    // -1 when there is none.
    virtual int ReadStoredUserAge() const = 0;
    // The empty text stands for no location.
    virtual void StoreUserLocation(const std::string& location) = 0;
    virtual std::string ReadStoredLocation() const = 0;
    // Holds the edition of the rules that the player accepted, to be compared with
    // PrivacyRules::Version. Since a missing entry reads as 1, rules of edition 1 never count as
    // newer than it.
    virtual void StoreLegalRulesVersion(int editionNumber) = 0;
    // 1 when there is none.
    virtual int ReadStoredLegalRulesVersion() const = 0;
    virtual void StorePrivacyFlowCompleted(bool isCompleted) = 0;
    virtual bool ReadPrivacyFlowCompleted() const = 0;
    virtual void StoreCheckboxStatus(PrivacyCheckboxType checkbox, bool enabled) = 0;
    virtual PrivacyCheckboxStatus ReadStoredCheckboxStatus(PrivacyCheckboxType checkbox) const = 0;
    // Null when no usable rules are stored; the caller shares ownership of an immutable document.
    virtual PrivacyRulesPtr ReadStoredPrivacyRules() const = 0;
    // Null is accepted and makes the next read return null.
    virtual void StorePrivacyRules(const PrivacyRules* rules) = 0;
};

// Keeps them in the engine's preference store, which it saves at every change. Damaged rules read as none.
class LocalStorageProvider : public IPrivacyStorageProvider {
public:
    // These texts are the names of entries already on players' devices. Renaming one makes its old
    // answer read as missing.
    static constexpr const char* KeyUserLocation = "PrivacyCore_UserLocation";
    static constexpr const char* KeyVelmoraLegalRulesEdition = "PrivacyCore_VelmoraLegalRulesEdition";
    static constexpr const char* KeyUserAge = "PrivacyCore_UserAge";
    static constexpr const char* KeyPrivacyFlowCompleted = "PrivacyCore_FlowCompleted";
    // Only a prefix: the checkbox is added after an underscore, so nothing is stored under this
    // bare name.
    static constexpr const char* KeyFeatureEnabled = "PrivacyCore_Feature";
    static constexpr const char* KeySavedPrivacyRules = "PrivacyCore_SavedPrivacyRules";

    void StoreUserAge(int userAge) override;
    int ReadStoredUserAge() const override;
    void StoreUserLocation(const std::string& location) override;
    std::string ReadStoredLocation() const override;
    void StoreLegalRulesVersion(int editionNumber) override;
    int ReadStoredLegalRulesVersion() const override;
    void StorePrivacyFlowCompleted(bool isCompleted) override;
    bool ReadPrivacyFlowCompleted() const override;
    void StoreCheckboxStatus(PrivacyCheckboxType checkbox, bool enabled) override;
    PrivacyCheckboxStatus ReadStoredCheckboxStatus(PrivacyCheckboxType checkbox) const override;
    PrivacyRulesPtr ReadStoredPrivacyRules() const override;
    void StorePrivacyRules(const PrivacyRules* rules) override;
};

// No platform has a secure store for these answers, so every operation throws.
class SecureStorageProvider : public IPrivacyStorageProvider {
public:
    void StoreUserAge(int) override { Refuse(); }
    int ReadStoredUserAge() const override { Refuse(); }
    void StoreUserLocation(const std::string&) override { Refuse(); }
    std::string ReadStoredLocation() const override { Refuse(); }
    void StoreLegalRulesVersion(int) override { Refuse(); }
    int ReadStoredLegalRulesVersion() const override { Refuse(); }
    void StorePrivacyFlowCompleted(bool) override { Refuse(); }
    bool ReadPrivacyFlowCompleted() const override { Refuse(); }
    void StoreCheckboxStatus(PrivacyCheckboxType, bool) override { Refuse(); }
    PrivacyCheckboxStatus ReadStoredCheckboxStatus(PrivacyCheckboxType) const override { Refuse(); }
    PrivacyRulesPtr ReadStoredPrivacyRules() const override { Refuse(); }
    void StorePrivacyRules(const PrivacyRules*) override { Refuse(); }

private:
    // Being [[noreturn]] lets the overrides that have a result call it without a return statement.
    [[noreturn]] static void Refuse();
};

}  // namespace kinfolds::analytics
