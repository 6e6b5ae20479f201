#pragma once

#include "base/date_time.h"
#include "protocol/fwd.h"
#include "velmora/quastel/protobuf/customizer.pb.h"

namespace kinfolds::content_delivery {

// Where one instant stands in a campaign's schedule. The offsets are minutes since the interval began, since the last
// one ended, and since the campaign ended.
struct CampaignActivationData {
    bool IsInSchedule() const { return IsInTime && IsInDay && IsInWeekDay && IsInMonth; }
    // Whether the server, which waits that long for the client to follow a change, is about to act on its own.
    bool IsActivationImminent(int maxDelayMinutes) const;
    bool IsDeactivationImminent(int maxDelayMinutes) const;

    bool IsActive = false;
    bool WasActive = false;
    bool IsInMonth = false;
    bool IsInWeekDay = false;
    bool IsInDay = false;
    bool IsInTime = false;
    double CurrentIntervalOffsetMinutes = 0;
    double LastIntervalOffsetMinutes = 0;
    double EndTimeOffsetMinutes = 0;
};

// The date is in UTC, and no interval crosses midnight. A schedule without a start, or one that cannot be read, is
// never in force.
CampaignActivationData GetCampaignActivationData(const qs::PlayerCampaign& campaign, DateTime currentDate);

}  // namespace kinfolds::content_delivery
