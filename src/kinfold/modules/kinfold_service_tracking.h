#pragma once

#include "kinfold/kinfold_context.h"

namespace kinfolds::kinfold {

// Reports three kinfold moments to analytics. Some of its services are installed after the kinfold, so it looks them up
// when it sends. A report that cannot be made is logged and never stops its caller.
class KinfoldServiceTracking {
public:
    enum class JoinType { Direct = 0, Application = 1, Invitation = 2 };
    static constexpr const char* NumberOfCreatedKinfoldsKey = "KinfoldService.NumberOfCreatedKinfolds";
    static constexpr const char* NumberOfExistingKinfoldsJoinedKey = "KinfoldService.NumberOfExistingKinfoldsJoined";

    explicit KinfoldServiceTracking(KinfoldContext& context) : m_context(context) {}

    // Only counts; the count goes out with the next join.
    void SendCreateNewKinfold();
    void SendMainLoopHeroChanged(const std::string& newHeroInstanceId, const std::string& oldHeroInstanceId);
    // Before the new kinfold is installed: power, heroes and region are those of the one being left.
    void SendKinfoldJoined(const rpc::dtos::kinfolds::KinfoldDTO& kinfold,
                           const rpc::dtos::mainLoop::MainLoopDTO& mainLoop, JoinType joinType);

private:
    std::optional<IKinfoldMainLoop::Standing> RequireStanding(const char* report) const;

    KinfoldContext& m_context;
};

}  // namespace kinfolds::kinfold
