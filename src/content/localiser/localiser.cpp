/*
 * Serves texts by id in one current language and lets that language be loaded, switched and
 * unloaded. A load builds a fallback table on the default language and a current table that
 * borrows from it, picks a language and hands it to Switch, the same path that later changes take.
 * Both tables read their rows from one raw data provider. m_currentLanguage says which language is
 * wanted and m_areTextsReady whether its rows have arrived; until then lookups answer with the id
 * or with nothing. A load must have begun before a switch is asked for.
 */
#include "content/localiser/localiser.h"

#include "base/dispatcher.h"
#include "base/numbers.h"
#include "base/text.h"
#include "content/framework/content_exceptions.h"
#include "content/framework/log_channels.h"
#include "content/localiser/localiser_raw_data_provider.h"
#include "content/localiser/localiser_table.h"
#include "foundation/kernel/logging/debug.h"

namespace kinfolds::content {

Localiser::Localiser(LocaliserConfig config, ELoadStrategy loadStrategy, std::shared_ptr<IContentUpdater> updater,
                     std::shared_ptr<ILocaliserRawDataProvider> rawDataProvider, foundation::LogChannel* logChannel,
                     std::shared_ptr<ILocaliserDevice> device)
    : m_config(std::move(config)),
      m_loadStrategy(loadStrategy),
      m_updater(std::move(updater)),
      m_rawDataProvider(std::move(rawDataProvider)),
      m_device(std::move(device)) {
    // Uses m_config because the parameter has already been moved from.
    if (!m_rawDataProvider) {
        m_rawDataProvider = std::make_shared<LocaliserRawDataProvider_FromBinaryFiles>(m_config, "Languages/");
    }
    if (logChannel) LogChannels::SetLocaliser(*logChannel);
}

Localiser::~Localiser() = default;

// Support is narrowed before the constructor runs, since the default provider lists its files
// there. With no device to ask, ChooseLanguage falls to the default, which is English too.
std::shared_ptr<Localiser> Localiser::CreateWithGameContent() {
    LocaliserConfig config;
    config.SetAllLanguagesAsUnsupportedExcept({ELanguageId::English});
    auto localiser = std::make_shared<Localiser>(std::move(config));
    localiser->Load();
    return localiser;
}

// Leaves the current language as it is. The preference is read when RunLoad runs, so a loaded
// localiser shows the effect after Unload and a new load.
void Localiser::HardReset() {
    if (m_device) m_device->DeletePreference(PREFS_SELECTED_LANGUAGE_SKU);
}

// RunLoad sets m_isLoaded as its last step, so a load that threw leaves it false and its finished
// task is replaced here. The first call relies on a default-made task counting as completed.
Task<> Localiser::LoadAsync() {
    if (m_isLoaded) return CompletedTask();
    if (m_load.IsCompleted()) m_load = RunLoad();
    return m_load;
}

void Localiser::Load() {
    BlockOn(LoadAsync());
}

// Switch completes normally when it refuses a language, so a load without a usable one still ends
// with m_isLoaded true and m_currentLanguage None.
Task<> Localiser::RunLoad() {
    DropTables();
    // The fallback comes first because the current table keeps a plain pointer to it. It has no
    // fallback of its own and stays on the default language.
    m_fallbackLanguageTable = std::make_unique<LocaliserTable>(m_config, *m_rawDataProvider, m_updater, nullptr);
    m_currentLanguageTable =
        std::make_unique<LocaliserTable>(m_config, *m_rawDataProvider, m_updater, m_fallbackLanguageTable.get());
    CheckConfig();
    const ELanguageId language = ChooseLanguage();
    LogChannels::Localiser().LogInformationFormat("Set language {0} upon loading.", language);
    // The language picked here is not stored, so a player who has made no choice keeps following
    // the device's language at later loads.
    co_await Switch(language, false);
    m_isLoaded = true;
}

// Reports an unusable config without stopping the load. The default matters even if the player's
// language is supported, because empty texts are borrowed from it.
void Localiser::CheckConfig() const {
    using foundation::Debug;
    const auto isSupported = [](const auto& entry) { return entry.second.IsSupported; };
    if (std::ranges::none_of(m_config.GetLanguageConfigs().values_container(), isSupported)) {
        LogChannels::Localiser().LogError("No languages supported. Please add at least one language.");
    }
    if (!IsSupported(m_config.DefaultLanguageId)) {
        LogChannels::Localiser().LogErrorFormat(
            "Default language {0} is not supported. Please, either enable it or select a supported language as default "
            "language in {1}",
            Debug::FormatTextInCodeContext(EnumName(m_config.DefaultLanguageId)),
            Debug::FormatTextInCodeContext("LocaliserConfig"));
    }
}

// A language that is not configured gets the entry of None, which is not supported, and so counts
// as UnsupportedLanguage. None itself is tested first to earn its own message.
Localiser::EError Localiser::CheckLanguage(ELanguageId language) const {
    if (language == ELanguageId::None) return EError::NoLanguage;
    return m_config.GetLanguageConfigById(language).IsSupported ? EError::None : EError::UnsupportedLanguage;
}

// Tries the stored choice, then the device's language, then the default. An unknown sku or an
// unmapped device language yields None, which fails IsSupported and leads to the next step. The
// default is returned unchecked; Switch is what refuses it.
ELanguageId Localiser::ChooseLanguage() const {
    if (m_device) {
        const ELanguageId stored =
            m_config.GetLanguageConfigBySku(m_device->GetPreference(PREFS_SELECTED_LANGUAGE_SKU)).Id;
        if (IsSupported(stored)) return stored;
        const ELanguageId system = m_config.GetLanguageIdFromSystemLanguage(m_device->Language());
        if (IsSupported(system)) return system;
    }
    return m_config.DefaultLanguageId;
}

Task<> Localiser::SwitchToLanguageAsync(ELanguageId language) {
    // Tests the table rather than m_isLoaded, so a switch is accepted while the first load is
    // still running. The exception leaves this call directly, not through a task.
    if (!m_currentLanguageTable) throw InvalidOperationException("Call Localiser.LoadAsync() before switching.");
    return Switch(language, true);
}

// Changes the current language at once and loads its rows afterwards. A refused language is logged
// and gives a completed task, with the old language still in use.
Task<> Localiser::Switch(ELanguageId language, bool storeChoice) {
    const auto& log = LogChannels::Localiser();
    log.LogInformationFormat("Loading language {0} ...", language);
    // A language whose files could not be read may be tried again.
    if (language == m_currentLanguage && !m_switchLanguagesTask.IsFaulted()) return CompletedTask();
    if (CheckLanguage(language) == EError::NoLanguage) {
        log.LogErrorFormat("{0} language can not be loaded because it is not meant to be loaded.", language);
        return CompletedTask();
    }
    if (CheckLanguage(language) == EError::UnsupportedLanguage) {
        log.LogErrorFormat(
            "{0} language can not be loaded because it is not supported by the app. Provide its localisation file and "
            "enable in LocalisationConfig.",
            language);
        return CompletedTask();
    }

    // Must run before m_currentLanguage is overwritten. The fallback's rows stay, as empty texts
    // still need them: with English as default, going from German to French unloads German, but
    // going from English to French unloads nothing.
    if (IsSupported(m_currentLanguage) && m_currentLanguage != m_fallbackLanguageTable->Language()) {
        m_rawDataProvider->UnloadLanguage(m_currentLanguage);
    }
    const LanguageConfig& config = m_config.GetLanguageConfigById(language);
    m_currentLanguage = language;
    m_currentLanguageTable->SetLanguage(language);
    m_currentCulture = foundation::Culture::FromIsoCode(config.IsoCode);
    // Stored before the load starts, so the choice is kept even if reading the files fails.
    if (storeChoice && m_device) m_device->SetPreference(PREFS_SELECTED_LANGUAGE_SKU, config.Sku);

    m_switchLanguagesTask = LoadLanguage(language);
    // Listeners hear of it in the next frame, whether the load worked or not.
    m_switchLanguagesTask.OnCompleted(Bind(this, [this] {
        Dispatcher::Current()->Post(Bind(this, [this] { m_onCurrentLanguageChanged.InvokeGuarded(); }));
    }));
    return m_switchLanguagesTask;
}

Task<> Localiser::LoadLanguage(ELanguageId language) {
    // If the load throws, this stays false, so Localise goes on returning ids until a later
    // attempt succeeds.
    m_areTextsReady = false;
    // The fallback's language is read before the wait, because DropTables may have destroyed both
    // tables by the time this resumes.
    co_await m_rawDataProvider->LoadLanguageAsync(language, m_fallbackLanguageTable->Language());
    // Another switch, or an unload, may have come meanwhile.
    if (language != m_currentLanguage) co_return;
    // Must precede OnLoadLanguage, which would otherwise get an empty list from GetTids.
    m_areTextsReady = true;
    OnLoadLanguage();
    LogChannels::Localiser().LogInformationFormat("Language {0} loaded successfully", language);
}

// Resolves each text once just to fill the current table's cache. With the other strategy a text
// is resolved when it is first asked for.
void Localiser::OnLoadLanguage() {
    if (m_loadStrategy != ELoadStrategy::Upfront) return;
    for (const std::string& tid : GetTids()) {
        Localise(tid);
    }
}

// Does nothing while the first load is still running, since m_isLoaded is not yet set.
void Localiser::Unload() {
    if (!m_isLoaded) return;
    LogChannels::Localiser().LogInformation("Unload Localiser");
    DropTables();
    m_rawDataProvider->Unload();
    m_isLoaded = false;
}

// Setting the language to None makes a load still in flight give up when it resumes, and lets the
// next Switch accept the same language again. The current table goes before the fallback it points
// to.
void Localiser::DropTables() {
    m_currentLanguage = ELanguageId::None;
    m_currentCulture = {};
    m_areTextsReady = false;
    m_currentLanguageTable.reset();
    m_fallbackLanguageTable.reset();
}

const std::vector<std::string>& Localiser::GetTids() const {
    static const std::vector<std::string> s_none;
    return m_areTextsReady ? m_rawDataProvider->GetTids() : s_none;
}

// m_areTextsReady is true only while the tables exist, so it also guards the pointer.
bool Localiser::ContainsTid(const std::string& tid) const {
    return m_areTextsReady && m_currentLanguageTable->ContainsTid(tid);
}

// A missing language is logged, not thrown, and the id comes back as it is. While a chosen
// language is still loading, the id comes back without a message.
std::string Localiser::Localise(const std::string& tid) {
    // Switch refuses unsupported languages, so the current one is either usable or None. A load that found no
    // usable language leaves the table on the default one, and that is what the message names.
    if (m_currentLanguage == ELanguageId::None) {
        if (m_currentLanguageTable && !IsSupported(m_currentLanguageTable->Language())) {
            LogChannels::Localiser().LogErrorFormat(
                "Language selected ({0}) is not supported by your app. Pass in a supported language when calling "
                "Localiser.SwitchLanguageAsync() or enable this language in the LanguageConfig object passed in to "
                "Localiser constructor.",
                m_currentLanguageTable->Language());
        } else {
            LogChannels::Localiser().LogError(
                "No language selected. Call Localiser.LoadAsync() before using Localiser.");
        }
    }
    return m_areTextsReady ? m_currentLanguageTable->GetText(tid) : tid;
}

// Replaces "%U" and the digits after it by the replacement at that index. "%U1 of %U0" with {"5",
// "3"} gives "3 of 5": the first marker ends at 3 and adds "3", then " of " is copied from 3 to 7
// and "5" follows.
std::string Localiser::ReplaceParameters(const std::string& text, const std::vector<std::string>& replacements) const {
    if (replacements.empty()) return text;
    constexpr std::string_view marker = "%U";
    std::string result;
    size_t copied = 0;
    for (size_t start = text.find(marker); start != std::string::npos; start = text.find(marker, start + 1)) {
        const size_t digits = start + marker.size();
        // Takes all the digits, so "%U10" means index 10 and not index 1 before a "0". The search
        // gives npos when the digits end the text, hence the min.
        const size_t end = std::min(text.find_first_not_of("0123456789", digits), text.size());
        const auto index = TryParse<int>(text.substr(digits, end - digits));
        // Since copied has not moved, a marker without a readable number stays in the text as
        // written.
        if (!index) continue;
        result += text.substr(copied, start - copied);
        if (HasIndex(replacements, *index)) result += replacements[*index];
        copied = end;
    }
    return result + text.substr(copied);
}

// The languages are taken by value because the list must outlive each wait. The bool is true
// whatever was found; findings are in the report.
Task<std::pair<bool, std::string>> Localiser::FindMissingAndEmptyTidsAsync(std::vector<ELanguageId> languages) {
    std::string report;
    for (const ELanguageId language : languages) {
        if (language == m_config.DefaultLanguageId) continue;
        // None as second language keeps the fallback from being loaded as well.
        co_await m_rawDataProvider->LoadLanguageAsync(language, ELanguageId::None);
        report += Format("Checking missing TIDs in {0}\n{1}\n", ToUpper(EnumName(language)),
                         ListMissingAndEmptyTids(language));
        // Compared after the wait, so a language that became current meanwhile keeps its rows.
        if (language != m_currentLanguage) m_rawDataProvider->UnloadLanguage(language);
    }
    co_return {true, report};
}

// Reads the provider's rows directly, so patches and borrowed texts do not hide a gap. Row and id
// share the same index.
std::string Localiser::ListMissingAndEmptyTids(ELanguageId language) const {
    const auto table = m_rawDataProvider->GetRawDataTable(language);
    // The exception ends the whole check, and the lines gathered for earlier languages are lost
    // with it.
    if (!table) throw KeyNotFoundException(Format("No localiser table found for language: {0}", language));
    const std::vector<std::string>& tids = m_rawDataProvider->GetTids();
    std::string lines;
    for (int index = 0; index < Count(tids); ++index) {
        if (!table->HasDefinition(index)) {
            lines += tids[index] + " -> Missing!\n";
        } else if (table->GetAttributeAsString(index, ILocaliserRawDataProvider::TidAttributeName) == "") {
            lines += tids[index] + " -> Empty!\n";
        }
    }
    return lines;
}

// Judges by the marks that LocaliserTable puts in its results, so both must change together. A
// Localiser whose texts are not ready lists no ids and passes unchecked.
void RequireUsableTexts(foundation::ILocaliser& localiser) {
    for (const std::string& tid : localiser.GetTids()) {
        const std::string text = localiser.Localise(tid);
        // What another text puts in is not searched again, so only the text that holds the "<" begins so.
        const bool open = text.starts_with(LocaliserTable::UNCLOSED_REFERENCE);
        // An empty text is shown as its id.
        const bool empty = text == "@" + tid;
        if (!open && !empty) continue;
        const std::string& language = localiser.Config().GetLanguageConfigById(localiser.CurrentLanguageId()).Sku;
        throw UnusableCellException(LocaliserTable::UPDATER_LOCALISER_TABLE_NAME, tid, language,
                                    open ? "a \"<\" without its \">\"" : "the text is empty");
    }
}

}  // namespace kinfolds::content
