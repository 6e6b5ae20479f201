#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "base/json_fwd.h"

namespace kinfolds::foundation {

// One typed entry of the settings suite.
class PlayerPackageProperty {
public:
    virtual ~PlayerPackageProperty() = default;
};

// The framework's build-time settings: a list of typed properties, shipped as a built-in resource.
// It is stored as {"m_properties": [{"type": "PlayerLoggerProperty", ...}, ...]}.
class PlayerPackageSuite {
public:
    using PropertyReader = std::function<std::shared_ptr<PlayerPackageProperty>(const Json&)>;

    static constexpr const char* FILENAME = "quastelSettings";

    // Null when the resource is missing.
    static std::shared_ptr<PlayerPackageSuite> Load();

    // For properties of higher layers. Entries of a type that nobody registered are skipped.
    static void RegisterPropertyType(std::string type, PropertyReader reader);

    void AddProperty(std::shared_ptr<PlayerPackageProperty> property) { Properties.push_back(std::move(property)); }

    // The first property whose type is exactly T, or null.
    template <class T>
    std::shared_ptr<T> GetProperty() const {
        return std::static_pointer_cast<T>(GetProperty(typeid(T)));
    }

    std::vector<std::shared_ptr<PlayerPackageProperty>> Properties;

private:
    std::shared_ptr<PlayerPackageProperty> GetProperty(const std::type_info& type) const;
};

// A three-part version number. A text without a third part has patch 1: "2.5" is 2.5.1.
struct Version {
    static constexpr char SEPARATOR = '.';

    static std::string GetVersionAsString(int major, int minor, int patch);

    explicit Version(std::string_view text = {});

    std::string ToString() const { return GetVersionAsString(Major, Minor, Patch); }
    // A missing version compares below every other.
    int CompareTo(const Version* other) const;
    auto operator<=>(const Version&) const = default;

    int Major = 0;
    int Minor = 0;
    int Patch = 1;
};

// The branch and number of the build that made this program.
struct PipelineJob {
    std::string EncodedBranchName() const;
    std::string ToString() const;

    std::string BranchName;
    std::string BuildNumber;
};

// The same two facts as a build machine's environment gives them.
struct EnvironmentVariables {
    static EnvironmentVariables GetEnvironmentVariables(const EnvironmentVariables& defaultValues);

    std::string BranchName;
    std::string BuildNumber;
};

struct PlayerVersionProperty : PlayerPackageProperty {
    foundation::Version Version;
};

struct PlayerPipelineJobProperty : PlayerPackageProperty {
    foundation::PipelineJob PipelineJob;
};

}  // namespace kinfolds::foundation
