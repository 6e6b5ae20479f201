/*
 * Keeps on-screen texts in the player's language. An enabled QsText registers with the shared
 * QsTextManager, which translates it at once if the localiser is loaded and again whenever the
 * language changes. A translation has its replacements filled in, then its case applied, then its
 * tags put in lower case, before it reaches the text component. A text given through Set has no
 * tid and so is left alone by later language changes. MultiQsText passes its calls on to several
 * QsText fields.
 */
#include "ui/text/qs_text.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "base/console.h"
#include "base/text.h"
#include "engine/assets/fields.h"
#include "engine/assets/text_id.h"
#include "engine/scene/engine.h"
#include "foundation/kernel/localization/localiser.h"
#include "foundation/kernel/logging/qs_logger.h"

namespace kinfolds::ui {
namespace {

// The locale matters: in Turkish a small i becomes a dotted capital. A case other than these three
// returns the text unchanged. With no break iterator given, ICU finds the words to title-case
// itself and lowers their other letters, so "hELLO" becomes "Hello".
std::string Cased(QsText::Case textCase, const std::string& text, const icu::Locale& locale) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    if (textCase == QsText::Case::UpperCase) unicode.toUpper(locale);
    if (textCase == QsText::Case::LowerCase) unicode.toLower(locale);
    if (textCase == QsText::Case::TitleCase) unicode.toTitle(nullptr, locale);
    std::string cased;
    return unicode.toUTF8String(cased);
}

// A word in capitals is taken for an abbreviation, and stays.
std::string TitleCased(const std::string& text, const icu::Locale& locale) {
    std::vector<std::string> words = Split(text, ' ');
    for (std::string& word : words) {
        // Title-casing the whole text at once would turn "NASA base" into "Nasa Base"; word by
        // word it becomes "NASA Base". A word without letters, such as "24", equals its upper case
        // and also stays.
        if (word != Cased(QsText::Case::UpperCase, word, locale)) word = Cased(QsText::Case::TitleCase, word, locale);
    }
    return Join(words, " ");
}

// Each tag is lower-cased wherever it occurs, and the search goes on from its ">".
std::string WithLowerCaseTags(std::string text, const icu::Locale& locale) {
    for (std::size_t open = text.find('<'); open != std::string::npos;) {
        const std::size_t close = text.find('>', open);
        if (close == std::string::npos) {
            Console::Warning("Sentence error in '" + text + "' . The symbol > wasn't found.");
            break;
        }
        // The tag runs from "<" up to but without ">". In "<B>GO</B>" the first is "<B" and the
        // second "</B", which gives "<b>GO</b>". Values inside a tag are lowered too.
        const std::string tag = text.substr(open, close - open);
        text = ReplaceAll(text, tag, Cased(QsText::Case::LowerCase, tag, locale));
        open = text.find('<', close);
    }
    return text;
}

}  // namespace

void QsText::Describe(engine::Fields<QsText>& fields) {
    engine::DescribeTextId(fields, "m_tid", &QsText::Tid);
    fields.Optional("m_caseType", &QsText::CaseType);
    fields.Optional("m_replacements", &QsText::Replacements);
    fields.Optional("UseTid", &QsText::UseTid);
}

void QsText::Setup(std::shared_ptr<foundation::ILocaliser> localiser, foundation::LogChannel* logger) {
    Manager().Setup(std::move(localiser), logger);
    // Logged after the manager's Setup, so the line goes to the logger just passed in.
    Manager().Logger().LogInformation("Setting up QsText...");
}

QsTextManager& QsText::Manager() {
    return engine::Engine::System<QsTextManager>();
}

std::string QsText::ApplyCase(Case textCase, const std::string& text) {
    const auto& localiser = Manager().Localiser();
    if (!localiser) {
        Manager().Logger().LogError(
            "QsText is not ready for localisation. Before calling this method call SetUp() passing in an ILocaliser "
            "object responsible for translating Tids into texts.");
        // The result is empty here, not the text that was passed in.
        return {};
    }
    const icu::Locale locale(localiser->CurrentCulture().name.c_str());
    // Tags come last, since upper- or title-casing would change them again. They are lowered for
    // every case type, even one that leaves the words alone.
    return WithLowerCaseTags(textCase == Case::TitleCase ? TitleCased(text, locale) : Cased(textCase, text, locale),
                             locale);
}

void QsText::Localise() {
    // Leaves the shown text as it is when it is too early. The tid is kept, and enabling the text
    // or a language change tries again.
    if (!TextComponent() || !Manager().IsReadyToLocalise()) return;
    if (!Tid.empty()) {
        SetText(ApplyCase(CaseType, Manager().Localiser()->Localise(Tid, Replacements)));
    } else if (UseTid) {
        // An empty tid blanks the text only while UseTid is set. Otherwise the text was set
        // directly and stays.
        SetText({});
    }
}

void QsText::Localise(std::string tid, std::vector<std::string> params) {
    Tid = std::move(tid);
    // Replace also translates, so the new tid has to be stored before it.
    Replace(std::move(params));
    UseTid = true;
}

void QsText::Set(std::string text) {
    // Without this the next language change would translate the old tid over the new text.
    Tid.clear();
    Replacements.clear();
    SetText(std::move(text));
    UseTid = false;
}

void QsText::Replace(std::vector<std::string> replacements) {
    Replacements = std::move(replacements);
    Localise();
}

engine::Ref<engine::Text> QsText::TextComponent() {
    // Looked up on first use and then kept. While none is found, each call looks again.
    if (!m_textComponent) m_textComponent = GetComponent<engine::Text>();
    return m_textComponent;
}

std::string QsText::Text() {
    return TextComponent()->GetText();
}

void QsText::SetText(std::string text) {
    if (TextComponent()) m_textComponent->SetText(std::move(text));
}

void QsText::OnEnable() {
    // A disabled text misses language changes, and registering again on enabling brings it up to
    // date.
    Manager().AddText(this);
}

void QsText::OnDisable() {
    Manager().RemoveText(this);
}

void QsTextManager::Setup(std::shared_ptr<foundation::ILocaliser> localiser, foundation::LogChannel* logger) {
    SetLocaliser(std::move(localiser));
    m_logger = logger;
}

void QsTextManager::SetLocaliser(std::shared_ptr<foundation::ILocaliser> localiser) {
    m_localiser = std::move(localiser);
    // From here on a language change reaches every registered text. A null localiser is accepted
    // and just leaves the manager not ready.
    if (m_localiser) m_localiser->AddOnCurrentLanguageChangedDelegate(this, &QsTextManager::LocaliseAllTexts);
}

foundation::LogChannel& QsTextManager::Logger() {
    // Covers both logging before Setup and a Setup without a logger.
    if (!m_logger) m_logger = &foundation::QsLogger::Instance().CreateQuastelChannel("QsText");
    return *m_logger;
}

bool QsTextManager::IsReadyToLocalise() const {
    return m_localiser && m_localiser->IsLoaded();
}

void QsTextManager::AddText(const engine::Ref<QsText>& text) {
    if (!text) return;
    // Keyed by instance id, so adding a text twice keeps one entry. If the localiser is not
    // loaded, the text waits for the next LocaliseAllTexts.
    m_texts[text->InstanceId()] = text;
    if (IsReadyToLocalise()) LocaliseText(text);
}

void QsTextManager::RemoveText(const engine::Ref<QsText>& text) {
    if (text) m_texts.erase(text->InstanceId());
}

void QsTextManager::LocaliseText(const engine::Ref<QsText>& text) const {
    if (text) text->Localise();
}

void QsTextManager::LocaliseAllTexts() {
    Logger().LogInformation("LocaliseAllTexts");
    // Translating must not enable or disable a QsText, as that would change m_texts during the
    // walk.
    for (const auto& [id, text] : m_texts) {
        LocaliseText(text);
    }
}

void MultiQsText::Describe(engine::Fields<MultiQsText>& fields) {
    engine::DescribeTextId(fields, "m_tid", &MultiQsText::tid);
    fields.Optional("m_replacements", &MultiQsText::replacements);
    fields.Required("m_textfields", &MultiQsText::m_textfields);
}

void MultiQsText::Localise(std::string newTid, std::vector<std::string> newReplacements) {
    tid = std::move(newTid);
    replacements = std::move(newReplacements);
    Apply();
}

void MultiQsText::Set(const std::string& text) {
    tid.clear();
    replacements.clear();
    for (const auto& field : m_textfields) {
        // Each field drops its own tid as well, so a language change does not bring the old text
        // back.
        field->Set(text);
    }
}

void MultiQsText::Replace(std::vector<std::string> newReplacements) {
    replacements = std::move(newReplacements);
    for (const auto& field : m_textfields) {
        // Each field gets its own copy and translates its own tid again.
        field->Replace(replacements);
    }
}

void MultiQsText::Apply() {
    for (const auto& field : m_textfields) {
        field->Localise(tid, field->Replacements);
    }
}

}  // namespace kinfolds::ui
