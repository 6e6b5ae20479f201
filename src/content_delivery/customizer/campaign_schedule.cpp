/*
 * Works out where one instant stands in a campaign's schedule. Evaluate first places it before,
 * within or after the campaign's run, and only within the run does it test month, week day, day
 * and time of day. The offsets it leaves behind are what the two imminence checks later compare
 * with the permitted delay.
 */
#include "content_delivery/customizer/campaign_schedule.h"

#include "base/exceptions.h"
#include "base/numbers.h"
#include "base/text.h"
#include "protocol/messages.h"

namespace kinfolds::content_delivery {
namespace {

constexpr int MinutesInDay = 1440;

// An empty list sets no limit.
bool Allows(const pb::RepeatedField<int>& values, int value) {
    return values.empty() || std::count(values.begin(), values.end(), value) > 0;
}

// "13:30" gives 810. "24:00" gives 1440, which as an end takes in the last minute of the day.
double MinutesAfterMidnight(const std::string& bound) {
    const std::vector<std::string> parts = Split(bound, ':');
    if (parts.size() != 2) throw FormatException(bound + " is not a time of day.");
    return Parse<int>(parts[0]) * 60.0 + Parse<int>(parts[1]);
}

void EvaluateIntervals(const qs::CampaignSchedule& schedule, double timeOfDay, CampaignActivationData& data) {
    data.IsInTime = schedule.timeintervals().empty();
    if (data.IsInTime) return;
    // Until an interval has ended today, the last one listed counts as yesterday's. With
    // 08:00-10:00 and 18:00-20:00, 07:00 gives 420 - 1200 + 1440 = 660 minutes, and 12:00 gives
    // 720 - 600 = 120. This relies on the intervals being listed in order of time.
    double lastEnd = MinutesAfterMidnight(schedule.timeintervals().rbegin()->to());
    for (const auto& interval : schedule.timeintervals()) {
        const double from = MinutesAfterMidnight(interval.from());
        const double to = MinutesAfterMidnight(interval.to());
        if (from <= timeOfDay && timeOfDay < to) {
            data.IsInTime = true;
            data.CurrentIntervalOffsetMinutes = timeOfDay - from;
            return;
        }
        if (to <= timeOfDay) lastEnd = to;
    }
    data.LastIntervalOffsetMinutes = timeOfDay - lastEnd + (timeOfDay < lastEnd ? MinutesInDay : 0);
}

CampaignActivationData Evaluate(const qs::CampaignSchedule& schedule, DateTime now) {
    protocol::Require(schedule.has_start(), "start");
    CampaignActivationData data;
    // The end is exclusive: at that very instant the campaign is over.
    if (schedule.has_end() && protocol::ToDateTime(schedule.end()) <= now) {
        data.WasActive = true;
        data.EndTimeOffsetMinutes = (now - protocol::ToDateTime(schedule.end())).TotalMinutes();
    } else if (protocol::ToDateTime(schedule.start()) <= now) {
        data.IsActive = data.WasActive = true;
        // The schedule counts months from 0, and week days from Monday.
        data.IsInMonth = Allows(schedule.months(), now.Month() - 1);
        data.IsInWeekDay = Allows(schedule.weekdays(), (static_cast<int>(now.WeekDay()) + 6) % 7);
        data.IsInDay = Allows(schedule.days(), now.Day());
        EvaluateIntervals(schedule, now.TimeOfDay().TotalMinutes(), data);
    }
    return data;
}

}  // namespace

bool CampaignActivationData::IsActivationImminent(int maxDelayMinutes) const {
    return IsActive && CurrentIntervalOffsetMinutes > maxDelayMinutes && IsInSchedule();
}

bool CampaignActivationData::IsDeactivationImminent(int maxDelayMinutes) const {
    // A campaign that has not begun has WasActive false, so nothing is imminent for it.
    if (!IsActive) return WasActive && EndTimeOffsetMinutes > maxDelayMinutes;
    return !IsInMonth || !IsInWeekDay || !IsInDay || LastIntervalOffsetMinutes > maxDelayMinutes;
}

CampaignActivationData GetCampaignActivationData(const qs::PlayerCampaign& campaign, DateTime currentDate) {
    try {
        return Evaluate(campaign.schedule(), currentDate);
    } catch (const Exception&) {
        return {};
    }
}

}  // namespace kinfolds::content_delivery
