#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/owner.h"
#include "platform/sdk/json_lines_file.h"

namespace kinfolds::platform {

// Stands in for a mobile attribution SDK. Between Start and Stop it appends launches and events to
// telemetry/attribution.jsonl in the data folder. Every install is organic, and no service makes invite links.
// Callbacks come on the main thread, in a later frame.
class AttributionSdk : public Owner {
public:
    using Values = std::vector<std::pair<std::string, std::string>>;

    // Entries of the JSON objects that the receiver is given.
    static constexpr const char* kInstallStatus = "install_status";
    static constexpr const char* kDeepLinkPath = "deep_link_path";

    class IReceiver : public virtual Owner {
    public:
        virtual void onConversionDataSuccess(const std::string& text) = 0;
        virtual void onConversionDataFail(const std::string& error) = 0;
        virtual void onAppOpenAttribution(const std::string& text) = 0;
        virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
    };

    class ILinkReceiver : public virtual Owner {
    public:
        virtual void onInviteLinkGenerated(const std::string& link) = 0;
        virtual void onInviteLinkGeneratedFailure(const std::string& error) = 0;
    };

    void SetDebugMode(bool isDebug) { m_isDebug = isDebug; }
    void SetCustomerUserId(std::string id) { m_customerUserId = std::move(id); }
    void Initialize(std::string developerKey, std::string applicationId, IReceiver& receiver);
    void Start();
    // False resumes.
    void Stop(bool isStopped) { m_isStopped = isStopped; }
    void SendEvent(const std::string& name, const Values& values);
    std::string DeviceId() const { return InstallationId(m_folder / "attribution_id"); }
    void GenerateUserInviteLink(const Values& parameters, ILinkReceiver& receiver);

private:
    Path m_folder = TelemetryFolder();
    std::string m_developerKey;
    std::string m_applicationId;
    std::string m_customerUserId;
    Action m_reportConversion;
    bool m_isDebug = false;
    bool m_isStarted = false;
    bool m_isStopped = false;
};

}  // namespace kinfolds::platform
