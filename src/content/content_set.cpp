/*
 * Builds a ContentSet and fills it until a game can use it. Create makes the catalogue, the raw
 * provider and the factory, CreateService puts a service over them, and Loaded then loads the
 * tables and adds the currency, loop and tutorial tables. That order matters, since currencies and
 * loops are built from type tables in the catalogue. The rest turns errors in tutorial scripts
 * into ones that name the script and, for broken JSON, the place to look.
 */
#include "content/content_set.h"

#include <algorithm>
#include <regex>

#include "base/numbers.h"
#include "base/resources.h"
#include "content/catalog/game_content_factory.h"
#include "content/currency/table_content_providers.h"
#include "content/raw/raw_data_provider.h"
#include "content/tutorial/tutorial_tables.h"
#include "foundation/kernel/logging/log_channels.h"

namespace kinfolds::content {
namespace {

// Inside a handler: throws an error of the caught one's kind, with the caught one as its cause.
template <class Kind, class... BroaderKinds>
[[noreturn]] void RethrowAs(const std::exception& cause, const std::string& message) {
    // Kinds are tried from left to right and the first that fits is thrown, so a derived kind must
    // stand before its base. The last kind is not tested; Exception can stand there because it is
    // built from the message alone.
    if constexpr (sizeof...(BroaderKinds) > 0) {
        if (!dynamic_cast<const Kind*>(&cause)) RethrowAs<BroaderKinds...>(cause, message);
    }
    // Only the message changes, and some kinds have no constructor that takes just that.
    if constexpr (std::is_same_v<Kind, Exception>) {
        std::throw_with_nested(Exception(message));
    } else {
        // The copy keeps the kind's other fields, and assigning to its Exception part replaces the
        // message. Whatever a type derived further adds is cut off.
        Kind renamed = static_cast<const Kind&>(cause);
        static_cast<Exception&>(renamed) = Exception(message);
        std::throw_with_nested(renamed);
    }
}

// Both count from 1, as in the reader's message.
struct TextPlace {
    int line;
    int column;
};

size_t OffsetOf(std::string_view text, TextPlace place) {
    size_t lineStart = 0;
    for (int line = 1; line < place.line && lineStart < text.size(); ++line) {
        // When no newline is left, find gives npos; min turns that into the end of the text, which
        // stops the loop.
        lineStart = std::min(text.find('\n', lineStart), text.size() - 1) + 1;
    }
    return std::min(lineStart + static_cast<size_t>(std::max(place.column, 1)) - 1, text.size() - 1);
}

TextPlace PlaceOf(std::string_view text, size_t offset) {
    const auto before = text.substr(0, offset);
    const size_t lineStart = before.rfind('\n');
    const int line = 1 + static_cast<int>(std::ranges::count(before, '\n'));
    return {line, static_cast<int>(offset - (lineStart == std::string_view::npos ? 0 : lineStart + 1)) + 1};
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A value that the reader did not expect, where it expected the end of a list or an object, mostly follows a ","
// left out; the reader stops at the end of that value, often a line on, and the mistake is just after the value before.
TextPlace PlaceOfMissingComma(std::string_view text, TextPlace stopped) {
    // For ["a" "b"] stopped at column 8, last is 7, the closing quote of "b". start goes back to 5
    // and end to 4, so the answer is column 5, just after "a".
    const size_t last = OffsetOf(text, stopped);
    size_t start = last;
    if (text[last] == '"') {
        // A quote after a backslash is part of the string, so the search for the opening one goes
        // on. At 0, start - 1 would wrap and search from the end of the text again.
        do {
            start = start == 0 ? 0 : text.rfind('"', start - 1);
        } while (start != std::string_view::npos && start > 0 && text[start - 1] == '\\');
        if (start == std::string_view::npos) return stopped;
    } else {
        // Numbers and words such as true hold no blanks, so the value starts after the nearest
        // one.
        while (start > 0 && !IsSpace(text[start - 1]))
            --start;
    }
    size_t end = start;
    while (end > 0 && IsSpace(text[end - 1]))
        --end;
    // With only blanks before the value there is nothing a comma could follow, so the reader's
    // place stands.
    return end == 0 ? stopped : PlaceOf(text, end);
}

// Where a JSON reader's message says that it stopped, with what it found there.
std::optional<TutorialScriptSyntaxException> SyntaxError(const Resources::Entry& script, const std::string& message) {
    static const std::regex place(R"(parse error at line (\d+), column (\d+): (.*))");
    static const std::regex closing(R"(unexpected .*; expected '([\]}])'$)");
    std::smatch found;
    // A message without line and column gives nothing, and the caller then reports the script in
    // the general way.
    if (!std::regex_search(message, found, place)) return std::nullopt;
    TextPlace stopped{Parse<int>(found[1].str()), Parse<int>(found[2].str())};
    std::string problem = found[3];
    // A comma is suspected only when a closing bracket or brace is the one thing expected. An
    // empty script is left out because OffsetOf needs a character.
    if (std::smatch expected; std::regex_search(problem, expected, closing) && !script.content.empty()) {
        stopped = PlaceOfMissingComma(script.content, stopped);
        problem = Format("a \",\" or \"{0}\" is missing here", expected[1].str());
    }
    return TutorialScriptSyntaxException(script.name, stopped.line, stopped.column, problem);
}

void AddTutorialScript(const Resources::Entry& script, TutorialSequenceTable& sequences, TutorialStepTable& steps) {
    try {
        sequences.AddDefinitionFromJson(script.content, steps);
    } catch (const std::exception& error) {
        // A syntax error leaves from here, ahead of the log entry below and without the reader's
        // error as its cause.
        if (dynamic_cast<const FormatException*>(&error)) {
            if (auto syntax = SyntaxError(script, error.what())) throw *syntax;
        }
        foundation::LogChannels::Tutorial().LogErrorFormat(
            "Exception while parsing the json \"{0}\"</color>\n\n{1}<color=\"red\">", script.name, error.what());
        RethrowAs<MissingContentException, TypeNotFoundException, UnexpectedValueException, DuplicatedSkuException,
                  ContentException, InvalidCastException, FormatException, Exception>(
            error, Format("[Tutorial] Exception while parsing the json \"{0}\"\n", script.name));
    }
}

void InitializeTutorialTables(IConsumerContentCatalog& catalog) {
    // One pair of tables takes the scripts of all folders. The catalogue gets them only after the
    // last script is read, so a bad script leaves its tutorial tables as they were.
    auto sequences = std::make_shared<TutorialSequenceTable>();
    auto steps = std::make_shared<TutorialStepTable>();
    for (const char* folder : KinfoldsContentFactory::TutorialScriptsFolders) {
        for (const Resources::Entry& script : Resources::LoadAll(folder)) {
            AddTutorialScript(script, *sequences, *steps);
        }
    }
    catalog.SetTutorialSequenceTable(sequences);
    catalog.SetTutorialStepTable(steps);
}

std::shared_ptr<ContentSet> Loaded(std::shared_ptr<ContentSet> set, TableSelection tableIds = {}) {
    set->CreateService().Load(std::move(tableIds));
    ContentUtils::InitializeCustomContentTables(*set->Catalog(), set->DataProvider());
    return set;
}

}  // namespace

// The base is built before the members, so the message reads script and problem before they are
// moved from.
TutorialScriptSyntaxException::TutorialScriptSyntaxException(std::string script, int line, int column,
                                                             std::string problem)
    : ContentException(Format("The tutorial script {0}, line {1}, column {2}: {3}", script, line, column, problem)),
      m_script(std::move(script)),
      m_line(line),
      m_column(column),
      m_problem(std::move(problem)) {}

std::shared_ptr<ContentSet> ContentSet::Create(std::shared_ptr<IRawDataProvider> rawDataProvider,
                                               ELoadStrategy loadStrategy) {
    // make_shared cannot reach the private constructor.
    std::shared_ptr<ContentSet> set(new ContentSet());
    // The catalogue comes first because the default provider is made from its table names.
    set->m_catalog = std::make_shared<ConsumerContentCatalog>();
    set->m_rawDataProvider = rawDataProvider
                                 ? std::move(rawDataProvider)
                                 : std::make_shared<KinfoldsContentDataProvider>(set->m_catalog->ExportedTableNames());
    set->m_factory = std::make_shared<KinfoldsContentFactory>(set->m_rawDataProvider, loadStrategy);
    return set;
}

// Service() may only be used after this call. A second call destroys the earlier service, and
// references to it end.
ContentService& ContentSet::CreateService(std::shared_ptr<IContentUpdater> updater,
                                          std::shared_ptr<foundation::ILocaliser> localiser) {
    m_service = std::make_unique<ContentService>(m_catalog, m_factory, std::move(updater), std::move(localiser));
    return *m_service;
}

void ContentUtils::InitializeCustomContentTables(IConsumerContentCatalog& contentCatalog,
                                                 const IRawDataProvider& contentDataProvider) {
    // Each table is filled before it is handed over, so the catalogue keeps its former one when
    // filling throws.
    auto currencies = std::make_shared<CurrencyTable>();
    currencies->InitWithDefinitions(CurrencyTableContentProvider(contentCatalog, contentDataProvider));
    contentCatalog.SetCurrencyTable(currencies);

    auto loops = std::make_shared<LoopTable>();
    loops->InitWithDefinitions(LoopTableContentProvider(contentCatalog, contentDataProvider));
    contentCatalog.SetLoopTable(loops);

    InitializeTutorialTables(contentCatalog);
}

std::shared_ptr<ContentSet> ContentUtils::CreateContentServiceWithGameContent() {
    return Loaded(ContentSet::Create());
}

std::shared_ptr<ContentSet> ContentUtils::CreateContentServiceWithGameContentTables(
    const std::vector<std::string>& tableNames) {
    const auto set = ContentSet::Create();
    std::vector<int> tableIds;
    for (const std::string& name : tableNames) {
        const int id = set->Catalog()->TableNameToTableId(name);
        // A name that has no table gives a negative id and is passed over without an error.
        if (id >= 0) tableIds.push_back(id);
    }
    return Loaded(set, tableIds);
}

std::shared_ptr<ContentSet> ContentUtils::CreateContentServiceWithCustomContent(
    std::shared_ptr<IRawDataProvider> rawDataProvider) {
    // NotNull stands in front because Create would take null as a wish for the shipped files.
    return Loaded(ContentSet::Create(NotNull(std::move(rawDataProvider), "rawDataProvider")));
}

}  // namespace kinfolds::content
