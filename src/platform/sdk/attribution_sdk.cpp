/*
 * Writes launches and events to a local file and answers the receiver with a fixed conversion
 * result. Initialize has to come first: it builds the callback that Start posts to the main
 * dispatcher, and without it Start does nothing. SendEvent drops what arrives before Start or
 * while stopped.
 */
#include "platform/sdk/attribution_sdk.h"

#include "base/console.h"
#include "base/date_time.h"
#include "base/dispatcher.h"
#include "base/json.h"

namespace kinfolds::platform {

void AttributionSdk::Initialize(std::string developerKey, std::string applicationId, IReceiver& receiver) {
    m_developerKey = std::move(developerKey);
    m_applicationId = std::move(applicationId);
    m_reportConversion = Bind(&receiver, [&receiver, hasKey = !m_developerKey.empty()] {
        if (!hasKey) return receiver.onConversionDataFail("No developer key.");
        receiver.onConversionDataSuccess(JsonText({{kInstallStatus, "Organic"}}));
    });
}

void AttributionSdk::Start() {
    if (!m_reportConversion) return;
    // Set before the launch is sent, because SendEvent drops everything until then. With an empty
    // developer key it stays false: no launch is written, yet the callback posted below still
    // reports the failure.
    m_isStarted = !m_developerKey.empty();
    SendEvent("launch", {});
    Dispatcher::Main()->Post(m_reportConversion);
}

void AttributionSdk::SendEvent(const std::string& name, const Values& values) {
    if (!m_isStarted || m_isStopped) return;
    Json line = {{"name", name},
                 {"time", DateTime::UtcNow().ToRoundTripString()},
                 {"application", m_applicationId},
                 {"customerUserId", m_customerUserId},
                 {"values", Json::object()}};
    for (const auto& [key, value] : values) {
        line["values"][key] = value;
    }
    if (m_isDebug) Console::Info("Attribution: " + JsonText(line));
    JsonLinesFile(m_folder / "attribution.jsonl").Append(line);
}

void AttributionSdk::GenerateUserInviteLink(const Values&, ILinkReceiver& receiver) {
    Dispatcher::Main()->Post(
        Bind(&receiver, [&receiver] { receiver.onInviteLinkGeneratedFailure("No service makes invite links."); }));
}

}  // namespace kinfolds::platform
