/*
 * Answers localisation calls from a map that the test fills, without loading anything. Load,
 * Unload and HardReset do nothing and IsLoaded is true from the start, so no call order is needed.
 * Changes to the map show in the next Localise.
 */
#pragma once

#include <map>

#include "base/collections.h"
#include "base/text.h"
#include "foundation/kernel/localization/localiser.h"

namespace kinfolds::test {

// A localiser over a map. An id that is not in the map is its own text.
class FakeLocaliser : public foundation::ILocaliser {
public:
    using ILocaliser::Localise;

    // The result is a reference and there is no object to refer to, so the call throws; GetTids
    // does the same.
    const content::LocaliserConfig& Config() const override {
        throw InvalidOperationException("It has no configuration.");
    }
    foundation::ELanguageId CurrentLanguageId() const override { return m_language; }
    const foundation::Culture& CurrentCulture() const override { return culture; }
    void HardReset() override {}
    Task<> LoadAsync() override { return {}; }
    void Load() override {}
    void Unload() override {}
    bool IsLoaded() const override { return true; }
    // The language is stored before the event fires, so a listener that asks for it gets the new
    // one. The event also fires when the language is unchanged, and texts and culture stay as they
    // were.
    Task<> SwitchToLanguageAsync(foundation::ELanguageId language) override {
        m_language = language;
        m_onCurrentLanguageChanged.Invoke();
        return {};
    }

    const std::vector<std::string>& GetTids() const override { throw InvalidOperationException("It lists no ids."); }
    bool ContainsTid(const std::string& tid) const override { return texts.contains(tid); }
    std::string Localise(const std::string& tid) override { return ValueOr(texts, tid, tid); }
    // Markers count from zero: "%U0 of %U1" with "3" and "5" gives "3 of 5". A marker without a
    // replacement stays in the text.
    std::string ReplaceParameters(const std::string& text,
                                  const std::vector<std::string>& replacements) const override {
        std::string result = text;
        for (size_t i = 0; i < replacements.size(); ++i) {
            result = ReplaceAll(result, "%U" + std::to_string(i), replacements[i]);
        }
        return result;
    }
    std::string Dump() const override { return {}; }
    Task<std::pair<bool, std::string>> FindMissingAndEmptyTidsAsync(std::vector<foundation::ELanguageId>) override {
        return {};
    }

    std::map<std::string, std::string> texts;
    foundation::Culture culture;

private:
    foundation::ELanguageId m_language = foundation::ELanguageId::English;
};

}  // namespace kinfolds::test
