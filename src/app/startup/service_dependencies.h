/*
 * Gives the loading steps one struct of typed slots through which they hand services to each
 * other. A step fills a slot with Set, or with Resolve from the service locator, and later steps
 * read it with Get or the arrow. Filling has to come before use: Get on an empty slot yields null
 * and the arrow throws, while IsSet asks without logging. GetContentUpdater builds on this by
 * deciding from the game settings whether an empty slot deserves a complaint.
 */
#pragma once

#include "analytics/analytics_service.h"
#include "app/application/bootstrap_service.h"
#include "app/application/error_dispatcher_service.h"
#include "base/console.h"
#include "base/format.h"
#include "content/content_set.h"
#include "content/framework/content_updater.h"
#include "device/assets/asset_refs_service.h"
#include "device/prefs/player_prefs.h"
#include "engine/assets/fields.h"
#include "foundation/kernel/localization/localiser.h"
#include "foundation/persistence/persistence_service.h"
#include "loops/main_loop/main_loop_service.h"
#include "loops/secondary/secondary_loops_service.h"
#include "network/network_service.h"
#include "state/settings/game_settings_service.h"

namespace kinfolds::app {

// Something that one loading step sets up and later ones use. Setting or getting none is logged; following none throws.
template <class T>
class Dependency {
public:
    // A null is logged but still stored, so it empties a slot that was filled before.
    void Set(std::shared_ptr<T> value) { m_value = NullCheck(std::move(value), "Setting"); }
    void Resolve() { Set(foundation::ServiceLocator::Instance().Get<T>()); }
    std::shared_ptr<T> Get() const { return NullCheck(m_value, "Getting"); }
    bool IsSet() const { return m_value != nullptr; }

    // The pointer is borrowed from the slot, so don't keep it past a later Set. For an empty slot,
    // Get logs before the throw.
    T* operator->() const {
        if (!Get()) foundation::ThrowMissingService(typeid(T));
        return m_value.get();
    }

private:
    static std::shared_ptr<T> NullCheck(std::shared_ptr<T> value, const char* access) {
        if (!value) {
            Console::Error(
                Format("ServiceDependencies: {0} dependency of type {1}, but it is null. Make sure dependencies are "
                       "initialized before using them.",
                       access, engine::ShortTypeName(typeid(T))));
        }
        return value;
    }

    std::shared_ptr<T> m_value;
};

// What the loading steps share. Each start-up has a new one.
struct ServiceDependencies {
    // The three local kinds of environment have no content service.
    static bool ShouldUseContentUpdater(network::Environment::EType type) {
        using Type = network::Environment::EType;
        // Names the exceptions, so a kind newly added to the enum counts as having a content
        // service.
        return type != Type::None && type != Type::Local && type != Type::Custom;
    }

    // Null without complaint where there is meant to be none.
    std::shared_ptr<content::IContentUpdater> GetContentUpdater() const {
        // IsSet is asked first because the arrow would throw on empty settings. Until the settings
        // are there, an updater counts as expected and its absence is logged. With Type::Local the
        // result is null even if the slot is filled.
        const bool expected =
            !gameSettingsService.IsSet() || ShouldUseContentUpdater(gameSettingsService->GetNetworkEnvironment().Type);
        return expected ? contentUpdater.Get() : nullptr;
    }

    Dependency<network::INetworkService> networkService;
    Dependency<foundation::IMessengerService> messengerService;
    Dependency<device::IPlayerPrefsService> playerPrefsService;
    Dependency<IErrorDispatcherService> errorDispatcherService;
    Dependency<state::IGameSettingsService> gameSettingsService;
    // The catalogue with its factory and data provider.
    Dependency<content::ContentSet> contentSet;
    Dependency<content::IContentUpdater> contentUpdater;
    Dependency<foundation::ILocaliser> localiser;
    Dependency<foundation::IPersistenceService> persistenceService;
    Dependency<device::IAssetRefsService> assetRefsService;
    Dependency<ui::IUIService> uiService;
    Dependency<IBootstrapService> bootstrapService;
    Dependency<loops::ISecondaryLoopsService> secondaryLoopsService;
    Dependency<analytics::IAnalyticsService> analyticsService;
    Dependency<loops::IMainLoopService> mainLoopService;
};

}  // namespace kinfolds::app
