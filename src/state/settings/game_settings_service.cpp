/*
 * Answers which version, server environment and pipeline job this build has, and which default
 * settings rows apply. Version and job are read from one package, the environment from a property
 * of its own; both are loaded on first use and kept until Dispose. The settings rows take another
 * path: each call looks them up in the content catalog, and nothing of them is kept here.
 */
#include "state/settings/game_settings_service.h"

#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/settings_kinfolds.h"
#include "content/tables/settings_main_loop.h"
#include "state/content/content_service.h"
#include "state/rules/content_rows.h"

namespace kinfolds::state {
namespace {

const content::IConsumerContentCatalog& Catalog() {
    return *foundation::ServiceWrapper<IContentService>()->catalog();
}

template <class Table>
const auto& RowOf(const Table* table, const char* sku) {
    return RequireRow(table, table->GetIdFromSku(sku));
}

}  // namespace

// A failed load leaves m_package null, so the next call tries again. A package without the
// property also gives null, and the callers then use their fallback.
template <class Property>
std::shared_ptr<Property> GameSettingsService::Find() {
    if (!m_package) m_package = foundation::PlayerPackageSuite::Load();
    return m_package ? m_package->GetProperty<Property>() : nullptr;
}

foundation::Version GameSettingsService::GetGameVersion() {
    const auto property = Find<foundation::PlayerVersionProperty>();
    return property ? property->Version : foundation::Version("0.0.0");
}

network::Environment GameSettingsService::GetNetworkEnvironment() {
    if (!m_networkProperty) m_networkProperty = network::PlayerNetworkManagerProperty::Load();
    const network::Environment* selected = m_networkProperty ? m_networkProperty->SelectedEnvironment() : nullptr;
    return selected ? *selected : network::Environment("", network::Environment::EType::None, "", -1, "");
}

std::optional<foundation::PipelineJob> GameSettingsService::GetPipelineJob() {
    const auto property = Find<foundation::PlayerPipelineJobProperty>();
    return property ? std::optional(property->PipelineJob) : std::nullopt;
}

const content::ISettingsKinfoldsDefinition& GameSettingsService::GetSettingsKinfold() const {
    return RowOf(Catalog().SettingsKinfoldsTable(), DefaultKinfoldsSettingsSku);
}

const content::ISettingsMainLoopDefinition& GameSettingsService::GetSettingsMainLoop() const {
    return RowOf(Catalog().SettingsMainLoopTable(), DefaultMainLoopSettingsSku);
}

// Drops only the cached pointers, so a getter called later loads them afresh.
void GameSettingsService::Dispose() {
    m_package.reset();
    m_networkProperty.reset();
}

}  // namespace kinfolds::state
