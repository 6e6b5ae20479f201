#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/event.h"
#include "base/task.h"

namespace kinfolds::content {
class LocaliserConfig;
}

namespace kinfolds::foundation {

enum class ELanguageId {
    None,
    ChineseSimplified,
    ChineseTraditional,
    English,
    French,
    German,
    Italian,
    Japanese,
    Korean,
    Portuguese,
    Russian,
    Spanish,
    Turkish,
};

// How a language writes numbers. The defaults are the invariant culture's.
struct Culture {
    // From an ISO code such as "en-US" or "fr". An unknown language gets the default marks.
    static Culture FromIsoCode(std::string_view isoCode);

    std::string name;
    std::string groupSeparator = ",";
    std::string decimalSeparator = ".";
    std::string negativeSign = "-";
};

// Turns text ids into the texts of the player's language.
class ILocaliser {
public:
    virtual ~ILocaliser() = default;

    virtual const content::LocaliserConfig& Config() const = 0;
    virtual ELanguageId CurrentLanguageId() const = 0;
    ELanguageId GetCurrentLanguageId() const { return CurrentLanguageId(); }
    virtual const Culture& CurrentCulture() const = 0;

    // Forgets the stored choice of language.
    virtual void HardReset() = 0;
    virtual Task<> LoadAsync() = 0;
    virtual void Load() = 0;
    virtual void Unload() = 0;
    virtual bool IsLoaded() const = 0;
    virtual Task<> SwitchToLanguageAsync(ELanguageId language) = 0;

    virtual const std::vector<std::string>& GetTids() const = 0;
    virtual bool ContainsTid(const std::string& tid) const = 0;
    virtual std::string Localise(const std::string& tid) = 0;
    std::string Localise(const std::string& tid, const std::vector<std::string>& replacements) {
        return ReplaceParameters(Localise(tid), replacements);
    }
    // Fills the markers %U0, %U1 and so on.
    virtual std::string ReplaceParameters(const std::string& text,
                                          const std::vector<std::string>& replacements) const = 0;

    virtual std::string Dump() const = 0;
    virtual Task<std::pair<bool, std::string>> FindMissingAndEmptyTidsAsync(std::vector<ELanguageId> languages) = 0;

    template <class O, class F>
    ListenerId AddOnCurrentLanguageChangedDelegate(O* owner, F callback) {
        return m_onCurrentLanguageChanged.Add(owner, std::move(callback));
    }
    template <class O, class Method>
    void RemoveOnCurrentLanguageChangedDelegate(O* owner, Method method) {
        m_onCurrentLanguageChanged.Remove(owner, method);
    }
    void RemoveOnCurrentLanguageChangedDelegate(ListenerId id) { m_onCurrentLanguageChanged.Remove(id); }

protected:
    Event<> m_onCurrentLanguageChanged;
};

}  // namespace kinfolds::foundation
