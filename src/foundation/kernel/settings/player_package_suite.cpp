/*
 * Turns the JSON text of the settings resource into a list of typed properties, and also holds the
 * parsing, comparison and printing of versions and build facts. Load looks up the "type" of each
 * entry in a table of reader functions and appends what that reader returns. The table is shared
 * by the whole process, so a type has to be registered before Load runs, or its entries are left
 * out of the suite.
 */
#include "foundation/kernel/settings/player_package_suite.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "base/format.h"
#include "base/json.h"
#include "base/numbers.h"
#include "base/resources.h"
#include "foundation/kernel/logging/logger_settings.h"

namespace kinfolds::foundation {
namespace {

std::shared_ptr<PlayerPackageProperty> ReadVersion(const Json& json) {
    auto property = std::make_shared<PlayerVersionProperty>();
    property->Version = Version(json.value("m_version", std::string()));
    return property;
}

std::shared_ptr<PlayerPackageProperty> ReadPipelineJob(const Json& json) {
    const Json job = json.value("m_pipelineJob", Json::object());
    auto property = std::make_shared<PlayerPipelineJobProperty>();
    property->PipelineJob = {job.value("m_branchName", std::string()), job.value("m_buildNumber", std::string())};
    return property;
}

// Built on the first call, so a registration made while static objects are still being set up
// already finds the four built-in readers.
std::map<std::string, PlayerPackageSuite::PropertyReader>& Readers() {
    static std::map<std::string, PlayerPackageSuite::PropertyReader> readers{
        {"PlayerLoggerProperty", &PlayerLoggerProperty::FromJson},
        {"ChannelsPreset", &ChannelsPreset::FromJson},
        {"PlayerVersionProperty", &ReadVersion},
        {"PlayerPipelineJobProperty", &ReadPipelineJob},
    };
    return readers;
}

// A variable that is set but empty counts as missing and gives the fallback.
std::string EnvironmentValue(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

}  // namespace

std::shared_ptr<PlayerPackageSuite> PlayerPackageSuite::Load() {
    const auto text = Resources::Load(FILENAME);
    if (!text) return nullptr;
    const Json document = ParseJson(*text);

    auto suite = std::make_shared<PlayerPackageSuite>();
    for (const Json& entry : document.value("m_properties", Json::array())) {
        const auto reader = Readers().find(entry.value("type", std::string()));
        if (reader != Readers().end()) suite->AddProperty(reader->second(entry));
    }
    return suite;
}

void PlayerPackageSuite::RegisterPropertyType(std::string type, PropertyReader reader) {
    // Registering a name again replaces its reader, and that goes for the built-in names too.
    Readers()[std::move(type)] = std::move(reader);
}

std::shared_ptr<PlayerPackageProperty> PlayerPackageSuite::GetProperty(const std::type_info& type) const {
    for (const auto& entry : Properties) {
        const PlayerPackageProperty* property = entry.get();
        // The list can hold null, since Load adds whatever a reader returned. The type compared is
        // the object's dynamic one, so an entry of a class derived from the requested type does
        // not match.
        if (property && typeid(*property) == type) return entry;
    }
    return nullptr;
}

std::string Version::GetVersionAsString(int major, int minor, int patch) {
    return Format("{0}.{1}.{2}", major, minor, patch);
}

Version::Version(std::string_view text) {
    if (text.empty()) return;
    for (int* field : {&Major, &Minor, &Patch}) {
        const size_t end = text.find(SEPARATOR);
        *field = TryParse<int>(text.substr(0, end)).value_or(0);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

int Version::CompareTo(const Version* other) const {
    // The null test must come first, before `other` is read. The fields compare as numbers in the
    // order of their declaration, so 1.10.0 is above 1.9.5.
    if (!other || *this > *other) return 1;
    return *this < *other ? -1 : 0;
}

std::string PipelineJob::EncodedBranchName() const {
    std::string name = BranchName;
    std::ranges::replace(name, '/', '%');
    return name;
}

std::string PipelineJob::ToString() const {
    return "branchName: " + BranchName + " buildNumber: " + BuildNumber;
}

EnvironmentVariables EnvironmentVariables::GetEnvironmentVariables(const EnvironmentVariables& defaultValues) {
    return {EnvironmentValue("BRANCH_NAME", defaultValues.BranchName),
            EnvironmentValue("BUILD_NUMBER", defaultValues.BuildNumber)};
}

}  // namespace kinfolds::foundation
