// Loads every asset of assets/ as the game would, and names the file and line of each mistake as a compiler names
// one: an unknown field, component, binding, address or text id, or a value of the wrong kind, such as a colour that
// the theme does not know. Then it checks the compiled content with the rules that read it, and names each fault at
// the row or text that holds it. The build runs it whenever an asset, a table or a text changes, so that a broken
// asset stops the build as a broken table does.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <map>
#include <set>

#include "base/console.h"
#include "base/files.h"
#include "base/format.h"
#include "base/numbers.h"
#include "check_assets/content_check.h"
#include "check_assets/content_places.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/content_set.h"
#include "content/localiser/localiser.h"
#include "content/tables/hero.h"
#include "engine/assets/asset_check.h"
#include "engine/assets/assets.h"
#include "engine/assets/fields.h"
#include "engine/assets/text_id.h"
#include "engine/audio/sound_id.h"
#include "engine/scene/engine.h"
#include "launcher/game_launch.h"
#include "platform/folders.h"
#include "presentation/abilities/ability_visuals_config.h"
#include "presentation/config/game_visuals_service.h"
#include "ui/framework/screens/screen_utils.h"
#include "ui/widgets/tutorial_ids.h"

namespace kinfolds {
namespace {

constexpr std::string_view kHeroList = "assets/Settings/Visuals/Currencies/Heroes.asset";
constexpr std::string_view kAbilityList = "assets/Settings/Visuals/AbilitiesVisualsDatabase.asset";

// Each line once: one mistake in a template fails every asset that uses it.
class Report {
public:
    void Error(const std::string& place, const std::string& complaint) {
        const std::string line = Format("{0}: error: {1}", place, complaint);
        if (m_named.insert(line).second) std::cerr << line << '\n';
    }
    bool Clean() const { return m_named.empty(); }

private:
    std::set<std::string> m_named;
};

// What the game would draw a hero with, found as the game finds it: without these it shows a stand-in.
std::vector<check::ContentProblem> CheckHeroArt(const content::IConsumerContentCatalog& catalog) {
    const auto databases = presentation::GameVisualsService::Databases::LoadShipped();
    const auto heroes = databases.currency->heroVisualsCollection();
    std::vector<check::ContentProblem> problems;
    for (const auto* hero : catalog.HeroTable()->GetDefinitions()) {
        if (!heroes->FindBySku(hero->Sku())) {
            problems.push_back(
                {"hero", hero->Sku(), "sku", Format("no art: {0} is not listed in {1}", hero->Sku(), kHeroList)});
        }
        if (!databases.abilities->FindAbilityVisualsConfig(hero->AbilitySku())) {
            problems.push_back({"hero", hero->Sku(), "abilitySku",
                                Format("no visuals for the ability {0} in {1}", hero->AbilitySku(), kAbilityList)});
        }
    }
    return problems;
}

constexpr const char* kTutorialSettings = "Assets/Settings/TutorialServiceSettings.asset";

// The hero that an element of one of the forms shows, by the sku that its id ends in.
std::optional<check::TutorialNames::Hero> HeroShown(const std::string& id, const std::vector<ui::TutorialIdForm>& forms,
                                                    const content::IConsumerContentCatalog& catalog) {
    using Follows = ui::TutorialIdForm::Follows;
    const auto isHero = [&](const std::string& sku) { return catalog.HeroTable()->GetIdFromSku(sku) >= 0; };
    for (const ui::TutorialIdForm& form : forms) {
        if (!id.starts_with(form.start)) continue;
        const std::string rest = id.substr(form.start.size());
        if (form.follows == Follows::HeroSku && isHero(rest)) return check::TutorialNames::Hero{rest, -1};
        if (form.follows != Follows::HeroSkuAndCopy) continue;
        const size_t cut = rest.rfind('_');
        if (cut == std::string::npos || !isHero(rest.substr(0, cut))) continue;
        if (const auto copy = TryParse<int>(rest.substr(cut + 1)); copy && *copy >= 0) {
            return check::TutorialNames::Hero{rest.substr(0, cut), *copy};
        }
    }
    return std::nullopt;
}

void CheckContent(const Path& placesFile, const std::shared_ptr<content::Localiser>& localiser,
                  const std::map<std::string, std::vector<ui::TutorialIdForm>>& formsByScreen, Report& report) {
    check::ContentPlaces places(placesFile);
    places.AddScripts(ShareFolder(), ShareFolder() / "data/resources/Tutorial");
    std::shared_ptr<content::ContentSet> set;
    try {
        set = content::ContentUtils::CreateContentServiceWithGameContent();
    } catch (const content::TutorialScriptSyntaxException& syntax) {
        // Nothing more can be read of the content until the script is.
        return report.Error(places.OfScript(syntax.Script(), syntax.Line(), syntax.Column()), syntax.Problem());
    }
    // Every template has been read by now, and with it every id that one gives an element.
    const std::vector<ui::TutorialIdForm> forms = ui::KnownTutorialIdForms();
    const check::TutorialNames names{
        .isElement = [&](const std::string& id) { return ui::IsKnownTutorialId(id, forms, *set->Catalog()); },
        .isScreen = [](const std::string& id) { return ui::ScreenUtils::screenTypesByName().count(id) > 0; },
        .heroOf = [&](const std::string& id) { return HeroShown(id, forms, *set->Catalog()); },
        .screensHolding =
            [&](const std::string& id) {
                std::vector<std::string> screens;
                for (const auto& [screen, given] : formsByScreen) {
                    if (ui::IsKnownTutorialId(id, given, *set->Catalog())) screens.push_back(screen);
                }
                return screens;
            },
        .mainSequence = engine::Assets::Document(kTutorialSettings)["initialSequenceSku"].Text(),
    };
    std::vector<check::ContentProblem> problems = check::CheckContent(*set, localiser, names);
    for (check::ContentProblem& problem : CheckHeroArt(*set->Catalog())) {
        problems.push_back(std::move(problem));
    }
    // A text file cut off between two texts still reads, and loses the texts after its cut: the missing texts, and
    // the faults of the text where it ends, are named once, there.
    if (const auto& unended = places.UnendedTexts(); !unended.empty()) {
        const auto held = std::ranges::stable_partition(problems, [&](const check::ContentProblem& problem) {
            return !problem.message.starts_with(check::kNoText) &&
                   !(problem.table == "texts" &&
                     std::ranges::any_of(unended, [&](const auto& text) { return text.tid == problem.sku; }));
        });
        for (const auto& text : unended) {
            if (held.empty()) break;
            report.Error(Format("{0}:{1}:2", text.file, text.line),
                         "the file ends on this text without its line break, and texts that the content names are "
                         "missing, as if the file were cut off here");
        }
        problems.erase(held.begin(), held.end());
    }
    for (const check::ContentProblem& problem : problems) {
        const std::string place = problem.table == "texts" ? places.OfText(problem.sku)
                                                           : places.OfRow(problem.table, problem.sku, problem.column);
        // A place without a line does not say which row.
        report.Error(place, place.find(':') == std::string::npos ? problem.Text() : problem.message);
    }
}

// Every sound of every bank: a template may play any sound that the scene it is shown in has loaded.
std::set<std::string> SoundIds() {
    std::set<std::string> ids;
    for (const auto& entry : std::filesystem::directory_iterator(ShareFolder() / "assets/Audio")) {
        if (entry.path().extension() != ".sounds") continue;
        const std::string address = "Assets/Audio/" + entry.path().filename().string();
        const engine::Node sounds = engine::Assets::Document(address)["sounds"];
        for (const auto& [id, sound] : sounds.Entries()) {
            ids.insert(id);
        }
    }
    return ids;
}

// The forms of the ids that each screen's template gives its elements, by screen id. Each template is read alone while
// the forms are kept, before anything else is read, so that what it gives is not yet known from another.
std::map<std::string, std::vector<ui::TutorialIdForm>> FormsByScreen() {
    ui::KeepTemplateTutorialIds(false);
    const std::vector<ui::TutorialIdForm> ofCode = ui::KnownTutorialIdForms();
    std::map<std::string, std::vector<ui::TutorialIdForm>> forms;
    for (const auto& [id, type] : ui::ScreenUtils::screenTypesByName()) {
        if (!type.address) continue;
        ui::KeepTemplateTutorialIds(true);
        try {
            engine::Assets::LoadAny(type.address->ToString());
        } catch (const std::exception&) {
            // The check of the assets names it.
        }
        for (ui::TutorialIdForm& form : ui::KnownTutorialIdForms()) {
            const auto same = [&](const ui::TutorialIdForm& other) { return other.start == form.start; };
            if (std::ranges::none_of(ofCode, same)) forms[id].push_back(std::move(form));
        }
        ui::KeepTemplateTutorialIds(false);
    }
    return forms;
}

int Check(const Path& placesFile) {
    Console::SetEchoLevel(LogType::Exception);
    std::vector<std::string> logged;
    const ConsoleListener listener([&logged](LogType type, std::string_view line) {
        if (type >= LogType::Error) logged.push_back(Console::StripTags(line));
    });
    const TemporaryFolder data;
    const platform::DataFolder folder(data.Location());
    const engine::Engine engine;
    launcher::GameLaunch::RegisterTypes();
    const auto localiser = content::Localiser::CreateWithGameContent();
    engine::SetTextIdCheck([&localiser](const std::string& tid) { return localiser->ContainsTid(tid); });
    const std::set<std::string> sounds = SoundIds();
    engine::SetSoundIdCheck([&sounds](const std::string& id) { return sounds.contains(id); });
    Report report;
    const std::map<std::string, std::vector<ui::TutorialIdForm>> formsByScreen = FormsByScreen();
    ui::KeepTemplateTutorialIds(true);
    // The screens' templates are read already, and are not read again.
    for (const auto& [screen, forms] : formsByScreen) {
        for (const ui::TutorialIdForm& form : forms) {
            ui::KeepTemplateTutorialId(form);
        }
    }
    const std::vector<engine::AssetFault> faults = engine::CheckAssets();
    for (const engine::AssetFault& fault : faults) {
        report.Error(fault.place, fault.complaint);
    }
    for (const std::string& line : std::exchange(logged, {})) {
        report.Error("assets", line);
    }
    if (!faults.empty())
        std::cerr << Format("{0} {1} to load.\n", faults.size(), faults.size() == 1 ? "asset fails" : "assets fail");
    // Content that the assets cannot load would fault again here for the same reason.
    if (report.Clean()) CheckContent(placesFile, localiser, formsByScreen, report);
    engine::SetTextIdCheck(nullptr);
    engine::SetSoundIdCheck(nullptr);
    ui::KeepTemplateTutorialIds(false);
    return report.Clean() ? 0 : 1;
}

}  // namespace
}  // namespace kinfolds

int main(int argc, char** argv) {
    CLI::App command(
        "Loads every asset as the game would, checks the content with the rules that read it, and names "
        "the file and line of each mistake.",
        "check_assets");
    std::string places;
    command.add_option("--places", places, "where the content compiler found each row and text");
    command.failure_message(
        [](const CLI::App*, const CLI::Error& error) { return std::string("check_assets: ") + error.what() + "\n"; });
    CLI11_PARSE(command, argc, argv);
    try {
        return kinfolds::Check(places);
    } catch (const std::exception& failure) {
        std::cerr << "check_assets: " << failure.what() << '\n';
        return 1;
    }
}
