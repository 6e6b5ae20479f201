/*
 * Turns the seconds since the last collection into one of five phases and shows the coins, glow
 * and chest animation that belong to it. Refresh picks the phase from the minute ranges set in the
 * described fields, and ShowPhase applies it to every part, so no earlier phase needs to be undone
 * first.
 */
#include "ui/screens/loops/campaign/afk_rewards_teaser.h"

#include "engine/animation/tween_animation.h"
#include "engine/assets/fields.h"
#include "foundation/kernel/logging/log_channels.h"

namespace kinfolds::ui {

void AfkRewardsTeaser::Describe(engine::Fields<AfkRewardsTeaser>& fields) {
    fields.Required("m_coinsPile1", &AfkRewardsTeaser::m_coinsPile1);
    fields.Required("m_coinsPile2", &AfkRewardsTeaser::m_coinsPile2);
    fields.Required("m_coinsPile3", &AfkRewardsTeaser::m_coinsPile3);
    fields.Required("m_coinsPile4", &AfkRewardsTeaser::m_coinsPile4);
    fields.Required("m_chestAnimation", &AfkRewardsTeaser::m_chestAnimation);
    fields.Required("m_chestGlow", &AfkRewardsTeaser::m_chestGlow);
    fields.Required("m_phase1ElapsedMins", &AfkRewardsTeaser::m_phase1ElapsedMins);
    fields.Required("m_phase2ElapsedMins", &AfkRewardsTeaser::m_phase2ElapsedMins);
    fields.Required("m_phase3ElapsedMins", &AfkRewardsTeaser::m_phase3ElapsedMins);
    fields.Required("m_phase4ElapsedMins", &AfkRewardsTeaser::m_phase4ElapsedMins);
    fields.Required("m_phase5ElapsedMins", &AfkRewardsTeaser::m_phase5ElapsedMins);
}

void AfkRewardsTeaser::Refresh(uint32_t elapsedSecs) {
    // A started minute counts as a whole one: 0 seconds give 0, 1 to 60 give 1, and 61 give 2.
    const float minutes = std::ceil(static_cast<float>(elapsedSecs) / 60);
    const auto isWithin = [minutes](engine::Vector2 range) { return range.x <= minutes && minutes < range.y; };
    // Only the end of the first range and the start of the last are read. A gap between two
    // neighbouring ranges ends in the log message below.
    if (minutes < m_phase1ElapsedMins.y) return ShowPhase(1);
    if (isWithin(m_phase2ElapsedMins)) return ShowPhase(2);
    if (isWithin(m_phase3ElapsedMins)) return ShowPhase(3);
    if (isWithin(m_phase4ElapsedMins)) return ShowPhase(4);
    if (minutes >= m_phase5ElapsedMins.x) return ShowPhase(5);
    foundation::LogChannels::UI().LogErrorFormat("There is no AFK rewards icon defined for this elapsed time: {0} mins",
                                                 ToInt(minutes));
}

void AfkRewardsTeaser::ShowPhase(int phase) {
    // The piles replace each other and do not add up: phase 4 shows the third pile alone, and
    // phase 1 matches none of them.
    m_coinsPile1->SetActive(phase == 2);
    m_coinsPile2->SetActive(phase == 3);
    m_coinsPile3->SetActive(phase == 4);
    m_coinsPile4->SetActive(phase == 5);
    m_chestGlow->SetActive(phase == 5);
    phase == 5 ? m_chestAnimation->Play() : m_chestAnimation->Pause();
}

}  // namespace kinfolds::ui
