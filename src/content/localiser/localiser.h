#pragma once

#include "content/framework/definition.h"
#include "content/localiser/localiser_config.h"

namespace kinfolds::foundation {
class LogChannel;
}

namespace kinfolds::content {

class IContentUpdater;
class ILocaliserRawDataProvider;
class LocaliserTable;

// What the localiser needs of the device. The content library links without the engine, so the application supplies it.
class ILocaliserDevice {
public:
    virtual ~ILocaliserDevice() = default;

    virtual SystemLanguage Language() const = 0;
    // Empty when the key is not stored.
    virtual std::string GetPreference(const std::string& key) const = 0;
    virtual void SetPreference(const std::string& key, const std::string& value) = 0;
    virtual void DeletePreference(const std::string& key) = 0;
};

// Gives the texts of the player's language. While a language is loading, Localise returns the text id unchanged and no
// id is known. Only the import of the files runs on workers; all else is for the thread that made it.
class Localiser final : public foundation::ILocaliser, public virtual Owner {
public:
    static constexpr const char* PREFS_SELECTED_LANGUAGE_SKU = "PREFS_SELECTED_LANGUAGE_SKU";

    // Without a provider it reads the files under "Languages/" of the languages supported now. A log channel replaces
    // the framework's. Without a device it starts in the default language and stores no choice.
    explicit Localiser(LocaliserConfig config, ELoadStrategy loadStrategy = ELoadStrategy::OnDemand,
                       std::shared_ptr<IContentUpdater> updater = nullptr,
                       std::shared_ptr<ILocaliserRawDataProvider> rawDataProvider = nullptr,
                       foundation::LogChannel* logChannel = nullptr,
                       std::shared_ptr<ILocaliserDevice> device = nullptr);
    ~Localiser() override;

    // For tools and tests: the shipped English texts, loaded before it returns.
    static std::shared_ptr<Localiser> CreateWithGameContent();

    const LocaliserConfig& Config() const override { return m_config; }
    ELanguageId CurrentLanguageId() const override { return m_currentLanguage; }
    const foundation::Culture& CurrentCulture() const override { return m_currentCulture; }

    void HardReset() override;
    // While a load runs, gives that load's task. After a failed one, starts afresh.
    Task<> LoadAsync() override;
    void Load() override;
    void Unload() override;
    bool IsLoaded() const override { return m_isLoaded; }
    Task<> SwitchToLanguageAsync(ELanguageId language) override;

    const std::vector<std::string>& GetTids() const override;
    bool ContainsTid(const std::string& tid) const override;
    using ILocaliser::Localise;
    std::string Localise(const std::string& tid) override;
    // A marker beyond the replacements becomes empty, unless there are none at all. Values are never searched.
    std::string ReplaceParameters(const std::string& text, const std::vector<std::string>& replacements) const override;

    std::string Dump() const override { return {}; }
    Task<std::pair<bool, std::string>> FindMissingAndEmptyTidsAsync(std::vector<ELanguageId> languages) override;

private:
    enum class EError { None = 0, NoLanguage = 1, UnsupportedLanguage = 2 };

    EError CheckLanguage(ELanguageId language) const;
    bool IsSupported(ELanguageId language) const { return CheckLanguage(language) == EError::None; }
    void CheckConfig() const;
    ELanguageId ChooseLanguage() const;
    Task<> RunLoad();
    Task<> Switch(ELanguageId language, bool storeChoice);
    Task<> LoadLanguage(ELanguageId language);
    void OnLoadLanguage();
    void DropTables();
    std::string ListMissingAndEmptyTids(ELanguageId language) const;

    LocaliserConfig m_config;
    ELoadStrategy m_loadStrategy;
    std::shared_ptr<IContentUpdater> m_updater;
    std::shared_ptr<ILocaliserRawDataProvider> m_rawDataProvider;
    std::shared_ptr<ILocaliserDevice> m_device;
    ELanguageId m_currentLanguage = ELanguageId::None;
    foundation::Culture m_currentCulture;
    std::unique_ptr<LocaliserTable> m_fallbackLanguageTable;
    std::unique_ptr<LocaliserTable> m_currentLanguageTable;
    Task<> m_load;
    Task<> m_switchLanguagesTask;
    bool m_isLoaded = false;
    bool m_areTextsReady = false;
};

// Throws UnusableCellException for the first text of the current language in which a "<" has no ">" after it, which
// would be shown as an error in place of its words, or that is empty, which would be shown as its id. A text that only
// embeds such a one is not named.
void RequireUsableTexts(foundation::ILocaliser& localiser);

}  // namespace kinfolds::content
