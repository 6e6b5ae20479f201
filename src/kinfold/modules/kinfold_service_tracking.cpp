/*
 * Gathers the figures for the kinfold's analytics events and hands them to the reporter. Every
 * send starts by fetching four services, and the two that send an event also need the main loop's
 * standing. If one of these is absent, the call logs it and stops before a counter moves or an
 * event goes out. The counters are kept in the player prefs, which is how a creation counted in
 * one call reaches the event of a later join.
 */
#include "kinfold/modules/kinfold_service_tracking.h"

#include "analytics/analytics_service.h"
#include "analytics/reporters/game_analytics_reporter.h"
#include "device/prefs/player_prefs.h"
#include "dtos/kinfoldsDTOs.pb.h"
#include "dtos/mainLoopDTOs.pb.h"
#include "foundation/text/string_utils.h"
#include "state/heroes/stats_service.h"
#include "state/player/player_profile_service.h"
#include "state/records/persistence_data_heroes.h"

namespace kinfolds::kinfold {
namespace {

// Shares ownership of the services for the length of one report. InitilizeServices hands it out
// only with all four set, so the senders use them without further null checks.
struct Services {
    std::shared_ptr<analytics::IAnalyticsService> analytics;
    std::shared_ptr<state::StatsService> stats;
    std::shared_ptr<device::IPlayerPrefsService> prefs;
    std::shared_ptr<state::IPlayerProfileService> profile;

    int Counter(const char* key) const { return prefs->analyticsRemote()->GetInt(key, 0); }
    // Answers the count after the raise. A key not yet stored reads as 0, so the first raise
    // stores and answers 1.
    int RaiseCounter(const char* key) const {
        prefs->analyticsRemote()->SetInt(key, Counter(key) + 1);
        return Counter(key);
    }
};

std::optional<Services> InitilizeServices(const char* report) {
    const auto& locator = foundation::ServiceLocator::Instance();
    Services services{locator.Get<analytics::IAnalyticsService>(), locator.Get<state::StatsService>(),
                      locator.Get<device::IPlayerPrefsService>(), locator.Get<state::IPlayerProfileService>()};
    if (services.analytics && services.stats && services.prefs && services.profile) return services;
    KinfoldContext::Log().LogErrorFormat("Could not send {0} tracking because some service are null", report);
    return std::nullopt;
}

}  // namespace

std::optional<IKinfoldMainLoop::Standing> KinfoldServiceTracking::RequireStanding(const char* report) const {
    const auto mainLoop = m_context.mainLoop.lock();
    // A main loop that is gone and one that has no standing end the same way: one logged line and
    // an empty answer.
    auto standing = mainLoop ? mainLoop->GetStanding() : std::nullopt;
    if (!standing)
        KinfoldContext::Log().LogErrorFormat("Could not send {0} tracking because no main loop is running", report);
    return standing;
}

void KinfoldServiceTracking::SendCreateNewKinfold() {
    if (const auto services = InitilizeServices("CreateNewKinfold")) services->RaiseCounter(NumberOfCreatedKinfoldsKey);
}

void KinfoldServiceTracking::SendMainLoopHeroChanged(const std::string& newHeroInstanceId,
                                                     const std::string& oldHeroInstanceId) {
    const auto services = InitilizeServices("MainLoopHeroChanged");
    // Without services the standing is not asked for, so a failure logs one line. The single test
    // below then covers both: a standing implies that the services are there.
    const auto standing = services ? RequireStanding("MainLoopHeroChanged") : std::nullopt;
    if (!standing) return;
    // Both ids are looked up here, so the old hero must still be found in the context's heroes
    // when this is called.
    const auto oldHero = m_context.heroes->GetHero(oldHeroInstanceId);
    const auto hero = m_context.heroes->GetHero(newHeroInstanceId);
    if (!oldHero)
        return KinfoldContext::Log().LogError("Could not send MainLoopHeroChanged tracking beacuse old hero is null");
    if (!hero)
        return KinfoldContext::Log().LogError("Could not send MainLoopHeroChanged tracking beacuse new hero is null");
    auto* reporter = services->analytics->reporter();
    if (!reporter) return;
    // The old hero's values go before the new one's, the reverse of this method's parameters. The
    // two groups have the same types, so swapping them would still compile.
    reporter->SendMainLoopHeroChanged(m_context.record->kinfoldId(), m_context.record->kinfoldName(),
                                      oldHero->instanceId, oldHero->sku, oldHero->level, oldHero->rank,
                                      services->stats->GetHeroWithGearPower(*oldHero), hero->instanceId, hero->sku,
                                      hero->level, hero->rank, services->stats->GetHeroWithGearPower(*hero),
                                      foundation::StringUtils::FormatNumber(services->profile->GetPlayerLevel()),
                                      standing->regionIndex, standing->waveCount);
}

void KinfoldServiceTracking::SendKinfoldJoined(const rpc::dtos::kinfolds::KinfoldDTO& kinfold,
                                               const rpc::dtos::mainLoop::MainLoopDTO& mainLoop, JoinType joinType) {
    const auto services = InitilizeServices("KinfoldJoined");
    const auto standing = services ? RequireStanding("KinfoldJoined") : std::nullopt;
    if (!standing) return;
    const auto& hero = standing->playerHero;
    if (!hero)
        return KinfoldContext::Log().LogError(
            "Could not send KinfoldJoined tracking because the player has no hero in the main loop");

    std::string heroSkus;
    for (const MemberPtr& member : m_context.record->GetKinfoldMemberInstances()) {
        // A member adds one sku for each slot held, and a comma follows every sku, the last too:
        // heroes "a" and "b" give "a,b,".
        for (const auto& [key, slot] : member->kinfoldSlots) {
            heroSkus += slot->heroInstance->sku + ",";
        }
    }
    // Raised only once the services, standing and hero are known, but before the reporter is
    // checked: a join without a reporter still counts. The event's number includes this join, so
    // the first one sends 1.
    const int joined = services->RaiseCounter(NumberOfExistingKinfoldsJoinedKey);
    const int memberCount = kinfold.privateinfo().members_size();
    auto* reporter = services->analytics->reporter();
    if (!reporter) return;
    reporter->SendKinfoldJoined(
        kinfold.publicinfo().id(), kinfold.publicinfo().name(), static_cast<int>(mainLoop.wavecount()),
        standing->regionIndex, standing->waveCount, standing->regionIndex, hero->instanceId, hero->sku, hero->level,
        hero->rank, services->stats->GetHeroWithGearPower(*hero), services->stats->GetKinfoldPower(), heroSkus,
        services->Counter(NumberOfCreatedKinfoldsKey), joined, memberCount, memberCount, EnumName(joinType));
}

}  // namespace kinfolds::kinfold
