/*
 * Completes the standalone attribute classes as final row types. With no Init or patch hook to
 * keep in step, the damage row builds its range anew at each call, and the narrative row parses
 * its trigger once and keeps it.
 */
#pragma once

#include "content/standalone/campaign_narrative.h"
#include "content/standalone/currency_type.h"
#include "content/standalone/loop_type.h"
#include "content/standalone/main_loop_clicker_damage.h"
#include "content/standalone/mission_context.h"
#include "content/standalone/mission_context_end_type.h"
#include "content/standalone/stat.h"

// The standalone row classes that have more than their attributes. What they derive is worked out at its first read.
namespace kinfolds::content::standalone {

// Has no constants for hero shards, unlike the class of the same name in the enclosing content
// namespace.
class CurrencyTypeDefinition final : public CurrencyTypeAttributes {
public:
    static constexpr int HeroId = 10002;
    static constexpr int GearId = 10003;
    static constexpr const char* HeroSku = "currency_hero";
    static constexpr const char* GearSku = "currency_gear";

    using CurrencyTypeAttributes::CurrencyTypeAttributes;
};

class LoopTypeDefinition final : public LoopTypeAttributes {
public:
    // The same number as RegularLoopId in the enclosing namespace's LoopTypeDefinition.
    static constexpr int SecondaryLoopId = 1130001;
    static constexpr int CampaignLoopId = 1130002;
    static constexpr int MainLoopId = 1130003;
    static constexpr const char* SecondaryLoopSku = "adventure_loop";
    static constexpr const char* CampaignLoopSku = "campaign_loop";
    static constexpr const char* MainLoopSku = "main_loop";

    using LoopTypeAttributes::LoopTypeAttributes;
};

class MissionContextDefinition final : public MissionContextAttributes {
public:
    using MissionContextAttributes::MissionContextAttributes;
};

class MissionContextEndTypeDefinition final : public MissionContextEndTypeAttributes {
public:
    using MissionContextEndTypeAttributes::MissionContextEndTypeAttributes;
};

class StatDefinition final : public StatAttributes {
public:
    using StatAttributes::StatAttributes;
};

class MainLoopClickerDamageDefinition final : public MainLoopClickerDamageAttributes {
public:
    using MainLoopClickerDamageAttributes::MainLoopClickerDamageAttributes;

    foundation::Range PowerRangeAsRange() const override {
        // Braces refuse an implicit narrowing conversion, hence the casts.
        return {static_cast<float>(PowerMin()), static_cast<float>(PowerMax())};
    }
};

// A bad trigger text is noticed at the first Trigger call, not when the row is made.
class CampaignNarrativeDefinition final : public CampaignNarrativeAttributes {
public:
    using CampaignNarrativeAttributes::CampaignNarrativeAttributes;

    TriggerType Trigger() const override {
        // Assigned only after the parse has returned, so if that throws, the cache stays empty and
        // the next call tries again.
        if (!m_trigger) m_trigger = CampaignLoopsContentUtils::StringToTriggerType(NarrativeTrigger());
        return *m_trigger;
    }

private:
    // Nothing clears it once set, so a later change to the raw text does not reach Trigger.
    mutable std::optional<TriggerType> m_trigger;
};

}  // namespace kinfolds::content::standalone
